/*
 * Paints the controls of the call screen and runs its device window. The buttons draw themselves
 * from the look and state they hold, so a setter that changes these ends in a repaint; they share
 * key handling that passes Space to the parent widget and clicks on Enter. The pulse takes its
 * rings from an animation that runs while it is visible and motion is not reduced: a new value
 * asks for a repaint, and painting turns it into two radii. The device window is a coroutine whose
 * rows finish the dialog with an index, later turned back into a device.
 */
#include "features/read_teacher/read_call_parts.h"

#include "base_ui/zorva_dialog.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_icons.h"
#include "widgets/motion.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace zorva {
namespace {

constexpr int kReadDiscLabelGap = 8;
constexpr int kReadDiscLabelHeight = 20;
constexpr int kReadDiscMinWidth = 84;

// sizeHint() measures with this font and paintEvent() draws with it, so a change here keeps the
// reserved width and the text in step.
QFont readDiscLabelFont(const QWidget& widget)
{
    QFont font = widget.font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

ZorvaText* readOnDark(const QString& text, const ZorvaTextStyle& base, double opacity, bool bold)
{
    ZorvaTextStyle style = base;
    style.color = withOpacity(Qt::white, opacity);
    if (bold)
        style.weight = QFont::Bold;
    auto* label = new ZorvaText(text, style);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

void ReadCallButton::keyPressEvent(QKeyEvent* event)
{
    // An ignored key goes on to the parent widget, and returning before the base class keeps the
    // button from going down.
    if (event->key() == Qt::Key_Space) {
        event->ignore();
        return;
    }
    // A held Enter clicks once, since its repeats do not enter this branch.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ReadCallButton::keyReleaseEvent(QKeyEvent* event)
{
    // The base class completes a Space click on release, so the release is passed up as well.
    if (event->key() == Qt::Key_Space) {
        event->ignore();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

ReadDisc::ReadDisc(Look look, QWidget* parent) : ReadCallButton(parent), m_look(std::move(look))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setCheckable(false);
    if (!m_look.tooltip.isEmpty())
        setToolTip(m_look.tooltip);
    relabel();
}

ReadDisc* ReadDisc::end(const QString& label)
{
    Look look;
    look.icon = QStringLiteral("call_end");
    look.label = label;
    // In object mode the coordinates run from 0 to 1 over the painted shape, so the gradient spans
    // the circle from top to bottom at whatever diameter.
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, readcall::kEndTop);
    gradient.setColorAt(1, readcall::kDeepRed);
    look.gradient = gradient;
    look.diameter = readcall::kEndDisc;
    return new ReadDisc(std::move(look));
}

void ReadDisc::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    relabel();
    update();
}

// Busy changes the drawing alone: an arc replaces the icon, and a disabled disc keeps its full
// strength. Blocking clicks is left to the caller, through setEnabled().
void ReadDisc::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    update();
}

void ReadDisc::setIconName(const QString& icon)
{
    m_look.icon = icon;
    update();
}

void ReadDisc::relabel()
{
    // Assistive technology sees one button named by the label, toggled when active.
    setAccessibleName(m_look.label);
    // Checkable goes first, because Qt ignores setChecked(true) on a button that is not checkable.
    setCheckable(m_active);
    setChecked(m_active);
    setText(m_look.label);
}

QSize ReadDisc::sizeHint() const
{
    const QFontMetrics metrics(readDiscLabelFont(*this));
    // The widest of circle, minimum and label plus 8 wins. A disc of 62 with a label 60 wide gives
    // max(62, 84, 68) = 84, and a height of 62 + 8 + 20 = 90; the end disc of 70 is 98 high.
    const int width = std::max({m_look.diameter, kReadDiscMinWidth, metrics.horizontalAdvance(m_look.label) + 8});
    return QSize(width, m_look.diameter + kReadDiscLabelGap + kReadDiscLabelHeight);
}

void ReadDisc::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without an action (disabled) and not busy, the disc is drawn at half strength.
    if (!isEnabled() && !m_busy)
        painter.setOpacity(0.5);
    const int d = m_look.diameter;
    const QRectF circle((width() - d) / 2.0, 0, d, d);
    // The first match wins: a gradient outranks the active white, which outranks a fill; with none
    // of them the disc is translucent with a thin outline.
    if (m_look.gradient) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_look.gradient);
    } else if (m_active) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
    } else if (m_look.fill) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_look.fill);
    } else {
        painter.setPen(QPen(withOpacity(Qt::white, 0.22), 1));
        painter.setBrush(withOpacity(Qt::white, 0.14));
    }
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    if (hasFocus()) {
        painter.setPen(QPen(withOpacity(Qt::white, 0.8), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(-3, -3, 3, 3));
    }
    // An active disc without a gradient is white, so its icon takes the dark ground colour to stay
    // visible.
    const QColor ink = m_active ? readcall::kGround : m_look.ink;
    const double iconSize = d * 0.42;
    const QRectF iconBox(circle.center().x() - iconSize / 2, circle.center().y() - iconSize / 2, iconSize, iconSize);
    if (m_busy) {
        painter.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock, so this runs
        // clockwise from twelve o'clock over three quarters of the circle.
        painter.drawArc(iconBox, 90 * 16, -270 * 16);
    } else {
        ZorvaIcons::paint(painter, iconBox, m_look.icon, ink);
    }
    painter.setOpacity(painter.opacity());
    painter.setFont(readDiscLabelFont(*this));
    painter.setPen(withOpacity(Qt::white, 0.85));
    painter.drawText(QRectF(0, d + kReadDiscLabelGap, width(), kReadDiscLabelHeight), Qt::AlignCenter, m_look.label);
}

void ReadDisc::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

ReadWideButton::ReadWideButton(const QString& text, QColor fill, QWidget* parent) : ReadCallButton(parent), m_fill(fill)
{
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ReadWideButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(hasFocus() ? QPen(withOpacity(Qt::white, 0.8), 2) : QPen(Qt::NoPen));
    painter.setBrush(isDown() ? m_fill.darker(115) : m_fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
    QFont bold = font();
    bold.setPixelSize(16);
    bold.setWeight(QFont::Bold);
    painter.setFont(bold);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

ReadPill::ReadPill(QWidget* parent) : QWidget(parent), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(12, 6, 12, 6);
    m_row->setSpacing(8);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ReadPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(Qt::white, 0.12));
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

ReadPulse::ReadPulse(QColor color, QWidget* child, QWidget* parent) : QWidget(parent), m_color(color)
{
    auto* layout = new QVBoxLayout(this);
    // The margins are the room the rings grow into: a child 116 wide makes the pulse 176 wide.
    layout->setContentsMargins(readcall::kPulseInset, readcall::kPulseInset, readcall::kPulseInset,
                               readcall::kPulseInset);
    layout->addWidget(child, 0, Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&Motion::instance(), &Observable::changed, this, [this] { follow(); });
}

// Defined here because destroying the unique_ptr needs the complete controller type, which the
// header only declares.
ReadPulse::~ReadPulse() = default;

double ReadPulse::beat() const { return m_beat ? m_beat->value() : 0.0; }

bool ReadPulse::beating() const { return m_beat && m_beat->isAnimating(); }

ZorvaAnimationController& ReadPulse::beatController()
{
    // Made on first use, so a pulse never shown costs no timer.
    if (!m_beat) {
        m_beat = std::make_unique<ZorvaAnimationController>(readcall::kPulsePeriodMs);
        connect(m_beat.get(), &ZorvaAnimationController::valueChanged, this, [this] { update(); });
    }
    return *m_beat;
}

// Brings the animation in line with the motion setting and visibility, on show and when Motion
// changes. A running one is left alone, so repeated calls do not make the rings jump.
void ReadPulse::follow()
{
    ZorvaAnimationController& beat = beatController();
    if (Motion::instance().reduceMotion() || !isVisible())
        beat.stop();
    else if (!beat.isAnimating())
        beat.repeat();
}

void ReadPulse::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    follow();
}

void ReadPulse::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Goes straight to the controller, as follow() would create one just to stop it.
    if (m_beat)
        m_beat->stop();
}

void ReadPulse::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double v = beat();
    const QPointF centre = QRectF(rect()).center();
    const double shortest = std::min(width(), height());
    for (const double phase : {0.0, 0.5}) {
        // The two rings are half a period apart, and fmod wraps the second. In a widget 176 square
        // at a beat of 0.75, t is 0.75 and 0.25: radii 88 - 30 + 22.5 = 80.5 and 65.5, opacities
        // 0.0875 and 0.2625. At the end of its run a ring has faded out, so its return to the
        // inner radius does not show.
        const double t = std::fmod(phase + v, 1.0);
        const double radius = shortest / 2 - readcall::kPulseInset + readcall::kPulseInset * t;
        painter.setPen(QPen(withOpacity(m_color, 0.35 * (1 - t)), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, radius, radius);
    }
}

// Title and devices are taken by value, so they live in the coroutine frame while the dialog is
// open.
QCoro::Task<std::optional<CallDevice>> pickReadCallDevice(QWidget* context, QString title, QList<CallDevice> devices)
{
    ZorvaDialogOptions options;
    options.maxWidth = readcall::kDeviceWindowWidth;
    ZorvaDialog::Builder builder = [title, devices](ZorvaDialog& dialog) -> QWidget* {
        const AppLocalizations& t = AppLocalizations::of();
        const ZorvaScheme scheme = ZorvaScheme::of(*dialog.surface());
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("readDeviceWindow"));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(24, 24, 24, 16);
        column->setSpacing(8);
        auto* heading = new ZorvaText(title, tintedTextStyle(scheme, ZorvaTextRole::TitleLarge, std::nullopt, true));
        heading->setObjectName(QStringLiteral("readDeviceTitle"));
        column->addWidget(heading);
        QPointer<ZorvaDialog> owner(&dialog);
        if (devices.isEmpty()) {
            auto* none = new ZorvaText(t.readCallNoDevice(), scheme.text(ZorvaTextRole::BodyMedium));
            none->setObjectName(QStringLiteral("readDeviceNone"));
            column->addWidget(none);
        }
        for (int i = 0; i < devices.size(); ++i) {
            auto* row = new ZorvaButton(ZorvaButton::Kind::Text, devices[i].name);
            row->setObjectName(QStringLiteral("readDevice"));
            row->setProperty("deviceIndex", i);
            // The row number is the dialog's result: the second row finishes with 1, which becomes
            // devices[1] below. The owner pointer turns null if the dialog goes first.
            QObject::connect(row, &QAbstractButton::clicked, content, [owner, i] {
                if (owner)
                    owner->done(i);
            });
            column->addWidget(row);
        }
        auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.readCallDeviceCancel());
        cancel->setObjectName(QStringLiteral("readDeviceCancel"));
        QObject::connect(cancel, &QAbstractButton::clicked, content, [owner] {
            if (owner)
                owner->dismiss();
        });
        column->addWidget(cancel, 0, Qt::AlignTrailing);
        return content;
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, std::move(builder), options);
    const std::optional<QVariant> picked = co_await std::move(showing);
    if (!picked)
        co_return std::nullopt;
    const int index = picked->toInt();
    if (index < 0 || index >= devices.size())
        co_return std::nullopt;
    const CallDevice device = devices[index];
    co_return device;
}

} // namespace zorva
