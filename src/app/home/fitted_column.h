#pragma once
// A centred column of one-line texts and drawn boxes, scaled as a whole to fit
// its area: down only (the moment card), or up and down so that it fills the
// area's width or height (the calendar card). The face of the top band's small
// cards, which are rebuilt every second and so are painted, not laid out.

#include "theme/zorva_text_style.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

namespace zorva {

struct ColumnItem {
    double gapAbove = 0;
    // A text line, unless `box` is set.
    QString text;
    ZorvaTextStyle style;
    QSizeF box;
    std::function<void(QPainter&, const QRectF&)> paintBox;

    static ColumnItem line(const QString& text, const ZorvaTextStyle& style, double gapAbove = 0)
    {
        return ColumnItem{gapAbove, text, style, {}, {}};
    }
    static ColumnItem drawn(const QSizeF& size, std::function<void(QPainter&, const QRectF&)> paint,
                            double gapAbove = 0)
    {
        return ColumnItem{gapAbove, {}, {}, size, std::move(paint)};
    }
};

namespace FittedColumn {
// The column's unscaled size: the widest item by the sum of heights and gaps.
QSizeF naturalSize(const QList<ColumnItem>& items);
enum class Fit { ScaleDown, Contain };
// The scale that fits the column into `area`; at most 1 with ScaleDown.
double scaleFor(const QList<ColumnItem>& items, const QSizeF& area, Fit fit = Fit::ScaleDown);
// Paints the column centred in `area`; texts run in `direction`. With a valid
// `ground`, each text line lies on a plate of that colour, so the pattern under
// the column never crosses a letter, and its ink is deepened or lightened as far
// as it must be to read on the plate as body text (the column shrinks to fit, so
// a heading may end up drawn small).
void paint(QPainter& painter, const QRectF& area, const QList<ColumnItem>& items, Qt::LayoutDirection direction,
           Fit fit = Fit::ScaleDown, const QColor& ground = QColor());
// Where `paint` puts each text line's plate, in `area`'s coordinates, in order.
QList<QRectF> textPlates(const QRectF& area, const QList<ColumnItem>& items, Fit fit = Fit::ScaleDown);

} // namespace FittedColumn

} // namespace zorva
