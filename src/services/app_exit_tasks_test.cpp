/*
 * Checks AppExitTasks with a FakeClock, so the 4 s limit passes without real waiting. Tasks are
 * keyed by the addresses of local ints whose values do not matter, and note() records what ran and
 * in which order. Log lines that start with "app exit: " show the failures and the giving up.
 */
#include "services/app_exit_tasks.h"

#include "support/print_qt.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/wait.h"
#include "utils/completion.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zorva {
namespace {

using namespace std::chrono_literals;
using test::FakeClock;
using test::LogCapture;

QCoro::Task<> note(QStringList* runs, QString name)
{
    runs->append(name);
    co_return;
}

// Throws from inside a coroutine, so the call itself succeeds and the error comes out when the
// task is awaited.
QCoro::Task<> failLater(QString message)
{
    co_await waitFor(Completion::done());
    throw std::runtime_error(message.toStdString());
}

TEST(AppExitTasksTest, HoldingTasksCountForIsEmptyAndRunFirstEachOnce)
{
    FakeClock clock;
    AppExitTasks tasks(clock);
    QStringList runs;
    int a = 0, b = 0, c = 0;
    EXPECT_TRUE(tasks.isEmpty());
    // Registered first but as a quit-only task, so it must still run after the holding ones.
    tasks.setOnQuit(&c, [&] { return note(&runs, QStringLiteral("flush")); });
    EXPECT_TRUE(tasks.isEmpty()) << "quit-only tasks do not hold the application";
    tasks.set(&a, [&] { return note(&runs, QStringLiteral("room")); });
    tasks.set(&b, [&] { return note(&runs, QStringLiteral("call")); });
    EXPECT_FALSE(tasks.isEmpty());
    // Replaced in place: keeps its place in the order.
    tasks.set(&a, [&] { return note(&runs, QStringLiteral("room v2")); });

    test::wait(tasks.run());
    EXPECT_EQ(runs, (QStringList{QStringLiteral("room v2"), QStringLiteral("call"), QStringLiteral("flush")}));
    EXPECT_TRUE(tasks.isEmpty());
    // The first run emptied both lists, so this one returns with nothing to start.
    test::wait(tasks.run());
    EXPECT_EQ(runs.size(), 3) << "each task runs at most once";

    tasks.set(&a, [&] { return note(&runs, QStringLiteral("x")); });
    tasks.clear(&a);
    tasks.setOnQuit(&c, [&] { return note(&runs, QStringLiteral("y")); });
    tasks.clearOnQuit(&c);
    EXPECT_TRUE(tasks.isEmpty());
    test::wait(tasks.run());
    EXPECT_EQ(runs.size(), 3);
}

TEST(AppExitTasksTest, FailuresAreLoggedAndTheOthersStillRun)
{
    FakeClock clock;
    AppExitTasks tasks(clock);
    LogCapture log;
    QStringList runs;
    int a = 0, b = 0, c = 0;
    // Without a co_await or co_return this lambda is a plain function, and it throws before any
    // task exists. failLater() below takes the other path, a failure that watch() meets while
    // awaiting.
    tasks.set(&a, []() -> QCoro::Task<> { throw std::runtime_error("cannot even start"); });
    tasks.setOnQuit(&b, [] { return failLater(QStringLiteral("flush refused")); });
    tasks.setOnQuit(&c, [&] { return note(&runs, QStringLiteral("last")); });
    test::wait(tasks.run());
    EXPECT_EQ(runs, QStringList{QStringLiteral("last")});
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("app exit: ")),
              (QStringList{QStringLiteral("app exit: cannot even start"), QStringLiteral("app exit: flush refused")}));
}

TEST(AppExitTasksTest, ATaskThatNeverEndsIsGivenUpAfterFourSeconds)
{
    FakeClock clock;
    AppExitTasks tasks(clock);
    LogCapture log;
    auto never = std::make_shared<Completion>();
    int key = 0;
    tasks.setOnQuit(&key, [never] { return waitFor(never); });
    bool finished = false;
    // Named, so its captures outlive the suspended coroutine.
    auto body = [&]() -> QCoro::Task<> {
        co_await tasks.run();
        finished = true;
    };
    // Started without test::wait, because the run cannot end before the clock is moved below.
    body();
    // 3999 ms is still within the limit; 1 ms more makes exactly kLimit.
    clock.advanceAndSettle(3999ms);
    EXPECT_FALSE(finished);
    clock.advanceAndSettle(1ms);
    EXPECT_TRUE(finished);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("app exit: ")),
              QStringList{QStringLiteral("app exit: gave up after 0:00:04.000000")});
    // The task ends after all, long after it was given up: nothing more is said.
    never->complete();
    // The watch() left over from the run can now finish on the Pending it shares. Its task did not
    // fail, so it has nothing to log.
    test::settle();
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("app exit: ")).size(), 1);
}

} // namespace
} // namespace zorva
