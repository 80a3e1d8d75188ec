#pragma once
// The paints a screen makes while a test runs, and where each lands on its
// window's screen, through every scaled stage the painted widget lies on.

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPaintEvent>
#include <QPointer>
#include <QWidget>

namespace zorva::test {

// Installed on the application: every paint event a widget receives, with the
// bounds of the region it was asked to paint.
class PaintRecorder : public QObject {
public:
    struct Paint {
        QPointer<QWidget> widget;
        QRect region;
    };
    QList<Paint> paints;

    PaintRecorder() { qApp->installEventFilter(this); }
    ~PaintRecorder() override { stop(); }
    void stop() { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            if (auto* widget = qobject_cast<QWidget*>(watched))
                paints.append({widget, static_cast<QPaintEvent*>(event)->region().boundingRect()});
        return false;
    }
};

// Where a rectangle of a widget lies on the screen of the window that shows it: a
// widget on a scaled stage is a window of its own to Qt, drawn through the stage.
inline QRectF onWindow(const QWidget* widget, QRectF rect)
{
    for (;;) {
        const QWidget* top = widget->window();
        rect.translate(widget->mapTo(top, QPoint(0, 0)));
        const QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
        if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty())
            return rect;
        const QGraphicsView* view = proxy->scene()->views().front();
        rect = view->viewportTransform().mapRect(proxy->sceneTransform().mapRect(rect));
        widget = view->viewport();
    }
}

} // namespace zorva::test
