/*
 * Pins the settings window rules with tables of inputs and expected results, one test per group of
 * rules. Most rows sit on or next to a threshold, so a shifted constant or a changed comparison
 * fails at once. The condition rows build on a pack print, which switches tajweed off and lets the
 * other flags be seen on their own.
 */
#include "mushafcore/reader_settings_rules.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using S = SettingsSection;

TEST(ReaderSettingsRulesTest, TheFollowedSectionIsTheLastHeadingPastTheLineOrTheLastAtTheEnd)
{
    // Headings at 0, 400, 900 and 1300 px of a content that scrolls to 1500.
    const std::array<std::optional<double>, 4> all{0.0, 400.0, 900.0, 1300.0};
    // Without the colouring section its slot is empty and the tools heading moves up to 900. The
    // slots keep their places, so tools stays the fourth.
    const std::array<std::optional<double>, 4> noColouring{0.0, 400.0, std::nullopt, 900.0};
    struct Case {
        std::array<std::optional<double>, 4> offsets;
        double pixels;
        double max;
        std::optional<S> expected;
    };
    // At 351 the line is at 399, just short of the heading at 400; one pixel more reaches it. At
    // 860 the line is at 908, past 900 but not 1300. At 1000 of 1000 the line alone would give
    // colouring, so that row proves the end rule. The last row is at its end too, yet has no
    // section to take.
    const Case cases[] = {
        {all, 0, 1500, S::mushaf},
        {all, 351, 1500, S::mushaf},
        {all, 352, 1500, S::appearance}, // 400 <= 352 + 48
        {all, 860, 1500, S::colouring},
        // At the end (within 1 px) the last section even though its heading is below the line.
        {all, 1499, 1500, S::tools},
        {all, 1000, 1000, S::tools},
        // A section that is not laid out is never taken.
        {noColouring, 500, 1500, S::appearance},
        {noColouring, 1500, 1500, S::tools},
        {{std::nullopt, std::nullopt, std::nullopt, std::nullopt}, 0, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(followedSection(c.offsets, c.pixels, c.max), c.expected) << c.pixels << " of " << c.max;
}

TEST(ReaderSettingsRulesTest, TheColouringSectionShowsOnlyWhenOneOfItsCardsCan)
{
    struct Case {
        ReaderSettingsConditions conditions;
        bool tajweed;
        bool colouring;
    };
    // The defaults stand for the built-in print in its own fonts, so tajweed alone brings up the
    // colouring section.
    ReaderSettingsConditions plain;
    ReaderSettingsConditions otherFont;
    otherFont.fontsSelected = 2;
    // With tajweed ruled out by the pack print, the section is hidden until some other flag brings
    // it back.
    ReaderSettingsConditions pack;
    pack.packPrintActive = true;
    ReaderSettingsConditions packWithRecitations = pack;
    packWithRecitations.tenRecitationsAvailable = true;
    ReaderSettingsConditions packWithMistakes = pack;
    packWithMistakes.mistakesDelegateAttached = true;
    // The thematic data is present, but tasmee hides its card and no other reason is left.
    ReaderSettingsConditions thematicInTasmee = pack;
    thematicInTasmee.thematicPresent = true;
    thematicInTasmee.tasmee = true;
    ReaderSettingsConditions thematicDownload = pack;
    thematicDownload.thematicDownloadAttached = true;
    ReaderSettingsConditions tasmeeDefaultPrint;
    tasmeeDefaultPrint.tasmee = true;
    const Case cases[] = {
        {plain, true, true},
        {otherFont, false, false},
        {pack, false, false},
        {packWithRecitations, false, true},
        {packWithMistakes, false, true},
        {thematicInTasmee, false, false},
        {thematicDownload, false, true},
        // Tasmee hides the thematic card but tajweed still applies to the default print.
        {tasmeeDefaultPrint, true, true},
    };
    // The row number goes into the failure messages, as the conditions themselves are not printed.
    int row = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(c.conditions.tajweedApplies(), c.tajweed) << "row " << row;
        EXPECT_EQ(c.conditions.colouringShown(), c.colouring) << "row " << row;
        // Comparing whole lists checks the order as well: colouring comes between appearance and
        // tools, and tools stays last.
        const std::vector<S> expected = c.colouring ? std::vector<S>{S::mushaf, S::appearance, S::colouring, S::tools}
                                                    : std::vector<S>{S::mushaf, S::appearance, S::tools};
        EXPECT_EQ(c.conditions.shownSections(), expected) << "row " << row;
        ++row;
    }
}

TEST(ReaderSettingsRulesTest, SizesOfTheWindowTheFramePickersAndTheSwatches)
{
    // 0.88 of 900 is 792. For 932 it would be 820.16, just over the cap of 820, so these two rows
    // lie on either side of it.
    EXPECT_DOUBLE_EQ(readerSettingsMaxSize({1440, 900}).height(), 792);
    EXPECT_DOUBLE_EQ(readerSettingsMaxSize({1440, 932}).height(), 820);
    EXPECT_DOUBLE_EQ(readerSettingsMaxSize({1440, 2000}).height(), 820);
    // The width is 1040 whatever the window's width.
    EXPECT_DOUBLE_EQ(readerSettingsMaxSize({3000, 900}).width(), 1040);

    // These are the two sides of the breakpoint: 487 stays one full-width column, while 488 splits
    // into (488 - 8) / 2 = 240.
    EXPECT_EQ(frameChoiceColumns(487), 1);
    EXPECT_EQ(frameChoiceColumns(488), 2);
    EXPECT_DOUBLE_EQ(frameChoiceWidth(487), 487);
    EXPECT_DOUBLE_EQ(frameChoiceWidth(488), 240);

    // One swatch has no gap to give up, and a count of 0 yields 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(readerSwatchWidth(500, 1), 500);
    EXPECT_DOUBLE_EQ(readerSwatchWidth(316, 3), 100);
    EXPECT_DOUBLE_EQ(readerSwatchWidth(316, 0), 0);
}

TEST(ReaderSettingsRulesTest, TheReadingModeCardAndItsSwitchRowsFollowTheFlowAndTheMode)
{
    const QSizeF wide(1400, 900), portraitSmall(600, 800);
    struct Case {
        PageFlow flow;
        bool forced;
        QSizeF window;
        QuranDisplayMode chosen;
        PageFlowCardRows rows;
    };
    // The expected flags are in the order shown, fillsWindow, pageCurl. The first three rows
    // differ in flow only: vertical has neither switch, horizontal has the curl, and the spread
    // has both.
    const Case cases[] = {
        {PageFlow::vertical, false, wide, QuranDisplayMode::defaultMode, {true, false, false}},
        {PageFlow::horizontal, false, wide, QuranDisplayMode::defaultMode, {true, false, true}},
        {PageFlow::spread, false, wide, QuranDisplayMode::defaultMode, {true, true, true}},
        // The spread in a small portrait window shows single pages: the card stays.
        {PageFlow::spread, false, portraitSmall, QuranDisplayMode::defaultMode, {true, true, true}},
        // Tasmee or a child's path: no card at all.
        {PageFlow::spread, true, wide, QuranDisplayMode::defaultMode, {false, false, false}},
        // The tafsir beside the page in a landscape window is not a page mode.
        {PageFlow::horizontal, false, wide, QuranDisplayMode::quranWithTafsirSide, {false, false, false}},
    };
    for (const Case& c : cases) {
        // The flags are compared one by one so that a failure tells which of them is wrong.
        const PageFlowCardRows rows = pageFlowCardRows(c.flow, c.forced, c.window, c.chosen);
        EXPECT_EQ(rows.shown, c.rows.shown) << toName(c.flow).toStdString() << " forced " << c.forced;
        EXPECT_EQ(rows.fillsWindow, c.rows.fillsWindow) << toName(c.flow).toStdString();
        EXPECT_EQ(rows.pageCurl, c.rows.pageCurl) << toName(c.flow).toStdString();
    }
}

} // namespace
} // namespace mushafcore
