#include "leafcurl/curl_layer.h"
#include "leafcurl/curl_test_support.h"
#include "leafcurl/engine.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace leafcurl {
namespace {

struct RenderFixture : ::testing::Test {
    testing::ManualCurlClock clock;
    BookCurl curl { BookFlipEffects {}.copyWith(), clock };
    int repaints = 0;
    BookCurlLayer layer { [this] { ++repaints; } };
    QImage shown = testing::twoPages(240, 340, Qt::red, Qt::green);
    QImage landing = testing::twoPages(240, 340, Qt::blue, Qt::yellow);

    QImage frame(int width, int height)
    {
        QImage target(width, height, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::black);
        layer.paint(target, width, height, 1.0);
        return target;
    }
};

TEST_F(RenderFixture, FirstFrameOfATurnShowsTheCurrentSpread)
{
    layer.setCurl(&curl);
    curl.begin(true, shown, BookCurlLayout::spread, QRectF(0, 0, 240, 340), Qt::LeftToRight, 0.5, &landing);
    const QImage still = frame(240, 340);
    EXPECT_EQ(QColor(still.pixel(5, 170)), QColor(Qt::red));
    EXPECT_EQ(QColor(still.pixel(200, 170)), QColor(Qt::green));
    EXPECT_EQ(QColor(still.pixel(119, 3)), QColor(Qt::red));
    EXPECT_GT(repaints, 0);
}

TEST_F(RenderFixture, MidTurnUncoversTheLandingPagesAndShadesTheLeaf)
{
    layer.setCurl(&curl);
    curl.begin(true, shown, BookCurlLayout::spread, QRectF(0, 0, 240, 340), Qt::LeftToRight, 0.5, &landing);
    curl.drag(0.25);
    const QImage quarter = frame(240, 340);
    // The outer strip of the right half is uncovered: the landing right page, shadowed.
    const QColor outer = quarter.pixel(236, 170);
    EXPECT_GT(outer.red(), 100);
    EXPECT_GT(outer.green(), 100);
    EXPECT_LT(outer.blue(), 40);
    EXPECT_LT(outer.red(), 255); // the leaf's shadow falls on it
    curl.drag(0.75);
    const QImage threeQuarters = frame(240, 340);
    // Most of the turn is done: the leaf's back (landing left page) lies on the left.
    const QColor back = threeQuarters.pixel(60, 170);
    EXPECT_GT(back.blue(), back.red());
    EXPECT_GT(back.blue(), back.green());
    // The turned-from half shows the landing right page beyond the leaf.
    EXPECT_EQ(QColor(threeQuarters.pixel(235, 170)).blue(), 0);
}

TEST_F(RenderFixture, RightToLeftForwardTurnLiftsTheLeftHalf)
{
    layer.setCurl(&curl);
    curl.begin(true, shown, BookCurlLayout::spread, QRectF(0, 0, 240, 340), Qt::RightToLeft, 0.5, &landing);
    curl.drag(0.5);
    const QImage mid = frame(240, 340);
    // The leaf stands near the spine; the outer left strip shows the landing left page.
    EXPECT_EQ(QColor(mid.pixel(2, 170)).blue() > 150, true);
    // The untouched right half still shows the current right page.
    EXPECT_EQ(QColor(mid.pixel(230, 170)), QColor(Qt::green));
}

TEST_F(RenderFixture, TinyViewOrEndedCurlPaintsNothingAndDropsTheAtlas)
{
    layer.setCurl(&curl);
    curl.begin(true, shown, BookCurlLayout::spread, QRectF(0, 0, 240, 340), Qt::LeftToRight, 0.5, &landing);
    curl.drag(0.3);
    QImage one(1, 340, QImage::Format_ARGB32_Premultiplied);
    one.fill(Qt::black);
    layer.paint(one, 1, 340, 1.0);
    EXPECT_EQ(QColor(one.pixel(0, 10)), QColor(Qt::black));
    frame(240, 340);
    EXPECT_TRUE(layer.holdsAtlas());
    curl.end();
    EXPECT_FALSE(layer.holdsAtlas());
    EXPECT_EQ(QColor(frame(240, 340).pixel(100, 170)), QColor(Qt::black));
}

} // namespace
} // namespace leafcurl
