/*
 * Loads the teachers and the student's own request from the service, shows both, and carries a
 * request from its confirmation through the queue to the call. refresh() asks for both parts and
 * hands the student's part to adopt(), which resets the timers and the exit task and redraws;
 * between refreshes poll() follows the one waiting request. rebuild() draws purely from shared
 * state such as m_teachers, m_mine, m_error and m_requesting, so state is changed first and drawn
 * afterwards. Coroutines that use members after a wait hold a QPointer to the screen and test it
 * first, because the screen can be destroyed while they are suspended. m_inCall and m_leaving keep
 * overlapping flows from opening a call at the wrong moment.
 */
#include "features/read_teacher/read_teachers_screen.h"

#include "base/async.h"
#include "content/live/read_teacher_service.h"
#include "features/content_status/content_ui.h"
#include "features/read_teacher/read_teacher_components.h"
#include "features/read_teacher/read_teacher_texts.h"
#include "features/read_teacher/read_teacher_windows.h"
#include "features/read_teacher/read_teachers_cards.h"
#include "features/read_teacher/student_details_window.h"
#include "l10n/app_localizations.h"
#include "services/app_exit_tasks.h"
#include "utils/clock.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDebug>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>

#include <utility>

namespace zorva {
namespace {

// The tick only updates the time shown; whether the cooldown is over is decided by comparing its
// end with the clock, so a late tick cannot lengthen it.
constexpr std::chrono::milliseconds kReadCooldownTick{1000};
constexpr int kBannerShadowRoom = 18;

QString readListTitle(ReadTrack track, ReadGender gender)
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool female = gender == ReadGender::female;
    if (track == ReadTrack::mutoon)
        return female ? t.readListTitleMutoonFemale() : t.readListTitleMutoonMale();
    return female ? t.readListTitleQuranFemale() : t.readListTitleQuranMale();
}

// The statuses that make adopt() and poll() open the call. Pending is in neither this group nor
// the next one: it means keep waiting.
bool readListIsCalling(ReadStatus status)
{
    return status == ReadStatus::ringing || status == ReadStatus::accepted || status == ReadStatus::active;
}

// The final statuses. poll() answers them with a full refresh instead of storing the reply.
bool readListIsOver(ReadStatus status)
{
    return status == ReadStatus::declined || status == ReadStatus::cancelled || status == ReadStatus::ended;
}

QString readListErrorLine(const std::exception_ptr& error) { return errorText(error); }

} // namespace

// m_exitTasks reads the member m_options, not the parameter, which has been moved from by then.
// Members are initialised in declaration order, so m_options has to stay declared before
// m_exitTasks.
ReadTeachersScreen::ReadTeachersScreen(std::shared_ptr<ReadTeacherService> service, ReadTeacherStore store,
                                       ReadTrack track, ReadStudent student, std::optional<QString> notice,
                                       Clock& clock, ReadTeachersOptions options, QWidget* parent)
    : QWidget(parent), m_service(std::move(service)), m_store(std::move(store)), m_track(track),
      m_student(std::move(student)), m_notice(std::move(notice)), m_clock(clock), m_options(std::move(options)),
      m_exitTasks(m_options.exitTasks ? *m_options.exitTasks : AppExitTasks::instance())
{
    setObjectName(QStringLiteral("readTeachersScreen"));
    // The screen itself must be able to take focus, or keyPressEvent() would not receive Escape
    // when no child has it.
    setFocusPolicy(Qt::StrongFocus);
    const content_ui::PageFrame frame = content_ui::pageFrame(this);
    m_bar = frame.bar;

    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(12);
    column->addWidget(new ReadNoticeBar(m_notice));
    // These four slots stay in the layout for the screen's whole life; rebuild() swaps their
    // contents, so the order on the page is fixed here.
    m_banner = new ZorvaBodySlot;
    m_queued = new ZorvaBodySlot;
    m_cooldown = new ZorvaBodySlot;
    m_body = new ZorvaBodySlot;
    for (ZorvaBodySlot* slot : {m_banner, m_queued, m_cooldown, m_body})
        column->addWidget(slot);
    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* globe = new ZorvaIconView(QStringLiteral("public"), 16);
    globe->setColor(scheme.hint);
    footer->addWidget(globe, 0, Qt::AlignTop);
    auto* footnote = new ZorvaText(AppLocalizations::of().readListFooter(),
                                   tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint));
    footnote->setObjectName(QStringLiteral("readListFooter"));
    footer->addWidget(footnote, 1);
    column->addLayout(footer);
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("readTeachersScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, inner));
    frame.body->setBody(scroll);

    // rebuild() redraws the bar only when pending() has changed since the last one, so the first
    // bar is built explicitly.
    rebuildBar();
    rebuild();
    // Skipped during a call, because openCall() refreshes by itself once the call screen closes.
    m_refreshTimer.startPeriodic(m_clock, m_options.refreshPeriod, [this] {
        if (!m_inCall)
            fireAndForget(refresh(false), QStringLiteral("[read-teacher] refresh"));
    });
    fireAndForget(refresh(true), QStringLiteral("[read-teacher] refresh"));
}

ReadTeachersScreen::~ReadTeachersScreen()
{
    // A request still waiting stays with the service: only the student's "Withdraw
    // and leave" or a quit withdraws it.
    m_exitTasks.clear(this);
    // The timer callbacks capture a bare this, so none may fire once the screen is going away.
    m_refreshTimer.stop();
    m_pollTimer.stop();
    m_cooldownTimer.stop();
}

// False until the first answer from the service arrives, and false again as soon as the request is
// taken, declined or withdrawn.
bool ReadTeachersScreen::pending() const
{
    return m_mine && m_mine->request && m_mine->request->status == ReadStatus::pending;
}

// Checked against the clock on every call, so an end time that has passed counts as no cooldown
// even while m_mine still holds it. An end exactly equal to now is already over.
std::optional<QDateTime> ReadTeachersScreen::cooldownEnd() const
{
    if (m_mine && m_mine->cooldownUntil && *m_mine->cooldownUntil > m_clock.now())
        return m_mine->cooldownUntil;
    return std::nullopt;
}

// Any request the service reports blocks a new one, whatever its status, not just a pending one.
// m_requesting covers the gap between sending a request and the refresh that brings it back.
bool ReadTeachersScreen::mayRequest() const
{
    const bool open = m_mine && m_mine->request;
    return !open && !cooldownEnd() && !m_requesting;
}

// Each answer keeps its own error, so a failed list does not discard a good answer about the
// student's request. The service is held by a local shared_ptr and both tasks are awaited before
// the screen is tested, so the screen may close at any point in between.
QCoro::Task<> ReadTeachersScreen::refresh(bool withGreeting)
{
    QPointer<ReadTeachersScreen> self(this);
    std::shared_ptr<ReadTeacherService> service = m_service;
    // Both questions go out before either answer is awaited.
    QCoro::Task<QList<ReadTeacher>> listing = service->teachers(m_student.gender, m_track);
    QCoro::Task<ReadMine> asking = service->mine();
    std::optional<QList<ReadTeacher>> list;
    std::exception_ptr listError;
    try {
        QList<ReadTeacher> got = co_await std::move(listing);
        list = std::move(got);
    } catch (...) {
        listError = std::current_exception();
    }
    std::optional<ReadMine> mine;
    std::exception_ptr mineError;
    try {
        ReadMine got = co_await std::move(asking);
        mine = std::move(got);
    } catch (...) {
        mineError = std::current_exception();
    }
    if (!self)
        co_return;
    // The list is replaced only when both answers came. After a partial failure the older list
    // stays and listBody() shows the error above it.
    if (list && mine) {
        m_teachers = std::move(list);
        m_error = nullptr;
        // adopt() runs before the greeting on purpose. If it opens a call, m_inCall is already set
        // when greet() starts, so greet() returns without marking itself done and the refresh
        // after the call greets instead.
        adopt(*mine);
        // A first load that failed must not cost the student the day's notice:
        // the greeting runs with the first list that comes.
        if (withGreeting || !m_greeted) {
            const std::optional<ReadNudge> nudge = mine->nudge;
            fireAndForget(greet(nudge), QStringLiteral("[read-teacher] greeting"));
        }
        co_return;
    }
    // With two failures the list's error is the one shown. If only the student's part arrived it
    // is still adopted; if it failed, the previous m_mine stays in force.
    m_error = listError ? listError : mineError;
    if (mine)
        adopt(*mine);
    else
        rebuild();
}

// Makes a fresh answer the current state. m_mine is set first because cooldownEnd(), pending() and
// rebuild() all read it. Both timers are stopped and started again only if still needed, so
// repeated refreshes never leave a poll running for an older request id.
void ReadTeachersScreen::adopt(const ReadMine& mine)
{
    m_mine = mine;
    updateExitTask(mine.request);
    m_pollTimer.stop();
    if (mine.request && mine.request->status == ReadStatus::pending) {
        const QString id = mine.request->id;
        m_pollTimer.startPeriodic(m_clock, m_options.pollPeriod, [this, id] {
            fireAndForget(poll(id), QStringLiteral("[read-teacher] request state"));
        });
    }
    m_cooldownTimer.stop();
    if (cooldownEnd())
        m_cooldownTimer.startPeriodic(m_clock, kReadCooldownTick, [this] { tickCooldown(); });
    rebuild();
    // Comes after rebuild(), so the screen behind the call no longer shows the queue card.
    if (mine.request && readListIsCalling(mine.request->status)) {
        const ReadRequest request = *mine.request;
        fireAndForget(openCall(request), QStringLiteral("[read-teacher] call"));
    }
}

// Keeps the quit-time withdrawal in step with the request: set while it is pending, cleared in
// every other case, so quitting does not withdraw a request the teacher has already taken. The
// task captures the service and the id rather than the screen.
void ReadTeachersScreen::updateExitTask(const std::optional<ReadRequest>& request)
{
    if (request && request->status == ReadStatus::pending) {
        std::shared_ptr<ReadTeacherService> service = m_service;
        const QString id = request->id;
        m_exitTasks.set(this, [service, id]() -> QCoro::Task<> { return service->withdraw(id); });
    } else {
        m_exitTasks.clear(this);
    }
}

// Asks for the state of one request. A failure is only logged, since the timer asks again on its
// next tick. The id is passed by value so that the reply can be matched with the request that is
// open when it arrives.
QCoro::Task<> ReadTeachersScreen::poll(QString requestId)
{
    if (m_inCall)
        co_return;
    QPointer<ReadTeachersScreen> self(this);
    std::shared_ptr<ReadTeacherService> service = m_service;
    std::optional<ReadRequest> reply;
    try {
        QCoro::Task<ReadRequest> asking = service->state(requestId);
        ReadRequest got = co_await std::move(asking);
        reply = std::move(got);
    } catch (...) {
        if (self)
            qDebug().noquote() << QStringLiteral("[read-teacher] request state: ")
                    + readListErrorLine(std::current_exception());
        co_return;
    }
    // A reply for a request that is no longer the open one (withdrawn meanwhile,
    // replaced by a refresh) says nothing about the screen now.
    if (!self || !m_mine || !m_mine->request || m_mine->request->id != requestId)
        co_return;
    // The reply describes the request alone; a refresh also brings the list and any cooldown that
    // now applies, and its adopt() stops this polling.
    if (readListIsOver(reply->status)) {
        fireAndForget(refresh(false), QStringLiteral("[read-teacher] refresh"));
        co_return;
    }
    // The reply has no cooldown in it, so the known one is carried over; otherwise each poll would
    // wipe it from the screen.
    ReadMine kept;
    kept.request = reply;
    kept.cooldownUntil = m_mine->cooldownUntil;
    // The same steps as in adopt(), without waiting for a refresh. For example, when pending turns
    // to accepted, the exit task is cleared, pending() becomes false, rebuild() drops the queue
    // card and enables the details button, and then the call opens.
    if (readListIsCalling(reply->status)) {
        m_pollTimer.stop();
        updateExitTask(reply);
        m_mine = kept;
        rebuild();
        const ReadRequest request = *reply;
        fireAndForget(openCall(request), QStringLiteral("[read-teacher] call"));
        co_return;
    }
    m_mine = kept;
    rebuild();
}

// Shows the safety notice at most once a day and then the nudge, one after the other so that two
// dialogs never overlap. After each wait it looks again at whether a call has begun.
QCoro::Task<> ReadTeachersScreen::greet(std::optional<ReadNudge> nudge)
{
    if (m_greeted || m_inCall)
        co_return;
    // Set before the first wait: a second refresh finishing meanwhile would otherwise start the
    // greeting twice.
    m_greeted = true;
    QPointer<ReadTeachersScreen> self(this);
    // One date serves both the question and the mark, so passing midnight between them cannot make
    // them disagree.
    const QDate today = m_clock.now().toLocalTime().date();
    QCoro::Task<bool> asking = m_store.noticeReadOn(today);
    const bool shownToday = co_await std::move(asking);
    if (!self)
        co_return;
    if (!shownToday) {
        // Stored before it shows: closing the screen at once still counts as seen.
        QCoro::Task<> marking = m_store.markNoticeRead(today);
        co_await std::move(marking);
        if (!self || m_inCall)
            co_return;
        QCoro::Task<> showing = showReadSafetyNotice(this, m_student.gender);
        co_await std::move(showing);
    }
    if (nudge && self && !m_inCall) {
        QCoro::Task<> answering = answerNudge(*nudge);
        co_await std::move(answering);
    }
}

// The nudge is dismissed whichever answer is given, and a failed dismissal does not stop the
// request. The local service pointer lets the dismissal go out even if the screen has closed.
QCoro::Task<> ReadTeachersScreen::answerNudge(ReadNudge nudge)
{
    QPointer<ReadTeachersScreen> self(this);
    std::shared_ptr<ReadTeacherService> service = m_service;
    QCoro::Task<bool> asking = askReadNudge(this, nudge.teacherName, nudge.gender);
    const bool now = co_await std::move(asking);
    try {
        QCoro::Task<> dismissing = service->dismissNudge(nudge.id);
        co_await std::move(dismissing);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[read-teacher] nudge: ") + readListErrorLine(std::current_exception());
    }
    if (!now || !self || !m_teachers)
        co_return;
    // The teacher is looked up in the current list; one who is no longer in it gets no request. A
    // match still goes through requestTeacher() and its confirmation.
    for (const ReadTeacher& teacher : *m_teachers) {
        if (teacher.uid == nudge.teacherUid) {
            const ReadTeacher chosen = teacher;
            QCoro::Task<> sending = requestTeacher(chosen);
            co_await std::move(sending);
            co_return;
        }
    }
}

// Both refresh and poll can report the same call, so a second opening is turned away by m_inCall.
// m_leaving turns it away while the student is withdrawing in order to leave.
QCoro::Task<> ReadTeachersScreen::openCall(ReadRequest request)
{
    if (m_inCall || m_leaving)
        co_return;
    if (!m_options.openCall) {
        qDebug().noquote() << QStringLiteral("[read-teacher] call: no call screen to open");
        co_return;
    }
    // While this is set, polling, the periodic refresh and the greeting all hold back.
    m_inCall = true;
    m_pollTimer.stop();
    emit viewChanged();
    QPointer<ReadTeachersScreen> self(this);
    // A local copy, because the opener's own captures must stay alive while its task runs, even if
    // the screen and its options are destroyed first.
    ReadCallOpener opener = m_options.openCall;
    std::shared_ptr<ReadTeacherService> service = m_service;
    try {
        QCoro::Task<> showing = opener(this, service, request);
        co_await std::move(showing);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[read-teacher] call: ") + readListErrorLine(std::current_exception());
    }
    if (!self)
        co_return;
    // Cleared before the refresh: if the service still reports the request as ringing, accepted or
    // active, adopt() has to be able to open the call again.
    m_inCall = false;
    emit viewChanged();
    QCoro::Task<> again = refresh(false);
    co_await std::move(again);
}

// mayRequest() is tested twice, before the confirmation and after it, because a refresh during the
// dialog may bring an open request or a cooldown. The teacher is taken by value, as m_teachers can
// be replaced during the waits.
QCoro::Task<> ReadTeachersScreen::requestTeacher(ReadTeacher teacher)
{
    if (!mayRequest())
        co_return;
    QPointer<ReadTeachersScreen> self(this);
    std::shared_ptr<ReadTeacherService> service = m_service;
    QCoro::Task<bool> asking = askReadConfirm(this, teacher, m_student);
    const bool send = co_await std::move(asking);
    if (!send || !self || !mayRequest())
        co_return;
    // One uid does two jobs in listBody(): mayRequest() turns false, so every card loses its
    // action, and the card with this uid shows the ring.
    m_requesting = teacher.uid;
    rebuild();
    const AppLocalizations& t = AppLocalizations::of();
    const ReadGender studentGender = m_student.gender;
    try {
        // The returned string is not used; the refresh below brings the new request into m_mine.
        QCoro::Task<QString> sending = service->request(teacher, m_track, m_student.name);
        co_await std::move(sending);
        if (self)
            content_ui::notice(this, studentGender == ReadGender::female ? t.readListSentFemale()
                                                                           : t.readListSentMale());
    } catch (...) {
        if (self)
            content_ui::notice(this, readErrorText(AppLocalizations::of(), std::current_exception(), teacher.gender));
    }
    if (!self)
        co_return;
    // Released on success and failure alike, or the buttons would stay disabled for good.
    m_requesting.reset();
    rebuild();
    QCoro::Task<> again = refresh(false);
    co_await std::move(again);
}

QCoro::Task<> ReadTeachersScreen::withdraw()
{
    QCoro::Task<bool> withdrawing = withdrawOpen();
    co_await std::move(withdrawing);
}

// True means there is nothing left to withdraw: no open request, a successful withdrawal, or a
// refusal by the service. False means the attempt failed in some other way, and leave() then keeps
// the page open.
QCoro::Task<bool> ReadTeachersScreen::withdrawOpen()
{
    if (!m_mine || !m_mine->request)
        co_return true;
    QPointer<ReadTeachersScreen> self(this);
    std::shared_ptr<ReadTeacherService> service = m_service;
    // Id and gender are copied before the wait, since a poll or refresh may replace m_mine while
    // the withdrawal is under way.
    const QString id = m_mine->request->id;
    const ReadGender gender = m_mine->request->gender;
    try {
        QCoro::Task<> withdrawing = service->withdraw(id);
        // A refusal has to be caught before the catch-all. It falls through to the refresh, which
        // shows where the request now stands, while other errors return false and leave the state
        // as it was.
        co_await std::move(withdrawing);
    } catch (const ReadRefused& refused) {
        // The request moved on meanwhile (taken, declined): there is nothing left to withdraw.
        qDebug().noquote() << QStringLiteral("[read-teacher] withdraw: ") + refused.toString();
    } catch (...) {
        if (self)
            content_ui::notice(this, readErrorText(AppLocalizations::of(), std::current_exception(), gender));
        co_return false;
    }
    if (!self)
        co_return true;
    QCoro::Task<> again = refresh(false);
    co_await std::move(again);
    co_return true;
}

// Shared by the back button and Escape. Without a pending request the page closes at once;
// otherwise the student confirms and the withdrawal has to finish first.
QCoro::Task<> ReadTeachersScreen::leave()
{
    if (!pending()) {
        closePage();
        co_return;
    }
    QPointer<ReadTeachersScreen> self(this);
    QCoro::Task<bool> asking = askLeaveReadQueue(this);
    const bool go = co_await std::move(asking);
    if (!go || !self)
        co_return;
    // Set before withdrawOpen() because that ends in a refresh. If the teacher had just accepted,
    // adopt() would otherwise open a call on a page about to close.
    m_leaving = true;
    QCoro::Task<bool> withdrawing = withdrawOpen();
    const bool withdrawn = co_await std::move(withdrawing);
    if (!self)
        co_return;
    // A withdraw that failed (no connection) leaves the request in the teacher's
    // queue: the student stays, told why, rather than leave believing it gone.
    if (!withdrawn) {
        m_leaving = false;
        co_return;
    }
    closePage();
}

// The store is copied into the coroutine, so details confirmed in the dialog are saved even if the
// screen closes meanwhile. A cancelled dialog changes nothing.
QCoro::Task<> ReadTeachersScreen::editDetails()
{
    QPointer<ReadTeachersScreen> self(this);
    const ReadTeacherStore store = m_store;
    QCoro::Task<std::optional<ReadStudent>> asking = askStudentDetails(this, m_student);
    const std::optional<ReadStudent> edited = co_await std::move(asking);
    if (!edited)
        co_return;
    QCoro::Task<> saving = store.saveStudent(*edited);
    co_await std::move(saving);
    if (!self)
        co_return;
    // Compared before m_student is overwritten, as the two would be equal afterwards.
    const bool genderChanged = edited->gender != m_student.gender;
    m_student = *edited;
    rebuildBar();
    if (genderChanged) {
        // The service is asked for teachers by the student's gender, so the old list no longer
        // applies. Dropping it shows the loading ring until the new one arrives.
        m_teachers.reset();
        rebuild();
        QCoro::Task<> again = refresh(false);
        co_await std::move(again);
        co_return;
    }
    rebuild();
}

// Does nothing without a history option, a navigator or a page from the factory.
void ReadTeachersScreen::openHistory()
{
    if (!m_options.history)
        return;
    ZorvaNavigator* navigator = ZorvaNavigator::of(this);
    if (!navigator)
        return;
    if (QWidget* page = m_options.history(m_service, m_student.gender))
        navigator->push(page, QStringLiteral("read-teacher-history"));
}

void ReadTeachersScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        fireAndForget(leave(), QStringLiteral("[read-teacher] leave"));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// While time remains, only the card's text changes, which avoids rebuilding the whole list every
// second. The last tick does a full rebuild, because the end of the cooldown also gives the
// request buttons their action back. With 2.5 seconds left, ticks show about 1.5 and 0.5, and the
// third finds no cooldown.
void ReadTeachersScreen::tickCooldown()
{
    const std::optional<QDateTime> end = cooldownEnd();
    if (!end) {
        m_cooldownTimer.stop();
        rebuild();
        return;
    }
    // The cast gives null when the slot holds no cooldown card, and that tick then skips the text.
    // Dividing by 1000.0 keeps fractions: 1500 ms becomes 1.5 seconds.
    if (auto* card = qobject_cast<ReadCooldownCard*>(m_cooldown->body()))
        card->setSecondsLeft(double(m_clock.now().msecsTo(*end)) / 1000.0);
    emit viewChanged();
}

void ReadTeachersScreen::closePage()
{
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
}

void ReadTeachersScreen::rebuildBar()
{
    const AppLocalizations& t = AppLocalizations::of();
    QList<QWidget*> actions;
    auto* details = new ZorvaButton(ZorvaButton::Kind::Text, t.readListMyDetails(), QStringLiteral("badge"));
    details->setObjectName(QStringLiteral("readListMyDetails"));
    // Details cannot be edited while a request waits. This is the reason the bar depends on
    // pending() and is rebuilt when that changes.
    details->setEnabled(!pending());
    connect(details, &QAbstractButton::clicked, this,
            [this] { fireAndForget(editDetails(), QStringLiteral("[read-teacher] details")); });
    actions.append(details);
    if (m_options.history) {
        auto* history = new ZorvaButton(ZorvaButton::Kind::Text, t.readListPastSessions(), QStringLiteral("history"));
        history->setObjectName(QStringLiteral("readListPastSessions"));
        connect(history, &QAbstractButton::clicked, this, [this] { openHistory(); });
        actions.append(history);
    }
    QWidget* bar = content_ui::pageBar(this, readListTitle(m_track, m_student.gender), actions);
    if (auto* back = bar->findChild<QAbstractButton*>(QStringLiteral("pageBack"))) {
        // While a request waits, the way back asks first and withdraws it.
        disconnect(back, &QAbstractButton::clicked, this, nullptr);
        connect(back, &QAbstractButton::clicked, this,
                [this] { fireAndForget(leave(), QStringLiteral("[read-teacher] leave")); });
    }
    m_bar->setBody(bar);
    // Records the state this bar was drawn for; rebuild() compares against it.
    m_barPending = pending();
}

// Redraws everything below the bar from the current state, so callers need not know which part a
// change affects. The bar is left alone unless pending() has changed.
void ReadTeachersScreen::rebuild()
{
    if (m_barPending != pending())
        rebuildBar();
    // Counts the teachers who are not busy: three teachers with one busy give 2. Without a list
    // the banner shows 0.
    int available = 0;
    if (m_teachers) {
        for (const ReadTeacher& teacher : *m_teachers)
            available += teacher.busy ? 0 : 1;
    }
    // The banner's shadow falls below it: its holder leaves the room, since a
    // child's effect is clipped to its parent.
    auto* holder = new QWidget;
    auto* room = new QVBoxLayout(holder);
    room->setContentsMargins(0, 0, 0, kBannerShadowRoom);
    auto* banner = new ReadTeachersBanner(m_student.gender, available);
    room->addWidget(banner);
    m_banner->setBody(holder);
    m_bannerRegion.say(banner->findChild<ZorvaText*>(QStringLiteral("readBannerTitle")), banner->title());

    if (pending()) {
        const ReadRequest& request = *m_mine->request;
        // Whether the teacher is busy comes from the list, not the request, so it stays false when
        // the list is missing or no longer contains that teacher.
        bool busy = false;
        if (m_teachers) {
            for (const ReadTeacher& teacher : *m_teachers) {
                if (teacher.uid == request.teacherUid)
                    busy = teacher.busy;
            }
        }
        auto* card = new ReadQueuedCard(request, m_student, busy, [this] {
            fireAndForget(withdraw(), QStringLiteral("[read-teacher] withdraw"));
        });
        m_queued->setBody(card);
        if (auto* message = card->findChild<ZorvaText*>(QStringLiteral("readQueuedMessage")))
            m_queuedRegion.say(message, message->text());
    } else {
        m_queued->setBody(nullptr);
        m_queuedRegion.forget();
    }

    if (const std::optional<QDateTime> end = cooldownEnd())
        m_cooldown->setBody(new ReadCooldownCard(double(m_clock.now().msecsTo(*end)) / 1000.0, m_student));
    else
        m_cooldown->setBody(nullptr);

    QWidget* body = listBody();
    m_body->setBody(body);
    if (QWidget* empty = body->findChild<QWidget*>(QStringLiteral("readTeachersEmpty"))) {
        QStringList words;
        for (const char* name : {"readEmptyTitle", "readEmptyText"})
            if (auto* text = empty->findChild<ZorvaText*>(QLatin1String(name)))
                words << text->text();
        m_emptyRegion.say(empty, words.join(QLatin1Char(' ')));
    } else {
        m_emptyRegion.forget();
    }
    emit viewChanged();
}

// Picks one of several states in a fixed order. An error comes first and stands alone if no list
// was ever loaded; with an older list it sits above the cards. No list and no error means loading,
// and a list without entries shows the empty notice.
QWidget* ReadTeachersScreen::listBody()
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("readListBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kCardGap);
    if (m_error) {
        column->addWidget(readTeachersInlineError(readErrorText(t, m_error), [this] {
            fireAndForget(refresh(false), QStringLiteral("[read-teacher] refresh"));
        }));
        if (!m_teachers)
            return body;
    }
    if (!m_teachers) {
        auto* ring = new ZorvaProgressRing(36);
        ring->setObjectName(QStringLiteral("readListLoading"));
        column->addSpacing(32);
        column->addWidget(ring, 0, Qt::AlignHCenter);
        return body;
    }
    if (m_teachers->isEmpty()) {
        column->addWidget(readTeachersEmpty(m_student.gender));
        return body;
    }
    const bool allowed = mayRequest();
    for (const ReadTeacher& teacher : *m_teachers) {
        // Left empty when no request may be sent, which is what disables the card's button.
        std::function<void()> action;
        if (allowed) {
            // The action owns a copy of the teacher, because a reference into m_teachers would
            // dangle once a refresh replaces the list.
            const ReadTeacher chosen = teacher;
            action = [this, chosen] { fireAndForget(requestTeacher(chosen), QStringLiteral("[read-teacher] request")); };
        }
        column->addWidget(new ReadTeacherCard(teacher, m_requesting == teacher.uid, std::move(action)));
    }
    return body;
}

} // namespace zorva
