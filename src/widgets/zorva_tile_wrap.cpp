/*
 * Places tiles in centred rows of equal cells. grid() picks the tile width and column count,
 * tallestAt() finds the common height at that width, and positions() turns them into corners.
 * heightForWidth() and setGeometry() both start from grid() and tallestAt(), so the height asked
 * for matches the rows placed.
 */
#include "widgets/zorva_tile_wrap.h"

#include "widgets/zorva_layout_support.h"

#include <QGuiApplication>

#include <cmath>

namespace zorva {

ZorvaTileWrap::ZorvaTileWrap(double tileWidth, QWidget* parent) : QLayout(parent), m_tileWidth(tileWidth)
{
    setContentsMargins(0, 0, 0, 0);
}

ZorvaTileWrap::~ZorvaTileWrap()
{
    // The layout owns its items; takeAt(0) returns null once the list is empty, which ends the
    // loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void ZorvaTileWrap::setTileWidth(double width)
{
    if (width == m_tileWidth)
        return;
    m_tileWidth = width;
    invalidate();
}

ZorvaTileWrap::Grid ZorvaTileWrap::grid(int n, double tileWidth, double width)
{
    // Without a bound all tiles share one row; no tiles still give one column, since callers
    // divide by it.
    if (!std::isfinite(width))
        return Grid{tileWidth, std::max(n, 1)};
    const double w = std::min(tileWidth, width);
    // One spacing is added to the width because n tiles have only n - 1 gaps: at spacing 16, 692
    // gives 708 / 236 = 3 columns.
    return Grid{w, std::max(1, int(std::floor((width + kTileSpacing) / (w + kTileSpacing))))};
}

QList<QPointF> ZorvaTileWrap::positions(int n, const Grid& grid, double tileHeight, double width,
                                        Qt::LayoutDirection direction)
{
    QList<QPointF> result;
    const int c = grid.columns;
    const double w = grid.tileWidth;
    for (int i = 0; i < n; ++i) {
        const int row = i / c;
        const int column = i % c;
        // The last row may be short, and centring uses its own count: 5 tiles in 3 columns leave
        // 2.
        const int inRow = std::min(c, n - c * row);
        double x = (width - (inRow * w + (inRow - 1) * kTileSpacing)) / 2 + column * (w + kTileSpacing);
        if (direction == Qt::RightToLeft)
            x = width - x - w;
        result.append(QPointF(x, row * (tileHeight + kTileSpacing)));
    }
    return result;
}

double ZorvaTileWrap::heightFor(int n, int columns, double tileHeight)
{
    const int rows = ceilDiv(n, columns);
    // The max keeps zero rows from adding a negative gap.
    return rows * tileHeight + std::max(rows - 1, 0) * kTileSpacing;
}

void ZorvaTileWrap::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* ZorvaTileWrap::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

double ZorvaTileWrap::tallestAt(double width) const
{
    double tallest = 0;
    for (QLayoutItem* item : m_items)
        tallest = std::max(tallest, heightAtWidth(*item, width));
    return tallest;
}

Qt::LayoutDirection ZorvaTileWrap::direction() const
{
    return parentWidget() ? parentWidget()->layoutDirection() : QGuiApplication::layoutDirection();
}

int ZorvaTileWrap::heightForWidth(int width) const
{
    const int n = count();
    if (n == 0)
        return 0;
    const Grid g = grid(n, m_tileWidth, width);
    return int(std::ceil(heightFor(n, g.columns, tallestAt(g.tileWidth))));
}

QSize ZorvaTileWrap::sizeHint() const
{
    const int n = count();
    // The preferred width is a single row of all the tiles.
    const double w = n == 0 ? 0 : n * m_tileWidth + (n - 1) * kTileSpacing;
    return QSize(int(std::ceil(w)), heightForWidth(int(std::ceil(w))));
}

QSize ZorvaTileWrap::minimumSize() const
{
    return QSize(count() == 0 ? 0 : int(std::ceil(m_tileWidth)), 0);
}

void ZorvaTileWrap::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int n = count();
    if (n == 0)
        return;
    const Grid g = grid(n, m_tileWidth, rect.width());
    const double tileHeight = tallestAt(g.tileWidth);
    const QList<QPointF> at = positions(n, g, tileHeight, rect.width(), direction());
    for (int i = 0; i < n; ++i) {
        // positions() counts from 0, so the rectangle's corner is added.
        const QPointF topLeft = at.at(i) + QPointF(rect.topLeft());
        m_items.at(i)->setGeometry(QRectF(topLeft, QSizeF(g.tileWidth, tileHeight)).toRect());
    }
}

} // namespace zorva
