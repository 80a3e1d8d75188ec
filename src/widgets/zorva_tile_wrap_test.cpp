/*
 * Checks the grid arithmetic through the static functions with plain numbers, then the whole
 * layout with real labels. The expected values rest on a spacing of 16 between tiles.
 */
#include "widgets/zorva_tile_wrap.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <limits>

namespace zorva {
namespace {

using Grid = ZorvaTileWrap::Grid;

TEST(ZorvaTileWrapTest, GridForAWidth)
{
    EXPECT_EQ(ZorvaTileWrap::grid(5, 240, 200), (Grid{200, 1})) << "a tile never gets wider than the space";
    EXPECT_EQ(ZorvaTileWrap::grid(5, 220, 700), (Grid{220, 3}));
    // 3 * 220 + 2 * 16 = 692 is the narrowest width that holds three columns; one less drops to
    // two.
    EXPECT_EQ(ZorvaTileWrap::grid(5, 220, 692), (Grid{220, 3}));
    EXPECT_EQ(ZorvaTileWrap::grid(5, 220, 691), (Grid{220, 2}));
    EXPECT_EQ(ZorvaTileWrap::grid(4, 220, std::numeric_limits<double>::infinity()), (Grid{220, 4}));
    EXPECT_EQ(ZorvaTileWrap::grid(0, 220, std::numeric_limits<double>::infinity()), (Grid{220, 1}));
    // Five tiles in three columns make two rows: 2 * 100 + 16.
    EXPECT_EQ(ZorvaTileWrap::heightFor(5, 3, 100), 216);
    EXPECT_EQ(ZorvaTileWrap::heightFor(3, 3, 100), 100);
}

TEST(ZorvaTileWrapTest, RowsStartAtTheTopAndAreCentred)
{
    const Grid g{220, 3};
    const QList<QPointF> ltr = ZorvaTileWrap::positions(5, g, 80, 700, Qt::LeftToRight);
    EXPECT_EQ(ltr.at(0), QPointF(4, 0)) << "a full row is 692 wide and starts 4 from the edge";
    EXPECT_EQ(ltr.at(2), QPointF(476, 0));
    // Two tiles take 456, so x is (700 - 456) / 2 = 122; the row starts at 80 + 16.
    EXPECT_EQ(ltr.at(3), QPointF(122, 96)) << "the last row is centred too";
    const QList<QPointF> rtl = ZorvaTileWrap::positions(5, g, 80, 700, Qt::RightToLeft);
    EXPECT_EQ(rtl.at(0), QPointF(476, 0));
    // The mirrored 122: 700 - 122 - 220.
    EXPECT_EQ(rtl.at(3), QPointF(358, 96));
}

TEST(ZorvaTileWrapTest, LayoutSizesEveryTileAsTheTallest)
{
    QWidget host;
    host.setLayoutDirection(Qt::LeftToRight);
    auto* wrap = new ZorvaTileWrap(220, &host);
    QList<QLabel*> tiles;
    for (int i = 0; i < 4; ++i) {
        // The third label has four lines, so it sets the height for all.
        auto* label = new QLabel(i == 2 ? QStringLiteral("one\ntwo\nthree\nfour") : QStringLiteral("one"));
        tiles.append(label);
        wrap->addWidget(label);
    }
    wrap->setGeometry(QRect(0, 0, 700, 400));
    const int tallest = tiles.at(2)->sizeHint().height();
    for (QLabel* tile : tiles)
        EXPECT_EQ(tile->geometry().size(), QSize(220, tallest));
    EXPECT_EQ(tiles.at(0)->geometry().topLeft(), QPoint(4, 0));
    // The fourth tile is alone in its row: (700 - 220) / 2 = 240.
    EXPECT_EQ(tiles.at(3)->geometry().topLeft(), QPoint(240, tallest + 16));
    EXPECT_EQ(wrap->heightForWidth(700), 2 * tallest + 16);
    // One column at this width, so four rows with three gaps.
    EXPECT_EQ(wrap->heightForWidth(200), 4 * tallest + 3 * 16);
    EXPECT_EQ(wrap->minimumSize().width(), 220);
    EXPECT_EQ(wrap->sizeHint().width(), 4 * 220 + 3 * 16);

    wrap->setGeometry(QRect(0, 0, 200, 900));
    EXPECT_EQ(tiles.at(1)->geometry(), QRect(0, tallest + 16, 200, tallest)) << "one column of tiles 200 wide";
}

} // namespace
} // namespace zorva
