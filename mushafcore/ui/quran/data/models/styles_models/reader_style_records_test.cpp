/*
 * Checks the default records of the top bar and of the page header and footer. The first test
 * installs a palette in the process-wide QuranReaderTheme, builds records from it and clears it
 * again; the second reads the shared page header record and touches no theme state.
 */
#include "mushafcore/quran_reader_theme.h"
#include "quran/data/models/styles_models/quran_top_bar_style.h"
#include "quran/data/models/styles_models/top_bottom_quran_style.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

TEST(ReaderStyleRecordsTest, TheTopBarNamesTheToolsInTheLanguageAndTakesTheReaderColours)
{
    // A dark palette: the dark record takes its colours, the light one the lamp-lit paper.
    ReaderSwatch night;
    night.pageBackground = QColor(0xFF101820u);
    night.textColor = QColor(0xFFE0E0E0u);
    night.accent = QColor(0xFF3366AAu);
    night.isDark = true;
    // The swatch has to be in place before defaults() runs, because the record takes its colours
    // at that moment.
    QuranReaderTheme::instance().setSwatches({night});
    QuranReaderTheme::instance().setMode(0);
    const QuranTopBarStyle dark = QuranTopBarStyle::defaults(true, QStringLiteral("ar"));
    EXPECT_EQ(dark.backgroundColor, QColor(0xFF101820u));
    EXPECT_EQ(dark.textColor, QColor(0xFFE0E0E0u));
    EXPECT_EQ(dark.indexLabel, QStringLiteral("الفهرس"));
    EXPECT_EQ(dark.searchLabel, QStringLiteral("البحث"));
    EXPECT_EQ(dark.bookmarksLabel, QStringLiteral("الفواصل"));
    const QuranTopBarStyle light = QuranTopBarStyle::defaults(false, QStringLiteral("en"));
    EXPECT_EQ(light.backgroundColor, QColor(0xFFF2E2C4u));
    EXPECT_EQ(light.textColor, QColor(0xFF2B1D0Eu));
    EXPECT_EQ(light.indexLabel, QStringLiteral("Index"));
    EXPECT_EQ(light.bookmarksLabel, QStringLiteral("Bookmarks"));
    // The theme is a singleton that outlives this test, so the night swatch is removed before
    // other tests run.
    QuranReaderTheme::instance().setSwatches({});
}

TEST(ReaderStyleRecordsTest, ThePageHeaderRecordIsOneSharedObjectInOneBrown)
{
    const auto first = TopBottomQuranStyle::sharedDefault();
    // Comparing raw pointers proves identity, which equal contents would not.
    EXPECT_EQ(first.get(), TopBottomQuranStyle::sharedDefault().get());
    EXPECT_EQ(first->juzLabel, QStringLiteral("الجزء"));
    EXPECT_EQ(first->sajdaLabel, QStringLiteral("سجدة"));
    EXPECT_EQ(first->hizbLabel, QStringLiteral("الحزب"));
    for (const QColor& colour : {first->juzColor, first->sajdaColor, first->hizbColor, first->surahNameColor,
                                 first->pageNumberColor})
        EXPECT_EQ(colour.rgba(), 0xFF77554Bu);
}

} // namespace
} // namespace mushafcore
