/*
 * Drives a real lockup through the Motion singleton and the event loop, then checks its clock,
 * offset and drawing. The state checks need no waiting because updateMotion() runs directly on a
 * change; only the checks of movement over time process events.
 */
#include "app/floating_lockup.h"

#include "theme/zorva_edu_theme.h"
#include "widgets/motion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <gtest/gtest.h>

namespace zorva {
namespace {

class FloatingLockupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Motion::instance().setReduceMotion(false);
        Motion::instance().setTickersEnabled(true);
        lockup.resize(200, 317);
    }
    void TearDown() override
    {
        // Motion is shared by the whole process, so a switch left changed would carry over into
        // later tests.
        Motion::instance().setReduceMotion(false);
        Motion::instance().setTickersEnabled(true);
    }

    // Lets the animation run until the drawing has moved, for at most 3 s.
    bool movesWithin3s()
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // Zero is the offset at the starting middle, so any other value proves that the clock
            // has advanced.
            if (lockup.drift() != 0)
                return true;
        }
        return false;
    }

    FloatingLockup lockup;
};

TEST_F(FloatingLockupTest, WithReducedMotionAtStartItNeverMoves)
{
    Motion::instance().setReduceMotion(true);
    lockup.show();
    EXPECT_FALSE(lockup.isMoving());
    // Exact comparison works because the resting time is 2000 of 4000 ms, which is exactly 0.5.
    EXPECT_EQ(lockup.controllerValue(), 0.5);
    EXPECT_EQ(lockup.drift(), 0);
    // Toggling the tickers must not wake a resting lockup, since reduced motion takes precedence.
    Motion::instance().setTickersEnabled(false);
    Motion::instance().setTickersEnabled(true);
    EXPECT_FALSE(lockup.isMoving());
}

TEST_F(FloatingLockupTest, ReducingMotionStopsItInTheMiddleAndAllowingItRestartsFromThere)
{
    lockup.show();
    EXPECT_TRUE(lockup.isMoving());
    ASSERT_TRUE(movesWithin3s());
    const double drift = lockup.drift();
    EXPECT_LE(std::abs(drift), FloatingLockup::kDrift);

    Motion::instance().setReduceMotion(true);
    EXPECT_FALSE(lockup.isMoving());
    EXPECT_EQ(lockup.controllerValue(), 0.5);
    EXPECT_EQ(lockup.drift(), 0);

    Motion::instance().setReduceMotion(false);
    EXPECT_TRUE(lockup.isMoving());
    // The tolerance of 0.01 allows 40 ms of the 4000 ms half cycle to pass between the restart and
    // this reading.
    EXPECT_NEAR(lockup.controllerValue(), 0.5, 0.01) << "restarts from the middle";
}

TEST_F(FloatingLockupTest, TickersOffOrHiddenPauseItWhereItIs)
{
    lockup.show();
    ASSERT_TRUE(movesWithin3s());
    Motion::instance().setTickersEnabled(false);
    EXPECT_FALSE(lockup.isMoving());
    const double paused = lockup.controllerValue();
    // Gives a clock that was still running the chance to tick, which would change the value
    // compared next.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(lockup.controllerValue(), paused);
    Motion::instance().setTickersEnabled(true);
    EXPECT_TRUE(lockup.isMoving());
    lockup.hide();
    EXPECT_FALSE(lockup.isMoving());
}

TEST_F(FloatingLockupTest, TheDarkSchemeDrawsTheDarkVariant)
{
    // Keeps the offset at 0 for both grabs, so the images can't differ merely because the logo
    // moved.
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
