// The adhkar set files as a pack ships them: items, overlays and Quran markup,
// read through the content root, with what is kept for the process and what is
// looked for again.

#include "features/adhkar/adhkar_set.h"
#include "features/adhkar/adhkar_test_pack.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::adhkarFile;
using test::AdhkarPackRoot;

// The blank set id exercises the fallback to the file stem. Each item adds one case: padding, a
// fractional, zero, negative or string repeat, a missing id, a blank text, and an element that is
// not an object. Eight elements go in and six dhikrs come out.
const char* kSetMorning = R"({"id": "  ", "items": [
  {"id": "first", "text": "  placeholder one  ", "repeat": 2.7, "label": " Label A ", "note": "   ",
   "rewards": ["r1", " r2 ", "", 3], "virtue": "virtue text"},
  {"text": "  placeholder two  ", "repeat": 0},
  {"id": "third", "text": "placeholder three", "repeat": -1, "translation": "base translation"},
  {"id": "fourth", "text": "placeholder four", "repeat": "3"},
  {"id": "fifth", "text": "   "},
  "not an object",
  {"id": "sixth", "text": "placeholder six", "repeat": 33},
  {"id": "quoted", "text": "placeholder seven"}
]})";

// "first" mixes a blank label with usable texts, "nobody" matches no item, and "third" replaces a
// translation the base already has.
const char* kSetMorningEnglish = R"({"items": {
  "first": {"label": "   ", "note": "English note", "translation": "English translation"},
  "nobody": {"label": "unused"},
  "third": {"translation": " Overlaid translation "}
}})";

// The keys join the file stem and the item id. Of the seven elements under "quoted" three survive:
// the spoken line, the ayah 255.9, and the one whose blank "say" lets its ayah fields be read.
const char* kSetMarkup = R"({"cards": {
  "adhkar_morning/quoted": [
    {"say": " introducing line "},
    {"surah": 2, "ayah": 255.9, "text": " ayah text ", "number": "no"},
    {"surah": 115, "ayah": 1, "text": "beyond the last surah"},
    {"surah": 1, "ayah": 0, "text": "ayah zero"},
    {"say": "", "surah": 112, "ayah": 1, "text": "read as an ayah", "number": false},
    {"say": "  "},
    7
  ],
  "adhkar_morning/sixth": "not a list"
}})";

// Passing false leaves out the English overlay, so a test can add it after the set has already
// been read.
QList<test::TestPackFile> setMorningPack(bool english = true)
{
    QList<test::TestPackFile> files{
        adhkarFile(QStringLiteral("library/adhkar_morning.json"), kSetMorning),
        adhkarFile(QStringLiteral("library/adhkar_quran.json"), kSetMarkup),
    };
    if (english)
        files.append(adhkarFile(QStringLiteral("library/adhkar/adhkar_morning.en.json"), kSetMorningEnglish));
    return files;
}

TEST(AdhkarSetsTest, ItemsFollowTheParseRules)
{
    AdhkarPackRoot pack;
    pack.install(setMorningPack());
    const QList<Dhikr> items = test::wait(AdhkarSets::load(pack.root(), QStringLiteral("morning_prayers"), "ar"));

    // Keeping the expected values in one table checks id, text and repeat at the same position, so
    // a skipped or reordered item shows up as a mismatch.
    struct Expected {
        const char* id;
        const char* text;
        int repeat;
    };
    // Blank and non-object items are skipped; the rest keep file order.
    const Expected expected[] = {
        {"first", "placeholder one", 2},       // 2.7 truncates
        {"placeholder two", "placeholder two", 1}, // no id: the trimmed text; 0 gives 1
        {"third", "placeholder three", 1},     // -1 gives 1
        {"fourth", "placeholder four", 1},     // a string gives 1
        {"sixth", "placeholder six", 33},
        {"quoted", "placeholder seven", 1},
    };
    // This has to be an assertion that stops the test, because the loop below indexes the expected
    // table by the item's position.
    ASSERT_EQ(items.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(items[i].id, QString::fromUtf8(expected[i].id));
        EXPECT_EQ(items[i].text, QString::fromUtf8(expected[i].text));
        EXPECT_EQ(items[i].repeat, expected[i].repeat);
        // A blank set id falls back to the file stem.
        EXPECT_EQ(items[i].set, QStringLiteral("adhkar_morning"));
    }
    EXPECT_EQ(items[0].audioKey(), QStringLiteral("adhkar_morning/first"));
    EXPECT_EQ(items[0].label, QStringLiteral("Label A"));
    EXPECT_EQ(items[0].note, std::nullopt);
    EXPECT_EQ(items[0].virtue, QStringLiteral("virtue text"));
    // The blank string and the number 3 are dropped from the rewards, and " r2 " is trimmed.
    EXPECT_EQ(items[0].rewards, (QStringList{QStringLiteral("r1"), QStringLiteral("r2")}));
    EXPECT_TRUE(items[0].quran.isEmpty());
}

TEST(AdhkarSetsTest, QuranMarkupKeepsOnlyValidParts)
{
    AdhkarPackRoot pack;
    pack.install(setMorningPack());
    const QList<Dhikr> items = test::wait(AdhkarSets::load(pack.root(), QStringLiteral("morning_prayers"), "ar"));
    // The checks below use last() and index 4, so a wrong size must end the test here.
    ASSERT_EQ(items.size(), 6);
    const QList<DhikrQuranPart> expected{
        {QStringLiteral("introducing line"), 0, 0, true},
        {QStringLiteral("ayah text"), 2, 255, true}, // only false hides the number
        {QStringLiteral("read as an ayah"), 112, 1, false},
    };
    // Comparing whole lists also proves that the rejected elements leave no gaps and that the
    // order of the file is kept.
    EXPECT_EQ(items.last().quran, expected);
    EXPECT_TRUE(items[4].quran.isEmpty()) << "an entry that is not a list is ignored";
}

TEST(AdhkarSetsTest, OverlaysReplaceOnlyTheExplanatoryTexts)
{
    AdhkarPackRoot pack;
    pack.install(setMorningPack());
    // Arabic is loaded first, so the English load starts from the base list already in the cache;
    // a change made to that list by the overlay would show in later loads.
    const QList<Dhikr> arabic = test::wait(AdhkarSets::load(pack.root(), QStringLiteral("morning_prayers"), "ar"));
    const QList<Dhikr> english = test::wait(AdhkarSets::load(pack.root(), QStringLiteral("morning_prayers"), "en"));
    ASSERT_EQ(english.size(), arabic.size());

    EXPECT_EQ(english[0].label, QStringLiteral("Label A")) << "a blank overlay label keeps the base";
    EXPECT_EQ(english[0].note, QStringLiteral("English note"));
    EXPECT_EQ(english[0].translation, QStringLiteral("English translation"));
    EXPECT_EQ(english[0].text, arabic[0].text);
    EXPECT_EQ(english[2].translation, QStringLiteral("Overlaid translation"));
    EXPECT_EQ(arabic[2].translation, QStringLiteral("base translation")) << "Arabic reads no overlay";
    // Items 1 and 5 have no overlay entry, so the whole record must match the Arabic one, not just
    // its texts.
    EXPECT_EQ(english[1], arabic[1]);
    EXPECT_EQ(english[5], arabic[5]);
}

TEST(AdhkarSetsTest, UnknownSetsAndBrokenFilesGiveEmptyLists)
{
    AdhkarPackRoot pack;
    // Three ways for a present file to be unusable: an array at the top level, "items" that is an
    // object, and bytes that do not parse as UTF-8 JSON.
    pack.install({adhkarFile(QStringLiteral("library/adhkar_evening.json"), "[1, 2]"),
                  adhkarFile(QStringLiteral("library/adhkar_sleep.json"), R"({"items": {"a": 1}})"),
                  adhkarFile(QStringLiteral("library/adhkar_waking.json"), "\xff\xfe not utf-8")});
    // The first id is in no table and the last one has a table row but no installed file; the
    // other three reach the broken files above.
    for (const char* id : {"nothing_like_it", "evening_prayers", "sleep_supplication", "waking_prayers",
                           "prophet_supplication"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(test::wait(AdhkarSets::load(pack.root(), QString::fromLatin1(id), "en")).isEmpty());
    }
    EXPECT_EQ(AdhkarSets::fileFor(QStringLiteral("nothing_like_it")), std::nullopt);
    // This id stands in the second table, so the lookup has to go past the home sets to find it.
    EXPECT_EQ(AdhkarSets::fileFor(QStringLiteral("islamic_ruqyah")), QStringLiteral("ruqyah.json"));
}

TEST(AdhkarSetsTest, WhatWasReadIsKeptAndWhatWasMissingIsLookedForAgain)
{
    AdhkarPackRoot pack;
    const QString morning = QStringLiteral("morning_prayers");
    const QString evening = QStringLiteral("evening_prayers");
    // Absent at first: read again later.
    EXPECT_TRUE(test::wait(AdhkarSets::load(pack.root(), morning, "en")).isEmpty());
    // An empty list that was read stays.
    pack.writeMachine(QStringLiteral("library/adhkar_evening.json"), R"({"items": []})");
    // This read also fills the markup cache, because markup is fetched for any file with an
    // "items" array. The markup installed below is therefore not seen before the caches are
    // forgotten.
    EXPECT_TRUE(test::wait(AdhkarSets::load(pack.root(), evening, "ar")).isEmpty());

    pack.install(setMorningPack(false));
    const QList<Dhikr> first = test::wait(AdhkarSets::load(pack.root(), morning, "en"));
    // Six items show that the failed first load of the morning set was not cached.
    ASSERT_EQ(first.size(), 6);
    EXPECT_EQ(first[0].note, std::nullopt) << "no English overlay yet";

    // Changes after a successful read are only seen after a restart.
    pack.writeMachine(QStringLiteral("library/adhkar_evening.json"), R"({"items": [{"text": "x"}]})");
    pack.install({adhkarFile(QStringLiteral("library/adhkar/adhkar_morning.en.json"), kSetMorningEnglish)});
    // The evening file now holds one item, but its empty list was cached and is returned again.
    EXPECT_TRUE(test::wait(AdhkarSets::load(pack.root(), evening, "ar")).isEmpty());
    // The English overlay was missing when first asked for, and that result is remembered, so
    // installing it now changes nothing.
    EXPECT_EQ(test::wait(AdhkarSets::load(pack.root(), morning, "en")), first);

    // Stands in for a restart: the same two loads now read the files again and see both changes.
    AdhkarSets::forgetCaches();
    EXPECT_EQ(test::wait(AdhkarSets::load(pack.root(), evening, "ar")).size(), 1);
    EXPECT_EQ(test::wait(AdhkarSets::load(pack.root(), morning, "en"))[0].note, QStringLiteral("English note"));
}

TEST(AdhkarSetsTest, TheSetIdOfTheFileNamesTheAudioKeys)
{
    AdhkarPackRoot pack;
    pack.install({adhkarFile(QStringLiteral("library/dua_prophet.json"),
                             R"({"id": " named ", "items": [{"id": " a ", "text": "placeholder"}]})")});
    // Both ids carry padding in the file, so the key "named/a" shows that the set id and the item
    // id are each trimmed. It also shows that the file's own id wins over the stem "dua_prophet".
    const QList<Dhikr> items = test::wait(AdhkarSets::load(pack.root(), QStringLiteral("prophet_supplication"), "ar"));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].audioKey(), QStringLiteral("named/a"));
}

} // namespace
} // namespace zorva
