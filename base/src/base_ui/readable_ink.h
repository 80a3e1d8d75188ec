#pragma once
// Whether a colour reads on another, as WCAG measures it, and the nearest ink that
// does: one helper for the application and the reader alike.

#include <QColor>

namespace zorva {

inline constexpr double kBodyTextContrast = 4.5;
// Large text, and the icons and marks a user must make out.
inline constexpr double kLargeTextContrast = 3.0;

// How far apart two opaque colours read, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// `ink` itself (made opaque) when it reads at `ratio` on `ground`; otherwise the
// nearest colour on its way to black (on a light ground) or white (on a dark one)
// that does, so the hue the design chose is kept as far as reading allows.
QColor readableOn(const QColor& ink, const QColor& ground, double ratio = kBodyTextContrast);

} // namespace zorva
