/*
 * Builds the reader's default styles for a brightness and language and attaches them to a host
 * widget. defaults() fills a theme with shared, constant style objects, and place() hands each to
 * the holder for its kind, so copies of a theme share the same styles.
 */
#include "quran/presentation/widgets/quran_library_theme.h"

#include "core/utils/app_colors.h"
#include "core/widgets/style_holder.h"
#include "core/widgets/toast_utils.h"
#include "quran/data/models/styles_models/display_mode_bar_style.h"
#include "quran/data/models/styles_models/quran_top_bar_style.h"
#include "quran/data/models/styles_models/tajweed_menu_style.h"
#include "quran/data/models/styles_models/top_bottom_quran_style.h"
#include "quran/presentation/widgets/auto_scroll/auto_scroll_style.h"
#include "quran/presentation/widgets/ayah_menu_dialog.h"

#include <QPalette>
#include <QWidget>

namespace mushafcore {

// The context may be null: the window height is then 0 and the accent colour gold instead of the
// palette's highlight.
QuranLibraryTheme QuranLibraryTheme::defaults(const QWidget* context, bool isDark, const QString& languageCode)
{
    const QWidget* window = context ? context->window() : nullptr;
    const int windowHeight = window ? window->height() : 0;
    const QColor primary = context ? context->palette().color(QPalette::Highlight) : QColor(AppColors::kGold);
    QuranLibraryTheme theme;
    theme.snackBar = std::make_shared<const SnackBarStyle>(SnackBarStyle::defaults(windowHeight, isDark));
    theme.ayahMenu = std::make_shared<const AyahMenuStyle>(AyahMenuStyle::defaults(isDark));
    theme.topBar = std::make_shared<const QuranTopBarStyle>(QuranTopBarStyle::defaults(isDark, languageCode));
    theme.tajweedMenu =
        std::make_shared<const TajweedMenuStyle>(TajweedMenuStyle::defaults(isDark, languageCode, primary));
    // Takes the common shared object, so this style does not vary with brightness or language
    // here.
    theme.topBottom = TopBottomQuranStyle::sharedDefault();
    theme.displayModeBar = std::make_shared<const DisplayModeBarStyle>(DisplayModeBarStyle::defaults(isDark));
    theme.autoScroll =
        std::make_shared<const AutoScrollStyle>(AutoScrollStyle::defaults(context, isDark, languageCode));
    return theme;
}

// Places whatever the theme holds now; a member replaced after defaults() is placed in its changed
// form.
void QuranLibraryTheme::place(QWidget* host) const
{
    SnackBarTheme::place(host, snackBar);
    AyahLongClickTheme::place(host, ayahMenu);
    TopBottomTheme::place(host, topBottom);
    TajweedMenuTheme::place(host, tajweedMenu);
    QuranTopBarTheme::place(host, topBar);
    DisplayModeBarTheme::place(host, displayModeBar);
    StyleHolder<AutoScrollStyle>::place(host, autoScroll);
}

} // namespace mushafcore
