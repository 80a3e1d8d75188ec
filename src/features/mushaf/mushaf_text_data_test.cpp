// A text edition's data read from the decoded file, and the page queries on it.

#include "features/mushaf/mushaf_source.h"
#include "features/mushaf/mushaf_text_data.h"
#include "utils/json.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Json::parse runs first, so malformed JSON would raise the parser's own error and not reach
// fromJson. The literals here must therefore be well-formed.
MushafTextData dataOf(const char* json) { return MushafTextData::fromJson(Json::parse(json)); }

// Arabic-Indic digits of a decimal number, written independently of the reader.
QString indic(int number)
{
    // Shifts each decimal digit by its distance from '0': 286 gives U+0662, U+0668, U+0666.
    QString digits;
    for (const QChar c : QString::number(number))
        digits.append(QChar(0x0660 + (c.unicode() - u'0')));
    return digits;
}

// Draws the line between skipping and failing. An entry that is no list, or is shorter than three,
// is dropped and the file still loads; a wrong type in a number slot of a long enough entry
// rejects the whole file.
TEST(MushafTextDataTest, StrictnessOfTheDataFile)
{
    // Pairs worth comparing: [2] is too short and skipped, while ["1", 1, ...] has the right
    // length and a string for a number, so it throws. A null page list is accepted but an object
    // in its place is not.
    const struct {
        const char* json;
        bool valid;
    } cases[] = {
        {R"({})", true},
        {R"({"first": 3})", true},
        {R"({"first": "3"})", false},
        {R"({"pages": "604"})", false},
        {R"({"pages": 604.9})", true},
        {R"({"surahs": {}})", false},
        {R"({"surahs": [[1, 1, "الفاتحة"], [2], "x", [3, 50]]})", true},
        {R"({"surahs": [["1", 1, "الفاتحة"]]})", false},
        {R"({"surahs": [[1, null, "الفاتحة"]]})", false},
        {R"({"surahs": [[1, 1, 5]]})", true},
        {R"({"p": []})", false},
        {R"({"p": {"1": {}}})", false},
        {R"({"p": {"1": null, "x": 5, "2": [[2, 5], "y", [2, 1, 7]]}})", true},
        {R"({"p": {"2": [["2", 1, "الم"]]}})", false},
        {R"({"p": {"2": [[2, "1", "الم"]]}})", false},
        {R"({"l": "lines"})", false},
        {R"({"l": {"3": [[7, 0, ["a"]], [1, 0, null], [2, "ignored", ["b"]]]}})", true},
        {R"({"l": {"3": [["1", 0, ["a"]]]}})", false},
        {R"({"l": {"3": [[3, 0, "words"]]}})", false},
        {R"({"l": {"3": [[3, 0, {}]]}})", false},
    };
    for (const auto& c : cases) {
        // Adds the JSON text to a failure message, since the assertions below are shared by all
        // rows.
        SCOPED_TRACE(c.json);
        if (c.valid)
            EXPECT_NO_THROW(dataOf(c.json));
        else
            EXPECT_THROW(dataOf(c.json), MushafDataError);
    }
    // The root must be an object; a list fails before a single key is looked up.
    EXPECT_THROW(MushafTextData::fromJson(Json::parse("[1]")), MushafDataError);
}

TEST(MushafTextDataTest, ReadsRecordsAndSkipsEntriesOfTheWrongShape)
{
    // Mixes good and bad entries in one file, so that a skipped one can be seen not to disturb its
    // neighbours. The "x" page holds a well-formed ayah, which shows that the key alone causes the
    // skip.
    const MushafTextData data = dataOf(R"({
        "pages": 12.7, "basmala": 5,
        "surahs": [[1, 1, "الفاتحة"], [2], "x", [2.9, 2, 7]],
        "p": {"2": [[2, 5], "y", [2, 1, ["الم"]], [2, 2, "ذلك"]], "x": [[9, 9, "skipped"]], "4": null},
        "l": {"3": [[7, 0, ["a", 9]], [1, 0, null], [2, "ignored", ["b"]], [5, 0]]}})");
    // 12.7 is cut to 12, not rounded to 13. In the same way 2.9 becomes surah 2 below.
    EXPECT_EQ(data.pageCount(), 12);
    EXPECT_EQ(data.basmala(), QStringLiteral("5"));
    EXPECT_EQ(data.surahs(),
              (QList<MushafTextSurah>{{1, 1, QStringLiteral("الفاتحة")}, {2, 2, QStringLiteral("7")}}));

    const MushafTextPage flowing = data.page(2);
    EXPECT_FALSE(flowing.isLined());
    EXPECT_EQ(flowing.number, 2);
    // Text slots take any JSON value: the list holding one word is kept as its JSON text, brackets
    // and quotes included.
    EXPECT_EQ(flowing.ayat,
              (QList<MushafAyah>{{2, 1, QStringLiteral(R"(["الم"])")}, {2, 2, QStringLiteral("ذلك")}}));

    const MushafTextPage lined = data.page(3);
    ASSERT_TRUE(lined.isLined());
    // Four entries give three lines, because [5, 0] has only two elements. Kind 7 reads as an ayah
    // line, the null word list as a line without words, and the number 9 as the word "9".
    EXPECT_EQ(lined.lines, (QList<MushafLine>{{MushafLineKind::ayah, {QStringLiteral("a"), QStringLiteral("9")}},
                                              {MushafLineKind::surahName, {}},
                                              {MushafLineKind::basmala, {QStringLiteral("b")}}}));

    EXPECT_EQ(dataOf(R"({"basmala": null})").basmala(), QString());
    EXPECT_EQ(dataOf(R"({"basmala": "بسم"})").basmala(), QStringLiteral("بسم"));
    // Four ways to have nothing: page 0, a page without a key, a page whose list is null, and a
    // page past the count of 12. page() does no range check; the missing hash entry gives the
    // empty lists.
    for (const int empty : {0, 1, 4, 13}) {
        const MushafTextPage page = data.page(empty);
        EXPECT_TRUE(page.ayat.isEmpty() && page.lines.isEmpty()) << empty;
    }
    EXPECT_EQ(data.nameOf(2), QStringLiteral("7"));
    EXPECT_EQ(data.nameOf(3), QString());
}

// Covers what may surround or split the digits, and what turns a word into ordinary text.
TEST(MushafTextDataTest, AyahNumberWords)
{
    // The digits one and two. The reader goes from 0 to 1, then 1 * 10 + 2 = 12.
    const QString twelve = QStringLiteral(u"\u0661\u0662");
    const struct {
        QString word;
        std::optional<int> number;
    } cases[] = {
        {twelve, 12},
        {QStringLiteral(u"\u200F") + twelve, 12},
        {QStringLiteral(u"\u0661\u0640\u0662"), 12},
        {QStringLiteral(u"\u200E\u00A0\u0662\u0668\u0666\uFEFF\u202F "), 286},
        {QStringLiteral(u" \u200B\u0660\u200C\u0667\u200D "), 7},
        {twelve + u'a', std::nullopt},
        {QStringLiteral("12"), std::nullopt},
        {QStringLiteral(u"\u06F1\u06F2"), std::nullopt}, // Persian digits are not the print's
        {QStringLiteral(u"\u0661 \u0662"), std::nullopt},
        {QStringLiteral(u"\u200F\u0640"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral(u"\u06DD\u0661"), std::nullopt}, // the end mark itself is not a digit
    };
    for (const auto& c : cases) {
        // The words hold invisible characters, so several rows look alike in the trace; the
        // expected number helps to tell them apart.
        SCOPED_TRACE(c.word.toStdString());
        EXPECT_EQ(asAyahNumber(c.word), c.number);
    }
    // Steps over the changes in digit count, 9 to 10 and 99 to 255, with a direction mark in front
    // each time.
    for (const int n : {1, 9, 10, 99, 255, 286})
        EXPECT_EQ(asAyahNumber(QStringLiteral(u"\u200F") + indic(n)), n);
}

// Builds one file with flowing, lined, mixed and absent pages, then checks which surah each number
// word is credited to.
TEST(MushafTextDataTest, AyatOnLinedAndFlowingPages)
{
    // Surahs 3 and 4 share start page 5, so page 5 has two openings to hand out, and page 6 must
    // begin in surah 4, the later of the two.
    const Json table = Json::parse(R"([[1, 1, "الفاتحة"], [2, 2, "البقرة"], [3, 5, "آل عمران"], [4, 5, "النساء"],
        [5, 6, "المائدة"]])");
    // Makes one entry in the file's form: kind, a middle value the reader ignores, and the words
    // as UTF-8 strings.
    const auto line = [](int kind, const QStringList& words) {
        Json list = Json::array();
        for (const QString& word : words)
            list.push_back(toStd(word));
        return Json::array({kind, 0, list});
    };
    // Placed before the digits in one word and after them in another, since the mark has to be
    // dropped on both sides.
    const QString rlm = QStringLiteral(u"\u200F");
    Json file = Json::object();
    file["pages"] = 6;
    file["surahs"] = table;
    // Page 3: surah 2 runs on from page 2; an ayah's number word counts where it stands.
    file["l"]["3"] = Json::array({line(3, {QStringLiteral("ذَٰلِكَ"), rlm + indic(2), QStringLiteral("ٱلَّذِينَ")}),
                                  line(3, {QStringLiteral("يُؤْمِنُونَ"), indic(3) + rlm}),
                                  line(3, {QStringLiteral(u"\u0661\u0640\u0665")})});
    // Page 5 opens two surahs; the basmala line's number counts like an ayah line's.
    file["l"]["5"] = Json::array({line(3, {indic(200)}), line(1, {QStringLiteral("سورة"), QStringLiteral("آل عمران")}),
                                  line(2, {QStringLiteral("بِسْمِ"), indic(1)}), line(3, {indic(2)}),
                                  line(1, {QStringLiteral("سورة النساء")}), line(3, {indic(1), QStringLiteral("12")}),
                                  line(1, {QStringLiteral("a name line the table does not know")}),
                                  line(3, {indic(2)})});
    // Page 6 prints two name lines for the one surah that the table opens there.
    file["l"]["6"] = Json::array({line(3, {indic(176)}), line(1, {QStringLiteral("المائدة")}), line(3, {indic(1)}),
                                  line(1, {QStringLiteral("again")}), line(3, {indic(2)})});
    // The only page with ayahs and no lines, so ayatOn copies the pairs as they stand and does not
    // consult the surah table.
    file["p"]["2"] = Json::array({Json::array({2, 1, "الم"}), Json::array({2, 2, "ذلك الكتاب"})});
    // A page with both lists is lined: the ayah list is not read.
    file["p"]["6"] = Json::array({Json::array({9, 9, "ignored"})});
    const MushafTextData data = MushafTextData::fromJson(file);

    // Page 5 traced: 200 falls to surah 2, running from before. The first name line switches to 3,
    // which takes 1 and 2; the next switches to 4, which takes 1. The Latin "12" is no number
    // word, and the third name line finds no opening left, so the last 2 stays in surah 4.
    const struct {
        int page;
        QList<SurahAyah> ayat;
    } cases[] = {
        {1, {}},
        {2, {{2, 1}, {2, 2}}},
        {3, {{2, 2}, {2, 3}, {2, 15}}},
        {4, {}},
        {5, {{2, 200}, {3, 1}, {3, 2}, {4, 1}, {4, 2}}},
        {6, {{4, 176}, {5, 1}, {5, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(data.ayatOn(c.page), c.ayat);
    }
}

// Checks the three lookups side by side, because they differ only in how they treat a surah that
// starts on the page asked for.
TEST(MushafTextDataTest, SurahLookupsWalkTheTable)
{
    const MushafTextData data = dataOf(R"({"surahs": [[1, 1, "a"], [2, 2, "b"], [3, 50, "c"], [4, 50, "d"],
        [5, 77, "e"]]})");
    // Page 50 separates them best: surahs 3 and 4 open there, so the surah at the page is 4 while
    // the one running before it is 2. Page 0 lies before each start and falls back to the first
    // row.
    const struct {
        int page;
        int at;
        int before;
        QList<int> opening;
    } cases[] = {
        {0, 1, 1, {}},     {1, 1, 1, {1}},    {2, 2, 1, {2}},  {3, 2, 2, {}},
        {49, 2, 2, {}},    {50, 4, 2, {3, 4}}, {51, 4, 4, {}}, {77, 5, 4, {5}},
        {600, 5, 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(data.surahAt(c.page), c.at);
        EXPECT_EQ(data.lastSurahBefore(c.page), c.before);
        EXPECT_EQ(data.surahsOpeningOn(c.page), c.opening);
    }

    // Without a table both lookups answer 1, yet nameOf(1) is empty: the fallback number does not
    // mean that a row exists.
    const MushafTextData empty = dataOf(R"({"pages": 3})");
    for (const int page : {0, 1, 2, 604}) {
        EXPECT_EQ(empty.surahAt(page), 1);
        EXPECT_EQ(empty.lastSurahBefore(page), 1);
        EXPECT_TRUE(empty.surahsOpeningOn(page).isEmpty());
    }
    EXPECT_EQ(empty.nameOf(1), QString());
}

// findJuzPages gives either thirty pages or an empty list, so removing a single juz start is
// enough to empty the result.
TEST(MushafTextDataTest, JuzPagesAreTheFirstPageOfEachJuzStart)
{
    // Page p carries the start of juz p; page 31 repeats the start of juz 1, which must not move it.
    Json file = Json::object();
    file["pages"] = 31;
    for (int juz = 1; juz <= 30; ++juz) {
        // The table steps by quarters, eight to a juz: juz 1 is index 0 and juz 17 is index 8 * 16
        // = 128. The start is put second on its page, behind another ayah, so looking at the first
        // ayah alone would miss it.
        const SurahAyah start = kQuarterStarts[static_cast<std::size_t>(8 * (juz - 1))];
        file["p"][std::to_string(juz)] = Json::array({Json::array({start.surah, start.ayah + 1, "x"}),
                                                      Json::array({start.surah, start.ayah, "start"})});
    }
    file["p"]["31"] = Json::array({Json::array({1, 1, "again"})});
    QList<int> expected;
    for (int page = 1; page <= 30; ++page)
        expected.append(page);
    EXPECT_EQ(TextMushafSource::findJuzPages(MushafTextData::fromJson(file)), expected);

    // One juz start on no page: nothing is known.
    file["p"]["17"] = Json::array();
    // Juz 17 starts at index 128 and was only on page 17, which is now an empty list.
    EXPECT_TRUE(TextMushafSource::findJuzPages(MushafTextData::fromJson(file)).isEmpty());
    // Within the page count only.
    file["p"]["17"] = Json::array({Json::array({kQuarterStarts[128].surah, kQuarterStarts[128].ayah, "juz 17"})});
    // Page 30 still holds the start of juz 30, but with a count of 29 it is out of range.
    file["pages"] = 29;
    EXPECT_TRUE(TextMushafSource::findJuzPages(MushafTextData::fromJson(file)).isEmpty());
    // No page count: no juz found.
    file.erase("pages");
    // A missing count reads as 0, which leaves no page to search.
    EXPECT_TRUE(TextMushafSource::findJuzPages(MushafTextData::fromJson(file)).isEmpty());
}

// The metadata reader is more lenient than fromJson: a string where a number belongs drops that
// entry and keeps the rest. A container of the wrong type still throws.
TEST(MushafTextDataTest, ImageMetaSkipsBadEntries)
{
    const struct {
        const char* json;
        QList<MushafTextSurah> surahs;
        int juzCount;
    } cases[] = {
        {R"({})", {}, 0},
        {R"({"other": 1, "surahs": [[1, 2, "الفاتحة"], [2, 3, 5], [3], "x", ["4", 5, "n"], [5, 6.8, "m", "extra"]]})",
         {{1, 2, QStringLiteral("الفاتحة")}, {5, 6, QStringLiteral("m")}},
         0},
        {R"({"juz": [2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30]})", {}, 0},
        {R"({"juz": [2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31.5]})", {}, 30},
        {R"({"juz": [2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,"x",17,18,19,20,21,22,23,24,25,26,27,28,29,30,31]})", {}, 30},
        {R"({"juz": [2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32]})", {}, 0},
    };
    // The juz rows hold 29, 30, 30 and 31 numbers. Only exactly thirty are accepted, counted after
    // the "x" is dropped; any other count gives an empty list, not a partial one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const MushafContents contents = ImageMushafSource::parseMeta(Json::parse(c.json));
        EXPECT_EQ(contents.surahs, c.surahs);
        // Has to be an ASSERT: it ends the test on a wrong size, so first() and last() below are
        // not called on an empty list.
        ASSERT_EQ(contents.juzPages.size(), c.juzCount);
        if (c.juzCount == 30) {
            EXPECT_EQ(contents.juzPages.first(), 2);
            // The row ending in 31.5 expects 31, so fractions are cut here as well.
            EXPECT_EQ(contents.juzPages.last(), 31);
        }
    }
    for (const char* invalid : {R"({"surahs": {}})", R"({"juz": 30})", R"({"surahs": "x"})", R"([])"})
        EXPECT_THROW(ImageMushafSource::parseMeta(Json::parse(invalid)), MushafDataError) << invalid;
}

// Numbers are padded to at least three digits and longer ones are left whole, so 7 gives "007" and
// 1000 stays "1000".
TEST(MushafTextDataTest, LeafNames)
{
    const struct {
        int page;
        const char* name;
    } cases[] = {{1, "001.webp"}, {7, "007.webp"}, {42, "042.webp"}, {522, "522.webp"}, {1000, "1000.webp"}};
    for (const auto& c : cases)
        EXPECT_EQ(ImageMushafSource::leafName(c.page), QString::fromLatin1(c.name));
    // The folder is passed without a trailing slash; the separator is added by leafFile.
    EXPECT_EQ(ImageMushafSource::leafFile(QStringLiteral("/x/y"), 7), QStringLiteral("/x/y/007.webp"));
}

} // namespace
} // namespace zorva
