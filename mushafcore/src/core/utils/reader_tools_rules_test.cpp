/*
 * Checks the reader tools' arithmetic with worked numbers, and the index rules against generated
 * surah data from the test fixture. The page tests concentrate on the two ends of the mushaf and
 * on fractional pages. The index tests depend on the fixture having all 114 surahs in order, since
 * they compare fixed indexes and page owners.
 */
#include "core/utils/reader_tools_rules.h"

#include "mushafcore/testing/quran_fixture.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

const std::vector<SurahNamesModel>& toolSurahNames() { return test::generatedSurahNames(); }

TEST(PageJumpRules, DragStepAndRoundingStayInsideTheMushaf)
{
    // 30 px rightwards is 9.9 pages on, whatever the track's width.
    EXPECT_NEAR(PageJump::dragged(100, 30), 109.9, 1e-9);
    // 30 px at 0.33 pages each is 9.9. The comparison allows a tiny error because 0.33 has no
    // exact binary form.
    EXPECT_NEAR(PageJump::dragged(100, -30), 90.1, 1e-9);
    // 600 + 33 would be 633 and 3 - 33 would be -30, so both drags end at the nearest page of the
    // mushaf.
    EXPECT_EQ(PageJump::dragged(600, 100), 604);
    EXPECT_EQ(PageJump::dragged(3, -100), 1);
    // Steps move from the fractional value: 12.4 becomes 13.4, shown as 13.
    EXPECT_NEAR(PageJump::stepped(12.4, 1), 13.4, 1e-9);
    EXPECT_EQ(PageJump::rounded(13.4), 13);
    EXPECT_EQ(PageJump::stepped(604, 1), 604);
    EXPECT_EQ(PageJump::stepped(1, -1), 1);
    // These two lie on either side of the rounding point: a half goes up, anything less goes down.
    EXPECT_EQ(PageJump::rounded(99.5), 100);
    EXPECT_EQ(PageJump::rounded(99.49), 99);
    EXPECT_NEAR(PageJump::thumbAlignment(250), 2.0 * 249 / 603 - 1, 1e-12);
    // The ends can be compared exactly, as the fraction there is exactly 0 or 1.
    EXPECT_EQ(PageJump::thumbAlignment(1), -1);
    EXPECT_EQ(PageJump::thumbAlignment(604), 1);
    EXPECT_EQ(PageJump::initial(std::nullopt), 1);
    EXPECT_EQ(PageJump::initial(250), 250);
    // A reader page beyond the mushaf is clamped, not replaced by page 1.
    EXPECT_EQ(PageJump::initial(9000), 604);
}

TEST(IndexRulesTest, SurahFilterRanksNumbersThenNames)
{
    const std::vector<SurahNamesModel>& names = toolSurahNames();
    // Stops here if the fixture is incomplete, as the indexes below would then mean nothing.
    ASSERT_EQ(names.size(), 114u);
    // 0-based indexes: surah 2, then 20 to 29.
    EXPECT_EQ(IndexRules::surahMatches(QStringLiteral("2"), names),
              (std::vector<int>{1, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}));
    // The Arabic-Indic digit for 2 has to find the same surah first as the Latin one.
    EXPECT_EQ(IndexRules::surahMatches(QStringLiteral("٢"), names).front(), 1);
    EXPECT_TRUE(IndexRules::surahMatches(QStringLiteral("xyzxyz"), names).empty());
    // Nothing typed lists every surah in order, so Enter opens surah 1.
    const std::vector<int> all = IndexRules::surahMatches(QString(), names);
    ASSERT_EQ(all.size(), 114u);
    EXPECT_EQ(all.front(), 0);
    EXPECT_EQ(IndexRules::surahMatches(QStringLiteral("الناس"), names).front(), 113);
}

TEST(IndexRulesTest, PageOwnersNameTheLastSurahOfASharedPage)
{
    const std::vector<SurahModel>& surahs = test::generatedSurahs();
    QStringList names;
    for (const SurahNamesModel& s : toolSurahNames())
        names << s.name;
    // The page is read through a callback, so the rule itself does not depend on the field that
    // holds it; the test uses the stored page.
    const QStringList owners
        = IndexRules::pageOwners(surahs, names, [](const AyahModel& ayah) { return ayah.storedPage; });
    // 604 pages plus the unused entry 0. The assertion has to stop the test, since entry 604 is
    // read below.
    ASSERT_EQ(owners.size(), 605);
    EXPECT_TRUE(owners[0].isEmpty());
    EXPECT_EQ(owners[1], QStringLiteral("الفاتحة"));
    EXPECT_EQ(owners[2], QStringLiteral("البقرة"));
    // Page 604 holds surahs 112 to 114.
    EXPECT_EQ(owners[604], QStringLiteral("الناس"));
    // Fewer names than surahs: the unnamed surahs label nothing.
    const QStringList few = IndexRules::pageOwners(surahs, names.mid(0, 1), [](const AyahModel& a) { return a.storedPage; });
    EXPECT_EQ(few[1], QStringLiteral("الفاتحة"));
    // With a single name only the first surah is processed, so the pages after it keep their empty
    // label.
    EXPECT_TRUE(few[604].isEmpty());
}

TEST(IndexRulesTest, GridsOpenWithTheCurrentRowSecondFromTop)
{
    struct Case {
        std::optional<int> index;
        int columns;
        double rowHeight;
        double offset;
    };
    // Index 3 is in row 1, already second from the top, so nothing scrolls. Index 603 in 3 columns
    // is in row 201, giving 200 * (62 + 8) = 14000. A negative index is treated like none.
    const Case cases[] = {{std::nullopt, 2, 96, 0}, {0, 2, 96, 0}, {3, 2, 96, 0}, {10, 2, 96, 4 * 104.0},
                          {603, 3, 62, 200 * 70.0}, {-4, 3, 62, 0}};
    // The -1 only stands in for a missing index in the failure message.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(IndexRules::openingOffset(c.index, c.columns, c.rowHeight), c.offset) << c.index.value_or(-1);
    // The scale is held between 1 and 2, so 3 doubles the row, 0.8 leaves it as it is and 1.5
    // applies in full.
    EXPECT_EQ(IndexRules::scaledRowHeight(96, 3), 192);
    EXPECT_EQ(IndexRules::scaledRowHeight(96, 0.8), 96);
    EXPECT_DOUBLE_EQ(IndexRules::scaledRowHeight(62, 1.5), 93);
}

TEST(IndexRulesTest, SurahMetaWordOrderAndDigitsByLanguage)
{
    // The language decides the digits and the joiner as well as the words: an Arabic comma here, a
    // middle dot in English.
    EXPECT_EQ(IndexRules::surahMeta(QStringLiteral("ar"), 7, true), QStringLiteral("مكية، آياتها: ٧"));
    EXPECT_EQ(IndexRules::surahMeta(QStringLiteral("en"), 286, false), QStringLiteral("Medinan · 286 verses"));
    // The generated metadata names the place in English.
    EXPECT_TRUE(IndexRules::isMeccan(QStringLiteral("Meccan")));
    EXPECT_TRUE(IndexRules::isMeccan(QStringLiteral("مكية")));
    EXPECT_FALSE(IndexRules::isMeccan(QStringLiteral("Medinan")));
    EXPECT_FALSE(IndexRules::isMeccan(QStringLiteral("مدنية")));
}

TEST(ToolSheetSizes, LandscapeTakesHalfTheWidthAndPortraitTheDialogDefault)
{
    // Half of 1600 is 800, and 0.9 of 900 is 810.
    const ToolSheetSize wide = toolSheetSize({1600, 900});
    ASSERT_TRUE(wide.maxWidth.has_value());
    EXPECT_DOUBLE_EQ(*wide.maxWidth, 800);
    EXPECT_DOUBLE_EQ(wide.height, 810);
    // In portrait the height is 0.8 of 1200, and the width is left to the dialog.
    const ToolSheetSize tall = toolSheetSize({900, 1200});
    EXPECT_FALSE(tall.maxWidth.has_value());
    EXPECT_DOUBLE_EQ(tall.height, 960);

    // 0.72 of 1440 is 1036.8, capped at 900, while 664.2 is within the height's limits.
    EXPECT_EQ(surahInfoFrameSize(1440, 810), QSizeF(900, 810 * 0.82));
    // 288 and 246 both fall below their minimums and are raised to them.
    EXPECT_EQ(surahInfoFrameSize(400, 300), QSizeF(420, 400));
}

} // namespace
} // namespace mushafcore
