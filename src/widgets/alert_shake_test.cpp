/*
 * Checks the shake in two parts: the pure functions swing() and transformAt() against values
 * worked out by hand, and the live widget in a window. The widget tests move the animation clock
 * by hand, so each looks at a chosen point of the cycle without waiting for real time. Motion is a
 * shared instance, so a change to it reaches a widget that already exists.
 */
#include "widgets/alert_shake.h"

#include "support/screen_test.h"
#include "widgets/zorva_icon_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zorva {
namespace {

using test::ScreenTest;

TEST(AlertShakeMotion, FourSwingsDieAwayInTheFirst45PercentOfACycle)
{
    struct Case {
        double v;
        double swing;
    };
    // a = v / 0.45; s = sin(8πa)(1 − a) until a reaches 1.
    const Case cases[] = {
        {0, 0},
        {0.45 / 16, std::sin(std::numbers::pi / 2) * (1 - 1.0 / 16)},  // first peak: a = 1/16
        {0.45 * 3 / 16, -(1 - 3.0 / 16)},                                // first trough
        {0.45 / 2, 0},                                                   // the middle of the swings
        {0.45, 0},
        {0.7, 0},
        {1, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AlertShake::swing(c.v), c.swing, 1e-9) << c.v;
}

TEST(AlertShakeMotion, TheChildSwellsTurnsAboutItsCentreAndLifts)
{
    const QSizeF size(40, 40);
    EXPECT_TRUE(AlertShake::transformAt(0, size).isIdentity());
    // The point 0.8 lies in the resting part, past 0.45, where the swing is 0.
    EXPECT_TRUE(AlertShake::transformAt(0.8, size).isIdentity());
    // The first peak, where s = 0.9375. The centre goes to y ≈ 15.31; the point ten to its right
    // ends 11.875 away from it, at about (30.88, 20.07).
    const double v = 0.45 / 16;
    const double s = AlertShake::swing(v);
    const QTransform t = AlertShake::transformAt(v, size);
    // The centre only lifts by 5·|s|.
    const QPointF centre = t.map(QPointF(20, 20));
    EXPECT_NEAR(centre.x(), 20, 1e-9);
    EXPECT_NEAR(centre.y(), 20 - 5 * std::abs(s), 1e-9);
    // A point right of the centre is pushed out by the swell and turned clockwise by 0.44·s.
    const QPointF right = t.map(QPointF(30, 20));
    const double reach = 10 * (1 + 0.2 * std::abs(s));
    EXPECT_NEAR(right.x(), 20 + reach * std::cos(0.44 * s), 1e-9);
    EXPECT_NEAR(right.y(), 20 - 5 * std::abs(s) + reach * std::sin(0.44 * s), 1e-9);
}

class AlertShakeTest : public ScreenTest {};

TEST_P(AlertShakeTest, ShakesWhileActiveAndRestsWhenTurnedOff)
{
    auto window = showWindow(QSize(200, 200));
    auto* shake = new AlertShake(new ZorvaIconView(QStringLiteral("notifications"), 32), true, 2000, window.get());
    shake->move(80, 80);
    shake->show();
    EXPECT_TRUE(shake->isMoving());
    EXPECT_TRUE(shake->controller()->isRepeating());
    // 56 ms after truncation, just short of the first peak at 56.25, where the transform is far
    // from identity.
    ZorvaAnimationController::advanceClock(int(2000 * 0.45 / 16));
    EXPECT_FALSE(shake->currentTransform().isIdentity());
    // A whole cycle further on, where an animation that plays only once would have ended.
    ZorvaAnimationController::advanceClock(2000);
    EXPECT_TRUE(shake->isMoving()) << "it goes round and round";

    shake->setActive(false);
    EXPECT_FALSE(shake->isMoving());
    // Turning it off resets the cycle instead of pausing it, so the next shake begins at its
    // start.
    EXPECT_EQ(shake->controller()->value(), 0);
    EXPECT_TRUE(shake->currentTransform().isIdentity());
}

TEST_P(AlertShakeTest, ReducedMotionKeepsItStillAndLiftingItStartsTheShake)
{
    // Set before the widget exists, so the constructor's own sync must already respect it.
    Motion::instance().setReduceMotion(true);
    auto window = showWindow(QSize(200, 200));
    auto* icon = new ZorvaIconView(QStringLiteral("notifications"), 32);
    auto* shake = new AlertShake(icon, true, 2000, window.get());
    shake->move(80, 80);
    shake->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(shake->isMoving());
    // Reference picture of the resting icon, compared first with a later still frame and then with
    // the swinging one.
    const QImage still = window->grab().toImage();
    ZorvaAnimationController::advanceClock(100);
    EXPECT_EQ(window->grab().toImage(), still);

    // Nobody rebuilds anything: the switch alone starts it.
    Motion::instance().setReduceMotion(false);
    EXPECT_TRUE(shake->isMoving());
    // Brings the shake close to its first peak, where the drawing differs most from the picture at
    // rest.
    ZorvaAnimationController::advanceClock(int(2000 * 0.45 / 16));
    QCoreApplication::processEvents();
    const QImage swung = window->grab().toImage();
    EXPECT_NE(swung, still) << "the icon is drawn swollen and turned";
    // Its drawing reaches past its own box.
    bool inkOutside = false;
    const QRect box = shake->geometry();
    // Taken far from the icon, which sits at (80, 80), so it is plain window colour.
    const QRgb background = still.pixel(5, 5);
    // Searches the six rows just above the box. The lift alone raises the drawing by about 4.7
    // here and the swell adds to that, so some ink must land in them unless the effect's bounds
    // cut it off.
    for (int y = box.top() - 6; y < box.top(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            inkOutside = inkOutside || swung.pixel(x, y) != background;
    EXPECT_TRUE(inkOutside);
    EXPECT_EQ(icon->geometry(), QRect(0, 0, 32, 32)) << "the layout never moves";

    // The switch must also stop a shake that is already under way.
    Motion::instance().setReduceMotion(true);
    EXPECT_FALSE(shake->isMoving());
}

ZORVA_IN_BOTH_DIRECTIONS(AlertShakeTest);

} // namespace
} // namespace zorva
