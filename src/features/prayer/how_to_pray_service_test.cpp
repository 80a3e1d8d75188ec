// The prayer guides read from a signed pack installed through the content root,
// as the application reads them (no pack with the real guides ships), with
// neutral placeholder texts; and the reading rules over small documents.

#include "features/prayer/how_to_pray_service.h"

#include "features/prayer/guide_pack_fixture.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Most odd values here drive one reading rule: 2.9 is truncated, the blank titleEn and noteEn fall
// back to Arabic, the empty "en" of the recitation does not, "3" is no number, and the bare text
// and the 7 are entries that are not objects.
const char* kStepsFixture = R"({
  "steps": [
    {"n": 2.9, "titleAr": "عنوان أ", "titleEn": "  ", "postureAr": "هيئة أ", "postureEn": "Posture A",
     "introAr": "مقدمة", "introEn": "Intro A", "noteAr": "ملاحظة", "noteEn": "", "image": "stand",
     "lines": [{"labelAr": "تسمية", "labelEn": "Label A", "ar": "نص أ", "tr": "translit A", "en": "",
                "sourceAr": "مصدر", "sourceEn": "Source A"}]},
    "not a step",
    {"n": "3", "titleAr": "عنوان ج", "titleEn": "Title C"}
  ],
  "recap": {"titleAr": "خلاصة", "titleEn": "Recap", "lines": [{"ar": "سطر", "en": "Line"}, {"ar": "سطر ب"}, 7],
            "doneAr": "تم", "doneEn": "Done", "afterAr": "بعد"},
  "flows": [{"titleAr": "إتمام", "titleEn": "Flow A", "lines": [{"ar": "س", "en": "L"}]}]
})";

// The three items cover a dhikr that is an empty object, absent, and a text. Section B has the
// wrong type for "numbered" and an empty evidence object, both of which must read as not there.
const char* kGuideFixture = R"({
  "introAr": "", "introEn": "Intro",
  "sections": [
    {"titleAr": "قسم", "titleEn": "Section A", "numbered": true,
     "items": [{"ar": "بند", "en": "Item A", "dhikr": {}}, {"ar": "بند ب", "noteEn": "Note B", "noteAr": "ملاحظة"},
               {"ar": "بند ج", "en": "Item C", "dhikr": "text"}],
     "casesTitleAr": "حالات", "casesTitleEn": "Cases", "cases": [{"ar": "حالة", "en": "Case A"}],
     "evidence": {"titleAr": "دليل", "titleEn": "Evidence", "ar": "نص", "tr": "tr", "meaningEn": " ", "en": "Meaning",
                  "sourceEn": "Source"}},
    {"titleEn": "Section B", "numbered": "true", "evidence": {}}
  ]
})";

// Each test gets its own service and pack root instead of the process-wide instance, so nothing
// cached by one test can satisfy another.
class HowToPrayServiceTest : public ::testing::Test {
protected:
    // ASSERT_TRUE needs a function returning void and leaves just this helper on failure; the
    // calling test goes on, with the failure recorded.
    void install(const QList<test::TestPackFile>& files, const QString& version = QStringLiteral("1.0.0"))
    {
        ASSERT_TRUE(guides.install(files, version));
    }

    // Gives the message without the class-name prefix that what() carries. Other exception types
    // pass through and fail the test, and a load that succeeds gives a marker that matches no
    // expected message.
    QString failureOf(const std::function<void()>& load)
    {
        try {
            load();
        } catch (const HowToPrayLoadException& error) {
            return error.message();
        }
        return QStringLiteral("<no failure>");
    }

    test::GuidePackRoot guides;
    // Must stay declared after guides: members are initialised in declaration order, and this
    // pointer is taken from guides, which keeps the ownership.
    ContentRoot* root = guides.root.get();
    HowToPrayService service;
};

// The order of the steps matters: a failure before any install, loads in two languages, then
// removal of the pack to show what the cache still answers.
TEST_F(HowToPrayServiceTest, AnInstalledPackGivesBothLanguagesAndTheCacheKeepsThem)
{
    // Asked before the install, so the read finds no file and the id appears in the message.
    EXPECT_EQ(failureOf([&] { test::wait(service.steps(*root, QStringLiteral("en"))); }),
              QStringLiteral("library/how_to_pray.json is not installed"));
    install({{QStringLiteral("library/how_to_pray.json"), QByteArray(kStepsFixture)},
             {QStringLiteral("library/how_to_pray_eid.json"), QByteArray(kGuideFixture)}});

    // "fr" stands for any code that is not "ar" and must give the English reading.
    const auto english = test::wait(service.steps(*root, QStringLiteral("fr")));
    ASSERT_EQ(english->steps.size(), 3);
    const PrayerStep& first = english->steps[0];
    EXPECT_EQ(first.number, 2);
    EXPECT_EQ(first.title, QStringLiteral("عنوان أ")) << "a blank English title falls back to the Arabic one";
    EXPECT_EQ(first.posture, QStringLiteral("Posture A"));
    EXPECT_EQ(first.note, QStringLiteral("ملاحظة"));
    EXPECT_EQ(first.imageAsset(), QStringLiteral("assets/images/how_to_pray/stand.webp"));
    ASSERT_EQ(first.recitations.size(), 1);
    // The fourth field, the meaning, is expected empty although the Arabic text is present,
    // because a recitation's meaning has no fallback.
    EXPECT_EQ(first.recitations[0], (PrayerRecitation{QStringLiteral("Label A"), QStringLiteral("نص أ"),
                                                      QStringLiteral("translit A"), QString(), QStringLiteral("Source A")}));
    EXPECT_EQ(english->steps[1], PrayerStep{}) << "a step that is not an object is an empty step";
    EXPECT_EQ(english->steps[2].number, 0) << "a number written as text reads as 0";
    // One result per entry: the English text, the Arabic one where "en" is absent, and an empty
    // string for the 7.
    EXPECT_EQ(english->recap.lines, (QStringList{QStringLiteral("Line"), QStringLiteral("سطر ب"), QString()}));
    EXPECT_EQ(english->recap.after, QStringLiteral("بعد"));
    ASSERT_EQ(english->flows.size(), 1);
    EXPECT_EQ(english->flows[0].title, QStringLiteral("Flow A"));

    // Another language code is another cache key, so this reads the file again and builds a second
    // guide.
    const auto arabic = test::wait(service.steps(*root, QStringLiteral("ar")));
    EXPECT_EQ(arabic->steps[0].posture, QStringLiteral("هيئة أ"));
    EXPECT_TRUE(arabic->steps[0].recitations[0].transliteration.isEmpty());
    EXPECT_EQ(arabic->steps[0].recitations[0].arabic, QStringLiteral("نص أ"));

    const auto eid = test::wait(service.textGuide(*root, PrayerTextGuideKind::eid, QStringLiteral("en")));
    ASSERT_EQ(eid->sections.size(), 2);
    const PrayerGuideSection& a = eid->sections[0];
    EXPECT_TRUE(a.numbered);
    ASSERT_EQ(a.items.size(), 3);
    // Comparing an optional with a plain value also requires it to hold one, so an absent
    // recitation would fail here.
    EXPECT_EQ(a.items[0].recitation, PrayerRecitation{}) << "an empty dhikr object is an empty recitation";
    EXPECT_EQ(a.items[1].text, QStringLiteral("بند ب"));
    EXPECT_EQ(a.items[1].note, QStringLiteral("Note B"));
    EXPECT_FALSE(a.items[2].recitation.has_value());
    EXPECT_EQ(a.cases, QStringList{QStringLiteral("Case A")});
    ASSERT_TRUE(a.evidence.has_value());
    EXPECT_EQ(a.evidence->meaning, QStringLiteral("Meaning")) << "a blank meaningEn gives way to en";
    EXPECT_FALSE(eid->sections[1].numbered) << "the text \"true\" is not true";
    EXPECT_FALSE(eid->sections[1].evidence.has_value());
    EXPECT_EQ(eid->intro, QStringLiteral("Intro"));

    // Kept for the process: a pack removed later changes nothing already loaded.
    test::wait(root->uninstallPack(QStringLiteral("guides.test")));
    // This compares shared pointers, so it passes only for the very same guide object; an equal
    // guide built anew would not do.
    EXPECT_EQ(test::wait(service.steps(*root, QStringLiteral("fr"))), english);
    // This kind has not been loaded before, so the call goes past the cache to the content root
    // and fails there.
    EXPECT_EQ(failureOf([&] { test::wait(service.textGuide(*root, PrayerTextGuideKind::janazah, QStringLiteral("en"))); }),
              QStringLiteral("library/how_to_pray_janazah.json is not installed"));
}

// Each file stops at a different check: an empty step list, a root that is an array, JSON cut off
// in the middle, and sections given as an object instead of a list.
TEST_F(HowToPrayServiceTest, FilesThatCannotBeReadAsGuidesFail)
{
    install({{QStringLiteral("library/how_to_pray.json"), QByteArray(R"({"steps": []})")},
             {QStringLiteral("library/how_to_pray_eid.json"), QByteArray("[1, 2]")},
             {QStringLiteral("library/how_to_pray_janazah.json"), QByteArray("{\"sections\": ")},
             {QStringLiteral("library/how_to_pray_istikhara.json"), QByteArray(R"({"sections": {}})")}});
    EXPECT_EQ(failureOf([&] { test::wait(service.steps(*root, QStringLiteral("ar"))); }),
              QStringLiteral("library/how_to_pray.json has no steps"));
    EXPECT_EQ(failureOf([&] { test::wait(service.textGuide(*root, PrayerTextGuideKind::eid, QStringLiteral("ar"))); }),
              QStringLiteral("library/how_to_pray_eid.json is not an object"));
    // Just the start is compared, since the parser's own error text follows it.
    EXPECT_TRUE(failureOf([&] { test::wait(service.textGuide(*root, PrayerTextGuideKind::janazah, QStringLiteral("ar"))); })
                    .startsWith(QStringLiteral("library/how_to_pray_janazah.json is not valid JSON: ")));
    EXPECT_EQ(failureOf([&] { test::wait(service.textGuide(*root, PrayerTextGuideKind::istikhara, QStringLiteral("ar"))); }),
              QStringLiteral("library/how_to_pray_istikhara.json has no sections"));

    // A failed load keeps nothing: once the file is good, the next call reads it.
    install({{QStringLiteral("library/how_to_pray.json"), QByteArray(kStepsFixture)}}, QStringLiteral("1.0.1"));
    // Uses the same language code as the failed load above, so a remembered failure would show
    // here. The count of 3 includes the entry that is not an object.
    EXPECT_EQ(test::wait(service.steps(*root, QStringLiteral("ar")))->steps.size(), 3);
}

} // namespace
} // namespace zorva
