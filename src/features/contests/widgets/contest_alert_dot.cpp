/*
 * Draws a glowing mark that beats three times when it comes into sight and then rests, plus a
 * variant that shows itself by a live flag. Show events, motion changes and dialog covers lead to
 * follow(), which compares the present with m_wasInSight and starts or resets the controller. Its
 * frames reach onPulseFrame(), which counts pulses down and asks for repaints, and paintEvent()
 * turns the eased value into scale and glow.
 */
#include "features/contests/widgets/contest_alert_dot.h"

#include "base_ui/shown_in_window.h"
#include "base_ui/zorva_dialog.h"
#include "features/contests/contest_live.h"
#include "widgets/motion.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_style.h"

#include <QEasingCurve>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace zorva {

ContestAlertDot::ContestAlertDot(double size, QWidget* parent)
    : QWidget(parent), m_size(size), m_pulse(new ZorvaAnimationController(2 * kPulseMs, this))
{
    setObjectName(QStringLiteral("contestAlertDot"));
    // A pixel more on each side for the antialiased rim.
    const int side = 2 * int(std::ceil(reach(size))) + 2;
    // For size 20 the reach is 1.18 * 21 = 24.78, rounded up to 25, so the side is 52.
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString());
    connect(m_pulse, &ZorvaAnimationController::valueChanged, this, &ContestAlertDot::onPulseFrame);
    connect(&Motion::instance(), &Observable::changed, this, &ContestAlertDot::follow);
    // The signal names the window whose cover changed; other windows are ignored.
    connect(&ZorvaDialogCover::instance(), &ZorvaDialogCover::changed, this, [this](QWidget* over) {
        if (over == shownInWindow(this))
            follow();
    });
}

ContestAlertDot::~ContestAlertDot()
{
    m_pulse->stop();
}

QPointF ContestAlertDot::centre() const
{
    return QPointF(width() / 2.0, height() / 2.0);
}

bool ContestAlertDot::pulsing() const
{
    return m_pulse->isAnimating();
}

double ContestAlertDot::pulse() const
{
    // One run of the controller is there and back: 0 to 1 over 900 ms, then down.
    const double v = m_pulse->value();
    // Folds the run into a triangle: 0.25 and 0.75 both give 0.5.
    const double linear = v < 0.5 ? 2 * v : 2 - 2 * v;
    return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(linear);
}

bool ContestAlertDot::inSight() const
{
    const Motion& motion = Motion::instance();
    return isVisible() && motion.tickersEnabled() && !motion.reduceMotion() && !ZorvaDialogCover::covers(this);
}

void ContestAlertDot::follow()
{
    // Only the step into sight refills the pulses. A signal while the dot stays in sight must not,
    // or a resting dot would start again.
    const bool now = inSight();
    if (now && !m_wasInSight)
        m_pulsesLeft = kPulses;
    m_wasInSight = now;
    if (!now || m_pulsesLeft == 0) {
        if (m_pulse->isAnimating() || m_pulse->value() != 0) {
            m_pulse->reset();
            update();
        }
    } else if (!m_pulse->isAnimating()) {
        // Keeps a stale higher value from making the first frame look like a wrap.
        m_lastValue = m_pulse->value();
        m_pulse->repeat();
    }
}

// A drop in value ends one pulse: 0.98 then 0.01 takes m_pulsesLeft from 3 to 2.
void ContestAlertDot::onPulseFrame(double value)
{
    // The controller wraps from 1 to 0 at the end of each pulse.
    if (value < m_lastValue && m_pulsesLeft > 0 && --m_pulsesLeft == 0) {
        m_lastValue = 0;
        m_pulse->reset();
        update();
        return;
    }
    m_lastValue = value;
    update();
}

void ContestAlertDot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    follow();
}

void ContestAlertDot::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Not left to follow(), since isVisible() stays true when the window is minimised. Clearing
    // the flag gives the next show a full set of pulses.
    m_wasInSight = false;
    m_pulse->reset();
}

void ContestAlertDot::paintEvent(QPaintEvent*)
{
    const double t = pulse();
    const QColor red = QColor::fromRgba(kRed);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c = centre();
    painter.translate(c);
    painter.scale(1 + kPulseGrowth * t, 1 + kPulseGrowth * t);
    const double r = m_size / 2;

    // The glow: spread beyond the circle, then a blur that fades out.
    const double spread = 1 + (kGlowSpread - 1) * t;
    const double blur = 4 + (kGlowBlur - 4) * t;
    const double outer = r + spread + blur / 2;
    QRadialGradient glow(QPointF(0, 0), outer);
    QColor strong = withOpacity(red, 0.35 + 0.4 * t);
    glow.setColorAt(0, strong);
    // At the height a radius under 3 would make this stop negative, outside the gradient's 0 to 1.
    glow.setColorAt(std::max(0.0, (r + spread - blur / 2) / outer), strong);
    glow.setColorAt(1, withOpacity(red, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(0, 0), outer, outer);

    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(red);
    // The pen straddles the outline, so r - 1 puts its outer edge at r.
    painter.drawEllipse(QPointF(0, 0), r - 1, r - 1);

    QFont font = this->font();
    font.setPixelSize(std::max(1, int(std::lround(0.62 * m_size))));
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(-r, -r, 2 * r, 2 * r), Qt::AlignCenter, QStringLiteral("!"));
}

ContestAlertSpot::ContestAlertSpot(double size, ContestLive& live, std::function<QStringList()> featureIds,
                                   QWidget* parent)
    : ContestAlertDot(size, parent), m_live(live), m_featureIds(std::move(featureIds))
{
    // Paired with removeListener() in the destructor; m_live is a reference and must outlive the
    // dot.
    m_live.addListener();
    connect(&m_live, &Observable::changed, this, &ContestAlertSpot::refresh);
    refresh();
}

ContestAlertSpot::~ContestAlertSpot()
{
    m_live.removeListener();
}

void ContestAlertSpot::refresh()
{
    // An empty function counts as off. The isHidden() test then calls setVisible() only when the
    // state has to change.
    const bool on = m_featureIds && m_live.alertsOnAny(m_featureIds());
    if (on == isHidden())
        setVisible(on);
    if (on)
        raise();
}

} // namespace zorva
