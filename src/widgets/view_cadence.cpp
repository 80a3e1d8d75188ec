/*
 * Show and hide events of the widget switch a live flag. Going live runs the check at once, and a
 * check that ends while still live arms a single-shot timer for the next, so the wait counts from
 * the end of a check.
 */
#include "widgets/view_cadence.h"

#include "base/async.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace zorva {

ViewCadence::ViewCadence(QWidget* widget, std::function<QCoro::Task<>(bool)> check,
                         std::function<std::chrono::milliseconds()> next, std::chrono::milliseconds fallback)
    : QObject(widget), m_widget(widget), m_check(std::move(check)), m_next(std::move(next)), m_fallback(fallback)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { fireAndForget(run(false), QStringLiteral("view cadence")); });
    widget->installEventFilter(this);
    // A widget already on show would send no Show event to start the first check.
    if (widget->isVisible())
        setLive(true);
}

bool ViewCadence::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget) {
        if (event->type() == QEvent::Show)
            setLive(true);
        else if (event->type() == QEvent::Hide)
            setLive(false);
    }
    return QObject::eventFilter(watched, event);
}

void ViewCadence::setLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    m_timer.stop();
    if (live)
        fireAndForget(run(true), QStringLiteral("view cadence"));
}

QCoro::Task<> ViewCadence::run(bool cameIntoView)
{
    // The cadence can be destroyed with its widget while the check is awaited, so this guard is
    // tested before any member is read again.
    QPointer<ViewCadence> self = this;
    co_await m_check(cameIntoView);
    if (!self || !m_live)
        co_return;
    const std::chrono::milliseconds next = m_next();
    m_timer.start(next.count() > 0 ? next : m_fallback);
}

} // namespace zorva
