#pragma once
// Runs asynchronous actions one after another: each starts when the previous one
// has finished, with or without error, and its caller gets its own result or
// error. Used wherever several writers share one file.

#include <QCoroTask>
#include <QString>

#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zorva {

class SerialQueue {
public:
    SerialQueue() = default;
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // True when no action runs or waits.
    bool idle() const { return !m_busy; }

    // Awaited by an action before it starts; every turn must be followed by exactly
    // one release(). Turns are handed out in the order they were asked for.
    auto turn()
    {
        struct Awaiter {
            SerialQueue& queue;
            bool await_ready() noexcept
            {
                if (queue.m_busy)
                    return false;
                queue.m_busy = true;
                return true;
            }
            void await_suspend(std::coroutine_handle<> waiting) { queue.m_waiting.push_back(waiting); }
            void await_resume() noexcept {}
        };
        return Awaiter{*this};
    }

    // Ends the current turn and hands the queue to the next waiting action, which
    // resumes from the event loop rather than inside the finishing one.
    void release();

    template <typename T>
    QCoro::Task<T> run(std::function<QCoro::Task<T>()> action)
    {
        co_await turn();
        std::exception_ptr failure;
        if constexpr (std::is_void_v<T>) {
            try {
                co_await action();
            } catch (...) {
                failure = std::current_exception();
            }
            release();
            if (failure)
                std::rethrow_exception(failure);
        } else {
            std::optional<T> result;
            try {
                result.emplace(co_await action());
            } catch (...) {
                failure = std::current_exception();
            }
            release();
            if (failure)
                std::rethrow_exception(failure);
            co_return std::move(*result);
        }
    }

private:
    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};

// One SerialQueue per key (a file path, for example); a key's queue exists only
// while work for it runs or waits.
class KeyedSerialQueues {
public:
    template <typename T>
    QCoro::Task<T> run(QString key, std::function<QCoro::Task<T>()> action)
    {
        std::shared_ptr<SerialQueue> queue = queueFor(key);
        std::exception_ptr failure;
        if constexpr (std::is_void_v<T>) {
            try {
                co_await queue->run<T>(std::move(action));
            } catch (...) {
                failure = std::current_exception();
            }
            forgetIfIdle(key, queue);
            if (failure)
                std::rethrow_exception(failure);
        } else {
            std::optional<T> result;
            try {
                result.emplace(co_await queue->run<T>(std::move(action)));
            } catch (...) {
                failure = std::current_exception();
            }
            forgetIfIdle(key, queue);
            if (failure)
                std::rethrow_exception(failure);
            co_return std::move(*result);
        }
    }

    bool has(const QString& key) const { return m_queues.count(key) != 0; }

private:
    std::shared_ptr<SerialQueue> queueFor(const QString& key);
    void forgetIfIdle(const QString& key, const std::shared_ptr<SerialQueue>& queue);

    std::map<QString, std::shared_ptr<SerialQueue>> m_queues;
};

} // namespace zorva
