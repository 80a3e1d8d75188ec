/*
 * Checks two containers: that the slot hides a replaced body at once but deletes it later, and
 * that placed tiles follow the rectangles of the arrangement function, mirrored for right-to-left.
 * Both tests show the widgets and process events before they read geometry, so that pending layout
 * work is done by then.
 */
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_placed_tiles.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(ZorvaBodySlotTest, ANewBodyHidesTheOldOneAtOnceAndDeletesItLater)
{
    ZorvaBodySlot slot;
    slot.resize(300, 200);
    slot.show();
    QPointer<QWidget> first = new QWidget;
    slot.setBody(first);
    QCoreApplication::processEvents();
    ASSERT_TRUE(first->isVisible());
    EXPECT_EQ(first->geometry(), QRect(0, 0, 300, 200)) << "the body fills the slot";

    auto* second = new QWidget;
    slot.setBody(second);
    ASSERT_FALSE(first.isNull()) << "a click inside the old body may still be running";
    EXPECT_TRUE(first->isHidden());
    EXPECT_EQ(slot.body(), second);
    // Deferred deletions wait for an event loop, which the test does not run, so they are sent by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    slot.setBody(nullptr);
    EXPECT_EQ(slot.body(), nullptr);
    // No deletion has been run since, so second can still be read.
    EXPECT_TRUE(second->isHidden());
}

// Two tiles of 50 × 30 side by side, 10 apart, then one under them.
QList<QRect> threeTiles(const QList<QWidget*>& tiles, int)
{
    QList<QRect> rects{QRect(0, 0, 50, 30), QRect(60, 0, 50, 30), QRect(0, 40, 50, 25)};
    // Cut to the number of tiles, so the empty case gets no rectangles and a height of 0.
    return rects.mid(0, tiles.size());
}

TEST(ZorvaPlacedTilesTest, TilesStandWhereTheArrangementSaysAndMirrorInRightToLeft)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QList<QWidget*> tiles{new QWidget, new QWidget, new QWidget};
        ZorvaPlacedTiles placed(tiles, threeTiles, 200);
        placed.setLayoutDirection(direction);
        EXPECT_EQ(placed.heightForWidth(200), 65) << "as tall as its lowest tile";
        EXPECT_EQ(placed.sizeHint(), QSize(200, 65));
        placed.resize(200, 65);
        placed.show();
        QCoreApplication::processEvents();
        const bool rtl = direction == Qt::RightToLeft;
        EXPECT_EQ(tiles[0]->parentWidget(), &placed);
        // The mirrored x is 200 - x - width: 0 becomes 150 and 60 becomes 90.
        EXPECT_EQ(tiles[0]->geometry(), rtl ? QRect(150, 0, 50, 30) : QRect(0, 0, 50, 30));
        EXPECT_EQ(tiles[1]->geometry(), rtl ? QRect(90, 0, 50, 30) : QRect(60, 0, 50, 30));
        EXPECT_EQ(tiles[2]->geometry(), rtl ? QRect(150, 40, 50, 25) : QRect(0, 40, 50, 25));
    }
    ZorvaPlacedTiles empty({}, threeTiles, 200);
    EXPECT_EQ(empty.heightForWidth(200), 0);
}

} // namespace
} // namespace zorva
