#pragma once
// The font-size menu of the tafsir views: a text-format button whose menu holds
// one slider for the tafsir text size.

#include <QColor>
#include <QIcon>

#include <optional>

class QToolButton;
class QWidget;

namespace mushafcore {

class TafsirFontSizeTarget;

// What the menu takes of the tafsir style.
struct FontSizeMenuStyle {
    QColor menuColor;
    QColor inactiveTrackColor;
};

// The button's face; without one, the text-format icon at 34 in the text colour.
struct FontSizeButtonFace {
    QIcon icon;
    int size = 34;
};

class FontSizeExtension {
public:
    // The outlined text-format icon at `size` in `colour`.
    static QIcon fontSizeIcon(const QColor& colour, int size);
    // Without a style the menu and slider keep the platform's colours. The button is
    // announced in the reader's language.
    static QToolButton* fontSizeDropDown(bool isDark, std::optional<FontSizeMenuStyle> style,
                                         TafsirFontSizeTarget* target, QWidget* parent = nullptr,
                                         std::optional<FontSizeButtonFace> face = std::nullopt,
                                         const QString& languageCode = QString());
};

} // namespace mushafcore
