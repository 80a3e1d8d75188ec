/*
 * Paints a fixed-size disc with a short text centred on it. The colours and the font are worked
 * out from the palette at each paint, so nothing about the theme is stored and a repaint is enough
 * to pick up a change.
 */
#include "widgets/zorva_number_badge.h"

#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_style.h"

#include <QPainter>

namespace zorva {

ZorvaNumberBadge::ZorvaNumberBadge(QString text, QWidget* parent) : QWidget(parent), m_text(std::move(text))
{
    setFixedSize(kSize, kSize);
    // Presses go to the widget underneath, so the badge does not block clicks on a row that holds
    // it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ZorvaNumberBadge::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(scheme.primary, kTint));
    painter.drawEllipse(rect());
    const ZorvaTextStyle style =
        ZorvaEduTheme::digitStyle(ZorvaEduTheme::textRole(ZorvaTextRole::LabelLarge, scheme.primary, scheme.hint));
    painter.setFont(style.font());
    painter.setPen(scheme.primary);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace zorva
