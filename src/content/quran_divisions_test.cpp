#include "content/quran_divisions.h"

#include "utils/json.h"

#include "support/quran_meta.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(QuranDivisionsTest, JuzAt)
{
    const struct {
        int surah, ayah, juz;
    } cases[] = {
        {1, 1, 1}, {2, 141, 1}, {2, 142, 2}, {3, 91, 3}, {3, 92, 4}, {114, 6, 30},
        {1, 0, 1}, {200, 1, 30}, {78, 1, 30}, {77, 50, 29}, {18, 74, 15}, {18, 75, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(juzAt(c.surah, c.ayah), c.juz) << c.surah << ":" << c.ayah;
}

TEST(QuranDivisionsTest, JuzStartsAreEveryEighthQuarter)
{
    const SurahAyah juzStarts[30] = {
        {1, 1},  {2, 142}, {2, 253}, {3, 92},  {4, 24},  {4, 148}, {5, 82},  {6, 111}, {7, 88},  {8, 41},
        {9, 93}, {11, 6},  {12, 53}, {15, 1},  {17, 1},  {18, 75}, {21, 1},  {23, 1},  {25, 21}, {27, 56},
        {29, 46}, {33, 31}, {36, 28}, {39, 32}, {41, 47}, {46, 1},  {51, 31}, {58, 1},  {67, 1},  {78, 1},
    };
    for (int juz = 1; juz <= 30; ++juz) {
        EXPECT_EQ(kQuarterStarts[size_t(8 * (juz - 1))], juzStarts[juz - 1]) << "juz " << juz;
        EXPECT_EQ(juzAt(juzStarts[juz - 1].surah, juzStarts[juz - 1].ayah), juz);
    }
    for (size_t i = 1; i < kQuarterStarts.size(); ++i) {
        const SurahAyah a = kQuarterStarts[i - 1], b = kQuarterStarts[i];
        EXPECT_TRUE(a.surah < b.surah || (a.surah == b.surah && a.ayah < b.ayah)) << "quarter " << i;
    }
}

TEST(QuranDivisionsTest, SajdaAyahs)
{
    EXPECT_TRUE(isSajdaAyah(22, 77));
    EXPECT_TRUE(isSajdaAyah(96, 19));
    EXPECT_FALSE(isSajdaAyah(38, 25));
    EXPECT_FALSE(isSajdaAyah(1, 1));
}

// The quarter table checked against an independent published data set.
TEST(QuranDivisionsTest, AgreesWithQuranMeta)
{
    const ::test::QuranMetaRun run = ::test::runQuranMeta(R"(const pair = id => (id >= 1 && id <= m.meta.numAyahs) ? m.findSurahAyahByAyahId(id) : null;
console.log(JSON.stringify({ quarters: m.HizbQuarterList.map(pair).filter(p => p), sajdas: m.SajdaList.map(pair) }));
)");
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    const Json data = parseJson(run.output);

    const Json& quarters = data["quarters"];
    ASSERT_EQ(quarters.size(), kQuarterStarts.size());
    int differences = 0;
    for (size_t i = 0; i < kQuarterStarts.size(); ++i) {
        const SurahAyah theirs{quarters[i][0].get<int>(), quarters[i][1].get<int>()};
        if (theirs == kQuarterStarts[i])
            continue;
        // The Madinah print begins juz 4 one ayah earlier (3:92) than this data set (3:93).
        EXPECT_EQ(i, 24u);
        EXPECT_EQ(kQuarterStarts[i], (SurahAyah{3, 92}));
        EXPECT_EQ(theirs, (SurahAyah{3, 93}));
        ++differences;
    }
    EXPECT_EQ(differences, 1);

    const Json& sajdas = data["sajdas"];
    ASSERT_EQ(sajdas.size(), kSajdaAyahs.size());
    for (size_t i = 0; i < kSajdaAyahs.size(); ++i)
        EXPECT_EQ((SurahAyah{sajdas[i][0].get<int>(), sajdas[i][1].get<int>()}), kSajdaAyahs[i]) << "sajda " << i;
}

} // namespace
} // namespace zorva
