#include "utils/async_mutex.h"

#include <QCoroSignal>

namespace zorva {

QCoro::Task<AsyncMutex::Guard> AsyncMutex::lock()
{
    if (!m_locked) {
        m_locked = true;
        co_return Guard(this);
    }
    auto waiter = std::make_shared<AsyncMutexWaiter>();
    m_waiters.push_back(waiter);
    // The lock stays held across the hand-over, so nobody can slip in between.
    co_await qCoro(waiter.get(), &AsyncMutexWaiter::woken);
    co_return Guard(this);
}

void AsyncMutex::unlock()
{
    if (m_waiters.empty()) {
        m_locked = false;
        return;
    }
    std::shared_ptr<AsyncMutexWaiter> next = std::move(m_waiters.front());
    m_waiters.pop_front();
    emit next->woken();
}

} // namespace zorva
