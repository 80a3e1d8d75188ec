#pragma once
// One run of a task that any number of callers await: loads that start once
// and are handed to everyone who asks while they run.

#include <QCoroTask>
#include <QFuture>
#include <QPromise>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zorva {

namespace detail {
// A task that throws (a sleep the loop's end abandoned, say) hands its exception to
// every caller: a promise dropped without a result leaves the future cancelled and
// empty, and an awaiter that then reads its result reads nothing.
template <typename T>
QCoro::Task<> fulfilShared(QCoro::Task<T> task, std::shared_ptr<QPromise<T>> promise)
{
    try {
        T value = co_await std::move(task);
        promise->addResult(std::move(value));
    } catch (...) {
        promise->setException(std::current_exception());
    }
    promise->finish();
}
} // namespace detail

// Every caller that awaits the future gets the task's result, or its exception.
template <typename T>
QFuture<T> shareTask(QCoro::Task<T> task)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    // Dropped on purpose: QCoro keeps the frame alive until it ends.
    detail::fulfilShared(std::move(task), std::move(promise));
    return future;
}

// One load shared by everyone who asks while it runs and forgotten once it has
// ended, so a load that failed is tried again at the next request:
//     auto [pending, ticket] = m_load.join([this] { return load(); });
//     const Result result = co_await pending;
//     m_load.finished(ticket);
template <typename T>
class SharedLoad {
public:
    // Starts the load unless one is under way (`start` must not throw from its task).
    std::pair<QFuture<T>, int> join(const std::function<QCoro::Task<T>()>& start)
    {
        if (!m_pending) {
            ++m_ticket;
            m_pending = shareTask(start());
        }
        return {*m_pending, m_ticket};
    }
    // After awaiting the run of this ticket; a newer run is left alone.
    void finished(int ticket)
    {
        if (ticket == m_ticket)
            m_pending.reset();
    }
    // Forgets the run under way: its callers still get its result, later callers a new run.
    void drop()
    {
        m_pending.reset();
        ++m_ticket;
    }
    bool running() const { return m_pending.has_value(); }

private:
    std::optional<QFuture<T>> m_pending;
    int m_ticket = 0;
};

} // namespace zorva
