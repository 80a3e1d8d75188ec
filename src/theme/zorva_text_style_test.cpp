#include "theme/zorva_text_style.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

QFont pixels(int size)
{
    QFont font;
    font.setPixelSize(size);
    return font;
}

QFont points(double size)
{
    QFont font;
    font.setPointSizeF(size);
    return font;
}

// A font sized in pixels reads a point size of -1: scaling that was refused by Qt
// and left the font as it was.
TEST(ScaledFont, KeepsTheUnitTheFontIsSizedIn)
{
    const QFont smaller = scaledFont(pixels(20), 0.85);
    EXPECT_EQ(smaller.pixelSize(), 17);
    EXPECT_EQ(scaledFont(pixels(15), 1.4).pixelSize(), 21);
    EXPECT_EQ(scaledFont(pixels(2), 0.1).pixelSize(), 1);

    const QFont larger = scaledFont(points(10), 1.4);
    EXPECT_DOUBLE_EQ(larger.pointSizeF(), 14.0);
    EXPECT_EQ(larger.pixelSize(), -1);
}

TEST(ScaledFont, KeepsFamilyAndWeight)
{
    QFont font = pixels(16);
    font.setFamily(QStringLiteral("Almarai"));
    font.setBold(true);
    const QFont scaled = scaledFont(font, 1.5);
    EXPECT_EQ(scaled.family(), QStringLiteral("Almarai"));
    EXPECT_TRUE(scaled.bold());
    EXPECT_EQ(scaled.pixelSize(), 24);
}

} // namespace
} // namespace zorva
