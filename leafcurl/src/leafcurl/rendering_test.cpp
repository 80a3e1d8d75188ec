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


// Pages that are opaque everywhere take the quick paths (straight copies, the
// leaf's own triangle loop and vectorised spans, the leaf painted first and the
// base and shadow filled in only around it); one pixel of the pages a shade
// short of opaque sends every fetch through the general blending path.
// Both must paint the same picture, to within 3 of 255 on any channel.
TEST_F(RenderFixture, QuickPathsPaintWhatTheGeneralPathPaints)
{
    const auto printed = [](QColor paper, QColor ink) {
        QImage image(480, 680, QImage::Format_ARGB32_Premultiplied);
        image.fill(paper);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ink, 3));
        for (int line = 0; line < 30; ++line)
            painter.drawLine(QPointF(20 + line * 7, 20 + line * 21), QPointF(460 - line * 5, 40 + line * 21));
        painter.drawEllipse(QRectF(60, 200, 360, 260));
        return image;
    };
    const QImage current = printed(QColor(0xfb, 0xf3, 0xdf), QColor(0x40, 0x20, 0x10));
    const QImage next = printed(QColor(0xe0, 0xf0, 0xff), QColor(0x10, 0x30, 0x60));
    // The top right corner lies inside the book of both layouts (a single
    // page is the right half of these pictures).
    const auto nearlyOpaque = [](QImage image) {
        const QPoint at(image.width() - 1, 0);
        QColor corner = image.pixelColor(at);
        corner.setAlpha(254);
        image.setPixelColor(at, corner);
        return image;
    };
    const QImage currentBlend = nearlyOpaque(current), nextBlend = nearlyOpaque(next);
    struct Case {
        Qt::LayoutDirection direction;
        BookCurlLayout layout;
        bool forward;
        double progress;
        QSize view;
        double ratio;
    };
    const Case cases[] = {
        { Qt::LeftToRight, BookCurlLayout::spread, true, 0.3, QSize(480, 680), 1.0 },
        { Qt::RightToLeft, BookCurlLayout::spread, true, 0.55, QSize(480, 680), 1.0 },
        { Qt::LeftToRight, BookCurlLayout::spread, false, 0.7, QSize(400, 560), 1.5 },
        { Qt::RightToLeft, BookCurlLayout::single, true, 0.45, QSize(240, 340), 2.0 },
        // Each direction with each layout at device ratios 1 and 2, early and late in the turn.
        { Qt::LeftToRight, BookCurlLayout::single, true, 0.25, QSize(240, 340), 1.0 },
        { Qt::LeftToRight, BookCurlLayout::single, false, 0.6, QSize(240, 340), 2.0 },
        { Qt::RightToLeft, BookCurlLayout::single, false, 0.35, QSize(240, 340), 1.0 },
        { Qt::LeftToRight, BookCurlLayout::spread, true, 0.8, QSize(480, 680), 2.0 },
        { Qt::RightToLeft, BookCurlLayout::spread, false, 0.2, QSize(480, 680), 2.0 },
    };
    for (const Case& c : cases) {
        const auto render = [&](const QImage& shownPages, const QImage& landingPages) {
            BookCurl turn(BookFlipEffects {}.copyWith(), clock);
            BookCurlLayer view([] { });
            view.setCurl(&turn);
            const QRectF book = c.layout == BookCurlLayout::single ? QRectF(240, 0, 240, 680) : QRectF(0, 0, 480, 680);
            turn.begin(c.forward, shownPages, c.layout, book, c.direction, 0.4, &landingPages);
            turn.drag(c.progress);
            QImage target(QSize(int(c.view.width() * c.ratio), int(c.view.height() * c.ratio)),
                QImage::Format_ARGB32_Premultiplied);
            target.fill(Qt::black);
            view.paint(target, c.view.width(), c.view.height(), c.ratio);
            return target;
        };
        const QImage quick = render(current, next), general = render(currentBlend, nextBlend);
        int worst = 0;
        QPoint worstAt;
        long changed = 0;
        for (int y = 0; y < quick.height(); ++y) {
            for (int x = 0; x < quick.width(); ++x) {
                const QRgb a = quick.pixel(x, y), b = general.pixel(x, y);
                const int d = std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                    std::abs(qBlue(a) - qBlue(b)) });
                if (d > worst)
                    worst = d, worstAt = QPoint(x, y);
                changed += a != qRgb(0, 0, 0) ? 1 : 0;
            }
        }
        EXPECT_LE(worst, 3) << "progress " << c.progress << " at " << worstAt.x() << ", " << worstAt.y();
        // The frame really drew the book.
        EXPECT_GT(changed, quick.width() * quick.height() / 2);
    }
}

} // namespace
} // namespace leafcurl
