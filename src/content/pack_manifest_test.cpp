/*
 * Tests PackManifest mostly by taking one manifest that parses, changing one part of it and
 * looking at how fromBytes answers. The refusalOf helpers turn both outcomes into a string, the
 * refusal message or "<accepted>", so a test can compare text instead of catching exceptions. The
 * round trip, the name fallback and the pack id rule are tested directly.
 */
#include "content/pack_manifest.h"

#include "support/pack_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace zorva::pack_manifest_test {
namespace {

// The helper takes file contents, not sizes: "one" and "two!" become 3 and 4 bytes, the total of 7
// expected below. Each call builds a new document, so a test may change its copy freely.
Json validManifest()
{
    return test::manifestJson(QStringLiteral("mushaf.shamarly"), QStringLiteral("1.2.0"), {QStringLiteral("mushaf/shamarly")},
                              {{QStringLiteral("mushaf/shamarly/page1.png"), "one"},
                               {QStringLiteral("mushaf/shamarly/fonts/p1.ttf"), "two!"}});
}

// Only PackManifestException counts as a refusal. Any other exception passes through and fails the
// test, so an error of the JSON library that escapes fromBytes does not go unnoticed.
QString refusalOf(const QByteArray& bytes)
{
    try {
        PackManifest::fromBytes(bytes);
    } catch (const PackManifestException& error) {
        // Runs on each refusal, so both texts of the exception are compared for every message the
        // tests provoke, including those with a non-ASCII dash.
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("PackManifestException: ") + error.message());
        return error.message();
    }
    return QStringLiteral("<accepted>");
}

// Starts from a manifest known to parse, so a refusal can only come from the change. The lambdas
// in the tests select this overload because they do not convert to QByteArray.
QString refusalOf(const std::function<void(Json&)>& change)
{
    Json manifest = validManifest();
    change(manifest);
    return refusalOf(jsonBytes(manifest));
}

TEST(PackManifestTest, ParsesAndRoundTrips)
{
    const PackManifest manifest = PackManifest::fromBytes(jsonBytes(validManifest()));
    EXPECT_EQ(manifest.formatVersion, 1);
    EXPECT_EQ(manifest.id, QStringLiteral("mushaf.shamarly"));
    EXPECT_EQ(manifest.version, QStringLiteral("1.2.0"));
    EXPECT_EQ(manifest.provides, QStringList{QStringLiteral("mushaf/shamarly")});
    ASSERT_EQ(manifest.files.size(), 2);
    // The second entry is "two!", so this also shows that the order of the files is kept.
    EXPECT_EQ(manifest.files[1].bytes, 4);
    EXPECT_EQ(manifest.totalBytes(), 7);

    const Json stored = manifest.toJson();
    // Pins the order in which toJson inserts its keys as well as their names; adding, removing or
    // moving a key there means changing this list too.
    std::vector<std::string> keys;
    for (auto it = stored.begin(); it != stored.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"formatVersion", "id", "version", "minAppVersion", "name", "provides",
                                              "totalBytes", "files"}));
    EXPECT_EQ(stored["totalBytes"], 7);
    // The defaulted operator== compares every member, so a field that is lost or altered on the
    // way through JSON fails here if its value differs from the default.
    EXPECT_EQ(PackManifest::fromBytes(manifest.toBytes()), manifest);
}

TEST(PackManifestTest, NamesAndUnknownKeys)
{
    Json json = validManifest();
    // The "fr" value is a number, so parsing drops it and a request for "fr" falls back to Arabic,
    // just as "en" does with no entry at all.
    json["name"] = Json{{"ar", "الشمرلي"}, {"fr", 3}};
    json["extra"] = "ignored";
    const PackManifest manifest = PackManifest::fromBytes(jsonBytes(json));
    EXPECT_EQ(manifest.nameFor(QStringLiteral("en")), QStringLiteral("الشمرلي"));
    EXPECT_EQ(manifest.nameFor(QStringLiteral("fr")), QStringLiteral("الشمرلي"));
    EXPECT_EQ(manifest.name.size(), 1u);
    json["name"] = Json{{"ar", "ش"}, {"en", "Shamarly"}};
    EXPECT_EQ(PackManifest::fromBytes(jsonBytes(json)).nameFor(QStringLiteral("en")), QStringLiteral("Shamarly"));
}

TEST(PackManifestTest, FormatVersionsAndEmptyFiles)
{
    // Versions below the supported one are accepted; only a higher one is refused, as the
    // "formatVersion 2" row below shows.
    EXPECT_EQ(refusalOf([](Json& m) { m["formatVersion"] = 0; }), QStringLiteral("<accepted>"));
    EXPECT_EQ(refusalOf([](Json& m) { m["formatVersion"] = -4; }), QStringLiteral("<accepted>"));
    EXPECT_EQ(refusalOf([](Json& m) { m["files"] = Json::array(); }), QStringLiteral("<accepted>"));
    EXPECT_EQ(refusalOf([](Json& m) {
                  // Two edge cases in one: a path equal to its provides prefix is covered, and a
                  // size of 0 is valid. The digest is not that of an empty file, which does not
                  // matter because parsing checks only its form.
                  m["provides"] = Json::array({"quran"});
                  m["files"] = Json::array({Json{{"path", "quran"}, {"bytes", 0}, {"sha256", std::string(64, 'a')}}});
              }),
              QStringLiteral("<accepted>"));
}

// Each row breaks one rule and expects the exact message, which proves that the intended check
// refused it and not an earlier one. Changing the wording or the order of checks in fromBytes can
// therefore break rows here.
TEST(PackManifestTest, EveryRefusal)
{
    // A well-formed digest matters most to the duplicate and outside-provides rows, which are
    // refused only after every entry has parsed. The path and size rows stop before the digest is
    // read.
    const std::string sha(64, 'a');
    const struct {
        const char* what;
        std::function<void(Json&)> change;
        QString message;
    } cases[] = {
        {"formatVersion absent", [](Json& m) { m.erase("formatVersion"); }, "missing formatVersion"},
        {"formatVersion real", [](Json& m) { m["formatVersion"] = 1.0; }, "missing formatVersion"},
        {"formatVersion text", [](Json& m) { m["formatVersion"] = "1"; }, "missing formatVersion"},
        {"formatVersion 2", [](Json& m) { m["formatVersion"] = 2; },
         "pack format v2 needs a newer version of the app (this build reads v1)"},
        {"id absent", [](Json& m) { m.erase("id"); }, "invalid pack id: null"},
        {"id uppercase", [](Json& m) { m["id"] = "Mushaf"; }, "invalid pack id: Mushaf"},
        {"id starts with dot", [](Json& m) { m["id"] = ".x"; }, "invalid pack id: .x"},
        {"id too long", [](Json& m) { m["id"] = std::string(65, 'a'); }, "invalid pack id: " + QString(65, u'a')},
        {"id number", [](Json& m) { m["id"] = 7; }, "invalid pack id: 7"},
        {"version empty", [](Json& m) { m["version"] = ""; }, "missing pack version"},
        {"version number", [](Json& m) { m["version"] = 1; }, "missing pack version"},
        {"minAppVersion absent", [](Json& m) { m.erase("minAppVersion"); }, "missing minAppVersion"},
        {"name english only", [](Json& m) { m["name"] = Json{{"en", "x"}}; },
         "missing name — an Arabic display name is required"},
        {"name not object", [](Json& m) { m["name"] = "x"; }, "missing name — an Arabic display name is required"},
        {"name ar number", [](Json& m) { m["name"] = Json{{"ar", 1}}; },
         "missing name — an Arabic display name is required"},
        {"provides empty", [](Json& m) { m["provides"] = Json::array(); },
         "missing provides — a pack must declare what it supplies"},
        {"provides not array", [](Json& m) { m["provides"] = "mushaf"; },
         "missing provides — a pack must declare what it supplies"},
        {"provides bad id", [](Json& m) { m["provides"] = Json::array({"mushaf/shamarly", "../etc"}); },
         "invalid provides entry: ../etc"},
        {"provides number", [](Json& m) { m["provides"] = Json::array({3}); }, "invalid provides entry: 3"},
        {"files absent", [](Json& m) { m.erase("files"); }, "missing files[]"},
        {"files entry not object", [](Json& m) { m["files"] = Json::array({"x"}); }, "a files[] entry is not an object"},
        {"file path escapes", [sha](Json& m) { m["files"] = Json::array({Json{{"path", "../x"}, {"bytes", 1}, {"sha256", sha}}}); },
         "unsafe or malformed file path: ../x"},
        {"file path absolute", [sha](Json& m) { m["files"] = Json::array({Json{{"path", "/x"}, {"bytes", 1}, {"sha256", sha}}}); },
         "unsafe or malformed file path: /x"},
        {"file path absent", [sha](Json& m) { m["files"] = Json::array({Json{{"bytes", 1}, {"sha256", sha}}}); },
         "unsafe or malformed file path: null"},
        {"file size negative",
         [sha](Json& m) { m["files"] = Json::array({Json{{"path", "mushaf/shamarly/a"}, {"bytes", -1}, {"sha256", sha}}}); },
         "file \"mushaf/shamarly/a\" has an invalid size: -1"},
        {"file size real",
         [sha](Json& m) { m["files"] = Json::array({Json{{"path", "mushaf/shamarly/a"}, {"bytes", 1.5}, {"sha256", sha}}}); },
         "file \"mushaf/shamarly/a\" has an invalid size: 1.5"},
        {"file size text",
         [sha](Json& m) { m["files"] = Json::array({Json{{"path", "mushaf/shamarly/a"}, {"bytes", "1"}, {"sha256", sha}}}); },
         "file \"mushaf/shamarly/a\" has an invalid size: 1"},
        {"file size beyond 64 bits",
         [sha](Json& m) {
             // This is 2^64 - 1, which fits an unsigned 64-bit integer but not qint64. Wrapped, it
             // would read as -1; the expected message shows the number as it was given.
             m["files"] = Json::array({Json{{"path", "mushaf/shamarly/a"}, {"bytes", 18446744073709551615ull}, {"sha256", sha}}});
         },
         "file \"mushaf/shamarly/a\" has an invalid size: 18446744073709551615"},
        {"file sha uppercase",
         [](Json& m) {
             // The length is right, so only the uppercase letters can cause the refusal.
             m["files"] = Json::array({Json{{"path", "mushaf/shamarly/a"}, {"bytes", 1}, {"sha256", std::string(64, 'A')}}});
         },
         "file \"mushaf/shamarly/a\" has an invalid sha256"},
        {"file sha short",
         [](Json& m) {
             // The letters are right, so only the length, one digit short of 64, can cause the
             // refusal.
             m["files"] = Json::array({Json{{"path", "mushaf/shamarly/a"}, {"bytes", 1}, {"sha256", std::string(63, 'a')}}});
         },
         "file \"mushaf/shamarly/a\" has an invalid sha256"},
        {"duplicate path",
         [sha](Json& m) {
             // The entry is valid alone and lies under the declared prefix, so using it twice
             // leaves the repeated path as the only fault.
             const Json f{{"path", "mushaf/shamarly/a"}, {"bytes", 1}, {"sha256", sha}};
             m["files"] = Json::array({f, f});
         },
         "duplicate file path: mushaf/shamarly/a"},
        {"outside provides",
         [sha](Json& m) {
             // Both paths start with "quran/", but the file is not below "quran/data"; sharing a
             // parent folder is not enough.
             m["provides"] = Json::array({"quran/data"});
             m["files"] = Json::array({Json{{"path", "quran/a.json"}, {"bytes", 1}, {"sha256", sha}}});
         },
         "file \"quran/a.json\" is outside every declared provides prefix"},
    };
    // EXPECT_EQ lets the loop go on after a failure, and the label tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(refusalOf(c.change), c.message) << c.what;

    // These inputs go in as raw bytes, because the other overload always starts from an object and
    // writes well-formed JSON.
    EXPECT_EQ(refusalOf(QByteArray("[1, 2]")), QStringLiteral("manifest root is not an object"));
    // Only the start is compared, since the rest is the decoder's own error text.
    EXPECT_TRUE(refusalOf(QByteArray("{not json")).startsWith(QStringLiteral("manifest is not valid UTF-8 JSON: ")));
    // The JSON syntax is sound here, but the bytes 0xFF and 0xFE never occur in UTF-8, so decoding
    // must fail.
    EXPECT_TRUE(refusalOf(QByteArray("{\"id\": \"\xff\xfe\"}")).startsWith(QStringLiteral("manifest is not valid UTF-8 JSON: ")));
}

TEST(PackManifestTest, PackIdRule)
{
    EXPECT_TRUE(PackManifest::isValidId(QStringLiteral("mushaf.shamarly")));
    EXPECT_TRUE(PackManifest::isValidId(QStringLiteral("0")));
    // 64 and 65 characters sit on either side of the length limit.
    EXPECT_TRUE(PackManifest::isValidId(QString(64, u'a')));
    EXPECT_FALSE(PackManifest::isValidId(QString(65, u'a')));
    EXPECT_FALSE(PackManifest::isValidId(QString()));
    // A hyphen is allowed inside an id but not as its first character.
    EXPECT_FALSE(PackManifest::isValidId(QStringLiteral("-a")));
    // A slash is fine in a content id such as "mushaf/shamarly" but not in a pack id, which names
    // a single folder.
    EXPECT_FALSE(PackManifest::isValidId(QStringLiteral("a/b")));
    EXPECT_FALSE(PackManifest::isValidId(QStringLiteral("a b")));
}

} // namespace
} // namespace zorva::pack_manifest_test
