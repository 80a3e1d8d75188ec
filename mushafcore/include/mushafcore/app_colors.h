#pragma once
// The reader's colour rules: every reader component asks here with its own dark
// flag, and gets the chosen palette's colour when the flag matches the palette.

#include <QColor>

namespace mushafcore {

class AppColors {
public:
    static QColor getBackgroundColor(bool isDark);
    static QColor getTextColor(bool isDark);
    static QColor getAccent(bool isDark);
    // The fill behind the ayah being recited.
    static QColor recitationHighlight(bool isDark);
    // Icons and text on the reader's glass panels and bars.
    static QColor glassForeground(bool isDark);

    static constexpr QRgb kGold = 0xFFC9A24B;
};

} // namespace mushafcore
