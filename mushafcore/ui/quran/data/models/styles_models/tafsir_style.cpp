/*
 * Builds the default look of the tafsir window, decides which style a widget uses and derives the
 * body text style from it. resolveTafsirStyle picks in a fixed order: the style handed in, then
 * the inherited theme, then defaults(). The record carries two builder functions besides plain
 * values, so the title and the font-size control are created when those functions are called, not
 * when the record is filled.
 */
#include "mushafcore/ui/tafsir_style.h"

#include "core/l10n/reader_l10n.h"
#include "core/widgets/reader_text.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/reader_texts.h"
#include "quran/presentation/widgets/font_size_menu.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace mushafcore {

namespace {

// Replaces the alpha instead of multiplying it, so a translucent input loses its own opacity.
QColor tafsirStyleAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// A lineHeight of 0 means none was given; of the styles built with this helper, only the ayah text
// sets one, 1.7.
TafsirTextStyle uiTextStyle(const QString& family, qreal px, QFont::Weight weight, const QColor& colour,
                            qreal lineHeight = 0)
{
    QFont font(family);
    font.setPixelSize(qRound(px));
    font.setWeight(weight);
    return {font, colour, lineHeight};
}

} // namespace

// Half the window, held between 360 and 560: a width of 600 gives 360, 1000 gives 500 and 1400
// gives 560.
qreal TafsirStyle::chooserMaxWidthFor(qreal windowWidth) { return std::clamp(0.5 * windowWidth, 360.0, 560.0); }

qreal TafsirStyle::chooserMaxHeightFor(qreal windowHeight) { return 0.7 * windowHeight; }

TafsirStyle TafsirStyle::defaults(const QWidget* context, bool isDark, std::optional<QString> languageCode)
{
    // Without a widget there is no palette to read, so gold takes the place of the highlight
    // colour.
    const QColor primary = context ? context->palette().color(QPalette::Highlight) : QColor(AppColors::kGold);
    const QColor background = AppColors::getBackgroundColor(isDark);
    const QColor text = AppColors::getTextColor(isDark);
    const QString uiFamily = qlFontFamily(qlUiFont(languageCode.value_or(QString())));
    const QWidget* window = context ? context->window() : nullptr;
    const QSizeF windowSize = window ? QSizeF(window->size()) : QSizeF();

    TafsirStyle style;
    // The colour is captured by value because the builder can run long after this function has
    // returned.
    style.titleWidget = [primary](QWidget* parent) -> QWidget* {
        return readerTextLabel(ql::tafsirWindowTabTafsir(QStringLiteral("ar")),
                               readerUiFont(QStringLiteral("en"), 20, QFont::Bold), primary, parent);
    };
    // Colours and icon are read from the style passed at call time, so changes made to the record
    // after defaults() take effect; only the dark flag and the language are fixed here.
    style.fontSizeWidget = [isDark, language = languageCode.value_or(QString())](const TafsirStyle& own, QWidget* parent,
                                                                                TafsirFontSizeTarget* target) -> QWidget* {
        return FontSizeExtension::fontSizeDropDown(isDark, FontSizeMenuStyle{own.fontSizeButtonColor, own.fontSizeTrackColor},
                                                   target, parent, FontSizeButtonFace{own.fontSizeIcon, own.fontSizeIconSize},
                                                   language);
    };
    style.titleColor = primary;
    style.sectionTitleColor = primary;
    style.selectedItemColor = tafsirStyleAlpha(primary, 0.1);
    style.itemAccentColor = primary;
    style.borderColor = tafsirStyleAlpha(primary, 0.3);
    style.backgroundColor = background;
    style.textColor = text;
    style.pageBackgroundColor = background;
    style.dividerColor = tafsirStyleAlpha(text, 0.22);
    style.fontFamily = (context ? context->font() : QApplication::font()).family();
    style.footnotesTitle = ql::tafsirWindowFootnotes(QStringLiteral("ar"));
    style.previousAyahsNote = ql::tafsirWindowPreviousAyahs(QStringLiteral("ar"));
    style.chooserMaxHeight = chooserMaxHeightFor(windowSize.height());
    style.chooserMaxWidth = chooserMaxWidthFor(windowSize.width());
    // fontSizeIconSize is not assigned in this function, so the icon is made at the record's
    // initial size.
    style.fontSizeIcon = FontSizeExtension::fontSizeIcon(text, style.fontSizeIconSize);
    style.fontSizeButtonColor = primary;
    style.fontSizeTrackColor = tafsirStyleAlpha(primary, 0.5);
    style.deleteIconColor = primary;
    style.chooserHeaderGradient = QLinearGradient(0, 0, 1, 1);
    // In object mode 0,0 and 1,1 are opposite corners of the painted shape's bounding box, so one
    // gradient fits a header of any size.
    style.chooserHeaderGradient.setCoordinateMode(QGradient::ObjectMode);
    style.chooserHeaderGradient.setColorAt(0, tafsirStyleAlpha(primary, 0.15));
    style.chooserHeaderGradient.setColorAt(1, tafsirStyleAlpha(primary, 0.05));
    style.chooserTitleColor = text;
    style.chooserCloseColor = text;
    style.tajweedLabelStyle = uiTextStyle(uiFamily, 14, QFont::Normal, text);
    style.ayahTextStyle = uiTextStyle(qlFontFamily(QStringLiteral("naskh")), 22, QFont::Normal, text, 1.7);
    style.tabLabelStyle = uiTextStyle(uiFamily, 14, QFont::Bold, text);
    style.unselectedTabLabelStyle = uiTextStyle(uiFamily, 14, QFont::Bold, text);
    style.chooserBackgroundColor = background;
    return style;
}

ResolvedTafsirStyle resolveTafsirStyle(const QWidget* context, const std::optional<TafsirStyle>& passed, bool isDark)
{
    if (passed)
        return {*passed, TafsirStyleSource::passed};
    // A theme without a style of its own still reports theme as the source, though its values come
    // from defaults(). The argument of value_or is evaluated either way, so defaults() runs even
    // when the theme has a style.
    if (const std::shared_ptr<const TafsirThemeData> theme = TafsirTheme::of(context))
        return {theme->style.value_or(TafsirStyle::defaults(context, isDark)), TafsirStyleSource::theme};
    return {TafsirStyle::defaults(context, isDark), TafsirStyleSource::defaults};
}

QString toName(TafsirStyleSource source)
{
    switch (source) {
    case TafsirStyleSource::passed: return QStringLiteral("passed");
    case TafsirStyleSource::theme: return QStringLiteral("theme");
    case TafsirStyleSource::defaults: return QStringLiteral("defaults");
    }
    return {};
}

TafsirTextStyle tafsirBodyTextStyle(const TafsirStyle& style, qreal fontSize)
{
    QFont font(style.fontFamily);
    // QFont does not accept a pixel size of zero or less, so the rounded size is held at 1 or
    // more: 0.3 gives 1 and 18.6 gives 19.
    font.setPixelSize(std::max(1, qRound(fontSize)));
    return {font, style.textColor, 1.9};
}

} // namespace mushafcore
