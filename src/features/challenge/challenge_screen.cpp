/*
 * Builds the page with the four doors into the challenge and supplies the openers behind them.
 * openChallenge pushes the page for the active profile, and a click on a card starts the matching
 * opener as a detached task. The local and classroom openers create their screen and hand it to
 * challengePushPage, whose task ends when that screen closes. The classroom path first reads the
 * student's id from the work store, and its screen can call the function from challengeBringWork
 * to get the teacher's file and read the id again. A widget needed again after a wait is held in a
 * QPointer, because it may be gone by then.
 */
#include "features/challenge/challenge_screen.h"

#include "base/async.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/content_root.h"
#include "features/challenge/challenge_widgets.h"
#include "features/challenge/classroom/classroom_game_student_screen.h"
#include "features/challenge/local/local_setup_screen.h"
#include "features/challenge/online/challenge_board_screen.h"
#include "features/challenge/online/challenge_online_screen.h"
#include "features/classroom/live/student_lan_dialog.h"
#include "features/classroom/my_work_screen.h"
#include "features/classroom/student_work_store.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "utils/clock.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace zorva {

namespace {

// A card that reacts to a tap over its whole area.
class ChallengeDoorCard : public ZorvaInkWell {
public:
    ChallengeDoorCard(const QString& icon, const QString& title, const QString& text) : ZorvaInkWell(16)
    {
        // The vertical policy lets the card grow but not shrink below its size hint, so a tight
        // column cannot squeeze the texts.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(20, 18, 20, 18);
        row->setSpacing(0);
        auto* glyph = new ZorvaIconView(icon, 36);
        glyph->setColor(ZorvaEduTheme::emeraldOn(palette()));
        // Icon, texts and chevron let mouse events through to the card, so hover and press belong
        // to one button wherever the pointer is.
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(glyph, 0, Qt::AlignVCenter);
        row->addSpacing(14);
        auto* words = new QVBoxLayout;
        words->setSpacing(4);
        ZorvaText* heading = challengeText(title, ZorvaTextRole::TitleMedium, 800);
        heading->setObjectName(QStringLiteral("challengeDoorTitle"));
        ZorvaText* body = challengeText(text, ZorvaTextRole::BodyMedium);
        for (QWidget* part : {static_cast<QWidget*>(heading), static_cast<QWidget*>(body)}) {
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
            words->addWidget(part);
        }
        row->addLayout(words, 1);
        row->addSpacing(8);
        // The row itself is mirrored by its layout, but a glyph is not, so the arrow is chosen by
        // direction. The card has no parent yet, so the direction read here is the application's.
        auto* chevron = new ZorvaIconView(layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                                               : QStringLiteral("chevron_right"),
                                          24);
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        setAccessibleName(title);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The inner scope ends this painter before the base class paints, since Qt allows one
            // active painter per widget. The order counts too: the surface fill is opaque
            // background for what the base draws, and would cover it if painted later.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const ZorvaScheme scheme = ZorvaScheme::of(*this);
            QPainterPath path;
            // Insetting by half the pen width keeps the 1 px outline inside the widget: the stroke
            // along x = 0.5 covers 0 to 1.
            path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
            painter.fillPath(path, scheme.surface);
            painter.setPen(QPen(withOpacity(scheme.divider, 0.5), 1));
            painter.drawPath(path);
        }
        ZorvaInkWell::paintEvent(event);
    }
};

// Takes over `page`: it goes to the navigator, or is deleted when `context` has none, as nobody
// else owns it. `name` is passed by value so that it lives in the coroutine frame and not with the
// caller.
QCoro::Task<> challengePushPage(QWidget* context, QWidget* page, QString name)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator) {
        delete page;
        co_return;
    }
    // A QCoro task starts running when it is created, not when it is awaited; the await below only
    // holds this task open until the page is done.
    QCoro::Task<> shown = navigator->pushAndWait(page, std::move(name));
    co_await std::move(shown);
}

} // namespace

// Turns a table of door specs into cards, in table order from top to bottom. An empty opener still
// gets its card, which then ignores the click.
ChallengeScreen::ChallengeScreen(ProfileModel profile, Doors doors, QWidget* parent)
    : QWidget(parent), m_profile(std::move(profile)), m_doors(std::move(doors))
{
    setObjectName(QStringLiteral("challengeScreen"));
    const AppLocalizations& t = AppLocalizations::of();
    ZorvaBodySlot* slot = content_ui::pageWithBar(this, t.challengeEntryTitle());
    auto* column = new QWidget;
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(24, 24, 24, 24);
    lines->setSpacing(16);
    struct DoorSpec {
        const char* name;
        QString icon;
        QString title;
        QString text;
        Opener* open;
    };
    const DoorSpec specs[] = {
        {"challengeDoorLocal", QStringLiteral("groups"), t.challengeDoorLocalTitle(), t.challengeDoorLocalText(),
         &m_doors.local},
        {"challengeDoorOnline", QStringLiteral("public"), t.challengeDoorOnlineTitle(), t.challengeDoorOnlineText(),
         &m_doors.online},
        {"challengeDoorClass", QStringLiteral("school"), t.challengeDoorClassTitle(), t.challengeDoorClassText(),
         &m_doors.classroom},
        {"challengeDoorBoard", QStringLiteral("leaderboard"), t.challengeDoorBoardTitle(), t.challengeDoorBoardText(),
         &m_doors.board},
    };
    for (const DoorSpec& spec : specs) {
        auto* door = new ChallengeDoorCard(spec.icon, spec.title, spec.text);
        door->setObjectName(QLatin1String(spec.name));
        // Points into m_doors, which lives as long as the screen. The spec table is gone when a
        // click arrives, so the lambda keeps this pointer and not a reference to `spec`.
        Opener* open = spec.open;
        connect(door, &QAbstractButton::clicked, this, [this, open] {
            if (*open)
                fireAndForget((*open)(this), QStringLiteral("[challenge] door"));
        });
        lines->addWidget(door);
    }
    // Takes the spare height, so the cards stay together at the top of a tall window.
    lines->addStretch(1);
    slot->setBody(challengeReadingPage(column));
}

// The student's seat on the teacher's roster comes with the teacher's assignment
// file; the screen asks the student to import one first when there is none.
namespace {

// The teacher's file the way My work brings it, then the id it gave this profile.
ClassroomGameStudentScreen::BringWork challengeBringWork(ProfileManager& profiles)
{
    // The lambda is itself a coroutine, and its captured reference lives in the closure and not in
    // the coroutine frame. Whoever holds the function has to keep it until a started run has
    // ended.
    return [&profiles](QWidget* context, bool overNetwork) -> QCoro::Task<std::optional<QString>> {
        QPointer<QWidget> alive(context);
        std::optional<QString> said;
        if (overNetwork) {
            QCoro::Task<std::optional<StudentLanResult>> showing =
                showStudentLanDialog(context, profiles, StudentLanMode::receive);
            const std::optional<StudentLanResult> result = co_await std::move(showing);
            if (result)
                said = result->message;
        } else {
            QCoro::Task<std::optional<AssignmentFileImport>> importing = importAssignmentFileChosen(context, profiles);
            const std::optional<AssignmentFileImport> done = co_await std::move(importing);
            if (done)
                said = done->message;
        }
        // The message is shown only if the asking widget outlived the dialog. A run without a
        // result says nothing, but the id is still read below, so one already in the store counts.
        if (said && alive)
            content_ui::notice(context, *said);
        const StudentWorkStore work(profiles);
        QCoro::Task<QString> reading = work.studentId();
        const QString id = co_await std::move(reading);
        // The store reports a missing id as an empty string; the caller gets nullopt for it.
        if (id.isEmpty())
            co_return std::nullopt;
        co_return id;
    };
}

} // namespace

// Reads the id before building the screen, and creates nothing if `context` was destroyed during
// that wait. `profiles` is held by reference and must outlive the read.
QCoro::Task<> openClassroomGameAsStudent(QWidget* context, ProfileToolData& profiles, QString name,
                                         ClassroomGameStudentScreen::BringWork bring)
{
    QPointer<QWidget> guard(context);
    const StudentWorkStore work(profiles);
    QCoro::Task<QString> reading = work.studentId();
    const QString studentId = co_await std::move(reading);
    if (!guard)
        co_return;
    // An empty id is passed on as well, wrapped in an optional that has a value. The screen opens
    // all the same, but without the field for the teacher's address.
    auto* screen = new ClassroomGameStudentScreen([studentId] { return std::optional<QString>(studentId); },
                                                  std::move(name), Clock::system());
    if (bring)
        screen->setBringWork(std::move(bring));
    QCoro::Task<> shown = challengePushPage(guard, screen, QStringLiteral("challenge-classroom"));
    co_await std::move(shown);
}

// The openers capture nothing and look up content root, profile and name when pressed, so the
// returned set can be kept for any length of time.
ChallengeScreen::Doors challengeDoors()
{
    ChallengeScreen::Doors doors;
    doors.local = [](QWidget* context) {
        // Through the content root when the application hands one down: a pack installed from a file brings the banks.
        const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
        // "Nothing handed down" and a null root have both become null here, and both lead to the
        // setup screen without a root.
        auto* setup = root ? new LocalSetupScreen(*root) : new LocalSetupScreen();
        return challengePushPage(context, setup, QStringLiteral("challenge-local"));
    };
    doors.classroom = [](QWidget* context) {
        ProfileManager& profiles = ProfileManager::instance();
        const std::optional<ProfileModel> profile = profiles.activeProfile();
        // Without an active profile the name is empty and the door still opens.
        QString name = profile ? ProfileDisplayName::displayName(*profile, AppLocalizations::of()) : QString();
        return openClassroomGameAsStudent(context, profiles, std::move(name), challengeBringWork(profiles));
    };
    doors.online = [](QWidget* context) { return openChallengeOnline(context); };
    doors.board = [](QWidget* context) { return openChallengeBoard(context); };
    return doors;
}

QCoro::Task<> openChallenge(QWidget* context)
{
    const std::optional<ProfileModel> profile = ProfileManager::instance().activeProfile();
    if (!profile)
        co_return;
    // The screen gets its own copy of the profile and keeps it even if another becomes active,
    // while the classroom door asks the manager again on each press.
    auto* screen = new ChallengeScreen(*profile, challengeDoors());
    QCoro::Task<> shown = challengePushPage(context, screen, QStringLiteral("challenge"));
    co_await std::move(shown);
}

} // namespace zorva
