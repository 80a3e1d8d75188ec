/*
 * Steps tweens on a manually advanced clock, so values at exact moments can be compared, and
 * counts the change callbacks of moves, jumps and destroyed tweens.
 */
#include "widgets/zorva_tween.h"

#include "widgets/motion.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

class ZorvaTweenTest : public ::testing::Test {
protected:
    void SetUp() override { ZorvaAnimationController::setManualClock(true); }
    void TearDown() override
    {
        // The setting lives in a shared instance, so it is put back for the next test.
        Motion::instance().setReduceMotion(false);
        ZorvaAnimationController::setManualClock(false);
    }
};

TEST_F(ZorvaTweenTest, MovesAlongItsCurveAndRetargetsFromWhereItStands)
{
    int changes = 0;
    ZorvaTween<double> linear(200, 0.0, [&] { ++changes; });
    linear.moveTo(1.0);
    EXPECT_EQ(linear.value(), 0.0);
    ZorvaAnimationController::advanceClock(50);
    EXPECT_DOUBLE_EQ(linear.value(), 0.25);
    // A new target mid-way starts from 0.25, not from 0 or 1.
    linear.moveTo(0.0);
    // The new move takes its full 200 ms again, so 100 ms is half-way from 0.25 to 0.
    ZorvaAnimationController::advanceClock(100);
    EXPECT_DOUBLE_EQ(linear.value(), 0.125);
    ZorvaAnimationController::advanceClock(150);
    EXPECT_EQ(linear.value(), 0.0);
    EXPECT_FALSE(linear.isAnimating());
    // Each moveTo() reports once and clock steps add more, so only a lower bound is checked.
    EXPECT_GE(changes, 4);

    // Ease-out cubic at a quarter of the time: 1 - 0.75^3.
    ZorvaTween<double> eased(400, 0.0, {}, QEasingCurve::OutCubic);
    eased.moveTo(10.0);
    ZorvaAnimationController::advanceClock(100);
    EXPECT_NEAR(eased.value(), 10 * (1 - 0.421875), 1e-9);

    ZorvaTween<QColor> colour(100, QColor(0, 0, 0, 0), {});
    colour.moveTo(QColor(200, 100, 50, 255));
    ZorvaAnimationController::advanceClock(50);
    // Half of alpha 255 is 127.5, which rounds to 128.
    EXPECT_EQ(colour.value(), QColor(100, 50, 25, 128));
}

TEST_F(ZorvaTweenTest, JumpsWhenMotionIsReducedAndStopsWithItsOwner)
{
    Motion::instance().setReduceMotion(true);
    int changes = 0;
    ZorvaTween<double> tween(200, 1.0, [&] { ++changes; });
    tween.moveTo(2.0);
    EXPECT_EQ(tween.value(), 2.0);
    EXPECT_FALSE(tween.isAnimating());
    EXPECT_EQ(changes, 1);

    Motion::instance().setReduceMotion(false);
    {
        ZorvaTween<double> gone(200, 0.0, [&] { ++changes; });
        gone.moveTo(1.0);
    }
    // The clock no longer knows the run of a tween that went.
    ZorvaAnimationController::advanceClock(100);
    // One change from the jump and one from the start of the second move; the clock step adds
    // none.
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace zorva
