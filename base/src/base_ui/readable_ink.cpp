/*
 * Computes the contrast of two colours from their luminance, and moves an ink toward black or
 * white just far enough to reach a wanted contrast.
 */
#include "base_ui/readable_ink.h"

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

double relativeLuminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor toward(const QColor& from, const QColor& to, double fraction)
{
    auto lerp = [fraction](int a, int b) { return std::clamp(int(std::lround(a + (b - a) * fraction)), 0, 255); };
    return QColor(lerp(from.red(), to.red()), lerp(from.green(), to.green()), lerp(from.blue(), to.blue()));
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& ink, const QColor& ground, double ratio)
{
    QColor opaque = ink;
    opaque.setAlpha(255);
    if (contrastRatio(opaque, ground) >= ratio)
        return opaque;
    // Black wins once the ground's luminance passes about 0.179. There both ends reach about 4.58,
    // so the default ratio of 4.5 can be met on every opaque ground.
    const QColor end = contrastRatio(Qt::black, ground) >= contrastRatio(Qt::white, ground) ? QColor(Qt::black)
                                                                                            : QColor(Qt::white);
    // Contrast grows steadily along the way: the least step that reads is found by halving.
    double low = 0, high = 1;
    for (int i = 0; i < 16; ++i) {
        const double middle = (low + high) / 2;
        (contrastRatio(toward(opaque, end, middle), ground) >= ratio ? high : low) = middle;
    }
    // high is either the far end or a step that passed, so it is the one to use. If even the end
    // falls short of the ratio, the result is that plain black or white.
    return toward(opaque, end, high);
}

} // namespace zorva
