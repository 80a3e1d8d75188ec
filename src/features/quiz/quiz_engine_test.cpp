/*
 * Checks the quiz engine against an invented corpus whose texts carry their ayah's number, so a
 * right answer or a stray distractor can be told from the text alone. Most tests build a pool, run
 * generate() over a range of fixed seeds and check rules that must hold whatever is drawn. Exact
 * values are expected only for the generator's draws, the seed made from a date, and the points
 * and levels.
 */
#include "features/quiz/quiz_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace zorva {
namespace quiz_engine_test {

// 114 surahs of placeholder text: surah s has s % 7 + 2 ayat, the juz runs from
// 1 to 30 across the surahs, and each ayah's length grows with its number.
std::vector<QuizVerse> fixtureCorpus()
{
    std::vector<QuizVerse> verses;
    int number = 0;
    for (int surah = 1; surah <= 114; ++surah) {
        const int count = surah % 7 + 2;
        for (int ayah = 1; ayah <= count; ++ayah) {
            ++number;
            // The juz comes from integer division: surah 1 gives 1, surah 58 gives 57 * 30 / 114 +
            // 1 = 16 and surah 114 gives 30. The English name is left out and stays empty.
            verses.push_back({surah, QStringLiteral("Surah %1").arg(surah), ayah, number,
                              QStringLiteral("Fixture text %1").arg(number), std::min(30, (surah - 1) * 30 / 114 + 1),
                              number / 10 + 1, ayah == count});
        }
    }
    return verses;
}

// Reads the options as numbers, leaving out the answer. Being a set, it shrinks if two distractors
// are the same.
std::set<int> numbers(const QStringList& options, const QString& skip)
{
    std::set<int> out;
    for (const QString& option : options)
        if (option != skip)
            out.insert(option.toInt());
    return out;
}

TEST(QuizRandomTest, DrawsFollowTheStandardMersenneTwister)
{
    // Worked out with a Mersenne Twister written apart from this code, from its
    // published definition, rejecting the draws past the last multiple of n.
    QuizRandom random(20240309);
    // One generator serves all the bounds, so each expected value depends on the draws before it
    // and the two lists must keep their order.
    const int bounds[] = {3, 6236, 10, 7, 4, 2, 100, 1000};
    const int expected[] = {0, 784, 1, 4, 2, 1, 4, 181};
    for (size_t i = 0; i < std::size(bounds); ++i)
        EXPECT_EQ(random.nextInt(bounds[i]), expected[i]) << "draw " << i;
}

TEST(QuizEngineTest, WhichJuzDistractorsStayWithinFourJuz)
{
    // Juz 1 and 30 have neighbours on one side only, which leaves four candidates; juz 15 has all
    // eight.
    const struct {
        int juz;
        std::set<int> allowed;
    } cases[] = {
        {1, {2, 3, 4, 5}},
        {30, {26, 27, 28, 29}},
        {15, {11, 12, 13, 14, 16, 17, 18, 19}},
    };
    for (const auto& c : cases) {
        std::vector<QuizVerse> pool;
        for (const QuizVerse& verse : fixtureCorpus())
            if (verse.juz == c.juz)
                pool.push_back(verse);
        ASSERT_FALSE(pool.empty()) << c.juz;
        QuizEngine engine(fixtureCorpus());
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            QuizRandom random(seed);
            for (const QuizQuestion& q : engine.generate(QuizMode::whichJuz, pool, random)) {
                ASSERT_EQ(q.options.size(), 4);
                EXPECT_EQ(q.options[q.correctIndex], QString::number(c.juz));
                const std::set<int> distractors = numbers(q.options, QString::number(c.juz));
                // Three distinct numbers besides the answer show that no distractor repeats and
                // none equals the right juz.
                EXPECT_EQ(distractors.size(), 3u);
                for (int d : distractors)
                    EXPECT_TRUE(c.allowed.count(d)) << "juz " << c.juz << " offered " << d;
            }
        }
    }
}

TEST(QuizEngineTest, WhichSurahDistractorsAreTheTenNearestSurahs)
{
    // At either end the ten nearest all lie on one side; in the middle they split five and five.
    const struct {
        int surah;
        std::set<int> allowed;
    } cases[] = {
        {1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {114, {104, 105, 106, 107, 108, 109, 110, 111, 112, 113}},
        {50, {45, 46, 47, 48, 49, 51, 52, 53, 54, 55}},
    };
    for (const auto& c : cases) {
        std::vector<QuizVerse> pool;
        for (const QuizVerse& verse : fixtureCorpus())
            if (verse.surah == c.surah)
                pool.push_back(verse);
        QuizEngine engine(fixtureCorpus());
        std::set<int> seen;
        for (std::uint32_t seed = 1; seed <= 30; ++seed) {
            QuizRandom random(seed);
            for (const QuizQuestion& q : engine.generate(QuizMode::whichSurah, pool, random)) {
                ASSERT_EQ(q.options.size(), 4);
                EXPECT_EQ(q.options[q.correctIndex], QStringLiteral("Surah %1").arg(c.surah));
                for (const QString& option : q.options) {
                    // "Surah " is six characters long, so what follows is the surah's number.
                    const int surah = option.mid(6).toInt();
                    if (surah != c.surah) {
                        EXPECT_TRUE(c.allowed.count(surah)) << "surah " << c.surah << " offered " << surah;
                        seen.insert(surah);
                    }
                }
            }
        }
        // The loop above shows that nothing outside the set is offered; this shows that nothing
        // inside it is left out, which a cut made too early would cause.
        EXPECT_EQ(seen, c.allowed) << "every one of the ten nearest turns up";
    }
}

TEST(QuizEngineTest, RoundsNeverAskTheSameAyahTwiceInARow)
{
    const std::vector<QuizVerse> corpus = fixtureCorpus();
    QuizEngine engine(corpus);
    for (QuizMode mode : {QuizMode::whichSurah, QuizMode::completeAyah, QuizMode::whichJuz, QuizMode::mixed}) {
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            // In completeAyah mode only ayahs 1 and 2 of these three can be asked, since 3 is the
            // surah's last, so the questions have to alternate between them. The wrong options
            // still come from the engine's whole corpus.
            const std::vector<QuizVerse> two(corpus.begin(), corpus.begin() + 3); // surah 1: 3 ayat
            QuizRandom random(seed);
            const std::vector<QuizQuestion> round = engine.generate(mode, two, random);
            ASSERT_EQ(round.size(), 10u);
            for (size_t i = 1; i < round.size(); ++i)
                EXPECT_NE(round[i].verse.number, round[i - 1].verse.number);
            for (const QuizQuestion& q : round) {
                EXPECT_EQ(q.prompt, q.verse.text);
                EXPECT_EQ(QSet<QString>(q.options.begin(), q.options.end()).size(), q.options.size());
                if (q.mode == QuizMode::completeAyah) {
                    EXPECT_FALSE(q.verse.isLastInSurah);
                    // Fixture numbers run on without gaps, so within a surah the following ayah's
                    // text ends in this number plus one.
                    EXPECT_EQ(q.options[q.correctIndex], QStringLiteral("Fixture text %1").arg(q.verse.number + 1));
                }
            }
        }
    }
    // One ayah alone may be asked again and again.
    const std::vector<QuizVerse> one(corpus.begin(), corpus.begin() + 1);
    // With a single candidate the check for repeats is skipped, so the round still fills up to
    // ten.
    QuizRandom random(7);
    EXPECT_EQ(engine.generate(QuizMode::whichJuz, one, random).size(), 10u);
}

TEST(QuizEngineTest, CompleteTheAyahPrefersShortAyatButFallsBackToLongOnes)
{
    std::vector<QuizVerse> corpus = fixtureCorpus();
    // 200 characters is beyond kShortAyah, which is 140.
    const QString longText(200, u'x');
    // Surah 2's first ayah is long; its others are short.
    for (QuizVerse& verse : corpus)
        if (verse.surah == 2 && verse.ayah == 1)
            verse.text = longText;
    // Built only after the text is changed: the engine keeps its own copy of the corpus and reads
    // the following ayah from that copy.
    QuizEngine engine(corpus);
    std::vector<QuizVerse> surah2;
    for (const QuizVerse& verse : corpus)
        if (verse.surah == 2)
            surah2.push_back(verse);
    QuizRandom random(3);
    // Surah 2 has 2 % 7 + 2 = 4 ayahs. The first is too long and the last has none after it, so
    // only 2 and 3 form short pairs.
    for (const QuizQuestion& q : engine.generate(QuizMode::completeAyah, surah2, random))
        EXPECT_TRUE(q.verse.ayah == 2 || q.verse.ayah == 3) << "1 is long and 4 is the last, not " << q.verse.ayah;
    // With every candidate long, the long ones are asked.
    std::vector<QuizVerse> firstOnly(surah2.begin(), surah2.begin() + 1);
    QuizRandom again(3);
    EXPECT_EQ(engine.generate(QuizMode::completeAyah, firstOnly, again).size(), 10u);
    // A pool of last ayat alone has nothing to complete.
    std::vector<QuizVerse> lasts(surah2.end() - 1, surah2.end());
    EXPECT_TRUE(engine.generate(QuizMode::completeAyah, lasts, again).empty());
}

TEST(QuizEngineTest, TheDailyChallengeDependsOnlyOnTheDate)
{
    // Each engine has its own clock-seeded generator, so equal challenges show that the daily one
    // doesn't draw from it. The comparison covers the order of the options too.
    QuizEngine first(fixtureCorpus());
    QuizEngine second(fixtureCorpus());
    const std::vector<QuizQuestion> today = first.dailyChallenge(QDate(2024, 3, 9));
    ASSERT_EQ(today.size(), 10u);
    EXPECT_EQ(second.dailyChallenge(QDate(2024, 3, 9)), today);
    EXPECT_NE(second.dailyChallenge(QDate(2024, 3, 10)), today);
    EXPECT_EQ(QuizEngine::dateNumber(QDate(2024, 3, 9)), 20240309u);
    // Its first draws pick the mode, then the subject, from the date's seed.
    QuizRandom seeded(20240309);
    // This matches the first question because the first attempt can't fail here: each mode has
    // candidates in the full fixture, and there is no earlier ayah to repeat.
    const int modeDraw = seeded.nextInt(3);
    EXPECT_EQ(today[0].mode, (std::array{QuizMode::whichSurah, QuizMode::completeAyah, QuizMode::whichJuz})[size_t(modeDraw)]);

    // An empty corpus yields an empty round at once, without a draw, so nextInt() is never given a
    // bound of 0.
    QuizEngine empty({});
    EXPECT_TRUE(empty.dailyChallenge(QDate(2024, 3, 9)).empty());
    EXPECT_TRUE(empty.round(QuizMode::mixed, QuizScope::fullMushaf()).empty());
}

TEST(QuizEngineTest, PointsLevelsAndScopes)
{
    // The bonus stops growing at a streak of 5, so 6 and 40 earn the same 20, and a negative
    // streak counts as 0.
    const std::pair<int, int> points[] = {{0, 10}, {1, 12}, {2, 14}, {5, 20}, {6, 20}, {40, 20}, {-3, 10}};
    for (const auto& [streak, expected] : points)
        EXPECT_EQ(QuizEngine::pointsFor(streak), expected) << streak;
    // The totals sit on both sides of each threshold, 100 and 500.
    const std::pair<int, QuizLevel> levels[] = {{0, QuizLevel::beginner}, {99, QuizLevel::beginner},
                                                {100, QuizLevel::reader}, {499, QuizLevel::reader},
                                                {500, QuizLevel::hafiz}};
    for (const auto& [total, level] : levels)
        EXPECT_EQ(quizLevelFor(total), level) << total;

    QuizEngine engine(fixtureCorpus());
    EXPECT_EQ(engine.versesInScope(QuizScope::fullMushaf()).size(), fixtureCorpus().size());
    const std::vector<QuizVerse> amma = engine.versesInScope(QuizScope::juzAmma());
    ASSERT_FALSE(amma.empty());
    // Counted straight from the fixture, so the expected size doesn't rest on
    // QuizScope::matches().
    size_t inJuz30 = 0;
    for (const QuizVerse& verse : fixtureCorpus())
        inJuz30 += verse.juz == 30;
    EXPECT_EQ(amma.size(), inJuz30);
    for (const QuizVerse& verse : amma)
        EXPECT_EQ(verse.juz, 30);
}

} // namespace quiz_engine_test
} // namespace zorva
