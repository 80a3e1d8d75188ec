// The live flag on a controlled clock: a listener on Thursday hears one change at
// Friday 00:00:01 UTC+3; nobody listening means no refresh at all.
#include "features/contests/contest_live.h"

#include "support/fake_clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(ContestLiveTest, AThursdayListenerHearsTheFridayOpeningOnce)
{
    // Thursday 2025-01-02 12:00 UTC+3 (09:00 UTC): no contest is open.
    test::FakeClock clock(QDateTime(QDate(2025, 1, 2), QTime(9, 0), Qt::UTC));
    ContestLive live(clock);
    QSignalSpy changes(&live, &Observable::changed);
    EXPECT_EQ(clock.sleepers(), 0) << "nobody listens: no wait";
    live.addListener();
    EXPECT_FALSE(live.open());
    EXPECT_EQ(clock.sleepers(), 1);
    EXPECT_FALSE(live.alertsOn(u"zorva_contests"_qs));

    // Friday 00:00:00 UTC+3 is 21:00 UTC; the refresh waits one second more.
    clock.advanceAndSettle(std::chrono::hours(12) - std::chrono::milliseconds(1));
    EXPECT_FALSE(live.open());
    clock.advanceAndSettle(std::chrono::milliseconds(1000));
    EXPECT_FALSE(live.open()) << "00:00:00.999 is before the wait ends";
    clock.advanceAndSettle(std::chrono::milliseconds(1));
    EXPECT_TRUE(live.open());
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(live.alertsOn(u"zorva_contests"_qs));
    EXPECT_TRUE(live.alertsOnAny({u"quran"_qs, u"challenges"_qs}));
    EXPECT_FALSE(live.alertsOn(u"khair_race"_qs));

    // The last listener gone, the closing passes unheard.
    live.removeListener();
    clock.advanceAndSettle(std::chrono::hours(24 * 6));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(live.open()) << "not refreshed while nobody listens";
}

} // namespace
} // namespace zorva
