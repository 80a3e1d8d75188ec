/*
 * Shows the weekly contest for one profile and keeps it in step with the account, the clock and
 * the contest store. Once the session has loaded, onSession picks the sign-in page or starts
 * reload, which fetches the overview, fills the week's state and then loads the board. Every
 * change of m_body is followed by rebuild, which makes the body's widgets anew from the members
 * and moves the long-lived leaderboard into them. A timer redraws the countdown and reloads when
 * the week or its open state changes. The coroutines may outlast the screen, so they hold it
 * through a QPointer and test that after waiting.
 */
#include "features/contests/contests_screen.h"

#include "base/async.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/live/zorva_accounts.h"
#include "features/content_status/content_ui.h"
#include "features/contests/contest_leaderboard.h"
#include "features/contests/contest_play_screen.h"
#include "features/contests/contest_profile_screen.h"
#include "features/contests/contest_store.h"
#include "features/contests/widgets/contest_components.h"
#include "features/contests/widgets/contest_labels.h"
#include "features/account/zorva_sign_in.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "utils/clock.h"
#include "widgets/handed_down.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QDebug>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>

namespace zorva {

namespace {

// Handed to the rounded boxes as a function of the palette, not as a fixed colour, so the box can
// work out its fill from the palette it has.
QColor contestsCardFill(const QPalette& context)
{
    return ZorvaScheme(context).surface;
}

// The weekday with the hour and minutes, in the interface's language and the
// computer's own time.
QString contestsLocalMoment(const QDateTime& instant)
{
    // The locale follows the interface language and not the system's, so the weekday matches the
    // text around it. An instant of Wednesday 21:00 UTC reads as Thursday midnight on a computer
    // at UTC+3.
    const QLocale locale(content_ui::english() ? QLocale::English : QLocale::Arabic);
    return locale.toString(instant.toLocalTime(),
                           QStringLiteral("dddd ") + locale.timeFormat(QLocale::ShortFormat));
}

// A free coroutine with guarded pointers, because the screen or the session may be deleted while
// the load runs. It reaches the private slot by name through the meta-object. With no session
// there is nothing to wait for, and the screen is told at once.
QCoro::Task<> contestsWaitForSession(QPointer<ContestsScreen> screen, QPointer<ZorvaAccountSession> session)
{
    if (session)
        co_await session->load();
    if (screen)
        QMetaObject::invokeMethod(screen, "sessionLoaded");
}

// Runs detached from the play screen's callback, so a failed write has no caller to report to; it
// is logged and play goes on. The store is a plain pointer and must outlive the write.
QCoro::Task<> contestsRecordPlayed(ContestStore* store, std::optional<QDateTime> closes)
{
    try {
        QCoro::Task<> write = store->markPlayed(closes);
        co_await std::move(write);
    } catch (const std::exception& error) {
        qDebug().noquote() << "[contest] played unsaved:" << error.what();
    }
}

} // namespace

// Does nothing until the profiles are loaded and one is active. A missing account session is
// allowed and leads to the sign-in page, while a missing store ends the call. Without a clock
// handed down, the system clock serves.
QCoro::Task<> openContests(QWidget* context)
{
    ProfileManager& profiles = ProfileManager::instance();
    const std::optional<ProfileModel> active = profiles.isLoaded() ? profiles.activeProfile() : std::nullopt;
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!active || !navigator)
        co_return;
    ZorvaAccounts* accounts = handedDown<ZorvaAccounts*>(context).value_or(nullptr);
    ZorvaAccountSession* session = accounts ? &accounts->of(active->id) : nullptr;
    // The root's store and clock: the reminders follow the same played week.
    ContestStore* store = handedDown<ContestStore*>(context).value_or(nullptr);
    Clock* clock = handedDown<Clock*>(context).value_or(&Clock::system());
    if (!store)
        co_return;
    co_await navigator->pushAndWait(new ContestsScreen(*store, session, *clock), QStringLiteral("contests"));
}

ContestsScreen::ContestsScreen(ContestStore& store, ZorvaAccountSession* session, Clock& clock,
                               QWidget* parent)
    : QWidget(parent), m_store(store), m_session(session), m_clock(clock), m_ticker(new QTimer(this))
{
    setObjectName(QStringLiteral("contestsScreen"));
    setFocusPolicy(Qt::StrongFocus);
    const content_ui::PageFrame frame = content_ui::pageFrame(this);
    m_barHolder = frame.bar;
    m_slot = frame.body;
    // The service and the leaderboard exist only together with a session, so the other methods
    // test both pointers before using them.
    if (m_session) {
        m_service = std::make_shared<ContestService>(*m_session);
        connect(m_session, &Observable::changed, this, &ContestsScreen::onSession);
        // Kept across the body's rebuilds: it holds the board being shown.
        m_board = new ContestLeaderboard(m_service, m_clock, [this] {
            fireAndForget(reload(), QStringLiteral("[contest] reload"));
        }, this);
        m_board->hide();
    }
    // Of the bodies, only the week shows values from the store, so the others need no redraw when
    // it changes.
    connect(&m_store, &Observable::changed, this, [this] {
        if (m_body == Body::week)
            rebuild();
    });
    m_ticker->setInterval(kTickMs);
    connect(m_ticker, &QTimer::timeout, this, &ContestsScreen::tick);
    rebuildBar();
    m_slot->setBody(new ZorvaProgressRing);
    // This must stay last in the constructor: without a session the coroutine does not suspend, so
    // sessionLoaded runs right here and needs the slots, the ticker and the bar already made.
    const QPointer<ContestsScreen> self(this);
    const QPointer<ZorvaAccountSession> watched(m_session);
    fireAndForget(contestsWaitForSession(self, watched), QStringLiteral("[contest] session"));
}

ContestsScreen::~ContestsScreen()
{
    // The ticker is a child, which Qt deletes only in the base destructor, after this class's
    // members are gone. Stopping it first keeps a tick from meeting a half-destroyed screen.
    m_ticker->stop();
}

void ContestsScreen::rebuildBar()
{
    const AppLocalizations& t = AppLocalizations::of();
    QList<QWidget*> actions;
    // The actions depend on the signed-in user, so onSession calls this again whenever m_uid
    // changes. Signed out, the bar has only its title.
    if (m_uid) {
        QAbstractButton* refresh =
            content_ui::barIconButton(QStringLiteral("refresh"), t.contestRefresh(), QStringLiteral("contestRefresh"));
        connect(refresh, &QAbstractButton::clicked, this,
                [this] { fireAndForget(reload(), QStringLiteral("[contest] reload")); });
        QAbstractButton* badges = content_ui::barIconButton(QStringLiteral("military_tech"), t.contestMyBadges(),
                                                            QStringLiteral("contestMyBadges"));
        connect(badges, &QAbstractButton::clicked, this, [this] {
            // The uid is read at the click and not captured, so the button opens the profile of
            // whoever is signed in by then.
            const std::optional<QString> uid = m_service ? m_service->uid() : std::nullopt;
            ZorvaNavigator* navigator = ZorvaNavigator::of(this);
            if (uid && navigator)
                navigator->push(new ContestProfileScreen(m_service, *uid), QStringLiteral("contest-profile"));
        });
        actions.append(badges);
        actions.append(refresh);
    }
    m_barHolder->setBody(content_ui::pageBar(this, t.contestTitle(), actions));
}

// Opens the gate that onSession checks. Session notices sent before this point are ignored, so
// that a session still loading is not mistaken for a signed-out one.
void ContestsScreen::sessionLoaded()
{
    m_sessionLoaded = true;
    onSession();
}

void ContestsScreen::onSession()
{
    if (!m_sessionLoaded)
        return;
    const std::optional<ZorvaAccount> account = m_session ? m_session->account() : std::nullopt;
    const std::optional<QString> uid = account ? std::optional<QString>(account->uid) : std::nullopt;
    // A notice that leaves the account as it was must not reload the page. The test on the body
    // lets the first call through: signed out, uid and m_uid are both empty, yet the progress ring
    // still has to give way to the sign-in page.
    if (uid == m_uid && m_body != Body::loading)
        return;
    m_uid = uid;
    // reload keeps the week the board is showing, so the board forgets it first; otherwise the
    // choice made under one account would carry over to the next.
    if (m_board)
        m_board->forgetWeek();
    rebuildBar();
    if (!uid) {
        m_ticker->stop();
        m_body = Body::signIn;
        rebuild();
        return;
    }
    m_ticker->start();
    fireAndForget(reload(), QStringLiteral("[contest] overview"));
}

// Fetches the overview and replaces the week's state as a whole, then loads the board. Without a
// service or a signed-in user it does nothing, so the buttons, F5 and the ticker can call it
// freely. A ContestException ends in the failure body with its reason kept in m_failure.
QCoro::Task<> ContestsScreen::reload()
{
    if (!m_service || !m_uid)
        co_return;
    QPointer<ContestsScreen> self(this);
    // Set before the wait so that tick does not start another load while this one runs.
    m_loading = true;
    m_failure.reset();
    m_body = Body::loading;
    rebuild();
    try {
        // One instant, taken before the request, serves the request, the open check and the
        // calendar key. If the week turns while the answer is on its way, the state recorded here
        // is the old one, and the next tick sees the difference and reloads.
        const QDateTime now = m_clock.now();
        const std::optional<Json> place = m_store.cityLookup();
        QCoro::Task<ContestOverview> pending = m_service->overview(now, place);
        ContestOverview overview = co_await std::move(pending);
        if (!self)
            co_return;
        const bool open = overview.stage.isOpen(now);
        // By default the board shows the open week, or the week with results when the contest is
        // closed. If the board already shows a week that the new overview still lists, that one
        // wins, so a refresh does not throw away the user's choice.
        QString boardWeek = open && overview.stage.openWeek ? overview.stage.openWeek->key()
                                                            : overview.stage.resultsWeek.key();
        const std::optional<QString> shownWeek = m_board ? m_board->boardWeek() : std::nullopt;
        for (const ContestMeta& meta : overview.weeks)
            if (shownWeek && meta.id == *shownWeek)
                boardWeek = *shownWeek;
        m_calendarKey = ContestWeek::of(now).key();
        m_isOpen = open;
        m_stage = overview.stage;
        m_entry = overview.entry;
        m_serverCityKey = overview.cityKey;
        m_weeks = overview.weeks;
        m_loading = false;
        m_body = Body::week;
        // The board gets the new stage, weeks and city key before rebuild puts it back on the
        // page, and before loadBoard asks for a week out of that list.
        if (m_board)
            m_board->setOverview(*m_stage, m_weeks, m_serverCityKey);
        rebuild();
        // Not awaited, so a slow profile request delays neither the page nor the board.
        fireAndForget(refreshBadges(), QStringLiteral("[contest] own badges"));
        if (m_board)
            co_await m_board->loadBoard(boardWeek);
    } catch (const ContestException& error) {
        if (!self)
            co_return;
        m_loading = false;
        m_failure = error.failure();
        m_body = Body::failure;
        rebuild();
    } catch (const ZorvaSignedOut&) {
        // The session now holds no account, and tells us so.
    }
}

// Copies the account's badge counts into the store. A user without a profile yet gives an empty
// map, which replaces the counts remembered earlier. A contest failure is only logged: the badges
// are extra, and the week card stays as it is.
QCoro::Task<> ContestsScreen::refreshBadges()
{
    const std::optional<QString> uid = m_service ? m_service->uid() : std::nullopt;
    if (!uid)
        co_return;
    QPointer<ContestsScreen> self(this);
    try {
        QCoro::Task<std::optional<ContestProfile>> pending = m_service->profile(*uid);
        const std::optional<ContestProfile> profile = co_await std::move(pending);
        if (!self)
            co_return;
        QCoro::Task<> remembered = m_store.rememberBadges(profile ? profile->badges : QMap<QString, int>{});
        co_await std::move(remembered);
    } catch (const ContestException& error) {
        qDebug().noquote() << "[contest] own badges unread:" << error.toString();
    } catch (const ZorvaSignedOut&) {
    }
}

// Most ticks only redraw the countdown. When the calendar week or the open state differs from what
// the last load recorded, the stage is out of date and is fetched again: with a close at 21:00:00,
// the first tick after it finds the contest closed, at most about 30 seconds later. After a failed
// first load m_calendarKey is still empty, so the tick tries the load again.
void ContestsScreen::tick()
{
    if (m_loading)
        return;
    const QDateTime now = m_clock.now();
    const bool open = m_stage && m_stage->isOpen(now);
    if (ContestWeek::of(now).key() == m_calendarKey && open == m_isOpen) {
        rebuild();
        return;
    }
    fireAndForget(reload(), QStringLiteral("[contest] overview"));
}

void ContestsScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        fireAndForget(reload(), QStringLiteral("[contest] reload"));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The store builds the city key from the prayer place. Once the server has named a key for the
// city, that one takes its place, so the start request and the profile update carry the key the
// server uses.
ContestIdentity ContestsScreen::identity() const
{
    ContestIdentity mine = m_store.identity(content_ui::languageCode(),
                                            m_service ? m_service->displayName() : std::nullopt);
    if (m_serverCityKey)
        mine.cityKey = m_serverCityKey;
    return mine;
}

void ContestsScreen::notice(const QString& text)
{
    if (NoticeHost* host = NoticeHost::of(this))
        host->showNotice(text);
}

// Starts or continues the attempt, opens the play screen and reloads when that screen is done, so
// the card shows the new score. m_starting stops a second press from sending another start. Each
// way out of the request must clear it while the screen lives, or the button would stay disabled.
QCoro::Task<> ContestsScreen::start()
{
    if (m_starting || !m_service || !m_stage)
        co_return;
    QPointer<ContestsScreen> self(this);
    m_starting = true;
    // Redraws the card with the button disabled and a progress ring beside it while the request
    // runs.
    rebuild();
    const ContestIdentity mine = identity();
    bool reloadAfter = false;
    try {
        QCoro::Task<ContestProgress> pending = m_service->start(mine);
        ContestProgress progress = co_await std::move(pending);
        if (!self)
            co_return;
        // m_stage is replaced by later loads but never emptied, so it can be read here after the
        // wait.
        const std::optional<ContestWeek> openWeek = m_stage->openWeek;
        std::shared_ptr<ContestService> service = m_service;
        ContestStore* store = &m_store;
        // Both callbacks capture copies and the shared service, never this screen, since the play
        // screen may still call them when this one is gone.
        auto fetch = [service, mine]() -> QCoro::Task<ContestProgress> { return service->start(mine); };
        auto played = [store, openWeek](QString weekId) {
            std::optional<QDateTime> closes;
            // The close is passed on only if the week played is the one that was open at the
            // start. For another week it stays empty, so that week is not recorded with the wrong
            // closing time.
            if (openWeek && openWeek->key() == weekId)
                closes = openWeek->closesAt();
            fireAndForget(contestsRecordPlayed(store, closes), QStringLiteral("[contest] played"));
        };
        // Cleared before the play screen opens, so the button under it is ready again and does not
        // depend on how play ends.
        m_starting = false;
        rebuild();
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(this)) {
            co_await navigator->pushAndWait(
                new ContestPlayScreen(service, std::move(progress), fetch, played, m_clock), QStringLiteral("contest-play"));
            if (self)
                co_await reload();
        }
    } catch (const ContestException& error) {
        if (!self)
            co_return;
        m_starting = false;
        if (error.failure() == ContestFailure::closed) {
            notice(AppLocalizations::of().contestClosedNow());
            // C++ does not allow co_await inside a catch handler, so the handler only notes that a
            // reload is due and the wait happens after the try block. That reload redraws the
            // card, which is why this branch does not call rebuild.
            reloadAfter = true;
        } else {
            notice(contestFailureText(error.failure()));
            rebuild();
        }
    } catch (const ZorvaSignedOut&) {
        if (self)
            m_starting = false;
    }
    if (self && reloadAfter)
        co_await reload();
}

// The store is written first and the server told second, so if the write throws, nothing is sent.
// If only the sending fails, the user gets a notice and the stored choice remains.
QCoro::Task<> ContestsScreen::toggleShowMe(bool value)
{
    QPointer<ContestsScreen> self(this);
    try {
        QCoro::Task<> written = m_store.setShowMe(value);
        co_await std::move(written);
        if (!self || !m_service)
            co_return;
        QCoro::Task<> sent = m_service->updateProfile(identity());
        co_await std::move(sent);
    } catch (const ContestException& error) {
        if (self)
            notice(contestFailureText(error.failure()));
    } catch (const ZorvaSignedOut&) {
    } catch (const std::exception& error) {
        qDebug().noquote() << "[contest] show-me unsaved:" << error.what();
        if (self)
            notice(AppLocalizations::of().contestLoadFailed());
    }
    // The switch is made from the store's value, so this redraw puts it back in line with what the
    // store holds after a failure.
    if (self)
        rebuild();
}

// Makes the whole body anew for the current m_body. Widgets from the last body must not be kept
// across a call, with the leaderboard as the one exception. bodyChanged goes out after every
// rebuild, ticks included, even if the kind of body is the same.
void ContestsScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    // Qt deletes children with their parent, so the board moves back under the screen before
    // setBody replaces the page that holds it.
    if (m_board) {
        m_board->hide();
        m_board->setParent(this);
    }
    if (m_body == Body::signIn) {
        m_slot->setBody(zorvaSignInPage(m_session, t.contestNeedsAccount(), QStringLiteral("contestSignIn")));
    } else if (m_body == Body::loading) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("contestLoading"));
        auto* layout = new QVBoxLayout(box);
        layout->addStretch();
        layout->addWidget(new ZorvaProgressRing, 0, Qt::AlignHCenter);
        layout->addStretch();
        m_slot->setBody(box);
    } else if (m_body == Body::failure) {
        // m_failure has a value here: reload sets it together with this body, and when clearing it
        // switches to the loading body in the same step.
        m_slot->setBody(contestMessage(QStringLiteral("cloud_off"), contestFailureText(*m_failure), [this] {
            fireAndForget(reload(), QStringLiteral("[contest] reload"));
        }));
    } else {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(16, 16, 16, 24);
        column->setSpacing(16);
        column->addWidget(weekCard());
        column->addWidget(showMeCard());
        if (m_board) {
            column->addWidget(m_board);
            // The explicit hide above outlasts the move into the layout, so the board has to be
            // shown again.
            m_board->show();
        }
        column->addStretch();
        m_slot->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, content)));
    }
    emit bodyChanged();
}

// Needs m_stage, which reload sets before it switches to the week body. The open state is worked
// out from the clock at each redraw, so the card can turn to closed before tick has fetched the
// new stage.
QWidget* ContestsScreen::weekCard()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = contestArabic(*this);
    const QDateTime now = m_clock.now();
    const bool open = m_stage->isOpen(now);
    const std::optional<ContestMeta>& meta = open ? m_stage->openMeta : m_stage->resultsMeta;

    auto* card = new ZorvaRoundedBox(16, contestsCardFill);
    card->setObjectName(QStringLiteral("contestWeekCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(10);
    const auto line = [&](const QString& text, ZorvaTextRole role, const char* name,
                          std::optional<QColor> color = std::nullopt) {
        ZorvaText* shown = content_ui::text(contestDigits(text, arabic), role, color);
        shown->setObjectName(QString::fromLatin1(name));
        column->addWidget(shown);
        return shown;
    };

    auto* title = new QHBoxLayout;
    title->setSpacing(10);
    auto* trophy = new ZorvaIconView(QStringLiteral("emoji_events"), 28);
    trophy->setColor(ZorvaEduTheme::goldOn(palette()));
    title->addWidget(trophy);
    const QString heading = meta ? fillIn(t.contestTitleWeek(), {{u"number", QString::number(meta->number)}})
                                 : t.contestTitle();
    ZorvaText* headingText = content_ui::text(contestDigits(heading, arabic), ZorvaTextRole::TitleLarge);
    headingText->setObjectName(QStringLiteral("contestWeekTitle"));
    title->addWidget(headingText, 1);
    column->addLayout(title);

    // The finished attempt is tested before the plain open state, so a played week shows the score
    // and no start button. An entry that is not finished falls to the next branch, where the
    // button reads as continue.
    if (open && m_entry && m_entry->finished) {
        line(t.contestTaken(), ZorvaTextRole::TitleMedium, "contestTaken");
        line(fillIn(t.contestYourScore(),
                    {{u"score", QString::number(m_entry->score)},
                     {u"max", QString::number(m_stage->openMeta ? m_stage->openMeta->maxScore : 0)}}),
             ZorvaTextRole::TitleSmall, "contestScore", ZorvaEduTheme::goldOn(palette()));
        line(t.contestResultsThursday(), ZorvaTextRole::BodyMedium, "contestResultsNote");
    } else if (open) {
        line(t.contestOpenNow(), ZorvaTextRole::TitleMedium, "contestOpenNow", ZorvaScheme::of(*this).primary);
        line(t.contestRules(), ZorvaTextRole::BodyMedium, "contestRules");
        auto* button = new ZorvaButton(ZorvaButton::Kind::Filled, m_entry ? t.contestContinue() : t.contestStart(),
                                       m_starting ? QString() : QStringLiteral("play_arrow"));
        button->setObjectName(QStringLiteral("contestStart"));
        button->setEnabled(!m_starting);
        connect(button, &QAbstractButton::clicked, this,
                [this] { fireAndForget(start(), QStringLiteral("[contest] start")); });
        auto* row = new QHBoxLayout;
        row->addWidget(button);
        if (m_starting)
            row->addWidget(new ZorvaProgressRing);
        row->addStretch();
        column->addLayout(row);
    } else {
        line(t.contestClosedNow(), ZorvaTextRole::TitleMedium, "contestClosedNow");
    }

    // Counts to the close of an open week, or to the opening of the next one. The line appears
    // only below 24 hours, which is 86400000 ms: at 10:00 with a close at 21:00 it says 11 hours,
    // while a day earlier the 35 hours left show nothing. A boundary already passed gives a
    // negative number and no line either.
    const QDateTime boundary = open ? m_stage->openWeek->closesAt() : m_stage->nextWeek.opensAt();
    const qint64 remaining = now.msecsTo(boundary);
    if (remaining >= 0 && remaining < 24LL * 3600 * 1000) {
        const QString time = contestSpokenDuration(std::chrono::milliseconds(remaining), t);
        line(fillIn(open ? t.contestClosesIn() : t.contestNextOpensIn(), {{u"time", time}}), ZorvaTextRole::BodyMedium,
             "contestCountdown");
    }
    const ContestWeek shown = open ? *m_stage->openWeek : m_stage->nextWeek;
    line(fillIn(t.contestWindow(), {{u"from", contestsLocalMoment(shown.opensAt())},
                                    {u"to", contestsLocalMoment(shown.closesAt())}}),
         ZorvaTextRole::BodySmall, "contestWindow");
    return card;
}

QWidget* ContestsScreen::showMeCard()
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* card = new ZorvaRoundedBox(16, contestsCardFill);
    card->setObjectName(QStringLiteral("contestShowMeCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 14, 20, 14);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->addWidget(content_ui::text(t.contestShowMe(), ZorvaTextRole::TitleSmall));
    texts->addWidget(content_ui::text(t.contestShowMeNote(), ZorvaTextRole::BodySmall));
    row->addLayout(texts, 1);
    // The switch takes its state from the store before the signal is connected, so building the
    // card never triggers a write.
    auto* toggle = new ZorvaSwitch(m_store.showMe());
    toggle->setObjectName(QStringLiteral("contestShowMe"));
    toggle->setAccessibleName(t.contestShowMe());
    connect(toggle, &QAbstractButton::toggled, this,
            [this](bool on) { fireAndForget(toggleShowMe(on), QStringLiteral("[contest] show-me")); });
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    column->addLayout(row);
    // Shows the name others will see. Without a service or a display name, the nameless wording
    // stands in for it.
    const std::optional<QString> name = m_service ? m_service->displayName() : std::nullopt;
    ZorvaText* note = content_ui::text(name ? fillIn(t.contestAppearsAs(), {{u"name", *name}})
                                            : t.contestAppearsNameless(),
                                       ZorvaTextRole::BodySmall);
    note->setObjectName(QStringLiteral("contestAppearsAs"));
    column->addWidget(note);
    return card;
}

} // namespace zorva
