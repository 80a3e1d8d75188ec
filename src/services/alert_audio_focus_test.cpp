/*
 * Checks how AlertAudioFocus moves registered players aside while alerts hold leases and lets them
 * carry on afterwards. Two fake players append "name:action" entries to one shared journal, so a
 * test can read who was asked, for what and in which order. Time comes from a FakeClock that the
 * tests move by hand: they acquire a lease, wait for its ready(), release it and then advance
 * across the 800 ms resume delay or the 2 s yield limit. Stopping 1 ms short of a limit and then
 * stepping onto it pins the exact moment.
 */
#include "services/alert_audio_focus.h"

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

// A player that writes what it was asked into a shared journal.
class FakePlayer : public AlertFocusTarget {
public:
    FakePlayer(QString name, QStringList& journal) : m_name(std::move(name)), m_journal(journal) {}

    enum class Mode { Normal, Hang, Throw };
    Mode mode = Mode::Normal;
    // A hung act() stays suspended until a test completes this.
    std::shared_ptr<Completion> hang = std::make_shared<Completion>();

    QCoro::Task<> yieldToAlert() override { return act(QStringLiteral("yield")); }
    QCoro::Task<> resumeAfterAlert() override { return act(QStringLiteral("resume")); }

private:
    // The entry is written before the mode is looked at, so a hanging or throwing player still
    // shows that it was asked. As this is a coroutine, the exception is kept in the returned task
    // and reaches whoever awaits it.
    QCoro::Task<> act(QString what)
    {
        m_journal << m_name + QLatin1Char(':') + what;
        if (mode == Mode::Throw)
            throw std::runtime_error("device busy");
        if (mode == Mode::Hang)
            co_await waitFor(hang);
    }

    QString m_name;
    QStringList& m_journal;
};

class AlertAudioFocusTest : public ::testing::Test {
protected:
    FakeClock clock;
    AlertAudioFocus focus{clock};
    // Declared before the players because they keep a reference to it.
    QStringList journal;
    FakePlayer reader{QStringLiteral("reader"), journal};
    FakePlayer stream{QStringLiteral("stream"), journal};

    void SetUp() override
    {
        // The players are asked in the order of registration, which the expected journals rely on.
        focus.registerTarget(&reader);
        focus.registerTarget(&stream);
    }
};

TEST_F(AlertAudioFocusTest, OverlappingLeasesResumePlayers800msAfterTheLastEnds)
{
    auto first = focus.acquire();
    test::wait(first->ready());
    EXPECT_EQ(journal, (QStringList{QStringLiteral("reader:yield"), QStringLiteral("stream:yield")}));

    auto second = focus.acquire();
    test::wait(second->ready());
    EXPECT_EQ(journal.size(), 4) << "the second alert asks the players again";

    first->release();
    clock.advanceAndSettle(5s);
    test::settle();
    EXPECT_EQ(journal.size(), 4) << "an alert still holds the focus";

    second->release();
    second->release(); // a second release changes nothing
    EXPECT_EQ(focus.leaseCount(), 0);
    // The delay counts from the last release, not from the first one 5 s earlier: nothing happens
    // at 799 ms, and the next step reaches 800 ms.
    clock.advanceAndSettle(799ms);
    test::settle();
    EXPECT_EQ(journal.size(), 4);
    clock.advanceAndSettle(1ms);
    test::settle();
    // mid(4) skips the four yields, two for each lease.
    EXPECT_EQ(journal.mid(4), (QStringList{QStringLiteral("reader:resume"), QStringLiteral("stream:resume")}));
}

TEST_F(AlertAudioFocusTest, AnAlertWithinTheResumeDelayKeepsThePlayersAside)
{
    auto first = focus.acquire();
    test::wait(first->ready());
    first->release();
    // 500 ms lies inside the 800 ms delay, so the resume is still pending and the second lease
    // calls it off.
    clock.advanceAndSettle(500ms);
    EXPECT_TRUE(focus.isResumePending());
    auto second = focus.acquire();
    EXPECT_FALSE(focus.isResumePending());
    test::wait(second->ready());
    // Two more seconds go well past the time of the cancelled resume, which shows that it is gone
    // and not merely late.
    clock.advanceAndSettle(2s);
    test::settle();
    EXPECT_FALSE(journal.contains(QStringLiteral("reader:resume")));
    second.reset(); // destroying a lease releases it
    clock.advanceAndSettle(800ms);
    test::settle();
    EXPECT_EQ(journal.count(QStringLiteral("reader:resume")), 1);
}

TEST_F(AlertAudioFocusTest, ALeaseReleasedBeforeItsYieldRanMovesNobody)
{
    auto lease = focus.acquire();
    // Released before anything waited for the yield, so no player has been asked yet. ready() must
    // complete all the same, or the wait below would not end.
    lease->release();
    test::wait(lease->ready());
    clock.advanceAndSettle(800ms);
    test::settle();
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(AlertAudioFocusTest, APlayerUnregisteredDuringTheAlertIsNotResumed)
{
    auto lease = focus.acquire();
    test::wait(lease->ready());
    focus.unregisterTarget(&reader);
    lease->release();
    clock.advanceAndSettle(800ms);
    test::settle();
    // The first two entries are the yields. The reader yielded too, but it left before the resume.
    EXPECT_EQ(journal.mid(2), QStringList{QStringLiteral("stream:resume")});
}

TEST_F(AlertAudioFocusTest, AHangingOrFailingPlayerDelaysTheAlertAtMostTwoSeconds)
{
    LogCapture log;
    reader.mode = FakePlayer::Mode::Hang;
    stream.mode = FakePlayer::Mode::Throw;
    auto lease = focus.acquire();
    bool ready = false;
    // Kept in a named variable because the suspended coroutine reads its captures through the
    // lambda object.
    auto waitReady = [&]() -> QCoro::Task<> {
        co_await lease->ready();
        ready = true;
    };
    waitReady();
    test::settle();
    // The players are asked one after the other: the stream's turn comes when the reader has used
    // up its 2 s. As the stream throws at once, ready() completes at 2000 ms and not later.
    EXPECT_EQ(journal, QStringList{QStringLiteral("reader:yield")});
    clock.advanceAndSettle(1999ms);
    EXPECT_FALSE(ready);
    clock.advanceAndSettle(1ms);
    EXPECT_TRUE(ready);
    EXPECT_EQ(journal, (QStringList{QStringLiteral("reader:yield"), QStringLiteral("stream:yield")}));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("alert focus: ")),
              (QStringList{QStringLiteral("alert focus: a player did not step aside within 0:00:02.000000"),
                           QStringLiteral("alert focus: a player did not step aside: device busy")}));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("alert-focus: ")),
              QStringList{QStringLiteral("alert-focus: thrown as std::runtime_error")});

    // Lets the yield that was given up finish. The reader then answers the resume normally, while
    // the stream goes on throwing.
    reader.hang->complete();
    reader.mode = FakePlayer::Mode::Normal;
    lease->release();
    clock.advanceAndSettle(800ms);
    test::settle();
    EXPECT_EQ(journal.mid(2), (QStringList{QStringLiteral("reader:resume"), QStringLiteral("stream:resume")}));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("alert focus: a player did not carry on: ")).size(), 1)
        << "the failing player is still asked to carry on, and fails again";
}

} // namespace
} // namespace zorva
