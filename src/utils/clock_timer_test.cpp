/*
 * Exercises timers and time limits on a fake clock, so hours pass without waiting. Most tests
 * start something, move the clock to just before the due time, then over it, and compare counters
 * or results. Advancing goes together with settling, because the sleeping coroutines need the
 * event loop to resume. The later tests cover a clock that is destroyed under its waiters and one
 * that is moved several times in a row.
 */
#include "utils/clock_timer.h"

#include "base/async.h"
#include "support/print_qt.h"
#include "support/fake_clock.h"
#include "support/wait.h"
#include "utils/completion.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zorva {
namespace {

using namespace std::chrono_literals;
using test::FakeClock;

// Records which way the sleep ended: woke for time reached, abandoned for a clock that went. The
// flags belong to the caller and must outlive this coroutine.
QCoro::Task<> sleepThrough(Clock& clock, bool& woke, bool& abandoned)
{
    try {
        co_await clock.sleep(1h);
        woke = true;
    } catch (const WaitAbandoned&) {
        abandoned = true;
    }
}

QCoro::Task<> limitThrough(Clock& clock, std::shared_ptr<Completion> never, bool& abandoned)
{
    try {
        // The lambda is not a coroutine itself. It returns the task of waitFor, which holds its
        // own reference to never, so the operation does not depend on the function object staying
        // alive.
        std::function<QCoro::Task<>()> operation = [never] { return waitFor(never); };
        co_await runWithinLimit(clock, 2s, std::move(operation));
    } catch (const WaitAbandoned&) {
        abandoned = true;
    }
}

TEST(ClockTimerTest, OneShotFiresOnceAtItsTimeAndStopsWhenAsked)
{
    FakeClock clock;
    ClockTimer timer;
    int fired = 0;
    timer.start(clock, 800ms, [&] { ++fired; });
    // One millisecond short of the delay: nothing may fire yet, and the next step lands exactly on
    // 800 ms.
    clock.advanceAndSettle(799ms);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer.isActive());
    clock.advanceAndSettle(1ms);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.isActive());
    clock.advanceAndSettle(10s);
    EXPECT_EQ(fired, 1);

    timer.start(clock, 1s, [&] { ++fired; });
    // The sleep is still pending after stop; advancing past it shows that the woken coroutine
    // skips the action.
    timer.stop();
    clock.advanceAndSettle(2s);
    EXPECT_EQ(fired, 1);
}

TEST(ClockTimerTest, RestartReplacesThePendingRunAndPeriodicRepeats)
{
    FakeClock clock;
    ClockTimer timer;
    QStringList runs;
    timer.start(clock, 1s, [&] { runs << QStringLiteral("first"); });
    timer.start(clock, 2s, [&] { runs << QStringLiteral("second"); });
    // The replaced run's sleep ends at 1 s without effect; the second run is due at 2 s.
    clock.advanceAndSettle(1s);
    clock.advanceAndSettle(1s);
    EXPECT_EQ(runs, QStringList{QStringLiteral("second")});

    int ticks = 0;
    timer.startPeriodic(clock, 1s, [&] { ++ticks; });
    // The next sleep begins only after the action has run, so the clock moves one period at a
    // time.
    for (int i = 0; i < 3; ++i)
        clock.advanceAndSettle(1s);
    EXPECT_EQ(ticks, 3);
    {
        ClockTimer scoped;
        scoped.startPeriodic(clock, 1s, [&] { ticks += 100; });
    }
    clock.advanceAndSettle(1s);
    // The outer timer is still running and adds the fourth tick; a run of the destroyed one would
    // have made it 104.
    EXPECT_EQ(ticks, 4) << "a destroyed timer never runs";
}

TEST(ClockTimerTest, RunWithinLimitTellsFinishedFailedAndTimedOut)
{
    FakeClock clock;
    EXPECT_EQ(test::wait(runWithinLimit(clock, 2s, [] { return waitFor(Completion::done()); })).outcome,
              LimitOutcome::Finished);

    // This lambda has no co_await or co_return, so it throws from the call itself, before any task
    // exists.
    const LimitResult thrownAtOnce =
        test::wait(runWithinLimit(clock, 2s, []() -> QCoro::Task<> { throw std::runtime_error("at once"); }));
    EXPECT_EQ(thrownAtOnce.outcome, LimitOutcome::Failed);

    auto never = std::make_shared<Completion>();
    // Optional, so that "still waiting" at 1999 ms can be told from a result.
    std::optional<LimitResult> result;
    // Named, so its captures outlive the suspended coroutine.
    auto body = [&]() -> QCoro::Task<> {
        std::function<QCoro::Task<>()> operation = [never] { return waitFor(never); };
        result = co_await runWithinLimit(clock, 2s, std::move(operation));
    };
    body();
    clock.advanceAndSettle(1999ms);
    EXPECT_FALSE(result);
    clock.advanceAndSettle(1ms);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, LimitOutcome::TimedOut);
    // The operation ends after all; the time-out stands.
    never->complete();
    test::settle();
    EXPECT_EQ(result->outcome, LimitOutcome::TimedOut);
}

TEST(ClockTimerTest, WhatWaitsOnAClockThatGoesEndsAbandoned)
{
    bool woke = false;
    bool abandoned = false;
    bool limitAbandoned = false;
    auto never = std::make_shared<Completion>();
    {
        // The clock lives only in this block, and its destruction is what ends both waits; the
        // sleep had an hour to go and the limit one second.
        FakeClock clock;
        sleepThrough(clock, woke, abandoned);
        limitThrough(clock, never, limitAbandoned);
        clock.advanceAndSettle(1s);
        EXPECT_FALSE(abandoned);
        EXPECT_FALSE(limitAbandoned);
    }
    // The limit's waiter resumes through the completion's signal, on the next turn.
    test::settle();
    EXPECT_TRUE(abandoned) << "a sleep the clock still held ends with it";
    EXPECT_FALSE(woke);
    EXPECT_TRUE(limitAbandoned) << "a limit on that clock can never be reached";
    // Lets the operation left behind by the abandoned limit run to its end; its late finish finds
    // the state already settled.
    never->complete();
    test::settle();
}

TEST(ClockTimerTest, LimitTextWritesHoursMinutesSecondsAndMicroseconds)
{
    EXPECT_EQ(limitText(4s), QStringLiteral("0:00:04.000000"));
    EXPECT_EQ(limitText(2s), QStringLiteral("0:00:02.000000"));
    EXPECT_EQ(limitText(std::chrono::microseconds(3'723'456'789LL)), QStringLiteral("1:02:03.456789"));
}

TEST(ClockTimerTest, AClockMovedSeveralTimesBeforeTheLoopTurnsFiresOnce)
{
    // Set back, then forward twice, with no event loop turn between: each move wakes
    // the pending sleep, and none may reach it after it has ended.
    FakeClock clock;
    int fired = 0;
    ClockTimer timer;
    timer.start(clock, 10s, [&] { ++fired; });
    test::settle();
    // Measured from the start, the clock goes to -60 s, then -30 s, +15 s and +16 s, so the 10 s
    // delay is passed during the second advance.
    clock.setNow(clock.now().addSecs(-60));
    clock.advance(30s);
    clock.advance(45s);
    clock.advance(1s);
    test::settle();
    EXPECT_EQ(fired, 1);
    // No sleep may be left over that a later advance could wake.
    EXPECT_EQ(clock.sleepers(), 0);
    clock.advanceAndSettle(60s);
    EXPECT_EQ(fired, 1);
}

} // namespace
} // namespace zorva
