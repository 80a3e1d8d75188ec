/*
 * Fixes the language rules of the reader as tables of code and expected result. Many rows are
 * there for what must not match: other letter case, region suffixes, unknown codes and the empty
 * code. The last test leaves codes aside and checks direction from the characters of a name,
 * including the edges of the ranges.
 */
#include "core/l10n/reader_l10n.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

// The two texts differ, so a result shows which fallback was taken.
const QString kAr = QStringLiteral("عربي");
const QString kEn = QStringLiteral("English");

TEST(ReaderL10n, PickFallsBackToArabicForUrduPersianIndonesianAndToEnglishForTheRest)
{
    struct Case {
        const char* code;
        QlTexts others;
        QString expected;
    };
    // Designated initialisers must follow the order in which QlTexts declares its fields, so .de
    // comes before .ur.
    const Case cases[] = {
        {"ur", {}, kAr},
        {"ur", QlTexts{.ur = QStringLiteral("اردو")}, QStringLiteral("اردو")},
        {"fa", QlTexts{.fa = QString()}, kAr},
        {"id", {}, kAr},
        {"id", QlTexts{.id = QStringLiteral("Ayat")}, QStringLiteral("Ayat")},
        {"de", {}, kEn},
        {"de", QlTexts{.de = QStringLiteral("Vers")}, QStringLiteral("Vers")},
        {"fil", {}, kEn},
        {"so", {}, kEn},
        {"zh", QlTexts{.zh = QStringLiteral("经文")}, QStringLiteral("经文")},
        // Another language's text never leaks into a code that has its own rule.
        {"fr", QlTexts{.de = QStringLiteral("Vers")}, kEn},
        {"ar", QlTexts{.de = QStringLiteral("Vers"), .ur = QStringLiteral("اردو")}, kAr},
        {"en", QlTexts{.de = QStringLiteral("Vers")}, kEn},
        // Exact comparison: no case folding, no region stripping.
        {"EN", {}, kAr},
        {"en-GB", {}, kAr},
        {"en_US", {}, kAr},
        {"he", {}, kAr},
        {"", {}, kAr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qlPick(QString::fromLatin1(c.code), kAr, kEn, c.others), c.expected) << c.code;

    EXPECT_EQ(qlPick(QString(), kAr, kEn), kAr);
    // An empty text counts as missing only among the further languages; an empty English or Arabic
    // text is returned as it is.
    EXPECT_EQ(qlPick(QStringLiteral("en"), kAr, QString()), QString());
    EXPECT_EQ(qlPick(QStringLiteral("ar"), QString(), kEn), QString());
}

TEST(ReaderL10n, RightToLeftOnlyForArabicUrduAndPersian)
{
    for (const char* code : {"ar", "ur", "fa"})
        EXPECT_TRUE(qlIsRtl(QString::fromLatin1(code))) << code;
    // Hebrew and Kurdish codes give false here, although the last test finds names written in
    // those scripts to be right to left. The code list and the character test are separate rules.
    for (const char* code : {"he", "ku", "ckb", "en", "AR", "ar-SA", "id", ""})
        EXPECT_FALSE(qlIsRtl(QString::fromLatin1(code))) << code;
    EXPECT_FALSE(qlIsRtl(QString()));
}

TEST(ReaderL10n, InterfaceFontByLanguage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ar", "naskh"},
        {"fa", "naskh"},
        {"ur", "naskh"},
        {"zh", "notoSansSc"},
        {"bn", "notoSansBengali"},
        {"hi", "notoSansDevanagari"},
        {"ne", "notoSansDevanagari"},
        {"ru", "notoSansLatinCyrillic"},
        {"ha", "notoSansLatinCyrillic"},
        {"am", "notoSansEthiopic"},
        {"ko", "notoSansKr"},
        {"en", "cairo"},
        {"tr", "cairo"},
        {"id", "cairo"},
        {"fil", "cairo"},
        {"xx", "cairo"},
        {"", "cairo"},
    };
    // fromLatin1("") gives an empty string, so the last row covers a caller that has no code.
    for (const auto& [code, family] : cases)
        EXPECT_EQ(qlUiFont(QString::fromLatin1(code)), QString::fromLatin1(family)) << code;
    // The two functions are meant to be chained: the first gives "naskh", the second puts the
    // package prefix before it.
    EXPECT_EQ(qlFontFamily(qlUiFont(QStringLiteral("ar"))), QStringLiteral("packages/mushafcore/naskh"));
}

TEST(ReaderL10n, TextDirectionFromTheTextItself)
{
    EXPECT_TRUE(isRtlLanguage(QStringLiteral("العربية")));
    EXPECT_TRUE(isRtlLanguage(QStringLiteral("עברית")));
    EXPECT_TRUE(isRtlLanguage(QStringLiteral("کوردی")));
    EXPECT_TRUE(isRtlLanguage(QStringLiteral("Maududi (UR)")));
    // The "(UR)" mark is matched with its case, and the rest of this name is Latin, so nothing
    // else can make it true.
    EXPECT_FALSE(isRtlLanguage(QStringLiteral("Maududi (ur)")));
    EXPECT_FALSE(isRtlLanguage(QStringLiteral("Sahih International")));
    EXPECT_FALSE(isRtlLanguage(QString()));
    // The catalogue names its Arabic tafsirs by slug; a slug-like English name is not one.
    EXPECT_TRUE(isRtlLanguage(QStringLiteral("arabic-tafsir-06")));
    // The slug counts only at the start of the text.
    EXPECT_FALSE(isRtlLanguage(QStringLiteral("tafsir-arabic-06")));
    EXPECT_TRUE(isRtlLanguage(QStringLiteral("Tafsir ") + QChar(0x0628)));
    // Presentation forms at both ends of their blocks.
    EXPECT_TRUE(isRtlLanguage(QString(QChar(0xFB50))));
    EXPECT_TRUE(isRtlLanguage(QString(QChar(0xFEFF))));
    // 0xFE6F is one below the range that starts at 0xFE70, and 0xFB50 and 0xFEFF above are the
    // first and last values that still match.
    EXPECT_FALSE(isRtlLanguage(QString(QChar(0xFE6F))));
}

} // namespace
} // namespace mushafcore
