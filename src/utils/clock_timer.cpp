/*
 * Runs delayed and repeated actions, and time-limited waits, as coroutines that sleep on a given
 * clock. A timer and its coroutine share a State, so stopping only clears a flag that the
 * coroutine reads when its sleep ends. A limited wait starts two watchers, one on the operation
 * and one on the clock; whichever ends first settles the shared result and wakes the caller.
 */
#include "utils/clock_timer.h"

#include "base/async.h"
#include "utils/clock.h"
#include "utils/completion.h"

#include <QString>

namespace zorva {

// Held by the timer and by its running coroutine, so it stays valid when the timer is destroyed
// during a sleep.
struct ClockTimer::State {
    bool active = true;
    std::function<void()> action;
};

namespace {
QCoro::Task<> runTimer(std::shared_ptr<ClockTimer::State> state, Clock* clock, std::chrono::milliseconds delay,
                       bool periodic)
{
    do {
        co_await clock->sleep(delay);
        // A stopped or restarted timer does not cut its old sleep short; the old coroutine wakes
        // at its time, finds its own state inactive and ends.
        if (!state->active)
            co_return;
        // Cleared before the action runs, so a restart from inside it is not undone afterwards.
        if (!periodic)
            state->active = false;
        // A copy: the action may stop or restart its own timer.
        const std::function<void()> action = state->action;
        action();
    } while (periodic && state->active);
}

struct LimitState {
    std::shared_ptr<Completion> ended = std::make_shared<Completion>();
    LimitResult result;
    // The limit's clock went before either end: the wait can never end by itself.
    bool abandoned = false;

    void finish(LimitOutcome outcome, std::exception_ptr error = {})
    {
        // The first end wins: an operation that ends after the time-out must not overwrite a
        // result already given.
        if (ended->isDone())
            return;
        result = {outcome, std::move(error)};
        ended->complete();
    }
    void abandon()
    {
        if (ended->isDone())
            return;
        abandoned = true;
        ended->complete();
    }
};

// Catches everything, since nobody awaits this task and the error can reach the caller only
// through the state.
QCoro::Task<> watchOperation(std::shared_ptr<LimitState> state, QCoro::Task<> operation)
{
    std::exception_ptr failure;
    try {
        co_await std::move(operation);
    } catch (...) {
        failure = std::current_exception();
    }
    state->finish(failure ? LimitOutcome::Failed : LimitOutcome::Finished, failure);
}

QCoro::Task<> watchLimit(std::shared_ptr<LimitState> state, Clock* clock, std::chrono::milliseconds limit)
{
    try {
        co_await clock->sleep(limit);
    } catch (const WaitAbandoned&) {
        state->abandon();
        co_return;
    }
    state->finish(LimitOutcome::TimedOut);
}
} // namespace

void ClockTimer::start(Clock& clock, std::chrono::milliseconds delay, std::function<void()> action)
{
    begin(clock, delay, false, std::move(action));
}

void ClockTimer::startPeriodic(Clock& clock, std::chrono::milliseconds period, std::function<void()> action)
{
    begin(clock, period, true, std::move(action));
}

void ClockTimer::begin(Clock& clock, std::chrono::milliseconds delay, bool periodic, std::function<void()> action)
{
    // Each start gets a fresh state. Reusing the old one would make the earlier coroutine active
    // again, and it would fire too.
    stop();
    m_state = std::make_shared<State>();
    m_state->action = std::move(action);
    runTimer(m_state, &clock, delay, periodic);
}

void ClockTimer::stop()
{
    if (m_state) {
        m_state->active = false;
        m_state.reset();
    }
}

bool ClockTimer::isActive() const
{
    return m_state && m_state->active;
}

QCoro::Task<LimitResult> runWithinLimit(Clock& clock, std::chrono::milliseconds limit,
                                        std::function<QCoro::Task<>()> operation)
{
    auto state = std::make_shared<LimitState>();
    try {
        // operation() may throw before it returns a task; the catch below records that as Failed,
        // just like a later failure.
        watchOperation(state, operation());
    } catch (...) {
        state->finish(LimitOutcome::Failed, std::current_exception());
    }
    // An operation that has already ended needs no sleep on the clock.
    if (!state->ended->isDone())
        watchLimit(state, &clock, limit);
    co_await waitFor(state->ended);
    if (state->abandoned)
        throw WaitAbandoned("the limit's clock went before the operation ended");
    co_return state->result;
}

QString limitText(std::chrono::microseconds duration)
{
    // For 3,723,456,789 microseconds: 1 whole hour, 62 minutes modulo 60 gives 2, 3723 seconds
    // modulo 60 gives 3, and 456789 remain, so "1:02:03.456789". Hours are neither padded nor
    // wrapped at 24.
    const qint64 total = duration.count();
    const qint64 hours = total / 3'600'000'000LL;
    const qint64 minutes = total / 60'000'000LL % 60;
    const qint64 seconds = total / 1'000'000LL % 60;
    const qint64 micros = total % 1'000'000LL;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(micros, 6, 10, QLatin1Char('0'));
}

} // namespace zorva
