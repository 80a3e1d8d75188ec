/*
 * Builds the default styles of the index tab, the search tab and the surah information view. Each
 * takes its text colour from AppColors by the dark flag and its accents from the caller's primary
 * colour, with softer tones made by lowering opacity. The tab words are asked for in Arabic, as no
 * language is passed in.
 */
#include "mushafcore/ui/reader_tool_styles.h"

#include "core/l10n/reader_l10n.h"
#include "mushafcore/reader_texts.h"
#include "core/utils/colour_mix.h"
#include "mushafcore/app_colors.h"

namespace mushafcore {
namespace {

QFont toolStyleFont(qreal pixelSize, int weight)
{
    QFont font(qlFontFamily(qlUiFont(QStringLiteral("ar"))));
    font.setPixelSize(static_cast<int>(pixelSize + 0.5));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

} // namespace

IndexTabStyle IndexTabStyle::defaults(bool isDark, const QColor& primary)
{
    IndexTabStyle style;
    style.textColor = AppColors::getTextColor(isDark);
    style.accentColor = primary;
    style.badgeColor = withOpacity(QColor::fromRgba(AppColors::kGold), 0.6);
    style.selectedLabelColor = Qt::white;
    // Reads style.textColor, so that field must already be set.
    style.unselectedLabelColor = withOpacity(style.textColor, 0.6);
    style.labelStyle = toolStyleFont(13, 700);
    style.unselectedLabelStyle = toolStyleFont(13, 400);
    style.surahsLabel = ql::indexSurahs(QStringLiteral("ar"));
    style.juzLabel = ql::indexJuz(QStringLiteral("ar"));
    style.pagesLabel = ql::indexPages(QStringLiteral("ar"));
    return style;
}

SearchTabStyle SearchTabStyle::defaults(bool isDark, const QColor& primary)
{
    SearchTabStyle style;
    style.textColor = AppColors::getTextColor(isDark);
    style.accentColor = primary;
    style.hintText = ql::searchInQuran(QStringLiteral("ar"));
    style.hintStyle = toolStyleFont(14, 600);
    style.hintColor = withOpacity(style.textColor, 0.6);
    style.typedTextColor = style.textColor;
    style.searchIcon = QStringLiteral("search");
    style.dividerColor = QColor(0x9E, 0x9E, 0x9E);
    return style;
}

SurahInfoStyle SurahInfoStyle::defaults(bool isDark, const QColor& primary, QSizeF window)
{
    SurahInfoStyle style;
    style.backgroundColor = AppColors::getBackgroundColor(isDark);
    const QColor text = AppColors::getTextColor(isDark);
    style.nameColor = text;
    style.numberColor = text;
    style.labelColor = text;
    style.textColor = text;
    style.badgeTint = withOpacity(QColor::fromRgba(AppColors::kGold), 0.6);
    style.frameColor = withOpacity(primary, 0.2);
    style.selectedTabColor = withOpacity(primary, 0.2);
    // These are limits, not a fixed size: a window of 1000 by 800 gives 1000 by 720.
    style.maxWidth = window.width();
    style.maxHeight = window.height() * 0.9;
    return style;
}

} // namespace mushafcore
