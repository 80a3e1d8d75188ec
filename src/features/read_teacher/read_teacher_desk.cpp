/*
 * The teacher's desk polls the service and shows presence, the live session, the queue of students
 * and a log of past requests. Each handler launches a coroutine that calls the service, stores the
 * outcome in members and calls rebuild(), which swaps the body if the snapshot of what it shows
 * has changed. The coroutines can outlast the widget, so they copy m_alive before the first wait
 * and test it before touching members again. m_acting, m_nudging, m_busy and m_inCall mark work
 * under way and decide which controls are usable. While the teacher is on line, leaving the screen
 * or the application also switches the presence off.
 */
#include "features/read_teacher/read_teacher_desk.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base_ui/zorva_dialog.h"
#include "content/live/read_teacher_service.h"
#include "features/content_status/content_ui.h"
#include "features/read_teacher/read_call_screen.h"
#include "features/read_teacher/read_history_screen.h"
#include "features/read_teacher/read_teacher_components.h"
#include "features/read_teacher/read_teachers_cards.h"
#include "features/read_teacher/read_teacher_page.h"
#include "features/read_teacher/read_teacher_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "services/app_exit_tasks.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "utils/clock_timer.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <utility>

namespace zorva {

namespace {

// Corner radii and spacing in pixels. The row radius is shared by the live card, the request cards
// and the log boxes.
constexpr int kDeskPresenceRadius = 26;
constexpr int kDeskRowRadius = 20;
constexpr int kDeskGap = 12;
constexpr int kDeskPadding = 16;

QColor readDeskDeepTone(ReadGender gender)
{
    return gender == ReadGender::female ? kReadFemaleDeep : kReadMaleDeep;
}

// Every interface language other than English counts as Arabic here, which decides the digits of
// the queue positions.
bool readDeskArabic()
{
    return !content_ui::english();
}

// A rounded box painted under its children: a fill (or the gender gradient) and a border.
class ReadDeskBox : public QWidget {
public:
    // A default-constructed, invalid QColor stands for "none": paintEvent then skips the fill or
    // the border.
    ReadDeskBox(int radius, QColor fill, QColor border, QWidget* parent = nullptr)
        : QWidget(parent), m_radius(radius), m_fill(std::move(fill)), m_border(std::move(border))
    {
    }
    // Once set, the gradient takes precedence over the fill colour given at construction.
    void setGradient(ReadGender gender)
    {
        m_gradient = gender;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half pixel inset keeps the 1 pixel border sharp and within the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, m_radius, m_radius);
        if (m_gradient) {
            painter.fillPath(path, readGenderGradient(*m_gradient, box, layoutDirection() == Qt::RightToLeft));
        } else if (m_fill.isValid()) {
            painter.fillPath(path, m_fill);
        }
        if (m_border.isValid()) {
            painter.setPen(QPen(m_border, 1));
            painter.drawPath(path);
        }
    }

private:
    int m_radius;
    QColor m_fill;
    QColor m_border;
    std::optional<ReadGender> m_gradient;
};

// The live-session card is one tap target.
class ReadDeskTapBox : public ReadDeskBox {
public:
    ReadDeskTapBox(int radius, QColor fill, QColor border, std::function<void()> tapped)
        : ReadDeskBox(radius, std::move(fill), std::move(border)), m_tapped(std::move(tapped))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Acts on release, and just when the pointer is still inside, so dragging off the card
        // cancels the tap. Calling m_tapped is the last step, so the card is not touched after
        // whatever the callback does.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_tapped)
            m_tapped();
    }

private:
    std::function<void()> m_tapped;
};

// The teacher's avatar inside a white ring, bright while on line and faint while hidden.
class ReadDeskAvatarRing : public QWidget {
public:
    ReadDeskAvatarRing(QWidget* avatar, bool online) : m_online(online)
    {
        setObjectName(QStringLiteral("readDeskAvatarRing"));
        auto* inside = new QHBoxLayout(this);
        // The margin equals the pen width, which leaves exactly the room the ring needs around the
        // avatar.
        inside->setContentsMargins(kRing, kRing, kRing, kRing);
        inside->addWidget(avatar);
    }
    bool online() const { return m_online; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(Qt::white, m_online ? 0.9 : 0.3), kRing));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the ellipse moves in by half the width. Around a 64
        // pixel avatar the box is 68, the path runs from 1 to 67 and the stroke covers 0 to 2,
        // meeting the avatar's edge.
        const double half = kRing / 2.0;
        painter.drawEllipse(QRectF(rect()).adjusted(half, half, -half, -half));
    }

private:
    static constexpr int kRing = 2;
    bool m_online;
};

// Makes a label in the given role. A weight is applied to a copy of the label's own style and set
// back, so the role's size and the chosen colour survive.
ZorvaText* readDeskText(const QString& text, ZorvaTextRole role, std::optional<QColor> color = std::nullopt,
                        std::optional<int> weight = std::nullopt)
{
    ZorvaText* label = content_ui::text(text, role, color);
    if (weight) {
        ZorvaTextStyle style = label->textStyle();
        style.weight = *weight;
        label->setTextStyle(style);
    }
    return label;
}

// Builds one icon-and-text line without a parent, so the caller has to put it into a layout. The
// name becomes the object name by which the note can be found.
QWidget* readDeskNote(const QString& icon, const QString& text, const QString& name)
{
    auto* note = new QWidget;
    note->setObjectName(name);
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    auto* glyph = new ZorvaIconView(icon, 18);
    glyph->setColorRole(QPalette::PlaceholderText);
    // Stays level with the first line when the text wraps.
    row->addWidget(glyph, 0, Qt::AlignTop);
    ZorvaText* words = content_ui::text(text, ZorvaTextRole::BodySmall);
    ZorvaTextStyle style = words->textStyle();
    style.height = 1.5;
    words->setTextStyle(style);
    words->setObjectName(QStringLiteral("readDeskNoteText"));
    row->addWidget(words, 1);
    return note;
}

// Picks the text, icon and error mark of a log row. Both pointers must be valid and are written on
// every path; just a missed request sets the error mark.
QString readDeskStatusText(const AppLocalizations& t, const ReadRequest& request, QString* icon, bool* error)
{
    *error = false;
    // Declined and cancelled are tested before activeAt, since such a request may never have
    // become active and would otherwise be shown as missed.
    if (request.status == ReadStatus::declined) {
        *icon = QStringLiteral("do_not_disturb");
        return t.readDeskLogDeclined();
    }
    if (request.status == ReadStatus::cancelled) {
        *icon = QStringLiteral("cancel");
        return t.readDeskLogWithdrawn();
    }
    // Neither declined nor cancelled, yet without a time of becoming active: the session did not
    // come about.
    if (!request.activeAt) {
        *icon = QStringLiteral("call_missed");
        *error = true;
        return t.readDeskLogMissed();
    }
    *icon = QStringLiteral("check_circle");
    return t.readDeskLogEnded();
}

// The teacher's call screen; the service stays alive in this frame while it is open.
QCoro::Task<> readDeskCallScreen(QWidget* context, std::shared_ptr<ReadTeacherService> service, ReadRequest request)
{
    ReadCallScreenSetup setup;
    // The setup carries a bare pointer, so the shared pointer is taken by value and held by this
    // coroutine. A reference parameter could dangle after the first suspension.
    setup.service = service.get();
    setup.request = std::move(request);
    setup.teacherSide = true;
    QCoro::Task<> showing = openReadCallScreen(context, std::move(setup));
    co_await std::move(showing);
}

// Takes the service by value and uses nothing of the desk, so it can run on after the desk is
// destroyed or while the application exits.
QCoro::Task<> readDeskSwitchOff(std::shared_ptr<ReadTeacherService> service)
{
    QCoro::Task<ReadProfile> switching = service->setOnline(false);
    co_await std::move(switching);
}

// Explains a blocked microphone and finishes when the window is closed. The outcome of the dialog
// is not used.
QCoro::Task<> readDeskMicWindow(QWidget* context, MicrophoneAccess access)
{
    const AppLocalizations& t = AppLocalizations::of();
    ZorvaDialogOptions options;
    options.maxWidth = 460;
    const QString title = t.readTeacherMicTitleForHost();
    const QString howTo = readMicHowTo(access);
    const QString ok = t.readDeskOk();
    // Captures its own copies of the texts, so building the content does not depend on locals of
    // this coroutine.
    ZorvaDialog::Builder builder = [title, howTo, ok](ZorvaDialog& dialog) -> QWidget* {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("readDeskMicWindow"));
        const ZorvaScheme scheme = ZorvaScheme::of(*dialog.surface());
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(24, 24, 24, 20);
        column->setSpacing(12);
        auto* icon = new ZorvaIconView(QStringLiteral("mic_off"), 36);
        icon->setColor(scheme.error);
        column->addWidget(icon, 0, Qt::AlignHCenter);
        auto* heading = new ZorvaText(title, scheme.text(ZorvaTextRole::TitleLarge));
        heading->setAlignment(Qt::AlignHCenter);
        column->addWidget(heading);
        auto* text = new ZorvaText(howTo, scheme.text(ZorvaTextRole::BodyMedium));
        text->setObjectName(QStringLiteral("readDeskMicHowTo"));
        text->setAlignment(Qt::AlignHCenter);
        column->addWidget(text);
        auto* button = new ZorvaButton(ZorvaButton::Kind::Tonal, ok);
        button->setObjectName(QStringLiteral("readDeskMicOk"));
        // The click handler holds a guarded pointer, so a click that arrives once the dialog is
        // gone does nothing.
        QPointer<ZorvaDialog> owner(&dialog);
        QObject::connect(button, &QAbstractButton::clicked, content, [owner] {
            if (owner)
                owner->done(true);
        });
        column->addWidget(button, 0, Qt::AlignHCenter);
        dialog.setInitialFocus(button);
        return content;
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, std::move(builder), options);
    co_await std::move(showing);
}

} // namespace

// Just a denial for the whole device gets the device text; every other value gets the text for the
// user's own setting, so call it when access is not allowed.
QString readMicHowTo(MicrophoneAccess access)
{
    const AppLocalizations& t = AppLocalizations::of();
    return access == MicrophoneAccess::DeniedForDevice ? t.readTeacherMicDeviceForHost()
                                                       : t.readTeacherMicUserForHost();
}

// What the body showed last, so that a poll that changed nothing leaves it alone.
struct TeacherDeskScreen::Shown {
    std::optional<ReadDesk> desk;
    // Kept as text because two failed polls carry different exception objects. Equal wording
    // compares equal, so a repeated failure does not make the body again.
    QString error;
    QList<ReadRequest> recent;
    QSet<QString> nudged;
    // A student's uid, whereas acting below holds a request's id.
    std::optional<QString> nudging;
    std::optional<QString> acting;
    bool busy = false;
    // Compares every field. Whatever state makeBody() comes to read must be added here as well, or
    // a change in it would not reach the screen; palette changes are handled by restyle().
    bool operator==(const Shown&) const = default;
};

// The attention, clock and exit-task members read m_options, not the moved-from parameter, so
// m_options must be declared ahead of them in the class. Options left empty fall back to the
// application-wide services.
TeacherDeskScreen::TeacherDeskScreen(std::shared_ptr<ReadTeacherService> service, std::function<void()> notTeacher,
                                     TeacherDeskOptions options, QWidget* parent)
    : ZorvaThemedWidget(parent), m_service(std::move(service)), m_notTeacher(std::move(notTeacher)),
      m_options(std::move(options)), m_attention(m_options.attention.value_or(CallAttention::window())),
      m_clock(m_options.clock ? *m_options.clock : Clock::system()),
      m_exitTasks(m_options.exitTasks ? *m_options.exitTasks : AppExitTasks::instance()),
      m_alive(std::make_shared<bool>(true)), m_poll(std::make_unique<ClockTimer>())
{
    setObjectName(QStringLiteral("teacherDesk"));
    // Filled in just when the caller gave no function of its own, which lets a test or host
    // replace the call screen.
    if (!m_options.openCall)
        m_options.openCall = readDeskCallScreen;
    if (!m_options.history) {
        m_options.history = [](std::shared_ptr<ReadTeacherService> owner, ReadGender gender) -> QWidget* {
            // The page takes the service by plain reference, so something else has to own it. The
            // handler below does nothing when it runs; its captured pointer is what holds the
            // service until the page's connections go.
            auto* page = new ReadHistoryScreen(*owner, gender, true);
            // The page may outlive the desk (a navigator emptied at once): it keeps the service.
            QObject::connect(page, &QObject::destroyed, [owner] { Q_UNUSED(owner); });
            return page;
        };
    }
    const content_ui::PageFrame frame = content_ui::pageFrame(this);
    m_bar = frame.bar;
    m_body = frame.body;
    // Neither a desk nor an error exists yet, so this first pass shows the loading body until
    // refresh() answers.
    rebuild();
    // Passing true marks the first load: requests already waiting are taken as known and do not
    // ring.
    fireAndForget(refresh(true), QStringLiteral("[read-teacher] desk"));
    fireAndForget(loadRecent(), QStringLiteral("[read-teacher] recent"));
    // The timer's callback outlives this constructor, so it goes through a guarded pointer; the
    // destructor stops the timer as well.
    QPointer<TeacherDeskScreen> self(this);
    m_poll->startPeriodic(m_clock, m_options.pollPeriod, [self] {
        if (self)
            fireAndForget(self->refresh(false), QStringLiteral("[read-teacher] desk"));
    });
}

// Clearing m_alive comes first: coroutines still waiting share the flag and return on waking
// without touching the dead object. Nothing can be awaited here, so the closing work is launched
// and left to run.
TeacherDeskScreen::~TeacherDeskScreen()
{
    *m_alive = false;
    // The exit task is registered under this address, which must not stay in the registry after
    // the object is gone.
    m_exitTasks.clear(this);
    m_poll->stop();
    // Takes back a summons just when this desk raised one.
    if (m_summoned && m_attention.dismiss)
        m_attention.dismiss();
    if (m_chime)
        fireAndForget(m_chime->stop(), QStringLiteral("[read-teacher] chime"));
    m_chime.reset();
    // Read from members that still exist in the destructor's body. The presence last reported as
    // on line is withdrawn, as there is no longer a desk to receive requests.
    if (online()) {
        // Not awaited: the screen is gone, and the task holds the service.
        fireAndForget(readDeskSwitchOff(m_service), QStringLiteral("[read-teacher] switch off"));
    }
}

// Until the profile has arrived, or when it names no gender, the masculine title is used. The
// title can therefore change after the first answer, which rebuild() checks for.
QString TeacherDeskScreen::title() const
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool female = m_desk && m_desk->profile.gender == ReadGender::female;
    return female ? t.readDeskTitleFemale() : t.readDeskTitleMale();
}

// Fetches the desk and shows it; failures are kept in m_error and do not reach the caller. The
// flag first is passed on to announce(), where it suppresses the chime and the summons.
QCoro::Task<> TeacherDeskScreen::refresh(bool first)
{
    // The copy lives in the coroutine's own frame, so it can be read after the wait even when the
    // object is gone.
    std::shared_ptr<bool> alive = m_alive;
    const QDateTime now = m_clock.now();
    // A poll also carries a beat while the teacher is on line and beatPeriod has passed since the
    // last one, or none was sent. With a period of 30 seconds, a poll 20 seconds after the last
    // beat carries none and one at 30 does.
    const bool beat = online() && (!m_lastBeat || m_lastBeat->msecsTo(now) >= m_options.beatPeriod.count());
    std::exception_ptr failure;
    bool notTeacher = false;
    try {
        QCoro::Task<ReadDesk> asking = m_service->desk(beat);
        ReadDesk answer = co_await std::move(asking);
        if (!*alive)
            co_return;
        // Counts failures as well as successes, but just those that arrive while the desk exists.
        ++m_answered;
        // Recorded after success, so a beat that failed is tried again at the next poll. The time
        // is the one taken before the request, so a slow answer does not stretch the interval.
        if (beat)
            m_lastBeat = now;
        // Must come before the move on the next line, which empties the answer.
        announce(answer, first);
        m_desk = std::move(answer);
        m_error = nullptr;
        rebuild();
        // Runs after m_desk is replaced, because it decides by the presence just received.
        holdExit();
        co_return;
    } catch (const ReadRefused& refused) {
        notTeacher = refused.reason() == ReadRefusal::notTeacher;
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure path resumes from the same wait and needs its own check.
    if (!*alive)
        co_return;
    ++m_answered;
    // The account is not a teacher's: the owner is told and the body stays as it is, with no error
    // stored and no rebuild.
    if (notTeacher) {
        if (m_notTeacher)
            m_notTeacher();
        co_return;
    }
    // m_desk is left alone, so a failed poll keeps the last known desk on screen with an error
    // note. The full error page appears just when no desk was ever loaded.
    m_error = failure;
    rebuild();
}

// Finds requests that were not in the queue before, sounds the chime, and summons the teacher if
// the window is not in front.
void TeacherDeskScreen::announce(const ReadDesk& desk, bool first)
{
    QList<ReadRequest> fresh;
    QSet<QString> queued;
    for (const ReadRequest& request : desk.queue) {
        queued.insert(request.id);
        if (!m_seen.contains(request.id))
            fresh << request;
    }
    // Forgets ids that have left the queue, so a request that comes back counts as new. With a and
    // b known and a queue of b and c, c is fresh, a is dropped and the set becomes b and c.
    m_seen.intersect(queued);
    for (const ReadRequest& request : fresh)
        m_seen.insert(request.id);
    // The set is brought up to date before this return, so requests that arrived with the first
    // load or during a call do not ring at a later poll.
    if (fresh.isEmpty() || first || m_inCall)
        return;
    // Made at the first need and reused afterwards. The factory's result is tested before use, so
    // having no chime just means silence.
    if (!m_chime)
        m_chime = ringToneFactory()(RingSound::chime);
    if (m_chime)
        fireAndForget(m_chime->start(), QStringLiteral("[read-teacher] chime"));
    // The chime has sounded by now; a window in front needs no further summons. Without an
    // isInFront function the window is treated as not in front.
    if (m_attention.isInFront && m_attention.isInFront())
        return;
    const AppLocalizations& t = AppLocalizations::of();
    // When several requests arrive together, the first in the queue gives the summons its name and
    // track.
    const ReadRequest& lead = fresh.first();
    const QString title = lead.track == ReadTrack::mutoon ? t.readDeskNewMutoonRequest() : t.readDeskNewRequest();
    const QString body = fillIn(t.readDeskNewRequestBody(), {{u"name", lead.studentName}});
    // Remembered so that openCall() or the destructor can dismiss the summons later.
    m_summoned = true;
    if (m_attention.summon)
        m_attention.summon(title, body);
}

// While on line, keeps a task registered that switches the presence off when the application
// exits. m_exitHeld limits the clearing to a task this desk has set.
void TeacherDeskScreen::holdExit()
{
    if (online()) {
        // The task captures the service and not the desk, so it depends on no member when it runs.
        std::shared_ptr<ReadTeacherService> service = m_service;
        m_exitTasks.set(this, [service] { return readDeskSwitchOff(service); });
        m_exitHeld = true;
    } else if (m_exitHeld) {
        m_exitTasks.clear(this);
        m_exitHeld = false;
    }
}

// Gives true at once when access is allowed. Otherwise it shows the explanation, waits until that
// is closed and gives false. The desk may have gone in the meantime, so callers test their own
// alive flag next.
QCoro::Task<bool> TeacherDeskScreen::microphoneFree()
{
    const MicrophoneAccess access =
        m_options.microphone ? m_options.microphone() : MicrophonePrivacy::instance().check();
    if (access == MicrophoneAccess::Allowed)
        co_return true;
    QCoro::Task<> showing = readDeskMicWindow(this, access);
    co_await std::move(showing);
    co_return false;
}

QCoro::Task<> TeacherDeskScreen::setOnline(bool on)
{
    std::shared_ptr<bool> alive = m_alive;
    if (on) {
        // A blocked microphone is told, but it does not keep the teacher off line.
        QCoro::Task<bool> checking = microphoneFree();
        co_await std::move(checking);
    }
    if (!*alive)
        co_return;
    // Set once the microphone window is closed; it disables the switch until the whole change is
    // over.
    m_busy = true;
    rebuild();
    std::exception_ptr failure;
    try {
        QCoro::Task<ReadProfile> switching = m_service->setOnline(on);
        co_await std::move(switching);
        // Going on line counts as a beat, so the refresh that follows does not send another one
        // straight away.
        if (on && *alive)
            m_lastBeat = m_clock.now();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive)
        co_return;
    // Handled outside the catch block, with the exception kept until now. On failure the desk is
    // not fetched again, and the switch still shows the old presence.
    if (failure) {
        say(readErrorText(AppLocalizations::of(), failure));
    } else {
        // The switch stays disabled during this fetch, so it becomes usable again together with
        // the presence the service now reports. refresh() stores its own failures, so the reset of
        // m_busy below is still reached.
        QCoro::Task<> refreshing = refresh(false);
        co_await std::move(refreshing);
    }
    if (!*alive)
        co_return;
    m_busy = false;
    rebuild();
}

QCoro::Task<> TeacherDeskScreen::callStudent(ReadRequest request)
{
    // Ignores the request while another one is being handled or a call is open.
    if (m_acting || m_inCall)
        co_return;
    std::shared_ptr<bool> alive = m_alive;
    QCoro::Task<bool> checking = microphoneFree();
    const bool free = co_await std::move(checking);
    // Unlike going on line, a call does need the microphone: without it the service is not asked
    // and the student stays in the queue.
    if (!free || !*alive)
        co_return;
    // Replaces this request's buttons with a progress ring and disables those of the others.
    m_acting = request.id;
    rebuild();
    std::exception_ptr failure;
    bool refused = false;
    bool withdrawn = false;
    try {
        QCoro::Task<> calling = m_service->call(request.id);
        co_await std::move(calling);
    } catch (const ReadRefused& refusal) {
        // Exceptions are noted here and dealt with below, because C++ does not allow co_await
        // inside a handler and the refresh has to be awaited.
        refused = true;
        // To the teacher both reasons mean the same, that the student is no longer waiting, so
        // they share one message.
        withdrawn = refusal.reason() == ReadRefusal::withdrawn || refusal.reason() == ReadRefusal::gone;
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive)
        co_return;
    // Cleared before the call screen opens, as m_inCall takes over as the guard from there.
    m_acting.reset();
    rebuild();
    // The call screen opens just after the service has accepted the call.
    if (!failure) {
        QCoro::Task<> opening = openCall(request);
        co_await std::move(opening);
        co_return;
    }
    const AppLocalizations& t = AppLocalizations::of();
    // The wording follows the student's gender, not the teacher's.
    if (withdrawn)
        say(request.gender == ReadGender::female ? t.readDeskWithdrewFemale() : t.readDeskWithdrewMale());
    else
        say(readErrorText(t, failure));
    // A refusal shows that the queue on screen is out of date, so it is fetched at once. Other
    // failures, such as a lost connection, leave that to the next poll.
    if (refused) {
        QCoro::Task<> refreshing = refresh(false);
        co_await std::move(refreshing);
    }
}

// Opens the call screen for a request just called or for the live session's card, and returns when
// the screen has closed and the desk is up to date.
QCoro::Task<> TeacherDeskScreen::openCall(ReadRequest request)
{
    if (m_inCall)
        co_return;
    std::shared_ptr<bool> alive = m_alive;
    // Set before the first wait, so a second tap finds it and returns. It also keeps announce()
    // quiet while the call is open.
    m_inCall = true;
    if (m_chime) {
        QCoro::Task<> stopping = m_chime->stop();
        // Waited for, so that the chime has ended before the call screen opens.
        co_await std::move(stopping);
    }
    if (!*alive)
        co_return;
    if (m_summoned) {
        // Reset together with the dismissal, so the destructor does not dismiss the same summons
        // again.
        m_summoned = false;
        if (m_attention.dismiss)
            m_attention.dismiss();
    }
    if (m_options.openCall) {
        QCoro::Task<> calling = m_options.openCall(this, m_service, request);
        co_await std::move(calling);
    }
    if (!*alive)
        co_return;
    // Lowered before the refresh, so requests new in that answer can ring again.
    m_inCall = false;
    QCoro::Task<> both = refreshAndLog();
    co_await std::move(both);
}

QCoro::Task<> TeacherDeskScreen::decline(ReadRequest request)
{
    if (m_acting)
        co_return;
    std::shared_ptr<bool> alive = m_alive;
    // Shows the progress ring on this card and blocks further calls and refusals until the answer
    // is in.
    m_acting = request.id;
    rebuild();
    std::exception_ptr failure;
    bool refused = false;
    try {
        QCoro::Task<> declining = m_service->decline(request.id);
        co_await std::move(declining);
    } catch (const ReadRefused&) {
        refused = true;
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (refused) {
        // The request has usually gone already; nothing to tell.
        qDebug().noquote() << u"[read-teacher] decline: "_qs + errorText(failure);
    }
    // The log line above uses locals alone, which is why it may come before this check.
    if (!*alive)
        co_return;
    if (failure && !refused)
        say(readErrorText(AppLocalizations::of(), failure));
    m_acting.reset();
    rebuild();
    // Runs whatever the outcome was, so the card leaves the queue if the service dropped the
    // request, and the log can show it.
    QCoro::Task<> both = refreshAndLog();
    co_await std::move(both);
}

// Fetches the desk and then the log, one after the other. The check in between is needed because
// the second fetch is a call on this object.
QCoro::Task<> TeacherDeskScreen::refreshAndLog()
{
    std::shared_ptr<bool> alive = m_alive;
    QCoro::Task<> refreshing = refresh(false);
    co_await std::move(refreshing);
    if (!*alive)
        co_return;
    QCoro::Task<> loading = loadRecent();
    co_await std::move(loading);
}

QCoro::Task<> TeacherDeskScreen::nudge(ReadRequest request)
{
    std::shared_ptr<bool> alive = m_alive;
    // Marks the student rather than the request, so every log row of the same student shows the
    // ring and later the sent mark.
    m_nudging = request.studentUid;
    rebuild();
    std::exception_ptr failure;
    try {
        QCoro::Task<> nudging = m_service->nudge(request.id);
        co_await std::move(nudging);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        qDebug().noquote() << u"[read-teacher] nudge: "_qs + errorText(failure);
    if (!*alive)
        co_return;
    const AppLocalizations& t = AppLocalizations::of();
    if (failure) {
        say(t.readDeskNudgeFailed());
    } else {
        // Entries are added and not taken out again here, so a student stays marked as long as
        // this desk exists. A failed nudge adds none and leaves the button for another try.
        m_nudged.insert(request.studentUid);
        say(t.readDeskNudgeSent());
    }
    m_nudging.reset();
    rebuild();
}

// Fetches the request log. The log is secondary, so a failure is written to the debug output and
// the list already shown stays.
QCoro::Task<> TeacherDeskScreen::loadRecent()
{
    std::shared_ptr<bool> alive = m_alive;
    try {
        QCoro::Task<QList<ReadRequest>> asking = m_service->recent();
        QList<ReadRequest> answer = co_await std::move(asking);
        if (!*alive)
            co_return;
        m_recent = std::move(answer);
        rebuild();
    } catch (...) {
        qDebug().noquote() << u"[read-teacher] recent: "_qs + errorText(std::current_exception());
    }
}

QCoro::Task<> TeacherDeskScreen::openHistory()
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(this);
    // Without a navigator above the desk, or without a page factory, the button does nothing.
    if (!m_options.history || !navigator)
        co_return;
    // Masculine while no desk has loaded or the profile names no gender, in line with title().
    const ReadGender gender = m_desk ? m_desk->profile.gender.value_or(ReadGender::male) : ReadGender::male;
    QWidget* page = m_options.history(m_service, gender);
    if (!page)
        co_return;
    // No member is used after this wait, so no alive check follows it.
    QCoro::Task<> showing = navigator->pushAndWait(page, QStringLiteral("read-teacher-history"));
    co_await std::move(showing);
}

void TeacherDeskScreen::say(const QString& text) const
{
    content_ui::notice(this, text);
}

void TeacherDeskScreen::restyle()
{
    // Texts take their colours when made: a new palette makes the body again.
    m_lastShown.reset();
    // An empty title differs from the real one, which makes rebuild() build the bar again too.
    m_barTitle.clear();
    rebuild();
}

// Brings the bar and the body in line with the members. It is cheap to call after any change,
// because nothing is replaced when neither the title nor the snapshot differs.
void TeacherDeskScreen::rebuild()
{
    if (!m_bar || !m_body)
        return;
    // The bar depends on the title alone, so polls leave it and its button in place.
    if (m_barTitle != title()) {
        m_barTitle = title();
        QPointer<TeacherDeskScreen> self(this);
        QAbstractButton* history = content_ui::barIconButton(
            QStringLiteral("history"), AppLocalizations::of().readDeskHistory(), QStringLiteral("readDeskHistory"));
        connect(history, &QAbstractButton::clicked, this, [self] {
            if (self)
                fireAndForget(self->openHistory(), QStringLiteral("[read-teacher] history"));
        });
        m_bar->setBody(readTeacherPageBar(this, m_barTitle, {history}));
    }
    // The values are given in the order in which Shown declares its fields, so the two must be
    // changed together.
    Shown now{m_desk,
              m_error ? errorText(m_error) : QString(),
              m_recent,
              m_nudged,
              m_nudging,
              m_acting,
              m_busy};
    // Keeping the present widgets when nothing changed spares the scroll position, the keyboard
    // focus and a button that is being pressed.
    if (m_lastShown && *m_lastShown == now)
        return;
    m_lastShown = std::make_unique<Shown>(std::move(now));
    // Carries the scroll position over to the new body. The loading and error bodies are not
    // scroll areas, so the cast gives null and the position stays 0.
    int scrolled = 0;
    if (auto* old = qobject_cast<QScrollArea*>(m_body->body()))
        scrolled = old->verticalScrollBar()->value();
    m_body->setBody(makeBody());
    if (auto* scroll = qobject_cast<QScrollArea*>(m_body->body()))
        scroll->verticalScrollBar()->setValue(scrolled);
    // Sent just when a new body was put in place.
    emit shown();
}

// Builds one of three bodies from the members: loading before the first answer, an error page if
// that answer failed, or the desk itself. The widgets get their values here and are not updated
// later; a change means a new body.
QWidget* TeacherDeskScreen::makeBody()
{
    const AppLocalizations& t = AppLocalizations::of();
    QPointer<TeacherDeskScreen> self(this);
    if (!m_desk && !m_error)
        return zorvaLoadingBody();
    if (!m_desk) {
        auto* message = new ZorvaMessage(QStringLiteral("cloud_off"), readErrorText(t, m_error), t.readDeskRetry(),
                                         [self] {
                                             if (self)
                                                 fireAndForget(self->refresh(true), QStringLiteral("[read-teacher] desk"));
                                         });
        message->setObjectName(QStringLiteral("readDeskFailed"));
        return message;
    }
    const ReadDesk& desk = *m_desk;
    const ReadProfile& profile = desk.profile;
    // The gender is optional; comparing it like this makes an unknown one fall back to the
    // masculine tones and wording.
    const bool female = profile.gender == ReadGender::female;
    const ReadGender gender = female ? ReadGender::female : ReadGender::male;
    const bool on = profile.online;
    const bool arabic = readDeskArabic();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QColor success = ZorvaEduTheme::successOn(palette());

    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(kDeskPadding, kDeskPadding, kDeskPadding, kDeskPadding);
    rows->setSpacing(kDeskGap);

    // The presence card.
    {
        auto* card = new ReadDeskBox(kDeskPresenceRadius, QColor(), QColor());
        card->setGradient(gender);
        card->setObjectName(QStringLiteral("readDeskPresence"));
        ReadListLook::castShadow(*card, gender);
        auto* inside = new QVBoxLayout(card);
        inside->setContentsMargins(18, 18, 18, 18);
        inside->setSpacing(14);
        auto* header = new QHBoxLayout;
        header->setSpacing(14);
        // The avatar gets no status and so draws no dot; the ring around it shows the presence
        // instead.
        header->addWidget(new ReadDeskAvatarRing(new ReadAvatar(profile.name, gender, 64), on), 0, Qt::AlignTop);
        auto* who = new QVBoxLayout;
        who->setSpacing(4);
        who->addWidget(readDeskText(profile.name, ZorvaTextRole::TitleMedium, Qt::white, 700));
        QList<ReadTrack> approved;
        // The fixed list sets the order on screen, whatever order the profile keeps its tracks in.
        for (ReadTrack track : {ReadTrack::quran, ReadTrack::mutoon})
            if (profile.tracks.count(track))
                approved << track;
        if (!approved.isEmpty()) {
            QStringList names;
            for (ReadTrack track : approved)
                names << ReadTrackLook::shortName(track, t);
            ZorvaText* line = readDeskText(fillIn(t.readDeskApprovedFor(), {{u"tracks", joinDetails(names, !t.isEnglish())}}),
                                           ZorvaTextRole::BodySmall, withOpacity(Qt::white, 0.9));
            line->setObjectName(QStringLiteral("readDeskApproved"));
            who->addWidget(line);
        }
        for (ReadTrack track : approved) {
            const ReadRecord& record = track == ReadTrack::mutoon ? profile.mutoon : profile.quran;
            // A track with neither sessions nor a rating has nothing to show and gets no row.
            if (record.sessions <= 0 && !record.rating)
                continue;
            auto* trackRow = new QWidget;
            trackRow->setObjectName(QStringLiteral("readDeskTrackRow"));
            auto* line = new QHBoxLayout(trackRow);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            // With a single approved track, the line above already names it.
            if (approved.size() > 1)
                line->addWidget(readDeskText(ReadTrackLook::shortName(track, t), ZorvaTextRole::LabelMedium,
                                             Qt::white, 700));
            if (record.rating) {
                auto* stars = new ReadStars(*record.rating, int(record.ratingCount), 15);
                // Changes the palette of this one widget, for text on the dark gradient. The stars
                // keep their own colour, which does not come from the palette.
                QPalette white = stars->palette();
                white.setColor(QPalette::WindowText, Qt::white);
                stars->setPalette(white);
                line->addWidget(stars);
            }
            if (record.sessions > 0) {
                ZorvaText* sessions = readDeskText(readSessionsText(t, record.sessions), ZorvaTextRole::LabelMedium,
                                                   withOpacity(Qt::white, 0.9));
                sessions->setObjectName(QStringLiteral("readDeskSessions"));
                line->addWidget(sessions);
            }
            line->addStretch(1);
            who->addWidget(trackRow);
        }
        header->addLayout(who, 1);
        inside->addLayout(header);

        auto* panel = new ReadDeskBox(16, withOpacity(Qt::white, 0.14), QColor());
        auto* switchRow = new QHBoxLayout(panel);
        switchRow->setContentsMargins(14, 10, 14, 10);
        auto* words = new QVBoxLayout;
        words->setSpacing(2);
        words->addWidget(readDeskText(female ? t.readDeskAvailableFemale() : t.readDeskAvailableMale(),
                                      ZorvaTextRole::TitleSmall, Qt::white, 700));
        const QString subtitle = on ? (female ? t.readDeskSeenFemale() : t.readDeskSeenMale())
                                    : (female ? t.readDeskHiddenFemale() : t.readDeskHiddenMale());
        ZorvaText* subtitleText = readDeskText(subtitle, ZorvaTextRole::BodySmall, withOpacity(Qt::white, 0.9));
        subtitleText->setObjectName(QStringLiteral("readDeskPresenceSubtitle"));
        words->addWidget(subtitleText);
        switchRow->addLayout(words, 1);
        auto* toggle = new ZorvaSwitch(on);
        toggle->setObjectName(QStringLiteral("readDeskSwitch"));
        // White thumbs on the gradient; the active track green, the inactive one a faint white.
        QPalette tones = toggle->palette();
        tones.setColor(QPalette::Highlight, QColor(0x1E, 0x9E, 0x63));
        tones.setColor(QPalette::HighlightedText, Qt::white);
        tones.setColor(QPalette::PlaceholderText, Qt::white);
        tones.setColor(QPalette::Base, withOpacity(Qt::white, 0.24));
        toggle->setPalette(tones);
        // Unusable while a change is under way. With the service closed, a teacher who is off line
        // cannot go on line, but one who is on line can still leave.
        toggle->setEnabled(!(m_busy || (desk.closed && !on)));
        // Qt has already flipped the button when clicked arrives, so it is set back first.
        // setChecked does not emit clicked, so this does not loop. The switch moves when a refresh
        // brings the new presence and the body is made again.
        connect(toggle, &QAbstractButton::clicked, this, [self, toggle, on] {
            // The switch shows the presence the service reports, not the click.
            toggle->setChecked(on);
            if (self)
                fireAndForget(self->setOnline(!on), QStringLiteral("[read-teacher] presence"));
        });
        switchRow->addWidget(toggle, 0, Qt::AlignVCenter);
        inside->addWidget(panel);
        rows->addWidget(card);
    }

    // The note on the service and the presence.
    if (desk.closed && desk.desktopOff)
        rows->addWidget(readDeskNote(QStringLiteral("lock_clock"), t.readErrorDesktopPaused(),
                                     QStringLiteral("readDeskNote")));
    else if (desk.closed)
        rows->addWidget(readDeskNote(QStringLiteral("lock_clock"), t.readErrorMaintenance(),
                                     QStringLiteral("readDeskNote")));
    else if (on)
        rows->addWidget(readDeskNote(QStringLiteral("computer"),
                                     female ? t.readDeskNoteOnlineFemale() : t.readDeskNoteOnlineMale(),
                                     QStringLiteral("readDeskNote")));
    else
        rows->addWidget(readDeskNote(QStringLiteral("notifications_off"),
                                     female ? t.readDeskNoteOfflineFemale() : t.readDeskNoteOfflineMale(),
                                     QStringLiteral("readDeskNote")));
    // The last poll failed but an earlier one succeeded, so the note stands above contents that
    // may be out of date.
    if (m_error)
        rows->addWidget(readDeskNote(QStringLiteral("cloud_off"), readErrorText(t, m_error),
                                     QStringLiteral("readDeskErrorNote")));

    // The session still running.
    if (desk.live) {
        // A copy for the tap handler, since m_desk is replaced by each successful refresh and a
        // reference into it would dangle.
        const ReadRequest live = *desk.live;
        auto* card = new ReadDeskTapBox(kDeskRowRadius, withOpacity(success, 0.12), withOpacity(success, 0.55),
                                        [self, live] {
                                            if (self)
                                                fireAndForget(self->openCall(live),
                                                              QStringLiteral("[read-teacher] call"));
                                        });
        card->setObjectName(QStringLiteral("readDeskLive"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        row->addWidget(new ReadAvatar(live.studentName, live.gender, 40, true));
        auto* words = new QVBoxLayout;
        words->setSpacing(4);
        words->addWidget(readDeskText(t.readDeskLive(), ZorvaTextRole::LabelLarge, success, 700));
        auto* who = new QHBoxLayout;
        who->setSpacing(8);
        who->addWidget(content_ui::text(live.studentName, ZorvaTextRole::BodyMedium));
        who->addWidget(new ReadTrackChip(live.track));
        who->addStretch(1);
        words->addLayout(who);
        row->addLayout(words, 1);
        row->addWidget(readDeskText(t.readDeskOpen(), ZorvaTextRole::LabelLarge, success, 700), 0, Qt::AlignVCenter);
        auto* arrow = new ZorvaIconView(QStringLiteral("arrow_forward"), 15);
        // The arrow points in the reading direction, so it is flipped in a right-to-left layout.
        arrow->setMirroredInRightToLeft(true);
        arrow->setColor(success);
        row->addWidget(arrow);
        rows->addWidget(card);
    }

    // The queue.
    ZorvaText* incoming = readDeskText(t.readDeskIncoming(), ZorvaTextRole::TitleMedium, std::nullopt, 700);
    rows->addWidget(incoming);
    if (desk.queue.isEmpty()) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("readDeskNoRequests"));
        auto* stack = new QVBoxLayout(empty);
        stack->setContentsMargins(0, 24, 0, 24);
        stack->setSpacing(8);
        // Tells two kinds of empty queue apart: on line and waiting, or hidden, where no student
        // can see the teacher.
        auto* icon = new ZorvaIconView(on ? QStringLiteral("hourglass_empty") : QStringLiteral("visibility_off"), 32);
        icon->setColorRole(QPalette::PlaceholderText);
        stack->addWidget(icon, 0, Qt::AlignHCenter);
        ZorvaText* words = content_ui::text(on ? t.readDeskNoRequests()
                                               : (female ? t.readDeskHiddenFemale() : t.readDeskHiddenMale()),
                                            ZorvaTextRole::BodyMedium, scheme.hint);
        words->setAlignment(Qt::AlignHCenter);
        stack->addWidget(words);
        rows->addWidget(empty);
    }
    // Shared by all the cards: one request at a time, none while a session is live, and none while
    // the service is closed.
    const bool enabled = !m_acting && !desk.live && !desk.closed;
    for (const ReadRequest& request : desk.queue) {
        auto* card = new ReadDeskBox(kDeskRowRadius, scheme.surface, withOpacity(readDeskDeepTone(request.gender), 0.3));
        // The id in the object name lets one card be found among several.
        card->setObjectName(u"readDeskRequest_"_qs + request.id);
        auto* inside = new QVBoxLayout(card);
        inside->setContentsMargins(14, 12, 14, 12);
        inside->setSpacing(10);
        auto* header = new QHBoxLayout;
        header->setSpacing(10);
        // A position of 0 or less means no place in the queue is known, and the disc is left out.
        if (request.position > 0) {
            ZorvaText* place = readDeskText(arabicDigits(request.position, arabic),
                                            ZorvaTextRole::LabelLarge, readDeskDeepTone(request.gender), 700);
            place->setObjectName(QStringLiteral("readDeskPosition"));
            place->setAlignment(Qt::AlignCenter);
            // A light wash of the gender's tone under the place in the queue.
            auto* disc = new ReadDeskBox(13, withOpacity(readDeskDeepTone(request.gender), 0.14), QColor());
            // A side of 26 with the corner radius of 13 given above makes the box a circle.
            disc->setFixedSize(26, 26);
            auto* centre = new QVBoxLayout(disc);
            centre->setContentsMargins(0, 0, 0, 0);
            centre->addWidget(place, 0, Qt::AlignCenter);
            header->addWidget(disc, 0, Qt::AlignVCenter);
        }
        header->addWidget(new ReadAvatar(request.studentName, request.gender, 44, true));
        auto* words = new QVBoxLayout;
        words->setSpacing(4);
        ZorvaText* name = readDeskText(request.studentName, ZorvaTextRole::TitleSmall, std::nullopt, 700);
        // A long name is cut with an ellipsis on one line, so it cannot stretch the card.
        name->setMaxLines(1);
        name->setOverflow(ZorvaTextOverflow::Ellipsis);
        words->addWidget(name);
        auto* asking = new QHBoxLayout;
        asking->setSpacing(8);
        asking->addWidget(content_ui::text(request.gender == ReadGender::female ? t.readDeskAskingFemale()
                                                                               : t.readDeskAskingMale(),
                                           ZorvaTextRole::BodySmall, scheme.hint));
        asking->addWidget(new ReadTrackChip(request.track));
        asking->addStretch(1);
        words->addLayout(asking);
        header->addLayout(words, 1);
        inside->addLayout(header);
        // The request being handled shows a ring in place of its buttons, so it cannot be answered
        // twice.
        if (m_acting == request.id) {
            auto* ring = new ZorvaProgressRing(22);
            ring->setObjectName(QStringLiteral("readDeskCalling"));
            inside->addWidget(ring, 0, Qt::AlignHCenter);
        } else {
            auto* buttons = new QHBoxLayout;
            buttons->setSpacing(10);
            auto* no = new ZorvaButton(ZorvaButton::Kind::Outlined, t.readDeskDecline());
            no->setObjectName(QStringLiteral("readDeskDecline"));
            no->setTint(scheme.error);
            no->setEnabled(enabled);
            auto* yes = new ZorvaButton(ZorvaButton::Kind::Filled, t.readDeskCall(), QStringLiteral("call"));
            yes->setObjectName(QStringLiteral("readDeskCall"));
            // The plain name() leaves out the alpha value. The disabled colour therefore uses the
            // HexArgb form, or its 38 percent opacity would be lost.
            yes->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; } "
                                              "QPushButton:disabled { background: %2; }")
                                   .arg(success.name(), withOpacity(success, 0.38).name(QColor::HexArgb)));
            yes->setTint(QColor(Qt::white));
            yes->setEnabled(enabled);
            // The handlers keep their own copy, because the loop variable refers into m_desk,
            // which the next refresh replaces.
            const ReadRequest chosen = request;
            connect(no, &QAbstractButton::clicked, this, [self, chosen] {
                if (self)
                    fireAndForget(self->decline(chosen), QStringLiteral("[read-teacher] decline"));
            });
            connect(yes, &QAbstractButton::clicked, this, [self, chosen] {
                if (self)
                    fireAndForget(self->callStudent(chosen), QStringLiteral("[read-teacher] call"));
            });
            // Stretches of 1 and 2 give the call button about twice the width of the decline
            // button.
            buttons->addWidget(no, 1);
            buttons->addWidget(yes, 2);
            inside->addLayout(buttons);
        }
        rows->addWidget(card);
    }

    // The request log.
    if (!m_recent.isEmpty()) {
        rows->addSpacing(8);
        ZorvaText* heading = readDeskText(t.readDeskLogHeading(), ZorvaTextRole::TitleMedium, std::nullopt, 700);
        heading->setObjectName(QStringLiteral("readDeskLogHeading"));
        rows->addWidget(heading);
        rows->addWidget(content_ui::text(t.readDeskLogHint(), ZorvaTextRole::BodySmall, scheme.hint));
        for (const ReadRequest& request : m_recent) {
            auto* box = new ReadDeskBox(kDeskRowRadius, QColor(), scheme.divider);
            box->setObjectName(u"readDeskLog_"_qs + request.id);
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(12, 10, 12, 10);
            row->setSpacing(10);
            // No status is passed for past requests, so the avatar shows no dot and is not faded.
            row->addWidget(new ReadAvatar(request.studentName, request.gender, 40));
            auto* words = new QVBoxLayout;
            words->setSpacing(4);
            ZorvaText* name = content_ui::text(request.studentName, ZorvaTextRole::TitleSmall);
            name->setMaxLines(1);
            name->setOverflow(ZorvaTextOverflow::Ellipsis);
            words->addWidget(name);
            QString iconName;
            bool missed = false;
            // Fills iconName and missed as well, so it has to run before the tone and the glyph
            // are made.
            const QString status = readDeskStatusText(t, request, &iconName, &missed);
            const QColor tone = missed ? scheme.error : scheme.hint;
            auto* statusRow = new QHBoxLayout;
            statusRow->setSpacing(6);
            auto* glyph = new ZorvaIconView(iconName, 14);
            glyph->setColor(tone);
            statusRow->addWidget(glyph);
            ZorvaText* statusText = content_ui::text(status, ZorvaTextRole::BodySmall, tone);
            statusText->setObjectName(QStringLiteral("readDeskLogStatus"));
            statusRow->addWidget(statusText, 1);
            statusRow->addWidget(new ReadTrackChip(request.track));
            words->addLayout(statusRow);
            row->addLayout(words, 1);
            // An empty optional equals no uid, so no row shows the ring while nothing is being
            // sent.
            if (m_nudging == request.studentUid) {
                auto* ring = new ZorvaProgressRing(20);
                ring->setObjectName(QStringLiteral("readDeskNudging"));
                row->addWidget(ring);
            } else if (m_nudged.contains(request.studentUid)) {
                auto* sent = new ZorvaIconView(QStringLiteral("mark_email_read"), 22);
                sent->setObjectName(QStringLiteral("readDeskNudged"));
                sent->setColor(success);
                row->addWidget(sent);
            } else {
                auto* ask = new ZorvaButton(ZorvaButton::Kind::Outlined, t.readDeskReconnect(),
                                            QStringLiteral("waving_hand"));
                ask->setObjectName(QStringLiteral("readDeskReconnect"));
                // Copied for the same reason as in the queue: m_recent is replaced when the log is
                // loaded again.
                const ReadRequest chosen = request;
                connect(ask, &QAbstractButton::clicked, this, [self, chosen] {
                    if (self)
                        fireAndForget(self->nudge(chosen), QStringLiteral("[read-teacher] nudge"));
                });
                row->addWidget(ask);
            }
            rows->addWidget(box);
        }
    }
    // Takes up the spare height, so a short desk stays at the top instead of spreading its rows.
    rows->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("readDeskScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the column follow the width of the view, so that texts wrap and just the height
    // scrolls.
    scroll->setWidgetResizable(true);
    scroll->setWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, column));
    return scroll;
}

} // namespace zorva
