/*
 * Applies a one-swatch palette to the shared QuranReaderTheme, then asks for colours of both
 * darknesses to see which source answers. The theme outlives a test, so the fixture empties its
 * swatches after each one. A test has to call apply() before it asks for a colour.
 */
#include "mushafcore/app_colors.h"

#include "mushafcore/quran_reader_theme.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

class AppColorsTest : public ::testing::Test {
protected:
    void TearDown() override { QuranReaderTheme::instance().setSwatches({}); }

    static void apply(bool dark)
    {
        ReaderSwatch swatch;
        swatch.pageBackground = dark ? QColor(0xFF101820u) : QColor(0xFFFFF0D0u);
        swatch.textColor = dark ? QColor(0xFFE0E0E0u) : QColor(0xFF202020u);
        // Differs from the dark default and from the lamp accent, so a palette accent given out
        // for the wrong darkness fails the checks.
        swatch.accent = QColor(0xFF3366AAu);
        swatch.isDark = dark;
        QuranReaderTheme::instance().setSwatches({swatch});
        QuranReaderTheme::instance().setMode(0);
    }
};

TEST_F(AppColorsTest, MatchingDarknessTakesThePaletteOtherwiseTheDefaultsOrTheLampPaper)
{
    apply(false);
    EXPECT_EQ(AppColors::getBackgroundColor(false), QColor(0xFFFFF0D0u));
    EXPECT_EQ(AppColors::getTextColor(false), QColor(0xFF202020u));
    EXPECT_EQ(AppColors::getBackgroundColor(true), QColor(0xFF1E1E1Eu));
    EXPECT_EQ(AppColors::getAccent(true), QColor(0xFFD8B86Au));

    apply(true);
    EXPECT_EQ(AppColors::getBackgroundColor(true), QColor(0xFF101820u));
    // Light colours asked under a dark palette are the lamp-lit page's.
    EXPECT_EQ(AppColors::getBackgroundColor(false), QColor(0xFFF2E2C4u));
    EXPECT_EQ(AppColors::getTextColor(false), QColor(0xFF2B1D0Eu));
    EXPECT_EQ(AppColors::getAccent(false), QColor(0xFF8A5A1Eu));
}

} // namespace
} // namespace mushafcore
