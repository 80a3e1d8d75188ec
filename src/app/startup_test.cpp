/*
 * Runs sequences of small coroutine steps through runStartupStep, some of which throw, and checks
 * the order of execution, the report and the log. Each test uses its own report instead of the
 * shared instance, so failures cannot leak from one to the other.
 */
#include "app/startup.h"

#include "app/startup_report.h"
#include "support/log_capture.h"
#include "support/wait.h"

#include <QTimer>
#include <QCoroTimer>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zorva {
namespace {

// Waits a millisecond before it finishes, so the step really suspends and the order in `ran` shows
// that each step was awaited.
QCoro::Task<> succeed(QStringList& ran, QString name)
{
    QTimer timer;
    timer.start(1);
    co_await timer;
    ran << name;
}

QCoro::Task<> failAfterAwait(QStringList& ran, QString name)
{
    QTimer timer;
    timer.start(1);
    co_await timer;
    ran << name;
    // Thrown after the wait, so the exception has to travel through a coroutine that was suspended
    // and resumed.
    throw std::runtime_error("settings file unreadable");
}

QCoro::Task<> throwText(QStringList& ran)
{
    ran << QStringLiteral("text");
    // Not derived from std::exception, which checks that a step may throw any type and still leave
    // a readable text.
    throw QStringLiteral("plain text thrown");
    // Never reached, but its presence makes the function a coroutine; without it the exception
    // would leave the call itself and not the awaited task.
    co_return;
}

TEST(StartupTest, FailedStepsAreRecordedInOrderAndStartUpGoesOn)
{
    StartupReport report;
    QStringList ran;
    test::LogCapture log;
    // The steps are named outside the co_await expressions (see utils/async.h).
    const std::vector<std::pair<QString, std::function<QCoro::Task<>()>>> steps{
        {QStringLiteral("shell"), [&] { return succeed(ran, QStringLiteral("shell")); }},
        {QStringLiteral("settings"), [&] { return failAfterAwait(ran, QStringLiteral("settings")); }},
        {QStringLiteral("profiles"), [&] { return succeed(ran, QStringLiteral("profiles")); }},
        {QStringLiteral("announcements"), [&] { return throwText(ran); }},
        {QStringLiteral("window"), [&] { return succeed(ran, QStringLiteral("window")); }},
    };
    auto sequence = [&]() -> QCoro::Task<> {
        for (const auto& [name, action] : steps)
            co_await runStartupStep(report, name, action);
    };
    test::wait(sequence());

    // "text" is the entry made by the "announcements" step. Failing steps are listed too, because
    // they add their entry before they throw.
    EXPECT_EQ(ran, (QStringList{"shell", "settings", "profiles", "text", "window"}));
    EXPECT_FALSE(report.isHealthy());
    ASSERT_EQ(report.failures().size(), 2);
    EXPECT_EQ(report.failures()[0], (StartupFailure{"settings", "settings file unreadable"}));
    EXPECT_EQ(report.failures()[1], (StartupFailure{"announcements", "plain text thrown"}));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Zorva startup: ")),
              (QStringList{QStringLiteral("Zorva startup: \"settings\" failed and was skipped — settings file unreadable"),
                           QStringLiteral("Zorva startup: \"announcements\" failed and was skipped — plain text thrown")}));
    // This line comes from logThrownType, separately from the "skipped" message above.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("startup/settings")).size(), 1);
}

TEST(StartupTest, AllStepsSucceedingLeaveTheReportHealthy)
{
    StartupReport report;
    QStringList ran;
    test::wait(runStartupStep(report, QStringLiteral("shell"), [&] { return succeed(ran, QStringLiteral("shell")); }));
    EXPECT_TRUE(report.isHealthy());
    EXPECT_TRUE(report.failures().isEmpty());
}

} // namespace
} // namespace zorva
