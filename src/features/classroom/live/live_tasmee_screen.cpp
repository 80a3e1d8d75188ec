/*
 * Puts both ends of a turn at reciting on screen: the student's form and waiting view, and the
 * teacher's card of the line. In both, a service holds the truth and its changed signal redraws
 * the view through showQueue() or refresh(). A press on the talk button goes out as an action to
 * the service, and the button takes its open or closed look only when the service reports back.
 * The student's service and client exist from join() until leave() or the screen's destruction,
 * and m_service being set is what tells the two views apart. Work that waits runs in coroutines,
 * which check after a wait that the screen still exists.
 */
#include "features/classroom/live/live_tasmee_screen.h"

#include "base/async.h"
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/classroom/live/live_classroom_client.h"
#include "features/classroom/live/live_classroom_service.h"
#include "features/classroom/live/student_lan_dialog.h"
#include "features/classroom/live/student_voice_service.h"
#include "features/classroom/student_work_store.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_model.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>

namespace zorva {

namespace {

// Sizes are in Qt's device-independent pixels. The compact icon and the chip height are read by
// both sizeHint() and paintEvent(), so changing one here keeps the measured and the painted layout
// in step.
constexpr int kTasmeeStateIcon = 56;
constexpr int kTasmeeLargeTalkIcon = 40;
constexpr int kTasmeeCompactTalkIcon = 20;
constexpr int kTasmeeLargeTalkHeight = 140;
constexpr int kTasmeeChipHeight = 32;
constexpr int kTasmeeChipGap = 8;
constexpr int kTasmeeChipRowGap = 4;
// Opacities of the talk button's fill; the outline and the text keep the full colour.
constexpr double kTasmeeTalkingFill = 0.22;
constexpr double kTasmeeIdleFill = 0.10;

// The palette is passed in because a new label has no parent yet and cannot see the screen's own.
// The caller must put the label in a layout, which gives it an owner.
ZorvaText* tasmeeText(const QString& text, ZorvaTextRole role, const QPalette& palette,
                      std::optional<QColor> color = std::nullopt)
{
    auto* label = new ZorvaText(text);
    ZorvaTextStyle style = ZorvaScheme(palette).text(role);
    if (color)
        style.color = *color;
    label->setTextStyle(style);
    return label;
}

// Used on a theme change, when the label already sits in the tree and its own palette is the right
// one. A null label is skipped, which lets restyle() run while the screen is only partly built.
void tasmeeRecolour(ZorvaText* label, ZorvaTextRole role, std::optional<QColor> color)
{
    if (!label)
        return;
    // Starting again from the role's style drops any colour set earlier, so nullopt brings back
    // the role's own colour.
    ZorvaTextStyle style = ZorvaScheme(label->palette()).text(role);
    if (color)
        style.color = *color;
    label->setTextStyle(style);
}

// A grant started from a chip: what it answers shows through the service.
QCoro::Task<> tasmeeGrant(QCoro::Task<bool> granting)
{
    // The bool answer is dropped here; an exception still travels on to whoever runs this task.
    co_await std::move(granting);
}

// Any language other than English counts as Arabic for the choice of digits.
bool tasmeeArabic() { return !AppLocalizations::of().isEnglish(); }

// Returns a field without a parent; tasmeeLabelled() gives it one. The label doubles as
// placeholder and as the name a screen reader speaks.
QLineEdit* tasmeeField(const QString& name, const QString& text, const QString& label, bool digits)
{
    auto* field = new QLineEdit(text);
    field->setObjectName(name);
    field->setPlaceholderText(label);
    field->setAccessibleName(label);
    // Addresses, ports and codes read left to right in both languages.
    field->setLayoutDirection(Qt::LeftToRight);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // This is a hint for on-screen keyboards and rejects nothing: "abc" can still be typed, so
    // join() has to check the port itself.
    if (digits)
        field->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

// A field with its label above it.
QWidget* tasmeeLabelled(QLineEdit* field, const QString& label, const QPalette& palette)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(tasmeeText(label, ZorvaTextRole::LabelLarge, palette));
    column->addWidget(field);
    return box;
}

// One waiting student: the place in the line as a round mark, then the name.
class TasmeeQueueChip : public QAbstractButton {
public:
    // The position counts from 1 and is turned into the interface's digits once, here. The name is
    // stored as the button's text, from which both the size and the painting take it.
    TasmeeQueueChip(int position, const QString& name, QWidget* parent = nullptr)
        : QAbstractButton(parent), m_mark(arabicDigits(position, tasmeeArabic()))
    {
        setText(name);
        setAccessibleName(name);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    QString mark() const { return m_mark; }
    QSize sizeHint() const override
    {
        // Measured with the same font the name is painted in; another font would clip it or leave
        // a gap.
        const QFontMetrics metrics(labelFont());
        const int markSide = kTasmeeChipHeight - 8;
        // From the leading edge: 4 margin, a 24 mark (32 - 8), 8 gap, the name, 14 margin. A name
        // 40 wide gives 4 + 24 + 8 + 40 + 14 = 90.
        return QSize(4 + markSide + 8 + metrics.horizontalAdvance(text()) + 14, kTasmeeChipHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme(palette());
        const QColor accent = ZorvaEduTheme::emeraldOn(palette());
        // Half a pixel in on each side, because the pen of width 1 is centred on the path and its
        // outer half would otherwise be cut off.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(withOpacity(accent, 0.6), 1));
        painter.setBrush(underMouse() || isDown() ? withOpacity(accent, 0.14) : withOpacity(accent, 0.06));
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        const int markSide = kTasmeeChipHeight - 8;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Mirrored by hand, since painter coordinates do not follow the layout direction. In a
        // chip 90 wide the mark starts at 4 left to right and at 90 - 4 - 24 = 62 right to left.
        const QRectF markRect(rtl ? width() - 4 - markSide : 4, 4, markSide, markSide);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(markRect);
        QFont markFont = labelFont();
        markFont.setBold(true);
        painter.setFont(markFont);
        painter.setPen(scheme.onPrimary);
        painter.drawText(markRect, Qt::AlignCenter, m_mark);
        painter.setFont(labelFont());
        painter.setPen(scheme.ink);
        // The name gets what the mark leaves, 8 away from it. In the 90 wide chip that is 36 to 90
        // left to right and 0 to 54 right to left.
        const QRectF textRect = rtl ? QRectF(0, 0, markRect.left() - 8, height())
                                    : QRectF(markRect.right() + 8, 0, width() - markRect.right() - 8, height());
        // Left means the leading edge here: the right one in a right-to-left chip.
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QFont labelFont() const { return ZorvaScheme(palette()).text(ZorvaTextRole::LabelLarge).font(); }
    QString m_mark;
};

} // namespace

// Without a navigator above the context the task completes at once and no screen is made.
QCoro::Task<void> openLiveTasmee(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new LiveTasmeeScreen(ProfileManager::instance());
    QCoro::Task<> shown = navigator->pushAndWait(screen, u"live-tasmee"_qs);
    co_await std::move(shown);
}

// ---- the talk button ------------------------------------------------------

TasmeeTalkButton::TasmeeTalkButton(Size size, Action action, QWidget* parent)
    : QAbstractButton(parent), m_size(size), m_action(std::move(action))
{
    setObjectName(u"tasmeeTalk"_qs);
    setCursor(Qt::PointingHandCursor);
    // Moves now arrive with no button down as well; mouseMoveEvent() looks at m_held first, so
    // those change nothing.
    setMouseTracking(true);
    setAccessibleName(label());
    if (m_size == Size::Large)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Follows m_talking, what the service reported, and not m_held, so the text does not promise an
// open microphone before there is one.
QString TasmeeTalkButton::label() const
{
    const AppLocalizations& t = AppLocalizations::of();
    return m_talking ? t.liveTasmeeMicOpen() : t.liveTasmeeHoldToSpeak();
}

// Changes the look only and does not call the action. That keeps the loop from service to view and
// back from feeding itself.
void TasmeeTalkButton::setTalking(bool talking)
{
    if (talking == m_talking)
        return;
    m_talking = talking;
    setAccessibleName(label());
    updateGeometry();
    update();
}

// The large box has a fixed hint and stretches sideways through its size policy; the compact one
// is measured from its text.
QSize TasmeeTalkButton::sizeHint() const
{
    const ZorvaScheme scheme(palette());
    const AppLocalizations& t = AppLocalizations::of();
    if (m_size == Size::Large)
        return QSize(320, kTasmeeLargeTalkHeight);
    const QFontMetrics metrics(scheme.text(ZorvaTextRole::BodyMedium).font());
    // The wider of the two labels sets the width, so the button does not shrink or grow under the
    // pointer when the label flips. With labels 80 and 100 wide the hint is 16 + 20 + 8 + 100 + 16
    // = 160.
    const int text = std::max(metrics.horizontalAdvance(t.liveTasmeeMicOpen()),
                              metrics.horizontalAdvance(t.liveTasmeeHoldToSpeak()));
    return QSize(16 + kTasmeeCompactTalkIcon + 8 + text + 16, std::max(40, metrics.height() + 20));
}

void TasmeeTalkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvaScheme scheme(palette());
    // The colour tells the speaker whether the microphone is open.
    const QColor colour = m_talking ? ZorvaEduTheme::errorOn(palette()) : ZorvaEduTheme::emeraldOn(palette());
    const double border = m_talking ? 2 : 1;
    // The box moves in by half the border so the whole stroke stays inside the widget: 1 for the
    // open state, 0.5 for the closed one.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    const double radius = m_size == Size::Large ? 24 : 12;
    painter.setPen(QPen(colour, border));
    painter.setBrush(withOpacity(colour, m_talking ? kTasmeeTalkingFill : kTasmeeIdleFill));
    painter.drawRoundedRect(box, radius, radius);

    // A filled microphone while open, a hollow one while closed.
    const QString micIcon = m_talking ? u"mic"_qs : u"mic_none"_qs;
    ZorvaTextStyle textStyle = scheme.text(m_size == Size::Large ? ZorvaTextRole::TitleMedium : ZorvaTextRole::BodyMedium);
    painter.setFont(textStyle.font());
    painter.setPen(colour);
    if (m_size == Size::Large) {
        // Icon and label sit on either side of the middle with 4 to spare each. At height 140 the
        // icon runs from 26 to 66 and the label starts at 74.
        const QRectF icon((width() - kTasmeeLargeTalkIcon) / 2.0, height() / 2.0 - kTasmeeLargeTalkIcon - 4,
                          kTasmeeLargeTalkIcon, kTasmeeLargeTalkIcon);
        ZorvaIcons::paint(painter, icon, micIcon, colour);
        painter.drawText(QRectF(8, height() / 2.0 + 4, width() - 16, height() / 2.0 - 8),
                         Qt::AlignHCenter | Qt::AlignTop, label());
    } else {
        const QFontMetrics metrics(textStyle.font());
        // Icon, gap and the current label are centred as one block. In a button 160 wide with a
        // label of 80 the block is 108 and starts at 26.
        const int content = kTasmeeCompactTalkIcon + 8 + metrics.horizontalAdvance(label());
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const double start = (width() - content) / 2.0;
        // Right to left, the icon takes the right end of the block: 160 - 26 - 20 = 114, with the
        // text from 26 to 106. Left to right, the icon is at 26 and the text starts at 54.
        const double iconX = rtl ? width() - start - kTasmeeCompactTalkIcon : start;
        ZorvaIcons::paint(painter, QRectF(iconX, (height() - kTasmeeCompactTalkIcon) / 2.0, kTasmeeCompactTalkIcon,
                                          kTasmeeCompactTalkIcon),
                          micIcon, colour);
        const double textX = rtl ? start : start + kTasmeeCompactTalkIcon + 8;
        painter.drawText(QRectF(textX, 0, content - kTasmeeCompactTalkIcon - 8, height()),
                         Qt::AlignVCenter | Qt::AlignHCenter, label());
    }
}

// The one gate to the action. Release, drag, leave, focus loss and hiding may all report the end
// of the same press; comparing with m_held lets one true and one false through.
void TasmeeTalkButton::hold(bool held)
{
    if (held == m_held)
        return;
    // Set before the action runs: if the action leads to this button being hidden, the nested
    // hold() already sees the new value.
    m_held = held;
    if (m_action)
        m_action(held);
}

// Only the left button opens the microphone.
void TasmeeTalkButton::mousePressEvent(QMouseEvent* event)
{
    QAbstractButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        hold(true);
}

void TasmeeTalkButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The release is not filtered by button: letting go of another button during a held left press
    // also ends the talking.
    QAbstractButton::mouseReleaseEvent(event);
    hold(false);
}

// After a press Qt keeps sending moves to this widget even when the pointer is outside it, so the
// position is compared with rect(). Coming back inside does not reopen the microphone; that takes
// a new press.
void TasmeeTalkButton::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractButton::mouseMoveEvent(event);
    // Dragged off the button: the microphone closes at once.
    if (m_held && !rect().contains(event->position().toPoint()))
        hold(false);
}

void TasmeeTalkButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    hold(false);
}

// Focus can go elsewhere during a press, for instance when the window changes, and the release may
// then never arrive here.
void TasmeeTalkButton::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    hold(false);
}

// Covers the floor being taken away in mid-speech: the view hides the button, and hiding it sends
// the missing false to the service.
void TasmeeTalkButton::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    hold(false);
}

// ---- the student's screen -------------------------------------------------

LiveTasmeeScreen::LiveTasmeeScreen(ProfileManager& profiles, VoiceLinkDevices devices, QWidget* parent)
    : ZorvaThemedWidget(parent), m_profiles(profiles), m_devices(std::move(devices))
{
    setObjectName(u"liveTasmeeScreen"_qs);
    const AppLocalizations& t = AppLocalizations::of();
    m_body = content_ui::pageWithBar(this, t.liveTasmeeTitle());
    // Made before the labels, because restyle() takes a null m_stack to mean there is nothing to
    // colour yet.
    m_stack = new QStackedWidget;

    auto* joinView = new QWidget;
    auto* lines = new QVBoxLayout(joinView);
    lines->setContentsMargins(24, 24, 24, 24);
    lines->setSpacing(12);
    m_intro = tasmeeText(t.liveTasmeeIntro(), ZorvaTextRole::BodyLarge, palette());
    lines->addWidget(m_intro);
    m_address = tasmeeField(u"tasmeeAddress"_qs, {}, t.liveTasmeeAddress(), false);
    m_port = tasmeeField(u"tasmeePort"_qs, QString::number(LanServerOptions::kPort), t.liveTasmeePort(), true);
    m_code = tasmeeField(u"tasmeeCode"_qs, {}, t.liveTasmeeCode(), true);
    // Runs after the port has its default text, so whatever it writes into the fields stays.
    liveClassroomFillIn(m_address, m_port, m_code);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // Stretch 3 to 1: of 400 free pixels the address gets about 300 and the port about 100.
    row->addWidget(tasmeeLabelled(m_address, t.liveTasmeeAddress(), palette()), 3);
    row->addWidget(tasmeeLabelled(m_port, t.liveTasmeePort(), palette()), 1);
    lines->addLayout(row);
    lines->addWidget(tasmeeLabelled(m_code, t.liveTasmeeCode(), palette()));
    m_joinError = tasmeeText({}, ZorvaTextRole::BodyMedium, palette(), ZorvaEduTheme::errorOn(palette()));
    m_joinError->setObjectName(u"tasmeeJoinError"_qs);
    m_joinError->hide();
    lines->addWidget(m_joinError);
    m_raise = new ZorvaButton(ZorvaButton::Kind::Filled, t.liveTasmeeRaiseHand(), u"front_hand"_qs);
    m_raise->setObjectName(u"tasmeeRaise"_qs);
    connect(m_raise, &QPushButton::clicked, this, [this] { fireAndForget(join(), u"live tasmee: join"_qs); });
    // Enter goes through the button, and click() does nothing on a disabled one, so a second join
    // cannot start this way while one is running.
    connect(m_code, &QLineEdit::returnPressed, m_raise, &QPushButton::click);
    lines->addWidget(m_raise, 0, Qt::AlignLeading);
    m_headset = tasmeeText(t.liveTasmeeHeadset(), ZorvaTextRole::BodySmall, palette());
    lines->addWidget(m_headset);
    lines->addStretch(1);
    // Becomes page 0, the index showJoin() selects; the queue page added further down becomes page
    // 1 for showQueue(). The order of the two addWidget() calls has to match.
    m_stack->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, joinView)));

    auto* queue = new QWidget;
    auto* column = new QVBoxLayout(queue);
    column->setContentsMargins(24, 32, 24, 24);
    column->setSpacing(16);
    m_stateIcon = new ZorvaIconView(u"hourglass_empty"_qs, kTasmeeStateIcon);
    column->addWidget(m_stateIcon, 0, Qt::AlignHCenter);
    m_headline = tasmeeText({}, ZorvaTextRole::TitleLarge, palette());
    m_headline->setObjectName(u"tasmeeHeadline"_qs);
    m_headline->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_headline);
    m_errorLine = tasmeeText({}, ZorvaTextRole::BodyMedium, palette(), ZorvaEduTheme::errorOn(palette()));
    m_errorLine->setObjectName(u"tasmeeError"_qs);
    m_errorLine->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_errorLine);
    // The service is looked up at each call because it comes and goes with join() and leave(). A
    // button still held when leave() returns to the form sends its false from hideEvent(), after
    // the service has been destroyed.
    m_talk = new TasmeeTalkButton(TasmeeTalkButton::Size::Large, [this](bool talking) {
        if (m_service)
            fireAndForget(m_service->setTalking(talking), u"live tasmee: talk"_qs);
    });
    column->addWidget(m_talk);
    m_leave = new ZorvaButton(ZorvaButton::Kind::Outlined, t.liveTasmeeLeave(), u"close"_qs);
    m_leave->setObjectName(u"tasmeeLeave"_qs);
    connect(m_leave, &QPushButton::clicked, this, [this] { fireAndForget(leave(), u"live tasmee: leave"_qs); });
    column->addWidget(m_leave, 0, Qt::AlignHCenter);
    column->addStretch(1);
    m_stack->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, queue)));

    m_body->setBody(m_stack);
    // The intro and headset lines were made in their role's own colour; this gives them the hint
    // colour. No service exists yet, so it does not switch to the queue view.
    restyle();
    showJoin();
    // The form is usable before the id arrives. Until then m_studentId is empty and join() answers
    // as it does for a student without one.
    fireAndForget(loadStudentId(), u"live tasmee: student id"_qs);
}

// Nothing here calls lowerHand(): that is a coroutine that has to be awaited, and a destructor
// cannot wait. Within this screen only leave() lowers the hand.
LiveTasmeeScreen::~LiveTasmeeScreen()
{
    // The service goes before the client it polls through.
    m_service.reset();
    m_client.reset();
}

void LiveTasmeeScreen::restyle()
{
    if (!m_stack)
        return;
    const QColor hint = ZorvaScheme(palette()).hint;
    tasmeeRecolour(m_intro, ZorvaTextRole::BodyLarge, hint);
    tasmeeRecolour(m_headset, ZorvaTextRole::BodySmall, hint);
    tasmeeRecolour(m_joinError, ZorvaTextRole::BodyMedium, ZorvaEduTheme::errorOn(palette()));
    tasmeeRecolour(m_headline, ZorvaTextRole::TitleLarge, std::nullopt);
    tasmeeRecolour(m_errorLine, ZorvaTextRole::BodyMedium, ZorvaEduTheme::errorOn(palette()));
    // The state icon's colour depends on the floor state as well as the theme, so showQueue() sets
    // it. Without a service the form is showing and must stay.
    if (m_service)
        showQueue();
}

// Reads the id once per screen, so one imported later is seen by the next screen. m_idLoaded turns
// true even when the id is empty: it means the reading ended, not that an id was found.
QCoro::Task<> LiveTasmeeScreen::loadStudentId()
{
    // Taken before the first wait, while the screen surely exists; after the wait, members may be
    // touched only if it is still set.
    QPointer<LiveTasmeeScreen> self(this);
    const StudentWorkStore store(m_profiles);
    QCoro::Task<QString> reading = store.studentId();
    const QString id = co_await std::move(reading);
    if (!self)
        co_return;
    m_studentId = id;
    m_idLoaded = true;
    emit shown();
}

// Locks both buttons, since joining and leaving make and destroy the same client and service and
// must not overlap.
void LiveTasmeeScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_raise->setEnabled(!busy);
    m_leave->setEnabled(!busy);
}

// Shows m_error as it stands, so callers set or clear it first.
void LiveTasmeeScreen::showJoin()
{
    m_joinError->setText(m_error.value_or(QString()));
    m_joinError->setVisible(m_error.has_value());
    m_stack->setCurrentIndex(0);
    emit shown();
}

// Both the way into the queue view and the handler for each change of the service. It reads
// everything afresh, so it does not matter which change caused the call.
void LiveTasmeeScreen::showQueue()
{
    if (!m_service)
        return;
    const AppLocalizations& t = AppLocalizations::of();
    const VoiceFloorState state = m_service->state();
    const bool onAir = state == VoiceFloorState::onAir;
    m_stateIcon->setName(onAir ? u"mic"_qs : u"hourglass_empty"_qs);
    m_stateIcon->setColor(onAir ? ZorvaEduTheme::successOn(palette()) : ZorvaScheme(palette()).hint);
    if (onAir)
        m_headline->setText(t.liveTasmeeYourTurn());
    else if (state == VoiceFloorState::waiting)
        m_headline->setText(fillIn(t.liveTasmeeNumber(),
                                   {{u"position", arabicDigits(m_service->position(), tasmeeArabic())}}));
    else
        m_headline->setText(t.liveTasmeeNotQueued());
    const std::optional<QString> error = m_service->error();
    m_errorLine->setText(error.value_or(QString()));
    m_errorLine->setVisible(error.has_value());
    m_talk->setTalking(m_service->isTalking());
    // Hiding a button that is still held makes it report false, so a turn that ends during a press
    // also stops the talking.
    m_talk->setVisible(onAir);
    m_stack->setCurrentIndex(1);
    emit shown();
}

// Checks the form, builds client and service, then raises the hand. The checks return before
// anything is built, so a bad form leaves no service and contacts nobody.
QCoro::Task<> LiveTasmeeScreen::join()
{
    // A service that exists blocks a new join even when its hand was refused; leave() has to clear
    // it first.
    if (m_busy || m_service)
        co_return;
    const AppLocalizations& t = AppLocalizations::of();
    const QString address = m_address->text().trimmed();
    bool number = false;
    // number turns false for text that is no integer, such as "abc" or an empty field, where
    // toInt() returns 0.
    const int port = m_port->text().trimmed().toInt(&number, 10);
    // The upper bound matters for the cast to quint16 below: 70000 would wrap to 4464 and reach
    // for a different port.
    if (address.isEmpty() || !number || port <= 0 || port > 65535) {
        m_error = t.liveTasmeeBadAddress();
        showJoin();
        co_return;
    }
    if (m_studentId.isEmpty()) {
        m_error = t.liveTasmeeNoStudentId();
        showJoin();
        co_return;
    }
    // Cleared here so that the form leave() comes back to shows no old message.
    m_error.reset();
    setBusy(true);
    const std::optional<ProfileModel> profile = m_profiles.activeProfile();
    const QString name = profile ? ProfileDisplayName::displayName(*profile, t) : QString();
    // The code is passed on unchecked; a wrong one comes back as an error of the service and shows
    // in the queue view. The client comes first because the service is built on it.
    m_client = std::make_unique<LiveClassroomClient>(address, quint16(port), m_code->text().trimmed());
    m_service = std::make_unique<StudentVoiceService>(*m_client, address, m_studentId, name, m_devices);
    // Connected before the hand is raised, so changes made while that is under way already reach
    // the view.
    connect(m_service.get(), &Observable::changed, this, &LiveTasmeeScreen::showQueue);
    // The view switches before the answer is in; the leave button stays disabled until raiseHand()
    // finishes.
    showQueue();
    QPointer<LiveTasmeeScreen> self(this);
    try {
        QCoro::Task<> raising = m_service->raiseHand();
        co_await std::move(raising);
    } catch (...) {
        // Not a refusal of the teacher's computer: logged by the caller; the student can still leave.
        if (self)
            setBusy(false);
        throw;
    }
    if (self)
        setBusy(false);
}

QCoro::Task<> LiveTasmeeScreen::leave()
{
    if (m_busy || !m_service)
        co_return;
    setBusy(true);
    QPointer<LiveTasmeeScreen> self(this);
    // The service is watched separately from the screen, because the wait below gives other code
    // the chance to destroy it.
    QPointer<StudentVoiceService> service(m_service.get());
    // The hand goes down before the shutdown, while the service and its client are still there to
    // carry the request.
    QCoro::Task<> lowering = service->lowerHand();
    co_await std::move(lowering);
    if (!self || !service)
        co_return;
    QCoro::Task<> ending = service->shutdown();
    co_await std::move(ending);
    if (!self)
        co_return;
    // The same order as in the destructor, service before client. With m_service null the talk
    // action and showQueue() do nothing, and join() is possible again.
    m_service.reset();
    m_client.reset();
    setBusy(false);
    showJoin();
}

// ---- the teacher's queue panel --------------------------------------------

TasmeeQueuePanel::TasmeeQueuePanel(LiveClassroomService& service, QWidget* parent)
    : ZorvaThemedWidget(parent), m_service(service)
{
    setObjectName(u"tasmeeQueuePanel"_qs);
    const AppLocalizations& t = AppLocalizations::of();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ZorvaCard(ZorvaCard::Look{
        .radius = 16,
        .fill = [](const QPalette& p) { return ZorvaScheme(p).surface; },
        .border = [](const QPalette& p) { return ZorvaScheme(p).divider; },
    });
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    m_title = tasmeeText(t.tasmeeQueueTitle(), ZorvaTextRole::TitleMedium, palette());
    column->addWidget(m_title);
    m_empty = tasmeeText(t.tasmeeQueueEmpty(), ZorvaTextRole::BodyMedium, palette());
    m_empty->setObjectName(u"tasmeeQueueEmpty"_qs);
    column->addWidget(m_empty);

    m_onAirRow = new QWidget;
    auto* row = new QHBoxLayout(m_onAirRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_onAirIcon = new ZorvaIconView(u"mic"_qs, 22);
    row->addWidget(m_onAirIcon, 0, Qt::AlignVCenter);
    m_onAirLine = tasmeeText({}, ZorvaTextRole::TitleSmall, palette());
    m_onAirLine->setObjectName(u"tasmeeReciting"_qs);
    row->addWidget(m_onAirLine, 1, Qt::AlignVCenter);
    m_endTurn = new ZorvaButton(ZorvaButton::Kind::Text, t.tasmeeQueueEndTurn());
    m_endTurn->setObjectName(u"tasmeeEndTurn"_qs);
    // Sits in the row of the reciting student, so it is there whenever someone has the floor, also
    // when the voice link failed.
    connect(m_endTurn, &QPushButton::clicked, this,
            [this] { fireAndForget(m_service.releaseFloor(), u"live classroom: end the turn"_qs); });
    row->addWidget(m_endTurn, 0, Qt::AlignVCenter);
    column->addWidget(m_onAirRow);

    m_talk = new TasmeeTalkButton(TasmeeTalkButton::Size::Compact, [this](bool talking) {
        fireAndForget(m_service.setTalking(talking), u"live classroom: talk"_qs);
    });
    column->addWidget(m_talk, 0, Qt::AlignLeading);
    m_voiceError = tasmeeText(t.tasmeeQueueVoiceError(), ZorvaTextRole::BodyMedium, palette());
    m_voiceError->setObjectName(u"tasmeeVoiceError"_qs);
    column->addWidget(m_voiceError);

    m_chipBox = new QWidget;
    m_chipBox->setObjectName(u"tasmeeQueueChips"_qs);
    m_chipFlow = new ZorvaFlow(kTasmeeChipGap, false, m_chipBox);
    m_chipFlow->setRowGap(kTasmeeChipRowGap);
    column->addWidget(m_chipBox);
    m_tapHint = tasmeeText(t.tasmeeQueueTapHint(), ZorvaTextRole::BodySmall, palette());
    column->addWidget(m_tapHint);

    // The panel as receiver ends the connection when it is destroyed; the service itself must
    // outlive the panel, which keeps a plain reference.
    connect(&m_service, &Observable::changed, this, &TasmeeQueuePanel::refresh);
    // Comes last because restyle() ends in refresh(), which uses every widget made above. It also
    // fills the card for a line that already has students in it.
    restyle();
}

void TasmeeQueuePanel::restyle()
{
    // Only the title is tested, so restyle() must not run between the making of the title and the
    // end of the constructor.
    if (!m_title)
        return;
    const QColor hint = ZorvaScheme(palette()).hint;
    tasmeeRecolour(m_title, ZorvaTextRole::TitleMedium, std::nullopt);
    tasmeeRecolour(m_empty, ZorvaTextRole::BodyMedium, hint);
    tasmeeRecolour(m_onAirLine, ZorvaTextRole::TitleSmall, std::nullopt);
    tasmeeRecolour(m_voiceError, ZorvaTextRole::BodyMedium, ZorvaEduTheme::errorOn(palette()));
    tasmeeRecolour(m_tapHint, ZorvaTextRole::BodySmall, hint);
    m_onAirIcon->setColor(ZorvaEduTheme::successOn(palette()));
    refresh();
}

// Rebuilds nothing but the chips, and those only when the line changed; the rest is shown, hidden
// or given new text in place.
void TasmeeQueuePanel::refresh()
{
    const AppLocalizations& t = AppLocalizations::of();
    const std::optional<QueuedStudent> onAir = m_service.onAir();
    const std::vector<QueuedStudent> waiting = m_service.queue().waiting();
    // A lone student who is reciting is not in the waiting list, but the card is not called empty
    // then.
    m_empty->setVisible(!onAir && waiting.empty());
    m_onAirRow->setVisible(onAir.has_value());
    if (onAir)
        m_onAirLine->setText(fillIn(t.tasmeeQueueReciting(), {{u"name", onAir->studentName}}));
    // The talk button and the error line exclude each other, and both need someone on air.
    const bool voiceFailed = m_service.voiceError().has_value();
    // The talk button stays the same widget while held: a rebuild would lose the press.
    m_talk->setVisible(onAir && !voiceFailed);
    m_talk->setTalking(m_service.isTalking());
    m_voiceError->setVisible(onAir && voiceFailed);

    // The key of what the chips show, one entry per student such as "st_1", a line break, "Amal".
    // A new order, id or name makes the lists differ.
    QStringList shown;
    for (const QueuedStudent& student : waiting)
        shown << student.studentId + u'\n' + student.studentName;
    // Other changes, such as the talk state, leave the chips alone. A click needs press and
    // release on the same widget, so replacing a chip between the two would lose it.
    if (shown != m_shownWaiting) {
        m_shownWaiting = shown;
        for (QAbstractButton* chip : std::as_const(m_chips))
            delete chip;
        // The pointers are dangling after the loop, and chips() hands this list out, so it is
        // emptied before new ones are added.
        m_chips.clear();
        int position = 1;
        for (const QueuedStudent& student : waiting) {
            auto* chip = new TasmeeQueueChip(position++, student.studentName, m_chipBox);
            chip->setObjectName(u"tasmeeQueueChip"_qs);
            // Copied for the lambda, because waiting is a local list that is gone by the time the
            // chip is pressed.
            const QString id = student.studentId;
            connect(chip, &QAbstractButton::clicked, this, [this, id] {
                fireAndForget(tasmeeGrant(m_service.grantFloor(id)), u"live classroom: give the turn"_qs);
            });
            m_chipFlow->addWidget(chip);
            m_chips << chip;
        }
    }
    m_chipBox->setVisible(!waiting.empty());
    m_tapHint->setVisible(!waiting.empty());
}

} // namespace zorva
