/*
 * Builds the default look of the bookmarks tab from one text colour, faded to 0.7 for secondary
 * text and 0.5 for the empty-state icon.
 */
#include "mushafcore/ui/bookmarks_tab_style.h"

#include "core/utils/colour_mix.h"
#include "mushafcore/app_colors.h"

namespace mushafcore {

namespace {
// The standard error colours of the light and dark themes.
constexpr QRgb kErrorLight = 0xFFB3261E;
constexpr QRgb kErrorDark = 0xFFF2B8B5;
} // namespace

BookmarksTabStyle BookmarksTabStyle::defaults(bool isDark, const QColor& error)
{
    const QColor text = AppColors::getTextColor(isDark);
    BookmarksTabStyle style;
    style.textColor = text;
    style.secondaryColor = withOpacity(text, 0.7);
    // A default-constructed QColor is invalid, so passing one selects the theme's own red.
    style.deleteColor = error.isValid() ? error : QColor::fromRgba(isDark ? kErrorDark : kErrorLight);
    style.emptyIconColor = withOpacity(text, 0.5);
    style.emptyTextColor = withOpacity(text, 0.7);
    return style;
}

} // namespace mushafcore
