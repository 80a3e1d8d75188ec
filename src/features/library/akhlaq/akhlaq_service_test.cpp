// The trait sets over signed packs of placeholder files: which overlay fills each
// field in Arabic, English and a third language, evidence merged by position
// with its wording kept, lists replaced whole, skipped traits, files read once,
// and files of the wrong shape.

#include "features/library/akhlaq/akhlaq_service.h"

#include "support/signed_pack_root.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::SignedPackRoot;

// The base covers the skip rule from both sides: t2 has coming_soon as the JSON boolean true and
// is expected to be left out, while t3 has the text "true" and is expected to stay. t1 has every
// list filled, with two elements in some, so that shorter overlays can be told from equal ones.
const char* kAkhlaqBase = R"([
  {"id": "t1", "name": "Base name 1", "definition": {"lang": "Base lang 1", "istilah": "Base istilah 1"},
   "daleel_ayat": [{"text": "Base wording A", "ref": "Base ref A", "narrator": "", "tr": "Base tr A"},
                   {"text": "Base wording B", "ref": "Base ref B", "narrator": "Base narrator B"}],
   "seerah": [{"text": "Base episode 1", "points": ["Base point"]}, {"text": "Base episode 2"}],
   "aqwal": [{"text": "Base saying", "source": "Base source"}],
   "fawaid": ["Base benefit 1", "Base benefit 2"]},
  {"id": "t2", "name": "Base name 2", "coming_soon": true},
  {"id": "t3", "name": "Base name 3", "coming_soon": "true"},
  {"id": "t4", "name": "Base name 4"}])";

// An overlay is an object keyed by trait id, not a list like the base. Its lists are shorter on
// purpose: one evidence element against two, one episode against two, and an empty aqwal. t3 has
// no entry, so its name must come from the base.
const char* kAkhlaqEnglish = R"({
  "t1": {"name": "English name 1", "definition": {"lang": "English lang 1"},
         "daleel_ayat": [{"text": "English wording", "ref": "English ref A", "tr": "English tr A"}],
         "seerah": [{"text": "English episode", "points": ["English point"]}],
         "aqwal": [],
         "fawaid": ["English benefit"]},
  "t4": {"name": "English name 4"}})";

// Values that must not win: empty strings, an empty list, a number where a text belongs, and a
// string standing in the first evidence position.
const char* kAkhlaqFrench = R"({
  "t1": {"name": "", "definition": {"istilah": "French istilah 1", "lang": ""},
         "daleel_ayat": ["not an object", {"narrator": "French narrator B", "ref": 7}],
         "seerah": []},
  "t4": {"name": "French name 4"}})";

// Packs all the files under one pack id and gives back whether the install worked, so each test
// can stop there instead of failing later on empty loads.
bool installAkhlaq(SignedPackRoot& packs, const QList<std::pair<QString, QByteArray>>& files)
{
    QList<test::TestPackFile> entries;
    for (const auto& [id, bytes] : files)
        entries.append({id, bytes});
    return packs.install(QStringLiteral("library.traits"), {QStringLiteral("library")}, entries);
}

// Keeps the order of the traits, so one comparison checks which traits are present, where they
// stand and whose names they took.
QStringList akhlaqNames(const QList<AkhlaqTrait>& traits)
{
    QStringList names;
    for (const AkhlaqTrait& trait : traits)
        names << trait.name;
    return names;
}

// One service does every load here, so filesRead() adds up across them: 1, 2, 3 and still 3.
// Moving or adding a load changes the expected counts after it.
TEST(AkhlaqService, EachLanguageTakesItsOverlaysInTurn)
{
    SignedPackRoot packs;
    ASSERT_TRUE(installAkhlaq(packs, {{QStringLiteral("library/akhlaq.json"), kAkhlaqBase},
                                      {QStringLiteral("library/akhlaq.en.json"), kAkhlaqEnglish},
                                      {QStringLiteral("library/akhlaq.fr.json"), kAkhlaqFrench}}));
    AkhlaqService service;

    // Arabic: the base as it stands, skipped traits left out, and no overlay read.
    const QList<AkhlaqTrait> arabic = test::wait(service.load(packs.root(), QStringLiteral("ar")));
    // With t2 gone, t3 moves to index 1 and t4 to index 2; the later checks index the lists by
    // these positions.
    EXPECT_EQ(akhlaqNames(arabic), (QStringList{"Base name 1", "Base name 3", "Base name 4"}));
    EXPECT_EQ(service.filesRead(), 1);
    EXPECT_EQ(arabic[0].daleelAyat[1].narrator, u"Base narrator B");

    // English: only the English overlay; what it lacks stays Arabic.
    const QList<AkhlaqTrait> english = test::wait(service.load(packs.root(), QStringLiteral("en")));
    // The base is still held from the Arabic load, so only the English overlay adds to the count.
    EXPECT_EQ(service.filesRead(), 2);
    EXPECT_EQ(akhlaqNames(english), (QStringList{"English name 1", "Base name 3", "English name 4"}));
    const AkhlaqTrait& e1 = english[0];
    EXPECT_EQ(e1.lang, u"English lang 1");
    // The definition is merged key by key: the overlay's has lang but no istilah, and the base
    // istilah stays.
    EXPECT_EQ(e1.istilah, u"Base istilah 1");
    // Evidence keeps the base's length: two base elements and one in the overlay still give two.
    // The lists further down are replaced instead.
    ASSERT_EQ(e1.daleelAyat.size(), 2);
    EXPECT_EQ(e1.daleelAyat[0].text, u"Base wording A") << "an overlay never changes the wording";
    EXPECT_EQ(e1.daleelAyat[0].ref, u"English ref A");
    EXPECT_EQ(e1.daleelAyat[0].tr, u"English tr A");
    EXPECT_EQ(e1.daleelAyat[1].ref, u"Base ref B") << "evidence past the overlay's keeps its base texts";
    ASSERT_EQ(e1.seerah.size(), 1) << "a non-empty list replaces the whole base list, even a longer one";
    EXPECT_EQ(e1.seerah[0].points, QStringList{"English point"});
    ASSERT_EQ(e1.aqwal.size(), 1) << "an empty overlay list replaces nothing";
    EXPECT_EQ(e1.aqwal[0].text, u"Base saying");
    EXPECT_EQ(e1.fawaid, QStringList{"English benefit"});

    // French, then English, then Arabic, field by field.
    const QList<AkhlaqTrait> french = test::wait(service.load(packs.root(), QStringLiteral("fr")));
    EXPECT_EQ(service.filesRead(), 3) << "the English overlay is not read again";
    const AkhlaqTrait& f1 = french[0];
    EXPECT_EQ(f1.name, u"English name 1") << "an empty French name falls back to the English one";
    EXPECT_EQ(f1.istilah, u"French istilah 1");
    EXPECT_EQ(f1.lang, u"English lang 1");
    EXPECT_EQ(f1.daleelAyat[0].ref, u"English ref A") << "a French element that is no object counts as absent";
    // The unusable first French element still takes up position 0. Were it dropped before
    // matching, this narrator would land on the first evidence instead of the second.
    EXPECT_EQ(f1.daleelAyat[1].narrator, u"French narrator B");
    // The French ref is 7 and the English list ends after one element, so the search goes on to
    // the base.
    EXPECT_EQ(f1.daleelAyat[1].ref, u"Base ref B") << "a number is no text: the next choice stands";
    EXPECT_EQ(f1.seerah.size(), 1) << "the French [] gives way to the English list";
    EXPECT_EQ(french[2].name, u"French name 4");

    // A second load of each reads nothing.
    test::wait(service.load(packs.root(), QStringLiteral("fr")));
    // Arabic after French must also come from what is held: the overlaid loads do not use up the
    // base.
    test::wait(service.load(packs.root(), QStringLiteral("ar")));
    EXPECT_EQ(service.filesRead(), 3);
}

// The khalq set gets an English overlay without a base, and the akhlaq base is an object where a
// list belongs. The first must give an empty list, the second an exception.
TEST(AkhlaqService, MissingBaseAndFilesOfTheWrongShape)
{
    SignedPackRoot packs;
    ASSERT_TRUE(installAkhlaq(packs, {{QStringLiteral("library/khalq.en.json"), kAkhlaqEnglish},
                                      {QStringLiteral("library/akhlaq.json"), R"({"t1": {}})"}}));
    AkhlaqService service;
    for (const char* lang : {"ar", "en", "fr"})
        EXPECT_TRUE(test::wait(service.load(packs.root(), QString::fromLatin1(lang), ProphetTraitSet::khalq)).isEmpty())
            << "no base: no traits in " << lang;

    // A base of another shape fails the load and is read again next time.
    EXPECT_THROW(test::wait(service.load(packs.root(), QStringLiteral("ar"))), AkhlaqFormatError);
    // Taken after the first failure, so the check does not depend on how many reads the khalq
    // loads above were counted for.
    const int reads = service.filesRead();
    EXPECT_THROW(test::wait(service.load(packs.root(), QStringLiteral("ar"))), AkhlaqFormatError);
    // Exactly one more read: the failed base was not kept.
    EXPECT_EQ(service.filesRead(), reads + 1);

    // A text field holding a number is a wrong shape too; an overlay of the wrong shape is only left out.
    SignedPackRoot second;
    // The overlay's name is usable and only its fawaid is wrong, so getting "Base" back proves
    // that the whole overlay was dropped. This is stricter than the number in an evidence ref in
    // the test above, which costs only that one field.
    ASSERT_TRUE(installAkhlaq(second, {{QStringLiteral("library/akhlaq.json"), R"([{"id": "t1", "name": "Base"}])"},
                                       {QStringLiteral("library/akhlaq.en.json"),
                                        R"({"t1": {"name": "English", "fawaid": [3]}})"},
                                       {QStringLiteral("library/khalq.json"), R"([{"id": "k1", "name": 5}])"}}));
    // A new service, so nothing held from the first pack can answer for the second.
    AkhlaqService fresh;
    EXPECT_EQ(akhlaqNames(test::wait(fresh.load(second.root(), QStringLiteral("en")))), QStringList{"Base"});
    // Here the file is a list as it should be, and the fault lies one level down, in a trait's
    // name.
    EXPECT_THROW(test::wait(fresh.load(second.root(), QStringLiteral("ar"), ProphetTraitSet::khalq)), AkhlaqFormatError);
}

} // namespace
} // namespace zorva
