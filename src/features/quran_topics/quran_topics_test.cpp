// Topical search: the topic filter, the teaching content it reads, and the verse
// index over the Quran text that the set-up generates.
#include "features/quran_topics/quran_topics.h"
#include "features/quran_topics/quran_verse_index.h"

#include "features/quran_topics/quran_study_screen_test.h"
#include "support/signed_pack_root.h"
#include "support/wait.h"
#include "utils/arabic_text.h"

#include <gtest/gtest.h>

namespace zorva {
namespace quran_topics_test {

// Builds a section in memory, without a pack. Each note becomes one item, and all items point at
// 1:1, because the filter cases below differ only in titles and notes.
ContentSection topic(const QString& id, const QString& arabic, const QString& english, QStringList notes = {})
{
    ContentSection section;
    section.id = id;
    section.arabicTitle = arabic;
    section.englishTitle = english;
    for (const QString& note : notes) {
        ContentItem item;
        item.note = note;
        item.surah = 1;
        item.ayah = 1;
        section.items.append(item);
    }
    return section;
}

// Reducing topics to their ids lets one comparison check both which topics came back and in what
// order.
QStringList ids(const QList<ContentSection>& topics)
{
    QStringList out;
    for (const ContentSection& t : topics)
        out.append(t.id);
    return out;
}

// A text matches as a whole phrase or word by word. "trials hardship" is no phrase anywhere, but
// "trials" is in the note and "hardship" in the title of the same topic, so patience is found.
// "trials winter" finds nothing, because one word has no match.
TEST(FilterQuranTopicsTest, MatchesByPhraseOrByEveryWord)
{
    const QList<ContentSection> topics{
        topic(u"patience"_qs, u"الصبر"_qs, u"Patience in hardship"_qs, {u"a note on trials"_qs}),
        topic(u"parents"_qs, u"بر الوالدين"_qs, u"Kindness to parents"_qs),
        topic(u"mercy"_qs, u"رحمة"_qs, u"Mercy"_qs, {u"mercy of the merciful"_qs}),
        topic(u"prayer"_qs, u"الصلاة والخشوع"_qs, u"Prayer"_qs),
    };
    struct Case {
        const char* name;
        QString text;
        QStringList expected;
    };
    // The two words of "الوالدين الرحمة" belong to different topics, so no single topic holds
    // both. "البر" stays empty although a title begins with "بر": its article is not taken off.
    // "er" is in "Mercy" and "Prayer" and in no other title or note.
    const Case cases[] = {
        {"one character is no query: all, in order", u"P"_qs, ids(topics)},
        {"white space around one character is still no query", u"  m  "_qs, ids(topics)},
        {"the phrase inside a title", u"kindness to"_qs, {u"parents"_qs}},
        {"the phrase in a note", u"note on"_qs, {u"patience"_qs}},
        {"words in any order, across title and note", u"trials hardship"_qs, {u"patience"_qs}},
        {"one missing word keeps the topic out", u"trials winter"_qs, {}},
        {"case and diacritics do not count", u"MERCY"_qs, {u"mercy"_qs}},
        {"the article dropped from a long word", u"الوالدين الرحمة"_qs, {}},
        {"the article rule: a word of five letters finds the bare word", u"الرحمة"_qs, {u"mercy"_qs}},
        {"the article rule does not shorten a four-letter word", u"البر"_qs, {}},
        {"a title written with the article is found with it", u"الصبر"_qs, {u"patience"_qs}},
        {"several topics keep their order", u"er"_qs, {u"mercy"_qs, u"prayer"_qs}},
    };
    for (const Case& c : cases) {
        // All rows share one assertion, so the trace is what names the failing row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(filterQuranTopics(topics, c.text)), c.expected);
    }
}

// GoogleTest makes a new fixture object for each test, so each test has its own pack root and
// service and installs what it needs.
class TeachingContentTest : public ::testing::Test {
protected:
    test::SignedPackRoot packs;
    TeachingContentService service;
};

TEST_F(TeachingContentTest, SortsSectionsAndOverlaysTheItemsForEnglish)
{
    // The sections are listed out of order on purpose: "a" has to move to the front, while "b" and
    // "c" share order 2 and have to stay as listed. The second item of "b" has no id.
    const QByteArray seed = R"({"sections": [
        {"id": "b", "order": 2, "titleAr": "ب", "titleEn": "", "items": [
            {"id": "b1", "surah": 2, "ayah": 255, "note": "ملاحظة"},
            {"surah": 3, "ayah": 7, "note": "أخرى"}]},
        {"id": "a", "order": 1, "titleAr": "", "titleEn": "A", "items": [{"id": "a1", "surah": 1, "ayah": 1}]},
        {"id": "c", "order": 2, "titleAr": "ج", "titleEn": "C", "items": []}
    ]})";
    // An item with an id is overlaid by that id. One without is addressed by its section and
    // zero-based position, so "b#1" is the second item of "b".
    const QByteArray english = R"({"items": {"b1": {"note": "a note"}, "b#1": {"note": "another"}}})";
    ASSERT_TRUE(packs.install(u"library.topics"_qs, {u"library"_qs},
                              {{u"library/quran_topics_seed.json"_qs, seed},
                               {u"library/content/quran_topics.en.json"_qs, english}}));

    const QList<ContentSection> arabic =
        test::wait(service.load(packs.root(), u"quran_topics"_qs, u"ar"_qs));
    EXPECT_EQ(ids(arabic), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
    // Stops the test here if the items are missing, since the next lines index into them.
    ASSERT_EQ(arabic[1].items.size(), 2);
    EXPECT_EQ(arabic[1].items[0].note, u"ملاحظة"_qs);
    EXPECT_EQ(arabic[1].items[0].surah, 2);
    EXPECT_EQ(arabic[1].items[0].ayah, 255);
    // Each title falls back to the other language when it is empty.
    EXPECT_EQ(arabic[0].title(u"ar"_qs), u"A"_qs);
    EXPECT_EQ(arabic[1].title(u"en"_qs), u"ب"_qs);

    const QList<ContentSection> inEnglish =
        test::wait(service.load(packs.root(), u"quran_topics"_qs, u"en"_qs));
    // The overlay changes notes, not the set of sections, and the size must hold before the
    // indexing below.
    ASSERT_EQ(inEnglish.size(), 3);
    EXPECT_EQ(inEnglish[1].items[0].note, u"a note"_qs);
    EXPECT_EQ(inEnglish[1].items[1].note, u"another"_qs);
    // A language without an overlay of its own takes the English one.
    const QList<ContentSection> inFrench =
        test::wait(service.load(packs.root(), u"quran_topics"_qs, u"fr"_qs));
    EXPECT_EQ(inFrench[1].items[0].note, u"a note"_qs);
}

// Absent content and unreadable content end differently: the first gives an empty list, the second
// an exception, so a caller can tell them apart.
TEST_F(TeachingContentTest, MissingContentIsEmptyAndBrokenContentFails)
{
    EXPECT_TRUE(test::wait(service.load(packs.root(), u"quran_topics"_qs, u"en"_qs)).isEmpty());
    // The seed is cut off inside its first object. The install itself must succeed, so that the
    // exception below comes from loading.
    ASSERT_TRUE(packs.install(u"library.broken"_qs, {u"library"_qs},
                              {{u"library/broken_seed.json"_qs, QByteArray("[{\"id\": ")}}));
    EXPECT_THROW(test::wait(service.load(packs.root(), u"broken"_qs, u"ar"_qs)), std::exception);
}

// The index over the generated Quran text, checked against a walk over the
// corpus that normalises each ayah itself.
class QuranVerseIndexTest : public test::GeneratedVerseIndexFixture {};

TEST_F(QuranVerseIndexTest, SearchStopsAtFiftyInQuranOrder)
{
    const VerseIndexPtr index = test::wait(QuranVerseIndex::shared());
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->verses().size(), 6236u);
    // Comparing pointers shows that the second call hands out the same index, not an equal one
    // built again.
    EXPECT_EQ(test::wait(QuranVerseIndex::shared()), index);

    // The walk below compares this phrase as it stands with normalised text, so it has to be
    // spelled in a form that normalising leaves unchanged.
    const QString phrase = u"الذين"_qs;
    std::vector<int> expected;
    // Counts every match, while `expected` stops at the first 50.
    int all = 0;
    for (const QuizVerse& verse : index->verses()) {
        if (ArabicText::normalizeForSearch(verse.text).contains(phrase)) {
            ++all;
            if (expected.size() < 50)
                expected.push_back(verse.number);
        }
    }
    // With 50 matches or fewer the comparison below would pass even if the search had no cap.
    ASSERT_GT(all, 50);
    std::vector<int> found;
    for (const QuizVerse* verse : index->search(phrase))
        found.push_back(verse->number);
    EXPECT_EQ(found, expected);

    // Alef occurs throughout the text, so an empty result means that a single letter is not
    // searched for. "zzzz" is long enough but occurs nowhere.
    EXPECT_TRUE(index->search(u"ا"_qs).isEmpty());
    EXPECT_TRUE(index->search(u"zzzz"_qs).isEmpty());
    // 2:255 is the 262nd ayah; the 300th of al-Baqarah does not exist.
    ASSERT_NE(index->verse(2, 255), nullptr);
    // The seven ayahs of al-Fatiha come first, so 2:255 has the number 7 + 255 = 262.
    EXPECT_EQ(index->verse(2, 255)->number, 262);
    EXPECT_EQ(index->verse(2, 300), nullptr);
}

// The loader fails once and then succeeds, and its call count tells a new build from a reused one.
TEST(QuranVerseIndexShareTest, AFailedBuildIsTriedAgain)
{
    int calls = 0;
    QuranVerseIndex::setCorpusLoader([&calls]() -> QCoro::Task<QuizCorpus::Verses> {
        if (++calls == 1)
            throw std::runtime_error("no Quran text");
        // One ayah is enough, because a build refuses only a null or empty corpus.
        co_return std::make_shared<const std::vector<QuizVerse>>(
            std::vector<QuizVerse>{{1, u"Fixture"_qs, 1, 1, u"fixture text"_qs, 1, 1, true}});
    });
    EXPECT_THROW(test::wait(QuranVerseIndex::shared()), std::runtime_error);
    const VerseIndexPtr index = test::wait(QuranVerseIndex::shared());
    ASSERT_NE(index, nullptr);
    // The second call ran the loader again, so the failure was not remembered.
    EXPECT_EQ(calls, 2);
    EXPECT_NE(index->verse(1, 1), nullptr);
    EXPECT_EQ(test::wait(QuranVerseIndex::shared()), index);
    // The count stays at 2: once an index is built, shared() does not reach the loader.
    EXPECT_EQ(calls, 2);
    // The loader refers to the local `calls`, so it is removed before the test returns. This also
    // forgets the one-ayah index and sends shared() back to the quiz corpus.
    QuranVerseIndex::setCorpusLoader({});
}

} // namespace quran_topics_test
} // namespace zorva
