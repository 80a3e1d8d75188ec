/*
 * Checks the digit helpers in both directions: shaping ASCII digits for display, and reading typed
 * numbers back in either script. Most tests run a table of inputs and expected outputs through one
 * function and print the input when a row fails. The parser tables hold accepted forms first and
 * rejected ones after them, where nullopt is the expected answer.
 */
#include "utils/arabic_digits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace arabic_digits_test {

using namespace zorva;

namespace {

// As UTF-8 std::string, a mismatch is printed by the test library as text.
std::string s(const QString& text) { return text.toStdString(); }

} // namespace

// Includes text that is already Arabic and a null string, both of which must come back with the
// same content.
TEST(ArabicDigits, ShapesOnlyAsciiDigits)
{
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral("2024"), QStringLiteral(u"٢٠٢٤")},
        {QStringLiteral("12.5%"), QStringLiteral(u"١٢.٥%")},
        {QStringLiteral("-5"), QStringLiteral(u"-٥")},
        {QStringLiteral(u"صفحة 3 من ٢٠"), QStringLiteral(u"صفحة ٣ من ٢٠")},
        {QStringLiteral(u"Juz 30 · جزء 1"), QStringLiteral(u"Juz ٣٠ · جزء ١")},
        {QStringLiteral(u"۵x"), QStringLiteral(u"۵x")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(shapeArabicDigits(c.in)), s(c.out)) << s(c.in);
}

TEST(ArabicDigits, ArabicDigitsFollowsTheFlag)
{
    EXPECT_EQ(s(arabicDigits(2024, true)), s(QStringLiteral(u"٢٠٢٤")));
    EXPECT_EQ(s(arabicDigits(2024, false)), "2024");
    EXPECT_EQ(s(arabicDigits(-5, true)), s(QStringLiteral(u"-٥")));
    // This is 2^53 + 1, which a double cannot hold exactly; a detour through floating point would
    // change the last digit.
    EXPECT_EQ(s(arabicDigits(qint64(9007199254740993), true)), s(QStringLiteral(u"٩٠٠٧١٩٩٢٥٤٧٤٠٩٩٣")));
    EXPECT_EQ(s(arabicDigits(QStringLiteral("1.5"), true)), s(QStringLiteral(u"١.٥")));
}

TEST(ArabicDigits, PercentSignFollowsTheLanguage)
{
    EXPECT_EQ(s(arabicPercent(45, true)), s(QStringLiteral(u"٤٥٪")));
    EXPECT_EQ(s(arabicPercent(45, false)), "45%");
    EXPECT_EQ(s(arabicPercent(0, true)), s(QStringLiteral(u"٠٪")));
}

// Each digit set has its own offset to ASCII: U+0664 less 0x0630 is 0x34, "4", and U+06F5 less
// 0x06C0 is 0x35, "5".
TEST(ArabicDigits, WesternDigitsReadsBothArabicDigitSets)
{
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral(u"٣٤۵"), QStringLiteral("345")},                  // the last is extended (U+06F5)
        {QStringLiteral(u"٠١٢٣٤٥٦٧٨٩"), QStringLiteral("0123456789")},
        {QStringLiteral(u"۰۱۲۳۴۵۶۷۸۹"), QStringLiteral("0123456789")},
        {QStringLiteral(u"سورة ١١٤ Surah 114"), QStringLiteral(u"سورة 114 Surah 114")},
        {QStringLiteral(u"٫٪😀٩"), QStringLiteral(u"٫٪😀9")},             // separators and emoji untouched
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(westernDigits(c.in)), s(c.out)) << s(c.in);
}

TEST(ArabicDigits, ParseTypedInt)
{
    struct Case {
        QString in;
        std::optional<qint64> out;
    };
    // The smallest qint64 passes only because the sign is parsed with the digits; its magnitude
    // alone is one more than the largest value. In "+-3" one sign is removed and the second then
    // fails the digits-only check.
    const Case cases[] = {
        {QStringLiteral(u" ١٢ "), 12},
        {QStringLiteral("12"), 12},
        {QStringLiteral(u"۱۲"), 12},
        {QStringLiteral(u"-٥"), -5},
        {QStringLiteral("+7"), 7},
        {QStringLiteral(u"١2"), 12},                    // digits of both kinds
        {QStringLiteral("\t42\n"), 42},
        {QStringLiteral("-9223372036854775808"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("12.5"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("1 2"), std::nullopt},
        {QStringLiteral("-"), std::nullopt},
        {QStringLiteral("+-3"), std::nullopt},
        {QStringLiteral("0x10"), std::nullopt},
        {QStringLiteral("9223372036854775808"), std::nullopt}, // does not fit
        {QStringLiteral(u"١٢ صفحة"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseTypedInt(c.in), c.out) << s(c.in);
}

TEST(ArabicDigits, ParseTypedDecimal)
{
    struct Case {
        QString in;
        std::optional<double> out;
    };
    // Commas become points before the check, so "1,234.5" turns into "1.234.5" and fails for
    // having two points. "1e5" is refused at the letter, before from_chars could read it as an
    // exponent.
    const Case cases[] = {
        {QStringLiteral(u"٢٫٥"), 2.5},
        {QStringLiteral("2,5"), 2.5},
        {QStringLiteral("2.5"), 2.5},
        {QStringLiteral(".5"), 0.5},
        {QStringLiteral("5."), 5.0},
        {QStringLiteral("5"), 5.0},
        {QStringLiteral(u" ١٠٠٠٫٢٥ "), 1000.25},
        {QStringLiteral(u"۳,۵"), 3.5},
        {QStringLiteral("1,234.5"), std::nullopt}, // a comma is a decimal point, never grouping
        {QStringLiteral("-3"), std::nullopt},
        {QStringLiteral("+3"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("."), std::nullopt},
        {QStringLiteral("1e5"), std::nullopt},
        {QStringLiteral("1 000"), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
        {QString(400, QLatin1Char('9')), std::nullopt}, // infinite
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseTypedDecimal(c.in), c.out) << s(c.in);
}

} // namespace arabic_digits_test
