#pragma once
// One run of a task that any number of callers await: the loads the reader
// starts once and hands to everyone who asks while they run.

#include <QCoroTask>
#include <QFuture>
#include <QPromise>

#include <memory>

namespace mushafcore {

namespace detail {
template <typename T>
QCoro::Task<> fulfilShared(QCoro::Task<T> task, std::shared_ptr<QPromise<T>> promise)
{
    T value = co_await std::move(task);
    promise->addResult(std::move(value));
    promise->finish();
}
} // namespace detail

// The task must not throw: its callers would wait for ever. Return the failure instead.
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

} // namespace mushafcore
