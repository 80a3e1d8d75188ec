/*
 * Builds the reader's style records for one dark flag, language and widget, and hands them to the
 * style holders on a host widget. defaults() fills each field; place() then passes the fields on,
 * so a caller can replace single records between the two calls. The records are shared and const:
 * a copy of the theme points at the same styles, and a new dark flag or language needs a new theme
 * and another place().
 */
#include "quran/presentation/widgets/quran_library_theme.h"

#include "core/widgets/toast_utils.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/ui/ayah_menu_dialog.h"
#include "mushafcore/ui/bookmarks_tab_style.h"
#include "mushafcore/ui/index_tab.h"
#include "mushafcore/ui/search_tab.h"
#include "mushafcore/ui/style_holder.h"
#include "mushafcore/ui/surah_info_window.h"
#include "mushafcore/ui/tafsir_style.h"
#include "mushafcore/ui/tajweed_menu_style.h"
#include "quran/data/models/styles_models/display_mode_bar_style.h"
#include "quran/data/models/styles_models/quran_top_bar_style.h"
#include "quran/data/models/styles_models/top_bottom_quran_style.h"
#include "quran/data/models/styles_models/word_info_bottom_sheet_theme.h"
#include "quran/presentation/widgets/auto_scroll/auto_scroll_style.h"

#include <QPalette>
#include <QWidget>

namespace mushafcore {

QuranLibraryTheme QuranLibraryTheme::defaults(const QWidget* context, bool isDark, const QString& languageCode)
{
    // A null context is allowed: the height is then 0, the window size stays an invalid QSizeF and
    // the primary colour falls back to gold. The size is read once here, so a later resize does
    // not reach records already built.
    const QWidget* window = context ? context->window() : nullptr;
    const int windowHeight = window ? window->height() : 0;
    const QColor primary = context ? context->palette().color(QPalette::Highlight) : QColor(AppColors::kGold);
    QuranLibraryTheme theme;
    theme.snackBar = std::make_shared<const SnackBarStyle>(SnackBarStyle::defaults(windowHeight, isDark));
    theme.ayahMenu = std::make_shared<const AyahMenuStyle>(AyahMenuStyle::defaults(isDark));
    theme.topBar = std::make_shared<const QuranTopBarStyle>(QuranTopBarStyle::defaults(isDark, languageCode));
    theme.tajweedMenu =
        std::make_shared<const TajweedMenuStyle>(TajweedMenuStyle::defaults(isDark, languageCode, primary));
    theme.indexTab = std::make_shared<const IndexTabStyle>(IndexTabStyle::defaults(isDark, primary));
    theme.searchTab = std::make_shared<const SearchTabStyle>(SearchTabStyle::defaults(isDark, primary));
    const QSizeF windowSize = window ? QSizeF(window->size()) : QSizeF();
    theme.surahInfo = std::make_shared<const SurahInfoStyle>(SurahInfoStyle::defaults(isDark, primary, windowSize));
    // The context itself is passed on here and to the auto-scroll defaults, so both can receive
    // null.
    theme.tafsir = std::make_shared<const TafsirThemeData>(TafsirThemeData{TafsirStyle::defaults(context, isDark, languageCode)});
    theme.bookmarksTab = std::make_shared<const BookmarksTabStyle>(BookmarksTabStyle::defaults(isDark));
    theme.wordInfoSheet = std::make_shared<const WordInfoBottomSheetStyle>(WordInfoBottomSheetStyle::defaults(isDark));
    // The one record that takes neither the dark flag nor the language.
    theme.topBottom = TopBottomQuranStyle::sharedDefault();
    theme.displayModeBar = std::make_shared<const DisplayModeBarStyle>(DisplayModeBarStyle::defaults(isDark));
    theme.autoScroll =
        std::make_shared<const AutoScrollStyle>(AutoScrollStyle::defaults(context, isDark, languageCode));
    return theme;
}

void QuranLibraryTheme::place(QWidget* host) const
{
    SnackBarTheme::place(host, snackBar);
    AyahLongClickTheme::place(host, ayahMenu);
    TopBottomTheme::place(host, topBottom);
    TajweedMenuTheme::place(host, tajweedMenu);
    QuranTopBarTheme::place(host, topBar);
    DisplayModeBarTheme::place(host, displayModeBar);
    StyleHolder<AutoScrollStyle>::place(host, autoScroll);
    IndexTabTheme::place(host, indexTab);
    SearchTabTheme::place(host, searchTab);
    SurahInfoTheme::place(host, surahInfo);
    // A theme that was not built by defaults() can hold null here; an empty record stands in,
    // while the other fields are passed on as they are, null included.
    TafsirTheme::place(host, tafsir ? tafsir : std::make_shared<const TafsirThemeData>());
    BookmarksTabTheme::place(host, bookmarksTab);
    WordInfoBottomSheetTheme::place(host, wordInfoSheet);
}

} // namespace mushafcore
