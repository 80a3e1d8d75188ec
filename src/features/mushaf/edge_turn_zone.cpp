/*
 * Turns a left click on an undrawn strip at a window edge into a callback, unless the press lands
 * on a clickable control beneath. The press decides: it looks up the control and remembers it, and
 * the moves and the release that follow are passed to that control as re-addressed copies. The
 * release ends the handing on; without a control, it runs the callback if it is still inside the
 * strip.
 */
#include "features/mushaf/edge_turn_zone.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace zorva {

int EdgeTurnZone::widthFor(int windowWidth)
{
    // A 1000 px window gives 70; 400 gives 28, raised to 44; 2000 gives 140, cut to 80.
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
    // QRect::right() is the last pixel inside, hence the + 1: a window from 0 to 999 with a 70 px
    // strip gives 930.
    const int x = m_edge == ReaderEdge::left ? window.left() : window.right() + 1 - width;
    setGeometry(x, window.top(), width, window.height());
}

QWidget* EdgeTurnZone::controlBeneath(QPoint local)
{
    QWidget* top = parentWidget();
    if (!top)
        return nullptr;
    // childAt passes over what is transparent for the mouse: so the strip steps aside for the look.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget* hit = top->childAt(mapTo(top, local));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // What shows the pointing hand is clickable throughout the application.
    for (QWidget* widget = hit; widget && widget != top; widget = widget->parentWidget())
        if (qobject_cast<QAbstractButton*>(widget)
            || (widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor))
            return widget->isEnabled() ? widget : nullptr;
    return nullptr;
}

void EdgeTurnZone::handOn(QMouseEvent* event)
{
    // Only the local position changes; the scene and global positions stay those of the real
    // event.
    const QPointF local = m_handedTo->mapFromGlobal(mapToGlobal(event->position()));
    QMouseEvent copy(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                     event->buttons(), event->modifiers(), event->pointingDevice());
    QApplication::sendEvent(m_handedTo, &copy);
}

void EdgeTurnZone::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    m_handedTo = controlBeneath(event->position().toPoint());
    if (m_handedTo)
        handOn(event);
}

void EdgeTurnZone::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (m_handedTo)
        handOn(event);
}

void EdgeTurnZone::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (m_handedTo) {
        handOn(event);
        m_handedTo = nullptr;
        return;
    }
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

} // namespace zorva
