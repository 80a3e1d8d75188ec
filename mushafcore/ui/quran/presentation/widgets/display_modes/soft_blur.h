#pragma once
// Soft edges for the desk's light and the book's shadows: the raster engine has
// no mask blur, so the shape is drawn small, box-blurred and drawn back scaled.

#include <QImage>
#include <QRectF>

#include <functional>

class QColor;
class QPainter;
class QPainterPath;

namespace mushafcore {

// Paints what `draw` paints inside `area` (painter coordinates), blurred by about
// `sigma`; unblurred when sigma is half a pixel or less.
void paintBlurred(QPainter& painter, const QRectF& area, double dpr, double sigma,
                  const std::function<void(QPainter&)>& draw);

// Fills `path` in `colour`, blurred by about `sigma`. The last few blurred shapes are
// kept: a book's shadows stay the same over most of its repaints (its paper fading
// to another colour, a page turning over it), and blurring them again each frame
// was what painting the book cost.
void paintBlurredPath(QPainter& painter, const QPainterPath& path, const QColor& colour, double dpr, double sigma);
// Has that blurred shape made on the thread pool, for a paint to take; nothing when it
// is kept or under way.
void prepareBlurredPath(const QPainterPath& path, const QColor& colour, double dpr, double sigma);

// One box pass of 2 * radius + 1 taps along rows (horizontal) or columns of a
// premultiplied ARGB32 image; two pairs of passes come close to a Gaussian.
QImage boxBlurPass(const QImage& image, int radius, bool horizontal);

} // namespace mushafcore
