// Encyclopedia entries over signed packs of placeholder files: the entry rules,
// the overlay merged under decimal numbers in English and French, Arabic never
// reading the overlay, and files of the wrong shape.

#include "features/library/encyclopedia/encyclopedia_catalog.h"
#include "features/library/encyclopedia/encyclopedia_models.h"

#include "support/signed_pack_root.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::SignedPackRoot;

// Five entries, each for one rule: a number with a fraction, no number with null tags, two entries
// sharing the number 3, and one whose tag must survive a useless overlay value. The tests address
// them by position, 0 to 4.
const char* kEncBase = R"([
  {"n": 12.7, "name": "Base 12", "sub": "Base sub 12", "body": "Base body", "tags": ["t1", "t2"]},
  {"name": "Base no number", "tags": null},
  {"n": 3, "name": "Base 3a"},
  {"n": 3, "name": "Base 3b", "tags": ["t"]},
  {"n": 7, "name": "Base 7", "tags": ["keep"]}])";

// Gives back the install's result, which the tests assert before reading anything.
bool installEnc(SignedPackRoot& packs, const QList<std::pair<QString, QByteArray>>& files)
{
    QList<test::TestPackFile> entries;
    for (const auto& [id, bytes] : files)
        entries.append({id, bytes});
    return packs.install(QStringLiteral("library.enc"), {QStringLiteral("library")}, entries);
}

// Checks rows by position, so a row added or moved in the middle of the catalogue shows up here.
TEST(Encyclopedias, TheCatalogueKeepsItsRowsInOrder)
{
    const QList<EncyclopediaRow>& rows = encyclopediaCatalog();
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows.first().id, u"prophets_encyclopedia");
    EXPECT_EQ(rows.first().contentId, u"library/prophets.json");
    EXPECT_EQ(rows[6].contentId, u"library/sunan_fadail.json");
    EXPECT_EQ(rows.last().contentId, u"library/sunan_mahjoura.json");
    EXPECT_EQ(rows.last().cardIcon, u"assets/icons/features/scholars.png") << "it shares the scholars' picture";
    EXPECT_EQ(rows[3].introIcon, u"diversity_1");
    // The language goes between the name and ".json", not after the ending.
    EXPECT_EQ(encyclopediaOverlayId(QStringLiteral("library/prophets.json"), QStringLiteral("en")), u"library/prophets.en.json");
}

// The English overlay has one key per rule. "0" meets the entry without a number, "7" holds a
// string instead of an object, and "012" and "99" must match nothing. The Arabic overlay is in the
// pack only so that reading it by mistake would be noticed.
TEST(Encyclopedias, OverlaysReplaceTextsByNumberOutsideArabic)
{
    SignedPackRoot packs;
    ASSERT_TRUE(installEnc(packs, {{QStringLiteral("library/angels.json"), kEncBase},
                                   {QStringLiteral("library/angels.en.json"),
                                    R"({"12": {"name": "  English 12  ", "sub": "   ", "tags": ["a", 5, "b"]},
                                        "3": {"body": "English body 3", "tags": []},
                                        "0": {},
                                        "7": "not an object",
                                        "012": {"name": "never"}, "99": {"name": "no such entry"}})"},
                                   {QStringLiteral("library/angels.ar.json"), R"({"12": {"name": "never read"}})"},
                                   {QStringLiteral("library/angels.fr.json"), QByteArray("{\"12\": {\"name\": \"\xC3")}}));
    // Goes through loadEncyclopedia, so a base of the wrong shape would show as an empty optional
    // and not as an exception.
    const auto load = [&](const char* lang) {
        return test::wait(loadEncyclopedia(packs.root(), QStringLiteral("library/angels.json"), QString::fromLatin1(lang)));
    };
    const std::optional<QList<EncyclopediaEntry>> arabic = load("ar");
    ASSERT_TRUE(arabic);
    // Nothing is filtered or merged by number: both entries numbered 3 and the one without a
    // number are counted.
    ASSERT_EQ(arabic->size(), 5);
    // 12.7 loses its fraction; rounding would have given 13 and missed the overlay key "12".
    EXPECT_EQ(arabic->at(0).n, 12);
    EXPECT_EQ(arabic->at(1).n, 0) << "no number is entry 0";
    EXPECT_TRUE(arabic->at(1).tags.isEmpty());
    for (const EncyclopediaEntry& entry : *arabic)
        EXPECT_FALSE(entry.overlaid) << "Arabic never reads the overlay";

    const std::optional<QList<EncyclopediaEntry>> english = load("en");
    ASSERT_TRUE(english);
    const EncyclopediaEntry& twelve = english->at(0);
    EXPECT_EQ(twelve.name, u"  English 12  ") << "taken as stored";
    EXPECT_EQ(twelve.sub, u"Base sub 12") << "spaces keep the base text";
    // The 5 between the two tags is dropped without spoiling the overlay, whereas a number as a
    // text field would.
    EXPECT_EQ(twelve.tags, (QStringList{"a", "b"}));
    EXPECT_TRUE(twelve.overlaid);
    EXPECT_TRUE(english->at(1).overlaid) << "an empty overlay object still marks the entry";
    EXPECT_EQ(english->at(1).name, u"Base no number");
    // The base entry has no body at all, so an overlay can also fill a text the base lacks.
    EXPECT_EQ(english->at(2).body, u"English body 3");
    EXPECT_EQ(english->at(3).body, u"English body 3") << "both entries of one number take it";
    EXPECT_TRUE(english->at(3).tags.isEmpty()) << "an empty tag list removes the tags";
    EXPECT_FALSE(english->at(4).overlaid) << "an overlay value that is no object leaves the entry";
    // The string under "7" is ignored for that entry alone; the rest of the same overlay was
    // applied above.
    EXPECT_EQ(english->at(4).tags, QStringList{"keep"});

    // The French bytes stop inside a string, right after 0xC3, which begins a two-byte UTF-8
    // character. The overlay therefore does not parse, and the base entries come back unmarked.
    const std::optional<QList<EncyclopediaEntry>> french = load("fr");
    ASSERT_TRUE(french) << "a cut-off overlay is left out";
    EXPECT_EQ(french->at(0).name, u"Base 12");
    EXPECT_FALSE(french->at(0).overlaid);
}

// Files a to d parse but have the wrong shape: an object for the list, a number given as text, a
// name that is a number, and elements that are no objects. File e lacks its closing bracket, so it
// does not parse.
TEST(Encyclopedias, BaseFilesThatCannotBeUsedAreNotLoadable)
{
    SignedPackRoot packs;
    ASSERT_TRUE(installEnc(packs, {{QStringLiteral("library/a.json"), R"({"n": 1})"},
                                   {QStringLiteral("library/b.json"), R"([{"n": "1", "name": "x"}])"},
                                   {QStringLiteral("library/c.json"), R"([{"n": 1, "name": 5}])"},
                                   {QStringLiteral("library/d.json"), R"([1, 2])"},
                                   {QStringLiteral("library/e.json"), R"([{"n": 1, "name": "x"})"},
                                   {QStringLiteral("library/f.json"), R"([])"},
                                   {QStringLiteral("library/g.json"), R"([{"n": 1, "name": "Base"}])"},
                                   {QStringLiteral("library/g.en.json"), R"({"1": {"name": 4}})"}}));
    // All of these must end in an empty optional, by either route: the shape errors are thrown and
    // caught inside loadEncyclopedia, while e and the missing file return early.
    for (const char* id : {"a", "b", "c", "d", "e", "missing"}) {
        const QString contentId = QStringLiteral("library/") + QLatin1String(id) + QStringLiteral(".json");
        EXPECT_FALSE(test::wait(loadEncyclopedia(packs.root(), contentId, QStringLiteral("en")))) << id;
    }
    // An empty list is a loaded encyclopedia with no entries, not a failure.
    EXPECT_EQ(test::wait(loadEncyclopedia(packs.root(), QStringLiteral("library/f.json"), QStringLiteral("en")))->size(), 0);
    const auto g = test::wait(loadEncyclopedia(packs.root(), QStringLiteral("library/g.json"), QStringLiteral("en")));
    ASSERT_TRUE(g) << "an overlay of the wrong shape is left out, not the encyclopedia";
    // The overlay's name is a number, which throws during the merge and leaves the base entries.
    EXPECT_EQ(g->at(0).name, u"Base");
}

} // namespace
} // namespace zorva
