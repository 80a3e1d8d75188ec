#pragma once
// The card in which a user applies to teach: the name students will see, the
// gender, the track, and one to three documents (a PDF or an image, each at
// most 10 MiB), sent with the service's application upload while a bar shows
// how far it has gone.

#include "content/live/read_teacher_models.h"
#include "features/read_teacher/read_teacher_store.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QProgressBar;
class QVBoxLayout;

namespace zorva {

class AppLocalizations;
class ReadTeacherService;
class ZorvaButton;
class ZorvaChoiceChip;
class ZorvaText;

// The files the user chose in the open-files dialog shown over `context`;
// empty when the dialog was cancelled.
using ReadDocumentPicker = std::function<QCoro::Task<QStringList>(QWidget* context)>;
// The system's open-files dialog for PDF and image files.
ReadDocumentPicker readSystemDocumentPicker();

// The size limit of one document as the interface language writes it.
QString readDocumentLimitText(const AppLocalizations& l10n, bool arabic);

class ReadApplicationForm : public ZorvaThemedWidget {
    Q_OBJECT
public:
    struct Inputs {
        ReadStudent initial;
        ReadTrack track = ReadTrack::quran;
        // Optional; empty: the system's open-files dialog.
        ReadDocumentPicker pick;
        std::function<void(ReadApplication)> filed;
        std::function<QCoro::Task<>()> reload;
    };

    ReadApplicationForm(ReadTeacherService& service, Inputs inputs, QWidget* parent = nullptr);
    ~ReadApplicationForm() override;

    QStringList documents() const { return m_documents; }
    std::optional<QString> message() const { return m_message; }
    bool sending() const { return m_sending; }
    double progress() const { return m_progress; }
    ReadGender gender() const { return m_gender; }
    ReadTrack track() const { return m_track; }

    QLineEdit* nameField() const { return m_name; }
    ZorvaButton* addButton() const { return m_add; }
    ZorvaButton* sendButton() const { return m_send; }
    QProgressBar* progressBar() const { return m_bar; }

    QCoro::Task<> add();
    QCoro::Task<> submit();
    void remove(int index);

signals:
    void changed();

protected:
    void restyle() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void refresh();
    void setMessage(std::optional<QString> message);

    ReadTeacherService& m_service;
    Inputs m_inputs;
    std::shared_ptr<bool> m_alive;
    ReadGender m_gender;
    ReadTrack m_track;
    QStringList m_documents;
    bool m_sending = false;
    double m_progress = 0;
    std::optional<QString> m_message;

    QLineEdit* m_name = nullptr;
    QList<ZorvaChoiceChip*> m_genderChips;
    QList<ZorvaChoiceChip*> m_trackChips;
    ZorvaText* m_proof = nullptr;
    QVBoxLayout* m_rows = nullptr;
    ZorvaButton* m_add = nullptr;
    ZorvaText* m_messageText = nullptr;
    QWidget* m_sendingPart = nullptr;
    QProgressBar* m_bar = nullptr;
    ZorvaButton* m_send = nullptr;
};

} // namespace zorva
