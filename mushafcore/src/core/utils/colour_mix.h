#pragma once
// Colour arithmetic shared by the reader's components.

#include <QColor>
#include <QString>

namespace mushafcore {

// `from` moved toward `to` by `fraction`, every channel alpha included.
inline QColor mixColor(const QColor& from, const QColor& to, qreal fraction)
{
    const auto lerp = [fraction](float a, float b) { return float(a + (b - a) * fraction); };
    QColor out;
    out.setRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()), lerp(from.blueF(), to.blueF()),
                lerp(from.alphaF(), to.alphaF()));
    return out;
}

inline QColor withOpacity(QColor colour, qreal opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

// The colour as a style-sheet value, alpha 0 to 255.
inline QString cssRgba(const QColor& colour)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

} // namespace mushafcore
