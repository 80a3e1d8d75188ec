// The make-up records over tool data in memory and the real Umm al-Qura
// calendar: which Ramadan is current, the days of a year, lenient reading,
// what a toggle writes and the past years.

#include "features/ramadan_qada/ramadan_qada_store.h"

#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_settings.h"
#include "support/fake_prayer_storage.h"
#include "support/fake_tool_data.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

class RamadanQadaStoreTest : public ::testing::Test {
protected:
    RamadanQadaStoreTest() : settings(storage), hijri(settings), store(data, hijri) {}

    void setOffset(int days)
    {
        test::wait(settings.setHijriOffset(days));
    }

    test::FakeToolData data;
    test::FakePrayerStorage storage;
    PrayerSettings settings;
    AppHijri hijri;
    RamadanQadaStore store;
};

// Published Umm al-Qura dates of the first day of Ramadan and of the Eid that
// ended it (the Saudi calendar as announced), which the conversion never saw.
TEST_F(RamadanQadaStoreTest, DaysPerYearFollowTheUmmAlQuraMonthLengths)
{
    struct Year {
        int year;
        QDate first;
        QDate eid;
    };
    const Year years[] = {
        {1443, QDate(2022, 4, 2), QDate(2022, 5, 2)},
        {1444, QDate(2023, 3, 23), QDate(2023, 4, 21)},
        {1445, QDate(2024, 3, 11), QDate(2024, 4, 10)},
        {1446, QDate(2025, 3, 1), QDate(2025, 3, 30)},
    };
    for (const Year& y : years) {
        SCOPED_TRACE(y.year);
        const QList<RamadanQadaDay> days = RamadanQadaStore::daysFor(hijri, {y.year, {}});
        ASSERT_EQ(days.size(), y.first.daysTo(y.eid));
        EXPECT_EQ(days.front().date, y.first);
        EXPECT_EQ(days.back().date, y.eid.addDays(-1));
        for (int i = 0; i < days.size(); ++i) {
            EXPECT_EQ(days[i].day, i + 1);
            EXPECT_TRUE(days[i].fasted);
        }
    }
    // The offset moves the dates back by its days; the month keeps its length.
    setOffset(1);
    const QList<RamadanQadaDay> moved = RamadanQadaStore::daysFor(hijri, {1446, {}});
    ASSERT_EQ(moved.size(), 29);
    EXPECT_EQ(moved.front().date, QDate(2025, 2, 28));
    // A year outside the calendar has no days rather than made-up ones.
    EXPECT_TRUE(RamadanQadaStore::daysFor(hijri, {1600, {}}).isEmpty());
}

TEST_F(RamadanQadaStoreTest, TheCurrentRamadanIsTheLatestThatHasBegun)
{
    // 1 Sha'ban 1447, 1 Ramadan 1447 and 1 Shawwal 1447 by the Umm al-Qura table.
    const QDate shaban = *hijri.toGregorian(1447, 8, 1);
    EXPECT_EQ(RamadanQadaStore::currentYear(hijri, shaban), 1446);
    EXPECT_EQ(RamadanQadaStore::currentYear(hijri, shaban.addDays(-1)), 1446);
    EXPECT_EQ(RamadanQadaStore::currentYear(hijri, *hijri.toGregorian(1447, 9, 1)), 1447);
    EXPECT_EQ(RamadanQadaStore::currentYear(hijri, *hijri.toGregorian(1447, 10, 1)), 1447);
    EXPECT_EQ(RamadanQadaStore::currentYear(hijri, *hijri.toGregorian(1447, 12, 29)), 1447);
}

TEST_F(RamadanQadaStoreTest, OpeningTheCurrentYearRecordsItAndInvalidMembersAreDropped)
{
    const QDateTime inRamadan(*hijri.toGregorian(1446, 9, 10), QTime(20, 0));
    data.sections[{"p1", "ramadanQada"}] = Json::parse(R"({"keep": 1, "years": {"1445": {"3": false}}})");
    const RamadanQadaRecord fresh = test::wait(store.current(inRamadan));
    EXPECT_EQ(fresh.year, 1446);
    EXPECT_TRUE(fresh.days.empty());
    EXPECT_EQ(data.stored("p1", "ramadanQada"),
              Json::parse(R"({"keep": 1, "years": {"1445": {"3": false}, "1446": {}}})"));

    data.sections[{"p1", "ramadanQada"}]["years"]["1446"] =
        Json::parse(R"({"0": false, "31": false, "5": "no", "x": false, "6": false})");
    EXPECT_EQ(test::wait(store.current(inRamadan)).days, (std::vector<std::pair<int, bool>>{{6, false}}))
        << "a year already kept is read, not created again";
    const RamadanQadaRecord read = test::wait(store.record(1446));
    EXPECT_EQ(read.days, (std::vector<std::pair<int, bool>>{{6, false}}));
    const QList<RamadanQadaDay> days = RamadanQadaStore::daysFor(hijri, read);
    const auto owed = std::count_if(days.begin(), days.end(), [](const RamadanQadaDay& d) { return !d.fasted; });
    EXPECT_EQ(owed, 1);
    EXPECT_FALSE(days[5].fasted);

    // A toggle rewrites the year without its invalid members and never removes a day.
    test::wait(store.setFasted(1446, 6, true));
    test::wait(store.setFasted(1446, 6, false));
    test::wait(store.setFasted(1446, 6, true));
    EXPECT_EQ(data.stored("p1", "ramadanQada")["years"]["1446"], Json::parse(R"({"6": true})"));
}

TEST_F(RamadanQadaStoreTest, HistoryListsOnlyEarlierYearsNewestFirst)
{
    data.sections[{"p1", "ramadanQada"}] =
        Json::parse(R"({"years": {"1445": {"2": false}, "1443": {}, "1447": {}, "1446": {}, "abc": {}}})");
    const QDateTime in1446(*hijri.toGregorian(1446, 11, 1), QTime(9, 0));
    const QList<RamadanQadaRecord> past = test::wait(store.history(in1446));
    ASSERT_EQ(past.size(), 2);
    EXPECT_EQ(past[0].year, 1445);
    EXPECT_EQ(past[0].marked(2), false);
    EXPECT_EQ(past[1].year, 1443);

    data.active.reset();
    EXPECT_TRUE(test::wait(store.history(in1446)).isEmpty());
    const RamadanQadaRecord none = test::wait(store.current(in1446));
    EXPECT_EQ(none.year, 1446);
    test::wait(store.setFasted(1446, 3, false));
    EXPECT_EQ(data.updatesStarted, 0);
}

TEST_F(RamadanQadaStoreTest, AFailedWriteReachesItsCallerAndTheChainGoesOn)
{
    data.failUpdates = 1;
    EXPECT_THROW(test::wait(store.setFasted(1446, 4, false)), std::runtime_error);
    test::wait(store.setFasted(1446, 5, false));
    EXPECT_EQ(data.stored("p1", "ramadanQada")["years"]["1446"], Json::parse(R"({"5": false})"));
}

} // namespace
} // namespace zorva
