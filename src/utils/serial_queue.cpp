#include "utils/serial_queue.h"

#include "base/async.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace zorva {

struct SerialQueue::State {
    bool busy = false;
    bool gone = false;
    std::deque<std::coroutine_handle<>> waiting;
};

namespace {

// Resumes a wait on the queue from the event loop; the call holds the state for
// the waiter to read as it resumes, whether the queue is still there or not.
template <typename State>
void resumeFromLoop(std::shared_ptr<State> state, std::coroutine_handle<> waiter)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        waiter.resume();
        return;
    }
    QMetaObject::invokeMethod(application, [state = std::move(state), waiter] { waiter.resume(); },
                              Qt::QueuedConnection);
}

} // namespace

SerialQueue::SerialQueue() : m_state(std::make_shared<State>()) {}

SerialQueue::~SerialQueue()
{
    m_state->gone = true;
    std::deque<std::coroutine_handle<>> waiting = std::exchange(m_state->waiting, {});
    for (const std::coroutine_handle<> waiter : waiting)
        resumeFromLoop(m_state, waiter);
}

bool SerialQueue::idle() const { return !m_state->busy; }

bool SerialQueue::Turn::await_ready() const noexcept
{
    if (state->gone)
        return true;
    if (state->busy)
        return false;
    state->busy = true;
    return true;
}

void SerialQueue::Turn::await_suspend(std::coroutine_handle<> waiting) const { state->waiting.push_back(waiting); }

void SerialQueue::Turn::await_resume() const
{
    if (state->gone)
        throw WaitAbandoned("the queue went before the action's turn came");
}

void SerialQueue::handOn(const std::shared_ptr<State>& state)
{
    if (state->waiting.empty()) {
        state->busy = false;
        return;
    }
    // The queue stays busy: the turn passes straight to the next action.
    std::coroutine_handle<> next = state->waiting.front();
    state->waiting.pop_front();
    resumeFromLoop(state, next);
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
