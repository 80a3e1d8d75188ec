/*
 * Wraps items into rows, with place() as the one routine behind both measuring and arranging:
 * heightForWidth() runs it without moving anything and setGeometry() runs it to move the items, so
 * both break rows by the same rule. It first collects the rows, then walks down them and sets each
 * item. The layout owns the items in m_items and gives one up only through takeAt().
 */
#include "widgets/zorva_flow.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace zorva {

namespace {

// An item at its own width, as tall as that width makes it: a label that wraps
// inside a fixed width is taller than its one-line hint.
QSize flowItemSize(const QLayoutItem* item)
{
    QSize size = item->sizeHint();
    if (item->hasHeightForWidth())
        size.setHeight(std::max(size.height(), item->heightForWidth(size.width())));
    return size;
}

} // namespace

ZorvaFlow::ZorvaFlow(int gap, bool centred, QWidget* parent)
    : QLayout(parent), m_gap(gap), m_rowGap(gap), m_centred(centred)
{
    setContentsMargins(0, 0, 0, 0);
}

void ZorvaFlow::setRowGap(int gap)
{
    if (m_rowGap == gap)
        return;
    m_rowGap = gap;
    invalidate();
}

void ZorvaFlow::setEndAligned(bool end)
{
    if (m_end == end)
        return;
    m_end = end;
    invalidate();
}

ZorvaFlow::~ZorvaFlow()
{
    // Deletes the layout items; a widget inside one belongs to its parent widget.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void ZorvaFlow::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* ZorvaFlow::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int ZorvaFlow::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

QSize ZorvaFlow::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        const QSize size = flowItemSize(item);
        width += size.width() + (width ? m_gap : 0);
        height = std::max(height, size.height());
    }
    return QSize(width, height);
}

QSize ZorvaFlow::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

void ZorvaFlow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int ZorvaFlow::place(const QRect& rect, bool apply) const
{
    struct Row {
        QList<QLayoutItem*> items;
        int width = 0;
        int height = 0;
    };
    QList<Row> rows(1);
    for (QLayoutItem* item : m_items) {
        // A hidden widget's item is empty and takes neither room nor a gap.
        if (item->isEmpty())
            continue;
        const QSize size = flowItemSize(item);
        Row& row = rows.last();
        const int needed = row.items.isEmpty() ? size.width() : row.width + m_gap + size.width();
        // With a gap of 8, three items of 100 in a width of 300 need 316, so the third starts a
        // row. An item wider than the rect still gets a row of its own.
        if (!row.items.isEmpty() && needed > rect.width()) {
            rows.append(Row{{item}, size.width(), size.height()});
            continue;
        }
        row.items.append(item);
        row.width = needed;
        row.height = std::max(row.height, size.height());
    }
    const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    int y = rect.y();
    for (const Row& row : rows) {
        if (row.items.isEmpty())
            continue;
        const int room = std::max(0, rect.width() - row.width);
        // Centring wins when both flags are set.
        int x = rect.x() + (m_centred ? room / 2 : m_end ? room : 0);
        for (QLayoutItem* item : row.items) {
            const QSize size = flowItemSize(item);
            const QRect logical(QPoint(x, y + (row.height - size.height()) / 2), size);
            // The row is worked out left to right and mirrored here: at x 0 and 80 wide in 300, an
            // item goes to 220.
            if (apply)
                item->setGeometry(QStyle::visualRect(direction, rect, logical));
            x += size.width() + m_gap;
        }
        y += row.height + m_rowGap;
    }
    // Takes off the gap added after the last row; with no row at all this would be −m_rowGap,
    // hence the 0.
    return std::max(0, y - rect.y() - m_rowGap);
}

} // namespace zorva
