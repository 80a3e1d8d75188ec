/*
 * Checks the corpus at two scales: four small placeholder ayahs with hand-computed indexes and
 * offsets, and the whole generated Quran compared with an independent reference. The placeholder
 * records also feed the loader test, where a source that can be told to fail counts how often it
 * is asked. The full-text test goes through the real reader source, and a script prints the
 * expected counts and ids as JSON.
 */
#include "features/prayer_mushaf/services/prayer_mushaf_corpus.h"

#include "features/prayer_mushaf/services/arabic_matching.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/testing/generated_reader.h"
#include "support/quran_meta.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace zorva {
namespace {

// Neutral placeholder words (never scripture): "book", "pen", "house", "door".
const QString kBook = u"\u0643\u0650\u062A\u064E\u0627\u0628\u064C"_qs;
// The printed words carry vowel marks that the plain spellings in the records lack, so the tests
// can tell shown text from matching form.
const QString kPen = u"\u0642\u064E\u0644\u064E\u0645\u064C"_qs;
const QString kHouse = u"\u0628\u064E\u064A\u0652\u062A\u064C"_qs;
const QString kDoor = u"\u0628\u064E\u0627\u0628\u064C"_qs;
// An ayah-number sign and a pause sign standing alone.
const QString kNumber = u"\u06DD\u0661\u0662"_qs;
const QString kPause = u"\u06D6"_qs;

// Gives uq 1 to 4 over two surahs. Their words take the indexes 0-1, 2-3, 4 and 5-6, which the
// expectations below use.
std::vector<PrayerMushafRecord> placeholderRecords()
{
    return {
        // A sign alone before the first word is held for it; signs after a word join it.
        {1, u"\u0643\u062A\u0627\u0628 \u0642\u0644\u0645"_qs, 1, kPause + u" "_qs + kBook + u"  "_qs + kPen + u" "_qs + kNumber, 1},
        // The plain text has one word more than the print: the printed words are used.
        {2, u"\u0628\u064A\u062A \u0628\u0627\u0628 \u0642\u0644\u0645"_qs, 1, kHouse + u" "_qs + kBook, 2},
        {1, u"\u0628\u0627\u0628"_qs, 2, kDoor, 3},
        {2, u"\u0643\u062A\u0627\u0628 \u0643\u062A\u0627\u0628"_qs, 2, kBook + u" "_qs + kBook + u" "_qs + kPause, 4},
    };
}

TEST(PrayerMushafCorpusTest, WordsCarryTheirShownTextFormAndOffset)
{
    const PrayerMushafCorpus corpus = PrayerMushafCorpus::build(placeholderRecords());
    const std::vector<PrayerMushafWord>& words = corpus.words();
    ASSERT_EQ(words.size(), 7u);
    EXPECT_EQ(words[0], (PrayerMushafWord{1, kPause + u" "_qs + kBook, u"\u0643\u062A\u0627\u0628"_qs, 0}));
    // The record has two spaces between these words, but the offset counts one: 1 + 1 + 7 + 1 =
    // 10.
    EXPECT_EQ(words[1], (PrayerMushafWord{1, kPen + u" "_qs + kNumber, u"\u0642\u0644\u0645"_qs, int(kPause.size() + 1 + kBook.size() + 1)}));
    // Forms from the printed words when the plain text does not line up.
    EXPECT_EQ(words[2].form, normalizeArabic(kHouse));
    EXPECT_EQ(words[3].form, normalizeArabic(kBook));
    // Offsets start again at 0 in each ayah, so this is 6 + 1 = 7 although it is the fourth word
    // overall.
    EXPECT_EQ(words[3].offset, kHouse.size() + 1);
    EXPECT_EQ(words[6].display, kBook + u" "_qs + kPause);

    ASSERT_EQ(corpus.ayahs().size(), 4u);
    EXPECT_EQ(corpus.ayahs()[1], (PrayerMushafAyah{2, 1, 2, 2, 2}));
    // The first word is 5 because the three ayahs before hold 2 + 2 + 1 words.
    EXPECT_EQ(corpus.ayahs()[3], (PrayerMushafAyah{4, 2, 2, 5, 2}));
    // Word 3 got its form from the print and the others from the plain text; they share one list
    // only because both spellings normalize to the same form.
    EXPECT_EQ(corpus.occurrencesOf(u"\u0643\u062A\u0627\u0628"_qs), (std::vector<int>{0, 3, 5, 6}));
    EXPECT_TRUE(corpus.occurrencesOf(u"\u0633\u0645\u0643"_qs).empty());
    EXPECT_EQ(corpus.ayahOfWord(4).uq, 3);
    EXPECT_EQ(corpus.surahOfWord(3), 1);
    EXPECT_EQ(corpus.surahOfWord(6), 2);
    EXPECT_EQ(corpus.ayahByUq(4)->ayah, 2);
    EXPECT_FALSE(corpus.ayahByUq(5));
}

TEST(PrayerMushafCorpusTest, DisplayWordsDropSignsThatNoWordFollows)
{
    // With no word to join, both signs are held to the end and dropped.
    EXPECT_EQ(prayerMushafDisplayWords(kPause + u" "_qs + kNumber), QStringList());
    EXPECT_EQ(prayerMushafDisplayWords(u"  "_qs), QStringList());
    EXPECT_EQ(prayerMushafDisplayWords(kPause + u" "_qs + kDoor), QStringList{kPause + u" "_qs + kDoor});
}

TEST(PrayerMushafCorpusTest, LoadsShareOneBuildAndAFailedOneIsTriedAgain)
{
    // The source captures both variables by reference, so changing them here also affects the
    // copies of the function that the loader keeps and passes on.
    int calls = 0;
    bool fail = true;
    PrayerMushafCorpusLoader loader([&]() -> QCoro::Task<std::vector<PrayerMushafRecord>> {
        ++calls;
        if (fail)
            throw std::runtime_error("Quran data is not loaded");
        co_return placeholderRecords();
    });
    // The source's exception has to travel through the promise and the shared future and arrive
    // with its type and message intact.
    try {
        test::wait(loader.load());
        ADD_FAILURE() << "the build should have failed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Quran data is not loaded");
    }
    fail = false;
    // Two loads before the build ends get the same corpus.
    QCoro::Task<std::shared_ptr<const PrayerMushafCorpus>> first = loader.load();
    QCoro::Task<std::shared_ptr<const PrayerMushafCorpus>> second = loader.load();
    const auto a = test::wait(std::move(first));
    const auto b = test::wait(std::move(second));
    // Compares the pointers, so two equal but separately built corpora would fail.
    EXPECT_EQ(a, b);
    EXPECT_EQ(test::wait(loader.load()), a);
    // One call for the failed build and one for the build that the three later loads share.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(a->words().size(), 7u);
}

// The whole Quran text the set-up generates, against npm quran-meta's tables.
class PrayerMushafQuranCorpusTest : public mushafcore::test::GeneratedQuranFixture {};

TEST_F(PrayerMushafQuranCorpusTest, AyahLookupsAgreeWithQuranMeta)
{
    PrayerMushafCorpusLoader loader(prayerMushafRecordsFromReader);
    const std::shared_ptr<const PrayerMushafCorpus> corpus = test::wait(loader.load());
    ASSERT_EQ(corpus->ayahs().size(), 6236u);
    EXPECT_GT(corpus->words().size(), 76000u);
    EXPECT_LT(corpus->words().size(), 79000u);

    // Asks for surahs -1 to 116, so numbers on both sides of the valid range are covered, and in
    // each for ayahs -1, 0, 1, the last and one past it. An id of 0 stands for no such ayah.
    const ::test::QuranMetaRun run = ::test::runQuranMeta(R"(
const out = { counts: [], pairs: [] };
for (let s = -1; s <= 116; ++s) {
  let n = 0;
  try { n = m.isValidSurah(s) ? m.getAyahCountInSurah(s) : 0; } catch (e) { n = 0; }
  out.counts.push([s, n]);
  for (const a of [-1, 0, 1, n, n + 1]) {
    let uq = 0;
    try { uq = m.isValidSurahAyah([s, a]) ? m.findAyahIdBySurah(s, a) : 0; } catch (e) { uq = 0; }
    out.pairs.push([s, a, uq]);
  }
}
console.log(JSON.stringify(out));
)");
    // Stops here on a failed run, before its output is parsed as JSON.
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    const nlohmann::json reference = nlohmann::json::parse(run.output.toStdString());
    for (const auto& count : reference["counts"])
        EXPECT_EQ(corpus->ayahCountOf(count[0].get<int>()), count[1].get<int>()) << "surah " << count[0];
    int found = 0;
    for (const auto& pair : reference["pairs"]) {
        const int surah = pair[0].get<int>();
        const int ayah = pair[1].get<int>();
        const int uq = pair[2].get<int>();
        const std::optional<PrayerMushafAyah> at = corpus->ayahAt(surah, ayah);
        // The reference knows no such ayah, so the lookup must come back empty instead of running
        // into a neighbouring surah.
        if (uq == 0) {
            EXPECT_FALSE(at) << surah << ":" << ayah;
            continue;
        }
        ++found;
        // Must end the test on failure, since the next line dereferences the result.
        ASSERT_TRUE(at) << surah << ":" << ayah;
        EXPECT_EQ(at->uq, uq) << surah << ":" << ayah;
        // Compares whole entries, so both lookups must agree on surah, number and word range as
        // well as on the id.
        EXPECT_EQ(corpus->ayahByUq(uq), at);
    }
    // Shows that the loop really compared something: an empty pair list would pass it without a
    // single check.
    EXPECT_EQ(found, 2 * 114) << "the first and the last ayah of every surah";
    // An empty form would mean that a sign standing alone was counted as a word.
    for (const PrayerMushafWord& word : corpus->words())
        ASSERT_FALSE(word.form.isEmpty()) << word.uq;
}

} // namespace
} // namespace zorva
