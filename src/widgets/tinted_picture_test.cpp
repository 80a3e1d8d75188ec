/*
 * Checks tinting on a picture with an opaque and a transparent half, at its own size and enlarged,
 * and on a null picture.
 */
#include "widgets/tinted_picture.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(TintedPicture, KeepsTheShapeInTheNewColourAtTheAskedSize)
{
    // Left half opaque red, right half transparent.
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            picture.setPixelColor(x, y, Qt::red);

    const QImage same = tintedPicture(picture, QColor(0, 0, 255));
    ASSERT_EQ(same.size(), picture.size());
    EXPECT_EQ(same.pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(same.pixelColor(3, 1).alpha(), 0);

    const QImage larger = tintedPicture(picture, QColor(0, 128, 0), QSize(40, 20));
    ASSERT_EQ(larger.size(), QSize(40, 20));
    // At ten times the width the edge between the halves lies at x = 20, so samples at 2 and 38
    // keep clear of pixels blended by smooth scaling.
    EXPECT_EQ(larger.pixelColor(2, 10), QColor(0, 128, 0));
    EXPECT_EQ(larger.pixelColor(38, 10).alpha(), 0);

    EXPECT_TRUE(tintedPicture(QImage(), Qt::blue, QSize(8, 8)).isNull());
}

} // namespace
} // namespace zorva
