#pragma once
// The one style of the tafsir window, the chooser, the occasions window, the
// tajweed tab and the inline mode's header, handed down through an inherited
// TafsirTheme. Every caller resolves it the same way: the style it was given,
// else the nearest theme's, else the defaults for its dark flag.

#include "mushafcore/ui/style_holder.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLinearGradient>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace mushafcore {

class TafsirFontSizeTarget;

struct TafsirTextStyle {
    QFont font;
    QColor color;
    // A multiple of the font size; 0 keeps the font's own spacing.
    qreal lineHeight = 0;
};

struct TafsirStyle {
    // The window's title in an Arabic interface.
    std::function<QWidget*(QWidget* parent)> titleWidget;
    // The text-size button of the window's header, bound to the given size; it is
    // handed the style it belongs to, whose text-size fields it draws with.
    std::function<QWidget*(const TafsirStyle& style, QWidget* parent, TafsirFontSizeTarget* target)> fontSizeWidget;
    QColor titleColor;
    QColor sectionTitleColor;
    QColor selectedItemColor;
    QColor itemAccentColor;
    QColor borderColor;
    QColor backgroundColor;
    QColor textColor;
    QColor pageBackgroundColor;
    QColor dividerColor;
    QString fontFamily;
    QString footnotesTitle;
    QString previousAyahsNote;
    std::optional<qreal> heightOfBottomSheet;
    std::optional<qreal> widthOfBottomSheet;
    qreal chooserMaxHeight = 0;
    qreal chooserMaxWidth = 0;
    // The text-size button's face, drawn at fontSizeIconSize.
    QIcon fontSizeIcon;
    QColor fontSizeButtonColor;
    QColor fontSizeTrackColor;
    int fontSizeIconSize = 34;
    // The delete button of a custom entry in the chooser.
    QColor deleteIconColor;
    QLinearGradient chooserHeaderGradient;
    QColor chooserTitleColor;
    QColor chooserCloseColor;
    TafsirTextStyle tajweedLabelStyle;
    TafsirTextStyle ayahTextStyle;
    TafsirTextStyle tabLabelStyle;
    TafsirTextStyle unselectedTabLabelStyle;
    QColor chooserBackgroundColor;

    // `context` gives the theme's primary colour and the application window's size.
    static TafsirStyle defaults(const QWidget* context, bool isDark, std::optional<QString> languageCode = std::nullopt);
    // The chooser's limits for an application window of that size.
    static qreal chooserMaxWidthFor(qreal windowWidth);
    static qreal chooserMaxHeightFor(qreal windowHeight);
};

// What a TafsirTheme holds: a style, or none (its dependants then take the defaults).
struct TafsirThemeData {
    std::optional<TafsirStyle> style;
};
using TafsirTheme = StyleHolder<TafsirThemeData>;

// Where a resolved style came from, as the tafsir window logs it.
enum class TafsirStyleSource { passed, theme, defaults };

struct ResolvedTafsirStyle {
    TafsirStyle style;
    TafsirStyleSource source = TafsirStyleSource::defaults;
};

// The passed style, else the nearest theme's, else the defaults; a theme that
// holds no style still names the source "theme".
ResolvedTafsirStyle resolveTafsirStyle(const QWidget* context, const std::optional<TafsirStyle>& passed, bool isDark);
QString toName(TafsirStyleSource source);

// The body text of tafsir and occasions: the style's text colour and family at
// `fontSize`, line height 1.9.
TafsirTextStyle tafsirBodyTextStyle(const TafsirStyle& style, qreal fontSize);

} // namespace mushafcore
