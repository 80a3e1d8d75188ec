/*
 * Checks that a short sleep completes, and that abandoning ends both a pending sleep and one begun
 * later with WaitAbandoned.
 */
#include "base/timer_sleeps.h"

#include "base/async.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;

QCoro::Task<> napThrough(TimerSleeps& sleeps, bool& woke, bool& abandoned)
{
    try {
        co_await sleeps.sleep(1h);
        woke = true;
    } catch (const WaitAbandoned&) {
        abandoned = true;
    }
}

TEST(TimerSleepsTest, ASleepEndsOnItsTimerOrAtOnceWhenItsSleepsAreAbandoned)
{
    TimerSleeps sleeps(Qt::PreciseTimer);
    test::wait(sleeps.sleep(1ms));

    bool woke = false;
    bool abandoned = false;
    // The coroutine runs at once up to its hour-long sleep, which will not time out during the
    // test, so only abandonAll can set a flag.
    napThrough(sleeps, woke, abandoned);
    test::settle();
    EXPECT_FALSE(abandoned);
    sleeps.abandonAll();
    EXPECT_TRUE(abandoned) << "at once, not on a later turn of the loop";
    EXPECT_FALSE(woke);
    EXPECT_THROW(test::wait(sleeps.sleep(1ms)), WaitAbandoned) << "a sleep begun after ends at once too";
}

} // namespace
} // namespace zorva
