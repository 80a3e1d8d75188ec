#pragma once
// The bar under a text edition while one of its reciters plays: the reciter
// (a tap picks another), where the recitation is, and the playback controls.
// It reads the recitation's state when built; the reader builds a new one on
// every change of the recitation.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace zorva {

class RiwayahRecitation;

class EditionRecitationBar : public QWidget {
    Q_OBJECT
public:
    struct Props {
        QString reciterName;
        QString position; // surah, and the ayah once one is recited
        QColor accent;
        std::function<void()> onPick;
        std::function<void()> onPlayHere; // the retry action
    };
    EditionRecitationBar(RiwayahRecitation& recitation, Props props, QWidget* parent = nullptr);

    QString reciterName() const;
    // The position line, or the failure message while the recitation has failed.
    QString statusText() const;
    bool showsFailure() const { return m_failed; }
    // By object name: "recitationRepeat", "recitationPrevious", "recitationPlay",
    // "recitationNext", "recitationClose"; the reciter area is "recitationReciter".
    QToolButton* control(const QString& name) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RiwayahRecitation& m_recitation;
    Props m_props;
    bool m_failed = false;
    QLabel* m_name = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace zorva
