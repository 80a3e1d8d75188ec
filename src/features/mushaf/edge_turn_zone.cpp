#include "features/mushaf/edge_turn_zone.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace zorva {

int EdgeTurnZone::widthFor(int windowWidth)
{
    return std::clamp(static_cast<int>(std::lround(windowWidth * 0.07)), 44, 80);
}

EdgeTurnZone::EdgeTurnZone(ReaderEdge edge, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_edge(edge), m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    // Nothing is drawn, yet the whole strip takes the clicks so they never reach the page.
    setAttribute(Qt::WA_NoSystemBackground);
}

void EdgeTurnZone::placeIn(const QRect& window)
{
    const int width = widthFor(window.width());
    const int x = m_edge == ReaderEdge::left ? window.left() : window.right() + 1 - width;
    setGeometry(x, window.top(), width, window.height());
}

void EdgeTurnZone::mousePressEvent(QMouseEvent* event) { event->accept(); }

void EdgeTurnZone::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

} // namespace zorva
