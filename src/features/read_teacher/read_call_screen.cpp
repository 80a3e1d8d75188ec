/*
 * Shows one call from ringing to its end, on the student's or the teacher's side. The call object,
 * handed in or made on first show, reports changes; the screen reacts once to a new stage (clock
 * tick, rating, leaving) and then compares a key of what is visible to choose between building a
 * new view and updating the clock text. The call buttons send actions to the call, and the view
 * follows when the call reports back. The display is held awake from construction until the screen
 * is released, which happens once, on leaving or destruction.
 */
#include "features/read_teacher/read_call_screen.h"

#include "base/async.h"
#include "content/live/read_teacher_service.h"
#include "features/read_teacher/read_call_parts.h"
#include "features/read_teacher/read_rating_window.h"
#include "features/read_teacher/read_teacher_components.h"
#include "features/read_teacher/read_teacher_texts.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "platform/display_keep_awake.h"
#include "theme/zorva_icons.h"
#include "utils/clock.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QDebug>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace zorva {
namespace {

using Stage = ReadCallStage;
using Outcome = ReadCallOutcome;
using namespace std::chrono_literals;

constexpr int kCallAvatar = 116;
constexpr int kTalkAvatar = 132;
// At this much time left or less, the talking view turns red and adds the ending line. viewKey()
// tests the same limit, which is what gets the view rebuilt when the call crosses it.
constexpr auto kClosingPhase = 60s;
// Longer than the service's time-out for one request.
constexpr auto kServiceGrace = ReadTeacherService::kTimeout + 5s;

bool callArabic() { return !AppLocalizations::of().isEnglish(); }

ZorvaTextStyle callStyle(const QWidget& widget, ZorvaTextRole role) { return ZorvaScheme::of(widget).text(role); }

// Starts from the role's style, turns it white through readOnDark(), then applies a colour if one
// is given. That colour replaces white and opacity together, so the opacity has no effect on a
// coloured line. Headlines get at least 26: a base of 24 grows, one of 28 stays.
ZorvaText* callLine(QWidget& owner, const QString& name, const QString& text, ZorvaTextRole role, double opacity,
                    bool bold, std::optional<QColor> color = std::nullopt)
{
    ZorvaTextStyle base = callStyle(owner, role);
    // The names and titles of the call read from across the room.
    if (role == ZorvaTextRole::HeadlineSmall)
        base.size = std::max(base.size, 26.0);
    ZorvaText* line = readOnDark(text, base, opacity, bold);
    if (color) {
        ZorvaTextStyle style = line->textStyle();
        style.color = *color;
        line->setTextStyle(style);
    }
    line->setObjectName(name);
    line->setAccessibleName(text);
    return line;
}

// A line that assistive technology announces when it appears.
ZorvaText* callLive(ZorvaText* line)
{
    // Just a mark; callAnnounce() finds it once the view is in place.
    line->setProperty("liveRegion", true);
    return line;
}

// Sends an alert for each marked descendant of the view. The view itself is not looked at, so a
// mark has to sit on a child. A widget without the property gives an invalid variant, which reads
// as false.
void callAnnounce(QWidget& view)
{
    // Without a screen reader there is nobody to tell, and asking for the
    // accessible interfaces would only make them.
    if (!QAccessible::isActive())
        return;
    const QList<QWidget*> lines = view.findChildren<QWidget*>();
    for (QWidget* line : lines) {
        if (!line->property("liveRegion").toBool())
            continue;
        QAccessibleEvent event(line, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
}

QWidget* callAvatarPulse(const QString& name, ReadGender gender, QColor color, int size)
{
    auto* pulse = new ReadPulse(color, new ReadAvatar(name, gender, size));
    pulse->setObjectName(QStringLiteral("readCallPulse"));
    return pulse;
}

// A row of widgets spread evenly.
QHBoxLayout* callSpreadRow(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // With a stretch before, between and after the widgets, a single disc sits in the middle and
    // two discs get three equal gaps.
    row->addStretch(1);
    for (QWidget* widget : widgets) {
        // Bottom-aligned, so that the labels line up under circles of two sizes.
        row->addWidget(widget, 0, Qt::AlignBottom);
        row->addStretch(1);
    }
    return row;
}

ReadDisc* callDisc(const QString& objectName, ReadDisc::Look look)
{
    auto* disc = new ReadDisc(std::move(look));
    disc->setObjectName(objectName);
    return disc;
}

// The icon of an ending in a circle of its own colour.
class ReadOverBadge final : public QWidget {
public:
    ReadOverBadge(QString icon, QColor color) : m_icon(std::move(icon)), m_color(color) { setFixedSize(88, 88); }
    QString iconName() const { return m_icon; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(m_color, 0.18));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        ZorvaIcons::paint(painter, QRectF(22, 22, 44, 44), m_icon, m_color);
    }

private:
    QString m_icon;
    QColor m_color;
};

// The advice when the microphone is blocked, with a way to look again.
QWidget* callMicBlocked(MicrophoneAccess access, std::function<void()> recheck)
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("readCallMicBlocked"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // The selector names the panel, so its children do not take on the background and border.
    panel->setStyleSheet(QStringLiteral("#readCallMicBlocked { background: rgba(240,113,103,0.16); "
                                        "border: 1px solid rgba(240,113,103,0.5); border-radius: 14px; }"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    auto* head = new QHBoxLayout;
    auto* icon = new ZorvaIconView(QStringLiteral("mic_off"), 20);
    icon->setColor(readcall::kRed);
    head->addWidget(icon);
    ZorvaText* title = readOnDark(t.readTeacherMicTitleForHost(), callStyle(*panel, ZorvaTextRole::TitleSmall), 1.0,
                                  true);
    // readOnDark() centres its text, so beside an icon the alignment has to be set back to
    // leading.
    title->setAlignment(Qt::AlignLeading);
    head->addWidget(title, 1);
    column->addLayout(head);
    const QString advice = access == MicrophoneAccess::DeniedForDevice ? t.readTeacherMicDeviceForHost()
                                                                       : t.readTeacherMicUserForHost();
    ZorvaText* body = readOnDark(advice, callStyle(*panel, ZorvaTextRole::BodySmall), 0.8);
    body->setObjectName(QStringLiteral("readCallMicAdvice"));
    body->setAlignment(Qt::AlignLeading);
    column->addWidget(body);
    auto* again = new ZorvaButton(ZorvaButton::Kind::Outlined, t.readCallCheckAgain());
    again->setObjectName(QStringLiteral("readCallCheckAgain"));
    again->setTint(Qt::white);
    QObject::connect(again, &QAbstractButton::clicked, panel, std::move(recheck));
    column->addWidget(again, 0, Qt::AlignTrailing);
    panel->setAccessibleName(t.readTeacherMicTitleForHost());
    panel->setProperty("liveRegion", true);
    return panel;
}

struct ReadOverLook {
    QString icon;
    QColor color;
    QString title;
    QString body;
};

// Maps the outcome to what the end view shows. A call without an outcome counts as ended. The hint
// goes to the student's side alone, and an empty body means that the view leaves the line out.
ReadOverLook readOverLook(const ReadCall& call, bool female, bool teacherSide)
{
    const AppLocalizations& t = AppLocalizations::of();
    const QString hint = teacherSide ? QString() : (female ? t.readOverHintFemale() : t.readOverHintMale());
    switch (call.outcome().value_or(Outcome::ended)) {
    case Outcome::ended:
    case Outcome::declinedHere: {
        QString body;
        if (!call.connectedAt()) {
            body = t.readOverAccepted();
        } else {
            // elapsed() counts milliseconds: 65000 becomes 65.0 seconds.
            const double seconds = double(call.elapsed().count()) / 1000.0;
            body = fillIn(t.readOverLength(), {{u"clock", readClock(seconds, callArabic())}});
        }
        return {QStringLiteral("check_circle"), readcall::kGreen, t.readOverEnded(), body};
    }
    case Outcome::declined:
        return {QStringLiteral("do_not_disturb_on"), readcall::kRed, t.readOverDeclined(), hint};
    case Outcome::cancelled: return {QStringLiteral("cancel"), Qt::white, t.readOverCancelled(), {}};
    case Outcome::expired: return {QStringLiteral("timer_off"), readcall::kAmber, t.readOverNoAnswer(), hint};
    case Outcome::noAnswer: return {QStringLiteral("phone_missed"), readcall::kAmber, t.readOverNoAnswer(), {}};
    case Outcome::answeredElsewhere: return {QStringLiteral("phone_iphone"), Qt::white, t.readOverElsewhere(), {}};
    case Outcome::peerHungUp: {
        const QString title = teacherSide ? (female ? t.readOverStudentLeftFemale() : t.readOverStudentLeftMale())
                                          : (female ? t.readOverTeacherLeftFemale() : t.readOverTeacherLeftMale());
        return {QStringLiteral("call_end"), readcall::kAmber, title, hint};
    }
    case Outcome::dropped:
        return {QStringLiteral("signal_wifi_connected_no_internet_4"), readcall::kRed, t.readOverDropped(),
                teacherSide ? QString() : t.readOverDroppedBody()};
    case Outcome::failed: return {QStringLiteral("error_outline"), readcall::kRed, t.readOverFailed(), {}};
    case Outcome::offline: return {QStringLiteral("cloud_off"), readcall::kRed, t.readErrorOffline(), {}};
    }
    // Reached for a value outside the cases above; without a default label the compiler can warn
    // when a new outcome has no case.
    return {QStringLiteral("check_circle"), readcall::kGreen, t.readOverEnded(), {}};
}

} // namespace

ReadCallScreen::ReadCallScreen(ReadCallScreenSetup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("readCallScreen"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    // A shared service takes the place of the plain pointer, and it must be settled before the
    // next line copies it into the devices for an own call.
    if (m_setup.sharedService)
        m_setup.service = m_setup.sharedService.get();
    m_setup.devices.service = m_setup.service;
    AppShell& shell = m_setup.shell ? *m_setup.shell : AppShell::instance();
    m_keepAwake = std::make_unique<DisplayKeepAwake>(shell, QString::fromLatin1(DisplayKeepAwake::kRecitationCallReason));
    m_keepAwake->hold();

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(readcall::kPadding, readcall::kPadding, readcall::kPadding, readcall::kPadding);
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("readCallColumn"));
    column->setMaximumWidth(readcall::kMaxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_slot = new QVBoxLayout(column);
    m_slot->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(0);
    outer->addWidget(column, 1);
    outer->addStretch(0);
    outer->setAlignment(column, Qt::AlignHCenter);

    if (m_setup.controller)
        listen(m_setup.controller);
}

ReadCallScreen::~ReadCallScreen() { release(); }

// Null until listen() has been given a call, so callers check it; buildView() relies on rebuild()
// having done so.
ReadCall* ReadCallScreen::call() const { return m_shown.data(); }

bool ReadCallScreen::keepsDisplayAwake() const { return m_keepAwake && m_keepAwake->isHeld(); }

Clock& ReadCallScreen::clock() const { return m_setup.devices.clock ? *m_setup.devices.clock : Clock::system(); }

void ReadCallScreen::listen(ReadCall* call)
{
    m_shown = call;
    // The handle is kept so that release() can cut this connection before it disposes the call.
    m_listening = connect(call, &Observable::changed, this, [this] { onCallChanged(); });
}

// Makes the call for a screen that was given no controller, at most once. The side decides the
// type: TeacherCall, or StudentCall with what its ringing needs.
void ReadCallScreen::makeOwnCall()
{
    if (m_setup.controller || m_ownCall)
        return;
    // A factory already in the setup wins; otherwise a maker handed down to this widget is used,
    // if there is one. The lambda captures the maker's function and the clock, not the screen, so
    // the clock has to outlive it.
    if (!m_setup.devices.newCall)
        if (const std::optional<ReadCallMaker> maker = handedDown<ReadCallMaker>(this); maker && maker->make) {
            Clock* callClock = &clock();
            m_setup.devices.newCall = [make = maker->make, callClock] { return make(*callClock); };
        }
    if (m_setup.teacherSide) {
        m_ownCall = std::make_unique<TeacherCall>(m_setup.request, m_setup.devices);
    } else {
        const AppLocalizations& t = AppLocalizations::of();
        StudentCall::Ringing ringing;
        // In the interface language of the moment the call arrives.
        ringing.title = readCallNoticeTitle(t, m_setup.request.teacherName);
        ringing.body = t.readCallNoticeBody();
        if (m_setup.attention)
            ringing.attention = *m_setup.attention;
        ringing.checkMicrophone = m_setup.checkMicrophone;
        m_ownCall = std::make_unique<StudentCall>(m_setup.request, m_setup.devices, std::move(ringing));
    }
    // Listening comes before start(), so a change reported while starting is not missed.
    listen(m_ownCall.get());
    fireAndForget(m_ownCall->start(), QStringLiteral("[read-teacher] call start"));
}

void ReadCallScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget can be shown more than once. The call is made on the first show and not again, nor
    // after release().
    if (!m_setup.controller && !m_ownCall && !m_released)
        makeOwnCall();
    // A controller handed in may have reached its stage before now without another change to
    // report, so the view is brought up to date by hand.
    onCallChanged();
    if (m_autofocus)
        m_autofocus->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

// Runs the effects of a stage once, on entering it, then lets rebuild() decide what to draw.
// Changes within a stage, such as muting, skip straight to rebuild().
void ReadCallScreen::onCallChanged()
{
    ReadCall* shown = call();
    if (!shown || m_released)
        return;
    const Stage stage = shown->stage();
    if (stage != m_lastStage) {
        m_lastStage = stage;
        // Stopped on leaving any stage, so the clock ticks while connected and not in the end
        // view.
        m_tick.stop();
        // Time passing need not be reported by the call, so the tick drives the clock text and the
        // switch to the closing look.
        if (stage == Stage::connected)
            m_tick.startPeriodic(clock(), 1s, [this] { rebuild(); });
        if (stage == Stage::over) {
            if (shown->outcome() == Outcome::declinedHere) {
                // A declined ring or a stopped calling leaves no end view behind.
                QPointer<ReadCallScreen> self(this);
                // Queued, because leaving can dispose the call while it is still in the middle of
                // reporting this change. The pointer covers a screen that is gone by then.
                QMetaObject::invokeMethod(
                    this, [self] { if (self) self->leave(); }, Qt::QueuedConnection);
            } else {
                offerRating();
            }
        }
    }
    rebuild();
}

void ReadCallScreen::offerRating()
{
    ReadCall* shown = call();
    // A rating is for the student's side, offered once, after a call that connected and whose
    // request has no rating yet.
    if (m_setup.teacherSide || m_ratingOffered || !shown || !shown->connectedAt() || shown->request().rating > 0)
        return;
    // Set before the wait, so a screen hidden when the wait ends is not asked again.
    m_ratingOffered = true;
    m_ratingWait.start(clock(), m_setup.ratingDelay, [this] {
        if (isVisible())
            fireAndForget(showRating(), QStringLiteral("[read-teacher] rating"));
    });
}

QCoro::Task<> ReadCallScreen::showRating()
{
    ReadCall* shown = call();
    if (!shown || !m_setup.service)
        co_return;
    // Copied into the coroutine frame, so the request stays valid however long the window is open,
    // even if the call goes away.
    const ReadRequest request = shown->request();
    QCoro::Task<bool> rating = showReadRating(this, *m_setup.service, request);
    co_await std::move(rating);
}

QString ReadCallScreen::peerName() const
{
    const ReadRequest& request = call() ? call()->request() : m_setup.request;
    return m_setup.teacherSide ? request.studentName : request.teacherName;
}

// Puts into one string what the views show apart from the running clock; as long as it stays
// equal, rebuild() keeps the view. A build function that reads a new piece of state needs that
// state here too, or the view goes stale. For a teacher's connected call, muted, microphone
// present, 45 seconds left, the key is the stage name, m-, the quality name and c.
QString ReadCallScreen::viewKey() const
{
    ReadCall* shown = call();
    if (!shown)
        return QString();
    QString key = toName(shown->stage());
    if (auto* student = qobject_cast<StudentCall*>(shown))
        key += u' ' + toName(student->microphone()) + (student->answering() ? u'a' : u'-');
    if (shown->stage() == Stage::connected) {
        const TasmeeCallStatus status = shown->call() ? shown->call()->status() : TasmeeCallStatus{};
        key += (status.muted ? u'm' : u'-') + QString(status.microphoneLost ? u'l' : u'-') + toName(status.quality)
               + (shown->remaining() <= kClosingPhase ? u'c' : u'-');
    }
    if (shown->outcome())
        key += u' ' + toName(*shown->outcome());
    return key;
}

// Replaces the whole view when the key changed and otherwise touches the clock text alone. Without
// that split, the tick would throw the view away every second, with its focus and its pulse.
void ReadCallScreen::rebuild()
{
    ReadCall* shown = call();
    if (!shown || m_released)
        return;
    const QString key = viewKey();
    if (key != m_viewKey || !m_view) {
        // Read before the old view is hidden, since hiding takes the focus away from its widgets.
        const bool hadFocus = m_view && m_view->isAncestorOf(QApplication::focusWidget());
        m_viewKey = key;
        // Both point into the old view, so they are cleared first; the build functions set them
        // again where they apply.
        m_clockText = nullptr;
        m_autofocus = nullptr;
        if (m_view) {
            // Hidden now but deleted later: the change may come from a click on a button inside
            // this view, whose handler is still running.
            m_view->hide();
            m_view->deleteLater();
        }
        m_view = buildView();
        m_slot->addWidget(m_view);
        callAnnounce(*m_view);
        // A hidden screen leaves the focus to showEvent(). A visible one gives it to the view's
        // preferred button, or takes it itself when the old view had it, so that Space and Escape
        // still arrive here.
        if (isVisible()) {
            if (m_autofocus)
                m_autofocus->setFocus(Qt::OtherFocusReason);
            else if (hadFocus || !hasFocus())
                setFocus(Qt::OtherFocusReason);
        }
    } else if (m_clockText) {
        m_clockText->setText(readClock(double(shown->remaining().count()) / 1000.0, callArabic()));
    }
    emit rebuilt();
}

// Picks the view by stage and, for ringing and calling, by the type of call. A ringing call that
// is no StudentCall, or a calling one that is no TeacherCall, falls through to the joining view,
// which needs nothing beyond ReadCall.
QWidget* ReadCallScreen::buildView()
{
    ReadCall& shown = *call();
    switch (shown.stage()) {
    case Stage::ringing:
        if (auto* student = qobject_cast<StudentCall*>(&shown))
            return buildRinging(*student);
        break;
    case Stage::calling:
        if (auto* teacher = qobject_cast<TeacherCall*>(&shown))
            return buildCalling(*teacher);
        break;
    case Stage::joining: return buildJoining(shown);
    case Stage::connected: return buildTalking(shown);
    case Stage::over: return buildOver(shown);
    }
    return buildJoining(shown);
}

namespace {

// Starts a view with a stretch on top; a build function ends with its own, and the two centre the
// content vertically. The view has no parent until rebuild() puts it in the slot.
QWidget* readCallViewFrame(QVBoxLayout*& column)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("readCallView"));
    column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addStretch(1);
    return view;
}

} // namespace

QWidget* ReadCallScreen::buildRinging(StudentCall& call)
{
    const AppLocalizations& t = AppLocalizations::of();
    const ReadRequest& request = call.request();
    const bool female = request.gender == ReadGender::female;
    QVBoxLayout* column = nullptr;
    QWidget* view = readCallViewFrame(column);
    view->setProperty("stage", QStringLiteral("ringing"));
    column->addWidget(callAvatarPulse(request.teacherName, request.gender, Qt::white, kCallAvatar), 0,
                      Qt::AlignHCenter);
    column->addWidget(callLine(*this, QStringLiteral("readCallName"), request.teacherName,
                               ZorvaTextRole::HeadlineSmall, 1.0, true));
    column->addWidget(callLive(callLine(*this, QStringLiteral("readCallTitle"),
                                        female ? t.readCallIsCallingFemale() : t.readCallIsCallingMale(),
                                        ZorvaTextRole::BodyLarge, 0.8, false)));
    column->addWidget(new ReadTrackChip(request.track), 0, Qt::AlignHCenter);
    if (call.microphone() != MicrophoneAccess::Allowed) {
        QPointer<StudentCall> guard(&call);
        column->addWidget(callMicBlocked(call.microphone(), [guard] {
            if (guard)
                guard->checkMicrophone();
        }));
    }
    ReadDisc* decline = ReadDisc::end(t.readCallDecline());
    decline->setObjectName(QStringLiteral("readCallDecline"));
    ReadDisc::Look acceptLook;
    acceptLook.icon = QStringLiteral("call");
    acceptLook.label = t.readCallAccept();
    acceptLook.fill = readcall::kGreen;
    ReadDisc* accept = callDisc(QStringLiteral("readCallAccept"), acceptLook);
    // While the answer is under way both discs are disabled, so neither a second accept nor a
    // decline can be sent. Accept shows the busy arc at full strength, while decline fades.
    const bool answering = call.answering();
    decline->setEnabled(!answering);
    accept->setEnabled(!answering);
    accept->setBusy(answering);
    QPointer<StudentCall> guard(&call);
    // The view is the context, so the connection ends when the view is deleted; the guarded
    // pointer covers a call that goes before the view does.
    connect(decline, &QAbstractButton::clicked, view, [guard] {
        if (guard)
            fireAndForget(guard->decline(), QStringLiteral("[read-teacher] decline"));
    });
    connect(accept, &QAbstractButton::clicked, view, [guard] {
        if (guard)
            fireAndForget(guard->accept(), QStringLiteral("[read-teacher] accept"));
    });
    column->addSpacing(12);
    column->addLayout(callSpreadRow({decline, accept}));
    column->addStretch(1);
    // Enter then accepts the ring. A disabled disc cannot take the focus, so while answering it
    // goes to the screen instead.
    if (!answering)
        m_autofocus = accept;
    return view;
}

// The teacher's side of a ring. No button is marked for autofocus, so when the screen takes the
// focus, Enter does not stop the ring.
QWidget* ReadCallScreen::buildCalling(TeacherCall& call)
{
    const AppLocalizations& t = AppLocalizations::of();
    const ReadRequest& request = call.request();
    QVBoxLayout* column = nullptr;
    QWidget* view = readCallViewFrame(column);
    view->setProperty("stage", QStringLiteral("calling"));
    column->addWidget(callAvatarPulse(request.studentName, request.gender, Qt::white, kCallAvatar), 0,
                      Qt::AlignHCenter);
    column->addWidget(callLive(callLine(*this, QStringLiteral("readCallTitle"),
                                        fillIn(t.readCallCallingName(), {{u"name", request.studentName}}),
                                        ZorvaTextRole::HeadlineSmall, 1.0, true)));
    column->addWidget(callLine(*this, QStringLiteral("readCallBody"), t.readCallCallingNote(),
                               ZorvaTextRole::BodyMedium, 0.78, false));
    column->addWidget(new ReadTrackChip(request.track), 0, Qt::AlignHCenter);
    ReadDisc* stop = ReadDisc::end(t.readCallEndSession());
    stop->setObjectName(QStringLiteral("readCallEnd"));
    QPointer<TeacherCall> guard(&call);
    connect(stop, &QAbstractButton::clicked, view, [guard] {
        if (guard)
            fireAndForget(guard->cancelRing(), QStringLiteral("[read-teacher] cancel ring"));
    });
    column->addSpacing(12);
    column->addLayout(callSpreadRow({stop}));
    column->addStretch(1);
    return view;
}

// Serves both sides and is buildView()'s fallback, so it uses ReadCall alone and takes the name
// from peerName().
QWidget* ReadCallScreen::buildJoining(ReadCall& call)
{
    const AppLocalizations& t = AppLocalizations::of();
    QVBoxLayout* column = nullptr;
    QWidget* view = readCallViewFrame(column);
    view->setProperty("stage", QStringLiteral("joining"));
    column->addWidget(callAvatarPulse(peerName(), call.request().gender, Qt::white, kCallAvatar), 0,
                      Qt::AlignHCenter);
    column->addWidget(callLive(callLine(*this, QStringLiteral("readCallTitle"), t.readCallJoiningTitle(),
                                        ZorvaTextRole::HeadlineSmall, 1.0, true)));
    column->addWidget(callLine(*this, QStringLiteral("readCallBody"), t.readCallJoiningNote(),
                               ZorvaTextRole::BodyMedium, 0.78, false));
    ReadDisc* hangUp = ReadDisc::end(t.readCallEndSession());
    hangUp->setObjectName(QStringLiteral("readCallEnd"));
    QPointer<ReadCall> guard(&call);
    connect(hangUp, &QAbstractButton::clicked, view, [guard] {
        if (guard)
            fireAndForget(guard->hangUp(), QStringLiteral("[read-teacher] hang up"));
    });
    column->addSpacing(12);
    column->addLayout(callSpreadRow({hangUp}));
    column->addStretch(1);
    return view;
}

QWidget* ReadCallScreen::buildTalking(ReadCall& call)
{
    const AppLocalizations& t = AppLocalizations::of();
    // A call that has no voice call yet shows neutral values.
    const TasmeeCallStatus status = call.call() ? call.call()->status() : TasmeeCallStatus{};
    const bool closing = call.remaining() <= kClosingPhase;
    QVBoxLayout* column = nullptr;
    QWidget* view = readCallViewFrame(column);
    view->setProperty("stage", QStringLiteral("connected"));

    auto* clockPill = new ReadPill;
    clockPill->setObjectName(QStringLiteral("readCallClockPill"));
    auto* dot = new QWidget;
    dot->setObjectName(QStringLiteral("readCallDot"));
    dot->setFixedSize(8, 8);
    dot->setProperty("dotColor", closing ? readcall::kDeepRed : readcall::kDotGreen);
    dot->setAttribute(Qt::WA_StyledBackground);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                           .arg((closing ? readcall::kDeepRed : readcall::kDotGreen).name()));
    clockPill->row()->addWidget(dot, 0, Qt::AlignVCenter);
    // Kept in a member because rebuild() writes the new time into this label as long as the view
    // stays the same.
    m_clockText = callLine(*this, QStringLiteral("readCallClock"),
                           readClock(double(call.remaining().count()) / 1000.0, callArabic()),
                           ZorvaTextRole::TitleMedium, 1.0, true,
                           closing ? std::optional<QColor>(readcall::kRed) : std::nullopt);
    {
        ZorvaTextStyle style = m_clockText->textStyle();
        // Tabular figures keep the pill from jittering as the digits change.
        style.fallback.prepend(QStringLiteral("monospace"));
        m_clockText->setTextStyle(style);
    }
    clockPill->row()->addWidget(m_clockText);

    auto* signalPill = new ReadPill;
    signalPill->setObjectName(QStringLiteral("readCallSignalPill"));
    const bool weak = status.quality == CallQuality::bad || status.quality == CallQuality::veryBad
                      || status.quality == CallQuality::down;
    if (weak)
        signalPill->row()->addWidget(callLine(*this, QStringLiteral("readCallWeak"), t.readCallWeak(),
                                              ZorvaTextRole::LabelLarge, 1.0, true, readcall::kRed));
    auto* bars = new ReadSignalBars(status.quality);
    bars->setObjectName(QStringLiteral("readCallBars"));
    signalPill->row()->addWidget(bars);
    auto* pills = new QHBoxLayout;
    pills->addWidget(clockPill);
    pills->addStretch(1);
    pills->addWidget(signalPill);
    // Position 0 is above the frame's opening stretch, so the pills stay at the top while the rest
    // is centred below.
    column->insertLayout(0, pills);

    if (closing)
        column->addWidget(callLive(callLine(*this, QStringLiteral("readCallEndingSoon"), t.readCallEndingSoon(),
                                            ZorvaTextRole::TitleSmall, 1.0, true, readcall::kRed)));
    if (status.microphoneLost) {
        auto* banner = new QWidget;
        banner->setObjectName(QStringLiteral("readCallMicLost"));
        banner->setAttribute(Qt::WA_StyledBackground);
        banner->setStyleSheet(QStringLiteral("#readCallMicLost { background: rgba(240,113,103,0.16); "
                                             "border-radius: 12px; }"));
        auto* row = new QHBoxLayout(banner);
        row->setContentsMargins(12, 8, 12, 8);
        auto* icon = new ZorvaIconView(QStringLiteral("mic_off"), 20);
        icon->setColor(readcall::kRed);
        row->addWidget(icon);
        ZorvaText* text = readOnDark(t.readCallMicLost(), callStyle(*this, ZorvaTextRole::BodyMedium), 0.9);
        text->setAlignment(Qt::AlignLeading);
        row->addWidget(text, 1);
        auto* choose = new ZorvaButton(ZorvaButton::Kind::Text, t.readCallChooseMic());
        choose->setObjectName(QStringLiteral("readCallChooseMic"));
        choose->setTint(Qt::white);
        connect(choose, &QAbstractButton::clicked, view,
                [this] { fireAndForget(pickDevice(true), QStringLiteral("[read-teacher] devices")); });
        row->addWidget(choose);
        banner->setAccessibleName(t.readCallMicLost());
        banner->setProperty("liveRegion", true);
        column->addWidget(banner);
    }
    column->addWidget(callAvatarPulse(peerName(), call.request().gender, readcall::kGreen, kTalkAvatar), 0,
                      Qt::AlignHCenter);
    column->addWidget(
        callLine(*this, QStringLiteral("readCallName"), peerName(), ZorvaTextRole::HeadlineSmall, 1.0, true));
    column->addWidget(callLive(callLine(*this, QStringLiteral("readCallTitle"), t.readCallConnected(),
                                        ZorvaTextRole::TitleSmall, 1.0, true, readcall::kGreen)));

    ReadDisc::Look micLook;
    micLook.icon = QStringLiteral("settings_voice");
    micLook.label = t.readCallMicrophone();
    ReadDisc* microphone = callDisc(QStringLiteral("readCallMicrophone"), micLook);
    ReadDisc::Look muteLook;
    muteLook.icon = status.muted ? QStringLiteral("mic_off") : QStringLiteral("mic");
    muteLook.label = t.readCallMute();
    muteLook.tooltip = t.readCallMuteTip();
    ReadDisc* mute = callDisc(QStringLiteral("readCallMute"), muteLook);
    mute->setActive(status.muted);
    ReadDisc* hangUp = ReadDisc::end(t.readCallEndSession());
    hangUp->setObjectName(QStringLiteral("readCallEnd"));
    ReadDisc::Look speakerLook;
    speakerLook.icon = QStringLiteral("volume_up");
    speakerLook.label = t.readCallSpeaker();
    ReadDisc* speaker = callDisc(QStringLiteral("readCallSpeaker"), speakerLook);
    QPointer<ReadCall> guard(&call);
    // Captured by value, so a click asks for the opposite of what this view shows. It does not go
    // stale for long: the muted state is in the key, and a change brings a new view with a new
    // value.
    const bool muted = status.muted;
    connect(microphone, &QAbstractButton::clicked, view,
            [this] { fireAndForget(pickDevice(true), QStringLiteral("[read-teacher] devices")); });
    connect(mute, &QAbstractButton::clicked, view, [guard, muted] {
        if (guard)
            fireAndForget(guard->setMuted(!muted), QStringLiteral("[read-teacher] mute"));
    });
    connect(hangUp, &QAbstractButton::clicked, view, [guard] {
        if (guard)
            fireAndForget(guard->hangUp(), QStringLiteral("[read-teacher] hang up"));
    });
    connect(speaker, &QAbstractButton::clicked, view,
            [this] { fireAndForget(pickDevice(false), QStringLiteral("[read-teacher] devices")); });
    column->addSpacing(12);
    column->addLayout(callSpreadRow({microphone, mute, hangUp, speaker}));
    column->addStretch(1);
    return view;
}

QWidget* ReadCallScreen::buildOver(ReadCall& call)
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool female = call.request().gender == ReadGender::female;
    const ReadOverLook look = readOverLook(call, female, m_setup.teacherSide);
    QVBoxLayout* column = nullptr;
    QWidget* view = readCallViewFrame(column);
    view->setProperty("stage", QStringLiteral("over"));
    auto* badge = new ReadOverBadge(look.icon, look.color);
    badge->setObjectName(QStringLiteral("readCallOverBadge"));
    badge->setProperty("iconName", look.icon);
    badge->setProperty("badgeColor", look.color);
    column->addWidget(badge, 0, Qt::AlignHCenter);
    column->addWidget(callLive(
        callLine(*this, QStringLiteral("readCallTitle"), look.title, ZorvaTextRole::HeadlineSmall, 1.0, true)));
    if (!look.body.isEmpty())
        column->addWidget(
            callLine(*this, QStringLiteral("readCallBody"), look.body, ZorvaTextRole::BodyLarge, 0.8, false));
    const bool again = !m_setup.teacherSide && call.outcome() == Outcome::dropped;
    auto* back = new ReadWideButton(again ? t.readOverRequestAgain() : t.readOverBack(),
                                    female ? readcall::kFemaleButton : readcall::kMaleButton);
    back->setObjectName(QStringLiteral("readCallBack"));
    connect(back, &QAbstractButton::clicked, view, [this] { requestLeave(); });
    column->addSpacing(16);
    column->addWidget(back);
    column->addStretch(1);
    // Enter closes the end view at once, while Space does not, as ReadCallButton passes it on.
    m_autofocus = back;
    return view;
}

// Lists the devices, shows the window, then switches the voice call to the one picked. Each wait
// can outlast the screen or the call, so after the first one the code goes through the guarded
// pointers and not through this.
QCoro::Task<> ReadCallScreen::pickDevice(bool microphone)
{
    ReadCall* shown = call();
    if (!shown || !shown->call())
        co_return;
    QPointer<ReadCallScreen> self(this);
    QPointer<TasmeeCall> voice(shown->call());
    QList<CallDevice> devices;
    try {
        QCoro::Task<QList<CallDevice>> listing = microphone ? voice->microphones() : voice->speakers();
        devices = co_await std::move(listing);
    } catch (const std::exception& error) {
        qDebug().noquote() << u"[read-teacher] devices: "_qs + QString::fromUtf8(error.what());
        co_return;
    }
    if (!self || !self->isVisible() || !voice)
        co_return;
    const AppLocalizations& t = AppLocalizations::of();
    const QString title = microphone ? t.readCallMicrophone() : t.readCallSpeaker();
    QCoro::Task<std::optional<CallDevice>> picking = pickReadCallDevice(self, title, devices);
    const std::optional<CallDevice> picked = co_await std::move(picking);
    // Nothing picked, or the voice call ended while the window was open: there is nothing to
    // switch.
    if (!picked || !voice)
        co_return;
    try {
        QCoro::Task<> using_ = microphone ? voice->useMicrophone(*picked) : voice->useSpeaker(*picked);
        co_await std::move(using_);
    } catch (const std::exception& error) {
        qDebug().noquote() << u"[read-teacher] device: "_qs + QString::fromUtf8(error.what());
    }
}

// Reads the muted state at the moment of the key press, unlike the mute disc, which uses the state
// its view was built with. Does nothing before there is a voice call or once the call is over.
void ReadCallScreen::toggleMute()
{
    ReadCall* shown = call();
    if (!shown || !shown->call() || shown->stage() == Stage::over)
        return;
    fireAndForget(shown->setMuted(!shown->call()->status().muted), QStringLiteral("[read-teacher] mute"));
}

void ReadCallScreen::keyPressEvent(QKeyEvent* event)
{
    ReadCall* shown = call();
    // Space also arrives here from a focused call button, which ignores it. Repeats of a held key
    // are accepted but do not toggle, or the microphone would flicker on and off. With no voice
    // call, the key goes to the base class.
    if (event->key() == Qt::Key_Space && shown && shown->call() && shown->stage() != Stage::over) {
        if (!event->isAutoRepeat())
            toggleMute();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        requestLeave();
        // Accepted even when requestLeave() refuses, so that Escape during a call goes no further
        // up.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ReadCallScreen::event(QEvent* event)
{
    // Escape is the screen's own Back, never a window shortcut's.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            // Accepting makes Qt send Escape as an ordinary key press instead of running a
            // shortcut, and keyPressEvent() handles it.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

// Leaves when the call is over and otherwise returns false and changes nothing, so a running call
// has to be ended with its own button first.
bool ReadCallScreen::requestLeave()
{
    ReadCall* shown = call();
    if (!shown || shown->stage() != Stage::over)
        return false;
    leave();
    return true;
}

// Removing the route is the normal way out. Without a navigator, or when it does not remove the
// route, the screen hides and releases itself, so the call and the display hold do not wait for
// its destruction.
void ReadCallScreen::leave()
{
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this); navigator && navigator->removeRoute(this))
        return;
    hide();
    release();
}

// Ends the screen's work once, whichever of leave() and the destructor comes first. Only a call
// made here is disposed; a controller handed in stays with its giver. The shared service is kept
// by a copy in a timer that belongs to the application, since the screen may be gone when it
// fires.
void ReadCallScreen::release()
{
    if (m_released)
        return;
    // Set first, so a change that arrives during the steps below finds onCallChanged() and
    // rebuild() switched off.
    m_released = true;
    m_tick.stop();
    m_ratingWait.stop();
    if (m_keepAwake)
        m_keepAwake->release();
    // Cut before dispose(), whose own changes must not reach this screen any more.
    disconnect(m_listening);
    if (m_ownCall)
        m_ownCall->dispose();
    // Disposing a call that was still under way sends its end in the background;
    // a shared service stays until that request has had its time.
    if (m_setup.sharedService)
        QTimer::singleShot(kServiceGrace, qApp, [hold = m_setup.sharedService] { Q_UNUSED(hold); });
}

// The gender comes from the call if there is one, else from the setup, so the tone is right before
// an own call exists.
void ReadCallScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ReadRequest& request = call() ? call()->request() : m_setup.request;
    const QColor tone = request.gender == ReadGender::female ? readcall::kFemaleTone : readcall::kMaleTone;
    // The tone a quarter of the way to black at the top, down to the ground.
    const QColor top = QColor::fromRgbF(tone.redF() * 0.75f, tone.greenF() * 0.75f, tone.blueF() * 0.75f);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, readcall::kGround);
    painter.fillRect(rect(), readcall::kGround);
    painter.fillRect(rect(), gradient);
}

QCoro::Task<> openReadCallScreen(QWidget* context, ReadCallScreenSetup setup)
{
    // Looked up before the screen is made: with no navigator the coroutine ends at once and no
    // display hold or call is started.
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new ReadCallScreen(std::move(setup));
    const QString route = QString::fromLatin1(ReadCallScreen::kRouteName);
    QCoro::Task<> waiting = navigator->pushAndWait(screen, route);
    co_await std::move(waiting);
}

QCoro::Task<> openReadCallScreen(QWidget* context, std::shared_ptr<ReadTeacherService> service, ReadRequest request,
                                 bool teacherSide, ReadCallScreenSetup base)
{
    // These three replace whatever base held. Going in as the shared service, it outlives the
    // screen by the grace period in release().
    base.sharedService = std::move(service);
    base.request = std::move(request);
    base.teacherSide = teacherSide;
    QCoro::Task<> opening = openReadCallScreen(context, std::move(base));
    co_await std::move(opening);
}

} // namespace zorva
