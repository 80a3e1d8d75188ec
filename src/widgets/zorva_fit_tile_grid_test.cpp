/*
 * Checks the grid's arithmetic first, through the static layoutFor(), fit() and offsets() with
 * worked numbers, and then the widget itself, shown at a fixed size with tiles of known height.
 * The widget tests reuse sizes from the arithmetic ones (12 tiles in 800 × 400, 6 in 1000 × 600),
 * so a failure in the widget alone points at measuring, placing or input rather than at the fit.
 */
#include "widgets/zorva_fit_tile_grid.h"

#include <QGraphicsView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zorva {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
using Fit = ZorvaFitTileGrid::Fit;

// A tile with a fixed natural height.
class FixedTile : public QPushButton {
public:
    explicit FixedTile(int height) : m_height(height) {}
    QSize sizeHint() const override { return QSize(200, m_height); }

private:
    int m_height;
};

TEST(ZorvaFitTileGridTest, ChoosesTheArrangement)
{
    struct Case {
        const char* name;
        int n;
        double tileWidth, tileHeight;
        QSizeF available;
        int columns;
        double scale;
        QSizeF size;
    };
    // In the second row 5 columns would need (1000 − 64) / 1000 = 0.936, so 4 is the most at full
    // scale. In the last even a single row has a factor of 0 / 100 = 0, and fit() returns all 6
    // columns at scale 0 with an empty size.
    const Case cases[] = {
        {"shape decides among full-scale fits", 6, 200, 100, {1000, 600}, 2, 1, {416, 332}},
        {"unbounded height: most columns at full scale", 6, 200, 100, {1000, kInf}, 4, 1, {848, 216}},
        {"height limits the scale", 12, 200, 150, {800, 400}, 4, 0.8178, {702.2, 400}},
        {"unbounded width: one row", 5, 200, 100, {kInf, 300}, 5, 1, {1064, 100}},
        {"no height: nothing fits", 6, 200, 100, {1000, 0}, 6, 0, {}},
    };
    for (const Case& c : cases) {
        const Fit fit = ZorvaFitTileGrid::fit(c.n, c.tileWidth, c.tileHeight, c.available);
        EXPECT_EQ(fit.columns, c.columns) << c.name;
        // The table rounds the scale to four places: 368 / 450 is 0.81778.
        EXPECT_NEAR(fit.scale, c.scale, 5e-5) << c.name;
        EXPECT_NEAR(fit.size.width(), c.size.width(), 0.1) << c.name;
        EXPECT_NEAR(fit.size.height(), c.size.height(), 0.1) << c.name;
    }
}

TEST(ZorvaFitTileGridTest, ShapeMismatchAndScaleBand)
{
    const QSizeF space(1000, 600);
    const Fit two = ZorvaFitTileGrid::layoutFor(6, 2, 200, 1, 100);
    const Fit three = ZorvaFitTileGrid::layoutFor(6, 3, 200, 1, 100);
    const Fit four = ZorvaFitTileGrid::layoutFor(6, 4, 200, 1, 100);
    auto mismatch = [&](const Fit& f) {
        return std::abs(std::log(f.size.width() / f.size.height()) - std::log(space.width() / space.height()));
    };
    // 416 × 332 against 1000 × 600: |log 1.253 − log 1.667| = 0.285.
    EXPECT_NEAR(mismatch(two), 0.285, 0.001);
    EXPECT_NEAR(mismatch(three), 0.563, 0.001);
    EXPECT_NEAR(mismatch(four), 0.857, 0.001);
    EXPECT_TRUE(two.isBetterThan(three, space));
    EXPECT_FALSE(three.isBetterThan(two, space));
    // Within 0.005 the shape decides; beyond it the scale does.
    const Fit slightlySmaller = ZorvaFitTileGrid::layoutFor(6, 2, 200, 0.996, 100);
    // 0.996 is only 0.004 below 1, so the closer shape wins.
    EXPECT_TRUE(slightlySmaller.isBetterThan(three, space));
    const Fit smaller = ZorvaFitTileGrid::layoutFor(6, 2, 200, 0.99, 100);
    EXPECT_FALSE(smaller.isBetterThan(three, space));
    // Equal mismatch keeps the earlier candidate.
    EXPECT_FALSE(two.isBetterThan(two, space));
}

TEST(ZorvaFitTileGridTest, RowsAreCentredAndMirroredRightToLeft)
{
    const Fit seven = ZorvaFitTileGrid::layoutFor(7, 3, 200, 1, 100);
    // The component is exactly the grid's size, so only the centring within a row shows.
    const QList<QPointF> ltr = ZorvaFitTileGrid::offsets(7, 200, 100, seven, seven.size, Qt::LeftToRight);
    ASSERT_EQ(ltr.size(), 7);
    EXPECT_EQ(ltr.at(0), QPointF(0, 0));
    EXPECT_EQ(ltr.at(2), QPointF(432, 0));
    EXPECT_EQ(ltr.at(6), QPointF(216, 232)) << "the last tile stands centred under the middle one";

    const Fit six = ZorvaFitTileGrid::fit(6, 200, 100, QSizeF(1000, 600));
    const QList<QPointF> centred = ZorvaFitTileGrid::offsets(6, 200, 100, six, QSizeF(1000, 600), Qt::LeftToRight);
    // The 416 × 332 grid leaves (1000 − 416) / 2 = 292 at the side and (600 − 332) / 2 = 134
    // above.
    EXPECT_EQ(centred.at(0), QPointF(292, 134));
    const QList<QPointF> rtl = ZorvaFitTileGrid::offsets(6, 200, 100, six, QSizeF(1000, 600), Qt::RightToLeft);
    // 1000 − 292 − 200: the mirrored tile is still placed by its left edge.
    EXPECT_EQ(rtl.at(0), QPointF(508, 134)) << "the first tile stands at the right end";
    EXPECT_EQ(rtl.at(1), QPointF(292, 134));

    // Offsets are in the unscaled space: on screen the gap stays 16.
    const Fit scaled = ZorvaFitTileGrid::fit(12, 200, 150, QSizeF(800, 400));
    const QList<QPointF> at = ZorvaFitTileGrid::offsets(12, 200, 150, scaled, QSizeF(800, 400), Qt::LeftToRight);
    EXPECT_NEAR((at.at(1).x() - at.at(0).x()) * scaled.scale - 200 * scaled.scale, 16, 1e-9);
    EXPECT_NEAR(at.at(0).x() * scaled.scale, (800 - 702.2) / 2, 0.1);
    EXPECT_TRUE(ZorvaFitTileGrid::offsets(6, 200, 100, Fit{6, 0, {}}, QSizeF(1000, 0), Qt::LeftToRight).isEmpty());
}

TEST(ZorvaFitTileGridTest, WidgetPlacesEqualTilesAndHitsThroughTheScale)
{
    ZorvaFitTileGrid grid(200);
    // Fixed, so that the expected places do not depend on the application's direction.
    grid.setLayoutDirection(Qt::LeftToRight);
    QList<FixedTile*> tiles;
    for (int i = 0; i < 12; ++i) {
        tiles.append(new FixedTile(i == 3 ? 150 : 90));
        grid.addTile(tiles.last());
    }
    grid.resize(800, 400);
    grid.show();
    EXPECT_EQ(grid.tileHeight(), 150) << "every tile takes the tallest height";
    EXPECT_EQ(grid.currentColumns(), 4);
    EXPECT_NEAR(grid.currentScale(), 0.8178, 5e-5);
    // Tiles keep their unscaled size; the stage does the shrinking when it draws.
    EXPECT_EQ(tiles.at(0)->size(), QSize(200, 150));

    const QRectF second = grid.tileRect(1);
    EXPECT_EQ(grid.tileAt(second.center()), tiles.at(1));
    EXPECT_EQ(grid.tileAt(QPointF(second.left() - 8, second.center().y())), nullptr) << "a gap hits nothing";

    QSignalSpy clicked(tiles.at(5), &QPushButton::clicked);
    // The stage is found as a QGraphicsView, and the click goes to its viewport, where such a view
    // takes mouse events.
    auto* stage = grid.findChild<QGraphicsView*>();
    ASSERT_NE(stage, nullptr);
    QWidget* viewport = stage->viewport();
    // Tile 5 is the second in the second row; its centre is near (310, 200) on screen.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, grid.tileRect(5).center().toPoint());
    EXPECT_EQ(clicked.count(), 1) << "a click on the scaled tile reaches it";

    // Twelve tiles in one row have no gap above or below, so the factor is 0 / 150 = 0; with more
    // rows it is negative.
    grid.resize(800, 0);
    EXPECT_EQ(grid.currentScale(), 0);
    EXPECT_EQ(grid.tileAt(QPointF(10, 0)), nullptr);
}

TEST(ZorvaFitTileGridTest, RightToLeftAndIntrinsicSizes)
{
    ZorvaFitTileGrid grid(200);
    for (int i = 0; i < 6; ++i)
        grid.addTile(new FixedTile(100));
    grid.setLayoutDirection(Qt::RightToLeft);
    grid.resize(1000, 600);
    grid.show();
    EXPECT_EQ(grid.currentColumns(), 2);
    EXPECT_EQ(grid.tileOffset(0), QPointF(508, 134));
    EXPECT_GT(grid.tileRect(0).x(), grid.tileRect(1).x());
    EXPECT_EQ(grid.sizeHint(), QSize(6 * 200 + 5 * 16, 100));
    // At 1000 wide with no height limit 4 columns fit: two rows of 100 and a gap of 16.
    EXPECT_EQ(grid.heightForWidth(1000), 216);
    EXPECT_EQ(ZorvaFitTileGrid(200).sizeHint(), QSize(0, 0));
}

} // namespace
} // namespace zorva
