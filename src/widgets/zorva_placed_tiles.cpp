/*
 * Places child widgets at rectangles that a caller's function works out for a width. The same
 * function serves the height and the actual placement, so it should give the same answer for the
 * same width.
 */
#include "widgets/zorva_placed_tiles.h"

#include <QResizeEvent>
#include <QStyle>

#include <algorithm>

namespace zorva {

ZorvaPlacedTiles::ZorvaPlacedTiles(QList<QWidget*> tiles, Arrange arrange, int hintWidth, QWidget* parent)
    : QWidget(parent), m_tiles(std::move(tiles)), m_arrange(std::move(arrange)), m_hintWidth(hintWidth)
{
    for (QWidget* tile : m_tiles)
        tile->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ZorvaPlacedTiles::heightForWidth(int width) const
{
    int height = 0;
    // A tile at y 50 with height 30 needs 80. No rectangles give 0.
    for (const QRect& rect : m_arrange(m_tiles, width))
        height = std::max(height, rect.y() + rect.height());
    return height;
}

void ZorvaPlacedTiles::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int width = event->size().width();
    const QList<QRect> rects = m_arrange(m_tiles, width);
    // Tiles without a rectangle keep their geometry, and surplus rectangles are ignored. Mirroring
    // is horizontal, so the height of 1 does not matter.
    for (qsizetype i = 0; i < std::min(rects.size(), m_tiles.size()); ++i)
        m_tiles[i]->setGeometry(QStyle::visualRect(layoutDirection(), QRect(0, 0, width, 1), rects[i]));
}

} // namespace zorva
