#pragma once
// The student's side of the classroom, for any profile: the assignments the
// teacher sent, ticked off here and opened in the mushaf; the import of the
// teacher's assignment file (the first pairs this profile with that computer)
// and the export of the student's own work as a signed submission file.

#include "features/classroom/live/student_lan_dialog.h"
#include "features/classroom/student_work_store.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QStringList>

#include <functional>

class QCheckBox;

namespace zorva {

class ProfileManager;
class ZorvaActionTile;
class ZorvaBodySlot;
class ZorvaButton;
class ZorvaText;

// Pushes the screen (route "my-work").
QCoro::Task<void> openMyWork(QWidget* context);

// What importing a teacher's assignment file said, and whether the profile's work changed.
struct AssignmentFileImport {
    QString message;
    bool changed = false;
};
// Reads the file at `path` and imports it into the active profile's work.
QCoro::Task<AssignmentFileImport> importAssignmentFileAt(ProfileManager& profiles, QString path);
// Asks for a teacher's assignment file and imports it; nothing when none is chosen.
QCoro::Task<std::optional<AssignmentFileImport>> importAssignmentFileChosen(QWidget* context,
                                                                           ProfileManager& profiles);

class MyWorkScreen : public ZorvaThemedWidget {
    Q_OBJECT
public:
    // Opens the mushaf at a page; the application's mushaf unless a test gives another.
    using OpenPage = std::function<QCoro::Task<>(QWidget* context, int page)>;

    // Opens the live tasmee screen; none: the application's own.
    using OpenLiveTasmee = std::function<QCoro::Task<>(QWidget* context)>;

    explicit MyWorkScreen(ProfileManager& profiles, OpenPage openPage = {}, QWidget* parent = nullptr);

    void setLiveTasmeeOpener(OpenLiveTasmee open) { m_openLiveTasmee = std::move(open); }

    bool loading() const { return m_loading; }
    bool busy() const { return m_busy; }
    bool paired() const { return !m_teacher.publicKeyHex.isEmpty(); }
    const std::vector<Assignment>& assignments() const { return m_assignments; }
    ZorvaButton* importButton() const { return m_import; }
    ZorvaButton* sendButton() const { return m_send; }
    ZorvaButton* chatButton() const { return m_chat; }
    ZorvaButton* liveTasmeeButton() const { return m_liveTasmee; }
    ZorvaButton* getOverLanButton() const { return m_getOverLan; }
    ZorvaButton* sendOverLanButton() const { return m_sendOverLan; }
    ZorvaText* teacherLine() const { return m_teacherLine; }
    QList<ZorvaActionTile*> tiles() const { return m_tiles; }
    QList<QCheckBox*> checks() const { return m_checks; }

    QCoro::Task<> load();
    QCoro::Task<> toggleDone(Assignment assignment, bool done);
    QCoro::Task<> unpair();
    QCoro::Task<> importFile();
    QCoro::Task<> exportWork();
    // The student's network dialog; its message is shown and the list loaded again.
    QCoro::Task<> overLan(StudentLanMode mode);

protected:
    // Texts take their colours when made: a theme change makes the page again.
    void restyle() override;

signals:
    void loaded();
    // After an import or an export ended, with the message shown.
    void finished(QString message);

private:
    void showList();
    void setBusy(bool busy);

    ProfileManager& m_profiles;
    OpenPage m_openPage;
    OpenLiveTasmee m_openLiveTasmee;
    StudentWorkStore m_store;
    bool m_loading = true;
    bool m_busy = false;
    // Ticks of done being kept: sending waits for them.
    int m_doneSaves = 0;
    std::vector<Assignment> m_assignments;
    QStringList m_done;
    PairedTeacher m_teacher;
    ZorvaBodySlot* m_body = nullptr;
    ZorvaButton* m_import = nullptr;
    ZorvaButton* m_send = nullptr;
    ZorvaButton* m_chat = nullptr;
    ZorvaButton* m_liveTasmee = nullptr;
    ZorvaButton* m_getOverLan = nullptr;
    ZorvaButton* m_sendOverLan = nullptr;
    ZorvaText* m_teacherLine = nullptr;
    QList<ZorvaActionTile*> m_tiles;
    QList<QCheckBox*> m_checks;
};

} // namespace zorva
