/*
 * Turns a text style into a QFont and a line distance, and resizes existing fonts; pixel sizes
 * become whole numbers, at least 1.
 */
#include "theme/zorva_text_style.h"

#include <QFontMetricsF>

#include <algorithm>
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
    if (italic)
        font.setItalic(true);
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

// Works from the exact size: 13.5 with height 1.5 gives 20.25, though font() draws at 14 pixels.
double ZorvaTextStyle::lineSpacing() const
{
    if (height)
        return size * *height;
    return QFontMetricsF(font()).lineSpacing();
}

QFont scaledFont(QFont font, double factor)
{
    // A 2-pixel font times 0.1 rounds to 0 and is raised to 1.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

} // namespace zorva
