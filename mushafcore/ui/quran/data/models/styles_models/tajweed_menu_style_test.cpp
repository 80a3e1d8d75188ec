/*
 * Checks the tajweed menu defaults by building a light English record and a dark Arabic one, then
 * comparing colours, fonts, title and measurements.
 */
#include "mushafcore/ui/tajweed_menu_style.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

TEST(TajweedMenuStyle, DefaultsFollowTheDarkFlagAndTheLanguage)
{
    const QColor primary(0xFF336699u);
    const TajweedMenuStyle light = TajweedMenuStyle::defaults(false, QStringLiteral("en"), primary);
    const TajweedMenuStyle dark = TajweedMenuStyle::defaults(true, QStringLiteral("ar"), primary);
    EXPECT_EQ(light.backgroundColor, QColor(0xFFFAF7F3u));
    EXPECT_EQ(dark.backgroundColor, QColor(0xFF1E1E1Eu));
    EXPECT_EQ(light.itemTextColor, QColor(0xFF000000u));
    EXPECT_EQ(dark.itemTextColor, QColor(0xFFFFFFFFu));
    EXPECT_EQ(light.itemFont.family(), QStringLiteral("packages/mushafcore/cairo"));
    EXPECT_EQ(dark.itemFont.family(), QStringLiteral("packages/mushafcore/naskh"));
    EXPECT_EQ(light.itemFont.pixelSize(), 16);
    // rgb() leaves the alpha out, so the base colour and the opacity are checked separately, the
    // latter with a tolerance for rounding.
    EXPECT_EQ(light.itemBorderColor.rgb(), primary.rgb());
    EXPECT_NEAR(light.itemBorderColor.alphaF(), 0.2, 0.005);
    // The title is Arabic although this record was built with "en".
    EXPECT_EQ(light.title, QStringLiteral("أحكام التجويد"));
    // defaults() does not assign the measurements, so these are the record's initial values.
    EXPECT_EQ(light.padding, QMarginsF(4, 6, 4, 6));
    EXPECT_EQ(light.headerPadding, QMarginsF(12, 8, 12, 8));
    EXPECT_EQ(light.width, 350);
    EXPECT_EQ(light.swatchSize, 34);
}

} // namespace
} // namespace mushafcore
