#pragma once

#include <QImage>

namespace test {

// Whether a grabbed picture shows something besides its background (the colour
// of its top-left pixel) on at least a thousandth of its area, which a lone icon
// on a wide strip still has: a screen that drew nothing, or only its background, fails.
inline bool showsContent(const QImage& picture)
{
    if (picture.isNull())
        return false;
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = image.pixel(0, 0);
    qint64 differing = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            differing += line[x] != background;
    }
    return differing * 1000 >= qint64(image.width()) * image.height();
}

} // namespace test
