/*
 * Checks the layout functions against fixed numbers, mostly at and around their limits. Two tables
 * run one width after another through the grid and the band, and the last test takes single
 * values. The grid gets its width from contentWidth(), as a chain, so a change to the outer
 * padding shows up in the grid's numbers too.
 */
#include "app/home/home_metrics.h"

#include <gtest/gtest.h>

namespace zorva::home {
namespace {

TEST(HomeMetrics, ServiceGridByWindowWidth)
{
    struct Case {
        double window;
        double content;
        int columns;
        double tile;
    };
    // The padding takes 48 from the window: 1200 leaves 1152, which holds 1168 / 236 = 4.9, so 4
    // tiles of (1152 - 3 * 16) / 4 = 276. At 1900 the cap already applies, as 1852 is over 1800.
    const Case cases[] = {
        {1200, 1152, 4, 276},
        {1280, 1232, 5, 233.6},
        {1900, 1800, 7, (1800 - 6 * 16) / 7.0},
        {3000, 1800, 7, (1800 - 6 * 16) / 7.0}, // the width cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_DOUBLE_EQ(contentWidth(c.window), c.content);
        const ServiceGrid grid = serviceGrid(contentWidth(c.window), 1.0);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_NEAR(grid.tileWidth, c.tile, 1e-9);
    }
    // Narrower than one tile: one column as wide as the content.
    const ServiceGrid narrow = serviceGrid(180, 1.0);
    EXPECT_EQ(narrow.columns, 1);
    EXPECT_DOUBLE_EQ(narrow.tileWidth, 180);
    // Larger text needs wider tiles: 1232 at 1.5 holds 3 columns of 400.
    EXPECT_EQ(serviceGrid(1232, 1.5).columns, 3);
}

TEST(HomeMetrics, TopBandHeightAndRows)
{
    struct Case {
        double width;
        double scale;
        double height;
        bool oneRow;
    };
    const Case cases[] = {
        {1232, 1.0, 308, true},
        {800, 1.0, 300, false},    // clamped up
        {1800, 1.0, 420, true},    // clamped down
        {1349, 1.5, 1.5 * 337.25, false}, // one row needs 1350 at 1.5
        {1350, 1.5, 1.5 * 337.5, true},
        {1800, 1.5, 630, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const TopBand band = topBand(c.width, c.scale);
        EXPECT_DOUBLE_EQ(band.height, c.height);
        EXPECT_EQ(band.oneRow, c.oneRow);
    }
}

TEST(HomeMetrics, ScaleLockupAndCards)
{
    EXPECT_DOUBLE_EQ(textScale(20), 1.0);
    EXPECT_DOUBLE_EQ(textScale(30), 1.5);
    EXPECT_DOUBLE_EQ(textScale(16), 1.0); // never below 1
    // (800 - 48) * 0.16 lies between the limits; 400 would give 56.32 and 2000 would give 312.32,
    // so those two land on the limits.
    EXPECT_DOUBLE_EQ(lockupHeight(800), 120.32);
    EXPECT_DOUBLE_EQ(lockupHeight(400), 96);
    EXPECT_DOUBLE_EQ(lockupHeight(2000), 168);
    EXPECT_DOUBLE_EQ(fitTargetHeight(800, 1.0), 800 - 64 - 48);
    EXPECT_DOUBLE_EQ(serviceCardHeight(300, 1.0), 170);
    EXPECT_DOUBLE_EQ(serviceCardHeight(300, 1.5), 255);
}

} // namespace
} // namespace zorva::home
