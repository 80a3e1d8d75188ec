/*
 * Checks the lock's order and its release, with real timers on a running event loop. Each holder
 * logs when it enters and leaves, so an overlap or a wrong order shows up in the list of events.
 */
#include "utils/async_mutex.h"

#include "support/wait.h"

#include <QCoroTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace zorva {
namespace {

QCoro::Task<> holdFor(AsyncMutex& mutex, QStringList& events, QString name, int ms)
{
    QCoro::Task<AsyncMutex::Guard> locking = mutex.lock();
    AsyncMutex::Guard guard = co_await std::move(locking);
    events << name + QStringLiteral(" in");
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
    events << name + QStringLiteral(" out");
}

TEST(AsyncMutexTest, HoldersNeverOverlapAndGoInRequestOrder)
{
    AsyncMutex mutex;
    QStringList events;
    auto all = [&]() -> QCoro::Task<> {
        // All three calls run up to their first suspension here: a takes the free lock, b and c
        // queue. Though b and c hold for only 1 ms against 20, neither timer starts before its
        // lock arrives.
        QCoro::Task<> a = holdFor(mutex, events, QStringLiteral("a"), 20);
        QCoro::Task<> b = holdFor(mutex, events, QStringLiteral("b"), 1);
        QCoro::Task<> c = holdFor(mutex, events, QStringLiteral("c"), 1);
        co_await std::move(a);
        co_await std::move(b);
        co_await std::move(c);
    };
    test::wait(all());
    EXPECT_EQ(events, (QStringList{"a in", "a out", "b in", "b out", "c in", "c out"}));
    EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutexTest, ReleaseIsExplicitOrOnDestruction)
{
    AsyncMutex mutex;
    {
        AsyncMutex::Guard guard = test::wait(mutex.lock());
        EXPECT_TRUE(mutex.isLocked());
        guard.release();
        EXPECT_FALSE(mutex.isLocked());
        // The first release cleared the guard's pointer, so this one does nothing.
        guard.release();
    }
    {
        AsyncMutex::Guard guard = test::wait(mutex.lock());
        // The move empties guard, so the lock is given back once, when moved is destroyed.
        AsyncMutex::Guard moved = std::move(guard);
        EXPECT_TRUE(mutex.isLocked());
    }
    EXPECT_FALSE(mutex.isLocked());
}

} // namespace
} // namespace zorva
