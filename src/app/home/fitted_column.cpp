#include "app/home/fitted_column.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace zorva {

namespace {

QSizeF itemSize(const ColumnItem& item)
{
    if (!item.box.isEmpty())
        return item.box;
    const QFontMetricsF metrics(item.style.font());
    return {metrics.horizontalAdvance(item.text), item.style.lineSpacing()};
}

} // namespace

QSizeF FittedColumn::naturalSize(const QList<ColumnItem>& items)
{
    QSizeF size;
    for (const ColumnItem& item : items) {
        const QSizeF one = itemSize(item);
        size.setWidth(std::max(size.width(), one.width()));
        size.setHeight(size.height() + item.gapAbove + one.height());
    }
    return size;
}

double FittedColumn::scaleFor(const QList<ColumnItem>& items, const QSizeF& area, Fit fit)
{
    const QSizeF natural = naturalSize(items);
    if (natural.width() <= 0 || natural.height() <= 0)
        return 1;
    const double contain = std::max(0.0, std::min(area.width() / natural.width(), area.height() / natural.height()));
    return fit == Fit::Contain ? contain : std::min(contain, 1.0);
}

void FittedColumn::paint(QPainter& painter, const QRectF& area, const QList<ColumnItem>& items,
                         Qt::LayoutDirection direction, Fit fit)
{
    const QSizeF natural = naturalSize(items);
    const double scale = scaleFor(items, area.size(), fit);
    if (scale <= 0)
        return;
    painter.save();
    painter.translate(area.center());
    painter.scale(scale, scale);
    painter.translate(-natural.width() / 2, -natural.height() / 2);
    painter.setLayoutDirection(direction);
    double y = 0;
    for (const ColumnItem& item : items) {
        y += item.gapAbove;
        const QSizeF one = itemSize(item);
        const QRectF rect((natural.width() - one.width()) / 2, y, one.width(), one.height());
        if (!item.box.isEmpty()) {
            if (item.paintBox)
                item.paintBox(painter, rect);
        } else {
            painter.setFont(item.style.font());
            painter.setPen(item.style.color);
            // A little room either side, so rounding never cuts the last glyph.
            painter.drawText(rect.adjusted(-2, 0, 2, 0), Qt::AlignCenter | Qt::TextSingleLine, item.text);
        }
        y += one.height();
    }
    painter.restore();
}

} // namespace zorva
