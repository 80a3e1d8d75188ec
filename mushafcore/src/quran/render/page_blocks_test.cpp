/*
 * Checks the page block builder against a hand-made print of ten words and eight lines, and the
 * font size helper against worked numbers. The block tests take a renderer from the fixture, which
 * hands it the fixture's own store, so a test can add lines there before it builds a page. Several
 * of them flatten the returned blocks to word segments and compare ids, flags and glyph text by
 * position. The font size test needs no store and sets up its screens by hand.
 */
#include "mushafcore/page_blocks.h"
#include "quran/render/page_font_size.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

// A small print: ayah 1:1 (words 1-2 and its end glyph 3), 1:2 over two lines
// (words 4-5, then 6 and its end glyph 7), 2:1 (words 8-9, end glyph 10).
struct TinyPrint {
    std::shared_ptr<QpcV4AssetsStore> store = std::make_shared<QpcV4AssetsStore>();

    TinyPrint()
    {
        // Words 1 and 9 have two code points and the others one. The checks of the inserted space
        // and of the hizb mark depend on this.
        const struct {
            int id, surah, ayah, word;
            const char16_t* text;
        } words[] = {{1, 1, 1, 1, u"\uFB50\uFB51"}, {2, 1, 1, 2, u"\uFB52"}, {3, 1, 1, 3, u"\uFB53"},
                     {4, 1, 2, 1, u"\uFB54"},       {5, 1, 2, 2, u"\uFB55"}, {6, 1, 2, 3, u"\uFB56"},
                     {7, 1, 2, 4, u"\uFB57"},       {8, 2, 1, 1, u"\uFB58"}, {9, 2, 1, 2, u"\uFB59\uFB5A"},
                     {10, 2, 1, 3, u"\uFB5B"}};
        for (const auto& w : words)
            store->words.insert(w.id, QpcV4Word{w.id, w.surah, w.ayah, w.word, QString::fromUtf16(w.text)});
        using T = QpcV4LineType;
        store->lines.insert(1, {line(1, 1, T::surahName, 1), line(1, 2, T::ayah, {}, 1, 3), line(1, 3, T::ayah, {}, 4, 5),
                                line(1, 4, T::ayah, {}, 6, 7), line(1, 5, T::surahName, 2), line(1, 6, T::basmallah),
                                line(1, 7, T::ayah, {}, 8, 10), line(1, 8, T::basmallah)});
    }
    static QpcV4AyahInfoLine line(int page, int number, QpcV4LineType type, std::optional<int> surah = {},
                                  std::optional<int> first = {}, std::optional<int> last = {})
    {
        return QpcV4AyahInfoLine{page, number, type, false, surah, first, last, 0.0};
    }
    QpcV4PageRenderer renderer(bool pack = false) const
    {
        QpcV4PageRenderer r;
        r.store = store;
        // Surah 2 follows the seven ayahs of surah 1, so 2:1 gives 8. Zero stands for an ayah the
        // model does not know.
        r.ayahUqOf = [](int surah, int ayah) { return surah == 1 ? ayah : (surah == 2 ? 7 + ayah : 0); };
        r.plainTextOf = [](const QpcV4Word& w) { return QStringLiteral("w%1").arg(w.id); };
        r.keepEndMarkWords = pack;
        return r;
    }
};

// Passes over banner and basmalah blocks, so an index into the result counts segments across all
// the ayah lines of the page.
std::vector<QpcV4WordSegment> allSegments(const std::vector<QpcV4RenderBlock>& blocks)
{
    std::vector<QpcV4WordSegment> all;
    for (const QpcV4RenderBlock& block : blocks) {
        if (const auto* line = std::get_if<QpcV4AyahLineBlock>(&block))
            all.insert(all.end(), line->segments.begin(), line->segments.end());
    }
    return all;
}

TEST(PageBlocks, BuiltInPrintDropsEndGlyphsMarksTheWordBeforeAndSplitsOnlyThePagesFirstWord)
{
    const TinyPrint print;
    const std::vector<QpcV4RenderBlock> blocks = print.renderer().buildPage(1);
    // Banner, three ayah lines, banner, basmalah (of surah 2), the last ayah line; the
    // basmalah at the foot has no ayah line after it.
    ASSERT_EQ(blocks.size(), 7u);
    EXPECT_EQ(std::get<QpcV4SurahHeaderBlock>(blocks[0]).surahNumber, 1);
    // The stored basmalah line has no surah number, so this 2 has to be worked out from the lines
    // around it.
    EXPECT_EQ(std::get<QpcV4BasmallahBlock>(blocks[5]).surahNumber, 2);

    const std::vector<QpcV4WordSegment> segments = allSegments(blocks);
    std::vector<int> ids;
    std::vector<int> ends;
    for (const QpcV4WordSegment& s : segments) {
        ids.push_back(s.wordId);
        if (s.isAyahEnd)
            ends.push_back(s.wordId);
        EXPECT_FALSE(s.isEndMark);
    }
    // Ids 3, 7 and 10 are the end glyphs: they are gone, and the end flag sits on 2, 6 and 9
    // instead.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 5, 6, 8, 9}));
    EXPECT_EQ(ends, (std::vector<int>{2, 6, 9}));
    // The narrow no-break space goes after the first code point. Word 9 also has two code points
    // but stays as stored, since it does not open the page.
    EXPECT_EQ(segments[0].glyphText, QString::fromUtf16(u"\uFB50\u202F\uFB51"));
    for (size_t i = 1; i < segments.size(); ++i)
        EXPECT_EQ(segments[i].glyphText.count(QChar(0x202F)), 0) << i;
    // With glyph 3 dropped, index 3 is word 5 of ayah 1:2 and index 5 is word 8 of ayah 2:1, which
    // is 7 + 1 = 8.
    EXPECT_EQ(segments[3].ayahUq, 2);
    EXPECT_EQ(segments[5].ayahUq, 8);
    EXPECT_EQ(segments[5].plainText, QStringLiteral("w8"));
}

TEST(PageBlocks, PackPrintKeepsItsEndGlyphsAsMarkSegments)
{
    const TinyPrint print;
    const std::vector<QpcV4WordSegment> segments = allSegments(print.renderer(true).buildPage(1));
    ASSERT_EQ(segments.size(), 10u);
    for (const QpcV4WordSegment& s : segments) {
        const bool glyph = s.wordId == 3 || s.wordId == 7 || s.wordId == 10;
        EXPECT_EQ(s.isEndMark, glyph) << s.wordId;
        EXPECT_EQ(s.isAyahEnd, glyph) << s.wordId;
        // The fixture offers a plain text for these words too, such as "w3", so an empty one shows
        // that the renderer leaves it out for marks.
        if (glyph) {
            EXPECT_TRUE(s.plainText.isEmpty());
        }
    }
    EXPECT_EQ(segments[0].glyphText, QString::fromUtf16(u"\uFB50\uFB51")); // no word is changed on a pack print
}

TEST(PageBlocks, EndMapsAndTheInsertionSkipAWholeLineOfUnknownAyahs)
{
    TinyPrint print;
    QpcV4PageRenderer renderer = print.renderer();
    // Keys are surah * 1000 + ayah, so 1:2 is 1002. Its end word is 6, the word before the glyph,
    // while its highest word index, 4, is that of glyph 7 itself.
    const AyahEndMaps maps = renderer.buildAyahEndMaps(print.store->lines.value(1));
    EXPECT_EQ(maps.endWordIdByAyahKey.value(1002), 6);
    EXPECT_EQ(maps.maxWordIndexByAyahKey.value(1002), 4);
    EXPECT_EQ(maps.endWordIdByAyahKey.value(2001), 9);

    // Ayah 1:1 is unknown to the model: its line adds nothing, and the next line's first word takes the space.
    renderer.ayahUqOf = [](int surah, int ayah) { return surah == 1 && ayah == 1 ? 0 : surah * 10 + ayah; };
    const std::vector<QpcV4WordSegment> segments = allSegments(renderer.buildPage(1));
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(segments[0].wordId, 4);
    // Word 4 has a single code point, so the space after the first code point ends the text.
    EXPECT_EQ(segments[0].glyphText, QString::fromUtf16(u"\uFB54\u202F"));
}

TEST(PageBlocks, MissingFieldsAndPagesGiveNoBlocks)
{
    TinyPrint print;
    using T = QpcV4LineType;
    // Each line lacks something its type needs: a surah number, a last word, a first word, or a
    // following ayah line that gives blocks. Words 1 and 3 do exist in the store, so the empty
    // page comes from the missing fields.
    print.store->lines.insert(2, {TinyPrint::line(2, 1, T::surahName), TinyPrint::line(2, 2, T::ayah, {}, 1, {}),
                                  TinyPrint::line(2, 3, T::ayah, {}, {}, 3), TinyPrint::line(2, 4, T::basmallah)});
    const QpcV4PageRenderer renderer = print.renderer();
    EXPECT_TRUE(renderer.buildPage(2).empty());
    // The store holds no lines under 0 or 605; asking for such a page gives an empty list.
    EXPECT_TRUE(renderer.buildPage(0).empty());
    EXPECT_TRUE(renderer.buildPage(605).empty());
}

TEST(PageBlocks, WordGapOfAPackLine)
{
    TinyPrint print;
    QpcV4PageRenderer renderer = print.renderer(true);
    renderer.pageLineEm = [](int) { return 16.4; };
    renderer.wordGapEm = 0.18;
    std::vector<QpcV4WordSegment> eight(8);
    eight[3].hasHizbMark = true;
    QpcV4AyahInfoLine line = TinyPrint::line(1, 2, QpcV4LineType::ayah);
    // The expected gap is the room left on the line shared among the gaps, but at least 0.18. For
    // own = 14.0 that is (16.4 - 14.0) / 8 = 0.3; for 15.0 it is 0.175, raised to 0.18. A centred
    // line, or one with no width of its own, gets 0.18, and a single segment has no gap at all.
    struct Row {
        bool centred;
        double own;
        size_t segments;
        double gap;
    };
    // gaps = 8 segments + 1 hizb mark - 1 = 8.
    for (const Row& row : {Row{false, 15.0, 8, 0.18}, Row{false, 14.0, 8, 0.3}, Row{false, 0.0, 8, 0.18},
                           Row{true, 14.0, 8, 0.18}, Row{false, 14.0, 1, 0.0}}) {
        line.isCentered = row.centred;
        line.lineEm = row.own;
        std::vector<QpcV4WordSegment> segments(eight.begin(), eight.begin() + static_cast<long>(row.segments));
        if (row.segments == 1)
            segments[0].hasHizbMark = false;
        EXPECT_NEAR(renderer.wordGapOf(line, segments, 1), row.gap, 1e-12) << row.own << " " << row.centred;
    }
    // Without a page line width the gap is 0, not the 0.18 minimum.
    renderer.pageLineEm = nullptr;
    EXPECT_EQ(renderer.wordGapOf(line, eight, 1), 0.0);
}

TEST(PageBlocks, HizbMarkNeedsMoreThanOneCodePoint)
{
    TinyPrint print;
    QpcV4PageRenderer renderer = print.renderer(true);
    renderer.hizbMarkWordIds = {2, 9};
    const std::vector<QpcV4WordSegment> segments = allSegments(renderer.buildPage(1));
    for (const QpcV4WordSegment& s : segments)
        EXPECT_EQ(s.hasHizbMark, s.wordId == 9) << s.wordId; // word 2 is one code point
}

TEST(PageFontSize, WorkedExamples)
{
    // Leaves the factors at 1.0, unlike forWindow, so the expected sizes are the unscaled ones.
    const auto at = [](double w, double h) {
        ScreenMetrics screen;
        screen.window = QSizeF(w, h);
        return screen;
    };
    struct Row {
        QSizeF window;
        int page;
        double size;
    };
    // The 350 x 350 row shows that a square counts as portrait and that the narrow-window size 20
    // wins over the 25 of page 1.
    for (const Row& row : {Row{{1000, 1400}, 70, 15}, Row{{1000, 1400}, 3, 15}, Row{{350, 350}, 1, 20},
                           Row{{400, 900}, 70, 23.5}, Row{{400, 900}, 3, 23.1}, Row{{400, 900}, 1, 25},
                           Row{{400, 900}, 593, 23}, Row{{400, 900}, 501, 23.7}, Row{{1400, 1000}, 70, 35}}) {
        EXPECT_DOUBLE_EQ(PageFontSizeHelper::getFontSize(row.page - 1, at(row.window.width(), row.window.height())), row.size)
            << row.window.width() << "x" << row.window.height() << " page " << row.page;
    }
    EXPECT_DOUBLE_EQ(PageFontSizeHelper::regularFontSize(at(400, 900)), 23.1);
    ScreenMetrics scaled = at(400, 900);
    scaled.fontFactor = 2;
    // Index 69 is page 70, so 23.5 * 2 = 47.
    EXPECT_DOUBLE_EQ(PageFontSizeHelper::getFontSize(69, scaled), 47);

    EXPECT_DOUBLE_EQ(PageFontSizeHelper::hafsFontSize(at(400, 900), 392.72727272727275), 22);
    // A width of 100 is held at the factor 0.6, giving 13.2, which the lower bound lifts to 16.
    // The next case is held at 1.6 and cut by a tenth for landscape: 22 * 1.6 * 0.9 = 31.68.
    EXPECT_DOUBLE_EQ(PageFontSizeHelper::hafsFontSize(at(400, 900), 100), 16);
    EXPECT_NEAR(PageFontSizeHelper::hafsFontSize(at(2400, 1000), 2000), 31.68, 1e-9);
    EXPECT_DOUBLE_EQ(PageFontSizeHelper::hafsFontSize(at(392.72727272727275, 900), 0), 22);
    EXPECT_TRUE(at(500, 500).isPortrait());
}

} // namespace
} // namespace mushafcore
