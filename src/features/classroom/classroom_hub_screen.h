#pragma once
// The teacher's home of the classroom: the class in three figures, the way to
// the roster, assignments, submissions and reports, the lock, the switch for
// Read to a Teacher and this computer's fingerprint. openClassroom is its only
// door: a teacher profile only, through the unlock dialog when locked.

#include "features/classroom/classroom_store.h"
#include "features/classroom/teacher_gate.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>

class QAbstractButton;

namespace zorva {

class AppSettings;
class ProfileManager;
class ZorvaActionTile;
class ZorvaBodySlot;
class ZorvaStatStrip;
class ZorvaText;

// Checks the profile and the lock, then pushes the hub (route "classroom") and waits until it closes.
QCoro::Task<void> openClassroom(QWidget* context);
QCoro::Task<void> openClassroom(QWidget* context, ProfileManager& profiles, AppSettings& settings);

class ClassroomHubScreen : public ZorvaThemedWidget {
    Q_OBJECT
public:
    ClassroomHubScreen(ProfileManager& profiles, AppSettings& settings, QWidget* parent = nullptr);

    bool loading() const { return m_loading; }
    bool isProtected() const { return m_protected; }
    ZorvaStatStrip* stats() const { return m_stats; }
    QAbstractButton* lockButton() const { return m_lock; }
    QList<ZorvaActionTile*> tiles() const { return m_tiles; }
    ZorvaText* fingerprintLine() const { return m_fingerprint; }

    QCoro::Task<> load();
    QCoro::Task<> manageLock();

protected:
    // Texts take their colours when made: a theme change makes the page again.
    void restyle() override;

signals:
    void loaded();

private:
    void showContent(int students, int assignments, int submissions);
    void push(QWidget* screen, const QString& route);

    ProfileManager& m_profiles;
    AppSettings& m_settings;
    ClassroomStore m_store;
    TeacherGate m_gate;
    bool m_loading = true;
    bool m_protected = false;
    ZorvaBodySlot* m_bar = nullptr;
    ZorvaBodySlot* m_body = nullptr;
    QAbstractButton* m_lock = nullptr;
    ZorvaStatStrip* m_stats = nullptr;
    QList<ZorvaActionTile*> m_tiles;
    ZorvaText* m_fingerprint = nullptr;
};

} // namespace zorva
