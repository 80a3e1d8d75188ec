/*
 * Draws a faint full circle with a stronger arc on top, turned by an animation controller. Each
 * new controller value asks for a repaint, and paintEvent() turns that value into the arc's start
 * angle. updateMotion() is the one place that starts or stops the turning; showing, hiding and
 * changes in Motion all lead to it.
 */
#include "widgets/zorva_progress.h"

#include "widgets/motion.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_style.h"

#include <QPainter>

namespace zorva {

ZorvaProgressRing::ZorvaProgressRing(int size, QWidget* parent)
    : QWidget(parent), m_size(size), m_turn(std::make_unique<ZorvaAnimationController>(kCycleMs))
{
    setObjectName(QStringLiteral("progressRing"));
    setFixedSize(size, size);
    connect(m_turn.get(), &ZorvaAnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&Motion::instance(), &Observable::changed, this, &ZorvaProgressRing::updateMotion);
}

// Defined here because the header only declares the controller's type, and unique_ptr needs it
// complete to delete it.
ZorvaProgressRing::~ZorvaProgressRing() = default;

bool ZorvaProgressRing::isTurning() const
{
    return m_turn->isAnimating();
}

void ZorvaProgressRing::updateMotion()
{
    const Motion& motion = Motion::instance();
    if (isVisible() && !motion.reduceMotion() && motion.tickersEnabled()) {
        // A ring already turning is left alone, so a repeated call does not restart it.
        if (!m_turn->isAnimating())
            m_turn->repeat();
    } else {
        m_turn->stop();
    }
}

void ZorvaProgressRing::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateMotion();
}

void ZorvaProgressRing::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateMotion();
}

void ZorvaProgressRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // The pen is centred on the ring's outline, so without an inset half the stroke would be cut
    // off.
    const QRectF ring = QRectF(rect()).adjusted(kStroke, kStroke, -kStroke, -kStroke);
    painter.setPen(QPen(withOpacity(scheme.primary, 0.15), kStroke));
    painter.drawEllipse(ring);
    // A quarter-and-a-bit arc, turned by the controller; angles in sixteenths of a degree.
    const int start = int(-m_turn->value() * 360 * 16) + 90 * 16;
    painter.setPen(QPen(scheme.primary, kStroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, start, -100 * 16);
}

} // namespace zorva
