#include "theme/zorva_text_style.h"

#include <QFontMetricsF>

#include <cmath>

namespace zorva {

QFont ZorvaTextStyle::font() const
{
    QFont font;
    if (!family.isEmpty())
        font.setFamilies(QStringList{family} + fallback);
    // Qt takes whole pixel sizes; the style keeps the exact value.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    if (weight)
        font.setWeight(QFont::Weight(*weight));
    return font;
}

double ZorvaTextStyle::lineSpacing() const
{
    if (height)
        return size * *height;
    return QFontMetricsF(font()).lineSpacing();
}

} // namespace zorva
