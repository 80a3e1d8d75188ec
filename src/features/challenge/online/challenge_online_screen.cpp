/*
 * Runs the entry page of the online challenge, from sign-in through identity setup to a menu for
 * creating, joining or finding a room. check() fetches the identity and the code of a room the
 * user is still in, and rebuild() picks one body from those results and the session state. The
 * three menu actions go through run(), which lets one proceed at a time, shows its label and
 * passes a resulting code to enter(). When the room page closes, check() runs again to bring the
 * menu up to date.
 */
#include "features/challenge/online/challenge_online_screen.h"

#include "base/async.h"
#include "content/live/zorva_accounts.h"
#include "features/challenge/online/challenge_online_helpers.h"
#include "features/challenge/online/challenge_room_screen.h"
#include "features/challenge/online/challenge_settings_dialog.h"
#include "features/challenge/online/rovez_setup.h"
#include "features/content_status/content_ui.h"
#include "features/contests/widgets/contest_components.h"
#include "features/account/zorva_sign_in.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "services/app_exit_tasks.h"
#include "utils/clock.h"
#include "widgets/handed_down.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>

namespace zorva {

namespace {

// Equal stretches above and below keep the content in the middle of whatever height the slot gives
// it.
QWidget* onlineCentred(QWidget* content)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->addStretch();
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->addStretch();
    return holder;
}

QString onlineLanguage()
{
    return AppLocalizations::of().isEnglish() ? QStringLiteral("en") : QStringLiteral("ar");
}

// A card with its title in bold, an optional note, then its content.
QWidget* onlineSection(const QString& title, const QString& note, QVBoxLayout** content, const QString& name)
{
    auto* card = new QFrame;
    card->setObjectName(name);
    card->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    layout->addWidget(content_ui::text(title, ZorvaTextRole::TitleSmall));
    // An empty note adds no label, so the section has no gap under its title.
    if (!note.isEmpty())
        layout->addWidget(content_ui::text(note, ZorvaTextRole::BodySmall, ZorvaScheme(card->palette()).hint));
    *content = layout;
    return card;
}

} // namespace

// The service is held by a shared pointer because enter() hands it on to the room page. Without a
// session there is no service, and the page stays on the loading ring.
ChallengeOnlineScreen::ChallengeOnlineScreen(ZorvaAccountSession* session, Clock& clock, AppExitTasks& exitTasks,
                                             QWidget* parent)
    : QWidget(parent), m_session(session), m_clock(clock), m_exitTasks(exitTasks)
{
    setObjectName(QStringLiteral("challengeOnlineScreen"));
    if (session)
        m_service = std::make_shared<ChallengeService>(*session, &clock);
    m_slot = content_ui::pageWithBar(this, AppLocalizations::of().onlineTitle());
    rebuild();
    if (!m_session)
        return;
    // May call onSession() before it returns, so the slot and the first body have to be in place.
    watchChallengeSession(this, m_session, [this] { onSession(); });
}

ChallengeOnlineScreen::~ChallengeOnlineScreen() = default;

// Only a change of uid clears the identity, room code and refusal, so that one account's results
// do not appear under another. Other session changes just redraw the page.
void ChallengeOnlineScreen::onSession()
{
    const std::optional<QString> uid = m_service ? m_service->uid() : std::nullopt;
    if (uid != m_uid) {
        m_uid = uid;
        m_identity.reset();
        m_roomCode.reset();
        m_refusal.reset();
        if (uid)
            fireAndForget(check(), QStringLiteral("[challenge] check"));
    }
    rebuild();
}

// Asks who the user is in the game and whether a room is still open for them. A call made while
// another is running returns at once.
QCoro::Task<> ChallengeOnlineScreen::check()
{
    if (m_checking || !m_service)
        co_return;
    QPointer<ChallengeOnlineScreen> self(this);
    m_checking = true;
    m_refusal.reset();
    try {
        QCoro::Task<RovezIdentity> asking = m_service->rovezMe(onlineLanguage());
        const RovezIdentity identity = co_await std::move(asking);
        std::optional<QString> code;
        // The open room is looked up only for an identity that can play; for others the code stays
        // empty and no second request is made.
        if (self && identity.ready && !identity.banned) {
            QCoro::Task<std::optional<QString>> mine = m_service->mine();
            code = co_await std::move(mine);
        }
        if (!self)
            co_return;
        // Both results are stored together, after both requests have succeeded. If the second one
        // is refused, an identity from an earlier check stays, and rebuild() goes on showing its
        // page instead of the problem message.
        m_identity = identity;
        m_roomCode = code;
    } catch (const ChallengeException& refused) {
        if (!self)
            co_return;
        m_refusal = refused.refusal();
    } catch (const ZorvaSignedOut&) {
    }
    if (!self)
        co_return;
    // Reached after success, refusal and sign-out alike; if the flag stayed set, no later check
    // could start.
    m_checking = false;
    rebuild();
}

// Carries out one menu action and then enters the room it yields. `whenNone` says whether an empty
// result deserves a notice.
QCoro::Task<> ChallengeOnlineScreen::run(QString label, std::function<QCoro::Task<std::optional<QString>>()> action,
                                         bool whenNone)
{
    // The disabled buttons are not enough as a guard, since Return in the code field calls join()
    // even while another action is running.
    if (m_busy)
        co_return;
    QPointer<ChallengeOnlineScreen> self(this);
    m_busy = label;
    // Shows the label with a ring and disables the buttons before the request starts.
    rebuild();
    try {
        // `action` is a parameter and so lives in this coroutine's frame. The callers' lambdas are
        // coroutines that read their captures after suspending, and those captures last because
        // `action` outlives the await.
        QCoro::Task<std::optional<QString>> running = action();
        const std::optional<QString> code = co_await std::move(running);
        if (!self)
            co_return;
        // Cleared before entering, because enter() completes only when the room page has closed.
        // Otherwise the menu would count as busy for the whole game.
        m_busy.reset();
        rebuild();
        if (code) {
            QCoro::Task<> entering = enter(*code);
            co_await std::move(entering);
        } else if (whenNone) {
            if (NoticeHost* host = NoticeHost::of(this))
                host->showNotice(AppLocalizations::of().onlineNoRoom());
        }
        // The page has already been redrawn on this path; the rebuild at the end serves the two
        // handlers.
        co_return;
    } catch (const ChallengeException& refused) {
        if (!self)
            co_return;
        m_busy.reset();
        showChallengeRefusal(this, refused.refusal());
    } catch (const ZorvaSignedOut&) {
        if (!self)
            co_return;
        m_busy.reset();
    }
    rebuild();
}

// Reads the code from the field or, when the menu is not on view and there is no field, from the
// text last saved.
QCoro::Task<> ChallengeOnlineScreen::join()
{
    const std::optional<QString> code = ChallengeService::codeIn(m_codeField ? m_codeField->text() : m_typed);
    // A text in which no code is found is refused here, without a request and without the busy
    // state.
    if (!code) {
        showChallengeRefusal(this, ChallengeRefusal::code);
        co_return;
    }
    ChallengeService* service = m_service.get();
    const QString wanted = *code;
    const ChallengePlace place = challengePlace(onlineLanguage());
    QCoro::Task<> running = run(
        AppLocalizations::of().onlineJoining(),
        [service, wanted, place]() -> QCoro::Task<std::optional<QString>> {
            QCoro::Task<QString> joining = service->join(wanted, place);
            // The service gives a plain code, or throws; it is wrapped in an optional because
            // run() expects one from every action.
            std::optional<QString> joined = co_await std::move(joining);
            co_return joined;
        },
        false);
    co_await std::move(running);
}

// The one action that passes true for `whenNone`: finding no room is an ordinary outcome here, and
// without the notice the menu would just return with no explanation.
QCoro::Task<> ChallengeOnlineScreen::matchmake()
{
    ChallengeService* service = m_service.get();
    const ChallengePlace place = challengePlace(onlineLanguage());
    QCoro::Task<> running = run(
        AppLocalizations::of().onlineLooking(),
        [service, place]() -> QCoro::Task<std::optional<QString>> {
            QCoro::Task<std::optional<QString>> finding = service->matchmake(place);
            std::optional<QString> found = co_await std::move(finding);
            co_return found;
        },
        true);
    co_await std::move(running);
}

// Asks for the settings first and does nothing if the dialog yields none. run() starts only
// afterwards, so the menu is not marked busy while the dialog is open.
QCoro::Task<> ChallengeOnlineScreen::create()
{
    QPointer<ChallengeOnlineScreen> self(this);
    QCoro::Task<std::optional<std::pair<ChallengeSettings, bool>>> asking =
        showChallengeSettings(this, ChallengeSettings{}, false);
    // The pair holds the settings and whether the room is open; both are copied into the action
    // below.
    const std::optional<std::pair<ChallengeSettings, bool>> chosen = co_await std::move(asking);
    if (!self || !chosen)
        co_return;
    ChallengeService* service = m_service.get();
    const ChallengeSettings settings = chosen->first;
    const bool open = chosen->second;
    const ChallengePlace place = challengePlace(onlineLanguage());
    QCoro::Task<> running = run(
        AppLocalizations::of().onlineCreating(),
        [service, settings, open, place]() -> QCoro::Task<std::optional<QString>> {
            QCoro::Task<QString> creating = service->create(settings, open, place);
            std::optional<QString> made = co_await std::move(creating);
            co_return made;
        },
        false);
    co_await std::move(running);
}

// Opens the room page and waits until it closes. The code is taken by value, as m_roomCode may be
// reset in the meantime.
QCoro::Task<> ChallengeOnlineScreen::enter(QString code)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(this);
    if (!navigator || !m_service)
        co_return;
    QPointer<ChallengeOnlineScreen> self(this);
    auto* room = new ChallengeRoomScreen(m_service, code, m_clock, m_exitTasks);
    QCoro::Task<> shown = navigator->pushAndWait(room, QStringLiteral("challenge-room"));
    // Sent after the push has begun but before the wait; placed after the await, it would reach
    // listeners only once the room had closed.
    emit roomOpened(room);
    co_await std::move(shown);
    // The game may have ended or been left, so the stored room code can no longer be relied on for
    // the "back to game" button.
    if (self)
        fireAndForget(check(), QStringLiteral("[challenge] check"));
}

// Starts the dialog from the known identity, or from an empty one if there is none. No result
// means that nothing changes.
QCoro::Task<> ChallengeOnlineScreen::setup()
{
    if (!m_service)
        co_return;
    QPointer<ChallengeOnlineScreen> self(this);
    QCoro::Task<std::optional<RovezIdentity>> showing =
        showRovezSetup(this, m_identity.value_or(RovezIdentity{}), *m_service);
    const std::optional<RovezIdentity> identity = co_await std::move(showing);
    if (!self || !identity)
        co_return;
    // The new identity is shown right away, and the check that follows confirms it and looks for
    // an open room.
    m_identity = identity;
    rebuild();
    fireAndForget(check(), QStringLiteral("[challenge] check"));
}

// Chooses the body from the session, the refusal and the identity, then builds it from scratch.
// The tests run in order of dependence: nothing about the identity counts until the session is
// loaded and signed in.
void ChallengeOnlineScreen::rebuild()
{
    // The field goes away with the old body, so its text is saved for the next menu(). The pointer
    // is then cleared, which is also how join() can tell that no field is on view.
    if (m_codeField)
        m_typed = m_codeField->text();
    m_codeField = nullptr;
    const AppLocalizations& t = AppLocalizations::of();
    // Remains the choice when there is an identity that is neither banned nor ready. Banned is
    // tested before ready, so a banned user never gets the menu.
    Body body = Body::setup;
    if (!m_session || !m_session->loaded())
        body = Body::loading;
    else if (!m_session->signedIn())
        body = Body::signIn;
    else if (m_refusal && !m_identity)
        body = Body::problem;
    else if (!m_identity)
        body = Body::loading;
    else if (m_identity->banned)
        body = Body::banned;
    else if (m_identity->ready)
        body = Body::menu;
    // Keeps the living sign-in card through repeated session changes; a new one would lose what
    // the user has entered.
    if (body == Body::signIn && m_body == body && m_signIn) {
        emit stateChanged();
        return;
    }
    m_body = body;
    QWidget* shown = nullptr;
    switch (body) {
    case Body::loading: shown = onlineCentred(new ZorvaProgressRing()); break;
    case Body::problem:
        // The refusal can be dereferenced because this body is chosen only when one is set.
        shown = contestMessage(QStringLiteral("cloud_off"), challengeRefusalText(t, *m_refusal),
                               [this] { fireAndForget(check(), QStringLiteral("[challenge] check")); });
        break;
    case Body::banned: shown = contestMessage(QStringLiteral("block"), t.roomRefusedBanned()); break;
    case Body::signIn:
    case Body::setup:
    case Body::menu: {
        auto* inner = new QWidget;
        auto* column = new QVBoxLayout(inner);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(14);
        if (body == Body::signIn) {
            m_signIn = new ZorvaSignInCard(m_session, t.onlineSignIn());
            column->addWidget(m_signIn, 0, Qt::AlignHCenter);
        } else if (body == Body::setup) {
            column->addWidget(content_ui::text(t.rovezSetupTitle(), ZorvaTextRole::TitleLarge));
            column->addWidget(content_ui::text(t.onlineSetupText(), ZorvaTextRole::BodyMedium));
            auto* button = new ZorvaButton(ZorvaButton::Kind::Filled, t.rovezSetupTitle(), QStringLiteral("person"));
            button->setObjectName(QStringLiteral("onlineSetup"));
            connect(button, &QPushButton::clicked, this, [this] { fireAndForget(setup(), QStringLiteral("[challenge] setup")); });
            column->addWidget(button, 0, Qt::AlignLeading);
        } else {
            column->addWidget(menu());
        }
        column->addStretch(1);
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, inner));
        shown = scroll;
        break;
    }
    }
    m_slot->setBody(shown);
    emit stateChanged();
}

// Called only for the menu body, so m_identity is set. It builds everything anew from the fields,
// including the busy row and the code typed earlier.
QWidget* ChallengeOnlineScreen::menu()
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    ZorvaText* who = content_ui::text(m_identity->name + QStringLiteral(" · ") + challengeAtHandle(m_identity->handle),
                                      ZorvaTextRole::TitleMedium);
    who->setObjectName(QStringLiteral("onlineIdentity"));
    layout->addWidget(who);
    if (m_busy) {
        auto* row = new QHBoxLayout;
        row->addWidget(new ZorvaProgressRing());
        ZorvaText* label = content_ui::text(*m_busy, ZorvaTextRole::BodyMedium);
        label->setObjectName(QStringLiteral("onlineBusy"));
        row->addWidget(label, 1);
        layout->addLayout(row);
    }
    const bool idle = !m_busy;
    if (m_roomCode) {
        auto* back = new ZorvaButton(ZorvaButton::Kind::Filled, t.onlineBackToGame(), QStringLiteral("login"));
        back->setObjectName(QStringLiteral("onlineBackToGame"));
        back->setEnabled(idle);
        // The handler keeps its own copy of the code, since a later check may clear m_roomCode
        // before the button is pressed.
        const QString code = *m_roomCode;
        connect(back, &QPushButton::clicked, this, [this, code] { fireAndForget(enter(code), QStringLiteral("[challenge] enter")); });
        layout->addWidget(back);
    }
    // One pointer serves all three sections: each call to onlineSection() aims it at the new
    // card's layout, so a section's widgets must be added before the next call.
    QVBoxLayout* content = nullptr;
    layout->addWidget(onlineSection(t.roomCreate(), QString(), &content, QStringLiteral("onlineCreateSection")));
    auto* create = new ZorvaButton(ZorvaButton::Kind::Filled, t.roomCreate(), QStringLiteral("add"));
    create->setObjectName(QStringLiteral("onlineCreate"));
    create->setEnabled(idle);
    // `this->` is needed because the local button named `create` hides the method.
    connect(create, &QPushButton::clicked, this, [this] { fireAndForget(this->create(), QStringLiteral("[challenge] create")); });
    content->addWidget(create, 0, Qt::AlignLeading);
    layout->addWidget(onlineSection(t.onlineJoinTitle(), QString(), &content, QStringLiteral("onlineJoinSection")));
    // Starts with the saved text, so a redraw in the middle of typing or after a refused code does
    // not empty the field.
    m_codeField = new QLineEdit(m_typed);
    m_codeField->setObjectName(QStringLiteral("onlineCode"));
    // Keeps the code reading from left to right when the page itself runs right to left.
    m_codeField->setLayoutDirection(Qt::LeftToRight);
    m_codeField->setPlaceholderText(t.onlineCodeHint());
    connect(m_codeField, &QLineEdit::returnPressed, this, [this] { fireAndForget(join(), QStringLiteral("[challenge] join")); });
    content->addWidget(m_codeField);
    auto* joinButton = new ZorvaButton(ZorvaButton::Kind::Filled, t.onlineJoin());
    joinButton->setObjectName(QStringLiteral("onlineJoin"));
    joinButton->setEnabled(idle);
    connect(joinButton, &QPushButton::clicked, this, [this] { fireAndForget(join(), QStringLiteral("[challenge] join")); });
    content->addWidget(joinButton, 0, Qt::AlignLeading);
    layout->addWidget(onlineSection(t.onlineFindTitle(), t.onlineFindNote(), &content, QStringLiteral("onlineFindSection")));
    auto* find = new ZorvaButton(ZorvaButton::Kind::Outlined, t.onlineFindTitle(), QStringLiteral("search"));
    find->setObjectName(QStringLiteral("onlineFind"));
    find->setEnabled(idle);
    connect(find, &QPushButton::clicked, this, [this] { fireAndForget(matchmake(), QStringLiteral("[challenge] find")); });
    content->addWidget(find, 0, Qt::AlignLeading);
    return holder;
}

// Supplies the system clock and the shared exit tasks, which the screen takes as arguments and
// passes on to the room page. Completes when the page has closed.
QCoro::Task<> openChallengeOnline(QWidget* context)
{
    QCoro::Task<> shown = pushChallengePage(
        context, [](ZorvaAccountSession* session) -> QWidget* { return new ChallengeOnlineScreen(session, Clock::system(), AppExitTasks::instance()); }, QStringLiteral("challenge-online"));
    co_await std::move(shown);
}

} // namespace zorva
