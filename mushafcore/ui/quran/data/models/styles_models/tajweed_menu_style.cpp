/*
 * Builds the default look of the tajweed rules menu; the item font follows the requested language,
 * while the title is asked for in Arabic.
 */
#include "mushafcore/ui/tajweed_menu_style.h"

#include "core/l10n/reader_l10n.h"
#include "mushafcore/reader_texts.h"
#include "core/utils/colour_mix.h"
#include "mushafcore/app_colors.h"

namespace mushafcore {

TajweedMenuStyle TajweedMenuStyle::defaults(bool isDark, const QString& languageCode, const QColor& primary)
{
    TajweedMenuStyle style;
    style.backgroundColor = AppColors::getBackgroundColor(isDark);
    style.title = ql::settingsTajweedRules(QStringLiteral("ar"));
    style.itemBorderColor = withOpacity(primary, 0.2);
    style.itemTextColor = AppColors::getTextColor(isDark);
    // The constructor receives only the family, so size and weight are set on the font afterwards.
    style.itemFont = QFont(qlFontFamily(qlUiFont(languageCode)));
    style.itemFont.setPixelSize(16);
    style.itemFont.setWeight(QFont::Medium);
    return style;
}

} // namespace mushafcore
