#pragma once
// One run of an action from the event loop, however often it is asked for before
// then: a screen that rebuilds on every change of what it follows builds once per
// burst of changes. It lives as a member of its owner, and a run still queued
// when the owner goes is dropped with it.

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <utility>

namespace zorva {

class QueuedOnce {
public:
    QueuedOnce(QObject* owner, std::function<void()> action) : m_owner(owner), m_action(std::move(action)) {}
    QueuedOnce(const QueuedOnce&) = delete;
    QueuedOnce& operator=(const QueuedOnce&) = delete;

    void request()
    {
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(m_owner, [this] {
            m_pending = false;
            m_action();
        }, Qt::QueuedConnection);
    }
    bool isPending() const { return m_pending; }

private:
    QObject* m_owner;
    std::function<void()> m_action;
    bool m_pending = false;
};

} // namespace zorva
