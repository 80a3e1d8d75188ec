#include "features/notification_center/reminder_content.h"

#include "utils/json.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

Json contentJson(const char* text)
{
    return parseJson(QByteArray(text));
}

TEST(ReminderContent, DhikrSkipsBlankItemsAndReadsTheOverlay)
{
    const Json base = contentJson(R"({"items": [
        {"id": "a", "text": "  سبحان الله  ", "source": "مسلم"},
        {"id": "b", "text": "   "},
        {"id": "c", "text": "الحمد لله"},
        {"id": "d", "text": "الله أكبر"},
        "not an object"]})");
    const Json overlay = contentJson(R"({"items": {"a": {"translation": " Glory be to Allah ", "source": "Muslim"},
                                              "c": "a text, not an object"}})");
    const auto list = ReminderContent::parseDhikr(&base, &overlay);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], (RandomDhikr{"a", "سبحان الله", "مسلم", QString("Glory be to Allah"), QString("Muslim")}));
    EXPECT_EQ(list[1], (RandomDhikr{"c", "الحمد لله", "", std::nullopt, std::nullopt}));
    EXPECT_EQ(list[2].id, "d");
    EXPECT_TRUE(ReminderContent::parseDhikr(nullptr, &overlay).isEmpty());
    EXPECT_EQ(ReminderContent::parseDhikr(&base, nullptr).size(), 3);
}

TEST(ReminderContent, VersesNeedWholeNumbers)
{
    const Json json = contentJson(R"([
        {"surah": "البقرة", "n": 2, "ayah": 255, "text": "آية الكرسي"},
        {"surah": "البقرة", "n": "2", "ayah": 255, "text": "x"},
        {"surah": "", "n": 2, "ayah": 1, "text": "x"},
        {"surah": "الفاتحة", "n": 1, "ayah": 1.5, "text": "x"}])");
    EXPECT_EQ(ReminderContent::parseVerses(&json), (QList<DailyVerse>{{"البقرة", 2, 255, "آية الكرسي"}}));
    const Json object = contentJson(R"({"surah": "x"})");
    EXPECT_TRUE(ReminderContent::parseVerses(&object).isEmpty());
}

TEST(ReminderContent, BenefitSectionsAreReadInOrder)
{
    const Json seed = contentJson(R"({"sections": [
        {"order": 2, "items": [{"id": "s2", "textAr": "ب"}]},
        {"items": [{"id": "s0a", "textAr": "أ"}, {"id": "s0b", "textAr": "أأ"}]},
        {"order": 1, "items": [{"id": "s1", "textAr": "ت"}, {"id": "bad", "textAr": " "}]},
        {"order": 0, "items": "none"}]})");
    const Json overlay = contentJson(R"({"items": {"s1": {"translation": "One"}}})");
    QStringList ids;
    const auto list = ReminderContent::parseBenefits(&seed, &overlay);
    for (const DailyBenefit& b : list)
        ids << b.id;
    EXPECT_EQ(ids, (QStringList{"s0a", "s0b", "s1", "s2"}));
    EXPECT_EQ(list[2].translation, QString("One"));
    EXPECT_EQ(list[0].translation, std::nullopt);
}

} // namespace
} // namespace zorva
