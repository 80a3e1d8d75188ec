/*
 * Checks the preload distance, the offset-to-page conversion and the settling spring with plain
 * numbers and no widgets.
 */
#include "core/utils/page_scroll.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

TEST(PageScrollTest, PreloadingReachesWholeWindowsLessOnePixel)
{
    EXPECT_EQ(PageScroll::cacheExtent(-1, 1000), 0);
    EXPECT_EQ(PageScroll::cacheExtent(0, 1000), 0);
    EXPECT_EQ(PageScroll::cacheExtent(1, 1000), 1);
    EXPECT_EQ(PageScroll::cacheExtent(2, 1000), 1999);
    EXPECT_EQ(PageScroll::cacheExtent(3, 640), 1919);
}

TEST(PageScrollTest, TheFractionalPageIsTheClampedOffsetOverOneItem)
{
    // A viewport of 0 makes the item size 0, so there is no page to report.
    EXPECT_FALSE(PageScroll::fractionalPage(100, 0, 1000, 0, 1));
    EXPECT_DOUBLE_EQ(*PageScroll::fractionalPage(2500, 0, 10000, 1000, 1), 2.5);
    // Items half a viewport long are 500 pixels, so the same offset counts twice as many pages.
    EXPECT_DOUBLE_EQ(*PageScroll::fractionalPage(2500, 0, 10000, 1000, 0.5), 5.0);
    EXPECT_DOUBLE_EQ(*PageScroll::fractionalPage(-40, 0, 10000, 1000, 1), 0.0);
    EXPECT_DOUBLE_EQ(*PageScroll::fractionalPage(12000, 0, 10000, 1000, 1), 10.0);
    EXPECT_EQ(PageScroll::roundHalfAway(10.5), 11);
    EXPECT_EQ(PageScroll::roundHalfAway(-0.5), -1);
}

TEST(PageScrollTest, TheSpringEndsOnItsTargetAndStartsWithTheReleaseVelocity)
{
    // Start minus target is -700 and the second constant is 800 - 14.14 * 700 = -9098. Both are
    // negative, so the spring stays below its target.
    const SettleSpring spring(2300, 3000, 800);
    EXPECT_DOUBLE_EQ(spring.x(0), 2300);
    EXPECT_NEAR(spring.dx(0), 800, 1e-9);
    EXPECT_FALSE(spring.isDone(0.05));
    EXPECT_TRUE(spring.isDone(2.0));
    EXPECT_NEAR(spring.x(2.0), 3000, 0.5);
    // Critically damped: it never overshoots.
    for (double t = 0; t < 2; t += 0.01)
        EXPECT_LE(spring.x(t), 3000 + 1e-9);
}

} // namespace
} // namespace mushafcore
