/*
 * Turns presses, hover and keyboard focus into translucent layers over a clickable area. A mouse
 * press records its position and starts the animation controller, whose signals request repaints;
 * paintEvent reads the button state and the controller's value afresh each time.
 */
#include "widgets/zorva_ink_well.h"

#include "widgets/motion.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_style.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zorva {

ZorvaInkWell::ZorvaInkWell(double radius, QWidget* parent)
    : QAbstractButton(parent), m_radius(radius), m_ripple(new ZorvaAnimationController(kRippleMs, this))
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    connect(m_ripple, &ZorvaAnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_ripple, &ZorvaAnimationController::finished, this, qOverload<>(&QWidget::update));
    // A released button lets its ripple finish, then clears it.
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

void ZorvaInkWell::setRadius(double radius)
{
    m_radius = radius;
    update();
}

// The ripple outlasts a short tap until its animation ends, and a long press keeps it on show
// after the 200 ms are over.
bool ZorvaInkWell::isShowingRipple() const
{
    return isDown() || m_ripple->isAnimating();
}

double ZorvaInkWell::rippleProgress() const
{
    return isShowingRipple() ? m_ripple->value() : 0;
}

void ZorvaInkWell::mousePressEvent(QMouseEvent* event)
{
    m_rippleCentre = event->position();
    m_ripple->reset();
    // With reduced motion the ripple covers the whole area at once, and isDown() keeps it visible
    // until the release.
    if (Motion::instance().reduceMotion())
        m_ripple->setValue(1);
    else
        m_ripple->forward();
    QAbstractButton::mousePressEvent(event);
}

void ZorvaInkWell::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // click() does press and release in one call and bypasses mousePressEvent, so no ripple is
        // started here. With a modifier held, the key goes to the base class instead.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ZorvaInkWell::focusInEvent(QFocusEvent* event)
{
    // Focus gained by a mouse click leaves this false, so a clicked button has focus without
    // showing the focus overlay.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
    update();
}

void ZorvaInkWell::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
    update();
}

void ZorvaInkWell::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    // The ripple's circle outgrows the button, so the clip is what keeps it inside the rounded
    // corners.
    painter.setClipPath(shape);
    painter.setPen(Qt::NoPen);
    if (underMouse() && isEnabled())
        painter.fillPath(shape, scheme.hoverOverlay);
    if (hasFocus() && m_keyboardFocus)
        painter.fillPath(shape, scheme.focusOverlay);
    if (isShowingRipple()) {
        const QRectF area(rect());
        // The full radius is the distance to the farthest corner, so the circle covers everything
        // at value 1. Pressed at (30, 0) in a 110 by 60 button, that corner is (110, 60), 80
        // across and 60 down: reach is 100, and at value 0.5 the radius is 50.
        double reach = 0;
        for (const QPointF& corner : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()})
            reach = std::max(reach, std::hypot(corner.x() - m_rippleCentre.x(), corner.y() - m_rippleCentre.y()));
        const double r = reach * m_ripple->value();
        painter.setBrush(scheme.splashOverlay);
        painter.drawEllipse(m_rippleCentre, r, r);
    }
}

} // namespace zorva
