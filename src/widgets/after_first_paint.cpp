#include "widgets/after_first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

#include <utility>

namespace zorva {

namespace {

// Watches every paint of the application until one lands inside its window: the
// window's own widget may not be painted itself when its children cover it.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> work)
        : QObject(&window), m_window(&window), m_work(std::move(work))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_fired || !watched->isWidgetType())
            return false;
        if (static_cast<QWidget*>(watched)->window() != m_window)
            return false;
        m_fired = true;
        qApp->removeEventFilter(this);
        // Queued: the paint under way and the frame's flush finish first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                const std::function<void()> work = std::move(m_work);
                deleteLater();
                work();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_work;
    bool m_fired = false;
};

} // namespace

void afterFirstPaint(QWidget& window, std::function<void()> work)
{
    if (!work)
        return;
    if (!window.isVisible()) {
        work();
        return;
    }
    new FirstPaintWatch(window, std::move(work));
}

} // namespace zorva
