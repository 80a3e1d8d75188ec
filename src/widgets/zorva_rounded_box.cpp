/*
 * Paints a widget as one borderless rounded shape: each paint event asks the stored callback for a
 * colour and passes it, with the widget's rectangle and radius, to a free function that leaves the
 * painter's state as it found it.
 */
#include "widgets/zorva_rounded_box.h"

#include <QPainter>

namespace zorva {

void fillRoundedRect(QPainter& painter, const QRectF& rect, double radius, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

ZorvaRoundedBox::ZorvaRoundedBox(double radius, Fill fill, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_fill(std::move(fill))
{
}

void ZorvaRoundedBox::setFill(Fill fill)
{
    m_fill = std::move(fill);
    update();
}

QColor ZorvaRoundedBox::fillColor() const
{
    // An empty callback gives a transparent box.
    return m_fill ? m_fill(palette()) : QColor(Qt::transparent);
}

void ZorvaRoundedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    fillRoundedRect(painter, QRectF(rect()), m_radius, fillColor());
}

} // namespace zorva
