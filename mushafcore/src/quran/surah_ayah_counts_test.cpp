/*
 * Cross-checks the surah lengths and the running ayah number against a separate chapter list, then
 * probes numbers at and beyond the limits. The first test needs the fetched JSON in the build tree
 * and stops early without it, as the comparisons would mean nothing.
 */
#include "mushafcore/surah_ayah_counts.h"

#include "support/test_paths.h"

#include <QFile>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mushafcore {

// Checked against npm quran-json's chapter list, which the table was not made from.
TEST(SurahAyahCounts, MatchTheChapterListOfQuranJson)
{
    QFile file(::test::buildDir() + QStringLiteral("/npm/node_modules/quran-json/dist/chapters/index.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "set-up fetches quran-json into the build tree";
    const nlohmann::json chapters = nlohmann::json::parse(file.readAll().toStdString());
    ASSERT_EQ(chapters.size(), 114u);
    int total = 0;
    for (const nlohmann::json& chapter : chapters) {
        const int surah = chapter.at("id").get<int>();
        EXPECT_EQ(surahAyahCount(surah), chapter.at("total_verses").get<int>()) << surah;
        // total holds the ayahs of the chapters already passed, so the list must be in surah
        // order: after the 7 of surah 1, surah 2 must open at 8.
        EXPECT_EQ(absoluteAyahNumber(surah, 1), total + 1) << surah;
        total += chapter.at("total_verses").get<int>();
    }
    EXPECT_EQ(total, kAyahTotal);
}

TEST(SurahAyahCounts, OutsideTheQuranIsZero)
{
    // The last two rows are valid bounds: 2:255 is 7 + 255 = 262.
    const std::tuple<int, int, int> cases[] = {{0, 1, 0}, {115, 1, 0}, {1, 0, 0}, {1, 8, 0}, {114, 6, 6236}, {2, 255, 262}};
    for (const auto& [surah, ayah, absolute] : cases)
        EXPECT_EQ(absoluteAyahNumber(surah, ayah), absolute) << surah << ":" << ayah;
    EXPECT_EQ(surahAyahCount(0), 0);
    EXPECT_EQ(surahAyahCount(115), 0);
}

} // namespace mushafcore
