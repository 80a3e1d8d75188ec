/*
 * Checks controllers against exact values on the manual clock, then the frame timer on the real
 * one. The fixture switches the process-wide clock to manual before each of its tests and back
 * afterwards; the two tests outside it assert that the real clock is in use. Controllers are local
 * to each test, so their destructors take them off the shared list before the next one starts.
 */
#include "widgets/zorva_animation.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace zorva {
namespace {

class ZorvaAnimationTest : public ::testing::Test {
protected:
    void SetUp() override { ZorvaAnimationController::setManualClock(true); }
    void TearDown() override { ZorvaAnimationController::setManualClock(false); }
};

TEST_F(ZorvaAnimationTest, ForwardRunsToOneOnTheManualClockAndFinishes)
{
    ZorvaAnimationController controller(200);
    QSignalSpy finished(&controller, &ZorvaAnimationController::finished);
    controller.forward();
    EXPECT_TRUE(controller.isAnimating());
    ZorvaAnimationController::advanceClock(50);
    EXPECT_DOUBLE_EQ(controller.value(), 0.25);
    ZorvaAnimationController::advanceClock(100);
    EXPECT_DOUBLE_EQ(controller.value(), 0.75);
    EXPECT_EQ(finished.count(), 0);
    // 230 of 200 ms have passed, so the run is over and the value is held at 1 instead of 1.15.
    ZorvaAnimationController::advanceClock(80);
    EXPECT_DOUBLE_EQ(controller.value(), 1);
    EXPECT_FALSE(controller.isAnimating());
    EXPECT_EQ(finished.count(), 1);
    // Nothing moves on its own while the clock is manual.
    controller.reset();
    // Without the reset this would finish at once, as the value was 1.
    controller.forward();
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.value(), 0);
}

TEST_F(ZorvaAnimationTest, RepeatWrapsAroundFromWhereItWas)
{
    ZorvaAnimationController controller(1000);
    controller.setValue(0.5);
    controller.repeat();
    ZorvaAnimationController::advanceClock(250);
    EXPECT_DOUBLE_EQ(controller.value(), 0.75);
    ZorvaAnimationController::advanceClock(500);
    EXPECT_DOUBLE_EQ(controller.value(), 0.25);
    // 0.5 plus 2750 / 1000 is 3.25; two more whole turns leave the fraction at 0.25.
    ZorvaAnimationController::advanceClock(2000);
    EXPECT_DOUBLE_EQ(controller.value(), 0.25);
    EXPECT_TRUE(controller.isRepeating());

    controller.stop();
    ZorvaAnimationController::advanceClock(100);
    EXPECT_DOUBLE_EQ(controller.value(), 0.25) << "a stopped controller keeps its value";
    controller.reset();
    EXPECT_EQ(controller.value(), 0);
    EXPECT_FALSE(controller.isAnimating());
}

TEST_F(ZorvaAnimationTest, AControllerDeletedByAnotherOnesFrameIsSkipped)
{
    auto first = std::make_unique<ZorvaAnimationController>(100);
    auto second = std::make_unique<ZorvaAnimationController>(100);
    // first is listed before second, so its frame destroys second while the tick's copy of the
    // list still holds that pointer.
    QObject::connect(first.get(), &ZorvaAnimationController::valueChanged, [&second] { second.reset(); });
    first->forward();
    second->forward();
    ZorvaAnimationController::advanceClock(10);
    EXPECT_FALSE(second);
    EXPECT_DOUBLE_EQ(first->value(), 0.1);
}

TEST(ZorvaAnimationClock, TheRealClockDrivesFramesThroughTheEventLoop)
{
    ASSERT_FALSE(ZorvaAnimationController::manualClock());
    ZorvaAnimationController controller(30);
    QSignalSpy finished(&controller, &ZorvaAnimationController::finished);
    controller.forward();
    // wait() runs the event loop until the signal comes, for at most 20 seconds on a 30 ms run.
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_DOUBLE_EQ(controller.value(), 1);
}

TEST(ZorvaAnimationClock, TicksAsOftenAsTheMostDemandingRunningController)
{
    ASSERT_FALSE(ZorvaAnimationController::manualClock());
    // Holds only if no controller from an earlier test is still listed.
    ASSERT_EQ(ZorvaAnimationController::clockInterval(), 0);
    ZorvaAnimationController slow(8000);
    slow.setFrameInterval(80);
    slow.repeat();
    EXPECT_EQ(ZorvaAnimationController::clockInterval(), 80);

    ZorvaAnimationController quick(200);
    quick.forward();
    EXPECT_EQ(ZorvaAnimationController::clockInterval(), ZorvaAnimationController::kFrameMs);
    quick.stop();
    EXPECT_EQ(ZorvaAnimationController::clockInterval(), 80);

    // A running controller that changes its mind is heard at once.
    slow.setFrameInterval(40);
    EXPECT_EQ(ZorvaAnimationController::clockInterval(), 40);
    slow.stop();
    EXPECT_EQ(ZorvaAnimationController::clockInterval(), 0);
}

} // namespace
} // namespace zorva
