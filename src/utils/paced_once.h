#pragma once
// One run of an action, however often it is asked for, and never more often than
// once an interval: a screen that follows a list a peer can flood draws it a few
// times a second at most, and the last change is always drawn. It lives as a
// member of its owner; a run still waiting when the owner goes is dropped.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

namespace zorva {

class PacedOnce {
public:
    PacedOnce(QObject* owner, std::chrono::milliseconds interval, std::function<void()> action)
        : m_interval(interval), m_action(std::move(action))
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, owner, [this] { run(); });
    }
    PacedOnce(const PacedOnce&) = delete;
    PacedOnce& operator=(const PacedOnce&) = delete;

    // At the next turn of the event loop, or once the interval has passed since the last run.
    void request()
    {
        if (m_timer.isActive())
            return;
        const qint64 since = m_last.isValid() ? m_last.elapsed() : m_interval.count();
        m_timer.start(int(std::max<qint64>(0, m_interval.count() - since)));
    }
    // Runs now, and a waiting run is dropped.
    void runNow()
    {
        m_timer.stop();
        run();
    }
    void cancel() { m_timer.stop(); }
    bool isPending() const { return m_timer.isActive(); }
    int runs() const { return m_runs; }

private:
    void run()
    {
        m_last.start();
        ++m_runs;
        m_action();
    }

    std::chrono::milliseconds m_interval;
    std::function<void()> m_action;
    QTimer m_timer;
    QElapsedTimer m_last;
    int m_runs = 0;
};

} // namespace zorva
