/*
 * Draws the logo at a vertical offset taken from a looping animation clock. Show and hide events
 * and changes in Motion all go through updateMotion(), which alone starts, pauses, resumes or
 * rests the clock. Each tick asks for a repaint, and paintEvent() derives the offset from the
 * clock's current loop time, so no separate position is stored.
 */
#include "app/floating_lockup.h"

#include "app/logo_lockup.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/motion.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace zorva {

namespace {
// One animation cycle runs 0 → 1 → 0; the controller's value at time t of it.
double valueAt(int msInCycle)
{
    // With a half cycle of 4000 ms, 1000 ms gives 0.25, and 6000 ms gives t = 1.5 and so 0.5 on
    // the way back.
    const double t = double(msInCycle) / FloatingLockup::kHalfCycleMs;
    return t <= 1 ? t : 2 - t;
}
// The cycle time at which the value is 0.5 on its way up.
constexpr int kMiddleMs = FloatingLockup::kHalfCycleMs / 2;
} // namespace

FloatingLockup::FloatingLockup(QWidget* parent) : QWidget(parent), m_curve(QEasingCurve::BezierSpline)
{
    // The standard ease-in-out: cubic Bézier (0.42, 0) (0.58, 1).
    m_curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&Motion::instance(), &Observable::changed, this, &FloatingLockup::updateMotion);
}

FloatingLockup::~FloatingLockup()
{
    if (m_controller)
        m_controller->stop();
}

QVariantAnimation& FloatingLockup::controller()
{
    if (!m_controller) {
        // The animated value only triggers repaints; the position is read from currentLoopTime().
        // Start, end and duration therefore span the same 8000 ms.
        m_controller = std::make_unique<QVariantAnimation>();
        m_controller->setStartValue(0);
        m_controller->setEndValue(2 * kHalfCycleMs);
        m_controller->setDuration(2 * kHalfCycleMs);
        m_controller->setLoopCount(-1);
        m_controller->setCurrentTime(kMiddleMs);
        connect(m_controller.get(), &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    return *m_controller;
}

double FloatingLockup::controllerValue() const
{
    return m_controller ? valueAt(m_controller->currentLoopTime()) : 0.5;
}

double FloatingLockup::drift() const
{
    // The curve is symmetric, so 0.5 maps to 0. The ends 0 and 1 give -3 and +3, and a positive
    // offset is lower on screen.
    return -kDrift + 2 * kDrift * m_curve.valueForProgress(controllerValue());
}

bool FloatingLockup::isMoving() const
{
    return m_controller && m_controller->state() == QAbstractAnimation::Running;
}

bool FloatingLockup::drawsDarkVariant() const
{
    return ZorvaEduTheme::isDark(palette());
}

// Reduced motion is tested first, so it wins over tickers and visibility. An animation already
// running matches no branch, so further notifications don't restart its cycle.
void FloatingLockup::updateMotion()
{
    const Motion& motion = Motion::instance();
    QVariantAnimation& animation = controller();
    if (motion.reduceMotion()) {
        // At rest in the middle.
        animation.stop();
        animation.setCurrentTime(kMiddleMs);
        update();
    } else if (!motion.tickersEnabled() || !isVisible()) {
        // Nothing moves where nobody can see it.
        if (animation.state() == QAbstractAnimation::Running)
            animation.pause();
    } else if (animation.state() == QAbstractAnimation::Paused) {
        animation.resume();
    } else if (animation.state() == QAbstractAnimation::Stopped) {
        animation.start();
        // Starting a stopped animation rewinds it to 0, so the seek to the middle has to follow
        // start().
        animation.setCurrentTime(kMiddleMs);
    }
}

void FloatingLockup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateMotion();
}

void FloatingLockup::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // isVisible() is already false here, so updateMotion() takes the pausing branch.
    updateMotion();
}

void FloatingLockup::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

void FloatingLockup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF picture = LogoLockup::containedIn(QRectF(rect())).translated(0, drift());
    LogoLockup::paint(painter, picture, drawsDarkVariant());
}

} // namespace zorva
