/*
 * Checks the curl controller against a hand-stepped clock, so springs run without real time
 * passing. The fixture's photographs have a different plain colour on each half, which lets one
 * pixel per atlas cell tell which page was packed there. The tests cover cell sizes and order,
 * drag resistance, the choice made on release, the spring's curve, and when outcomes and listeners
 * are told.
 */
#include "leafcurl/curl_test_support.h"
#include "leafcurl/engine.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace leafcurl {
namespace {

using testing::ManualCurlClock;

struct CurlFixture : ::testing::Test {
    // Declared before the curl, which keeps a reference to it and may still stop it while being
    // destroyed.
    ManualCurlClock clock;
    BookCurl curl { BookFlipEffects {}.copyWith(), clock };
    QImage shown = testing::twoPages(200, 140, Qt::red, Qt::green);
    QImage landing = testing::twoPages(200, 140, Qt::blue, Qt::yellow);

    void beginSpread(bool forward, bool withLanding = true, Qt::LayoutDirection dir = Qt::LeftToRight)
    {
        curl.begin(forward, shown, BookCurlLayout::spread, QRectF(0, 0, 200, 140), dir, 0.5,
            withLanding ? &landing : nullptr);
    }
    // Samples the middle, away from cell edges where smooth scaling could blend colours.
    QRgb cellCentre(int cell)
    {
        const FlipScene& scene = curl.scene();
        const QRect r = bookFlipCellRect(cell, scene.atlasColumns, scene.cellWidth, scene.cellHeight);
        return scene.atlas->pixel(r.center());
    }
};

TEST(BookFlipAtlas, CellSizes)
{
    EXPECT_EQ(bookFlipAtlasCell(1000, 700, 2), std::make_pair(1000, 700));
    // Scaled down to 2048 wide with the height in proportion: 1800 · 2048 / 2500 = 1474.56, cut to
    // 1474.
    EXPECT_EQ(bookFlipAtlasCell(2500, 1800, 2), std::make_pair(2048, 1474));
    EXPECT_EQ(bookFlipAtlasCell(2500, 1800, 1), std::make_pair(2048, 1474));
    EXPECT_EQ(bookFlipAtlasCell(3000, 3000, 2), std::make_pair(2048, 2048));
    EXPECT_EQ(bookFlipAtlasCell(0, 0, 1), std::make_pair(512, 720));
    EXPECT_EQ(bookFlipCellRect(3, 2, 1000, 700), QRect(1000, 700, 1000, 700));
    // Index −1 counts back from cell 0: column 1 of row −1. Plain C++ division and remainder would
    // give row 0 and column −1.
    EXPECT_EQ(bookFlipCellRect(-1, 2, 10, 20), QRect(10, -20, 10, 20));
}

TEST_F(CurlFixture, SpreadAtlasHoldsTheHalvesInCellOrder)
{
    beginSpread(true);
    const FlipScene& scene = curl.scene();
    // Each half is 100 by 140, and a spread packs two columns and two rows of them.
    EXPECT_EQ(scene.atlas->size(), QSize(200, 280));
    EXPECT_EQ(QColor(cellCentre(0)), QColor(Qt::red));
    EXPECT_EQ(QColor(cellCentre(1)), QColor(Qt::green));
    EXPECT_EQ(QColor(cellCentre(2)), QColor(Qt::blue));
    EXPECT_EQ(QColor(cellCentre(3)), QColor(Qt::yellow));
    EXPECT_EQ(std::tuple(scene.baseLeftCell, scene.baseRightCell, scene.frontCell, scene.backCell, scene.side),
        std::tuple(0, 3, 1, 2, 1));
    // Right to left: the near half is the right one, and each half is stored mirrored.
    beginSpread(false, true, Qt::RightToLeft);
    EXPECT_EQ(QColor(cellCentre(0)), QColor(Qt::green));
    EXPECT_EQ(QColor(cellCentre(3)), QColor(Qt::blue));
    EXPECT_EQ(std::tuple(scene.baseLeftCell, scene.baseRightCell, scene.frontCell, scene.backCell, scene.side),
        std::tuple(2, 1, 0, 3, -1));
}

TEST_F(CurlFixture, DragWithoutLandingResistsAndNeverGoesOver)
{
    beginSpread(true, false);
    EXPECT_TRUE(curl.scene().noLanding);
    EXPECT_EQ(QColor(cellCentre(2)), QColor(Qt::red)); // the current pages stand in
    curl.drag(0.3);
    EXPECT_NEAR(curl.scene().progress, 0.1 * (1 - std::exp(-0.9)), 1e-12);
    EXPECT_NEAR(curl.scene().progress, 0.0593, 1e-4);
    curl.drag(5);
    // A drag of 5 leaves only e^−15 of the resistance range, so progress sits just under 0.1.
    EXPECT_LT(curl.scene().progress, 0.1);
    EXPECT_GT(curl.scene().progress, 0.0999);
    curl.drag(-1);
    EXPECT_EQ(curl.scene().progress, 0.0);
    // The same turn is released three times, since coming to rest leaves the scene active. Even a
    // velocity of 50 must not commit without a landing page.
    for (double v : { 0.0, 1.3, 50.0 }) {
        curl.drag(0.9);
        auto outcome = curl.release(v);
        clock.run();
        ASSERT_TRUE(outcome->isDone());
        EXPECT_FALSE(outcome->value()) << v;
    }
}

TEST_F(CurlFixture, ReleaseDecidesByProjectedProgress)
{
    struct Case {
        double progress, velocity;
        bool over;
    };
    // The first two cases place the commit point between 0.45 and 0.6. At velocity 1.0, 0.3 falls
    // short and 0.4 goes over, so the lookahead adds less than 0.3 per unit of velocity. The third
    // case therefore projects to less than 0.05 + 1.3 · 0.3 = 0.44, and can only commit through
    // the fling velocity.
    for (const Case& c : { Case { 0.45, 0, false }, Case { 0.6, 0, true }, Case { 0.05, 1.3, true },
             Case { 0.3, 1.0, false }, Case { 0.4, 1.0, true } }) {
        beginSpread(true);
        curl.drag(c.progress);
        auto outcome = curl.release(c.velocity);
        EXPECT_FALSE(outcome->isDone());
        const int frames = clock.run();
        ASSERT_TRUE(outcome->isDone()) << c.progress;
        EXPECT_EQ(outcome->value(), c.over) << c.progress << " at " << c.velocity;
        // Exact equality holds because the curl shows the target itself once the spring has
        // settled.
        EXPECT_EQ(curl.scene().progress, c.over ? 1.0 : 0.0);
        EXPECT_GT(frames, 5); // it sprang, it did not jump
        EXPECT_LT(frames, 120);
    }
}

TEST_F(CurlFixture, SpringFollowsTheCriticallyDampedCurve)
{
    beginSpread(true);
    curl.drag(0.6);
    curl.release(0);
    // One tick at a chosen moment instead of run(), so a single point of the curve can be
    // compared: about 0.668 here.
    clock.now += 0.05;
    clock.ticker();
    // x(t) = 1 + (−0.4 − 0.4·ω·t)·e^(−ωt), ω = √220.
    const double w = std::sqrt(220.0), t = 0.05;
    EXPECT_NEAR(curl.scene().progress, 1 + (-0.4 - 0.4 * w * t) * std::exp(-w * t), 1e-12);
}

TEST_F(CurlFixture, BeginOrEndResolvesAPendingReleaseWithFalse)
{
    beginSpread(true);
    curl.drag(0.9);
    auto outcome = curl.release(0);
    // At 0.9 the released leaf was heading over, yet starting a new turn must still report false
    // and stop the clock.
    beginSpread(true);
    ASSERT_TRUE(outcome->isDone());
    EXPECT_FALSE(outcome->value());
    EXPECT_FALSE(clock.ticker);
    curl.drag(0.9);
    outcome = curl.release(0);
    bool told = false;
    int listener = curl.scene().addListener([&] {
        // Records, at the moment the scene turns inactive, whether the atlas had already gone.
        if (!curl.scene().active)
            told = curl.scene().atlas == nullptr;
    });
    curl.end();
    curl.scene().removeListener(listener);
    EXPECT_TRUE(told);
    EXPECT_FALSE(outcome->value());
    // With no turn active, release() returns an outcome that is already resolved as false.
    auto idle = curl.release(3);
    EXPECT_TRUE(idle->isDone());
    EXPECT_FALSE(idle->value());
}

TEST_F(CurlFixture, SinglePageMapsProgressOntoHalfATurn)
{
    curl.begin(true, shown, BookCurlLayout::single, QRectF(0, 0, 100, 140), Qt::LeftToRight, 0.5, &landing);
    EXPECT_EQ(curl.scene().atlas->size(), QSize(200, 140));
    curl.drag(1);
    EXPECT_EQ(curl.scene().progress, 0.5);
    curl.begin(false, shown, BookCurlLayout::single, QRectF(0, 0, 100, 140), Qt::LeftToRight, 0.5, &landing);
    // A backward turn starts at 0.5 before any drag, where the forward one ended.
    EXPECT_EQ(curl.scene().progress, 0.5);
    curl.drag(1);
    EXPECT_EQ(curl.scene().progress, 1.0);
}

TEST_F(CurlFixture, SceneNotifiesOnlyOnChange)
{
    int notified = 0;
    // The curl outlives this body and tells its listeners once more when it ends.
    const int listener = curl.scene().addListener([&] { ++notified; });
    beginSpread(true);
    // Counted from here, so however many notifications begin() itself sends does not matter.
    const int afterBegin = notified;
    curl.drag(0.3);
    curl.drag(0.3);
    // The second drag shows the same progress, so it must not notify again.
    EXPECT_EQ(notified, afterBegin + 1);
    EXPECT_FALSE(curl.scene().frame());
    curl.scene().removeListener(listener);
}

} // namespace
} // namespace leafcurl
