#include "utils/json.h"

#include "support/hostile_json.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

QByteArray nestedArrays(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// Every refusal comes as the helper's own error, never as a library exception.
void expectRefused(const QByteArray& bytes, const std::string& why)
{
    SCOPED_TRACE(why);
    QString error;
    EXPECT_FALSE(tryParseJson(bytes, &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    try {
        parseJson(bytes);
        ADD_FAILURE() << "accepted";
    } catch (const JsonDecodeError& refusal) {
        EXPECT_EQ(QString::fromUtf8(refusal.what()), error);
    } catch (const std::exception& other) {
        ADD_FAILURE() << "threw " << typeid(other).name() << ": " << other.what();
    }
}

TEST(JsonTest, HostileDocumentsAreRefusedWithTheHelpersOwnError)
{
    for (const test::HostileDocument& document : test::hostileDocuments(R"({"a":[1,2]})"))
        expectRefused(document.bytes, document.name);
}

// RFC 8259: one value with optional white space around it, nothing else.
TEST(JsonTest, StrictnessAtTheEdgesOfTheDocument)
{
    struct Case {
        QByteArray bytes;
        bool accepted;
    };
    const Case cases[] = {
        {"{}", true},
        {" \t\r\n[1] \n", true},
        {"\"a\\u0000b\"", true},  // an escaped NUL is a character like any other
        {QByteArray("\"a\0b\"", 5), false},
        {"", false},
        {"   ", false},
        {"{} x", false},
        {"[1][2]", false},
        {"\xEF\xBB\xBF", false},
        {"1.7976931348623157e308", true},
        {"1.8e308", false},
        {"18446744073709551615", true},
        {"\"\xED\xA0\x80\"", false},  // a surrogate written in UTF-8
        {"\"\\uD800\"", false},       // a lone surrogate escape
        {"\"\xF0\x9F\x98\x80\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        if (c.accepted)
            EXPECT_NO_THROW(parseJson(c.bytes));
        else
            expectRefused(c.bytes, c.bytes.toStdString());
    }
    EXPECT_EQ(parseJson("\"a\\u0000b\"").get<std::string>(), std::string("a\0b", 3));
}

TEST(JsonTest, NestingIsCappedAtTheLimit)
{
    EXPECT_EQ(jsonDepth(parseJson(nestedArrays(kMaxJsonDepth))), kMaxJsonDepth);
    expectRefused(nestedArrays(kMaxJsonDepth + 1), "one level too deep");
    // Objects and arrays count alike.
    const QByteArray mixed = QByteArray("{\"a\":[").repeated(kMaxJsonDepth / 2) + "0" +
                             QByteArray("]}").repeated(kMaxJsonDepth / 2);
    EXPECT_EQ(jsonDepth(parseJson(mixed)), kMaxJsonDepth);
    expectRefused("[" + mixed + "]", "mixed, one level too deep");
}

TEST(JsonTest, DepthCountsTheDeepestBranch)
{
    EXPECT_EQ(jsonDepth(Json(1)), 0);
    EXPECT_EQ(jsonDepth(Json::array()), 1);
    EXPECT_EQ(jsonDepth(parseJson(R"({"a":[1,{"b":[[]]}],"c":{}})")), 5);
    // A value built in code can be deeper than anything decoded; measuring it must not recurse.
    Json deep = Json::array();
    for (int i = 0; i < 100000; ++i) {
        Json outer = Json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    EXPECT_EQ(jsonDepth(deep), 100001);
}

} // namespace
} // namespace zorva
