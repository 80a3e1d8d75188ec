#include "l10n/plural.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <string>

using namespace zorva;

namespace {

std::string icuCategory(const icu::PluralRules& rules, int count)
{
    std::string keyword;
    rules.select(int32_t(count)).toUTF8String(keyword);
    return keyword;
}

std::unique_ptr<icu::PluralRules> icuRules(const char* language)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale(language), status));
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return rules;
}

} // namespace

TEST(PluralCategory, AgreesWithIcuForArabicAndEnglish)
{
    for (const char* language : {"ar", "en"}) {
        const auto rules = icuRules(language);
        ASSERT_TRUE(rules);
        for (int count = 0; count <= 1000; ++count) {
            EXPECT_EQ(toName(pluralCategory(count, QString::fromLatin1(language))).toStdString(),
                      icuCategory(*rules, count))
                << language << " " << count;
        }
    }
}

TEST(PluralCategory, ArabicBoundaries)
{
    const std::pair<int, PluralCategory> cases[] = {
        {0, PluralCategory::zero},  {1, PluralCategory::one},    {2, PluralCategory::two},
        {3, PluralCategory::few},   {10, PluralCategory::few},   {11, PluralCategory::many},
        {99, PluralCategory::many}, {100, PluralCategory::other}, {101, PluralCategory::other},
        {102, PluralCategory::other}, {103, PluralCategory::few}, {111, PluralCategory::many},
        {200, PluralCategory::other}, {1002, PluralCategory::other}, {1011, PluralCategory::many},
    };
    for (const auto& [count, category] : cases)
        EXPECT_EQ(pluralCategory(count, u"ar"), category) << count;
}

namespace {
// A message with a text for every form, each naming its form.
constexpr PluralForms kAll{.zero = u"zero", .one = u"one", .two = u"two", .few = u"few", .many = u"many",
                           .other = u"other"};
// Only one, two, few, many and other, as most Arabic messages have.
constexpr PluralForms kNoZero{.one = u"one", .two = u"two", .few = u"few", .many = u"many", .other = u"other"};
// Only one and other, as most English messages have.
constexpr PluralForms kOneOther{.one = u"one", .other = u"other"};
// Explicit two in English, as the good-deed titles have.
constexpr PluralForms kOneTwoOther{.one = u"one", .two = u"two", .other = u"other"};
// No many text: 11..99 fall back to other.
constexpr PluralForms kNoMany{.one = u"one", .two = u"two", .few = u"few", .other = u"other"};
} // namespace

TEST(SelectPluralForm, ExplicitFormsFirstThenCategoryThenOther)
{
    struct Case {
        const PluralForms* forms;
        const char16_t* locale;
        int count;
        const char16_t* text;
    };
    const Case cases[] = {
        {&kAll, u"ar", 0, u"zero"},
        {&kNoZero, u"ar", 0, u"other"}, // no zero text: 0 takes other
        {&kNoZero, u"ar", 1, u"one"},
        {&kNoZero, u"ar", 2, u"two"},
        {&kNoZero, u"ar", 3, u"few"},
        {&kNoZero, u"ar", 11, u"many"},
        {&kNoZero, u"ar", 100, u"other"},
        {&kNoMany, u"ar", 20, u"other"},
        {&kNoMany, u"ar", 105, u"few"},
        {&kAll, u"en", 0, u"zero"}, // an explicit zero text wins in English too
        {&kOneOther, u"en", 0, u"other"},
        {&kOneOther, u"en", 1, u"one"},
        {&kOneOther, u"en", 2, u"other"},
        {&kOneTwoOther, u"en", 2, u"two"}, // explicit two although English has no two category
        {&kOneTwoOther, u"en", 3, u"other"},
        {&kAll, u"en", 3, u"other"}, // English has no few
        {&kAll, u"fr", 1, u"one"},
        {&kAll, u"fr", 5, u"other"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(selectPluralForm(c.count, c.locale, *c.forms).toString(), QStringView(c.text).toString())
            << QStringView(c.locale).toString().toStdString() << " " << c.count;
    }
}

TEST(SelectCase, KeyThenLastDottedPartThenOther)
{
    const std::array<SelectCase, 3> cases{{
        {u"fajr", u"Fajr", u"الفجر"},
        {u"a.b", u"dotted", u"منقوط"},
        {u"other", u"Other", u"غير ذلك"},
    }};
    const auto chosen = [&](QStringView key) { return selectCase(key, cases)->en.toString().toStdString(); };
    EXPECT_EQ(chosen(u"fajr"), "Fajr");
    EXPECT_EQ(chosen(u"Prayer.fajr"), "Fajr");
    EXPECT_EQ(chosen(u"x.y.fajr"), "Fajr");
    EXPECT_EQ(chosen(u"a.b"), "dotted"); // the whole key first
    EXPECT_EQ(chosen(u"isha"), "Other");
    EXPECT_EQ(chosen(u"fajr."), "Other");
    EXPECT_EQ(chosen(u""), "Other");

    const std::array<SelectCase, 1> withoutOther{{{u"fajr", u"Fajr", u"الفجر"}}};
    EXPECT_EQ(selectCase(u"isha", withoutOther), nullptr);
}

TEST(FillIn, ReplacesNamedPlaceholdersInOnePass)
{
    EXPECT_EQ(fillIn(u"{a} and {b}", {{u"a", QStringLiteral("1")}, {u"b", QStringLiteral("2")}}),
              QStringLiteral("1 and 2"));
    // A value that looks like a placeholder is inserted as it stands.
    EXPECT_EQ(fillIn(u"{label} {countText}", {{u"label", QStringLiteral("{countText}")}, {u"countText", QStringLiteral("3")}}),
              QStringLiteral("{countText} 3"));
    // Braces that name no argument, and unbalanced braces, stay.
    EXPECT_EQ(fillIn(u"{x} {a} {", {{u"a", QStringLiteral("A")}}), QStringLiteral("{x} A {"));
    EXPECT_EQ(fillIn(u"{{a}}", {{u"a", QStringLiteral("A")}}), QStringLiteral("{A}"));
    EXPECT_EQ(fillIn(u"plain", {}), QStringLiteral("plain"));
}
