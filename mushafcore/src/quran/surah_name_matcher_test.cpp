/*
 * Checks the name search from both ends: the filter over the generated list of 114 surahs, and the
 * rank of a single parsed query. The filter tests compare whole vectors, so they fix the order of
 * the results as well as their content.
 */
#include "mushafcore/surah_name_matcher.h"

#include "mushafcore/gzip_json_asset_service.h"
#include "mushafcore/quran_models.h"
#include "mushafcore/testing/quran_fixture.h"

#include "support/wait.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

const std::vector<SurahNamesModel>& surahNames() { return test::generatedSurahNames(); }

// Offers the Arabic name, the English name and its translation, which is why "The Cow" finds surah
// 2.
std::vector<int> matching(const QString& query)
{
    const std::vector<SurahNamesModel> found = SurahNameMatcher::filter<SurahNamesModel>(
        query, surahNames(),
        [](const SurahNamesModel& s) { return QStringList{s.name, s.englishName, s.englishNameTranslation}; },
        [](const SurahNamesModel& s) { return s.number; });
    std::vector<int> numbers;
    for (const SurahNamesModel& surah : found)
        numbers.push_back(surah.number);
    return numbers;
}

std::vector<int> allSurahs()
{
    std::vector<int> numbers(114);
    for (int i = 0; i < 114; ++i)
        numbers[i] = i + 1;
    return numbers;
}

TEST(SurahNameMatcher, RanksSurahsByWhatWasTyped)
{
    ASSERT_EQ(surahNames().size(), 114u);
    struct Case {
        const char* query;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"2", {2, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}},
        {"٢", {2, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}},
        {"11", {11, 110, 111, 112, 113, 114}},
        {"114", {114}},
        {"سورة 2", {2, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}},
        {"البقرة", {2}},
        {"بقرة", {2}},                    // typed without the article
        {"الْبَقَرَةِ", {2}},              // with full vowel marks
        {"baqarah", {2}},
        {"Al-Baqqara", {2}},              // doubled Latin letters count once
        {"surah yasin", {36}},
        {"ya sin", {36}},                  // two words joined in the key
        {"The Cow", {2}},
        {"xylophone", {}},
        {"الناس", {114}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matching(QString::fromUtf8(c.query)), c.expected) << c.query;

    // None of these leaves a word to search for: blanks and punctuation fold to separators, and a
    // lone word for surah is dropped. The filter then returns the full list in its order.
    for (const char* everything : {"", "   ", "سورة", "سوره", "Surah", "sura", "surat", "؟!"})
        EXPECT_EQ(matching(QString::fromUtf8(everything)), allSurahs()) << everything;
}

TEST(SurahNameMatcher, SuperscriptAlefNamesMatchWithAFullAlefOrNone)
{
    const std::vector<int> items{1};
    // This name folds to two spellings, one with an alef before the last letter and one without;
    // each query below must equal one of them, with or without the article.
    const auto names = [](const int&) { return QStringList{QStringLiteral("الرَّحْمٰن")}; };
    const auto number = [](const int&) { return 55; };
    for (const char* query : {"الرحمان", "الرحمن", "رحمان"}) {
        const auto parsed = SurahNameMatcher::Query::parse(QString::fromUtf8(query));
        ASSERT_TRUE(parsed) << query;
        EXPECT_EQ(parsed->rank(55, names(1)), SurahNameMatcher::Rank::exact) << query;
    }
    EXPECT_EQ(SurahNameMatcher::filter<int>(QStringLiteral("رحم"), items, names, number), items);
    EXPECT_EQ(SurahNameMatcher::Query::parse(QStringLiteral("رحم"))->rank(55, names(1)), SurahNameMatcher::Rank::prefix);
    // These letters start neither key of the name but lie inside it, after the first letter that
    // follows the article.
    EXPECT_EQ(SurahNameMatcher::Query::parse(QStringLiteral("حمن"))->rank(55, names(1)), SurahNameMatcher::Rank::contained);
}

} // namespace
} // namespace mushafcore
