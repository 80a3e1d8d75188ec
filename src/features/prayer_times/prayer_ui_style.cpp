/*
 * Takes the role's style from the palette's scheme and replaces its colour; the weight stays the
 * role's own unless one is given.
 */
#include "features/prayer_times/prayer_ui_style.h"

#include "widgets/zorva_style.h"

namespace zorva {

ZorvaTextStyle prayerUiStyle(const QPalette& palette, ZorvaTextRole role, const QColor& color, std::optional<int> weight)
{
    ZorvaTextStyle style = ZorvaScheme(palette).text(role);
    style.color = color;
    if (weight)
        style.weight = weight;
    return style;
}

} // namespace zorva
