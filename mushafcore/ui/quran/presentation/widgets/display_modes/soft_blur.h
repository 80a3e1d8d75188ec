#pragma once
// Soft edges for the desk's light and the book's shadows: the raster engine has
// no mask blur, so the shape is drawn small, box-blurred and drawn back scaled.

#include <QImage>
#include <QRectF>

#include <functional>

class QPainter;

namespace mushafcore {

// Paints what `draw` paints inside `area` (painter coordinates), blurred by about
// `sigma`; unblurred when sigma is half a pixel or less.
void paintBlurred(QPainter& painter, const QRectF& area, double dpr, double sigma,
                  const std::function<void(QPainter&)>& draw);

// One box pass of 2 * radius + 1 taps along rows (horizontal) or columns of a
// premultiplied ARGB32 image; two pairs of passes come close to a Gaussian.
QImage boxBlurPass(const QImage& image, int radius, bool horizontal);

} // namespace mushafcore
