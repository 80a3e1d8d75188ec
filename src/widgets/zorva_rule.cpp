/*
 * Builds divider lines through two factories, as the constructor is private, and fills the
 * widget's rectangle with a colour worked out at each paint.
 */
#include "widgets/zorva_rule.h"

#include "widgets/zorva_style.h"

#include <QPainter>

namespace zorva {

ZorvaRule::ZorvaRule(double opacity, QWidget* parent) : QWidget(parent), m_opacity(opacity) {}

ZorvaRule* ZorvaRule::horizontal(int thickness, double opacity, QWidget* parent)
{
    auto* rule = new ZorvaRule(opacity, parent);
    rule->setFixedHeight(thickness);
    rule->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return rule;
}

ZorvaRule* ZorvaRule::vertical(int thickness, int length, double opacity, QWidget* parent)
{
    auto* rule = new ZorvaRule(opacity, parent);
    rule->setFixedSize(thickness, length);
    return rule;
}

QColor ZorvaRule::color() const
{
    QColor c = ZorvaScheme::of(*this).divider;
    // Scales the scheme's own alpha instead of replacing it: a divider of alpha 0.5 at opacity 0.5
    // is drawn at 0.25.
    c.setAlphaF(float(c.alphaF() * m_opacity));
    return c;
}

void ZorvaRule::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), color());
}

} // namespace zorva
