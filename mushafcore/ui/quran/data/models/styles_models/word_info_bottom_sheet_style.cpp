/*
 * Builds the default look and wording of the word information sheet. Text and background colours
 * come from AppColors by the dark flag, the tab tints from the primary colour and the gold
 * constant at low opacity, and the labels are asked for in Arabic. Several fields receive the same
 * colour here but remain separate, so each can be changed alone.
 */
#include "quran/data/models/styles_models/word_info_bottom_sheet_style.h"

#include "core/l10n/reader_l10n.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/app_colors.h"

namespace mushafcore {

namespace {

// The family is fixed and does not follow a language. Sizes are rounded because setPixelSize takes
// whole pixels.
QFont sheetFont(qreal pixels, bool bold)
{
    QFont font(qlFontFamily(QStringLiteral("cairo")));
    font.setPixelSize(qRound(pixels));
    font.setBold(bold);
    return font;
}

// Works on its own copy, so text and primary keep their alpha for the fields set later.
QColor alpha(QColor colour, qreal opacity)
{
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

} // namespace

WordInfoBottomSheetStyle WordInfoBottomSheetStyle::defaults(bool isDark, const QColor& primary)
{
    const QColor text = AppColors::getTextColor(isDark);
    const QColor background = AppColors::getBackgroundColor(isDark);
    WordInfoBottomSheetStyle style;
    style.backgroundColor = background;
    style.titleFont = sheetFont(20, true);
    style.titleColor = text;
    style.tabLabelFont = sheetFont(16, true);
    style.selectedTabBackground = alpha(primary, 0.2);
    style.tabRowTint = alpha(QColor(AppColors::kGold), 0.1);
    style.selectedTabTextColor = text;
    style.unselectedTabTextColor = alpha(text, 0.6);
    style.bodyFont = sheetFont(16, false);
    style.bodyColor = text;
    style.cardBackground = background;
    style.cardShadow = alpha(QColor(Qt::gray), 0.1);
    style.cardShadowBlur = 8;
    // Ordered from lightest to darkest, and the positions matter: index 0 is shade 50 and index n
    // above it is shade n times 100. The accent below uses index 7, which is shade 700,
    // 0xFF9C7730.
    style.gold = {QColor(0xFFFBF5E7u), QColor(0xFFF4E6C3u), QColor(0xFFEBD49Bu), QColor(0xFFE1C273u),
                  QColor(0xFFD8B455u), QColor(0xFFC9A24Bu), QColor(0xFFB68E3Du), QColor(0xFF9C7730u),
                  QColor(0xFF826024u), QColor(0xFF684B19u)};
    style.accentColor = style.gold[7];
    style.textColor = text;
    style.title = ql::wordInfoAboutTheWord(QStringLiteral("ar"));
    style.meaningTab = ql::wordInfoKindMeaning(QStringLiteral("ar"));
    style.recitationsTab = ql::wordInfoKindQiraat(QStringLiteral("ar"));
    style.tasreefTab = ql::wordInfoKindMorphology(QStringLiteral("ar"));
    style.eerabTab = ql::wordInfoKindIrab(QStringLiteral("ar"));
    style.tajweedTab = ql::wordInfoKindTajweed(QStringLiteral("ar"));
    style.notInstalledText = ql::wordInfoNotDownloaded(QStringLiteral("ar"));
    style.noDataText = ql::wordInfoNoData(QStringLiteral("ar"));
    style.loadErrorText = ql::wordInfoLoadFailed(QStringLiteral("ar"));
    style.playWordLabel = ql::wordAudioPlayWord(QStringLiteral("ar"));
    style.playAyahWordsLabel = ql::wordAudioPlayAyahWords(QStringLiteral("ar"));
    return style;
}

} // namespace mushafcore
