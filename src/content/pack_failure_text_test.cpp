#include "content/pack_failure_text.h"

#include "support/interface_language.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zorva {
namespace {

class PackFailureTextTest : public ::testing::Test {
protected:
    void TearDown() override { test::useInterfaceLanguage(QStringLiteral("ar")); }
};

// In Arabic each refusal reads in Arabic, keeping what it quotes (paths, names,
// versions, the system's reason) as it came and its counts in Arabic-Indic digits.
TEST_F(PackFailureTextTest, RefusalsReadInArabicAndKeepWhatTheyQuote)
{
    test::useInterfaceLanguage(QStringLiteral("ar"));
    const struct {
        const char* english;
        const char* arabic;
    } cases[] = {
        {"not a Zorva content pack (bad signature bytes)", "الملف ليس حزمة محتوى من زورفا (بايتات التعريف غير صحيحة)"},
        {"implausible signature length (1025 bytes) — the file is corrupt", "طول التوقيع غير معقول (١٠٢٥ بايت) — الملف تالف"},
        {"the pack should be 120 bytes but is 121 — the copy is incomplete or damaged",
         "ينبغي أن يكون حجم الحزمة ١٢٠ بايت لكنه ١٢١ — النسخة ناقصة أو تالفة"},
        {"could not write the pack: No space left on device", "تعذّرت كتابة الحزمة: No space left on device"},
        {"the file \"quran/a b.txt\" is damaged — the copy of this pack is not intact. Copy it from the source again.",
         "الملف \"quran/a b.txt\" تالف — نسخة هذه الحزمة غير سليمة. انسخها من مصدرها مرة أخرى."},
        {"«حزمة» needs Zorva 2.10.0 or newer — this machine has 1.4.2.", "«حزمة» تحتاج زورفا 2.10.0 أو أحدث — وعلى هذا الحاسوب 1.4.2."},
        {"invalid pack id: BAD", "بيان الحزمة غير صالح: معرّف الحزمة غير صحيح: BAD"},
        {"pack format v3 needs a newer version of the app (this build reads v1)",
         "صيغة الحزمة بالإصدار ٣ تحتاج إصدارًا أحدث من التطبيق (هذه النسخة تقرأ الإصدار ١)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(packFailureText(QString::fromUtf8(c.english)), QString::fromUtf8(c.arabic)) << c.english;
}

// What is not one of the installer's refusals passes through: a text already in the
// interface's language, or a sentence that only starts like a refusal.
TEST_F(PackFailureTextTest, OtherTextsAndEnglishPassThrough)
{
    const char* const others[] = {"لا توجد مساحة كافية على هذا الحاسوب لتثبيت الحزمة.", "the pack is truncated, said someone", ""};
    test::useInterfaceLanguage(QStringLiteral("ar"));
    for (const char* text : others)
        EXPECT_EQ(packFailureText(QString::fromUtf8(text)), QString::fromUtf8(text));
    test::useInterfaceLanguage(QStringLiteral("en"));
    EXPECT_EQ(packFailureText(QStringLiteral("the pack is truncated")), QStringLiteral("The pack is truncated"));
}

// A refusal of the file itself stays whatever is tried again; one of the copy or the
// disk may not.
TEST_F(PackFailureTextTest, RefusalsOfTheFileItselfAreFinal)
{
    const struct {
        const char* message;
        bool final;
    } cases[] = {
        {"this pack is not signed by Zorva, or it has been modified", true},
        {"not a Zorva content pack (bad signature bytes)", true},
        {"«x» needs Zorva 2.10.0 or newer — this machine has 1.4.2.", true},
        {"the pack should be 120 bytes but is 121 — the copy is incomplete or damaged", false},
        {"could not write the pack: No space left on device", false},
        {"the connection was reset", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(packRefusalIsFinal(QString::fromUtf8(c.message)), c.final) << c.message;
}

} // namespace
} // namespace zorva
