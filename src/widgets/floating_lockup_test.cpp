/*
 * Drives the drifting lockup with a clock moved by hand and checks where it is, when it paints and
 * when it stands still. Tests of the motion show a lockup, advance the clock with pass() and then
 * read the controller value, the drift or the painted drift. Those about painting also run the
 * event loop after an advance, because a repaint asked for is delivered there. The motion switches
 * and the clock mode are process-wide, so the fixture sets them before a test and puts them back
 * after it.
 */
#include "widgets/floating_lockup.h"

#include "base_ui/zorva_dialog.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/motion.h"
#include "widgets/zorva_animation.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>

#include <cmath>
#include <gtest/gtest.h>

namespace zorva {
namespace {

// The lockup is a member, built before SetUp and destroyed after TearDown, so it lives through
// both changes of the clock; the test bodies show it when the clock is already manual.
class FloatingLockupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZorvaAnimationController::setManualClock(true);
        Motion::instance().setReduceMotion(false);
        Motion::instance().setTickersEnabled(true);
        lockup.resize(200, 317);
    }
    void TearDown() override
    {
        Motion::instance().setReduceMotion(false);
        Motion::instance().setTickersEnabled(true);
        ZorvaAnimationController::setManualClock(false);
    }
    static void pass(int ms) { ZorvaAnimationController::advanceClock(ms); }

    FloatingLockup lockup;
};

TEST_F(FloatingLockupTest, ItDriftsThreePixelsEachWayOverEightSeconds)
{
    lockup.show();
    EXPECT_TRUE(lockup.isMoving());
    EXPECT_NEAR(lockup.controllerValue(), 0.5, 1e-9) << "starts in the middle";
    EXPECT_NEAR(lockup.drift(), 0, 1e-9);
    // A quarter of the 8000 ms cycle, from the middle to one end; the 4000 ms after it cover the
    // whole way to the other end.
    pass(2000);
    EXPECT_NEAR(lockup.controllerValue(), 1, 0.01);
    EXPECT_NEAR(lockup.drift(), 3, 0.05);
    pass(4000);
    EXPECT_NEAR(lockup.controllerValue(), 0, 0.01);
    EXPECT_NEAR(lockup.drift(), -3, 0.05);
    // At a steady pace, 1000 ms of the 2000 ms back to the middle would bring the drift from -3 to
    // -1.5; easing leaves it still below that.
    pass(1000);
    EXPECT_GT(lockup.drift(), -3);
    EXPECT_LT(lockup.drift(), -1.5) << "easing: slow near the ends";
}

TEST_F(FloatingLockupTest, OnlyAVisibleStepIsPaintedAgain)
{
    lockup.show();
    QCoreApplication::processEvents();
    const int before = lockup.repaintRequests();
    // A whole cycle at the animation's frame rate: 500 frames.
    for (int ms = 0; ms < 2 * FloatingLockup::kHalfCycleMs; ms += ZorvaAnimationController::kFrameMs) {
        pass(ZorvaAnimationController::kFrameMs);
        QCoreApplication::processEvents();
        // What is painted never lags the drift by a visible step.
        EXPECT_LE(std::abs(lockup.paintedDrift() - lockup.drift()), FloatingLockup::kPaintStep) << ms;
    }
    // 12 px travelled in half-pixel steps: about 24 paints, where every frame used to paint.
    const int requests = lockup.repaintRequests() - before;
    EXPECT_GE(requests, 20);
    EXPECT_LE(requests, 26);
}

TEST_F(FloatingLockupTest, ItWakesOnlyWhenTheNextStepIsDue)
{
    lockup.show();
    QCoreApplication::processEvents();
    int wakes = 0;
    for (int elapsed = 0; elapsed < 2 * FloatingLockup::kHalfCycleMs; ++wakes) {
        const int next = lockup.nextFrameMs();
        // The loop moves on by this value, so the test has to stop here if it is too small: a wait
        // of 0 would never end the loop.
        ASSERT_GE(next, FloatingLockup::kStepSearchMs);
        const double painted = lockup.paintedDrift();
        // Just before the planned wake nothing visible has moved; at it, it has.
        if (next > FloatingLockup::kStepSearchMs) {
            pass(next - FloatingLockup::kStepSearchMs);
            QCoreApplication::processEvents();
            EXPECT_EQ(lockup.paintedDrift(), painted) << elapsed;
            pass(FloatingLockup::kStepSearchMs);
        } else {
            pass(next);
        }
        QCoreApplication::processEvents();
        EXPECT_NE(lockup.paintedDrift(), painted) << elapsed;
        elapsed += next;
    }
    // 24 half-pixel steps a cycle, where a fixed frame rate woke it 67 times.
    EXPECT_GE(wakes, 22);
    EXPECT_LE(wakes, 26);
}

TEST_F(FloatingLockupTest, WithReducedMotionAtStartItNeverMoves)
{
    Motion::instance().setReduceMotion(true);
    lockup.show();
    pass(3000);
    EXPECT_FALSE(lockup.isMoving());
    EXPECT_EQ(lockup.drift(), 0);
    // Both calls are real changes and notify, yet neither may start the motion while it is
    // reduced.
    Motion::instance().setTickersEnabled(false);
    Motion::instance().setTickersEnabled(true);
    EXPECT_FALSE(lockup.isMoving());
}

TEST_F(FloatingLockupTest, ReducingMotionStopsItInTheMiddleAndAllowingItRestartsFromThere)
{
    lockup.show();
    pass(1500);
    EXPECT_NE(lockup.drift(), 0);
    Motion::instance().setReduceMotion(true);
    EXPECT_FALSE(lockup.isMoving());
    EXPECT_EQ(lockup.drift(), 0);
    Motion::instance().setReduceMotion(false);
    EXPECT_TRUE(lockup.isMoving());
    EXPECT_NEAR(lockup.controllerValue(), 0.5, 1e-9) << "restarts from the middle";
}

TEST_F(FloatingLockupTest, TickersOffOrHiddenPauseItWhereItIs)
{
    lockup.show();
    pass(1000);
    Motion::instance().setTickersEnabled(false);
    EXPECT_FALSE(lockup.isMoving());
    const double paused = lockup.controllerValue();
    pass(1000);
    EXPECT_EQ(lockup.controllerValue(), paused);
    Motion::instance().setTickersEnabled(true);
    EXPECT_TRUE(lockup.isMoving());
    // That makes 1500 ms of motion in all, still short of the end at 2000 ms, so the value cannot
    // have turned back to where it paused.
    pass(500);
    EXPECT_NE(lockup.controllerValue(), paused) << "carries on from where it paused";
    lockup.hide();
    EXPECT_FALSE(lockup.isMoving());
}

TEST_F(FloatingLockupTest, ADialogOverItsWindowPausesItUntilItCloses)
{
    QWidget window;
    window.resize(400, 400);
    // Declared after the window, so it is destroyed first and leaves its parent before the window
    // deletes its children.
    FloatingLockup inside(&window);
    inside.resize(200, 317);
    window.show();
    EXPECT_TRUE(inside.isMoving());
    ZorvaDialog* dialog = ZorvaDialog::open(&window, [](ZorvaDialog&) { return new QLabel(QStringLiteral("over")); });
    test::settle();
    EXPECT_FALSE(inside.isMoving()) << "nobody sees it beneath the dialog";
    const double paused = inside.controllerValue();
    pass(1000);
    EXPECT_EQ(inside.controllerValue(), paused);
    dialog->dismiss();
    test::settle();
    EXPECT_TRUE(inside.isMoving());
}

TEST_F(FloatingLockupTest, TheDarkSchemeDrawsTheDarkVariant)
{
    // Both pictures are then taken at a drift of 0, so a difference between them comes from the
    // variant and not from the position.
    Motion::instance().setReduceMotion(true);
    lockup.setPalette(ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).palette());
    EXPECT_FALSE(lockup.drawsDarkVariant());
    const QImage light = lockup.grab().toImage();
    lockup.setPalette(ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).palette());
    EXPECT_TRUE(lockup.drawsDarkVariant());
    const QImage dark = lockup.grab().toImage();
    EXPECT_NE(light, dark);
}

} // namespace
} // namespace zorva
