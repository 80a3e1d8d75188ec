#include "features/prayer_mushaf/services/prayer_follower.h"

#include "features/prayer_mushaf/services/arabic_matching.h"

#include "mushafcore/testing/quran_fixture.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace zorva {
namespace {

// The whole Quran text the set-up generates, built once for the suite: the follower
// is tried on transcripts cut from it, as a recognizer that heard well would give them.
std::shared_ptr<const PrayerMushafCorpus> followerCorpus()
{
    static const std::shared_ptr<const PrayerMushafCorpus> corpus = [] {
        std::vector<PrayerMushafRecord> records;
        for (const mushafcore::SurahModel& surah : mushafcore::test::generatedSurahs()) {
            for (const mushafcore::AyahModel& ayah : surah.ayahs)
                records.push_back({ayah.numberInSurah, ayah.ayaTextEmlaey, surah.number, ayah.text, ayah.number});
        }
        return std::make_shared<const PrayerMushafCorpus>(PrayerMushafCorpus::build(records));
    }();
    return corpus;
}

int wordAt(int surah, int ayah, int k = 0)
{
    const std::optional<PrayerMushafAyah> at = followerCorpus()->ayahAt(surah, ayah);
    EXPECT_TRUE(at) << surah << ":" << ayah;
    return at ? at->firstWord + k : -1;
}

// The shown words [from, to) as one transcript text.
QStringList heardWords(int from, int to)
{
    QStringList out;
    for (int w = from; w < to; ++w)
        out.append(followerCorpus()->words()[size_t(w)].display);
    return out;
}

// A transcript growing word by word, provisional, then final; returns the follower's
// last word after each provisional step.
std::vector<std::optional<int>> recite(PrayerFollower& follower, const QStringList& words, const QStringList& before = {})
{
    std::vector<std::optional<int>> lastAfterEach;
    for (qsizetype k = 1; k <= words.size(); ++k) {
        follower.onTranscript((before + words.mid(0, k)).join(u' '), false);
        lastAfterEach.push_back(follower.lastWord());
    }
    follower.onTranscript((before + words).join(u' '), true);
    return lastAfterEach;
}

int fatihaWords()
{
    const PrayerMushafAyah last = *followerCorpus()->ayahAt(1, 7);
    return last.firstWord + last.wordCount;
}

TEST(PrayerWordsMatchTest, ToleratesSmallSlipsOnLongWordsOnly)
{
    struct Case {
        const char16_t* corpus;
        const char16_t* heard;
        bool match;
    };
    const Case cases[] = {
        {u"\u0627\u0644\u0631\u062D\u0645\u0646", u"\u0627\u0644\u0631\u062D\u0645\u0646", true},
        // One letter wrong in a six-letter word; two wrong is too many below seven.
        {u"\u0627\u0644\u0631\u062D\u0645\u0646", u"\u0627\u0644\u0631\u062D\u064A\u0646", true},
        {u"\u0627\u0644\u0631\u062D\u0645\u0646", u"\u0627\u0644\u0633\u062D\u064A\u0646", false},
        // Seven letters and more allow two.
        {u"\u0627\u0644\u0645\u0633\u062A\u0642\u064A\u0645", u"\u0627\u0644\u0645\u0633\u062A\u0643\u0649\u0645", true},
        // Three letters must be equal.
        {u"\u0631\u0628\u0643", u"\u0631\u0628\u0646", false},
        {u"\u0631\u0628\u0643", u"\u0631\u0628\u0643", true},
        // A leading waw or feh on either side.
        {u"\u0627\u0644\u0643\u062A\u0627\u0628", u"\u0648\u0627\u0644\u0643\u062A\u0627\u0628", true},
        {u"\u0641\u0627\u0644\u0643\u062A\u0627\u0628", u"\u0627\u0644\u0643\u062A\u0627\u0628", true},
        {u"\u0643\u062A\u0628", u"\u0648\u0643\u062A\u0628", true},
        {u"\u0643\u062A\u0628", u"\u0643\u062A\u0645", false},
        {u"\u0643\u062A\u0628", u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prayerWordsMatch(QString::fromUtf16(c.corpus), QString::fromUtf16(c.heard)), c.match)
            << QString::fromUtf16(c.corpus).toStdString() << " / " << QString::fromUtf16(c.heard).toStdString();
}

// A plain dynamic-programming table: the least edit distance between the pattern and
// any stretch of the text ending at each position.
std::vector<int> referenceLetterDistances(const QByteArray& pattern, const QByteArray& text)
{
    const int m = int(pattern.size());
    std::vector<int> column(size_t(m + 1));
    for (int i = 0; i <= m; ++i)
        column[size_t(i)] = i;
    std::vector<int> out;
    for (char c : text) {
        std::vector<int> next(column.size());
        next[0] = 0;
        for (int i = 1; i <= m; ++i)
            next[size_t(i)] = std::min({column[size_t(i - 1)] + (pattern[i - 1] == c ? 0 : 1), column[size_t(i)] + 1,
                                        next[size_t(i - 1)] + 1});
        out.push_back(next[size_t(m)]);
        column = std::move(next);
    }
    return out;
}

TEST(PrayerLetterIndexTest, BitVectorSearchAgreesWithThePlainTable)
{
    const std::shared_ptr<const PrayerLetterIndex> index = PrayerLetterIndex::of(followerCorpus());
    const QByteArray& letters = index->letters();
    QRandomGenerator random(1405);
    for (int round = 0; round < 60; ++round) {
        const int m = 1 + int(random.bounded(64));
        const int at = int(random.bounded(int(letters.size()) - 400));
        QByteArray pattern = letters.mid(at, m);
        // Substitutions, deletions and insertions, as a recognizer garbles letters.
        for (int edits = int(random.bounded(6)); edits > 0 && pattern.size() > 1; --edits) {
            const int p = int(random.bounded(int(pattern.size())));
            switch (random.bounded(3)) {
            case 0: pattern[p] = char(1 + random.bounded(42)); break;
            case 1: pattern.remove(p, 1); break;
            default:
                if (pattern.size() < 64)
                    pattern.insert(p, char(1 + random.bounded(42)));
            }
        }
        const QByteArray text = letters.mid(std::max(0, at - 150), 400);
        EXPECT_EQ(prayerLetterDistances(pattern, text.constData(), int(text.size())),
                  referenceLetterDistances(pattern, text))
            << "round " << round << " m " << pattern.size();
    }
}

TEST(PrayerLetterIndexTest, FindsAGarbledStretchAndRefusesShortPatterns)
{
    const std::shared_ptr<const PrayerMushafCorpus> corpus = followerCorpus();
    const std::shared_ptr<const PrayerLetterIndex> index = PrayerLetterIndex::of(corpus);
    EXPECT_EQ(PrayerLetterIndex::of(corpus), index);
    // Surah 18, ayah 19: ten words, every third one with a letter heard wrong.
    const int from = wordAt(18, 19);
    QStringList heard;
    for (int w = from; w < from + 10; ++w) {
        QString f = corpus->words()[size_t(w)].form;
        if (w % 3 == 0 && f.size() > 2)
            f[1] = QChar(0x062B);
        heard.append(f);
    }
    const QByteArray pattern = PrayerLetterIndex::patternOf(heard);
    ASSERT_GE(pattern.size(), 28);
    ASSERT_LE(pattern.size(), 60);
    const std::optional<PrayerLetterMatch> found = index->find(pattern);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->ambiguous);
    EXPECT_EQ(found->lastWord, from + 9);
    // The pattern holds the last whole words that fit in 60 letters.
    int taken = 0;
    for (qsizetype letters = 0, w = heard.size() - 1; w >= 0 && letters + heard[w].size() <= 60; --w) {
        letters += heard[w].size();
        ++taken;
    }
    EXPECT_EQ(found->firstWord, from + 10 - taken);
    // The same search kept away from that place finds nothing close enough.
    EXPECT_FALSE(index->find(pattern, 0, from - 200));
    // A pattern below 28 letters is never searched.
    EXPECT_FALSE(index->find(pattern.left(27)));
}

TEST(PrayerFollowerTest, FollowsFromTheStartWordAndSkipsUpToTwoWords)
{
    const int start = wordAt(18, 19);
    PrayerFollower follower(followerCorpus(), start);
    EXPECT_EQ(follower.status(), PrayerFollowStatus::Following);
    const std::vector<std::optional<int>> steps = recite(follower, heardWords(start, start + 6));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(steps[size_t(k)], start + k);

    // Two words left out: the look-ahead carries on without a jump.
    PrayerFollower skipping(followerCorpus(), start);
    recite(skipping, heardWords(start, start + 3) + heardWords(start + 5, start + 8));
    EXPECT_EQ(skipping.lastWord(), start + 7);

    // Five words left out: only a run of three words finds the place again; one word
    // alone at the end of a provisional transcript makes it wait, not count a miss.
    PrayerFollower jumping(followerCorpus(), start);
    const QStringList head = heardWords(start, start + 3);
    jumping.onTranscript((head + heardWords(start + 8, start + 9)).join(u' '), false);
    EXPECT_EQ(jumping.lastWord(), start + 2);
    jumping.onTranscript((head + heardWords(start + 8, start + 11)).join(u' '), true);
    EXPECT_EQ(jumping.lastWord(), start + 10);
}

TEST(PrayerFollowerTest, SameTranscriptAgainChangesNothingAndAShorterOneKeepsThePlace)
{
    const int start = wordAt(18, 19);
    PrayerFollower follower(followerCorpus(), start);
    EXPECT_TRUE(follower.onTranscript(heardWords(start, start + 4).join(u' '), true));
    EXPECT_FALSE(follower.onTranscript(heardWords(start, start + 4).join(u' '), true));
    // Withdrawn words: the place stays, and what follows is matched on.
    EXPECT_FALSE(follower.onTranscript(heardWords(start, start + 1).join(u' '), true));
    EXPECT_EQ(follower.lastWord(), start + 3);
    follower.onTranscript((heardWords(start, start + 1) + heardWords(start + 4, start + 6)).join(u' '), true);
    EXPECT_EQ(follower.lastWord(), start + 5);
    // After a restart the next transcript is matched from its first word.
    follower.restartTranscript();
    follower.onTranscript(heardWords(start + 6, start + 8).join(u' '), true);
    EXPECT_EQ(follower.lastWord(), start + 7);
}

TEST(PrayerFollowerTest, AJumpBackCostsTwiceAJumpAhead)
{
    // Surah 55's refrain stands at ayat 13 and 16 with ayat 14 and 15 between them;
    // heard alone it fits both equally, so the distance decides.
    const int refrainA = wordAt(55, 13);
    const int refrainB = wordAt(55, 16);
    const int refrainWords = followerCorpus()->ayahOfWord(refrainA).wordCount;
    struct Case {
        int anchor;
        int expectedLast;
    };
    // From the first word of ayah 14 the place back (cost 2 x 4) is nearer than the
    // one ahead; three words later the one ahead (cost less than 2 x 7) wins.
    const Case cases[] = {
        {refrainA + refrainWords, refrainA + refrainWords - 1},
        {refrainA + refrainWords + 3, refrainB + refrainWords - 1},
    };
    ASSERT_GT(refrainB - (refrainA + refrainWords), 2 * refrainWords);
    ASSERT_LT(refrainB - (refrainA + refrainWords + 3), 2 * (refrainWords + 3));
    for (const Case& c : cases) {
        PrayerFollower follower(followerCorpus(), c.anchor);
        follower.onTranscript(heardWords(refrainA, refrainA + refrainWords).join(u' '), true);
        EXPECT_EQ(follower.lastWord(), c.expectedLast) << "anchor " << c.anchor;
    }
}

TEST(PrayerFollowerTest, ConsumesSpokenLetterNamesAsTheDisjoinedLetters)
{
    const int start = wordAt(2, 1);
    ASSERT_EQ(followerCorpus()->words()[size_t(start)].form, u"\u0627\u0644\u0645"_qs);
    PrayerFollower follower(followerCorpus(), start);
    const QStringList names = {u"\u0623\u0644\u0641"_qs, u"\u0644\u0627\u0645"_qs, u"\u0645\u064A\u0645"_qs};
    follower.onTranscript(names.join(u' '), true);
    EXPECT_EQ(follower.lastWord(), start);
    follower.onTranscript((names + heardWords(start + 1, start + 3)).join(u' '), true);
    EXPECT_EQ(follower.lastWord(), start + 2);
}

TEST(PrayerFollowerTest, LocatesClearlyOrReportsAmbiguityBeforeTheFirstPlace)
{
    const int refrain = wordAt(55, 16);
    const int refrainWords = followerCorpus()->ayahOfWord(refrain).wordCount;
    // The refrain alone fits many places equally well.
    PrayerFollower unsure(followerCorpus(), std::nullopt);
    EXPECT_EQ(unsure.status(), PrayerFollowStatus::Searching);
    recite(unsure, heardWords(refrain, refrain + refrainWords));
    EXPECT_EQ(unsure.status(), PrayerFollowStatus::Ambiguous);
    EXPECT_FALSE(unsure.nextWord());

    // With the end of the ayah before it, one place stands out.
    PrayerFollower sure(followerCorpus(), std::nullopt);
    recite(sure, heardWords(refrain - 3, refrain + refrainWords));
    EXPECT_EQ(sure.status(), PrayerFollowStatus::Following);
    EXPECT_EQ(sure.lastWord(), refrain + refrainWords - 1);

    // Words all heard a little wrong: no word is found as heard, the letters are.
    const int from = wordAt(18, 19);
    QStringList garbled;
    for (int w = from; w < from + 10; ++w) {
        QString f = followerCorpus()->words()[size_t(w)].form;
        f[f.size() - 1] = QChar(0x062B);
        garbled.append(f);
    }
    PrayerFollower byLetters(followerCorpus(), std::nullopt);
    byLetters.onTranscript(garbled.join(u' '), true);
    EXPECT_EQ(byLetters.lastWord(), from + 9);
}

TEST(PrayerFollowerTest, HoldsThePlaceThroughARepeatedFatihaAndResumes)
{
    const int fatiha = fatihaWords();
    const QStringList fatihaText = heardWords(0, fatiha);
    // A passage a few ayat before "and praise be to Allah, Lord of the worlds" (37:182):
    // Al-Fatiha's second ayah heard there must not count as a jump ahead.
    const int passage = wordAt(37, 171);
    ASSERT_LT(wordAt(37, 182) - passage, 80);
    const QStringList first = heardWords(passage, passage + 6);

    struct Case {
        const char* name;
        int goOnAt;
        int expectedLast;
    };
    const int elsewhere = wordAt(36, 12);
    const Case cases[] = {
        {"resumes at the held place", passage + 6, passage + 11},
        {"goes on at another place", elsewhere, elsewhere + 5},
    };
    for (const Case& c : cases) {
        PrayerFollower follower(followerCorpus(), passage);
        recite(follower, first);
        ASSERT_EQ(follower.lastWord(), passage + 5) << c.name;
        // The next rak'ah in the same listening period: Al-Fatiha again, word by word.
        const std::vector<std::optional<int>> during = recite(follower, fatihaText, first);
        for (size_t k = 0; k < during.size(); ++k)
            ASSERT_EQ(during[k], passage + 5) << c.name << " at Al-Fatiha word " << k;
        recite(follower, heardWords(c.goOnAt, c.goOnAt + 6), first + fatihaText);
        EXPECT_EQ(follower.lastWord(), c.expectedLast) << c.name;
    }
}

TEST(PrayerFollowerTest, FollowsAlFatihaItselfWhenItIsTheStart)
{
    PrayerFollower follower(followerCorpus(), 0);
    recite(follower, heardWords(0, fatihaWords()));
    EXPECT_EQ(follower.lastWord(), fatihaWords() - 1);
    // Once past surah 1, a new Al-Fatiha is waited through.
    const int next = fatihaWords();
    recite(follower, heardWords(next, next + 5), heardWords(0, next));
    EXPECT_EQ(follower.lastWord(), next + 4);
    const std::vector<std::optional<int>> during = recite(follower, heardWords(0, 12), heardWords(0, next + 5));
    for (const std::optional<int>& last : during)
        EXPECT_EQ(last, next + 4);
}

TEST(PrayerFollowerTest, AnchorStartsWithTheNextWordsHeard)
{
    const int start = wordAt(18, 19);
    PrayerFollower follower(followerCorpus(), std::nullopt);
    follower.onTranscript(heardWords(start, start + 2).join(u' '), false);
    const int anchor = wordAt(36, 12);
    follower.anchorAt(anchor);
    EXPECT_EQ(follower.nextWord(), anchor);
    EXPECT_FALSE(follower.lastWord());
    follower.onTranscript((heardWords(start, start + 2) + heardWords(anchor, anchor + 2)).join(u' '), true);
    EXPECT_EQ(follower.lastWord(), anchor + 1);
}

} // namespace
} // namespace zorva
