#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdlib>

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

// Pixels of `a` and `b` (the same size) that differ by more than `levels` in any
// colour channel: antialiased edges may move by a level or two between two ways of
// painting the same thing, what a user would see moves by far more.
inline int differingPixels(const QImage& a, const QImage& b, int levels)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column)
            if (std::abs(qRed(p[column]) - qRed(q[column])) > levels
                || std::abs(qGreen(p[column]) - qGreen(q[column])) > levels
                || std::abs(qBlue(p[column]) - qBlue(q[column])) > levels)
                ++count;
    }
    return count;
}

// The box around the pixels of a picture in a strong pure red (the page text's
// red, 0xFFFF0000, antialiased); empty when there are none.
inline QRect strongRedArea(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qRed(line[x]) >= 200 && qGreen(line[x]) <= 60 && qBlue(line[x]) <= 60)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// The horizontal extent of what is drawn in `band` of `picture`: from the first to
// the last column with a pixel far from the band's first pixel, which is ground.
inline int inkWidth(const QImage& picture, const QRect& band)
{
    const QColor ground = picture.pixelColor(band.topLeft());
    int first = -1;
    int last = -1;
    for (int x = band.left(); x <= band.right(); ++x)
        for (int y = band.top(); y <= band.bottom(); ++y) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                    std::abs(c.blue() - ground.blue()) >
                90) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    return first < 0 ? 0 : last - first + 1;
}

} // namespace test
