/*
 * Checks the range limits, validation, clamping and month grids, partly against known dates and
 * partly by sweeping the whole table. The fixture builds one AppHijri over the settings, so a
 * correction set through setOffset reaches the conversions that follow. The grid sweep works out
 * the expected cells from a month's first date and length rather than from the grid itself.
 */
#include "features/calendar/hijri_conversion.h"

#include "features/calendar/hijri_month_grid.h"
#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_settings.h"
#include "support/fake_prayer_storage.h"
#include "support/wait.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The members are built in the order they are declared: settings takes storage and hijri takes
// settings, so reordering them would pass on an object not yet built.
class HijriConversionTest : public ::testing::Test {
protected:
    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    AppHijri hijri{settings};

    // The setter is asynchronous, so the test waits for it before converting with the new
    // correction.
    void setOffset(int days) { test::wait(settings.setHijriOffset(days)); }
};

TEST_F(HijriConversionTest, TheTableBoundsMoveWithTheCorrection)
{
    EXPECT_EQ(HijriConversion::minGregorian(), QDate(1937, 3, 14));
    EXPECT_EQ(HijriConversion::maxGregorian(), QDate(2077, 11, 16));
    // Three days inside each bound: 14 March becomes the 17th, and 16 November the 13th.
    EXPECT_EQ(HijriConversion::firstPickable(), QDate(1937, 3, 17));
    EXPECT_EQ(HijriConversion::lastPickable(), QDate(2077, 11, 13));

    struct Case {
        int offset;
        QDate date;
        std::optional<HijriDate> expected;
    };
    const auto h = [](int y, int m, int d, const QDate& g) { return std::optional(HijriDate{y, m, d, g.dayOfWeek()}); };
    const QDate first(1937, 3, 14);
    const QDate last(2077, 11, 16);
    // The correction is added before the table is consulted: at -2, 16 March 1937 counts as the
    // 14th, the table's first day, and at +2, 14 November 2077 counts as the 16th, its last, so
    // the 15th already falls outside.
    const Case cases[] = {
        {0, first, h(1356, 1, 1, first)},
        {0, QDate(1937, 3, 13), std::nullopt},
        {-1, first, std::nullopt},
        {-2, QDate(1937, 3, 16), h(1356, 1, 1, QDate(1937, 3, 14))},
        {0, last, h(1500, 12, HijriConversion::daysInMonth(1500, 12), last)},
        {0, QDate(2077, 11, 17), std::nullopt},
        {2, QDate(2077, 11, 14), h(1500, 12, HijriConversion::daysInMonth(1500, 12), last)},
        {2, QDate(2077, 11, 15), std::nullopt},
        // 1 Ramadan 1446 fell on 1 March 2025; a correction of +1 reads that day as the 2nd.
        {0, QDate(2025, 3, 1), h(1446, 9, 1, QDate(2025, 3, 1))},
        {1, QDate(2025, 3, 1), h(1446, 9, 2, QDate(2025, 3, 2))},
    };
    for (const Case& c : cases) {
        setOffset(c.offset);
        const auto got = HijriConversion::toHijri(hijri, c.date);
        // A mismatch stops the test here, since the checks below read both optionals once got
        // holds a value.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.offset << " " << c.date.toString().toStdString();
        if (got) {
            EXPECT_EQ(got->year, c.expected->year);
            EXPECT_EQ(got->month, c.expected->month);
            EXPECT_EQ(got->day, c.expected->day);
        }
    }
}

TEST_F(HijriConversionTest, ValidatesAndClampsHijriDates)
{
    // A month of 29 days in the table.
    int shortYear = 0;
    int shortMonth = 0;
    // shortYear stays 0 until a 29-day month turns up and also ends the loop, so the earliest such
    // month of 1446 is used.
    for (int m = 1; m <= 12 && !shortYear; ++m)
        if (HijriConversion::daysInMonth(1446, m) == 29)
            shortYear = 1446, shortMonth = m;
    ASSERT_NE(shortYear, 0);

    // The years just outside the table, a thirteenth month, a day 0 and a 30th in a 29-day month
    // are each refused.
    EXPECT_FALSE(HijriConversion::isValidHijri(hijri, 1355, 12, 1));
    EXPECT_FALSE(HijriConversion::isValidHijri(hijri, 1501, 1, 1));
    EXPECT_FALSE(HijriConversion::isValidHijri(hijri, 1445, 13, 1));
    EXPECT_FALSE(HijriConversion::isValidHijri(hijri, 1445, 1, 0));
    EXPECT_FALSE(HijriConversion::isValidHijri(hijri, shortYear, shortMonth, 30));
    EXPECT_TRUE(HijriConversion::isValidHijri(hijri, shortYear, shortMonth, 29));
    EXPECT_EQ(HijriConversion::toGregorian(hijri, shortYear, shortMonth, 30), std::nullopt);

    EXPECT_EQ(HijriConversion::daysInMonth(1501, 1), 0);
    // With no month length to clamp to, the day comes back as it was.
    EXPECT_EQ(HijriConversion::clampDay(1501, 1, 40), 40);
    EXPECT_EQ(HijriConversion::clampDay(shortYear, shortMonth, 30), 29);
    EXPECT_EQ(HijriConversion::clampDay(shortYear, shortMonth, 0), 1);

    EXPECT_EQ(HijriConversion::clampPickable(QDate(1900, 1, 1)), QDate(1937, 3, 17));
    EXPECT_EQ(HijriConversion::clampPickable(QDate(2100, 1, 1)), QDate(2077, 11, 13));
    EXPECT_EQ(HijriConversion::clampPickable(QDate(2030, 5, 5)), QDate(2030, 5, 5));

    EXPECT_EQ(HijriConversion::monthName(9, "ar"), QStringLiteral("رمضان"));
    EXPECT_EQ(HijriConversion::monthName(9, "fr"), QStringLiteral("Ramadan"));
}

TEST_F(HijriConversionTest, EveryPickableDayConvertsBothWaysUnderEveryCorrection)
{
    // With an inset of 3, the first pickable day at -2 counts as 15 March 1937, still one day
    // after the table's first, and the last at +2 counts as 15 November 2077, one day before its
    // last.
    for (int offset = -2; offset <= 2; ++offset) {
        setOffset(offset);
        for (QDate day = HijriConversion::firstPickable(); day <= HijriConversion::lastPickable(); day = day.addDays(1)) {
            const auto h = HijriConversion::toHijri(hijri, day);
            ASSERT_TRUE(h.has_value()) << offset << " " << day.toString(Qt::ISODate).toStdString();
            ASSERT_EQ(HijriConversion::toGregorian(hijri, h->year, h->month, h->day), day) << offset;
        }
    }
}

TEST_F(HijriConversionTest, MonthGridsStartOnSundayWithFiveOrSixWeeks)
{
    // Every month of the table: day 1 sits in the column of its weekday, the
    // month's days follow in order, and the weeks are as few as hold them.
    for (int year = HijriConversion::kFirstYear; year <= HijriConversion::kLastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const HijriMonthGrid grid = HijriMonthGrid::of(hijri, year, month);
            const int length = HijriConversion::daysInMonth(year, month);
            const QDate first = *HijriConversion::toGregorian(hijri, year, month, 1);
            // Qt numbers Monday 1 to Sunday 7, so the remainder puts Sunday in column 0 and
            // Saturday in column 6.
            const int lead = first.dayOfWeek() % 7;
            ASSERT_EQ(grid.cells.size() % 7, 0);
            // Adding 6 rounds the division up: a lead of 6 with 30 days gives 42 / 7 = 6 rows, and
            // a lead of 0 with 29 days gives 35 / 7 = 5.
            ASSERT_EQ(grid.rows(), (lead + length + 6) / 7) << year << "-" << month;
            ASSERT_EQ(grid.cells[lead].date, first);
            ASSERT_EQ(grid.cells[0].date.dayOfWeek(), Qt::Sunday);
            for (int i = 0; i < grid.cells.size(); ++i) {
                const bool inMonth = i >= lead && i < lead + length;
                ASSERT_EQ(grid.cells[i].inMonth, inMonth);
                ASSERT_EQ(grid.cells[i].date, first.addDays(i - lead));
                if (inMonth) {
                    ASSERT_EQ(grid.cells[i].hijriDay, i - lead + 1);
                }
            }
        }
    }
}

TEST_F(HijriConversionTest, MonthGridEdgeShapes)
{
    // A 29-day month starting on Sunday fills 5 weeks with 6 trailing cells; a
    // 30-day month starting on Saturday needs 6. Found in the table, not assumed.
    bool sawShort = false;
    bool sawLong = false;
    // The search goes on year by year until both shapes have turned up; the check after the loop
    // fails if either is missing from these years.
    for (int year = 1440; year <= 1460 && !(sawShort && sawLong); ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int length = HijriConversion::daysInMonth(year, month);
            const QDate first = *HijriConversion::toGregorian(hijri, year, month, 1);
            const HijriMonthGrid grid = HijriMonthGrid::of(hijri, year, month);
            if (length == 29 && first.dayOfWeek() == Qt::Sunday) {
                sawShort = true;
                EXPECT_EQ(grid.rows(), 5);
                // Five rows hold 35 cells, and 35 - 29 leaves 6 outside the month.
                EXPECT_EQ(std::count_if(grid.cells.begin(), grid.cells.end(), [](auto& c) { return !c.inMonth; }), 6);
            }
            if (length == 30 && first.dayOfWeek() == Qt::Saturday) {
                sawLong = true;
                EXPECT_EQ(grid.rows(), 6);
            }
        }
    }
    EXPECT_TRUE(sawShort && sawLong);

    // The days around the month carry the neighbouring months' numbers, and a
    // correction moves them together with the month's own dates.
    setOffset(1);
    const HijriMonthGrid moved = HijriMonthGrid::of(hijri, 1446, 9);
    const auto firstDay = std::find_if(moved.cells.begin(), moved.cells.end(), [](auto& c) { return c.inMonth; });
    ASSERT_NE(firstDay, moved.cells.end());
    // At +1, 28 February counts as 1 March, the table's first day of month 9, so the month starts
    // a day earlier.
    EXPECT_EQ(firstDay->date, QDate(2025, 2, 28));
    for (const HijriGridDay& cell : moved.cells) {
        if (!cell.inMonth) {
            EXPECT_EQ(cell.hijriDay, hijri.fromDate(cell.date)->day);
        }
    }
}

} // namespace
} // namespace zorva
