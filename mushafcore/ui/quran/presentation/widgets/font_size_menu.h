#pragma once
// The font-size menu of the tafsir views: a text-format button whose menu holds
// one slider for the tafsir text size.

#include <QColor>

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

class FontSizeExtension {
public:
    // Without a style the menu and slider keep the platform's colours.
    static QToolButton* fontSizeDropDown(bool isDark, std::optional<FontSizeMenuStyle> style,
                                         TafsirFontSizeTarget* target, QWidget* parent = nullptr);
};

} // namespace mushafcore
