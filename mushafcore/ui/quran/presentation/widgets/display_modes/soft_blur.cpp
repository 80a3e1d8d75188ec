#include "quran/presentation/widgets/display_modes/soft_blur.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace mushafcore {
namespace {

// One box pass along rows or columns; two pairs of passes come close to a Gaussian.
QImage boxPass(const QImage& image, int radius, bool horizontal)
{
    QImage out(image.size(), image.format());
    const int w = image.width(), h = image.height(), n = 2 * radius + 1;
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                const int xx = horizontal ? x + k : x, yy = horizontal ? y : y + k;
                if (xx < 0 || yy < 0 || xx >= w || yy >= h)
                    continue;
                const QRgb c = reinterpret_cast<const QRgb*>(image.constScanLine(yy))[xx];
                sum[0] += qRed(c), sum[1] += qGreen(c), sum[2] += qBlue(c), sum[3] += qAlpha(c);
            }
            dst[x] = qRgba(sum[0] / n, sum[1] / n, sum[2] / n, sum[3] / n);
        }
    }
    return out;
}

} // namespace

void paintBlurred(QPainter& painter, const QRectF& area, double dpr, double sigma,
                  const std::function<void(QPainter&)>& draw)
{
    if (sigma <= 0.5 || area.isEmpty()) {
        draw(painter);
        return;
    }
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
        image = boxPass(boxPass(image, radius, true), radius, false);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, image);
    painter.restore();
}

} // namespace mushafcore
