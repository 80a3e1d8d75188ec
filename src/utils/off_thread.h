#pragma once
// Runs a pure piece of work on the worker pool; the awaiting task resumes on its
// own thread and gets the result, or the very exception the work threw (the pool
// would otherwise hand back a QUnhandledException in its place). The work must own
// what it reads: copies or values moved in, never the caller's state.

#include <QCoroFuture>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace zorva {

template <typename Result>
struct OffThreadOutcome {
    // Handed back through a shared pointer: the future's result is copied out.
    std::shared_ptr<Result> value;
    std::exception_ptr error;
};

// Awaited straight in the caller's task, `offThreadValue(co_await offThread(std::move(work)))`,
// with the work kept in a named local first: no closure or future is handed to a
// coroutine parameter (a form GCC has been seen to destroy twice).
template <typename Work>
QFuture<OffThreadOutcome<std::invoke_result_t<Work&>>> offThread(Work work)
{
    using Result = std::invoke_result_t<Work&>;
    return QtConcurrent::run([work = std::move(work)]() mutable {
        OffThreadOutcome<Result> outcome;
        try {
            outcome.value = std::make_shared<Result>(work());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
}

// The work's result, or its own exception thrown again here.
template <typename Result>
Result offThreadValue(OffThreadOutcome<Result> outcome)
{
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    return std::move(*outcome.value);
}

} // namespace zorva
