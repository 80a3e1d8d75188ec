#include "quran/presentation/widgets/display_modes/soft_blur.h"

#include "base/kept_few.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace mushafcore {

// A running sum along each row or column: the cost per pixel stays the same whatever
// the radius, where summing every tap made a wide shadow the costliest thing on the
// desk to paint. Pixels outside the image count as transparent.
QImage boxBlurPass(const QImage& image, int radius, bool horizontal)
{
    QImage out(image.size(), image.format());
    const int w = image.width(), h = image.height(), n = 2 * radius + 1;
    if (w == 0 || h == 0)
        return out;
    const int lines = horizontal ? h : w, length = horizontal ? w : h;
    const qsizetype inLine = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const qsizetype outLine = out.bytesPerLine() / qsizetype(sizeof(QRgb));
    const auto* src = reinterpret_cast<const QRgb*>(image.constBits());
    auto* dst = reinterpret_cast<QRgb*>(out.bits());
    const qsizetype inStep = horizontal ? 1 : inLine, outStep = horizontal ? 1 : outLine;
    for (int line = 0; line < lines; ++line) {
        const QRgb* in = src + (horizontal ? line * inLine : line);
        QRgb* o = dst + (horizontal ? line * outLine : line);
        int r = 0, g = 0, b = 0, a = 0;
        for (int i = 0; i < std::min(radius, length); ++i) {
            const QRgb c = in[i * inStep];
            r += qRed(c), g += qGreen(c), b += qBlue(c), a += qAlpha(c);
        }
        for (int i = 0; i < length; ++i) {
            if (i + radius < length) {
                const QRgb c = in[(i + radius) * inStep];
                r += qRed(c), g += qGreen(c), b += qBlue(c), a += qAlpha(c);
            }
            if (i > radius) {
                const QRgb c = in[(i - radius - 1) * inStep];
                r -= qRed(c), g -= qGreen(c), b -= qBlue(c), a -= qAlpha(c);
            }
            o[i * outStep] = qRgba(r / n, g / n, b / n, a / n);
        }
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

void paintBlurredPath(QPainter& painter, const QPainterPath& path, const QColor& colour, double dpr, double sigma)
{
    const QRectF area = path.boundingRect().adjusted(-3 * sigma, -3 * sigma, 3 * sigma, 3 * sigma);
    if (sigma <= 0.5 || area.isEmpty()) {
        painter.fillPath(path, colour);
        return;
    }
    // A book's two shadows on each side, and those of the page turned to.
    thread_local zorva::KeptFew<std::tuple<QPainterPath, QRgb, double, double>, QImage, 8> kept;
    const QImage& image = kept.get({path, colour.rgba(), dpr, sigma}, [&] {
        return blurredImage(area, dpr, sigma, [&](QPainter& p) { p.fillPath(path, colour); });
    });
    drawBlurred(painter, area, image);
}

} // namespace mushafcore
