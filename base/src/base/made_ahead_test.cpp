#include "base/made_ahead.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>

namespace zorva {
namespace {

using namespace std::chrono_literals;

TEST(MadeAheadTest, AValueMadeAheadIsTakenAndNeitherMadeAgainNorPreparedAgain)
{
    MadeAhead<int, std::string, 2> kept;
    std::atomic<int> made = 0;
    const auto maker = [&made] {
        ++made;
        return std::string("one");
    };
    kept.prepare(1, maker);
    EXPECT_TRUE(kept.holds(1));
    // Taken whether the pool has made it by now or the one who wants it does.
    EXPECT_EQ(kept.get(1, maker), "one");
    kept.prepare(1, maker);
    EXPECT_EQ(kept.get(1, maker), "one");
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(made.load(), 1);
}

TEST(MadeAheadTest, AValueUnderWayIsWaitedForRatherThanMadeTwice)
{
    MadeAhead<int, std::string, 2> kept;
    std::promise<void> begun, release;
    std::shared_future<void> released = release.get_future().share();
    kept.prepare(1, [&begun, released] {
        begun.set_value();
        released.wait();
        return std::string("from the pool");
    });
    ASSERT_EQ(begun.get_future().wait_for(10s), std::future_status::ready);
    std::atomic<int> madeByTheOneWaiting = 0;
    std::future<std::string> wanted = std::async(std::launch::async, [&] {
        return kept.get(1, [&madeByTheOneWaiting] {
            ++madeByTheOneWaiting;
            return std::string("made here");
        });
    });
    // Still waiting while the pool works.
    EXPECT_EQ(wanted.wait_for(50ms), std::future_status::timeout);
    release.set_value();
    EXPECT_EQ(wanted.get(), "from the pool");
    EXPECT_EQ(madeByTheOneWaiting.load(), 0);
    QThreadPool::globalInstance()->waitForDone();
}

TEST(MadeAheadTest, AValueWhoseMakingHasNotBegunOnABusyPoolIsMadeByTheOneWhoWantsIt)
{
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    std::promise<void> busyBegun, free;
    std::shared_future<void> freed = free.get_future().share();
    pool.start([&busyBegun, freed] {
        busyBegun.set_value();
        freed.wait();
    });
    ASSERT_EQ(busyBegun.get_future().wait_for(10s), std::future_status::ready);

    MadeAhead<int, std::string, 2> kept;
    std::atomic<int> madeOnThePool = 0;
    kept.prepare(1, [&madeOnThePool] {
        ++madeOnThePool;
        return std::string("from the pool");
    });
    EXPECT_EQ(kept.get(1, [] { return std::string("made here"); }), "made here");
    free.set_value();
    pool.waitForDone();
    pool.setMaxThreadCount(threads);
    EXPECT_EQ(madeOnThePool.load(), 0);
    EXPECT_EQ(kept.get(1, [] { return std::string("again"); }), "made here");
}

TEST(MadeAheadTest, AFailedMakingReachesWhoeverWantsTheValue)
{
    MadeAhead<int, std::string, 2> kept;
    kept.prepare(1, []() -> std::string { throw std::runtime_error("no picture"); });
    EXPECT_THROW(kept.get(1, []() -> std::string { throw std::runtime_error("no picture"); }), std::runtime_error);
    EXPECT_THROW(kept.get(2, []() -> std::string { throw std::runtime_error("none here either"); }),
                 std::runtime_error);
    QThreadPool::globalInstance()->waitForDone();
}

TEST(MadeAheadTest, KeepsTheFewUsedLast)
{
    MadeAhead<int, std::string, 2> kept;
    const auto maker = [](const char* text) { return [text] { return std::string(text); }; };
    EXPECT_EQ(kept.get(1, maker("one")), "one");
    EXPECT_EQ(kept.get(2, maker("two")), "two");
    EXPECT_EQ(kept.get(1, maker("other")), "one");
    EXPECT_EQ(kept.get(3, maker("three")), "three");
    EXPECT_TRUE(kept.holds(1));
    EXPECT_FALSE(kept.holds(2));
    EXPECT_TRUE(kept.holds(3));
    // Asking whether it is held is no use: 1 stays the one used longest ago.
    EXPECT_TRUE(kept.holds(1));
    EXPECT_EQ(kept.get(2, maker("two again")), "two again");
    EXPECT_FALSE(kept.holds(1));
}

} // namespace
} // namespace zorva
