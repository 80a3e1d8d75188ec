#include "utils/serial_queue.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace zorva {

void SerialQueue::release()
{
    if (m_waiting.empty()) {
        m_busy = false;
        return;
    }
    // The queue stays busy: the turn passes straight to the next action.
    std::coroutine_handle<> next = m_waiting.front();
    m_waiting.pop_front();
    QMetaObject::invokeMethod(QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
}

std::shared_ptr<SerialQueue> KeyedSerialQueues::queueFor(const QString& key)
{
    auto& slot = m_queues[key];
    if (!slot)
        slot = std::make_shared<SerialQueue>();
    return slot;
}

void KeyedSerialQueues::forgetIfIdle(const QString& key, const std::shared_ptr<SerialQueue>& queue)
{
    auto it = m_queues.find(key);
    if (it != m_queues.end() && it->second == queue && queue->idle())
        m_queues.erase(it);
}

} // namespace zorva
