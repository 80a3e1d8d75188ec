/*
 * Turns a palette into the colours and text styles widgets draw with. A scheme is a snapshot: it
 * reads the palette once on construction, so a palette change needs a new one. followTheme instead
 * carries a single stored colour from one palette to another, by its position in a fixed list of
 * named colours.
 */
#include "widgets/zorva_style.h"

#include "theme/zorva_edu_theme.h"

#include <algorithm>
#include <vector>

namespace zorva {

// Later members are computed from dark and primary, so those two must stay declared ahead of them
// in the struct.
ZorvaScheme::ZorvaScheme(const QPalette& palette)
    : context(palette),
      dark(ZorvaEduTheme::isDark(palette)),
      primary(palette.color(QPalette::Active, QPalette::Highlight)),
      onPrimary(palette.color(QPalette::Active, QPalette::HighlightedText)),
      // The secondary pair depends on the scheme only, never on the palette.
      secondary(ZorvaEduTheme::goldOn(palette)),
      onSecondary(dark ? QColor(0x23, 0x1E, 0x1A) : QColor(0x1B, 0x24, 0x20)),
      surface(palette.color(QPalette::Active, QPalette::Base)),
      ink(palette.color(QPalette::Active, QPalette::WindowText)),
      hint(palette.color(QPalette::Active, QPalette::PlaceholderText)),
      divider(palette.color(QPalette::Active, QPalette::Mid)),
      error(ZorvaEduTheme::errorOn(palette)),
      hoverOverlay(withOpacity(primary, dark ? 0.10 : 0.06)),
      focusOverlay(withOpacity(primary, dark ? 0.18 : 0.12)),
      splashOverlay(withOpacity(primary, dark ? 0.14 : 0.10))
{
}

ZorvaTextStyle ZorvaScheme::text(ZorvaTextRole role) const
{
    return ZorvaEduTheme::textRole(role, ink, hint);
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

namespace {

// In order of precedence: where two roles share a colour, the first names it.
std::vector<QColor> namedColours(const QPalette& palette)
{
    return {palette.color(QPalette::Active, QPalette::WindowText),
            palette.color(QPalette::Active, QPalette::PlaceholderText),
            palette.color(QPalette::Active, QPalette::Highlight),
            palette.color(QPalette::Active, QPalette::HighlightedText),
            palette.color(QPalette::Active, QPalette::Text),
            palette.color(QPalette::Active, QPalette::Mid),
            ZorvaEduTheme::goldOn(palette),
            ZorvaEduTheme::errorOn(palette),
            ZorvaEduTheme::successOn(palette),
            ZorvaEduTheme::amberOn(palette),
            ZorvaEduTheme::infoOn(palette),
            ZorvaEduTheme::brandFillOn(palette)};
}

} // namespace

QColor followTheme(const QColor& color, const QPalette& from, const QPalette& to)
{
    // An invalid colour means none was set, and stays that way.
    if (!color.isValid())
        return color;
    const std::vector<QColor> before = namedColours(from);
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Opacity is left out of the match, so a translucent tint of a named colour is still
        // recognised.
        if (before[i].rgb() != color.rgb())
            continue;
        QColor after = namedColours(to)[i];
        // Opacity is carried over as a share of the named colour's own: 0.3 of a colour at 0.6 is
        // half, which becomes 0.4 where the new one has 0.8. The floor avoids dividing by zero.
        const double relative = color.alphaF() / std::max(0.001f, before[i].alphaF());
        after.setAlphaF(float(std::clamp(relative * after.alphaF(), 0.0, 1.0)));
        return after;
    }
    return color;
}

ZorvaTextStyle tintedTextStyle(const ZorvaScheme& scheme, ZorvaTextRole role, std::optional<QColor> color, bool bold)
{
    ZorvaTextStyle style = scheme.text(role);
    if (color)
        style.color = *color;
    // Without the flag the role keeps its own weight.
    if (bold)
        style.weight = QFont::Bold;
    return style;
}

} // namespace zorva
