/*
 * Pins down which JSON numbers jsonIntegral and jsonSaturated accept, rule by rule and type by
 * type. Each table row is parsed from text and then read in several ways, so one row shows how the
 * same number fares under different rules and targets. The tests run once for each of the two
 * nlohmann JSON types, which keeps the templates working with both.
 */
#include "base/json_number.h"

#include "base/strict_json.h"

#include <QtGlobal>
#include <gtest/gtest.h>

#include <string>

namespace zorva {
namespace {

// Each case is the document's own text, decoded the way a stored file is, so a
// number arrives as the parser makes it (1e19 a double, 18446744073709551615 an
// unsigned integer, -1 a signed one).
template <typename BasicJson>
BasicJson decodedNumber(const std::string& text)
{
    const auto value = decodeStrictJson<BasicJson>(text);
    // ASSERT_TRUE cannot be used in a function that returns a value. A failed decode is therefore
    // reported and carries on as null, which the readers turn into nothing.
    EXPECT_TRUE(value) << text;
    return value.value_or(BasicJson());
}

template <typename BasicJson>
class JsonNumberTest : public ::testing::Test {};
using JsonNumberValueTypes = ::testing::Types<nlohmann::json, nlohmann::ordered_json>;
TYPED_TEST_SUITE(JsonNumberTest, JsonNumberValueTypes);

TYPED_TEST(JsonNumberTest, OutOfRangeAndFractionsComeBackAsNothing)
{
    using Whole = JsonWhole;
    // The fields pair a target type with a rule, and std::nullopt means the read must be refused.
    // The checks in the loop below follow the same order.
    struct Case {
        const char* text;
        std::optional<qint64> asInt64IntegerOnly;
        std::optional<qint64> asInt64Truncated;
        std::optional<int> asIntWhole;
        std::optional<std::uint16_t> asU16Truncated;
    };
    // The rule matters only for doubles: "42.0" is refused as IntegerOnly but read by the other
    // two, while "42" passes under each. Range is checked after the cut, so "65535.9" becomes
    // 65535 and still fits 16 unsigned bits, and "-0.5" becomes a zero that an unsigned type
    // takes. "-3.7" becomes -3, which it does not.
    const Case cases[] = {
        {"0", 0, 0, 0, 0},
        {"-1", -1, -1, -1, std::nullopt},
        {"42", 42, 42, 42, 42},
        {"42.0", std::nullopt, 42, 42, 42},
        {"3.7", std::nullopt, 3, std::nullopt, 3},
        {"-0.5", std::nullopt, 0, std::nullopt, 0},
        {"-3.7", std::nullopt, -3, std::nullopt, std::nullopt},
        {"1e19", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"-1e19", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"1e300", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"-1e300", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        // 2^63 is the first double past a qint64; the largest double below it fits.
        {"9223372036854775808.0", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"9223372036854774784.0", std::nullopt, 9223372036854774784LL, std::nullopt, std::nullopt},
        {"-9223372036854775808.0", std::nullopt, std::numeric_limits<qint64>::min(), std::nullopt, std::nullopt},
        // Integers keep every digit: 2^53 + 1 is not rounded through a double.
        {"9007199254740993", 9007199254740993LL, 9007199254740993LL, std::nullopt, std::nullopt},
        {"9223372036854775807", std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(), std::nullopt,
         std::nullopt},
        {"18446744073709551615", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"-9223372036854775808", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min(), std::nullopt,
         std::nullopt},
        {"2147483647", 2147483647, 2147483647, 2147483647, std::nullopt},
        {"2147483648", 2147483648LL, 2147483648LL, std::nullopt, std::nullopt},
        {"-2147483648.0", std::nullopt, -2147483648LL, std::numeric_limits<int>::min(), std::nullopt},
        {"-2147483649", -2147483649LL, -2147483649LL, std::nullopt, std::nullopt},
        {"65535.9", std::nullopt, 65535, std::nullopt, 65535},
        {"65536", 65536, 65536, 65536, std::nullopt},
        {"true", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"\"7\"", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const TypeParam value = decodedNumber<TypeParam>(c.text);
        // No rule is passed, so this also holds the default to IntegerOnly.
        EXPECT_EQ(jsonIntegral<qint64>(value), c.asInt64IntegerOnly) << c.text;
        EXPECT_EQ(jsonIntegral<qint64>(value, Whole::Truncate), c.asInt64Truncated) << c.text;
        EXPECT_EQ(jsonIntegral<int>(value, Whole::Whole), c.asIntWhole) << c.text;
        EXPECT_EQ(jsonIntegral<std::uint16_t>(value, Whole::Truncate), c.asU16Truncated) << c.text;
    }
}

TYPED_TEST(JsonNumberTest, SaturatedReadsGiveTheNearestEnd)
{
    constexpr int top = std::numeric_limits<int>::max();
    constexpr int bottom = std::numeric_limits<int>::min();
    struct Case {
        const char* text;
        std::optional<int> truncated;
        std::optional<int> integerOnly;
    };
    // Saturation replaces only a failed range check, not a failed rule. "7.9" is cut to 7 and
    // never gets that far. "1e19" arrives as a double, so Truncate gives the top end and
    // IntegerOnly gives nothing, whereas "18446744073709551615" arrives as an integer and gives
    // the top end under both. A string has no nearest end and stays nothing.
    const Case cases[] = {
        {"7", 7, 7},
        {"7.9", 7, std::nullopt},
        {"1e19", top, std::nullopt},
        {"-1e19", bottom, std::nullopt},
        {"1e300", top, std::nullopt},
        {"18446744073709551615", top, top},
        {"-9223372036854775808", bottom, bottom},
        {"\"7\"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const TypeParam value = decodedNumber<TypeParam>(c.text);
        EXPECT_EQ(jsonSaturated<int>(value, JsonWhole::Truncate), c.truncated) << c.text;
        EXPECT_EQ(jsonSaturated<int>(value), c.integerOnly) << c.text;
    }
}

TYPED_TEST(JsonNumberTest, ReadsAMemberOfAnObject)
{
    const TypeParam object = decodedNumber<TypeParam>(R"({"at":1e19,"p":12})");
    // The key is found here; the value is refused because 1e19 lies past 2^63, about 9.22e18.
    EXPECT_EQ(jsonIntegral<qint64>(object, "at", JsonWhole::Truncate), std::nullopt);
    EXPECT_EQ(jsonIntegral<int>(object, "p"), 12);
    EXPECT_EQ(jsonIntegral<int>(object, "missing"), std::nullopt);
    // An array has no members to look up, so the overload returns nothing before it calls find;
    // the 12 inside is not picked up.
    EXPECT_EQ(jsonIntegral<int>(decodedNumber<TypeParam>("[12]"), "p"), std::nullopt);
}

} // namespace
} // namespace zorva
