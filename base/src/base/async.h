#pragma once
// Helpers for coroutines that nobody awaits.
//
// A rule for every coroutine (GCC 12 miscompiles the other form): a temporary made
// by aggregate initialisation inside a co_await expression, above all a lambda
// with captures, is destroyed twice, freeing what it holds twice. Name it first and
// let the co_await only move or copy it:
//     std::function<QCoro::Task<>()> operation = [state] { return waitFor(state->done); };
//     co_await runWithinLimit(clock, limit, std::move(operation));
// never  co_await runWithinLimit(clock, limit, [state] { ... });

#include <QCoroTask>
#include <QString>
#include <exception>
#include <stdexcept>

namespace zorva {

// What a wait ends with when what it waits on goes first: a clock whose timers can
// no longer fire, a channel end that closes. The coroutines awaiting it unwind and
// free their frames instead of staying suspended for good. It is no failure, so
// fireAndForget does not log it.
class WaitAbandoned : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text form of an error caught as an exception_ptr: what() for exceptions,
// the text itself when a plain text was thrown.
QString errorText(const std::exception_ptr& error);

// The thrown value's type name, demangled: the nearest thing to a stack trace
// that C++ keeps. "unknown" when there is none.
QString errorTypeName(const std::exception_ptr& error);

// Logs "<label>: thrown as <type>", the trace line that follows a failure's own line.
void logThrownType(const QString& label, const std::exception_ptr& error);

// Starts a task that nobody awaits and logs "<what>: <error>" if it fails, so a
// background failure is never silent (a wait abandoned at the end is no failure).
void fireAndForget(QCoro::Task<> task, const QString& what);

} // namespace zorva
