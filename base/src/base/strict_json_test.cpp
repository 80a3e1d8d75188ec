/*
 * Runs decodeStrictJson over both value types, checking which byte strings are accepted, that a
 * refusal gives a reason, and that an accepted document keeps its values.
 */
#include "base/strict_json.h"

#include <gtest/gtest.h>

#include <string>

namespace zorva {
namespace {

// Arrays inside arrays, with nothing at the centre: nested(2) is [[]].
std::string nested(int depth) { return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']'); }

// The App decodes into the ordered value and the reader into the plain one; both
// go through the same rules, so the table runs for each.
template <typename BasicJson>
class StrictJsonTest : public ::testing::Test {};
using ValueTypes = ::testing::Types<nlohmann::json, nlohmann::ordered_json>;
TYPED_TEST_SUITE(StrictJsonTest, ValueTypes);

TYPED_TEST(StrictJsonTest, RefusesWhatTheLibraryAloneWouldLetThrough)
{
    struct Case {
        std::string bytes;
        bool accepted;
        const char* why;
    };
    // The two raw NUL rows state their length, 10 and 5 bytes, because a string built from the
    // bare literal would end at the NUL and lose what follows it.
    const Case cases[] = {
        {R"({"a":[1,2.5,"x"]})", true, "an ordinary document"},
        {"\xEF\xBB\xBF{}", false, "a byte-order mark before the value"},
        {std::string("{}\0{\"b\":1}", 10), false, "a raw NUL, with more after it"},
        {std::string("\"a\0b\"", 5), false, "a raw NUL inside a string"},
        {R"("a\u0000b")", true, "an escaped NUL is an ordinary character"},
        {"{} {}", false, "a second value after the first"},
        {"[1e400]", false, "a number beyond a double"},
        {"[1,]", false, "a malformed array"},
        {"", false, "nothing at all"},
        {nested(kMaxJsonDepth), true, "nesting at the limit"},
        {nested(kMaxJsonDepth + 1), false, "one level deeper than the limit"},
    };
    for (const Case& c : cases) {
        std::string reason;
        const auto value = decodeStrictJson<TypeParam>(c.bytes, &reason);
        EXPECT_EQ(value.has_value(), c.accepted) << c.why;
        // A reason has to be left exactly when the input is refused, so an accepted document must
        // leave the string empty.
        EXPECT_EQ(reason.empty(), c.accepted) << c.why << ": " << reason;
    }
}

TYPED_TEST(StrictJsonTest, KeepsTheDecodedValue)
{
    const auto value = decodeStrictJson<TypeParam>(R"({"b":1,"a":[true,null,"\u0645"]})");
    // A refusal ends the test here, since the lines below dereference the optional.
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ((*value)["b"], 1);
    EXPECT_EQ((*value)["a"][0], true);
    EXPECT_TRUE((*value)["a"][1].is_null());
    // U+0645 has to come out as its two UTF-8 bytes, D9 85.
    EXPECT_EQ((*value)["a"][2].template get<std::string>(), "\xD9\x85");
}

} // namespace
} // namespace zorva
