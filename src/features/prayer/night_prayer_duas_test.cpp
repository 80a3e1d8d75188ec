// The night prayer's supplications: the grouping by place over two lists of
// dhikrs, checked against sections written out by hand from the placing table,
// and the load of both adhkar sets from a signed pack with placeholder texts.

#include "features/prayer/night_prayer_duas.h"

#include "features/prayer/guide_pack_fixture.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

Dhikr fixtureDua(const char* id, const char* text)
{
    Dhikr dhikr;
    dhikr.id = QString::fromLatin1(id);
    dhikr.text = QString::fromLatin1(text);
    return dhikr;
}

// A section as "place: text text ...".
QStringList nightDuaOutline(const QList<NightDuaSection>& sections)
{
    // Indexed by the numeric value of the place, so the names must stand in the order of the
    // enumerators; a new place needs its name here or the lookup runs past the array.
    static const char* const kNames[] = {"opening", "rukoo", "rising", "sujood", "between", "qunut", "afterWitr"};
    QStringList out;
    for (const NightDuaSection& section : sections) {
        QStringList texts;
        for (const Dhikr& dua : section.duas)
            texts << dua.text;
        out << QString::fromLatin1(kNames[int(section.place)]) + QStringLiteral(": ") + texts.join(u' ');
    }
    return out;
}

// first plays the prayer set and second the night set; expected holds one outline line per
// section.
struct NightDuaGroupingCase {
    const char* name;
    QList<Dhikr> first;
    QList<Dhikr> second;
    QStringList expected;
};

TEST(NightPrayerDuasGrouping, PlacesFollowThePrayerAndIdsFollowTheTable)
{
    // The digit in a text such as s3 is its rank within its place. In the mixed case s1 and s4
    // come from the first list and s3 from the second, yet the outline is "sujood: s1 s3 s4", so
    // rank decides, not the list or the position in it. A repeated id keeps its rank and takes the
    // later text: rukoo, given in both lists, yields "night k3".
    const NightDuaGroupingCase cases[] = {
        {"neither set", {}, {}, {}},
        {"ids of no place only", {fixtureDua("morning_1", "m1")}, {fixtureDua("np_unknown", "u1")}, {}},
        {"one of each place, given backwards",
         {fixtureDua("np_baad_witr_subhan_malik", "w"), fixtureDua("np_qunut_witr", "q"),
          fixtureDua("bayna_sajdatayn", "b"), fixtureDua("sujood", "s"), fixtureDua("raf_min_rukoo", "r"),
          fixtureDua("rukoo", "k")},
         {fixtureDua("np_istiftah_layl", "o")},
         {"opening: o", "rukoo: k", "rising: r", "sujood: s", "between: b", "qunut: q", "afterWitr: w"}},
        {"a place with no id found is left out",
         {fixtureDua("rukoo", "k1"), fixtureDua("sujood", "s1")}, {},
         {"rukoo: k1", "sujood: s1"}},
        {"some ids of a place, in table order across both lists",
         {fixtureDua("sujood_dua", "s4"), fixtureDua("sujood", "s1")},
         {fixtureDua("np_sujood_ridak", "s3"), fixtureDua("istiftah_subhanaka", "o2"),
          fixtureDua("np_tahajjud_hamd", "o3")},
         {"opening: o2 o3", "sujood: s1 s3 s4"}},
        {"the night set stands in for the prayer set",
         {fixtureDua("rukoo", "prayer"), fixtureDua("rukoo_subbuh", "k3")}, {fixtureDua("rukoo", "night")},
         {"rukoo: night k3"}},
        {"a later dhikr of one list stands in for an earlier one",
         {fixtureDua("np_qunut_witr", "first"), fixtureDua("np_qunut_witr", "later")}, {},
         {"qunut: later"}},
        {"between the prostrations, both ids",
         {}, {fixtureDua("bayna_sajdatayn_long", "b2"), fixtureDua("bayna_sajdatayn", "b1")},
         {"between: b1 b2"}},
    };
    // c.name is printed with a mismatch, and EXPECT_EQ lets the remaining cases run.
    for (const NightDuaGroupingCase& c : cases)
        EXPECT_EQ(nightDuaOutline(NightPrayerDuas::sections(c.first, c.second)), c.expected) << c.name;
}

TEST(NightPrayerDuasGrouping, EveryPlaceHasItsHeadingInBothLanguages)
{
    const QStringList english{"At the opening", "In bowing", "On rising from bowing", "In prostration",
                              "Between the two prostrations", "Qunut of the witr", "After the witr is completed"};
    const QStringList arabic{QStringLiteral(u"عند الافتتاح"), QStringLiteral(u"في الركوع"),
                             QStringLiteral(u"عند الرفع من الركوع"), QStringLiteral(u"في السجود"),
                             QStringLiteral(u"بين السجدتين"), QStringLiteral(u"قنوت الوتر"),
                             QStringLiteral(u"بعد السلام من الوتر")};
    // Both lists are read by the index of the place in kNightDuaPlaces, so they must follow its
    // order and have at least as many entries.
    for (size_t i = 0; i < kNightDuaPlaces.size(); ++i) {
        EXPECT_EQ(nightDuaPlaceHeading(kNightDuaPlaces[i], AppLocalizations::forLanguage(true)), english[int(i)]);
        EXPECT_EQ(nightDuaPlaceHeading(kNightDuaPlaces[i], AppLocalizations::forLanguage(false)), arabic[int(i)]);
    }
}

// Loads from a signed pack without any window. The caches are emptied before and after each test
// because they could otherwise carry sets over to the next pack root.
class NightPrayerDuasLoad : public ::testing::Test {
protected:
    void SetUp() override { AdhkarSets::forgetCaches(); }
    void TearDown() override { AdhkarSets::forgetCaches(); }
    test::GuidePackRoot packs;
};

TEST_F(NightPrayerDuasLoad, BothSetsAreReadWithTheirOverlaysAndNeitherGivesNoSection)
{
    // With nothing installed the load gives an empty list and does not throw; the screen, in the
    // same state, shows its failure message.
    EXPECT_TRUE(test::wait(NightPrayerDuas::load(*packs.root, QStringLiteral("en"))).isEmpty());
    // Drops whatever the first load kept, so that the next one reads the installed files.
    AdhkarSets::forgetCaches();

    ASSERT_TRUE(packs.install({
        {QStringLiteral("library/adhkar_prayer.json"),
         QByteArray(R"({"items": [{"id": "sujood", "text": "Fixture prayer sujood"},
                                  {"id": "rukoo", "text": "Fixture prayer rukoo"}]})")},
        {QStringLiteral("library/night_prayer_duas.json"),
         QByteArray(R"({"items": [{"id": "rukoo", "text": "Fixture night rukoo", "transliteration": "Fixture sound"},
                                  {"id": "np_qunut_witr", "text": "Fixture qunut"}]})")},
        {QStringLiteral("library/adhkar/night_prayer_duas.en.json"),
         QByteArray(R"({"items": {"rukoo": {"translation": "Fixture meaning", "virtue": "Fixture virtue"}}})")},
    }));
    const QList<NightDuaSection> english = test::wait(NightPrayerDuas::load(*packs.root, QStringLiteral("en")));
    EXPECT_EQ(nightDuaOutline(english), (QStringList{"rukoo: Fixture night rukoo", "sujood: Fixture prayer sujood",
                                              "qunut: Fixture qunut"}));
    ASSERT_FALSE(english.isEmpty());
    // Index 0 is rukoo, as no opening dua was installed. Translation and virtue come from the
    // English overlay, where entries are keyed by id, while the transliteration comes from the
    // base set: the overlay adds to an entry and does not replace it.
    EXPECT_EQ(english[0].duas[0].translation, QStringLiteral("Fixture meaning"));
    EXPECT_EQ(english[0].duas[0].virtue, QStringLiteral("Fixture virtue"));
    EXPECT_EQ(english[0].duas[0].transliteration, QStringLiteral("Fixture sound"));

    // Runs without clearing the caches, so it also checks that the English overlay just read does
    // not leak into another language.
    const QList<NightDuaSection> arabic = test::wait(NightPrayerDuas::load(*packs.root, QStringLiteral("ar")));
    ASSERT_FALSE(arabic.isEmpty());
    EXPECT_EQ(arabic[0].duas[0].translation, std::nullopt) << "Arabic takes no overlay";
}

} // namespace
} // namespace zorva
