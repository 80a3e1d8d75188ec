#pragma once
// Contrast as WCAG measures it, for tests that judge whether a text can be read
// against what is drawn behind it, measured on the picture a widget draws.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace test {

// The relative luminance of an sRGB colour.
inline double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// From 1 (the same) to 21 (black on white).
inline double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The ink and the ground of a text or an icon as drawn in `area` of a picture:
// the ground is the colour most of the area shows, the ink the pixel that stands
// out from it the most.
struct DrawnInk {
    QColor ground;
    QColor ink;
    double ratio = 1;
};

inline DrawnInk drawnInk(const QImage& picture, const QRect& area)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    DrawnInk out;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            out.ground = QColor::fromRgb(it.key());
        }
    out.ink = out.ground;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrast(QColor::fromRgb(it.key()), out.ground);
        if (ratio > out.ratio) {
            out.ratio = ratio;
            out.ink = QColor::fromRgb(it.key());
        }
    }
    return out;
}

// How many pixels of `area` are neither `ground`, `ink` nor a blend of the two (as
// the edges of letters drawn straight on the ground are): lines of a pattern behind
// the text, say. `tolerance` is in channel steps.
inline int strayPixels(const QImage& picture, const QRect& area, const QColor& ground, const QColor& ink,
                       double tolerance = 12)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(image.rect());
    const double d[3] = {double(ink.red() - ground.red()), double(ink.green() - ground.green()),
                         double(ink.blue() - ground.blue())};
    const double length = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    int stray = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = QColor::fromRgb(image.pixel(x, y));
            const double v[3] = {double(c.red() - ground.red()), double(c.green() - ground.green()),
                                 double(c.blue() - ground.blue())};
            const double t = length > 0 ? std::clamp((v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / length, 0.0, 1.0) : 0;
            double off = 0;
            for (int i = 0; i < 3; ++i)
                off += (v[i] - t * d[i]) * (v[i] - t * d[i]);
            if (std::sqrt(off) > tolerance)
                ++stray;
        }
    return stray;
}

} // namespace test
