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
    struct State;

public:
    SerialQueue();
    // The actions still waiting for their turn never run: each of their callers
    // ends with WaitAbandoned, from the event loop (at once when there is no
    // application). The action under way runs on to its end and hands its result
    // to its caller, touching nothing of the gone queue.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // True when no action runs or waits.
    bool idle() const;

    // What turn() hands out. It holds the queue's state by a plain pointer, kept
    // alive by whoever resumes the wait, so copies of it (which the compiler may
    // make) change nothing.
    struct Turn {
        State* state;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> waiting) const;
        // Throws WaitAbandoned when the queue went before the turn came.
        void await_resume() const;
    };

    // Awaited by an action before it starts; every turn must be followed by exactly
    // one release(). Turns are handed out in the order they were asked for.
    Turn turn() const { return Turn{m_state.get()}; }

    // Ends the current turn and hands the queue to the next waiting action, which
    // resumes from the event loop rather than inside the finishing one.
    void release() { handOn(m_state); }

    template <typename T>
    QCoro::Task<T> run(std::function<QCoro::Task<T>()> action)
    {
        // Taken before the first wait: the queue may go while the action waits or runs.
        const std::shared_ptr<State> state = m_state;
        const Turn waiting{state.get()};
        co_await waiting;
        std::exception_ptr failure;
        if constexpr (std::is_void_v<T>) {
            try {
                co_await action();
            } catch (...) {
                failure = std::current_exception();
            }
            handOn(state);
            if (failure)
                std::rethrow_exception(failure);
        } else {
            std::optional<T> result;
            try {
                result.emplace(co_await action());
            } catch (...) {
                failure = std::current_exception();
            }
            handOn(state);
            if (failure)
                std::rethrow_exception(failure);
            co_return std::move(*result);
        }
    }

private:
    static void handOn(const std::shared_ptr<State>& state);

    // Shared with the actions under way, which may outlive the queue.
    std::shared_ptr<State> m_state;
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
