#pragma once
// A text style: family with its fallbacks, colour, size in logical pixels,
// weight and line height (a multiple of the size).

#include <QColor>
#include <QFont>
#include <QStringList>

#include <optional>

namespace zorva {

struct ZorvaTextStyle {
    // Empty: no family of its own (the surrounding one applies).
    QString family;
    QStringList fallback;
    QColor color;
    double size = 14;
    std::optional<int> weight;
    std::optional<double> height;
    // Extra leading split evenly above and below the glyphs.
    bool evenLeading = false;
    bool italic = false;
    // Extra room after every letter, in logical pixels (codes read letter by letter).
    double letterSpacing = 0;

    bool operator==(const ZorvaTextStyle&) const = default;

    // The font to draw with: the family first, then its fallbacks.
    QFont font() const;
    // The distance between baselines, when a line height is set; else the font's own.
    double lineSpacing() const;
};

// `font` made `factor` times as large, whether it is sized in points or in pixels:
// the interface's fonts are sized in pixels, where the point size reads -1.
QFont scaledFont(QFont font, double factor);

} // namespace zorva
