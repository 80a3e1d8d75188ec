// The matcher on placeholder words where the rule is the point, and on the real
// Quran text (the generated assets) where the search is: recitations are cut from the
// text by the test, as a recogniser that heard well would give them.

#include "features/quran_voice_search/ayah_voice_matcher.h"

#include "features/prayer_mushaf/services/arabic_matching.h"
#include "mushafcore/testing/quran_fixture.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Neutral placeholder words of Arabic letters (the matcher only keeps Arabic letters).
const QString kW1 = QStringLiteral("ابتثج");
const QString kW2 = QStringLiteral("حخدذر");
const QString kW3 = QStringLiteral("زسشصض");
const QString kW4 = QStringLiteral("طظعغف");
const QString kW5 = QStringLiteral("قكلمن");
const QString kW6 = QStringLiteral("هويبت");
const QString kW7 = QStringLiteral("ثجحخد");

QString joined(const QStringList& words) { return words.join(u' '); }

const AyahVoiceMatcher& quranMatcher()
{
    static const AyahVoiceMatcher matcher = [] {
        std::vector<VoiceSearchEntry> entries;
        for (const mushafcore::SurahModel& surah : mushafcore::test::generatedSurahs())
            for (const mushafcore::AyahModel& ayah : surah.ayahs)
                entries.push_back({ayah.number, ayah.ayaTextEmlaey});
        return AyahVoiceMatcher::build(entries);
    }();
    return matcher;
}

QStringList plainWords(int surah, int ayah)
{
    const mushafcore::SurahModel& s = mushafcore::test::generatedSurahs().at(surah - 1);
    return splitAtWhiteSpace(s.ayahs.at(ayah - 1).ayaTextEmlaey);
}

int uqOf(int surah, int ayah) { return mushafcore::test::generatedSurahs().at(surah - 1).ayahs.at(ayah - 1).number; }

TEST(AyahVoiceMatcherRules, TokenSimilarityAndTheAlignmentKeepOrder)
{
    // Five letters one edit apart: 0.8, they match; two edits apart: 0.6, they do not.
    const QString oneOff = QStringLiteral("ابتثح");
    const QString twoOff = QStringLiteral("ابتخح");
    EXPECT_DOUBLE_EQ(AyahVoiceMatcher::similarity(kW1, oneOff), 0.8);
    EXPECT_DOUBLE_EQ(AyahVoiceMatcher::similarity(kW1, twoOff), 0.6);
    EXPECT_DOUBLE_EQ(AyahVoiceMatcher::align({oneOff}, {kW1}), 0.8);
    EXPECT_DOUBLE_EQ(AyahVoiceMatcher::align({twoOff}, {kW1}), 0.0);
    EXPECT_EQ(AyahVoiceMatcher::editDistance(QString(), kW1), 5);
    EXPECT_EQ(AyahVoiceMatcher::editDistance(QStringLiteral("ابت"), QStringLiteral("بتث")), 2);

    // Only one order-keeping alignment counts.
    EXPECT_DOUBLE_EQ(AyahVoiceMatcher::align({kW1, kW2, kW3}, {kW1, kW2, kW3}), 3.0);
    EXPECT_DOUBLE_EQ(AyahVoiceMatcher::align({kW3, kW2, kW1}, {kW1, kW2, kW3}), 1.0);
    EXPECT_DOUBLE_EQ(AyahVoiceMatcher::align({kW1, kW3}, {kW1, kW2, kW3}), 2.0);

    const AyahVoiceMatcher matcher = AyahVoiceMatcher::build({{10, joined({kW1, kW2, kW3, kW4})}});
    const std::vector<VoiceSearchHit> inOrder = matcher.search(joined({kW1, kW2, kW3, kW4}));
    const std::vector<VoiceSearchHit> reversed = matcher.search(joined({kW4, kW3, kW2, kW1}));
    ASSERT_EQ(inOrder.size(), 1u);
    EXPECT_DOUBLE_EQ(inOrder[0].score, 1.0);
    EXPECT_TRUE(reversed.empty()); // 1 of 4 words in order: below the hit floor
}

TEST(AyahVoiceMatcherRules, TooShortRecitationsFindNothing)
{
    const AyahVoiceMatcher matcher = AyahVoiceMatcher::build({{1, joined({kW1, kW2})}});
    EXPECT_TRUE(matcher.search(QString()).empty());
    EXPECT_TRUE(matcher.search(kW1).empty());
    EXPECT_TRUE(matcher.search(QStringLiteral("abc 123")).empty());
    EXPECT_EQ(matcher.search(joined({kW1, kW2})).size(), 1u);
    // An entry whose text gives no token is not indexed.
    EXPECT_EQ(AyahVoiceMatcher::build({{1, QStringLiteral("12 ..")}, {2, kW1}}).entryCount(), 1);
}

TEST(AyahVoiceMatcherRules, APairIsCreditedToItsFirstAyahOnlyWhenItBeatsBothAlone)
{
    struct Case {
        const char* name;
        std::vector<VoiceSearchEntry> entries;
        QStringList recited;
        std::vector<VoiceSearchHit> hits;
    };
    const Case cases[] = {
        // Singles 0.5 and 0.5, the pair 1.0: the first ayah takes it.
        {"across two ayahs", {{7, joined({kW1, kW2, kW3})}, {8, joined({kW4, kW5, kW6})}},
         {kW2, kW3, kW4, kW5}, {{7, 1.0}, {8, 0.5}}},
        // The last ayah of one surah and the first of the next are consecutive numbers too.
        {"across a surah's end", {{293, joined({kW1, kW2})}, {294, joined({kW3, kW4})}}, {kW1, kW2, kW3, kW4},
         {{293, 1.0}, {294, 0.5}}},
        // Not consecutive numbers: no pair.
        {"numbers apart", {{7, joined({kW1, kW2, kW3})}, {9, joined({kW4, kW5, kW6})}}, {kW2, kW3, kW4, kW5},
         {{7, 0.5}, {9, 0.5}}},
        // Single 6/7, pair 1.0: not more than 0.15 better, the single stands.
        {"no gain enough", {{7, joined({kW1, kW2, kW3, kW4, kW5, kW6})}, {8, joined({kW7, kW1})}},
         {kW1, kW2, kW3, kW4, kW5, kW6, kW7}, {{7, 6.0 / 7.0}}},
        // The second ayah alone at 6/7 is as good: the pair beats the first, not both.
        {"second close enough", {{7, kW7}, {8, joined({kW1, kW2, kW3, kW4, kW5, kW6})}},
         {kW7, kW1, kW2, kW3, kW4, kW5, kW6}, {{8, 6.0 / 7.0}}},
        // Single 4/5, pair 1.0: more than 0.15 better, the pair stands.
        {"gain enough", {{7, joined({kW1, kW2, kW3, kW4})}, {8, joined({kW5, kW6})}},
         {kW1, kW2, kW3, kW4, kW5}, {{7, 1.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AyahVoiceMatcher::build(c.entries).search(joined(c.recited)), c.hits);
    }
}

TEST(AyahVoiceMatcherRules, HitsAreOrderedByScoreThenNumberAndCutAtTwenty)
{
    std::vector<VoiceSearchEntry> entries;
    // 25 ayahs holding both words, numbered apart so no pair forms, listed from the highest number.
    for (int i = 25; i >= 1; --i)
        entries.push_back({i * 10, joined({kW1, kW2, kW3})});
    entries.push_back({1000, joined({kW3, kW4})});
    const std::vector<VoiceSearchHit> hits = AyahVoiceMatcher::build(entries).search(joined({kW1, kW2}));
    ASSERT_EQ(hits.size(), 20u);
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_EQ(hits[i], (VoiceSearchHit{static_cast<int>(i + 1) * 10, 1.0}));
}

TEST(AyahVoiceMatcherRules, ConfidenceNeedsThreeWordsAHighScoreAndALead)
{
    const QString three = joined({kW1, kW2, kW3});
    struct Case {
        QString heard;
        std::vector<VoiceSearchHit> hits;
        bool confident;
    };
    const Case cases[] = {
        {three, {}, false},
        {three, {{1, 0.85}}, true},
        {three, {{1, 0.84}}, false},
        {joined({kW1, kW2}), {{1, 1.0}}, false},
        {three, {{1, 0.9}, {2, 0.81}}, false},
        {three, {{1, 0.9}, {2, 0.8}}, true},
        {three, {{1, 1.0}, {2, 0.95}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AyahVoiceMatcher::isConfident(c.heard, c.hits), c.confident)
            << c.heard.size() << " " << (c.hits.empty() ? 0.0 : c.hits.back().score);
}

TEST(AyahVoiceMatcherQuran, RecitationsCutFromTheTextFindTheirAyah)
{
    const AyahVoiceMatcher& matcher = quranMatcher();
    ASSERT_EQ(matcher.entryCount(), 6236);

    // The opening words of the Throne verse. Its first eight words stand in other
    // ayahs too (one scores 0.93 on them); twelve leave no doubt.
    const QStringList throne = plainWords(2, 255);
    EXPECT_FALSE(AyahVoiceMatcher::isConfident(joined(throne.mid(0, 8)), matcher.search(joined(throne.mid(0, 8)))));
    const QString recited = joined(throne.mid(0, 12));
    const std::vector<VoiceSearchHit> hits = matcher.search(recited);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0], (VoiceSearchHit{uqOf(2, 255), 1.0}));
    EXPECT_TRUE(AyahVoiceMatcher::isConfident(recited, hits));

    // Two words misheard by one letter each still find it, with a lower score.
    QStringList misheard = throne.mid(0, 12);
    for (const int i : {5, 6})
        misheard[i] = misheard[i].left(misheard[i].size() - 1) + QStringLiteral("ظ");
    const std::vector<VoiceSearchHit> fuzzy = matcher.search(joined(misheard));
    ASSERT_FALSE(fuzzy.empty());
    EXPECT_EQ(fuzzy[0].ayahUq, uqOf(2, 255));
    EXPECT_LT(fuzzy[0].score, 1.0);
    EXPECT_GE(fuzzy[0].score, 0.85);

    // The end of one ayah running into the start of the next: credited to the first.
    const QStringList first = plainWords(36, 2);
    const QStringList second = plainWords(36, 3);
    const QString across = joined(first.mid(first.size() - 2) + second.mid(0, 2));
    const std::vector<VoiceSearchHit> pair = matcher.search(across);
    ASSERT_FALSE(pair.empty());
    EXPECT_EQ(pair[0].ayahUq, uqOf(36, 2));
    EXPECT_DOUBLE_EQ(pair[0].score, 1.0);
}

TEST(AyahVoiceMatcherQuran, AnEmptyIndexFindsNothing)
{
    EXPECT_TRUE(AyahVoiceMatcher::build({}).search(joined(plainWords(1, 2))).empty());
}

} // namespace
} // namespace zorva
