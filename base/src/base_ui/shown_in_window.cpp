#include "base_ui/shown_in_window.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QWidget>

namespace zorva {

namespace {

// Longer chains of surfaces opened from surfaces do not occur; the bound only
// keeps a walk finite.
constexpr int kMaxWalk = 256;

QWidget* viewShowing(const QWidget* topLevel)
{
    const QGraphicsProxyWidget* proxy = topLevel->graphicsProxyWidget();
    if (!proxy || !proxy->scene())
        return nullptr;
    const QList<QGraphicsView*> views = proxy->scene()->views();
    return views.isEmpty() ? nullptr : views.first();
}

// Kept as a child of the surface, so it goes with it.
class OpenedFrom : public QObject {
public:
    OpenedFrom(QWidget* surface, QWidget* opener, QWidget* anchor) : QObject(surface), opener(opener), anchor(anchor) {}
    QPointer<QWidget> opener;
    // Where the walk goes once the opener is gone: the opener closes with its
    // own dialog while the surface it opened stays.
    QPointer<QWidget> anchor;
};

const OpenedFrom* openedFromOf(const QWidget* widget)
{
    // Only surfaces carry one: a window of its own or a layer laid over a window.
    const QWidget* parent = widget->parentWidget();
    if (!widget->isWindow() && !(parent && parent->isWindow()))
        return nullptr;
    for (const QObject* child : widget->children())
        if (const auto* link = dynamic_cast<const OpenedFrom*>(child))
            return link;
    return nullptr;
}

bool insideOpenedSurface(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget())
        if (openedFromOf(widget))
            return true;
    return false;
}

} // namespace

QWidget* shownIn(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    if (const OpenedFrom* link = openedFromOf(widget)) {
        if (link->opener)
            return link->opener;
        if (link->anchor)
            return link->anchor;
    }
    if (QWidget* parent = widget->parentWidget())
        return parent;
    return viewShowing(widget);
}

QWidget* shownInWindow(const QWidget* widget)
{
    QWidget* window = widget ? widget->window() : nullptr;
    while (window) {
        QWidget* view = viewShowing(window);
        if (!view)
            return window;
        window = view->window();
    }
    return nullptr;
}

void setOpenedFrom(QWidget* surface, QWidget* opener)
{
    if (!surface || !opener || opener == surface || surface->isAncestorOf(opener))
        return;
    QWidget* anchor = nullptr;
    int steps = 0;
    for (QWidget* widget = opener; widget && steps < kMaxWalk; widget = shownIn(widget), ++steps) {
        if (widget == surface)
            return; // the opener is reached through the surface itself: no loop is made
        if (!anchor && !insideOpenedSurface(widget))
            anchor = widget;
    }
    for (QObject* child : surface->children())
        if (auto* old = dynamic_cast<OpenedFrom*>(child))
            delete old;
    new OpenedFrom(surface, opener, anchor);
}

} // namespace zorva
