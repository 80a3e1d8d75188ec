#include "widgets/zorva_style.h"

#include "theme/zorva_edu_theme.h"

namespace zorva {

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

} // namespace zorva
