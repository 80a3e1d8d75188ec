#include "base_ui/zorva_card.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace zorva {

ZorvaCard::ZorvaCard(Look look, QWidget* parent) : QWidget(parent), m_look(std::move(look)) {}

void ZorvaCard::setLook(Look look)
{
    m_look = std::move(look);
    update();
}

void ZorvaCard::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    setCursor(m_action ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

ZorvaCard::Colour ZorvaCard::fixed(const QColor& colour)
{
    return [colour](const QPalette&) { return colour; };
}

void ZorvaCard::paintEvent(QPaintEvent*)
{
    if (!m_look.fill && !m_look.border)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is drawn inside the card, its middle half a line in from the edge.
    const double inset = m_look.border ? m_look.borderWidth / 2 : 0;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_look.radius - inset,
                         m_look.radius - inset);
    if (m_look.fill)
        painter.fillPath(shape, m_look.fill(palette()));
    if (m_look.border) {
        painter.setPen(QPen(m_look.border(palette()), m_look.borderWidth));
        painter.drawPath(shape);
    }
}

void ZorvaCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_action && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // A copy: the action may give the card another action while it runs.
        const std::function<void()> action = m_action;
        action();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace zorva
