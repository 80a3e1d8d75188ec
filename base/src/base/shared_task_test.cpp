#include "base/shared_task.h"

#include "base/async.h"
#include "base/timer_sleeps.h"
#include "support/wait.h"

#include <QCoroFuture>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

namespace zorva {
namespace {

using namespace std::chrono_literals;

QCoro::Task<int> sleepThenGive(TimerSleeps& sleeps, std::chrono::milliseconds length, int value)
{
    co_await sleeps.sleep(length);
    co_return value;
}

QCoro::Task<int> awaitShared(QFuture<int> future)
{
    const int value = co_await future;
    co_return value;
}

// Two callers of one run: both get its value, or both its exception, also when the
// run ended by an exception while they waited (a sleep the loop's end abandoned).
TEST(SharedTaskTest, EveryCallerGetsTheValueOrTheExceptionOfTheOneRun)
{
    struct Case {
        const char* name;
        std::chrono::milliseconds sleep;
        bool abandon;
    };
    for (const Case& c : {Case{"the run ends", 1ms, false}, Case{"the run's sleep is abandoned", 1h, true}}) {
        SCOPED_TRACE(c.name);
        TimerSleeps sleeps(Qt::PreciseTimer);
        const QFuture<int> shared = shareTask(sleepThenGive(sleeps, c.sleep, 7));
        QCoro::Task<int> first = awaitShared(shared);
        QCoro::Task<int> second = awaitShared(shared);
        test::settle();
        if (c.abandon) {
            EXPECT_FALSE(shared.isFinished()) << "the run still sleeps";
            sleeps.abandonAll();
            EXPECT_THROW(test::wait(std::move(first)), WaitAbandoned);
            EXPECT_THROW(test::wait(std::move(second)), WaitAbandoned);
        } else {
            EXPECT_EQ(test::wait(std::move(first)), 7);
            EXPECT_EQ(test::wait(std::move(second)), 7);
        }
        EXPECT_TRUE(shared.isFinished());
    }
}

} // namespace
} // namespace zorva
