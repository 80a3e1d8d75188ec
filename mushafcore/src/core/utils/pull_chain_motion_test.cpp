/*
 * Checks the chain's shape, its place beside the book, its motion curves and the state that fires
 * the switch. The geometry tests build on the book rectangle without a frame. The state tests run
 * on a hand-driven clock, where pull or nudge starts a motion and runUntil delivers the ticks that
 * carry it through.
 */
#include "mushafcore/pull_chain_motion.h"

#include "core/utils/mushaf_book_geometry.h"
#include "mushafcore/page_frames.h"
#include "mushafcore/reader_motion.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

TEST(PullChainGeometry, BeadRadiusTouchBoxAndReach)
{
    struct Case {
        double height, r, hitHalf, reach;
    };
    // r = 0.003 H within 2..4; reach = 0.315 H + 9.8 r.
    const Case cases[] = {{500, 2, 15.84, 177.1}, {1000, 3, 23.76, 344.4}, {2000, 4, 31.68, 669.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const ChainGeometry g{c.height};
        EXPECT_DOUBLE_EQ(g.beadRadius(), c.r);
        EXPECT_NEAR(g.hitHalf(), c.hitHalf, 1e-9);
        EXPECT_NEAR(g.reach(), c.reach, 1e-9);
    }
    EXPECT_NEAR(2 * ChainGeometry{1000}.hitHalf(), 47.52, 1e-9);
    EXPECT_EQ(ChainGeometry{800}, ChainGeometry{800});
    EXPECT_FALSE(ChainGeometry{800} == ChainGeometry{801});
}

TEST(PullChainGeometry, HangsCentredInTheMarginRightOfTheBook)
{
    // The book's width depends on the frame style in the shared singleton, so a style set
    // elsewhere would move the box.
    PageFrameChoice::instance().resetForTests();
    // 1280 x 800: book right 1133.454, margin 146.546 ≥ 4 · 19.008; r = 2.4.
    const auto box = ChainGeometry::touchBoxIn({1280, 800}, 1);
    ASSERT_TRUE(box.has_value());
    // The middle of the margin less half the box: 1133.454 + 73.273 - 19.008 = 1187.719.
    EXPECT_NEAR(box->left(), 1187.719, 1e-6);
    EXPECT_NEAR(box->width(), 38.016, 1e-9);
    EXPECT_NEAR(box->height(), 275.52, 1e-9);
    EXPECT_EQ(box->top(), 0);

    // H = 1000 (r = 3): the chain needs a margin of 95.04. The spread is height
    // bound, so a wider window only widens the margin: find the width where the
    // margin crosses 95.04 and check both sides of it.
    const auto marginAt = [](double w) { return w - MushafBookLayout::bookIn({w, 1000}, 1).right(); };
    // At 1000 the margin is about 40 and at 3000 far above 95.04, so the crossing lies between
    // them. Each step keeps `lo` on the narrow side and `hi` on the wide side.
    double lo = 1000, hi = 3000;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (marginAt(mid) < 95.04 ? lo : hi) = mid;
    }
    // One pixel further out on either side keeps the check off the exact boundary, where rounding
    // could decide it.
    EXPECT_FALSE(ChainGeometry::touchBoxIn({lo - 1, 1000}, 1).has_value());
    EXPECT_TRUE(ChainGeometry::touchBoxIn({hi + 1, 1000}, 1).has_value());
    EXPECT_FALSE(ChainGeometry::touchBoxIn({0, 1000}, 1).has_value());
    EXPECT_FALSE(ChainGeometry::touchBoxIn({std::numeric_limits<double>::infinity(), 1000}, 1).has_value());
}

TEST(PullChainMotion, CurvesAtFewMoments)
{
    // References from a Python script written from the curve definitions.
    struct Case {
        // `swingPulled` starts from an inherited sway of 0.02, `swingNudge` from none.
        double t, drop, swingPulled, swingNudge;
    };
    // At 0.17 the pulled chain is at its lowest and its old sway is gone; at 0.05 that sway is
    // 0.02 * (1 - 0.05 / 0.17) = 0.0141. The last two rows bracket the end, where the small
    // remainder is cut to 0.
    const Case cases[] = {
        {0, 0, 0.02, 0},
        {0.05, 0.6694502814099054, 0.014117647058823528, 0.007583616372111673},
        {0.1, 0.9234937698853615, 0.00823529411764706, 0.012640866063195125},
        {0.17, 1.0, 0.0, 0.01541394200180138},
        {0.3, -0.026972129689691503, 0.04037665209797748, 0.010538495475268025},
        {0.5, -0.06272819108383677, 0.023561897831983907, -0.00257536218817683},
        {1.0, -0.002432235917992659, -0.004483247583029593, 0.0014578094087639144},
        {1.89, -1.2970784710822522e-05, -0.0005977782736566563, 0.00015747039760229906},
        {1.9, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(PullChainMotion::drop(true, c.t), c.drop, 1e-6);
        EXPECT_NEAR(PullChainMotion::swing(true, c.t, 0.02), c.swingPulled, 1e-9);
        EXPECT_NEAR(PullChainMotion::swing(false, c.t, 0), c.swingNudge, 1e-9);
        EXPECT_EQ(PullChainMotion::drop(false, c.t), 0);
    }
}

// Drives the state with an explicit clock, a tick every 10 ms, and counts switches.
class PullChainStateTest : public ::testing::Test {
protected:
    // The setting is global, so it is restored even when a test fails halfway and cannot disturb
    // later tests.
    void TearDown() override { ReaderMotion::setAnimationsDisabled(false); }

    void runUntil(double end)
    {
        // The small allowance absorbs the error of adding 0.01 repeatedly, so the tick at `end` is
        // not lost.
        for (; now <= end + 1e-9; now += 0.01)
            state.tick(now);
        // Steps back to the last moment ticked, so a following pull(now) starts there and not one
        // step ahead.
        now -= 0.01;
    }

    int toggles = 0;
    std::vector<double> toggledAt;
    double now = 0;
    // Notes the clock at each switch, so tests can check the moment as well as the count.
    PullChainState state{[this] {
        ++toggles;
        toggledAt.push_back(now);
    }};
};

TEST_F(PullChainStateTest, TapAtRestSwitchesOnceAtTheBottom)
{
    state.pull(0);
    runUntil(0.16);
    EXPECT_EQ(toggles, 0);
    runUntil(3);
    ASSERT_EQ(toggles, 1);
    // The switch waits for the first tick at or after 0.17, which may come one 10 ms step late.
    EXPECT_NEAR(toggledAt[0], 0.17, 0.011);
    EXPECT_FALSE(state.isMoving());
}

TEST_F(PullChainStateTest, TapsCloseTogetherSwitchOnceApartTwice)
{
    state.pull(0);
    runUntil(0.3);
    // Falls in the busy part of the first pull, so it is ignored and does not restart the motion.
    state.pull(now);
    runUntil(3);
    EXPECT_EQ(toggles, 1);

    toggles = 0;
    state.pull(now);
    // Kept because runUntil moves `now`, and both later moments are measured from this pull.
    const double first = now;
    runUntil(first + 1.0);
    state.pull(now);
    runUntil(first + 4);
    EXPECT_EQ(toggles, 2);
}

TEST_F(PullChainStateTest, SecondPullCarriesTheSway)
{
    state.pull(0);
    runUntil(0.8);
    // Read before the second pull replaces the start. Passing 0 as the inherited sway is fine,
    // since it no longer counts after the bottom.
    const double sway = PullChainMotion::swing(true, state.seconds(now), 0);
    state.pull(now);
    EXPECT_DOUBLE_EQ(state.swing0(), sway);
    EXPECT_NE(sway, 0);
}

TEST_F(PullChainStateTest, NudgeNeverSwitchesAndWaitsForRest)
{
    state.nudge(0);
    EXPECT_TRUE(state.isMoving());
    EXPECT_FALSE(state.pulled());
    runUntil(1.0);
    state.nudge(now); // still swaying: ignored
    // Runs well past the bottom and the end of the sway, so a switch fired by a nudge would be
    // counted.
    runUntil(3);
    EXPECT_EQ(toggles, 0);
}

TEST_F(PullChainStateTest, WithoutAnimationsATapSwitchesAtOnce)
{
    ReaderMotion::setAnimationsDisabled(true);
    state.pull(0);
    // No tick has run, so the switch must come from pull itself.
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(state.isMoving());
    state.nudge(0);
    EXPECT_FALSE(state.isMoving());
}

} // namespace
} // namespace mushafcore
