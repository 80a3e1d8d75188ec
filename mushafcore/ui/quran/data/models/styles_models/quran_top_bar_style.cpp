#include "quran/data/models/styles_models/quran_top_bar_style.h"

#include "core/l10n/reader_l10n.h"
#include "mushafcore/app_colors.h"

namespace mushafcore {

QuranTopBarStyle QuranTopBarStyle::defaults(bool isDark, const QString& languageCode)
{
    QuranTopBarStyle style;
    style.backgroundColor = AppColors::getBackgroundColor(isDark);
    style.textColor = AppColors::getTextColor(isDark);
    style.indexLabel = qlPick(languageCode, QStringLiteral("الفهرس"), QStringLiteral("Index"));
    style.searchLabel = qlPick(languageCode, QStringLiteral("البحث"), QStringLiteral("Search"));
    style.bookmarksLabel = qlPick(languageCode, QStringLiteral("الفواصل"), QStringLiteral("Bookmarks"));
    return style;
}

} // namespace mushafcore
