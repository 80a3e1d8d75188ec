/*
 * Pins the stored form of StitchedClip, what fromJson() accepts, and the text a StitchException
 * gives. The first test sends a clip out through toJson() and back; the second takes one readable
 * table and breaks a single part of it at a time. Stored tables are read back through the same
 * fromJson(), so a changed key or type here also decides whether they can still be used.
 */
#include "mushafcore/stitched_clip.h"

#include <gtest/gtest.h>

using namespace mushafcore;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

TEST(StitchedClip, JsonKeepsItsKeysInOrderAndRoundTrips)
{
    const StitchedClip clip{QStringLiteral("/tmp/a.mp3"),
                            {{8, 0, 1152, 44100}, {9, 1152, 3456, 44100}},
                            44100,
                            2,
                            QStringLiteral("v1:2:8.1152:9.2304")};
    // ordered_json writes keys in the order they were inserted; the default nlohmann::json would
    // sort them and the exact string below would not match.
    const Json json = clip.toJson();
    EXPECT_EQ(json.dump(), R"({"path":"/tmp/a.mp3","rate":44100,"ch":2,"fp":"v1:2:8.1152:9.2304",)"
                           R"("ayat":[{"uq":8,"s":0,"e":1152,"r":44100},{"uq":9,"s":1152,"e":3456,"r":44100}]})");
    EXPECT_EQ(StitchedClip::fromJson(json), clip);
    EXPECT_EQ(clip.duration(), 78367us); // 3456 samples at 44100 Hz, truncated
    EXPECT_EQ(clip.firstAyahUQ(), 8);
    EXPECT_EQ(clip.lastAyahUQ(), 9);
    // Sample positions are shown in milliseconds: 1152 / 44100 is 26.1 ms and 3456 / 44100 is 78.4
    // ms.
    EXPECT_EQ(clip.ayat[1].toString(), QStringLiteral("StitchedAyah(9, 26..78 ms)"));
}

TEST(StitchedClip, AnyUnreadablePartMakesTheWholeClipUnreadable)
{
    const Json good = Json::parse(R"({"path":"p","rate":44100,"ch":2,"fp":"f",)"
                                  R"("ayat":[{"uq":1,"s":0,"e":10,"r":44100},{"uq":2,"s":10,"e":20,"r":44100}]})");
    ASSERT_TRUE(StitchedClip::fromJson(good));

    struct Case {
        const char* what;
        std::function<void(Json&)> damage;
    };
    // The type matters as much as the value: 44100.0 is refused for being a floating-point number,
    // and a null fp is refused although its key is present.
    const Case cases[] = {
        {"not a map", [](Json& j) { j = Json::array(); }},
        {"path missing", [](Json& j) { j.erase("path"); }},
        {"path not text", [](Json& j) { j["path"] = 5; }},
        {"fp not text", [](Json& j) { j["fp"] = nullptr; }},
        {"rate not an int", [](Json& j) { j["rate"] = 44100.0; }},
        {"ch as text", [](Json& j) { j["ch"] = "2"; }},
        {"no rows", [](Json& j) { j["ayat"] = Json::array(); }},
        {"rows not a list", [](Json& j) { j["ayat"] = Json::object(); }},
        {"a row not a map", [](Json& j) { j["ayat"][1] = 3; }},
        {"r zero", [](Json& j) { j["ayat"][1]["r"] = 0; }},
        {"e below s", [](Json& j) { j["ayat"][1]["e"] = 9; }},
        {"s not an int", [](Json& j) { j["ayat"][0]["s"] = 0.5; }},
        {"uq missing", [](Json& j) { j["ayat"][0].erase("uq"); }},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so no damage carries over to the next.
        Json damaged = good;
        c.damage(damaged);
        EXPECT_FALSE(StitchedClip::fromJson(damaged)) << c.what;
    }
    Json empty = good;
    empty["ayat"][1]["e"] = 10;
    EXPECT_TRUE(StitchedClip::fromJson(empty)) << "an empty row (e = s) is allowed";
}

TEST(StitchException, NamesItsFailure)
{
    EXPECT_EQ(StitchException(StitchFailure::empty).toString(), QStringLiteral("StitchException(empty)"));
    const StitchException error(StitchFailure::unreadable, QStringLiteral("/x.mp3"));
    EXPECT_EQ(error.toString(), QStringLiteral("StitchException(unreadable: /x.mp3)"));
    EXPECT_STREQ(error.what(), "StitchException(unreadable: /x.mp3)");
}

} // namespace
