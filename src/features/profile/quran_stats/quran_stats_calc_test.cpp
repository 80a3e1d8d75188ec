#include "features/profile/quran_stats/quran_stats_calc.h"

#include "utils/day_key.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace QuranStatsCalc;

const QDate kToday(2024, 3, 4);
const QDateTime kNow(kToday, QTime(21, 30), Qt::LocalTime);

QString daysAgo(int n)
{
    return dayKey(kToday.addDays(-n));
}

ReadingStats statsWith(std::map<QString, DayReading> days, std::optional<QDate> firstDay = std::nullopt)
{
    ReadingStats stats;
    stats.days = std::move(days);
    for (const auto& [key, day] : stats.days) {
        stats.totalPages += day.pages;
        stats.totalSeconds += day.seconds;
    }
    stats.firstDay = firstDay;
    return stats;
}

TEST(DayKeyTest, KeysAndRuns)
{
    EXPECT_EQ(dayKey(QDate(987, 3, 5)), "0987-03-05");
    EXPECT_EQ(dayOf("2024-02-29"), QDate(2024, 2, 29));
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-3-04", "2024-03-04T00:00", " 2024-03-04", ""})
        EXPECT_EQ(dayOf(bad), std::nullopt) << bad;
    EXPECT_EQ(daysBetween(QDate(2024, 3, 30), QDate(2024, 4, 2)), 3);
    EXPECT_EQ(daysBetween(QDate(2024, 4, 2), QDate(2024, 3, 30)), -3);
    EXPECT_EQ(longestDayRun({"2024-02-28", "2024-02-29", "2024-03-01", "2024-03-01", "2024-03-03", "bad"}), 3);
    EXPECT_EQ(longestDayRun({"2023-12-31", "2024-01-01"}), 2);
    EXPECT_EQ(longestDayRun({"x"}), 0);
    EXPECT_EQ(back(QDate(2024, 3, 1), 1), QDate(2024, 2, 29));
    EXPECT_EQ(back(QDate(2025, 1, 1), 1), QDate(2024, 12, 31));
}

TEST(QuranStatsCalcTest, AProfileThatNeverRead)
{
    ReadingStats stats;
    for (std::optional<int> span : {std::optional<int>(7), std::optional<int>(30), std::optional<int>()})
        EXPECT_EQ(window(stats, kNow, span), (ReadingWindow{1, 0, 0}));
    EXPECT_EQ(currentStreak(stats, kNow), 0);
    EXPECT_EQ(longestStreak(stats), 0);
    EXPECT_EQ(bestDay(lastDays(stats, kNow), true), std::nullopt);
    EXPECT_EQ(daysToFinish(stats, kNow, 604), std::nullopt);
    EXPECT_EQ(firstMonth(stats), std::nullopt);
    stats.bestRun = 4;
    EXPECT_EQ(longestStreak(stats), 4);
}

TEST(QuranStatsCalcTest, CurrentStreakTable)
{
    struct Case {
        std::map<QString, DayReading> days;
        int streak;
    };
    const Case cases[] = {
        {{{daysAgo(1), {2, 60}}, {daysAgo(2), {1, 0}}}, 2},
        {{{daysAgo(0), {1, 0}}, {daysAgo(1), {2, 60}}, {daysAgo(2), {1, 0}}}, 3},
        {{{daysAgo(2), {1, 0}}, {daysAgo(3), {1, 0}}}, 0},
        // Time without a page is no reading day.
        {{{daysAgo(0), {0, 600}}, {daysAgo(1), {1, 0}}}, 1},
        {{{daysAgo(0), {3, 0}}, {daysAgo(1), {0, 120}}, {daysAgo(2), {1, 0}}}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(currentStreak(statsWith(c.days), kNow), c.streak);
}

TEST(QuranStatsCalcTest, LongestStreakKeepsTheStoredBestRun)
{
    ReadingStats stats = statsWith(
        {{"2024-02-27", {1, 0}}, {"2024-02-28", {1, 0}}, {"2024-02-29", {0, 30}}, {"2024-03-01", {2, 0}}});
    EXPECT_EQ(longestStreak(stats), 2);
    stats.bestRun = 9;
    EXPECT_EQ(longestStreak(stats), 9);
}

TEST(QuranStatsCalcTest, WindowsDivideByTheDaysSinceTheFirstReadingDay)
{
    const ReadingStats stats = statsWith({{daysAgo(2), {12, 600}}, {daysAgo(1), {10, 300}}, {daysAgo(0), {8, 0}}},
                                         kToday.addDays(-2));
    for (std::optional<int> span : {std::optional<int>(7), std::optional<int>(30), std::optional<int>()}) {
        const ReadingWindow w = window(stats, kNow, span);
        EXPECT_EQ(w, (ReadingWindow{3, 30, 900}));
        EXPECT_DOUBLE_EQ(w.pagesPerDay(), 10.0);
        EXPECT_DOUBLE_EQ(w.minutesPerDay(), 5.0);
    }
    // Older days fall out of a short window but stay in the all-time totals.
    ReadingStats longer = statsWith({{daysAgo(10), {5, 0}}, {daysAgo(0), {1, 60}}}, kToday.addDays(-10));
    longer.totalPages += 100;  // carried totals of pruned days
    EXPECT_EQ(window(longer, kNow, 7), (ReadingWindow{7, 1, 60}));
    EXPECT_EQ(window(longer, kNow, 30), (ReadingWindow{11, 6, 60}));
    EXPECT_EQ(window(longer, kNow, std::nullopt), (ReadingWindow{11, 106, 60}));
    // A first day in the future divides by 1.
    EXPECT_EQ(window(statsWith({}, kToday.addDays(3)), kNow, 7).days, 1);
}

TEST(QuranStatsCalcTest, LastThirtyDaysAndTheirBestDay)
{
    const ReadingStats stats = statsWith({{daysAgo(29), {4, 10}},
                                          {daysAgo(30), {50, 10}},
                                          {daysAgo(20), {6, 900}},
                                          {daysAgo(5), {6, 100}},
                                          {daysAgo(3), {0, 1200}}});
    const std::vector<ReadingDayPoint> points = lastDays(stats, kNow);
    ASSERT_EQ(points.size(), 30u);
    EXPECT_EQ(points.front(), (ReadingDayPoint{kToday.addDays(-29), 4, 10}));
    EXPECT_EQ(points.back(), (ReadingDayPoint{kToday, 0, 0}));
    EXPECT_EQ(points[26], (ReadingDayPoint{kToday.addDays(-3), 0, 1200}));
    // Equal maxima: the later day wins.
    EXPECT_EQ(bestDay(points, true)->day, kToday.addDays(-5));
    EXPECT_EQ(bestDay(points, false)->day, kToday.addDays(-3));
    EXPECT_EQ(bestDay({}, true), std::nullopt);
}

TEST(QuranStatsCalcTest, DaysToFinishAtThePresentPace)
{
    struct Case {
        qint64 pages;
        int daysSinceFirst;  // the window's divisor
        int pagesLeft;
        std::optional<int> result;
    };
    const Case cases[] = {
        {41, 2, 302, 15},  // 20.5 pages a day: ceil(14.73)
        {3, 1, 1, 1},
        {1, 2, 1, 2},  // half a page a day
        {0, 2, 10, std::nullopt},
        {10, 2, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const ReadingStats stats =
            statsWith({{daysAgo(0), {int(c.pages), 0}}}, kToday.addDays(-(c.daysSinceFirst - 1)));
        EXPECT_EQ(daysToFinish(stats, kNow, c.pagesLeft), c.result) << c.pages << "/" << c.pagesLeft;
    }
}

TEST(QuranStatsCalcTest, MonthCalendar)
{
    const ReadingStats stats = statsWith(
        {{"2024-02-01", {1, 0}}, {"2024-02-29", {2, 0}}, {"2024-02-15", {0, 60}}, {"2024-03-01", {1, 0}}},
        QDate(2024, 2, 10));
    EXPECT_EQ(firstMonth(stats), QDate(2024, 2, 1));
    EXPECT_EQ(readingDaysOf(stats, QDate(2024, 2, 17)), (QSet<int>{1, 29}));
    EXPECT_EQ(readingDaysOf(stats, QDate(2024, 3, 1)), (QSet<int>{1}));
    EXPECT_TRUE(readingDaysOf(stats, QDate(2023, 2, 1)).isEmpty());
}

TEST(QuranStatsCalcTest, DailySummaries)
{
    // 4 cards on the 1st, 2 on the 2nd, seen on the 4th: a run of 2 and 6 / 4 a day.
    const std::map<QString, qint64> adhkarDays{{"2024-03-01", 4}, {"2024-03-02", 2}, {"2024-02-20", 0}};
    EXPECT_EQ(adhkar(adhkarDays, kNow), (ActivitySummary{2, 1.5}));
    EXPECT_EQ(statsRate(false, 1.5), "1.5");
    EXPECT_EQ(statsRate(true, 1.5), "١٫٥");

    EXPECT_EQ(daily({}, kNow), (ActivitySummary{0, 0.0}));
    EXPECT_EQ(daily({{"junk", 5}}, kNow), (ActivitySummary{0, 0.0}));
    // Every value counts in the total; only valid keys make runs and the first day.
    EXPECT_EQ(daily({{"2024-03-04", 3}, {"junk", 5}}, kNow), (ActivitySummary{1, 8.0}));
    EXPECT_EQ(tasbih({{"2024-03-03", 33}, {"2024-03-04", 0}, {"junk", 100}}, kNow), (ActivitySummary{1, 16.5}));
}

TEST(QuranStatsCalcTest, StatsRateTable)
{
    const std::tuple<double, const char*, const char*> cases[] = {
        {12.5, "13", "١٣"}, {10, "10", "١٠"},     {0.04, "0", "٠"},    {0, "0", "٠"},
        {3.0, "3", "٣"},    {3.14, "3.1", "٣٫١"}, {9.4, "9.4", "٩٫٤"}, {9.96, "10", "١٠"},
        {123.49, "123", "١٢٣"},
    };
    for (const auto& [value, latin, arabic] : cases) {
        EXPECT_EQ(statsRate(false, value), QString::fromUtf8(latin)) << value;
        EXPECT_EQ(statsRate(true, value), QString::fromUtf8(arabic)) << value;
    }
}

} // namespace
} // namespace zorva
