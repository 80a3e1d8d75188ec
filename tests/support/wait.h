#pragma once
// Runs the event loop until a task ends and yields its result, rethrowing what it
// threw. (QCoro::waitFor never returns when the awaited task throws.) A task that
// does not end within the limit throws TimedOut instead of hanging the test.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>

#include <exception>
#include <optional>
#include <stdexcept>

namespace zorva::test {

class TimedOut : public std::runtime_error {
public:
    TimedOut() : std::runtime_error("the task did not finish in time") {}
};

namespace detail {
struct WaitState {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;

    void finish()
    {
        done = true;
        loop.quit();
    }
    void run(int timeoutMs)
    {
        if (!done) {
            QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!done)
            throw TimedOut();
        if (error)
            std::rethrow_exception(error);
    }
};

template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T>& result, WaitState& state)
{
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        state.error = std::current_exception();
    }
    state.finish();
}

inline QCoro::Task<> capture(QCoro::Task<> task, WaitState& state)
{
    try {
        co_await std::move(task);
    } catch (...) {
        state.error = std::current_exception();
    }
    state.finish();
}
} // namespace detail

// Runs the posted events until none is left (at most a few hundred rounds), so the
// coroutines that queued signals and replies resume have run. Objects given to
// deleteLater go too, as the application's own loop would delete them: outside a
// running loop they would otherwise pile up for the rest of the test.
inline void settle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int round = 0; round < 500; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!dispatcher || !dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

// Settles until no worker of the global pool is busy either: file reads and writes
// resume their coroutines from there, and one still in flight when a fixture goes
// would resume into the objects the fixture owned.
inline void drain()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    for (int round = 0; round < 200; ++round) {
        settle();
        if (pool->activeThreadCount() == 0) {
            settle();
            if (pool->activeThreadCount() == 0)
                return;
        }
        pool->waitForDone(50);
    }
}

template <typename T>
T wait(QCoro::Task<T> task, int timeoutMs = 60000)
{
    detail::WaitState state;
    std::optional<T> result;
    detail::capture(std::move(task), result, state);
    state.run(timeoutMs);
    return std::move(*result);
}

inline void wait(QCoro::Task<> task, int timeoutMs = 60000)
{
    detail::WaitState state;
    detail::capture(std::move(task), state);
    state.run(timeoutMs);
}

} // namespace zorva::test
