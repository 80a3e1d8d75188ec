// The charts and tiles of the reading statistics, checked from their Parts'
// numbers: bar heights and colours, the month grid's offset and rows, day-part
// shares, and the tile columns.

#include "features/profile/quran_stats/stats_charts.h"

#include "support/screen_test.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Tests that build widgets use this fixture and branch on rtl(); tests of the static helpers alone
// use plain TEST and need no window.
class StatsChartsTest : public test::ScreenTest {};

TEST(StatsBarChartScale, StubsAndTheSmallestBar)
{
    const std::vector<double> empty = StatsBarChart::fractions(std::vector<qint64>(30, 0));
    ASSERT_EQ(empty.size(), 30u);
    for (double f : empty)
        EXPECT_DOUBLE_EQ(f, 0.03);
    // Covers each branch of the scale: the largest value fills the chart, 1/100 is lifted to the
    // smallest bar, zero takes the stub, and 50/100 passes through unchanged.
    const std::vector<double> both = StatsBarChart::fractions({100, 1, 0, 50});
    EXPECT_DOUBLE_EQ(both[0], 1.0);
    EXPECT_DOUBLE_EQ(both[1], 0.06);
    EXPECT_DOUBLE_EQ(both[2], 0.03);
    EXPECT_DOUBLE_EQ(both[3], 0.5);
    // An empty list has no largest value to look up.
    EXPECT_TRUE(StatsBarChart::fractions({}).empty());
}

TEST_P(StatsChartsTest, BarsRunInTheReadingDirectionWithTheirColours)
{
    auto window = showWindow(QSize(320, 200));
    // Declared after the window, so the chart is destroyed first and leaves its parent before the
    // window deletes its children.
    StatsBarChart chart({0, 5, 10}, QStringLiteral("label"), 2, window.get());
    // 300 px for three values makes slots of 100, which keeps the expected numbers whole.
    chart.setGeometry(0, 0, 300, StatsBarChart::kHeight);
    chart.show();
    const QList<QRectF> bars = chart.barRects();
    // Stops here on a wrong count, before the list is indexed.
    ASSERT_EQ(bars.size(), 3);
    // The first value stands at the start edge.
    EXPECT_EQ(bars[0].left() < bars[2].left(), !rtl());
    EXPECT_DOUBLE_EQ(bars[2].height(), 120.0);
    // 5 of at most 10 is half of the 120 px height.
    EXPECT_DOUBLE_EQ(bars[1].height(), 60.0);
    EXPECT_DOUBLE_EQ(bars[0].height(), 120 * 0.03);
    // The slot of 100 less a gap of 1 on each side.
    EXPECT_DOUBLE_EQ(bars[1].width(), 98.0);
    EXPECT_EQ(chart.barColor(0), statsEmpty(chart.palette()));
    EXPECT_EQ(chart.barColor(1), ZorvaScheme::of(chart).primary);
    EXPECT_EQ(chart.barColor(2), statsHighlight(chart.palette()));
    EXPECT_EQ(chart.accessibleName(), QStringLiteral("label"));

    // The picture shows the gold of the best bar at its place.
    const QImage image = chart.grab().toImage();
    // The centre lies away from the rounded corners and smoothed edges, so the pixel holds the
    // pure colour.
    const QPoint inside = bars[2].center().toPoint();
    EXPECT_EQ(image.pixelColor(inside), statsHighlight(chart.palette()));
}

TEST(StatsMonthGridLayout, OffsetsRowsAndDays)
{
    // March 2024 begins on a Friday: offset 6, 37 cells in 6 rows.
    EXPECT_EQ(StatsMonthGrid::offsetOf(QDate(2024, 3, 1)), 6);
    EXPECT_EQ(StatsMonthGrid::rowsOf(QDate(2024, 3, 1)), 6);
    // Row 0, column 6: 6 - 6 + 1 = 1, the only day in the first row.
    EXPECT_EQ(StatsMonthGrid::dayAt(QDate(2024, 3, 1), 0, 6), 1);
    EXPECT_EQ(StatsMonthGrid::dayAt(QDate(2024, 3, 1), 0, 5), 0);
    EXPECT_EQ(StatsMonthGrid::dayAt(QDate(2024, 3, 1), 5, 0), 30);
    // 35 + 2 - 6 + 1 = 32 is past the 31st, so the cell is empty.
    EXPECT_EQ(StatsMonthGrid::dayAt(QDate(2024, 3, 1), 5, 2), 0);
    // February 2025 begins on a Saturday and has 28 days: exactly 4 rows.
    EXPECT_EQ(StatsMonthGrid::offsetOf(QDate(2025, 2, 1)), 0);
    EXPECT_EQ(StatsMonthGrid::rowsOf(QDate(2025, 2, 1)), 4);
    // The week runs Saturday to Friday.
    EXPECT_EQ(StatsMonthGrid::weekdayNames(QLocale(QLocale::English)),
              (QStringList{"S", "S", "M", "T", "W", "T", "F"}));
}

TEST_P(StatsChartsTest, TodayAsAReadingDayIsFilledAndRinged)
{
    auto window = showWindow(QSize(400, 400));
    // The 4th is a reading day but not today, the 5th is both, so the two marks are checked apart.
    StatsMonthGrid grid(QDate(2024, 3, 1), {4, 5}, QDateTime(QDate(2024, 3, 5), QTime(10, 0)), QStringLiteral("m"),
                        window.get());
    // 360 is the grid's full width, so it starts at x 0 and the positions below need no centring
    // offset.
    grid.setGeometry(0, 0, 360, grid.heightForWidth(360));
    grid.show();
    EXPECT_TRUE(grid.isToday(5));
    EXPECT_TRUE(grid.isReadingDay(5));
    EXPECT_FALSE(grid.isToday(4));
    EXPECT_EQ(grid.heightForWidth(360), int(std::ceil(grid.heightForWidth(360))));
    // 5 March: Tuesday, row 1, column 3 (Sat Sun Mon Tue); its circle is emerald.
    EXPECT_EQ(StatsMonthGrid::dayAt(QDate(2024, 3, 1), 1, 3), 5);
    const QImage image = grid.grab().toImage();
    const double cell = 360.0 / 7;
    // Column 3 is the middle of seven, so it keeps its place when mirrored.
    const int column = rtl() ? 6 - 3 : 3;
    // The header's height is private, so the top of the grid is found by taking the rows off the
    // total height. Rounding up shifts it by less than a pixel.
    const double top = grid.heightForWidth(360) - StatsMonthGrid::rowsOf(QDate(2024, 3, 1)) * cell;
    // A quarter into the cell, at mid-height, is inside the circle but beside the centred number
    // and clear of the ring.
    const QPoint nearEdge(int(column * cell + cell * 0.25), int(top + cell + cell / 2));
    EXPECT_EQ(image.pixelColor(nearEdge), ZorvaScheme::of(grid).primary);
}

TEST_P(StatsChartsTest, DayPartSharesAreWholePercentages)
{
    EXPECT_EQ(StatsDayPartBars::shares({0, 0, 0, 0, 0}), (std::vector<int>{0, 0, 0, 0, 0}));
    // A third is 33.3 %, rounded down each time; the sum of 99 is accepted.
    EXPECT_EQ(StatsDayPartBars::shares({1, 1, 1, 0, 0}), (std::vector<int>{33, 33, 33, 0, 0}));
    // Needs no window: the constructor already fills in the texts and weights. Index 0 is the
    // highlighted row.
    StatsDayPartBars bars({"a", "b", "c", "d", "e"}, {1, 1, 1, 0, 0}, 0);
    EXPECT_EQ(bars.shareTexts(), rtl() ? QStringList({"٣٣٪", "٣٣٪", "٣٣٪", "٠٪", "٠٪"})
                                       : QStringList({"33%", "33%", "33%", "0%", "0%"}));
    EXPECT_EQ(bars.labelText(0)->textStyle().weight, 800);
    EXPECT_EQ(bars.labelText(1)->textStyle().weight, 500);
}

TEST(StatsTilesLayout, ColumnsAndWidths)
{
    // 400 px: two columns of 196 even when four were asked for.
    EXPECT_EQ(StatsTiles::columnsFor(400, 4, 4), 2);
    EXPECT_DOUBLE_EQ(StatsTiles::tileWidthFor(400, 2), 196.0);
    EXPECT_EQ(StatsTiles::columnsFor(600, 4, 4), 4);
    // Two tiles never spread over four columns, even with room for them.
    EXPECT_EQ(StatsTiles::columnsFor(600, 4, 2), 2);
    // With more tiles than columns, the wanted count holds and the rest go to a second row.
    EXPECT_EQ(StatsTiles::columnsFor(600, 3, 6), 3);
}

TEST_P(StatsChartsTest, BadgeTilesSayWhetherTheyAreEarned)
{
    // Both tiles get the same icon and label, so every difference checked below comes from the
    // earned flag.
    BadgeTile earned(QStringLiteral("menu_book"), QStringLiteral("A whole mushaf"), true);
    BadgeTile locked(QStringLiteral("menu_book"), QStringLiteral("A whole mushaf"), false);
    const QString comma = rtl() ? QStringLiteral("، ") : QStringLiteral(", ");
    EXPECT_EQ(earned.accessibleName(), "A whole mushaf" + comma + (rtl() ? "مكتسب" : "Earned"));
    EXPECT_EQ(locked.accessibleName(), "A whole mushaf" + comma + (rtl() ? "لم يُكتسب بعد" : "Not earned yet"));
    // The given icon name is replaced by the lock.
    EXPECT_EQ(locked.iconView()->name(), QStringLiteral("lock"));
    EXPECT_EQ(earned.labelText()->textStyle().weight, 700);
    EXPECT_EQ(locked.labelText()->textStyle().weight, 500);
}

// TEST_P bodies run only once their fixture is instantiated with parameters. New ones on this
// fixture are covered by this line too.
ZORVA_IN_BOTH_DIRECTIONS(StatsChartsTest);

} // namespace
} // namespace zorva
