/*
 * Keeps a live challenge room on screen by reading it from the service again and again, and sends
 * the player's actions back. Separate timers poll the room, ping the server, redraw frames and
 * nudge the server once a phase has run out. A good read replaces m_room and the clock offset;
 * rebuild() then compares a text key of the visible state with the last one shown and swaps the
 * page body when they differ. Kicks, ready toggles, reactions and settings go through act(), which
 * runs one action at a time, while answers and leaving take their own paths. Coroutines that touch
 * the screen after an await hold a QPointer to it and check that first.
 */
#include "features/challenge/online/challenge_room_screen.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "features/challenge/challenge_question_card.h"
#include "features/challenge/challenge_widgets.h"
#include "features/challenge/local/challenge_bank.h"
#include "features/challenge/online/challenge_online_helpers.h"
#include "features/challenge/online/challenge_settings_dialog.h"
#include "features/content_status/content_ui.h"
#include "features/contests/widgets/contest_components.h"
#include "features/contests/widgets/contest_labels.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "services/app_exit_tasks.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace zorva {

namespace {

constexpr double kRoomCodeLetterSpacing = 4;
constexpr int kRoomReactionGap = 4;

// Takes the widget's layout direction, not the chosen language, as the sign for Arabic digits, so
// numbers follow the way the page is laid out.
bool roomArabic(const QWidget* widget)
{
    return widget->layoutDirection() == Qt::RightToLeft;
}

// With no default branch a compiler can warn when a reaction is added without an emoji; the empty
// string at the end covers a value outside the enumerators.
QString roomReactionEmoji(ChallengeReaction reaction)
{
    switch (reaction) {
    case ChallengeReaction::like: return QStringLiteral("\U0001F44D");
    case ChallengeReaction::fire: return QStringLiteral("\U0001F525");
    case ChallengeReaction::wow: return QStringLiteral("\U0001F62E");
    case ChallengeReaction::clap: return QStringLiteral("\U0001F44F");
    // U+FE0F after the heart asks for the colour emoji form; without it many fonts draw the plain
    // text glyph.
    case ChallengeReaction::heart: return QStringLiteral("\u2764\uFE0F");
    }
    return QString();
}

// Hands back two things: the returned scroll area goes into the page, while rows are added to the
// inner layout given through column. Neither has a parent yet, so the caller must place the
// returned widget.
QWidget* roomColumn(QVBoxLayout** column)
{
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, inner));
    *column = layout;
    return scroll;
}

// Equal stretches above and below hold the content in the middle at whatever height the page has.
QWidget* roomCentred(QWidget* content)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->addStretch();
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->addStretch();
    return holder;
}

// Does nothing when no NoticeHost is found for the widget, so callers need not check first.
void roomNotice(QWidget* context, const QString& text)
{
    if (NoticeHost* host = NoticeHost::of(context))
        host->showNotice(text);
}

} // namespace

// The service must not be null, since m_service is bound to *m_held straight away; m_held
// therefore has to be initialised before m_service, and m_service before m_uid. The account id is
// read once here, and host, own row and answer rights are judged by it for the life of the screen.
ChallengeRoomScreen::ChallengeRoomScreen(std::shared_ptr<ChallengeService> service, QString code, Clock& clock,
                                         AppExitTasks& exitTasks, QWidget* parent)
    : QWidget(parent), m_held(std::move(service)), m_service(*m_held), m_code(std::move(code)), m_clock(clock),
      m_exitTasks(exitTasks), m_uid(m_service.uid().value_or(QString())), m_random(QRandomGenerator::securelySeeded()),
      m_readTimer(new QTimer(this)), m_pingTimer(new QTimer(this)), m_frameTimer(new QTimer(this)),
      m_deadlineTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("challengeRoomScreen"));
    // Lets the screen itself take the keyboard focus, which keyPressEvent() needs for the answer
    // keys and Escape.
    setFocusPolicy(Qt::StrongFocus);
    m_slot = content_ui::pageWithBar(this, AppLocalizations::of().roomTitle());
    if (auto* back = findChild<QAbstractButton*>(QStringLiteral("pageBack"))) {
        // During a game the way back asks first and tells the server.
        disconnect(back, &QAbstractButton::clicked, this, nullptr);
        connect(back, &QAbstractButton::clicked, this,
                [this] { fireAndForget(leave(), QStringLiteral("[challenge] leave")); });
    }
    // The exit task holds its own share of the service and a copy of the code, not the screen, so
    // it relies on no member. It is registered under this, and leave(), onKicked() and the
    // destructor take it back by the same key.
    std::shared_ptr<ChallengeService> held = m_held;
    const QString roomCode = m_code;
    m_exitTasks.set(this, [held, roomCode] { return held->leave(roomCode); });
    // Single shot because read() arms the next one through scheduleRead() when it ends; a slow
    // reply thus delays the following poll instead of piling up behind it.
    m_readTimer->setSingleShot(true);
    connect(m_readTimer, &QTimer::timeout, this, [this] { fireAndForget(read(), QStringLiteral("[challenge] read")); });
    m_pingTimer->setInterval(kPingMs);
    connect(m_pingTimer, &QTimer::timeout, this, [this] {
        // sendPing() gives a Task<bool>, so a small coroutine awaits it and drops the result to
        // fit the plain task used here. The ping is moved into a parameter, which lives in the
        // coroutine's frame; a capture would die with the temporary lambda while the coroutine was
        // still suspended.
        QCoro::Task<bool> ping = sendPing(false);
        fireAndForget([](QCoro::Task<bool> ping) -> QCoro::Task<> { co_await std::move(ping); }(std::move(ping)),
                      QStringLiteral("[challenge] ping"));
    });
    m_frameTimer->setInterval(kFrameMs);
    connect(m_frameTimer, &QTimer::timeout, this, &ChallengeRoomScreen::frame);
    m_deadlineTimer->setSingleShot(true);
    connect(m_deadlineTimer, &QTimer::timeout, this, [this] {
        fireAndForget(deadlinePassed(m_deadlinePhaseEnd), QStringLiteral("[challenge] deadline"));
    });
    // The timers may run before a room has arrived: frame() returns early until m_room is set.
    m_pingTimer->start();
    m_frameTimer->start();
    // With neither a room nor a refusal yet, this puts up the progress ring until the first read
    // ends.
    rebuild();
    // The repeating timer fires only after a full interval, so the first ping is sent by hand.
    QCoro::Task<bool> first = sendPing(false);
    fireAndForget([](QCoro::Task<bool> ping) -> QCoro::Task<> { co_await std::move(ping); }(std::move(first)),
                  QStringLiteral("[challenge] ping"));
    fireAndForget(read(), QStringLiteral("[challenge] read"));
}

// A QPointer still points at the screen while this body runs, so m_disposed is set first: read(),
// frame() and rebuild() check it and return.
ChallengeRoomScreen::~ChallengeRoomScreen()
{
    m_disposed = true;
    m_readTimer->stop();
    m_pingTimer->stop();
    m_frameTimer->stop();
    m_deadlineTimer->stop();
    m_exitTasks.clear(this);
    // m_leaving is set by a confirmed leave and by a kick, and in neither case is another message
    // wanted. A screen closed before its first read has no m_room, so it does send one.
    if (!m_leaving && (!m_room || m_room->status() != ChallengeStatus::finished)) {
        // Closed by other means than a confirmed leave: the server still hears of it.
        std::shared_ptr<ChallengeService> held = m_held;
        const QString code = m_code;
        // The members are gone by the time a reply comes, so the coroutine takes the service and
        // the code as parameters of its own. With no screen left to show a refusal on, errors are
        // only logged.
        fireAndForget(
            [](std::shared_ptr<ChallengeService> held, QString code) -> QCoro::Task<> {
                try {
                    QCoro::Task<> leaving = held->leave(code);
                    co_await std::move(leaving);
                } catch (const std::exception& error) {
                    qDebug().noquote() << QStringLiteral("[challenge] leave: ") + QString::fromUtf8(error.what());
                }
            }(held, code),
            QStringLiteral("[challenge] leave"));
    }
}

// Turns the device clock into server time with the offset from the last good read: a local time of
// 10 000 ms and an offset of 250 give 10 250. Phase ends, online marks and reactions must be
// judged by this, not by the local clock, or a device that runs late would show the wrong time
// left.
qint64 ChallengeRoomScreen::serverNowMs() const
{
    return m_clock.nowMs() + m_offsetMs;
}

// A pick counts only in the round it was made in, so a new round drops it without any reset. With
// choice 2 picked in round 3, this gives 2 until a read brings round 4, then nothing. Setting
// m_pickedRound to -1 withdraws a pick within its round.
std::optional<int> ChallengeRoomScreen::pick() const
{
    if (m_room && m_pickedRound == m_room->round() && m_pickedChoice >= 0)
        return m_pickedChoice;
    return std::nullopt;
}

// The local pick and the server's answered flag are both checked. The pick blocks a second answer
// before the server has confirmed the first; the flag blocks one after the screen was opened anew
// in mid-round, when the local pick is gone. A true result also means that m_room and its question
// are present, which keyPressEvent() relies on.
bool ChallengeRoomScreen::canAnswer() const
{
    if (!m_room || m_room->status() != ChallengeStatus::playing || m_room->reveal() || !m_room->question())
        return false;
    const ChallengePlayer* me = m_room->player(m_uid);
    return m_room->answers(m_uid) && !pick() && me && !me->answered;
}

// One read runs at a time: a call made during another returns at once without waiting for it. A
// failed read leaves m_room as it was, so the page stays up on the last known state, and the
// refusal is shown only if no room was ever received.
QCoro::Task<> ChallengeRoomScreen::read()
{
    if (m_disposed || m_reading)
        co_return;
    QPointer<ChallengeRoomScreen> self(this);
    m_reading = true;
    try {
        QCoro::Task<ChallengeRoomRead> reading = m_service.room(m_code);
        ChallengeRoomRead got = co_await std::move(reading);
        if (!self || m_disposed)
            co_return;
        m_room = std::move(got.room);
        // Stored together with the room, since the room's phase end is compared with the time this
        // offset yields.
        m_offsetMs = got.clockOffsetMs;
        m_readRefusal.reset();
        // Null when the account is not among the room's players, as may be the case for someone
        // who only watches.
        const ChallengePlayer* me = m_room->player(m_uid);
        if (me && me->state == ChallengePlayerState::kicked)
            onKicked();
    } catch (const ChallengeException& refused) {
        if (!self || m_disposed)
            co_return;
        m_readRefusal = refused.refusal();
    } catch (const ZorvaSignedOut&) {
        if (!self || m_disposed)
            co_return;
        m_readRefusal = ChallengeRefusal::failed;
    }
    if (!self)
        co_return;
    m_reading = false;
    if (m_disposed)
        co_return;
    // Reached after a refusal too, so polling goes on and the page recovers by itself once a read
    // succeeds.
    scheduleRead();
    rebuild();
}

// Polling ends with a finished room, whose result no longer changes on this page. Starting a timer
// that is already running restarts it, so a read made after an action pushes the next regular poll
// back rather than adding to it.
void ChallengeRoomScreen::scheduleRead()
{
    if (m_room && m_room->status() == ChallengeStatus::finished)
        return;
    m_readTimer->start(m_room && m_room->status() == ChallengeStatus::playing ? kPlayingReadMs : kReadMs);
}

// True means that the ping got through or that none was due because the room is finished; force
// skips that finished check. Refusals are logged and not shown, as pings run in the background;
// deadlinePassed() uses the result to decide whether to try again.
QCoro::Task<bool> ChallengeRoomScreen::sendPing(bool force)
{
    if (!force && m_room && m_room->status() == ChallengeStatus::finished)
        co_return true;
    try {
        QCoro::Task<> pinging = m_service.ping(m_code);
        co_await std::move(pinging);
        co_return true;
    } catch (const ChallengeException& refused) {
        qDebug().noquote() << QStringLiteral("[challenge] ping: ") + toName(refused.refusal());
    } catch (const ZorvaSignedOut&) {
        qDebug().noquote() << QStringLiteral("[challenge] ping: signed out");
    }
    co_return false;
}

// Each tick looks for an overdue phase and then calls rebuild(). The view can change with no new
// read, because online marks and reactions depend on the time; when nothing has changed, rebuild()
// only refreshes the countdown.
void ChallengeRoomScreen::frame()
{
    if (m_disposed || !m_room || m_room->status() == ChallengeStatus::finished)
        return;
    const std::optional<qint64> phaseEnd = m_room->phaseEndsMs();
    // m_askedPhaseEnd makes each deadline ask once instead of on every tick. For a phase ending at
    // 50 000, ticks before 50 000 plus the grace do nothing, the first one at or after it stores
    // 50 000 and asks, and later ticks skip until the room has a new phase end or a failed ping
    // clears the record.
    if (m_room->status() == ChallengeStatus::playing && phaseEnd && serverNowMs() >= *phaseEnd + kDeadlineGraceMs
        && m_askedPhaseEnd != phaseEnd) {
        m_askedPhaseEnd = phaseEnd;
        askAboutDeadline(*phaseEnd);
    }
    rebuild();
}

void ChallengeRoomScreen::askAboutDeadline(qint64 phaseEnd)
{
    // A random moment, so the players of a room do not all nudge the server at once.
    m_deadlinePhaseEnd = phaseEnd;
    m_deadlineTimer->stop();
    // bounded() leaves out its upper limit, so the added 1 lets the delay reach kDeadlineSpreadMs
    // itself.
    m_deadlineTimer->start(int(m_random.bounded(kDeadlineSpreadMs + 1)));
}

// Forces a ping and then reads the room to pick up what came of it. An ordinary read may have
// brought the next phase during the random delay; the phase end then differs from the one asked
// about and there is nothing left to do.
QCoro::Task<> ChallengeRoomScreen::deadlinePassed(qint64 phaseEnd)
{
    QPointer<ChallengeRoomScreen> self(this);
    if (m_disposed || !m_room || m_room->phaseEndsMs() != phaseEnd)
        co_return;
    QCoro::Task<bool> pinging = sendPing(true);
    const bool pinged = co_await std::move(pinging);
    if (!self || m_disposed)
        co_return;
    // Forgetting the phase lets a coming frame() ask again, with a new random delay. The phase end
    // is compared once more because a read during the ping may have moved the room on, and the
    // record could by then belong to a later phase.
    if (!pinged && m_room && m_room->phaseEndsMs() == phaseEnd)
        m_askedPhaseEnd.reset();
    // Done even after a failed ping, since another player's nudge may already have moved the room.
    QCoro::Task<> reading = read();
    co_await std::move(reading);
}

// A second action is dropped, not queued, while one is running, so a double click sends one
// request. The function is taken by value so that it lives in this coroutine's frame: the lambdas
// from playerAction() are coroutines themselves and use their captures until they finish.
QCoro::Task<> ChallengeRoomScreen::act(std::function<QCoro::Task<>()> action)
{
    if (m_acting)
        co_return;
    QPointer<ChallengeRoomScreen> self(this);
    m_acting = true;
    try {
        QCoro::Task<> running = action();
        co_await std::move(running);
        // Reading right after success shows the change without waiting for the next poll; after a
        // refusal the room is not read here.
        if (self && !m_disposed) {
            QCoro::Task<> reading = read();
            co_await std::move(reading);
        }
    } catch (const ChallengeException& refused) {
        if (self)
            showChallengeRefusal(this, refused.refusal());
    } catch (const ZorvaSignedOut&) {
        if (self)
            showChallengeRefusal(this, ChallengeRefusal::failed);
    }
    if (self)
        m_acting = false;
}

// Marks the choice on screen before the server has replied, and takes it back if the server
// refuses. It does not go through act(), so an answer is not dropped because a reaction or another
// action is still running.
QCoro::Task<> ChallengeRoomScreen::answer(int choice)
{
    if (!m_room || pick())
        co_return;
    QPointer<ChallengeRoomScreen> self(this);
    // Copied now, since a read during the await may replace m_room with one in a later round.
    const qint64 round = m_room->round();
    // Both fields must be set before rebuild(): pick() then reports the choice, canAnswer() turns
    // false and the card is built without an answer handler.
    m_pickedChoice = choice;
    m_pickedRound = round;
    rebuild();
    std::optional<ChallengeRefusal> refusal;
    try {
        QCoro::Task<> answering = m_service.answer(m_code, choice);
        co_await std::move(answering);
    } catch (const ChallengeException& refused) {
        refusal = refused.refusal();
    } catch (const ZorvaSignedOut&) {
        refusal = ChallengeRefusal::failed;
    }
    if (!self || m_disposed)
        co_return;
    // On success the pick stays and a read fetches the new state; the refusal path below is the
    // one that may withdraw it.
    if (!refusal) {
        QCoro::Task<> reading = read();
        co_await std::move(reading);
        co_return;
    }
    // Before the reveal the player may choose again; after it the pick stays shown.
    if (m_pickedRound == round && m_room && m_room->round() == round && !m_room->reveal())
        m_pickedRound = -1;
    showChallengeRefusal(this, *refusal);
    rebuild();
}

// Asks for confirmation only while a lobby or game is under way. Before the first read it just
// closes the page; m_leaving is still false then, so the destructor sends the leave message
// instead.
QCoro::Task<> ChallengeRoomScreen::leave()
{
    if (m_leaving || !m_room || m_room->status() == ChallengeStatus::finished) {
        close();
        co_return;
    }
    QPointer<ChallengeRoomScreen> self(this);
    const AppLocalizations& t = AppLocalizations::of();
    QList<content_ui::DialogAction> actions;
    actions.append({t.roomLeave(), QVariant(true), false});
    actions.append({t.roomKeepGoing(), QVariant(false), true});
    const QString text = m_room->status() == ChallengeStatus::playing ? t.roomLeavePlaying() : t.roomLeaveLobby();
    QCoro::Task<std::optional<QVariant>> asked = content_ui::showMessage(this, t.roomLeaveTitle(), text, actions);
    const std::optional<QVariant> chosen = co_await std::move(asked);
    // A dialog closed without a choice gives no value and counts as staying, the same as the
    // button to keep going.
    if (!self || !chosen || !chosen->toBool())
        co_return;
    // Set before the request goes out, so that closing the screen meanwhile does not make the
    // destructor send a second leave. Taking back the exit task does the same for an app exit.
    m_leaving = true;
    m_exitTasks.clear(this);
    // Sent as an action of its own, never dropped behind another one: once leaving
    // is set nothing else would tell the server.
    try {
        QCoro::Task<> leaving = m_service.leave(m_code);
        co_await std::move(leaving);
    } catch (const ChallengeException& refused) {
        if (self)
            showChallengeRefusal(this, refused.refusal());
    } catch (const ZorvaSignedOut&) {
        if (self)
            showChallengeRefusal(this, ChallengeRefusal::failed);
    }
    // The page closes whether the server accepted the leave or refused it; the player has
    // confirmed and is not held back by an error.
    if (self)
        close();
}

// Called from read(), which could find the same kicked state again before the page is gone, so
// m_kicked limits the notice to one. Setting m_leaving and clearing the exit task stop a leave
// message for a room the player is no longer in.
void ChallengeRoomScreen::onKicked()
{
    if (m_kicked)
        return;
    m_kicked = true;
    m_leaving = true;
    m_exitTasks.clear(this);
    roomNotice(this, AppLocalizations::of().roomKicked());
    // Put off to the event loop because read() still uses the screen after this returns. With this
    // as the context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] { close(); });
}

// Every way out of the page ends here; without a navigator around the screen nothing happens.
void ChallengeRoomScreen::close()
{
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
}

// An answer key counts only while canAnswer() holds and its index is within the choices. With
// three choices the valid indexes are 0 to 2, so a key mapped to 3 falls through to the normal
// handling. Escape takes the same path as the back button, with its question.
void ChallengeRoomScreen::keyPressEvent(QKeyEvent* event)
{
    if (m_room && canAnswer()) {
        const auto found = contestChoiceKeys().constFind(event->key());
        if (found != contestChoiceKeys().constEnd() && *found < int(m_room->question()->choices.size())) {
            fireAndForget(answer(*found), QStringLiteral("[challenge] answer"));
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        fireAndForget(leave(), QStringLiteral("[challenge] leave"));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Sums up in one string what the page draws, for rebuild() to compare. Any new piece of room state
// shown on the page must be added here, or a change to it alone will not appear. The seconds left
// are absent, since they would force a new page each second; refreshCountdown() updates them in
// place.
QString ChallengeRoomScreen::viewKey() const
{
    if (!m_room)
        return m_readRefusal ? QStringLiteral("refused ") + toName(*m_readRefusal) : QStringLiteral("loading");
    const qint64 now = serverNowMs();
    // After the status name, round 2 with its question still open, choice 1 picked and a closed
    // room adds "2q1c"; without a pick it is "2q-1c". The settings follow, then a mark for
    // canAnswer(), which matters because the card gets its answer handler only when it is built.
    QString key = toName(m_room->status()) + u' ' + QString::number(m_room->round()) + (m_room->reveal() ? u'r' : u'q')
                  + QString::number(pick().value_or(-1)) + (m_room->open() ? u'o' : u'c')
                  + QString::number(m_room->settings().count) + toName(m_room->settings().category)
                  + toName(m_room->settings().level) + (canAnswer() ? u'a' : u'-');
    // Online marks and reactions are taken at the current server time, so one that runs out
    // changes the key with no new read. A player with 12 points, 1 missed, ready, answered and
    // offline ends in "12 1RA-", followed by the reaction if there is one.
    for (const ChallengePlayer& player : m_room->players()) {
        key += u'|' + player.uid + u' ' + player.name + u' ' + player.handle + u' ' + toName(player.state)
               + QString::number(player.score) + u' ' + QString::number(player.missed) + (player.ready ? u'R' : u'-')
               + (player.answered ? u'A' : u'-') + (player.onlineAt(now) ? u'O' : u'-')
               + (player.reactionAt(now) ? toName(*player.reactionAt(now)) : QString());
    }
    // Contenders change the heading in game(), and the winner below changes the headline in
    // result().
    if (m_room->contenders())
        key += m_room->contenders()->join(u',');
    key += m_room->winnerUid().value_or(QString());
    return key;
}

// Can be called as often as needed, from reads, answers and each frame tick, because an unchanged
// key costs only a countdown refresh. When the key differs the whole body is built anew, so no
// state may be kept in the body's widgets.
void ChallengeRoomScreen::rebuild()
{
    if (m_disposed)
        return;
    const QString key = viewKey();
    if (key == m_shownKey) {
        refreshCountdown();
        return;
    }
    m_shownKey = key;
    // Both pointers lead into the body about to be replaced. They are cleared here, and game()
    // sets them again only when it builds a countdown, so refreshCountdown() does not write to
    // widgets of an old page.
    m_countdown = nullptr;
    m_countdownBar = nullptr;
    const AppLocalizations& t = AppLocalizations::of();
    QWidget* body = nullptr;
    // A room takes precedence over a refusal: the message with its retry appears only when the
    // first reads fail, while later failures leave the last room in view.
    if (!m_room && !m_readRefusal)
        body = roomCentred(new ZorvaProgressRing());
    else if (!m_room)
        body = contestMessage(QStringLiteral("cloud_off"), challengeRefusalText(t, *m_readRefusal),
                              [this] { fireAndForget(read(), QStringLiteral("[challenge] read")); });
    else if (m_room->status() == ChallengeStatus::lobby)
        body = lobby();
    else if (m_room->status() == ChallengeStatus::playing)
        body = withBoard(game());
    else
        body = withBoard(result());
    m_slot->setBody(body);
    refreshCountdown();
    // The focus may have been on a button of the old body; taking it back keeps the answer keys
    // and Escape working on the new one.
    setFocus();
    emit viewChanged();
}

// Updates the existing countdown in place between rebuilds. It returns at once on pages without
// one, such as the lobby, the result or a reveal.
void ChallengeRoomScreen::refreshCountdown()
{
    if (!m_countdown || !m_room)
        return;
    // A phase that is already over, or a room without a phase end, gives 0 and not a negative
    // time.
    const qint64 left = std::max<qint64>(0, m_room->phaseEndsMs().value_or(0) - serverNowMs());
    // Rounds up, so 4 001 ms shows 5, 1 ms still shows 1, and 0 appears only when the time is
    // gone. The urgent colour starts at 5 000 ms, since 5 001 ms still counts as 6 seconds.
    const qint64 seconds = (left + 999) / 1000;
    const bool urgent = !m_room->reveal() && seconds <= 5;
    const ZorvaScheme scheme(palette());
    const QColor color = urgent ? scheme.error : scheme.primary;
    const QString shown = arabicDigits(seconds, roomArabic(this));
    // The text is set only when the digits change, as this runs on each tick.
    if (m_countdown->text() != shown)
        m_countdown->setText(shown);
    m_countdown->setTextStyle(tintedTextStyle(scheme, ZorvaTextRole::TitleMedium, color));
    // kCountdownMs stands for the full bar; a longer time left is held at 1.0 instead of running
    // past the end.
    m_countdownBar->setShare(std::clamp(double(left) / kCountdownMs, 0.0, 1.0));
    m_countdownBar->setColor(color);
    // The parent is the row made in game(); naming it gives screen readers the seconds as a
    // sentence rather than a bare number.
    if (QWidget* row = m_countdownBar->parentWidget())
        row->setAccessibleName(fillIn(AppLocalizations::of().roomSecondsLeft(), {{u"seconds", shown}}));
}

// Serves both the lobby and the scoreboard. The lobby passes no rank and gets an online dot and
// the ready state; the board passes a rank and gets a badge and the score. It reads m_room for the
// host, so a room must be present.
QWidget* ChallengeRoomScreen::playerRow(const ChallengePlayer& player, std::optional<int> rank, bool inLobby)
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    const bool arabic = roomArabic(this);
    const bool mine = player.uid == m_uid;
    const qint64 now = serverNowMs();
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("roomPlayer_") + player.uid);
    row->setAutoFillBackground(true);
    QPalette tint = row->palette();
    tint.setColor(QPalette::Window, mine ? withOpacity(ZorvaEduTheme::goldOn(palette()), 0.12) : withOpacity(scheme.ink, 0.04));
    row->setPalette(tint);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 8, 10, 8);
    line->setSpacing(10);
    if (rank) {
        line->addWidget(new ContestRankBadge(*rank));
    } else {
        const bool online = player.onlineAt(now);
        auto* dot = new ZorvaIconView(QStringLiteral("circle"), 12);
        dot->setObjectName(QStringLiteral("roomOnlineDot"));
        dot->setColor(online ? ZorvaEduTheme::successOn(palette()) : scheme.hint);
        dot->setToolTip(online ? t.roomOnline() : t.roomOffline());
        line->addWidget(dot);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    ZorvaText* name = content_ui::text(player.name, mine ? ZorvaTextRole::TitleSmall : ZorvaTextRole::BodyLarge);
    name->setObjectName(QStringLiteral("roomPlayerName"));
    name->setMaxLines(1);
    name->setOverflow(ZorvaTextOverflow::Ellipsis);
    texts->addWidget(name);
    QStringList small;
    if (!player.handle.isEmpty())
        small.append(challengeAtHandle(player.handle));
    if (m_room->isHost(player.uid))
        small.append(t.roomHost());
    if (inLobby)
        small.append(player.ready ? t.roomReady() : t.roomNotReady());
    // A player with no handle who is not the host has no details on the scoreboard, and the second
    // line is then left out.
    if (!small.isEmpty())
        texts->addWidget(content_ui::text(joinDetails(small, !t.isEnglish()), ZorvaTextRole::BodySmall, scheme.hint));
    line->addLayout(texts, 1);
    if (const std::optional<ChallengeReaction> reaction = player.reactionAt(now)) {
        ZorvaText* shown = content_ui::text(roomReactionEmoji(*reaction), ZorvaTextRole::HeadlineSmall);
        shown->setObjectName(QStringLiteral("roomPlayerReaction"));
        line->addWidget(shown);
    }
    if (!inLobby) {
        ZorvaText* score = content_ui::text(arabicDigits(player.score, arabic), ZorvaTextRole::TitleMedium,
                                            ZorvaEduTheme::goldOn(palette()));
        score->setObjectName(QStringLiteral("roomPlayerScore"));
        line->addWidget(score);
    }
    // Your own row has no menu, so nobody is offered to kick, block or report themselves.
    if (!mine) {
        auto* menuButton = new QToolButton;
        menuButton->setObjectName(QStringLiteral("roomPlayerMenu"));
        menuButton->setAutoRaise(true);
        menuButton->setIcon(QIcon::fromTheme(QStringLiteral("open-menu")));
        menuButton->setText(QStringLiteral("⋮"));
        menuButton->setPopupMode(QToolButton::InstantPopup);
        menuButton->setToolTip(t.commonShowMenu());
        menuButton->setAccessibleName(t.commonShowMenu());
        auto* menu = new QMenu(menuButton);
        // A copy for the menu handlers: the player passed in belongs to the caller's data, while
        // the menu can be used long after this function has returned.
        const ChallengePlayer shown = player;
        // Offered only to the host, and only for a player who is still active.
        if (m_room->isHost(m_uid) && player.state == ChallengePlayerState::active)
            menu->addAction(t.roomKick(), this, [this, shown] {
                fireAndForget(playerAction(shown, 0), QStringLiteral("[challenge] kick"));
            });
        // Blocking works on the account key, so without one the entry is left out. Reporting is
        // still offered, because the room report needs only the uid.
        if (!player.key.isEmpty())
            menu->addAction(t.roomBlock(), this, [this, shown] {
                fireAndForget(playerAction(shown, 1), QStringLiteral("[challenge] block"));
            });
        menu->addAction(t.roomReport(), this, [this, shown] {
            fireAndForget(playerAction(shown, 2), QStringLiteral("[challenge] report"));
        });
        menuButton->setMenu(menu);
        line->addWidget(menuButton);
    }
    row->setAccessibleName(fillIn(t.roomRowLabel(), {{u"name", player.name}, {u"score", arabicDigits(player.score, arabic)}}));
    return row;
}

// Builds the request for one menu entry and runs it through act(), which shows any refusal. Action
// 0 kicks, 1 blocks, and any other value reports. The player comes by value, as a read may replace
// the room while the request is on its way.
QCoro::Task<> ChallengeRoomScreen::playerAction(ChallengePlayer player, int action)
{
    ChallengeService* service = &m_service;
    const QString code = m_code;
    QPointer<ChallengeRoomScreen> self(this);
    const bool host = m_room && m_room->isHost(m_uid);
    const QString reportText = fillIn(AppLocalizations::of().roomReportText(), {{u"code", code}});
    std::function<QCoro::Task<>()> run;
    if (action == 0) {
        run = [service, code, player]() -> QCoro::Task<> {
            QCoro::Task<> kicking = service->kick(code, player.uid);
            co_await std::move(kicking);
        };
    } else if (action == 1) {
        // Blocks the account first and, if the user is the host, also removes the player from the
        // room. A refused block throws out of the coroutine, so neither the kick nor the notice
        // follows.
        run = [self, service, code, player, host]() -> QCoro::Task<> {
            QCoro::Task<> blocking = service->block(player.key);
            co_await std::move(blocking);
            // Looked up again after the await, because the player may have left meanwhile or the
            // screen may be closed. In both cases the kick is skipped.
            const ChallengePlayer* now = self && self->m_room ? self->m_room->player(player.uid) : nullptr;
            if (host && now && now->state == ChallengePlayerState::active) {
                QCoro::Task<> kicking = service->kick(code, player.uid);
                co_await std::move(kicking);
            }
            if (self)
                roomNotice(self, AppLocalizations::of().roomBlocked());
        };
    } else {
        // Sends the room report first and then, if the account key is known, an account report
        // whose text carries the room code. If the first is refused the second is not sent, and
        // the notice appears only after both have gone through.
        run = [self, service, code, player, reportText]() -> QCoro::Task<> {
            QCoro::Task<> reporting = service->report(code, player.uid);
            co_await std::move(reporting);
            if (!player.key.isEmpty()) {
                QCoro::Task<> account = service->reportAccount(player.key, reportText);
                co_await std::move(account);
            }
            if (self)
                roomNotice(self, AppLocalizations::of().roomReported());
        };
    }
    QCoro::Task<> acting = act(std::move(run));
    co_await std::move(acting);
}

// Builds the waiting room from m_room as it is now. The click handlers capture copies of the code
// and flags, not the room reference, since the next read replaces the room while the buttons are
// still on screen.
QWidget* ChallengeRoomScreen::lobby()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    const bool arabic = roomArabic(this);
    const ChallengeRoom& room = *m_room;
    const bool host = room.isHost(m_uid);
    QVBoxLayout* column = nullptr;
    QWidget* page = roomColumn(&column);

    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("roomCodeCard"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->addWidget(content_ui::text(t.roomGameCode(), ZorvaTextRole::LabelLarge, scheme.hint), 0, Qt::AlignHCenter);
    // Letter by letter, and selectable so that it can be copied from the card as well as by the button.
    ZorvaTextStyle codeStyle = scheme.text(ZorvaTextRole::DisplaySmall);
    codeStyle.weight = 700;
    codeStyle.letterSpacing = kRoomCodeLetterSpacing;
    codeStyle.color = scheme.ink;
    auto* code = new ZorvaSelectableText;
    code->setObjectName(QStringLiteral("roomCode"));
    // Keeps the code's characters in their order on a right-to-left page.
    code->setTextDirection(Qt::LeftToRight);
    code->setMaxLines(1);
    code->setText(room.code(), codeStyle);
    cardLayout->addWidget(code, 0, Qt::AlignHCenter);
    auto* copyRow = new QHBoxLayout;
    auto* copy = new ZorvaButton(ZorvaButton::Kind::Outlined, t.roomCopyCode(), QStringLiteral("content_copy"));
    copy->setObjectName(QStringLiteral("roomCopyCode"));
    const QString roomCode = room.code();
    connect(copy, &QPushButton::clicked, this, [this, roomCode] {
        QGuiApplication::clipboard()->setText(roomCode);
        roomNotice(this, AppLocalizations::of().roomCodeCopied());
    });
    auto* invite = new ZorvaButton(ZorvaButton::Kind::Outlined, t.roomInvite(), QStringLiteral("share"));
    invite->setObjectName(QStringLiteral("roomInvite"));
    // Copies the invitation text with the link on a line of its own; sending it is left to the
    // user.
    connect(invite, &QPushButton::clicked, this, [this, roomCode] {
        QGuiApplication::clipboard()->setText(AppLocalizations::of().roomInviteText() + QLatin1Char('\n')
                                              + ChallengeService::inviteLink(roomCode));
        roomNotice(this, AppLocalizations::of().roomInviteCopied());
    });
    copyRow->addStretch();
    copyRow->addWidget(copy);
    copyRow->addWidget(invite);
    copyRow->addStretch();
    cardLayout->addLayout(copyRow);
    column->addWidget(card);

    auto* settingsRow = new QHBoxLayout;
    ZorvaText* settings = content_ui::text(challengeSettingsLine(t, room.settings(), arabic), ZorvaTextRole::BodyMedium);
    settings->setObjectName(QStringLiteral("roomSettingsLine"));
    settingsRow->addWidget(settings, 1);
    if (host) {
        auto* edit = new QToolButton;
        edit->setObjectName(QStringLiteral("roomSettings"));
        edit->setAutoRaise(true);
        edit->setToolTip(t.roomSettingsTitle());
        edit->setAccessibleName(t.roomSettingsTitle());
        auto* editLayout = new QHBoxLayout(edit);
        editLayout->setContentsMargins(4, 4, 4, 4);
        editLayout->addWidget(new ZorvaIconView(QStringLiteral("tune"), 20));
        edit->setMinimumSize(32, 32);
        // The dialog starts from the settings as they were when the row was built. They are part
        // of viewKey(), so a change rebuilds the row with the new ones.
        const ChallengeSettings current = room.settings();
        connect(edit, &QToolButton::clicked, this,
                [this, current] { fireAndForget(editSettings(current), QStringLiteral("[challenge] settings")); });
        settingsRow->addWidget(edit);
    }
    column->addLayout(settingsRow);
    if (host) {
        auto* openRow = new QHBoxLayout;
        auto* openTexts = new QVBoxLayout;
        openTexts->addWidget(content_ui::text(t.roomOpenToAll(), ZorvaTextRole::BodyLarge));
        openTexts->addWidget(content_ui::text(t.roomOpenNote(), ZorvaTextRole::BodySmall, scheme.hint));
        openRow->addLayout(openTexts, 1);
        auto* open = new ZorvaSwitch(room.open());
        open->setObjectName(QStringLiteral("roomOpen"));
        open->setAccessibleName(t.roomOpenToAll());
        ChallengeService* service = &m_service;
        // The value to ask for comes from the room and not from the switch: an open room asks for
        // false, a closed one for true.
        const bool next = !room.open();
        connect(open, &QAbstractButton::clicked, this, [this, service, roomCode, next] {
            fireAndForget(act([service, roomCode, next] { return service->setOpen(roomCode, next); }),
                          QStringLiteral("[challenge] open"));
        });
        openRow->addWidget(open);
        column->addLayout(openRow);
    }
    // The list, the count and the start rule use active players only, so one who has left or was
    // kicked does not help to reach the minimum of two.
    const QList<ChallengePlayer> active = room.active();
    auto* countRow = new QHBoxLayout;
    ZorvaText* count = content_ui::text(fillIn(t.roomPlayers(), {{u"count", arabicDigits(active.size(), arabic)},
                                                                  {u"max", arabicDigits(kMaxPlayers, arabic)}}),
                                        ZorvaTextRole::TitleSmall);
    count->setObjectName(QStringLiteral("roomPlayerCount"));
    countRow->addWidget(count, 1);
    ZorvaText* online = content_ui::text(
        fillIn(t.roomOnlineNow(), {{u"count", arabicDigits(room.onlineAt(serverNowMs()), arabic)}}),
        ZorvaTextRole::BodySmall, scheme.hint);
    online->setObjectName(QStringLiteral("roomOnlineCount"));
    countRow->addWidget(online);
    column->addLayout(countRow);
    for (const ChallengePlayer& player : active)
        column->addWidget(playerRow(player, std::nullopt, true));
    // With fewer than two players the rule says that the room is waiting, whether it is open or
    // closed; from two on the open flag decides the text.
    const QString rule = active.size() < 2 ? t.roomRuleWaiting() : room.open() ? t.roomRuleOpen() : t.roomRuleClosed();
    ZorvaText* ruleText = content_ui::text(rule, ZorvaTextRole::BodySmall, scheme.hint);
    ruleText->setObjectName(QStringLiteral("roomStartRule"));
    column->addWidget(ruleText);
    ChallengeService* service = &m_service;
    // Null when the account is not among the players; the page then has no ready button.
    if (const ChallengePlayer* me = room.player(m_uid)) {
        const bool ready = me->ready;
        // The label names the state a click leads to, while the icon shows the present one: a
        // ready player sees the text for not ready beside a ticked circle.
        auto* readyButton = new ZorvaButton(ZorvaButton::Kind::Filled, ready ? t.roomNotReady() : t.roomImReady(),
                                            ready ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"));
        readyButton->setObjectName(QStringLiteral("roomReadyButton"));
        connect(readyButton, &QPushButton::clicked, this, [this, service, roomCode, ready] {
            fireAndForget(act([service, roomCode, ready] { return service->ready(roomCode, !ready); }),
                          QStringLiteral("[challenge] ready"));
        });
        column->addWidget(readyButton);
    }
    if (host) {
        auto* start = new ZorvaButton(ZorvaButton::Kind::Outlined, t.roomStartAnyway());
        start->setObjectName(QStringLiteral("roomStartAnyway"));
        // The same minimum of two as in the rule text. A player joining or leaving changes the
        // view key, so the button is built again with the right state.
        start->setEnabled(active.size() >= 2);
        connect(start, &QPushButton::clicked, this, [this, service, roomCode] {
            fireAndForget(act([service, roomCode] { return service->start(roomCode); }),
                          QStringLiteral("[challenge] start"));
        });
        column->addWidget(start);
    }
    column->addStretch(1);
    return page;
}

// The dialog is open outside act(), so it does not block other actions while the host is choosing;
// only sending the settings takes the single slot. Closing it without a choice sends nothing.
QCoro::Task<> ChallengeRoomScreen::editSettings(ChallengeSettings current)
{
    QPointer<ChallengeRoomScreen> self(this);
    QCoro::Task<std::optional<std::pair<ChallengeSettings, bool>>> asking = showChallengeSettings(this, current);
    const std::optional<std::pair<ChallengeSettings, bool>> chosen = co_await std::move(asking);
    if (!self || !chosen)
        co_return;
    ChallengeService* service = &m_service;
    const QString code = m_code;
    const ChallengeSettings settings = chosen->first;
    QCoro::Task<> acting = act([service, code, settings] { return service->settings(code, settings); });
    co_await std::move(acting);
}

// Order and ranks are taken as the room gives them; nothing is sorted here, so ties are shown the
// way standings() ranks them.
QWidget* ChallengeRoomScreen::standings()
{
    const AppLocalizations& t = AppLocalizations::of();
    QVBoxLayout* column = nullptr;
    QWidget* page = roomColumn(&column);
    page->setObjectName(QStringLiteral("roomStandings"));
    column->addWidget(content_ui::text(t.roomScoreboard(), ZorvaTextRole::TitleSmall));
    for (const ChallengeStanding& standing : m_room->standings())
        column->addWidget(playerRow(standing.player, standing.rank, false));
    column->addStretch(1);
    return page;
}

// Puts the scoreboard beside the game or the result. The board is built afresh with each new body,
// so scores cannot lag behind the view next to them.
QWidget* ChallengeRoomScreen::withBoard(QWidget* view)
{
    auto* split = new ChallengeBoardSplit(300);
    split->setBoard(standings());
    split->setMain(view);
    return split;
}

// Builds the page for one question, both while it is open and during the reveal. Before the reveal
// it also sets m_countdown and m_countdownBar, which rebuild() has just cleared and
// refreshCountdown() then fills in.
QWidget* ChallengeRoomScreen::game()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    const bool arabic = roomArabic(this);
    const ChallengeRoom& room = *m_room;
    const ChallengePlayer* me = room.player(m_uid);
    const std::optional<int> picked = pick();
    QVBoxLayout* column = nullptr;
    QWidget* page = roomColumn(&column);
    page->setObjectName(QStringLiteral("roomGame"));
    // round() counts from 0, so round 4 of 10 reads as question 5 of 10. While there are
    // contenders a deciding question is played, and the numbering is replaced by its own heading.
    const QString heading = room.contenders()
                                ? t.roomDeciding()
                                : fillIn(t.roomQuestionOf(), {{u"n", arabicDigits(room.round() + 1, arabic)},
                                                              {u"total", arabicDigits(room.total(), arabic)}});
    ZorvaText* headingText = content_ui::text(heading, ZorvaTextRole::TitleMedium);
    headingText->setObjectName(QStringLiteral("roomHeading"));
    column->addWidget(headingText);
    if (!room.reveal()) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("roomCountdown"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new ZorvaIconView(QStringLiteral("timer"), 20));
        m_countdownBar = new ChallengeCountdownBar(8);
        line->addWidget(m_countdownBar, 1);
        // Left empty here, as rebuild() calls refreshCountdown() right after the body is placed.
        m_countdown = content_ui::text(QString(), ZorvaTextRole::TitleMedium);
        m_countdown->setObjectName(QStringLiteral("roomSeconds"));
        line->addWidget(m_countdown);
        column->addWidget(row);
    }
    if (const std::optional<ChallengeRoomQuestion>& question = room.question()) {
        const bool reveal = room.reveal();
        const std::optional<qint64> correct = room.correctIndex();
        // Captures values, not the room, as the card can outlive the present m_room. Before the
        // reveal just the own pick is marked. After it the correct choice is checked first, so a
        // right pick shows as right: with 2 correct and 0 picked, 2 is right, 0 is wrong and the
        // rest stay idle.
        ChallengeQuestionCard::StateOf stateOf = [reveal, correct, picked](int index) {
            if (!reveal)
                return picked == index ? ContestChoiceState::picked : ContestChoiceState::idle;
            if (correct == index)
                return ContestChoiceState::right;
            return picked == index ? ContestChoiceState::wrong : ContestChoiceState::idle;
        };
        // Stays empty when answering is not allowed, which leaves the card without a handler. The
        // answer mark in viewKey() brings a new card when that changes.
        ChallengeQuestionCard::OnAnswer onAnswer;
        if (canAnswer())
            onAnswer = [this](int index) { fireAndForget(answer(index), QStringLiteral("[challenge] answer")); };
        auto* card = new ChallengeQuestionCard(question->ask, question->prompt, question->choices, stateOf, onAnswer);
        card->setObjectName(QStringLiteral("roomQuestion"));
        column->addWidget(card);
    }
    if (room.reveal()) {
        // The text for time running out stands when there is no pick for this round; a pick turns
        // it into correct or wrong.
        QString verdict = t.roomTimesUp();
        QColor color = scheme.error;
        if (picked && room.correctIndex() == *picked) {
            verdict = t.roomCorrect();
            color = ZorvaEduTheme::successOn(palette());
        } else if (picked) {
            verdict = t.roomWrong();
        }
        ZorvaText* verdictText = content_ui::text(verdict, ZorvaTextRole::TitleMedium, color);
        verdictText->setObjectName(QStringLiteral("roomVerdict"));
        verdictText->setAlignment(Qt::AlignHCenter);
        column->addWidget(verdictText);
        const std::optional<ChallengeRoomQuestion>& question = room.question();
        // The room holds these numbers as 64-bit values and the source line takes int; a missing
        // one stays missing instead of turning into 0.
        const auto asInt = [](const std::optional<qint64>& value) {
            return value ? std::optional<int>(int(*value)) : std::nullopt;
        };
        const QString source = challengeSourceLine(*this, question ? asInt(question->surah) : std::nullopt,
                                                   question ? asInt(question->ayah) : std::nullopt, room.source());
        if (!source.isEmpty()) {
            ZorvaText* sourceText = content_ui::text(source, ZorvaTextRole::BodySmall, scheme.hint);
            sourceText->setObjectName(QStringLiteral("roomSource"));
            sourceText->setAlignment(Qt::AlignHCenter);
            column->addWidget(sourceText);
        }
    }
    // The order decides which message wins. Being out comes before merely watching, so an
    // eliminated player is told why they cannot answer. During a reveal the line is empty for
    // those who answer, as the verdict is already there, and the count of missed questions appears
    // only while an answer is still due.
    QString status;
    if (me && me->state == ChallengePlayerState::out)
        status = t.roomOut();
    else if (!room.answers(m_uid))
        status = t.roomWatching();
    else if (room.reveal())
        status.clear();
    else if (picked || (me && me->answered))
        status = t.roomWaitingOthers();
    else if (me && me->missed > 0)
        status = fillIn(t.roomMissed(), {{u"count", arabicDigits(me->missed, arabic)}});
    if (!status.isEmpty()) {
        ZorvaText* statusText = content_ui::text(status, ZorvaTextRole::BodyMedium, scheme.hint);
        statusText->setObjectName(QStringLiteral("roomStatus"));
        statusText->setAlignment(Qt::AlignHCenter);
        column->addWidget(statusText);
    }
    // Centred, and wrapping onto a second row when the view is narrow.
    auto* reactionBar = new QWidget;
    reactionBar->setObjectName(QStringLiteral("roomReactions"));
    auto* reactions = new ZorvaFlow(kRoomReactionGap, true, reactionBar);
    ChallengeService* service = &m_service;
    const QString code = m_code;
    // Built whatever the player's state is, so someone who is out or watching has the reactions
    // too, also during the reveal.
    for (ChallengeReaction reaction : challengeReactions()) {
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("roomReact_") + toName(reaction));
        button->setAutoRaise(true);
        button->setText(roomReactionEmoji(reaction));
        QFont large = button->font();
        large.setPixelSize(26);
        button->setFont(large);
        button->setToolTip(t.roomReact());
        connect(button, &QToolButton::clicked, this, [this, service, code, reaction] {
            fireAndForget(act([service, code, reaction] { return service->react(code, reaction); }),
                          QStringLiteral("[challenge] react"));
        });
        reactions->addWidget(button);
    }
    column->addWidget(reactionBar);
    column->addStretch(1);
    return page;
}

// Builds the final view for a finished room. Without a winner the general headline stays; a winner
// who is no longer in the player list gives the headline with an empty name.
QWidget* ChallengeRoomScreen::result()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ChallengeRoom& room = *m_room;
    QString headline = t.roomOver();
    if (room.winnerUid() && *room.winnerUid() == m_uid) {
        headline = t.roomYouWon();
    } else if (room.winnerUid()) {
        const ChallengePlayer* winner = room.player(*room.winnerUid());
        headline = fillIn(t.roomWinner(), {{u"name", winner ? winner->name : QString()}});
    }
    // Calls close() directly, since a finished room needs neither the question nor a leave
    // message, and the destructor sends none for it either.
    auto* view = new ChallengeResult(headline, t.roomBackToChallenge(), [this] { close(); });
    view->setObjectName(QStringLiteral("roomResult"));
    return view;
}

} // namespace zorva
