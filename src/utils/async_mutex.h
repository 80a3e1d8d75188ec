#pragma once
// A lock for coroutines on one thread: lock() completes once the holder before
// it has let go, in request order. The returned guard releases on destruction.

#include <QCoroTask>
#include <QObject>

#include <deque>
#include <memory>

namespace zorva {

class AsyncMutex {
public:
    class Guard {
    public:
        Guard() = default;
        explicit Guard(AsyncMutex* mutex) : m_mutex(mutex) {}
        Guard(Guard&& other) noexcept : m_mutex(std::exchange(other.m_mutex, nullptr)) {}
        Guard& operator=(Guard&& other) noexcept
        {
            if (this != &other) {
                release();
                m_mutex = std::exchange(other.m_mutex, nullptr);
            }
            return *this;
        }
        ~Guard() { release(); }
        void release()
        {
            if (auto* mutex = std::exchange(m_mutex, nullptr))
                mutex->unlock();
        }

    private:
        AsyncMutex* m_mutex = nullptr;
    };

    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex&) = delete;
    AsyncMutex& operator=(const AsyncMutex&) = delete;

    QCoro::Task<Guard> lock();
    bool isLocked() const { return m_locked; }

private:
    void unlock();

    bool m_locked = false;
    std::deque<std::shared_ptr<class AsyncMutexWaiter>> m_waiters;
};

// One queued lock() call; woken when the lock is handed to it.
class AsyncMutexWaiter : public QObject {
    Q_OBJECT
signals:
    void woken();
};

} // namespace zorva
