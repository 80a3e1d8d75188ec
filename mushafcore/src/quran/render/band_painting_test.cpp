#include "quran/render/band_painting.h"

#include <QPainter>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <stdexcept>

namespace mushafcore {
namespace {

class BandPaintingTest : public ::testing::Test {
protected:
    void TearDown() override { BandPainting::setBandCount(0); }
};

// Every band adds one to the red of each pixel it may paint: a row painted by
// two bands, or by none, shows in the picture.
QImage countedPaint(int height, const std::vector<int>& edges, qreal ratio = 1)
{
    QImage image(40, height, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    BandPainting::paintWithEdges(image, edges, [](QPainter& painter) {
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        // Far past the band: only its clip and its own rows bound it.
        painter.fillRect(QRectF(-10, -1000, 100, 5000), QColor(1, 0, 0));
    });
    return image;
}

TEST_F(BandPaintingTest, EveryRowIsPaintedByExactlyOneBandWhateverEdgesAreAsked)
{
    struct Case {
        const char* name;
        int height;
        std::vector<int> edges;
        qreal ratio;
    };
    const Case cases[] = {
        {"even", 100, {25, 50, 75}, 1},
        {"uneven", 97, {3, 4, 90}, 1},
        {"out of order and repeated", 100, {60, 20, 20, 80}, 1},
        {"outside the picture", 50, {-5, 0, 10, 50, 70}, 1},
        {"more than the threads", 64, {4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44}, 1},
        {"none: one band", 30, {}, 1},
        {"pixel ratio 1.5", 99, {31, 62}, 1.5},
        {"pixel ratio 2", 100, {33, 67}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = countedPaint(c.height, c.edges, c.ratio);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); x += 13)
                ASSERT_EQ(qRed(image.pixel(x, y)), 1) << "row " << y;
    }
}

TEST_F(BandPaintingTest, BandsRunOnThreadsOfTheirOwnAndHandOverToTheCaller)
{
    QImage image(10, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QThread* const caller = QThread::currentThread();
    std::mutex lock;
    std::set<QThread*> painters;
    std::vector<QThread*> handedTo;
    int bandsOnBandThreads = 0;
    BandPainting::paintWithEdges(image, {20, 40, 60}, [&](QPainter&) {
        {
            const std::lock_guard held(lock);
            painters.insert(QThread::currentThread());
            bandsOnBandThreads += BandPainting::onBandThread() && BandPainting::inBand();
        }
        BandPainting::onOwner([&] {
            const std::lock_guard held(lock);
            handedTo.push_back(QThread::currentThread());
            EXPECT_FALSE(BandPainting::inBand());
        });
    });
    EXPECT_EQ(painters.size(), 4u) << "one thread per band";
    EXPECT_FALSE(painters.contains(caller));
    EXPECT_EQ(bandsOnBandThreads, 4);
    ASSERT_EQ(handedTo.size(), 4u);
    for (QThread* thread : handedTo)
        EXPECT_EQ(thread, caller);
    EXPECT_FALSE(BandPainting::onBandThread()) << "the caller is no band thread";
}

TEST_F(BandPaintingTest, AFailureInABandOrInWhatItHandsOverReachesTheCallerOnceAllBandsEnd)
{
    for (const bool inOwner : {false, true}) {
        SCOPED_TRACE(inOwner ? "handed over" : "in the band");
        QImage image(10, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        std::mutex lock;
        int ended = 0;
        const auto paint = [&](QPainter& painter) {
            const bool first = painter.clipBoundingRect().top() < 1;
            if (first && inOwner)
                BandPainting::onOwner([] { throw std::runtime_error("owner"); });
            if (first)
                throw std::runtime_error("band");
            QThread::msleep(20);
            const std::lock_guard held(lock);
            ++ended;
        };
        EXPECT_THROW(BandPainting::paintWithEdges(image, {20, 40, 60}, paint), std::runtime_error);
        EXPECT_EQ(ended, 3) << "the other bands were waited for";
    }
}

// A picture asked for while the caller carries out a band's request would wait
// for threads that wait for the caller.
TEST_F(BandPaintingTest, APictureAskedForInsideAHandOverIsPaintedOnTheCallersThread)
{
    QImage outer(10, 40, QImage::Format_ARGB32_Premultiplied);
    outer.fill(Qt::white);
    std::mutex lock;
    std::vector<QImage> inner;
    BandPainting::paintWithEdges(outer, {20}, [&](QPainter&) {
        BandPainting::onOwner([&] {
            QImage picture(10, 40, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::white);
            BandPainting::paintWithEdges(picture, {10, 20, 30}, [](QPainter& painter) { painter.fillRect(0, 0, 10, 40, Qt::red); });
            const std::lock_guard held(lock);
            inner.push_back(picture);
        });
    });
    ASSERT_EQ(inner.size(), 2u);
    for (const QImage& picture : inner)
        EXPECT_EQ(picture.pixel(5, 39), QColor(Qt::red).rgba());
}

TEST_F(BandPaintingTest, TheBandCountFollowsTheMachineUnlessSet)
{
    const int cores = QThread::idealThreadCount();
    EXPECT_EQ(BandPainting::bandCount(), cores < 2 ? 1 : cores == 2 ? 2 : std::min(cores - 1, BandPainting::kMaxBands));
    BandPainting::setBandCount(3);
    EXPECT_EQ(BandPainting::bandCount(), 3);
    BandPainting::setBandCount(0);
    EXPECT_EQ(BandPainting::bandCount(), cores < 2 ? 1 : cores == 2 ? 2 : std::min(cores - 1, BandPainting::kMaxBands));
}

// Rows copied out of a picture, painted over on one thread while the picture
// itself is painted on others, go back pixel by pixel: each takes the painting
// that changed it. A pixel both changed cannot be merged, and nothing is.
TEST_F(BandPaintingTest, RowsPaintedOverACopyGoBackWhereThePictureLeftThemAlone)
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(0, 0, qRgb(1, 2, 3));
    const QImage before = picture.copy(0, 2, 8, 3);
    QImage after = before;
    after.setPixel(1, 0, qRgb(255, 0, 0)); // painted over the copy only
    after.setPixel(2, 1, qRgb(0, 0, 255));
    picture.setPixel(5, 3, qRgb(0, 255, 0)); // painted in the picture only
    picture.setPixel(6, 5, qRgb(0, 0, 0));   // below the rows
    ASSERT_TRUE(BandPainting::mergeChanges(picture, 2, before, after));
    EXPECT_EQ(picture.pixel(1, 2), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(2, 3), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(5, 3), qRgb(0, 255, 0));
    EXPECT_EQ(picture.pixel(6, 5), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(picture.pixel(3, 4), qRgb(255, 255, 255));

    // One pixel changed on both sides, even far from the other changes.
    QImage conflicting = picture;
    const QImage copied = conflicting.copy(0, 2, 8, 3);
    QImage over = copied;
    over.setPixel(7, 2, qRgb(10, 10, 10));
    over.setPixel(0, 0, qRgb(20, 20, 20));
    conflicting.setPixel(7, 4, qRgb(30, 30, 30));
    const QImage unmerged = conflicting.copy();
    EXPECT_FALSE(BandPainting::mergeChanges(conflicting, 2, copied, over));
    EXPECT_EQ(conflicting, unmerged);

    // Rows that are not the picture's, or not of its format, are refused.
    QImage same = picture;
    EXPECT_FALSE(BandPainting::mergeChanges(same, 4, before, after)) << "past the bottom";
    EXPECT_FALSE(BandPainting::mergeChanges(same, 2, before.convertToFormat(QImage::Format_ARGB32), after));
    EXPECT_EQ(same, picture);
}

} // namespace
} // namespace mushafcore
