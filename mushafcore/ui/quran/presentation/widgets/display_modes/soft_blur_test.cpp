#include "quran/presentation/widgets/display_modes/soft_blur.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <cstring>
#include <vector>

namespace mushafcore {
namespace {

// The box filter summed tap by tap, every tap outside the image counted as zero.
QImage referencePass(const QImage& image, int radius, bool horizontal)
{
    QImage out(image.size(), image.format());
    const int n = 2 * radius + 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            int r = 0, g = 0, b = 0, a = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int xx = horizontal ? x + k : x, yy = horizontal ? y : y + k;
                if (xx < 0 || yy < 0 || xx >= image.width() || yy >= image.height())
                    continue;
                const QRgb c = image.pixel(xx, yy);
                r += qRed(c), g += qGreen(c), b += qBlue(c), a += qAlpha(c);
            }
            out.setPixel(x, y, qRgba(r / n, g / n, b / n, a / n));
        }
    }
    return out;
}

QImage noise(QSize size, quint32 seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int a = random.bounded(256);
            image.setPixel(x, y, qRgba(random.bounded(a + 1), random.bounded(a + 1), random.bounded(a + 1), a));
        }
    return image;
}

TEST(SoftBlurTest, BoxPassMatchesTheTapByTapSumForEveryRadiusAndDirection)
{
    struct Case {
        QSize size;
        int radius;
    };
    // Radii below, at and past the image's sides, a one-pixel line, columns far longer
    // than the radius, and a radius so wide that its sums are divided the long way.
    const Case cases[] = {{{17, 9}, 1}, {{17, 9}, 4},  {{17, 9}, 8},   {{17, 9}, 9},     {{17, 9}, 30},
                          {{1, 12}, 3}, {{12, 1}, 3},  {{64, 40}, 11}, {{7, 300}, 20},   {{300, 7}, 20},
                          {{3, 2}, 40000}};
    quint32 seed = 7;
    for (const Case& c : cases) {
        const QImage image = noise(c.size, seed++);
        for (bool horizontal : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.size.width() << "x" << c.size.height() << " radius " << c.radius
                                            << (horizontal ? " rows" : " columns"));
            EXPECT_EQ(boxBlurPass(image, c.radius, horizontal), referencePass(image, c.radius, horizontal));
        }
    }
}

// A blurred shape on a canvas, drawn by the kept-shape path or by the general one.
QImage shadowCanvas(const QPainterPath& path, const QColor& colour, double sigma, bool kept)
{
    QImage canvas(120, 90, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    if (kept) {
        paintBlurredPath(painter, path, colour, 1.0, sigma);
    } else {
        const QRectF area = path.boundingRect().adjusted(-3 * sigma, -3 * sigma, 3 * sigma, 3 * sigma);
        paintBlurred(painter, area, 1.0, sigma, [&](QPainter& p) { p.fillPath(path, colour); });
    }
    return canvas;
}

// A shape blurred ahead on the thread pool paints as one blurred in the paint; one
// prepared for another colour or blur is not taken for it.
TEST(SoftBlurTest, AShadowBlurredAheadPaintsAsAFreshBlur)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(31, 22, 47, 35), 6, 6);
    const QColor shade(40, 10, 60, 170);
    prepareBlurredPath(shape, shade, 1.0, 5);
    prepareBlurredPath(shape, QColor(0, 90, 0, 200), 1.0, 5);
    prepareBlurredPath(shape, shade, 1.0, 9);
    EXPECT_EQ(shadowCanvas(shape, shade, 5, true), shadowCanvas(shape, shade, 5, false));
    EXPECT_EQ(shadowCanvas(shape, shade, 9, true), shadowCanvas(shape, shade, 9, false));
    EXPECT_NE(shadowCanvas(shape, shade, 9, true), shadowCanvas(shape, shade, 5, false));
}

TEST(SoftBlurTest, AKeptShadowPaintsAsAFreshBlurAndAChangedShapeIsBlurredAnew)
{
    QPainterPath first;
    first.addRoundedRect(QRectF(20, 15, 60, 40), 8, 8);
    const QPainterPath moved = first.translated(7, 3);
    const QColor shade(10, 20, 30, 150), other(200, 40, 0, 90);
    const QImage fresh = shadowCanvas(first, shade, 6, false);
    // Twice: the second one comes from what the first kept.
    EXPECT_EQ(shadowCanvas(first, shade, 6, true), fresh);
    EXPECT_EQ(shadowCanvas(first, shade, 6, true), fresh);
    // Another place, colour or blur is not the kept picture.
    EXPECT_EQ(shadowCanvas(moved, shade, 6, true), shadowCanvas(moved, shade, 6, false));
    EXPECT_NE(shadowCanvas(moved, shade, 6, true), fresh);
    EXPECT_EQ(shadowCanvas(first, other, 6, true), shadowCanvas(first, other, 6, false));
    EXPECT_EQ(shadowCanvas(first, shade, 3, true), shadowCanvas(first, shade, 3, false));
    EXPECT_NE(shadowCanvas(first, shade, 3, true), fresh);
}

TEST(SoftBlurTest, BoxPassStepsByTheStoredLineOfAPaddedImage)
{
    // An image over a buffer whose lines are longer than its width: the pass must
    // step by the stored line, not by the width.
    const QImage source = noise({23, 7}, 3);
    const int stride = 40 * 4;
    std::vector<uchar> buffer(stride * 7, 0xee);
    for (int y = 0; y < 7; ++y)
        std::memcpy(buffer.data() + y * stride, source.constScanLine(y), 23 * 4);
    const QImage padded(buffer.data(), 23, 7, stride, QImage::Format_ARGB32_Premultiplied);
    for (bool horizontal : {true, false})
        EXPECT_EQ(boxBlurPass(padded, 5, horizontal), referencePass(source, 5, horizontal));
}

} // namespace
} // namespace mushafcore
