#include "base_ui/shown_in_window.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>

namespace zorva {

namespace {
QWidget* viewShowing(const QWidget* topLevel)
{
    const QGraphicsProxyWidget* proxy = topLevel->graphicsProxyWidget();
    if (!proxy || !proxy->scene())
        return nullptr;
    const QList<QGraphicsView*> views = proxy->scene()->views();
    return views.isEmpty() ? nullptr : views.first();
}
} // namespace

QWidget* shownIn(const QWidget* widget)
{
    if (!widget)
        return nullptr;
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

} // namespace zorva
