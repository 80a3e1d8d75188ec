#pragma once
// What the teacher has set the students: page ranges with an optional title,
// deadline and note, one record per student. New assignments are composed for
// the whole class, one group or chosen students; one can be edited or deleted.
// They reach a student through the assignment file exported from the roster.

#include "features/classroom/classroom_store.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QMetaType>
#include <QSet>

#include <memory>

#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace zorva {

class ProfileManager;
class ZorvaActionTile;
class ZorvaBodySlot;
class ZorvaButton;
class ZorvaChoiceChip;
class ZorvaText;

// What the dialog closes with.
struct AssignmentDraft {
    std::vector<RosterStudent> students;
    QString title;
    qint64 from = 1;
    qint64 to = 1;
    qint64 due = 0;
    QString note;
};

class AssignmentDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 24;
    static constexpr int kGap = 10;

    AssignmentDialog(std::vector<RosterStudent> students, std::vector<Halaqa> halaqat,
                     std::optional<Assignment> editing, QWidget* parent = nullptr);

    QLineEdit* titleField() const { return m_title; }
    QLineEdit* fromField() const { return m_from; }
    QLineEdit* toField() const { return m_to; }
    QPlainTextEdit* noteField() const { return m_note; }
    QComboBox* scopeBox() const { return m_scopeBox; }
    QList<ZorvaChoiceChip*> chips() const { return m_chips; }
    ZorvaButton* selectAllButton() const { return m_selectAll; }
    ZorvaText* selectedText() const { return m_selectedText; }
    ZorvaText* errorText() const { return m_error; }
    const QSet<QString>& selected() const { return m_selected; }
    void setDeadline(std::optional<QDateTime> due);

    // The students of the chosen group, or every student.
    std::vector<RosterStudent> scope() const;
    // Closes with the draft, or shows why it cannot.
    void submit();

private:
    void showScope();
    void showDeadline();
    QCoro::Task<> pickDue();

    std::vector<RosterStudent> m_students;
    std::vector<Halaqa> m_halaqat;
    bool m_editing;
    QString m_scopeId;
    QSet<QString> m_selected;
    std::optional<QDateTime> m_due;
    QLineEdit* m_title;
    QLineEdit* m_from;
    QLineEdit* m_to;
    QPlainTextEdit* m_note;
    ZorvaText* m_deadline;
    QWidget* m_clearDue;
    QComboBox* m_scopeBox = nullptr;
    ZorvaText* m_selectedText = nullptr;
    ZorvaButton* m_selectAll = nullptr;
    QWidget* m_chipBox = nullptr;
    QList<ZorvaChoiceChip*> m_chips;
    ZorvaText* m_error;
};

class TeacherAssignmentsScreen : public ZorvaThemedWidget {
    Q_OBJECT
public:
    explicit TeacherAssignmentsScreen(ProfileManager& profiles, QWidget* parent = nullptr);

    bool loading() const { return m_loading; }
    const std::vector<Assignment>& assignments() const { return m_assignments; }
    ZorvaButton* newButton() const { return m_new; }
    QList<ZorvaActionTile*> tiles() const { return m_tiles; }

    QCoro::Task<> load();
    QCoro::Task<> compose(std::optional<Assignment> assignment);
    QCoro::Task<> remove(Assignment assignment);

protected:
    // Texts take their colours when made: a theme change makes the page again.
    void restyle() override;

signals:
    void loaded();

private:
    void showList();

    ProfileManager& m_profiles;
    ClassroomStore m_store;
    bool m_loading = true;
    std::vector<Assignment> m_assignments;
    std::vector<RosterStudent> m_students;
    std::vector<Halaqa> m_halaqat;
    ZorvaBodySlot* m_body = nullptr;
    ZorvaButton* m_new = nullptr;
    QList<ZorvaActionTile*> m_tiles;
};

} // namespace zorva

Q_DECLARE_METATYPE(std::shared_ptr<zorva::AssignmentDraft>)
