#include "services/sleep_timer.h"

#include "support/print_qt.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "utils/argument_error.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <stdexcept>

namespace zorva {
namespace {

using namespace std::chrono_literals;
using test::FakeClock;
using test::LogCapture;

class FakeSleeper : public SleepTimerTarget {
public:
    FakeSleeper(QString name, QStringList& journal, bool fails = false)
        : m_name(std::move(name)), m_journal(journal), m_fails(fails)
    {
    }
    QCoro::Task<> sleep() override
    {
        m_journal << m_name;
        if (m_fails)
            throw std::runtime_error("already stopped");
        co_return;
    }

private:
    QString m_name;
    QStringList& m_journal;
    bool m_fails;
};

TEST(SleepTimerTest, MinutesOutsideOneTo999AreRefused)
{
    FakeClock clock;
    SleepTimer timer(clock);
    for (int minutes : {0, -5, 1000}) {
        try {
            timer.start(minutes);
            ADD_FAILURE() << minutes << " was accepted";
        } catch (const ArgumentError& error) {
            EXPECT_EQ(error.name(), QStringLiteral("minutes"));
        }
        EXPECT_FALSE(timer.isRunning());
    }
    timer.start(1);
    timer.start(999);
    EXPECT_EQ(timer.remaining(), std::chrono::milliseconds(999min));
}

TEST(SleepTimerTest, StopsEveryPlayerInOrderOnceWhenItEnds)
{
    FakeClock clock;
    SleepTimer timer(clock);
    LogCapture log;
    QStringList journal;
    FakeSleeper stream(QStringLiteral("stream"), journal, true);
    FakeSleeper reader(QStringLiteral("reader"), journal);
    timer.registerTarget(&stream);
    timer.registerTarget(&reader);
    QSignalSpy changes(&timer, &Observable::changed);

    timer.start(30);
    timer.start(10);
    EXPECT_EQ(timer.remaining(), std::chrono::milliseconds(10min));
    clock.advanceAndSettle(4min);
    EXPECT_EQ(timer.remaining(), std::chrono::milliseconds(6min));
    clock.advanceAndSettle(6min);
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(timer.remaining(), std::nullopt);
    EXPECT_EQ(journal, (QStringList{QStringLiteral("stream"), QStringLiteral("reader")}))
        << "a failing player does not keep the next one playing";
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("sleep timer: ")),
              QStringList{QStringLiteral("sleep timer: a player did not stop: already stopped")});

    clock.advanceAndSettle(30min);
    EXPECT_EQ(journal.size(), 2) << "the replaced 30-minute timer never fires";
    EXPECT_GE(changes.count(), 4) << "start, start, ticks and the end are all heard";
}

TEST(SleepTimerTest, ATimerMoreThanAMinuteLateLeavesThePlayersAlone)
{
    struct Case {
        std::chrono::milliseconds late;
        bool stops;
    };
    for (const Case& c : {Case{0ms, true}, Case{60s, true}, Case{60001ms, false}, Case{3h, false}}) {
        FakeClock clock;
        SleepTimer timer(clock);
        QStringList journal;
        FakeSleeper reader(QStringLiteral("reader"), journal);
        timer.registerTarget(&reader);
        timer.start(5);
        // The computer sleeps: time jumps past the end in one step.
        clock.advanceAndSettle(5min + c.late);
        EXPECT_FALSE(timer.isRunning());
        EXPECT_EQ(!journal.isEmpty(), c.stops) << c.late.count();
    }
}

TEST(SleepTimerTest, CancelAndDisposeStopWithoutTouchingPlayers)
{
    FakeClock clock;
    SleepTimer timer(clock);
    QStringList journal;
    FakeSleeper reader(QStringLiteral("reader"), journal);
    timer.registerTarget(&reader);
    QSignalSpy changes(&timer, &Observable::changed);
    timer.cancel();
    EXPECT_EQ(changes.count(), 0) << "cancelling a stopped timer tells nobody";
    timer.start(1);
    clock.advanceAndSettle(1s);
    EXPECT_EQ(changes.count(), 2) << "one notice at start, one per second";
    timer.cancel();
    EXPECT_EQ(changes.count(), 3);
    clock.advanceAndSettle(2min);
    EXPECT_TRUE(journal.isEmpty());

    timer.start(1);
    timer.dispose();
    EXPECT_FALSE(timer.isRunning());
    changes.clear();
    clock.advanceAndSettle(2min);
    EXPECT_TRUE(journal.isEmpty());
    EXPECT_EQ(changes.count(), 0);
}

} // namespace
} // namespace zorva
