#pragma once
// The teacher's class list: groups (halaqat) with their students, then those in
// no group. Groups and students are added, renamed and deleted here, and each
// student's signed assignment file is exported for a USB stick.

#include "features/classroom/classroom_store.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>

#include <optional>

class QVBoxLayout;

namespace zorva {

class ProfileManager;
class ZorvaActionTile;
class ZorvaBodySlot;
class ZorvaButton;

class RosterScreen : public ZorvaThemedWidget {
    Q_OBJECT
public:
    explicit RosterScreen(ProfileManager& profiles, QWidget* parent = nullptr);

    bool loading() const { return m_loading; }
    const std::vector<Halaqa>& halaqat() const { return m_halaqat; }
    const std::vector<RosterStudent>& students() const { return m_students; }
    ZorvaButton* addGroupButton() const { return m_addGroup; }
    ZorvaButton* addStudentButton() const { return m_addStudent; }
    // The tiles in the order shown, and the group headers' texts.
    QList<ZorvaActionTile*> studentTiles() const { return m_tiles; }
    QStringList headerTexts() const { return m_headers; }

    QCoro::Task<> load();
    QCoro::Task<> editHalaqa(std::optional<Halaqa> halaqa);
    QCoro::Task<> deleteHalaqa(Halaqa halaqa);
    QCoro::Task<> editStudent(std::optional<RosterStudent> student);
    QCoro::Task<> deleteStudent(RosterStudent student);
    QCoro::Task<> exportAssignmentFile(RosterStudent student);

protected:
    // Texts take their colours when made: a theme change makes the page again.
    void restyle() override;

signals:
    void loaded();

private:
    void showLists();
    void addGroup(QVBoxLayout* column, const QString& title, std::optional<Halaqa> halaqa, int count);
    void addStudent(QVBoxLayout* column, const RosterStudent& student);

    ProfileManager& m_profiles;
    ClassroomStore m_store;
    bool m_loading = true;
    std::vector<Halaqa> m_halaqat;
    std::vector<RosterStudent> m_students;
    ZorvaBodySlot* m_body = nullptr;
    ZorvaButton* m_addGroup = nullptr;
    ZorvaButton* m_addStudent = nullptr;
    QList<ZorvaActionTile*> m_tiles;
    QStringList m_headers;
};

// The dialog that names a group: its text, or nothing.
QCoro::Task<std::optional<QString>> showClassroomNameDialog(QWidget* context, QString title, QString name);

} // namespace zorva
