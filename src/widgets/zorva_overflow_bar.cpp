/*
 * Lays items out in one row at the end edge, or in a column when the row is too wide. rowWidth()
 * is the measure behind that choice: fitsInRow() compares it with a width, and both
 * heightForWidth() and setGeometry() ask fitsInRow(), so the height reported and the placement
 * agree. Empty items, such as hidden widgets, take neither space nor a gap. The layout owns its
 * items and deletes those still in it when it is destroyed.
 */
#include "widgets/zorva_overflow_bar.h"

#include <QStyle>
#include <QWidget>

namespace zorva {

ZorvaOverflowBar::ZorvaOverflowBar(QWidget* parent, int spacing) : QLayout(parent), m_gap(spacing)
{
    // The size and placement methods work from the items and the gap alone and do not read the
    // margins.
    setContentsMargins(0, 0, 0, 0);
}

ZorvaOverflowBar::~ZorvaOverflowBar()
{
    // takeAt() returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void ZorvaOverflowBar::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* ZorvaOverflowBar::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

// Widths of 80 and 120 with a gap of 8 give 208. The max() keeps the gap total at zero when
// nothing is shown, instead of one negative gap.
int ZorvaOverflowBar::rowWidth() const
{
    int width = 0;
    int shown = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width();
        ++shown;
    }
    return width + std::max(0, shown - 1) * m_gap;
}

bool ZorvaOverflowBar::fitsInRow(int width) const
{
    return rowWidth() <= width;
}

int ZorvaOverflowBar::heightForWidth(int width) const
{
    int row = 0;
    int column = 0;
    int shown = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        row = std::max(row, item->sizeHint().height());
        column += item->sizeHint().height();
        ++shown;
    }
    // The row is as tall as its tallest item; the column adds up all heights and the gaps between
    // them. Heights 40 and 44 with a gap of 8 give 44 or 92.
    return fitsInRow(width) ? row : column + std::max(0, shown - 1) * m_gap;
}

QSize ZorvaOverflowBar::sizeHint() const
{
    const int width = rowWidth();
    return QSize(width, heightForWidth(width));
}

QSize ZorvaOverflowBar::minimumSize() const
{
    // As narrow as the widest item; the height is the row's, as for any layout whose
    // height follows its width (the column's height comes from heightForWidth).
    int width = 0;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            width = std::max(width, item->minimumSize().width());
    return QSize(width, heightForWidth(rowWidth()));
}

void ZorvaOverflowBar::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    const bool row = fitsInRow(rect.width());
    // Needed in the row only, where it is the tallest item's height used for centring; the column
    // counts y down from the top.
    const int height = row ? heightForWidth(rect.width()) : 0;
    // Logical positions from the end edge; mirrored into the rectangle at the end.
    int x = 0;
    int y = 0;
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            shown.append(item);
    if (row) {
        // The last item touches the end edge; earlier ones sit before it.
        x = rect.width() - rowWidth();
        for (QLayoutItem* item : shown) {
            const QSize size = item->sizeHint();
            const QRect logical(x, (height - size.height()) / 2, size.width(), size.height());
            // Mirroring is done in a rectangle at the origin, and the result is then moved to
            // where the layout really sits.
            item->setGeometry(QStyle::visualRect(direction, QRect(QPoint(0, 0), rect.size()), logical).translated(rect.topLeft()));
            x += size.width() + m_gap;
        }
        return;
    }
    for (QLayoutItem* item : shown) {
        // An item wider than the layout is narrowed to it, so the left position below cannot go
        // negative.
        const QSize size(std::min(item->sizeHint().width(), rect.width()), item->sizeHint().height());
        const QRect logical(rect.width() - size.width(), y, size.width(), size.height());
        item->setGeometry(QStyle::visualRect(direction, QRect(QPoint(0, 0), rect.size()), logical).translated(rect.topLeft()));
        y += size.height() + m_gap;
    }
}

} // namespace zorva
