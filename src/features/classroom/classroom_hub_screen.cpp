/*
 * Lets a teacher into the classroom after a role check and the password lock, then shows a hub
 * with the class figures and the ways to its other screens. The figures come from load(), which
 * reads them and has showContent() build the page anew, so the page is not patched piece by piece.
 * load() runs at the start, on return from a pushed screen, after a password change and on a new
 * style. Widgets may be gone after a wait, so the code watches them through a QPointer before
 * using them again.
 */
#include "features/classroom/classroom_hub_screen.h"

#include "base/async.h"
#include "features/classroom/classroom_ui.h"
#include "features/classroom/device_identity.h"
#include "features/classroom/live/live_classroom_screen.h"
#include "features/classroom/reports_screen.h"
#include "features/classroom/roster_screen.h"
#include "features/classroom/submissions_screen.h"
#include "features/classroom/teacher_assignments_screen.h"
#include "features/classroom/teacher_lock_dialogs.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "profiles/profile_manager.h"
#include "services/app_settings.h"
#include "theme/zorva_edu_theme.h"
#include "utils/clock.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

// Fills in the shared profile manager and settings; the other overload takes them as arguments, so
// others can be passed.
QCoro::Task<void> openClassroom(QWidget* context)
{
    QCoro::Task<void> opening = openClassroom(context, ProfileManager::instance(), AppSettings::instance());
    co_await std::move(opening);
}

QCoro::Task<void> openClassroom(QWidget* context, ProfileManager& profiles, AppSettings& settings)
{
    const std::optional<ProfileModel> active = profiles.activeProfile();
    // Having no active profile is treated like having the wrong role: a notice is shown and
    // nothing opens.
    if (!active || active->role != ProfileRole::Teacher) {
        content_ui::notice(context, AppLocalizations::of().classroomTeacherOnly());
        co_return;
    }
    // The caller may be deleted during the waits below, and then there is nowhere left to show a
    // dialog or a screen.
    QPointer<QWidget> caller(context);
    const TeacherGate gate(profiles);
    QCoro::Task<TeacherLockState> asking = gate.state(active->id);
    const TeacherLockState lock = co_await std::move(asking);
    if (lock != TeacherLockState::unlocked) {
        if (!caller)
            co_return;
        TeacherGate unlockGate(profiles);
        // A damaged lock says so and is reset with a new password: never an open door, never shut for good.
        QCoro::Task<bool> unlocking =
            showTeacherUnlockDialog(caller, unlockGate, active->id, lock == TeacherLockState::damaged);
        const bool opened = co_await std::move(unlocking);
        // Leaving the dialog without unlocking ends the opening here, with no further notice.
        if (!opened)
            co_return;
    }
    if (!caller)
        co_return;
    ZorvaNavigator* navigator = ZorvaNavigator::of(caller);
    if (!navigator)
        co_return;
    // Made only once a navigator is found, so the early returns above have no screen to delete.
    auto* screen = new ClassroomHubScreen(profiles, settings);
    QCoro::Task<> shown = navigator->pushAndWait(screen, u"classroom"_qs);
    // Lasts until the hub is left, so whoever awaits openClassroom() goes on only then.
    co_await std::move(shown);
}

ClassroomHubScreen::ClassroomHubScreen(ProfileManager& profiles, AppSettings& settings, QWidget* parent)
    : ZorvaThemedWidget(parent), m_profiles(profiles), m_settings(settings), m_store(profiles), m_gate(profiles)
{
    const content_ui::PageFrame frame = content_ui::pageFrame(this);
    m_bar = frame.bar;
    m_body = frame.body;
    m_body->setBody(classroomLoading());
    // The first bar has no lock button, because whether a password is set is known only after
    // load().
    m_bar->setBody(content_ui::pageBar(this, AppLocalizations::of().classroomTitle()));
    fireAndForget(load(), u"classroom hub"_qs);
}

QCoro::Task<> ClassroomHubScreen::load()
{
    QPointer<ClassroomHubScreen> alive(this);
    // A copy: the screen may close while the reads run.
    const ClassroomStore store = m_store;
    const TeacherGate gate = m_gate;
    // Taken before the first wait, so the lock state asked for below belongs to the profile that
    // was active when the load began.
    const std::optional<QString> id = m_profiles.activeId();
    QCoro::Task<std::vector<RosterStudent>> readingRoster = store.roster();
    const std::vector<RosterStudent> roster = co_await std::move(readingRoster);
    QCoro::Task<std::vector<Assignment>> readingAssignments = store.assignmentsIssued();
    const std::vector<Assignment> assignments = co_await std::move(readingAssignments);
    QCoro::Task<std::vector<Submission>> readingSubmissions = store.submissions();
    const std::vector<Submission> submissions = co_await std::move(readingSubmissions);
    bool locked = false;
    if (id) {
        QCoro::Task<bool> asking = gate.isProtected(*id);
        locked = co_await std::move(asking);
    }
    // Members are written only after this check. Nothing below waits, so checking once is enough.
    if (!alive)
        co_return;
    m_protected = locked;
    m_loading = false;
    showContent(int(roster.size()), int(assignments.size()), int(submissions.size()));
    // Sent after each finished load, not just the first.
    emit loaded();
}

void ClassroomHubScreen::showContent(int students, int assignments, int submissions)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const QString lockTip = m_protected ? l10n.classroomChangePassword() : l10n.classroomSetPassword();
    m_lock = content_ui::barIconButton(m_protected ? u"lock"_qs : u"lock_open"_qs, lockTip, u"classroomLock"_qs);
    // The button is made anew with each load, so its click has to be connected each time.
    connect(m_lock, &QAbstractButton::clicked, this, [this] { fireAndForget(manageLock(), u"classroom lock"_qs); });
    m_bar->setBody(content_ui::pageBar(this, l10n.classroomTitle(), {m_lock}));

    QVBoxLayout* column = nullptr;
    QWidget* page = classroomScrollColumn(column);
    QWidget* body = column->parentWidget();
    column->addWidget(content_ui::text(l10n.classroomIntro(), ZorvaTextRole::BodyMedium, ZorvaScheme::of(*this).hint));
    const QPalette& palette = this->palette();
    m_stats = new ZorvaStatStrip({{classroomDigits(QString::number(students)), l10n.classroomStatStudents(),
                                   ZorvaScheme::of(*this).primary},
                                  {classroomDigits(QString::number(assignments)), l10n.classroomStatAssignments(),
                                   ZorvaEduTheme::goldOn(palette)},
                                  {classroomDigits(QString::number(submissions)), l10n.classroomStatSubmissions(),
                                   ZorvaEduTheme::successOn(palette)}},
                                 std::nullopt, body);
    column->addWidget(m_stats);
    // Forgets the tiles of the page being replaced; otherwise the list would grow by five with
    // each load and keep pointers to old tiles.
    m_tiles.clear();
    // Capturing by reference is fine here, as this helper is called only within the method. The
    // tap functions live on in the tiles, so they capture just the screen.
    const auto tile = [&](const QString& icon, const QString& title, const QString& subtitle, std::function<void()> tap) {
        auto* made = new ZorvaActionTile({.icon = icon, .title = title, .subtitle = subtitle, .onTap = std::move(tap)}, body);
        m_tiles << made;
        column->addWidget(made);
    };
    // The screen is made at the tap, not with the page, and push() then takes charge of it.
    tile(u"groups"_qs, l10n.classroomRosterTitle(), l10n.classroomRosterSubtitle(),
         [this] { push(new RosterScreen(m_profiles), u"classroom-roster"_qs); });
    tile(u"assignment"_qs, l10n.classroomAssignmentsTitle(), l10n.classroomAssignmentsSubtitle(),
         [this] { push(new TeacherAssignmentsScreen(m_profiles), u"classroom-assignments"_qs); });
    tile(u"inbox"_qs, l10n.classroomSubmissionsTitle(), l10n.classroomSubmissionsSubtitle(),
         [this] { push(new SubmissionsScreen(m_profiles), u"classroom-submissions"_qs); });
    tile(u"cast_for_education"_qs, l10n.classroomLiveTitle(), l10n.classroomLiveSubtitle(),
         [this] {
             push(new LiveClassroomScreen(m_profiles, Clock::system(), {}, {}, liveClassroomOpeners()),
                  u"classroom-live"_qs);
         });
    tile(u"insights"_qs, l10n.classroomReportsTitle(), l10n.classroomReportsSubtitle(),
         [this] { push(new ReportsScreen(m_profiles), u"classroom-reports"_qs); });
    column->addWidget(new ReadTeacherSwitch(m_settings, body));
    // Without a kept identity the line is still shown, with nothing in the fingerprint's place.
    const std::optional<DeviceIdentity> identity = DeviceIdentity::kept();
    m_fingerprint = content_ui::text(
        fillIn(l10n.classroomFingerprintLine(), {{u"fingerprint", identity ? identity->fingerprint() : QString()}}),
        ZorvaTextRole::BodySmall, ZorvaScheme::of(*this).hint, body);
    m_fingerprint->setObjectName(u"classroomFingerprint"_qs);
    column->addWidget(m_fingerprint);
    // Takes up the spare height, so the content stays together at the top.
    column->addStretch(1);
    m_body->setBody(page);
}

void ClassroomHubScreen::push(QWidget* screen, const QString& route)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(this);
    if (!navigator) {
        // The screen was made without a parent, so with no navigator to take it nothing else would
        // delete it.
        delete screen;
        return;
    }
    QPointer<ClassroomHubScreen> alive(this);
    QCoro::Task<> shown = navigator->pushAndWait(screen, route);
    // Figures changed on the screen show as soon as the teacher is back.
    fireAndForget(
        [](QCoro::Task<> shown, QPointer<ClassroomHubScreen> alive) -> QCoro::Task<> {
            // The task and the pointer come in as parameters because a coroutine keeps those in
            // its own frame. Captures would be lost with the temporary lambda at the end of the
            // statement, long before the screen closes.
            co_await std::move(shown);
            // The hub may itself have been closed in the meantime, and then there is nothing to
            // refresh.
            if (alive)
                co_await alive->load();
        }(std::move(shown), alive),
        u"classroom hub"_qs);
}

QCoro::Task<> ClassroomHubScreen::manageLock()
{
    const std::optional<QString> id = m_profiles.activeId();
    // A lock belongs to a profile, so without an active one there is nothing to manage.
    if (!id)
        co_return;
    QPointer<ClassroomHubScreen> alive(this);
    // m_protected is the state found by the last load, the same one that chose the button's icon
    // and tip.
    QCoro::Task<bool> showing = showTeacherPasswordDialog(this, m_gate, *id, m_protected);
    const bool changed = co_await std::move(showing);
    // Loading again reads the lock state afresh and rebuilds the bar, so the icon and tip follow
    // the change. A dialog closed without a change costs no reload.
    if (changed && alive) {
        QCoro::Task<> reloading = load();
        co_await std::move(reloading);
    }
}

// Colours are picked while the page is built, so a new style needs a rebuild. Before the first
// load has finished there is no page yet, and that load will build it in the new style.
void ClassroomHubScreen::restyle()
{
    if (!m_loading)
        fireAndForget(load(), u"classroom hub"_qs);
}

} // namespace zorva
