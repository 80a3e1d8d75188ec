/*
 * Lays out a centred stack of text lines and drawn boxes in unscaled units, then maps it into an
 * area with one scale and one origin. place() does that geometry for both paint and textPlates, so
 * the reported plates match the painted ones. Nothing is kept between calls; sizes are measured
 * again from the items.
 */
#include "app/home/fitted_column.h"

#include "theme/zorva_edu_theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace zorva {

namespace {

// A non-empty box wins over the text. QSizeF counts as empty when either side is zero or less, so
// a drawn item of zero width is measured as a text line.
QSizeF itemSize(const ColumnItem& item)
{
    if (!item.box.isEmpty())
        return item.box;
    const QFontMetricsF metrics(item.style.font());
    return {metrics.horizontalAdvance(item.text), item.style.lineSpacing()};
}

// A plate reaches a little past the line box: the side room the text is drawn
// with, and a margin so that a pattern line ends short of the outermost glyph.
constexpr double kPlateSide = 0.3;   // of the line's height
constexpr double kPlateRadius = 0.25; // of the line's height

// Each item's unscaled rect in the column, with the scale and origin that place it in `area`.
struct Placement {
    double scale = 0;
    QPointF origin;
    QList<QRectF> rects;
};

// Two lines of 100 by 20 and 60 by 20, the second with a gap of 10, in a 200 by 200 area at scale
// 1: natural size 100 by 50, origin (50, 75) from the area's corner, second rect at (20, 30).
Placement place(const QRectF& area, const QList<ColumnItem>& items, FittedColumn::Fit fit)
{
    Placement out;
    const QSizeF natural = FittedColumn::naturalSize(items);
    out.scale = FittedColumn::scaleFor(items, area.size(), fit);
    out.origin = area.center() - QPointF(natural.width(), natural.height()) * out.scale / 2;
    double y = 0;
    for (const ColumnItem& item : items) {
        y += item.gapAbove;
        const QSizeF one = itemSize(item);
        out.rects << QRectF((natural.width() - one.width()) / 2, y, one.width(), one.height());
        y += one.height();
    }
    return out;
}

QRectF plateOf(const QRectF& line)
{
    const double side = kPlateSide * line.height();
    return line.adjusted(-side, 0, side, 0);
}

} // namespace

QSizeF FittedColumn::naturalSize(const QList<ColumnItem>& items)
{
    QSizeF size;
    for (const ColumnItem& item : items) {
        const QSizeF one = itemSize(item);
        size.setWidth(std::max(size.width(), one.width()));
        // The first item's gap counts too, as it does in place(); the two sums have to agree or
        // the column drifts off centre.
        size.setHeight(size.height() + item.gapAbove + one.height());
    }
    return size;
}

double FittedColumn::scaleFor(const QList<ColumnItem>& items, const QSizeF& area, Fit fit)
{
    const QSizeF natural = naturalSize(items);
    // Avoids dividing by zero when there is nothing to measure.
    if (natural.width() <= 0 || natural.height() <= 0)
        return 1;
    // A column of 100 by 50 in an area of 300 by 100 gives min(3, 2) = 2 with Contain and 1 with
    // ScaleDown. A negative area is clamped to 0, and then nothing is drawn.
    const double contain = std::max(0.0, std::min(area.width() / natural.width(), area.height() / natural.height()));
    return fit == Fit::Contain ? contain : std::min(contain, 1.0);
}

QList<QRectF> FittedColumn::textPlates(const QRectF& area, const QList<ColumnItem>& items, Fit fit)
{
    const Placement placed = place(area, items, fit);
    QList<QRectF> plates;
    if (placed.scale <= 0)
        return plates;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items[i].box.isEmpty())
            continue;
        const QRectF plate = plateOf(placed.rects[i]);
        // The same translation and scale that paint sets on its painter.
        plates << QRectF(placed.origin + plate.topLeft() * placed.scale, plate.size() * placed.scale);
    }
    return plates;
}

void FittedColumn::paint(QPainter& painter, const QRectF& area, const QList<ColumnItem>& items,
                         Qt::LayoutDirection direction, Fit fit, const QColor& ground)
{
    const Placement placed = place(area, items, fit);
    if (placed.scale <= 0)
        return;
    painter.save();
    painter.translate(placed.origin);
    painter.scale(placed.scale, placed.scale);
    painter.setLayoutDirection(direction);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const ColumnItem& item = items[i];
        const QRectF& rect = placed.rects[i];
        if (!item.box.isEmpty()) {
            // A box without a paint function only reserves its space; calling an empty
            // std::function would throw.
            if (item.paintBox)
                item.paintBox(painter, rect);
            continue;
        }
        QColor ink = item.style.color;
        if (ground.isValid()) {
            const double radius = kPlateRadius * rect.height();
            painter.setPen(Qt::NoPen);
            painter.setBrush(ground);
            painter.drawRoundedRect(plateOf(rect), radius, radius);
            ink = ZorvaEduTheme::readableOn(item.style.color, ground);
        }
        painter.setFont(item.style.font());
        // Set after the plate, whose drawing leaves the painter without a pen.
        painter.setPen(ink);
        // A little room either side, so rounding never cuts the last glyph.
        painter.drawText(rect.adjusted(-2, 0, 2, 0), Qt::AlignCenter | Qt::TextSingleLine, item.text);
    }
    painter.restore();
}

} // namespace zorva
