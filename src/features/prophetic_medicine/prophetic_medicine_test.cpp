// The prophetic medicine cards and the saved list: the card rules, the kept list,
// the stored "saved" list read back, and saving through one serialised update of
// the profile's section (never a read and then a write), with its failure undone.

#include "features/prophetic_medicine/prophetic_medicine.h"

#include "support/fake_tool_data.h"
#include "support/signed_pack_root.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

QStringList medicineIds(const QList<PropheticMedicineEntry>& entries)
{
    QStringList ids;
    for (const PropheticMedicineEntry& entry : entries)
        ids << entry.id();
    return ids;
}

// Each bad card breaks one rule, so a failure points to the rule concerned. The good cards between
// them show that one bad entry does not end the parse.
TEST(PropheticMedicineTest, CardsBreakingARuleAreDroppedOneByOne)
{
    const QList<PropheticMedicineEntry> entries = PropheticMedicine::parse(R"({"entries": [
      {"id": " a ", "section": "intro", "name": " Name A ", "body": " Body A "},
      {"id": "a", "section": "history", "name": "Duplicate", "body": "Body"},
      {"id": "b", "section": "Intro", "name": "Case", "body": "Body"},
      {"id": "c", "section": "hearts", "name": "Blank body", "body": "   "},
      {"id": "d", "section": "hearts", "name": "Name D", "sub": 5, "body": "Body D"},
      {"id": 7, "section": "hearts", "name": "Number id", "body": "Body"},
      {"id": "e", "section": "etiquette", "name": "Name E", "sub": " Sub E ", "body": "Body E", "extra": 1},
      "not a card"], "other": 1})");
    // The id " a " is trimmed before ids are compared, so the second "a" counts as a duplicate.
    // "Intro" fails because section names are case-sensitive, c has only blanks as its body, 7 is
    // not text, and the last entry is no object.
    EXPECT_EQ(medicineIds(entries), (QStringList{"a", "d", "e"}));
    EXPECT_EQ(entries[0].name(), QStringLiteral("Name A"));
    EXPECT_EQ(entries[0].section(), PropheticMedicineSection::intro) << "the first of two same ids stays";
    EXPECT_EQ(entries[1].sub(), QString()) << "a subtitle that is not text is none";
    EXPECT_EQ(entries[2].sub(), QStringLiteral("Sub E"));
    EXPECT_EQ(entries[2].plainText(), QStringLiteral("Name E\n\nBody E"));
    // The search key is in lower case and includes the subtitle, whereas the plain text above
    // leaves the subtitle out.
    EXPECT_EQ(entries[2].searchKey(), QStringLiteral("name e sub e body e"));
    EXPECT_EQ(PropheticMedicine::of(entries, PropheticMedicineSection::hearts).value(0)->id(), QStringLiteral("d"));
    // Valid JSON of the wrong shape gives an empty list; only text that is not JSON throws.
    EXPECT_TRUE(PropheticMedicine::parse(R"({"entries": {"a": 1}})").isEmpty());
    EXPECT_TRUE(PropheticMedicine::parse("[1]").isEmpty());
    EXPECT_THROW(PropheticMedicine::parse("{not json"), JsonDecodeError);
}

// Walks through a missing file, a file with no usable list and a good file. Had either empty
// result been kept, the third load would still be empty.
TEST(PropheticMedicineTest, AnEmptyLoadIsReadAgainAndAFullOneIsKept)
{
    PropheticMedicine::forget();
    test::SignedPackRoot packs;
    EXPECT_TRUE(test::wait(PropheticMedicine::load(packs.root()))->isEmpty()) << "missing";
    ASSERT_TRUE(packs.install(QStringLiteral("one.test"), {QStringLiteral("library")},
                              {{QStringLiteral("library/prophetic_medicine.json"), QByteArray(R"({"entries": {}})")}}));
    EXPECT_TRUE(test::wait(PropheticMedicine::load(packs.root()))->isEmpty()) << "entries not a list";
    ASSERT_TRUE(packs.uninstall(QStringLiteral("one.test")));
    ASSERT_TRUE(packs.install(QStringLiteral("two.test"), {QStringLiteral("library")},
                              {{QStringLiteral("library/prophetic_medicine.json"),
                                QByteArray(R"({"entries": [{"id": "x", "section": "intro", "name": "N", "body": "B"}]})")}}));
    const PropheticMedicineEntries loaded = test::wait(PropheticMedicine::load(packs.root()));
    ASSERT_EQ(loaded->size(), 1) << "an empty result was not kept";
    ASSERT_TRUE(packs.uninstall(QStringLiteral("two.test")));
    // The pack is gone by now, and comparing the pointers shows that the very same list is handed
    // out, not an equal one read again.
    EXPECT_EQ(test::wait(PropheticMedicine::load(packs.root())).get(), loaded.get()) << "kept for the run";
    // The kept list belongs to the process, so it is dropped here lest a later test receive card
    // x.
    PropheticMedicine::forget();
}

class PropheticMedicineSavedTest : public ::testing::Test {
protected:
    // Held by the fixture so that it outlives the PropheticMedicineSaved objects, which are locals
    // of the test bodies and refer to it.
    test::FakeToolData profiles;
};

TEST_F(PropheticMedicineSavedTest, TheStoredListIsReadAndToggledInsideOneUpdate)
{
    // The empty string, the repeated "a" and the number 3 are all skipped on reading, which leaves
    // a and b in stored order.
    profiles.sections[{QStringLiteral("p1"), QStringLiteral("propheticMedicine")}] =
        Json{{"saved", {"a", "", "a", 3, "b"}}, {"other", "kept"}};
    PropheticMedicineSaved saved(profiles);
    // Construction starts the read but does not wait for it, so the list is there only after
    // settling.
    test::settle();
    ASSERT_TRUE(saved.loaded());
    EXPECT_EQ(saved.savedIds(), (QStringList{"a", "b"}));

    test::wait(saved.toggle(QStringLiteral("c")));
    EXPECT_EQ(saved.savedIds(), (QStringList{"c", "a", "b"})) << "a new card goes first";
    test::wait(saved.toggle(QStringLiteral("a")));
    EXPECT_EQ(saved.savedIds(), (QStringList{"c", "b"}));
    EXPECT_EQ(profiles.updates, 2);
    // Taken before the next toggle, so that any extra read made by the toggle shows as a
    // difference.
    const int readsBefore = profiles.reads;

    // Another screen saved a card meanwhile: the update applies this change to what is stored.
    profiles.sections[{QStringLiteral("p1"), QStringLiteral("propheticMedicine")}]["saved"] = {"z", "c", "b"};
    // The object still holds c and b. Writing back its own list without b would store only c and
    // lose z; removing b from the stored z, c, b leaves z and c.
    test::wait(saved.toggle(QStringLiteral("b")));
    EXPECT_EQ(profiles.reads, readsBefore) << "no separate read before the write";
    const Json stored = profiles.stored(QStringLiteral("p1"), QStringLiteral("propheticMedicine"));
    EXPECT_EQ(stored["saved"], (Json{"z", "c"})) << "the card saved elsewhere is not lost";
    EXPECT_EQ(stored["other"], "kept");
}

TEST_F(PropheticMedicineSavedTest, AFailedWriteRestoresTheListAndNoProfileWritesNothing)
{
    PropheticMedicineSaved saved(profiles);
    test::settle();
    // Makes just one update fail. The toggle has to pass the error on to its caller and also put
    // the shown list back.
    profiles.failUpdates = 1;
    EXPECT_THROW(test::wait(saved.toggle(QStringLiteral("a"))), std::runtime_error);
    EXPECT_TRUE(saved.savedIds().isEmpty());

    profiles.switchTo(std::nullopt);
    test::settle();
    // Counts updates begun, not only those finished, so an attempt that was started and then
    // dropped would be noticed too.
    const int started = profiles.updatesStarted;
    test::wait(saved.toggle(QStringLiteral("a")));
    EXPECT_EQ(profiles.updatesStarted, started);
    EXPECT_TRUE(saved.savedIds().isEmpty());
}

// The read for p1 is held at the gate while the profile changes to p2. If the answer for p1 were
// still accepted when the gate opens, the list could show "one" under the wrong profile.
TEST_F(PropheticMedicineSavedTest, ALateReadOfTheProfileLeftIsIgnored)
{
    profiles.sections[{QStringLiteral("p1"), QStringLiteral("propheticMedicine")}] = Json{{"saved", {"one"}}};
    profiles.sections[{QStringLiteral("p2"), QStringLiteral("propheticMedicine")}] = Json{{"saved", {"two"}}};
    test::Gate gate;
    profiles.holdReads = &gate;
    PropheticMedicineSaved saved(profiles);
    test::settle();
    profiles.switchTo(QStringLiteral("p2"));
    test::settle();
    // Nothing counts as loaded while the read for the new profile is still waiting.
    EXPECT_FALSE(saved.loaded());
    gate.open();
    test::settle();
    EXPECT_TRUE(saved.loaded());
    EXPECT_EQ(saved.savedIds(), QStringList{"two"});

    // Account data applied to the profiles reads the list again.
    profiles.holdReads = nullptr;
    profiles.applyAccount(QStringLiteral("propheticMedicine"), Json{{"saved", {"three", "two"}}});
    test::settle();
    EXPECT_EQ(saved.savedIds(), (QStringList{"three", "two"}));
}

} // namespace
} // namespace zorva
