/*
 * Drives the planner with a fake clock that starts at 10:00:00 UTC and records what it posts as
 * "title|body" strings. The tests cover posting on time, replacing a plan and withdrawing before
 * and after a notice was posted.
 */
#include "planned_notices.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace zorva::host {
namespace {

using namespace std::chrono_literals;

QVariantMap noticeEntry(const QString& id, const QDateTime& at, const QString& title)
{
    return {{"id", id}, {"at", qint64(at.toMSecsSinceEpoch())}, {"title", title}, {"body", title + " body"}};
}

struct PlannedWorld {
    // Declared before the planner, which keeps a reference to the clock; the callback likewise
    // writes to the list declared ahead of it.
    test::FakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC)};
    QStringList posted;
    PlannedNotices notices{clock, [this](const QString& title, const QString& body) { posted << title + "|" + body; }};

    void plan(QVariantList entries) { notices.plan(QVariantMap{{"notices", entries}}); }
    QDateTime in(std::chrono::seconds s) const { return clock.now().addSecs(s.count()); }
};

TEST(PlannedNotices, PostsEachAtItsTimeAndForgetsTheOldPlan)
{
    PlannedWorld w;
    w.plan({noticeEntry("a", w.in(30s), "A"), noticeEntry("b", w.in(90s), "B"),
            noticeEntry("past", w.in(-5s), "P"), QVariantMap{{"id", "no time"}}});
    EXPECT_EQ(w.notices.pendingIds(), (QStringList{"a", "b"}));
    w.clock.advanceAndSettle(29s);
    EXPECT_TRUE(w.posted.isEmpty());
    w.clock.advanceAndSettle(1s);
    EXPECT_EQ(w.posted, QStringList{"A|A body"});
    // A new plan replaces the rest.
    w.plan({noticeEntry("c", w.in(10s), "C")});
    // Runs to 10:02:30, well past the 10:01:30 planned for "b", so a leftover of the old plan
    // would show up in the list.
    w.clock.advanceAndSettle(60s);
    w.clock.advanceAndSettle(60s);
    EXPECT_EQ(w.posted, (QStringList{"A|A body", "C|C body"}));
}

TEST(PlannedNotices, WithdrawingSaysWhetherOneWasAlreadyPosted)
{
    PlannedWorld w;
    w.plan({noticeEntry("a", w.in(10s), "A"), noticeEntry("b", w.in(20s), "B")});
    w.clock.advanceAndSettle(10s);
    ASSERT_EQ(w.posted.size(), 1);
    // One posted id is enough for true; "x" was never planned and does not spoil the answer.
    EXPECT_TRUE(w.notices.withdraw(QVariantMap{{"ids", QStringList{"a", "x"}}}));
    // It is 10:00:10 and "b" is due at 10:00:20, so it is dropped from the waiting list and the
    // answer is false.
    EXPECT_FALSE(w.notices.withdraw(QVariantMap{{"ids", QStringList{"b"}}}));
    w.clock.advanceAndSettle(30s);
    EXPECT_EQ(w.posted.size(), 1) << "b was withdrawn before its time";
    EXPECT_TRUE(w.notices.pendingIds().isEmpty());
}

} // namespace
} // namespace zorva::host
