/*
 * Combines the application's state with the visibility of the window around a widget, and signals
 * only when the combined answer changes. Events on the widget or its window queue a recheck, which
 * looks up the current window again before comparing.
 */
#include "widgets/window_shown_watch.h"

#include <QEvent>
#include <QGuiApplication>

namespace zorva {

WindowShownWatch::WindowShownWatch(QWidget* widget, QObject* parent) : QObject(parent), m_widget(widget)
{
    if (m_widget)
        m_widget->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this] { recheck(); });
    follow();
    // The starting answer is stored without a signal.
    m_shown = shownNow();
}

void WindowShownWatch::follow()
{
    QWidget* window = m_widget ? m_widget->window() : nullptr;
    if (window == m_window)
        return;
    // When the widget is itself the window, its filter from the constructor has to stay, so it is
    // neither removed nor added here.
    if (m_window && m_window != m_widget)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window && m_window != m_widget)
        m_window->installEventFilter(this);
}

bool WindowShownWatch::shownNow() const
{
    const Qt::ApplicationState state = QGuiApplication::applicationState();
    if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
        return false;
    if (!m_widget)
        return true;
    return m_window && m_window->isVisible() && !m_window->isMinimized();
}

bool WindowShownWatch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        // Looked at once the change is over: during the event the widget may not
        // report its new state yet.
        if (!m_recheckQueued && (watched == m_widget || watched == m_window)) {
            // One queued recheck covers a burst of events, because it reads the state they leave
            // behind.
            m_recheckQueued = true;
            QMetaObject::invokeMethod(this, [this] { recheck(); }, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WindowShownWatch::recheck()
{
    // Cleared first, so an event raised while the signal is handled can queue another recheck.
    m_recheckQueued = false;
    follow();
    const bool shown = shownNow();
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged(shown);
}

} // namespace zorva
