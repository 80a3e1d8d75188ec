/*
 * Fills the top bar record with two colours that follow the dark flag through AppColors and three
 * tool names looked up in the language the caller asks for.
 */
#include "quran/data/models/styles_models/quran_top_bar_style.h"

#include "mushafcore/reader_texts.h"
#include "mushafcore/app_colors.h"

namespace mushafcore {

QuranTopBarStyle QuranTopBarStyle::defaults(bool isDark, const QString& languageCode)
{
    QuranTopBarStyle style;
    style.backgroundColor = AppColors::getBackgroundColor(isDark);
    style.textColor = AppColors::getTextColor(isDark);
    style.indexLabel = ql::topBarIndex(languageCode);
    style.searchLabel = ql::topBarSearch(languageCode);
    style.bookmarksLabel = ql::topBarBookmarks(languageCode);
    return style;
}

} // namespace mushafcore
