// The teaching collections over signed packs of placeholder seeds: item keys,
// sorting and number rules, overlays in English and French with blank values
// giving way, and seeds and overlays that cannot be used.

#include "features/library/teaching_content.h"

#include "support/signed_pack_root.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::SignedPackRoot;

// The seed mixes plain entries with odd ones: an order given as text, an item that is a bare
// string, an id with spaces around it and a surah that is not whole. In s1 the string sits between
// the first and second usable items, so positions in the array and positions among the kept items
// differ from there on.
const char* kTeachingSeed = R"({"sections": [
  {"id": "s3", "order": 3, "titleAr": "ب", "items": []},
  {"id": "s1", "order": 1, "titleAr": "ت", "titleEn": "Fixture one", "track": "umrah",
   "items": [{"textAr": "Fixture a", "translation": "seed translations are not read"}, "skipped",
             {"id": " a1 ", "textAr": "Fixture b", "surah": 2.9, "ayah": 255},
             {"textAr": "Fixture c", "note": "Fixture note"}]},
  {"id": "s2", "order": "2", "titleEn": "Fixture zero", "items": [{"id": "z", "textAr": "Fixture z"}]}]})";

// Puts all files into one pack and returns whether it could be installed. Callers assert on that,
// since a pack that failed to install would look like missing seeds.
bool installTeaching(SignedPackRoot& packs, const QList<std::pair<QString, QByteArray>>& files)
{
    QList<test::TestPackFile> entries;
    for (const auto& [id, bytes] : files)
        entries.append({id, bytes});
    return packs.install(QStringLiteral("library.teaching"), {QStringLiteral("library")}, entries);
}

TEST(TeachingContent, SectionsItemsAndTheirOverlays)
{
    SignedPackRoot packs;
    // The English overlay also has an entry for s1#3. That would be the key of "Fixture c" if the
    // skipped string were counted, so its text must not turn up in any item.
    ASSERT_TRUE(installTeaching(packs, {
        {QStringLiteral("library/fixture_seed.json"), kTeachingSeed},
        {QStringLiteral("library/content/fixture.en.json"),
         R"({"items": {"s1#0": {"translation": "English a"}, "a1": {"translation": "English b", "source": 7},
                       "s1#2": {"translation": "English c", "note": "English note"}, "s1#3": {"translation": "raw position"}}})"},
        {QStringLiteral("library/content/fixture.fr.json"),
         R"({"items": {"s1#0": {"translation": "   "}, "a1": {"translation": "French b"}, "s1#2": "not an object"}})"},
        {QStringLiteral("library/content/fixture.de.json"), "{broken"},
    }));
    TeachingContentService service;
    // Arabic is loaded first and shows the seed without an overlay. The orders come out as s2 = 0,
    // s1 = 1 and s3 = 3; had the text "2" been read as a number, s2 would stand between s1 and s3.
    const QList<ContentSection> arabic = test::wait(service.load(packs.root(), QStringLiteral("fixture"), QStringLiteral("ar")));
    ASSERT_EQ(arabic.size(), 3);
    EXPECT_EQ(arabic[0].id, u"s2") << "an order given as text counts as 0";
    EXPECT_EQ(arabic[1].id, u"s1");
    EXPECT_EQ(arabic[2].id, u"s3");
    const ContentSection& s1 = arabic[1];
    ASSERT_EQ(s1.items.size(), 3) << "an item that is no object is skipped";
    // The seed gives this item a translation of its own, yet the field stays empty: translations
    // come from overlays alone.
    EXPECT_TRUE(s1.items[0].translation.isEmpty());
    EXPECT_EQ(s1.items[0].body(QStringLiteral("ar")), u"Fixture a");
    // The fraction is cut off, not rounded: 2.9 becomes 2.
    EXPECT_EQ(s1.items[1].surah, 2);
    EXPECT_EQ(s1.items[1].ayah, 255);

    const QList<ContentSection> english = test::wait(service.load(packs.root(), QStringLiteral("fixture"), QStringLiteral("en")));
    // Sorting does not depend on the language, so s1 stays at index 1 in each of the loads.
    const ContentSection& e1 = english[1];
    EXPECT_EQ(e1.items[0].body(QStringLiteral("en")), u"English a") << "a keyless item is s1#0";
    EXPECT_EQ(e1.items[1].body(QStringLiteral("en")), u"English b") << "a trimmed id is its key";
    EXPECT_EQ(e1.items[1].source, u"7") << "any value as its text";
    EXPECT_EQ(e1.items[2].note, u"English note") << "the third item of s1 is s1#2, counted among its items";
    EXPECT_EQ(e1.title(QStringLiteral("en")), u"Fixture one");
    EXPECT_EQ(english[2].title(QStringLiteral("en")), u"ب") << "no English title: the Arabic one";

    const QList<ContentSection> french = test::wait(service.load(packs.root(), QStringLiteral("fixture"), QStringLiteral("fr")));
    const ContentSection& f1 = french[1];
    // The fallback works item by item. The French value is three spaces and counts as missing, so
    // the English one is taken, while the next item keeps its French text.
    EXPECT_EQ(f1.items[0].body(QStringLiteral("fr")), u"English a") << "a blank French text gives way to English";
    EXPECT_EQ(f1.items[1].body(QStringLiteral("fr")), u"French b");
    EXPECT_EQ(f1.items[2].body(QStringLiteral("fr")), u"English c") << "an entry that is no object counts as absent";

    const QList<ContentSection> german = test::wait(service.load(packs.root(), QStringLiteral("fixture"), QStringLiteral("de")));
    // The German file is present but broken. The load still succeeds and falls back to English,
    // whereas a broken seed makes the load throw.
    EXPECT_EQ(german[1].items[0].body(QStringLiteral("de")), u"English a") << "an overlay that does not decode is left out";
}

TEST(TeachingContent, SeedsThatCannotBeUsedFailAndAreReadAgain)
{
    SignedPackRoot packs;
    ASSERT_TRUE(installTeaching(packs, {
        {QStringLiteral("library/number_seed.json"), "5"},
        {QStringLiteral("library/list_seed.json"), R"({"sections": {"id": "s"}})"},
        {QStringLiteral("library/element_seed.json"), R"([{"id": "s"}, "x"])"},
        {QStringLiteral("library/broken_seed.json"), R"([{"id": )"},
        {QStringLiteral("library/nosections_seed.json"), R"({"other": []})"},
    }));
    TeachingContentService service;
    // Each of these seeds fails for its own reason: the top level is a number, "sections" is an
    // object instead of an array, one section is not an object, or the text ends in the middle. A
    // single bad section fails the whole seed, unlike a bad item, which is merely skipped.
    for (const char* name : {"number", "list", "element", "broken"}) {
        EXPECT_ANY_THROW(test::wait(service.load(packs.root(), QString::fromLatin1(name), QStringLiteral("ar")))) << name;
        EXPECT_ANY_THROW(test::wait(service.load(packs.root(), QString::fromLatin1(name), QStringLiteral("ar"))))
            << name << " is read again, not kept";
    }
    // Neither of these is a failure. An object without "sections" and a seed that no pack brings
    // both load as an empty list.
    EXPECT_TRUE(test::wait(service.load(packs.root(), QStringLiteral("nosections"), QStringLiteral("en"))).isEmpty());
    EXPECT_TRUE(test::wait(service.load(packs.root(), QStringLiteral("missing"), QStringLiteral("en"))).isEmpty());
}

} // namespace
} // namespace zorva
