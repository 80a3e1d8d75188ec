/*
 * Checks the staged change between day and lamp, the shadow helpers and the lamp pool against
 * worked numbers. Staged values are compared with a small tolerance, since the curves are solved
 * numerically, while the ends of a stage must match exactly. The pool tests also depend on the
 * shared page frame choice and reset it before they measure.
 */
#include "core/utils/desk_lighting.h"

#include "mushafcore/page_frames.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mushafcore {
namespace {

// References from a Python script written from the staging rules: ease-in is the
// cubic (0.42, 0) (1, 1), ease-out (0, 0) (0.58, 1), each solved by Newton's method.
TEST(DeskLighting, HalfwayFromDayToLamp)
{
    const DeskLighting mid = DeskLighting::lerp(DeskLighting::day(), DeskLighting::lamp(), 0.5);
    EXPECT_NEAR(mid.windowLevel, 0.09111911556010564, 1e-6); // 0.35 · (1 − easeIn(0.8333))
    EXPECT_NEAR(mid.lampLevel, 0.0781020990515191, 1e-6);    // 0.3 · easeOut(0.1667)
    // Dimming is not staged: half of 0.78.
    EXPECT_DOUBLE_EQ(mid.dimLevel, 0.39);
    // Drift rises but uses the window's falling stage: 0.45 · easeIn(0.8333).
    EXPECT_NEAR(mid.drift, 0.3328468514227213, 1e-6);
    EXPECT_NEAR(mid.spineGlow, 0.02603403301717304, 1e-6);
    // The corner fades with the window: 0.12 · (1 − easeIn(0.8333)).
    EXPECT_NEAR(mid.cornerLevel, 0.031240839620607648, 1e-6);
    EXPECT_NEAR(mid.contactShadow.offset.x(), -0.005, 1e-12);
    EXPECT_NEAR(mid.contactShadow.offset.y(), 0.008, 1e-12);
    EXPECT_NEAR(mid.contactShadow.blur, 0.009, 1e-12);
    EXPECT_NEAR(mid.contactShadow.opacity, 0.36, 1e-12);
    EXPECT_NEAR(mid.keyLight.x(), 0.0, 1e-12);
    EXPECT_NEAR(mid.objectDim, 0.11, 1e-12);
    ASSERT_TRUE(mid.paper.has_value());
    EXPECT_EQ(*mid.paper, DeskPaper::lamp());
    // Just before the middle the paper is still the day's, which has none; at exactly 0.5 it is
    // already the lamp's.
    EXPECT_FALSE(DeskLighting::lerp(DeskLighting::day(), DeskLighting::lamp(), 0.49).paper.has_value());
}

TEST(DeskLighting, StagesTheLightsAtEitherEnd)
{
    const auto& day = DeskLighting::day();
    const auto& lamp = DeskLighting::lamp();
    // The lamp glow waits until 40% of the change; daylight is gone at 60%.
    EXPECT_EQ(DeskLighting::lerp(day, lamp, 0.4).lampLevel, 0.0);
    // Exact equality holds because the stage has reached its end here, so no trace of daylight may
    // remain.
    EXPECT_EQ(DeskLighting::lerp(day, lamp, 0.6).windowLevel, 0.0);
    EXPECT_EQ(DeskLighting::lerp(day, lamp, 0.6).beamLevel, 0.0);
    // Back to day: the lamp is out by 60%, daylight starts at 40%.
    EXPECT_EQ(DeskLighting::lerp(lamp, day, 0.6).lampLevel, 0.0);
    EXPECT_EQ(DeskLighting::lerp(lamp, day, 0.4).windowLevel, 0.0);
    // Compares whole settings, so a field missed or swapped in lerp shows up at one of the two
    // ends.
    EXPECT_EQ(DeskLighting::lerp(day, lamp, 0.0), day);
    EXPECT_EQ(DeskLighting::lerp(day, lamp, 1.0), lamp);
}

TEST(DeskLighting, ShadowEqualityAndHash)
{
    const DeskShadow a{{0.0, 0.004}, 0.008, 0.5};
    DeskShadow b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.opacity = 0.4;
    EXPECT_NE(a, b);
    const DeskShadow q = DeskShadow::lerp(a, b, 0.25);
    // A quarter of the way from 0.5 to 0.4.
    EXPECT_NEAR(q.opacity, 0.475, 1e-12);
}

TEST(DeskLampPool, StopsAroundTheBook)
{
    // The choice is a shared instance that another test may have changed, and the numbers below
    // hold for its reset state.
    PageFrameChoice::instance().resetForTests();
    // 1280 x 800, dpr 1: book (146.546, 32) – (1133.454, 767.913); lamp centre (640, 300).
    const auto pool = DeskLampPool::of(DeskLighting::lamp(), {1280, 800}, 1);
    ASSERT_TRUE(pool.has_value());
    EXPECT_NEAR(pool->center.x(), 640, 1e-9);
    EXPECT_NEAR(pool->center.y(), 300, 1e-9);
    // The farther side edge is 493.454 away, times √2 · 1.15.
    EXPECT_NEAR(pool->radius, 802.5267400883412, 1e-6);
    // The lower edge is farther from the lamp than the upper: 467.913 against 268, and 467.913 /
    // 493.454 gives the scale.
    EXPECT_NEAR(pool->yScale, 0.9482403628301728, 1e-9);
    const double stops[] = {0, 0.3382, 0.6149, 0.8696, 1};
    // The edge and rim shares of the full dimming: 0.6 · 0.78 and 0.85 · 0.78.
    const double dark[] = {0, 0, 0.468, 0.663, 0.78};
    // The stops are written to four places, hence their wider tolerance.
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(pool->stops[i], stops[i], 5e-5);
        EXPECT_NEAR(pool->darkness[i], dark[i], 1e-9);
    }
}

TEST(DeskLampPool, TooSmallForTheBookUsesTheCanvas)
{
    PageFrameChoice::instance().resetForTests();
    // 60 x 1000 leaves no room for a page; the pool spans the canvas from (30, 375):
    // hx = 30, hy = 625, radius = 30 · √2 · 1.15.
    const auto pool = DeskLampPool::of(DeskLighting::lamp(), {60, 1000}, 1);
    ASSERT_TRUE(pool.has_value());
    EXPECT_NEAR(pool->center.x(), 30, 1e-9);
    EXPECT_NEAR(pool->center.y(), 375, 1e-9);
    EXPECT_NEAR(pool->radius, 30 * std::sqrt(2.0) * 1.15, 1e-9);
    EXPECT_NEAR(pool->yScale, 625.0 / 30, 1e-9);
    // A canvas without width gives no pool, unlike one that is merely too narrow for a page.
    EXPECT_FALSE(DeskLampPool::of(DeskLighting::lamp(), {0, 100}, 1).has_value());
}

TEST(DeskLighting, SmallObjectsDimUnderTheLamp)
{
    EXPECT_EQ(DeskLighting::day().lit(QColor(0xFFF5D776u)), QColor(0xFFF5D776u));
    // 0xF5 + (0x12 − 0xF5) · 0.22 = 245 − 49.94 = 195.06 → 195.
    EXPECT_EQ(DeskLighting::lamp().lit(QColor(0xFFF5D776u)).red(), 195);
}

} // namespace
} // namespace mushafcore
