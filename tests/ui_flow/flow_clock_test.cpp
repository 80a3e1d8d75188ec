/*
 * Drives a FlowClock through jumps and through real time, checking what it reads, which sleeps
 * wake and in what order. Sleeping coroutines are started and their tasks dropped: each runs at
 * once up to its first sleep and parks there, holding references to the test's locals. advance()
 * only queues the resumes, so their effect shows after test::settle() has run the event loop. The
 * tests expect every sleep to have ended before those locals go.
 */
#include "flow_clock.h"

#include "support/wait.h"

#include <QElapsedTimer>
#include <QStringList>

#include <limits>

#include <gtest/gtest.h>

namespace zorva::host {
namespace {

using namespace std::chrono_literals;

// Records, for each sleep, its name once it wakes and the clock's time then.
QCoro::Task<> sleeper(FlowClock& clock, std::chrono::milliseconds duration, QString name, QStringList& woken,
                      qint64& lateByMs)
{
    // Read before sleep() takes its own reading, so this deadline is at or before the one the
    // clock parks, and a sleep that wakes on time cannot look early.
    const qint64 deadline = clock.nowMs() + duration.count();
    co_await clock.sleep(duration);
    woken << name;
    // Keeps the smallest lateness of the sleeps sharing the variable. Tests start it at the
    // largest qint64, so a single early wake turns it negative.
    lateByMs = std::min(lateByMs, clock.nowMs() - deadline);
}

TEST(FlowClockTest, ReadsTheWallClockPlusWhatTheFlowMovedOn)
{
    FlowClock clock;
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 read = clock.nowMs();
    EXPECT_GE(read, before);
    EXPECT_LE(read, QDateTime::currentMSecsSinceEpoch());

    clock.advance(90min);
    clock.advance(-30min); // never backwards
    clock.advance(0ms);
    const qint64 moved = clock.nowMs() - QDateTime::currentMSecsSinceEpoch();
    // 90 min is 5'400'000 ms; the lower bound allows 50 ms for time passing between the two clock
    // readings.
    EXPECT_GE(moved, 90 * 60'000 - 50);
    EXPECT_LE(moved, 90 * 60'000);
    EXPECT_EQ(clock.offset(), 90min);
}

TEST(FlowClockTest, AJumpWakesTheSleepsItPassesAndNoOther)
{
    FlowClock clock;
    QStringList woken;
    qint64 lateBy = std::numeric_limits<qint64>::max();
    sleeper(clock, 1h, QStringLiteral("hour"), woken, lateBy);
    sleeper(clock, 3h, QStringLiteral("three hours"), woken, lateBy);
    EXPECT_EQ(clock.sleepers(), 2);

    clock.advance(59min);
    test::settle();
    EXPECT_TRUE(woken.isEmpty()) << "a minute short of its end, the hour's sleep still waits";

    // 59 + 1 min brings the offset to exactly the hour. A deadline equal to the present counts as
    // due, since wakeDue keeps back only deadlines still greater than now.
    clock.advance(1min);
    test::settle();
    EXPECT_EQ(woken, QStringList{QStringLiteral("hour")});
    EXPECT_EQ(clock.sleepers(), 1);

    clock.advance(2h);
    test::settle();
    EXPECT_EQ(woken, (QStringList{QStringLiteral("hour"), QStringLiteral("three hours")}));
    EXPECT_GE(lateBy, 0) << "no sleep woke before its end";
    EXPECT_EQ(clock.sleepers(), 0);
}

TEST(FlowClockTest, OneJumpWakesSleepsInTheOrderOfTheirEndsThenOfTheirStarts)
{
    FlowClock clock;
    QStringList woken;
    qint64 lateBy = std::numeric_limits<qint64>::max();
    sleeper(clock, 30min, QStringLiteral("30"), woken, lateBy);
    sleeper(clock, 10min, QStringLiteral("10a"), woken, lateBy);
    sleeper(clock, 20min, QStringLiteral("20"), woken, lateBy);
    // Started a moment later with the same length: it ends no earlier than "10a".
    sleeper(clock, 10min, QStringLiteral("10b"), woken, lateBy);
    // Whether or not "10b" began in the same millisecond as "10a", it comes second: equal
    // deadlines fall back to the start order, and a later start gives a later deadline.
    clock.advance(1h);
    test::settle();
    EXPECT_EQ(woken, (QStringList{QStringLiteral("10a"), QStringLiteral("10b"), QStringLiteral("20"), QStringLiteral("30")}));
    EXPECT_GE(lateBy, 0);
}

TEST(FlowClockTest, WithoutAJumpASleepEndsWithTheWallClockAndNeverEarly)
{
    FlowClock clock;
    clock.advance(5h); // an offset already taken does not shorten later sleeps
    QStringList woken;
    qint64 lateBy = std::numeric_limits<qint64>::max();
    // Measured on the wall clock the flow clock follows, at its millisecond grain: a
    // monotonic timer started part-way through a millisecond can read 299.
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 startedMs = QDateTime::currentMSecsSinceEpoch();
    sleeper(clock, 300ms, QStringLiteral("short"), woken, lateBy);
    sleeper(clock, 0ms, QStringLiteral("none"), woken, lateBy);
    EXPECT_TRUE(woken.isEmpty()) << "even a sleep of nothing ends on a later turn of the event loop";
    test::settle();
    EXPECT_EQ(woken, QStringList{QStringLiteral("none")}) << "a sleep of nothing does not wait for time to pass";
    // settle() does not wait for events to come, so this spins until the 300 ms are over; the 10 s
    // limit ends it if the sleep does not wake.
    while (woken.size() < 2 && elapsed.elapsed() < 10'000)
        test::settle();
    EXPECT_EQ(woken, (QStringList{QStringLiteral("none"), QStringLiteral("short")}));
    EXPECT_GE(QDateTime::currentMSecsSinceEpoch() - startedMs, 300);
    EXPECT_GE(lateBy, 0);
}

TEST(FlowClockTest, ASleepThatWakesCanSleepAgainOnTheSameJump)
{
    FlowClock clock;
    QStringList steps;
    auto twice = [](FlowClock& c, QStringList& out) -> QCoro::Task<> {
        co_await c.sleep(10min);
        out << QStringLiteral("first");
        co_await c.sleep(10min);
        out << QStringLiteral("second");
    };
    twice(clock, steps);
    // The first sleep, due at 10 min, wakes with the clock at 15, so the second is due at 25
    // rather than 20; the next jump of 10 min reaches it.
    clock.advance(15min);
    test::settle();
    EXPECT_EQ(steps, QStringList{QStringLiteral("first")}) << "the second sleep began after the jump";
    clock.advance(10min);
    test::settle();
    EXPECT_EQ(steps, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

} // namespace
} // namespace zorva::host
