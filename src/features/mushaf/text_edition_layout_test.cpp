// The arithmetic of a text edition's leaf.

#include "features/mushaf/text_edition_layout.h"
#include "utils/json.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace text_leaf;

// Only four surahs are listed, so that a case with surah 50 can look up a name the table lacks.
MushafTextData tableData()
{
    return MushafTextData::fromJson(Json::parse(R"({"basmala": "بسم الله",
        "surahs": [[8, 177, "الأنفال"], [9, 187, "التوبة"], [113, 604, "الفلق"], [114, 604, "الناس"]]})"));
}

TEST(TextEditionLayoutTest, FlowingBlocks)
{
    const MushafTextData data = tableData();
    // Each text is built from its own numbers, such as t2:5, so an ayah put in the wrong block
    // shows up by name when a case fails.
    const auto page = [](const QList<QPair<int, int>>& ayat) {
        MushafTextPage made;
        for (const auto& [surah, ayah] : ayat)
            made.ayat.append({surah, ayah, QStringLiteral("t%1:%2").arg(surah).arg(ayah)});
        return made;
    };
    const auto run = [](const QList<QPair<int, int>>& ayat) {
        LeafBlock block;
        for (const auto& [surah, ayah] : ayat)
            block.ayat.append({surah, ayah, QStringLiteral("t%1:%2").arg(surah).arg(ayah)});
        return block;
    };
    // The initialisers follow the field order of LeafBlock: ayat, kind, text, surah. A band has no
    // ayat, and its name goes in as text.
    const auto band = [](int surah, const char* name) {
        return LeafBlock{{}, LeafBlockKind::band, QString::fromUtf8(name), surah};
    };
    const LeafBlock basmala{{}, LeafBlockKind::basmala, QStringLiteral("بسم الله"), 0};

    // Ayah 1 of a surah is what opens a band: 2:5 starts mid-surah and gets none, while 113:1,
    // 113:2, 114:1 gives six blocks, a band, a basmala and a run for each surah. A surah that is
    // not in the table still gets its band, with an empty name.
    const struct {
        const char* name;
        QList<QPair<int, int>> ayat;
        QList<LeafBlock> blocks;
    } cases[] = {
        {"mid-surah", {{2, 5}, {2, 6}}, {run({{2, 5}, {2, 6}})}},
        {"surah 9 opens without a basmala", {{9, 1}, {9, 2}}, {band(9, "التوبة"), run({{9, 1}, {9, 2}})}},
        {"a run before a band", {{8, 75}, {9, 1}}, {run({{8, 75}}), band(9, "التوبة"), run({{9, 1}})}},
        {"two surahs", {{113, 1}, {113, 2}, {114, 1}},
         {band(113, "الفلق"), basmala, run({{113, 1}, {113, 2}}), band(114, "الناس"), basmala, run({{114, 1}})}},
        {"a surah outside the table", {{50, 1}}, {band(50, ""), basmala, run({{50, 1}})}},
        {"no ayahs", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(flowingBlocks(page(c.ayat), data), c.blocks);
    }
}

TEST(TextEditionLayoutTest, AyahNumberWordsOfTheLeaf)
{
    // Direction marks and spaces around or between Arabic-Indic digits are dropped, but a letter,
    // a tatweel or a Western digit disqualifies the word, and so does a word with no digit left.
    const struct {
        QString word;
        std::optional<QString> digits;
    } cases[] = {
        {QStringLiteral(u"\u0661\u0662"), QStringLiteral(u"\u0661\u0662")},
        {QStringLiteral(u"\u200F\u0661\u0662\u200F"), QStringLiteral(u"\u0661\u0662")},
        {QStringLiteral(u"\u0661 \u0662"), QStringLiteral(u"\u0661\u0662")},
        {QStringLiteral(u"\u0661\u0640\u0662"), std::nullopt}, // plain text here, a number to the data
        {QStringLiteral("12"), std::nullopt},
        {QStringLiteral(u"\u200F"), std::nullopt},
        {QStringLiteral(u"\u0627\u0644"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        EXPECT_EQ(ayahNumberDigits(c.word), c.digits);
    }
    // The looser reader skips the tatweel and yields 12, so the two functions disagree on the same
    // word; the leaf goes by ayahNumberDigits and draws it in the text font.
    EXPECT_EQ(asAyahNumber(QStringLiteral(u"\u0661\u0640\u0662")), 12);
}

TEST(TextEditionLayoutTest, LinedFontSize)
{
    const QList<double> narrow{10, 10};
    const QList<QList<double>> fifteen(15, narrow);
    // The answer is the smaller of a width limit and a height limit, each after 0.34 is held back.
    // For the height, floor(599.66 / 15) = 39 per line, halved to 19.5 because a line is twice the
    // size tall; two empty lines in 40.34 give 40 / 2 / 2 = 10. A box of 0.3 or 0.2 is used up by
    // the 0.34 alone.
    const struct {
        const char* name;
        double width;
        double height;
        QList<QList<double>> lines;
        std::optional<double> size;
    } cases[] = {
        {"height bound: floor(599.66 / 15) / 2", 2000, 600, fifteen, 19.5},
        // (1000 - 0.34) / (200 / 100 + 0.22 + 1)
        {"width bound", 1000, 6000, {{100, 100}, {}, {50}}, 999.66 / 3.22},
        {"an empty line counts only for the height", 2000, 40.34, {{}, {}}, 10},
        {"too low", 2000, 0.3, fifteen, std::nullopt},
        {"too narrow", 0.2, 600, fifteen, std::nullopt},
        {"no lines", 2000, 600, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> size = linedFontSize(c.width, c.height, c.lines);
        // ASSERT leaves the test on a mismatch, so *c.size below is read only when both sides hold
        // a value.
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_NEAR(*size, *c.size, 1e-9);
        }
    }

    // Fifteen lines of 39 use 585 of 600, which leaves 15 spare. Half of that is shared among the
    // bands on top of 35.88: one band gets 43.38, two get 39.63 each.
    EXPECT_NEAR(linedBandHeight(600, 15, 0, 19.5), 2 * 19.5 * 0.92, 1e-9);
    EXPECT_NEAR(linedBandHeight(600, 15, 1, 19.5), 2 * 19.5 * 0.92 + 15 * 0.5, 1e-9);
    EXPECT_NEAR(linedBandHeight(600, 15, 2, 19.5), 2 * 19.5 * 0.92 + 15 * 0.5 / 2, 1e-9);
    EXPECT_NEAR(linedBandHeight(500, 15, 2, 19.5), 2 * 19.5 * 0.92, 1e-9) << "no spare height";
}

TEST(TextEditionLayoutTest, FlowingGapsAndFit)
{
    using K = LeafBlockKind;
    const struct {
        K above;
        K below;
        double gap;
    } gaps[] = {{K::band, K::basmala, 8.5}, {K::basmala, K::ayat, 8.5}, {K::ayat, K::band, 5},
                {K::band, K::ayat, 5},      {K::ayat, K::ayat, 5}};
    for (const auto& g : gaps)
        EXPECT_DOUBLE_EQ(flowingGap(g.above, g.below, 10), g.gap);

    // Text ten times as tall as its size: in 200.34 the answer approaches 20 from below.
    int steps = 0;
    // Eight halvings shrink a span of 40, say 4 to 44, to 40 / 256 = 0.15625, so the result may
    // stop that far short of the true limit. Hence the loose bounds 19.8 here and 43.8 below.
    const double size = bisectFlowingSize(
        [&steps](double f) {
            ++steps;
            return 10 * f;
        },
        200.34);
    EXPECT_LE(size, 20);
    EXPECT_GT(size, 19.8);
    EXPECT_EQ(steps, 8);
    EXPECT_DOUBLE_EQ(bisectFlowingSize([](double) { return 1e9; }, 500), 4) << "nothing fits: the smallest";
    EXPECT_GT(bisectFlowingSize([](double) { return 0.0; }, 500), 43.8) << "everything fits: the largest";
}

TEST(TextEditionLayoutTest, HizbOfAnAyah)
{
    EXPECT_EQ(hizbOf({1, 1}), 1);
    EXPECT_EQ(hizbOf({0, 5}), 0);
    // Four quarters make a hizb: index 3 gives 3 / 4 + 1 = 1 and index 4 gives 2. The ayah just
    // before a start belongs to the previous hizb only when the index divides by four.
    for (std::size_t quarter = 0; quarter < kQuarterStarts.size(); ++quarter) {
        const SurahAyah start = kQuarterStarts[quarter];
        const int hizb = static_cast<int>(quarter / 4) + 1;
        EXPECT_EQ(hizbOf(start), hizb) << quarter;
        // Before ayah 1 comes the last ayah of another surah, whose number is not at hand here, so
        // those starts are checked from one side.
        if (start.ayah > 1) {
            EXPECT_EQ(hizbOf({start.surah, start.ayah - 1}), quarter % 4 == 0 ? hizb - 1 : hizb) << quarter;
        }
    }
    EXPECT_EQ(hizbOf({114, 6}), 60);
}

} // namespace
} // namespace zorva
