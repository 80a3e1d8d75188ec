#include "quran/presentation/widgets/display_modes/soft_blur.h"

#include "base/made_ahead.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <tuple>
#include <vector>

namespace mushafcore {

namespace {

// floor(sum / n) as a multiply and a shift, exact for every sum up to 255 * n while
// 255 * n * n < 2^40 (any radius a shadow has); a division per channel was most of a pass.
class ByTaps {
public:
    explicit ByTaps(int n)
        : m_n(n), m_scale(((std::uint64_t(1) << 40) + std::uint64_t(n) - 1) / std::uint64_t(n)),
          m_exact(std::uint64_t(255) * std::uint64_t(n) * std::uint64_t(n) < (std::uint64_t(1) << 40))
    {
    }
    int operator()(int sum) const
    {
        return m_exact ? int((std::uint64_t(sum) * m_scale) >> 40) : sum / m_n;
    }

private:
    int m_n;
    std::uint64_t m_scale;
    bool m_exact;
};

} // namespace

// A running sum along each row or column: the cost per pixel stays the same whatever
// the radius, where summing every tap made a wide shadow the costliest thing on the
// desk to paint. Pixels outside the image count as transparent. Columns are summed a
// whole row at a time, so that the image is read in the order it lies in memory.
QImage boxBlurPass(const QImage& image, int radius, bool horizontal)
{
    QImage out(image.size(), image.format());
    const int w = image.width(), h = image.height(), n = 2 * radius + 1;
    if (w == 0 || h == 0)
        return out;
    const ByTaps divide(n);
    const qsizetype inLine = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const qsizetype outLine = out.bytesPerLine() / qsizetype(sizeof(QRgb));
    const auto* src = reinterpret_cast<const QRgb*>(image.constBits());
    auto* dst = reinterpret_cast<QRgb*>(out.bits());
    if (horizontal) {
        for (int line = 0; line < h; ++line) {
            const QRgb* in = src + line * inLine;
            QRgb* o = dst + line * outLine;
            int r = 0, g = 0, b = 0, a = 0;
            for (int i = 0; i < std::min(radius, w); ++i) {
                const QRgb c = in[i];
                r += qRed(c), g += qGreen(c), b += qBlue(c), a += qAlpha(c);
            }
            for (int i = 0; i < w; ++i) {
                if (i + radius < w) {
                    const QRgb c = in[i + radius];
                    r += qRed(c), g += qGreen(c), b += qBlue(c), a += qAlpha(c);
                }
                if (i > radius) {
                    const QRgb c = in[i - radius - 1];
                    r -= qRed(c), g -= qGreen(c), b -= qBlue(c), a -= qAlpha(c);
                }
                o[i] = qRgba(divide(r), divide(g), divide(b), divide(a));
            }
        }
        return out;
    }
    // Each column's four sums, side by side.
    std::vector<int> sums(std::size_t(w) * 4, 0);
    const auto add = [&](int row, int sign) {
        const QRgb* in = src + row * inLine;
        int* sum = sums.data();
        for (int x = 0; x < w; ++x, sum += 4) {
            const QRgb c = in[x];
            sum[0] += sign * qRed(c), sum[1] += sign * qGreen(c), sum[2] += sign * qBlue(c), sum[3] += sign * qAlpha(c);
        }
    };
    for (int i = 0; i < std::min(radius, h); ++i)
        add(i, 1);
    for (int i = 0; i < h; ++i) {
        if (i + radius < h)
            add(i + radius, 1);
        if (i > radius)
            add(i - radius - 1, -1);
        QRgb* o = dst + i * outLine;
        const int* sum = sums.data();
        for (int x = 0; x < w; ++x, sum += 4)
            o[x] = qRgba(divide(sum[0]), divide(sum[1]), divide(sum[2]), divide(sum[3]));
    }
    return out;
}

namespace {

// What `draw` paints inside `area`, small and blurred.
QImage blurredImage(const QRectF& area, double dpr, double sigma, const std::function<void(QPainter&)>& draw)
{
    // A blur hides detail, so a few pixels per sigma are enough.
    const double scale = std::min(1.0, 4.0 / sigma) * dpr;
    const QSize px(std::max(1, int(std::ceil(area.width() * scale))), std::max(1, int(std::ceil(area.height() * scale))));
    QImage image(px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate(-area.topLeft());
        draw(p);
    }
    const int radius = std::max(1, int(std::round(sigma * scale * 0.9)));
    for (int i = 0; i < 2; ++i)
        image = boxBlurPass(boxBlurPass(image, radius, true), radius, false);
    return image;
}

void drawBlurred(QPainter& painter, const QRectF& area, const QImage& image)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, image);
    painter.restore();
}

} // namespace

void paintBlurred(QPainter& painter, const QRectF& area, double dpr, double sigma,
                  const std::function<void(QPainter&)>& draw)
{
    if (sigma <= 0.5 || area.isEmpty()) {
        draw(painter);
        return;
    }
    drawBlurred(painter, area, blurredImage(area, dpr, sigma, draw));
}

namespace {

QRectF blurredPathArea(const QPainterPath& path, double sigma)
{
    return path.boundingRect().adjusted(-3 * sigma, -3 * sigma, 3 * sigma, 3 * sigma);
}

// A book's two shadows on each side, and those of the page turned to; shared with the
// thread pool, where a book's first shadows are made ahead of its paint.
using BlurredPathKey = std::tuple<QPainterPath, QRgb, double, double>;
zorva::MadeAhead<BlurredPathKey, QImage, 8>& blurredPaths()
{
    static zorva::MadeAhead<BlurredPathKey, QImage, 8> kept;
    return kept;
}

QImage blurPath(const QPainterPath& path, const QColor& colour, double dpr, double sigma)
{
    return blurredImage(blurredPathArea(path, sigma), dpr, sigma, [&](QPainter& p) { p.fillPath(path, colour); });
}

} // namespace

void prepareBlurredPath(const QPainterPath& path, const QColor& colour, double dpr, double sigma)
{
    if (sigma <= 0.5 || blurredPathArea(path, sigma).isEmpty())
        return;
    blurredPaths().prepare({path, colour.rgba(), dpr, sigma},
                           [path, colour, dpr, sigma] { return blurPath(path, colour, dpr, sigma); });
}

void paintBlurredPath(QPainter& painter, const QPainterPath& path, const QColor& colour, double dpr, double sigma)
{
    const QRectF area = blurredPathArea(path, sigma);
    if (sigma <= 0.5 || area.isEmpty()) {
        painter.fillPath(path, colour);
        return;
    }
    const QImage image =
        blurredPaths().get({path, colour.rgba(), dpr, sigma}, [&] { return blurPath(path, colour, dpr, sigma); });
    drawBlurred(painter, area, image);
}

} // namespace mushafcore
