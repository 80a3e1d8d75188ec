#pragma once
// Timers on the injected clock, so that tests move time instead of waiting for
// it. A ClockTimer is owned by its component and stops when destroyed.

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

namespace zorva {

class Clock;

class ClockTimer {
public:
    ClockTimer() = default;
    ~ClockTimer() { stop(); }
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;

    // Runs `action` once after `delay`; restarting replaces a pending run. The
    // timer is no longer active when the action runs, so the action may restart it.
    void start(Clock& clock, std::chrono::milliseconds delay, std::function<void()> action);
    // Runs `action` every `period` until stopped.
    void startPeriodic(Clock& clock, std::chrono::milliseconds period, std::function<void()> action);
    void stop();
    bool isActive() const;

    struct State;

private:
    void begin(Clock& clock, std::chrono::milliseconds delay, bool periodic, std::function<void()> action);

    std::shared_ptr<State> m_state;
};

// How a time-limited wait ended.
enum class LimitOutcome { Finished, Failed, TimedOut };

struct LimitResult {
    LimitOutcome outcome = LimitOutcome::Finished;
    std::exception_ptr error; // set when Failed
};

// Starts the operation and waits for it, but no longer than `limit` on `clock`.
// An operation that throws, at once or later, ends as Failed with its error. After
// a time-out the operation goes on running; nobody waits for it any more.
QCoro::Task<LimitResult> runWithinLimit(Clock& clock, std::chrono::milliseconds limit,
                                        std::function<QCoro::Task<>()> operation);

// A duration written as hours:minutes:seconds with six decimals, "0:00:04.000000",
// the form the log lines of time limits use.
QString limitText(std::chrono::microseconds duration);

} // namespace zorva
