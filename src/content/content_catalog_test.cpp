/*
 * Checks what the catalog parser accepts, the exact message of its refusals, and that the
 * signature is examined before the content. Most cases start from a valid catalog built as JSON,
 * change one thing and compare the resulting message. The helpers turn a refusal into a string, so
 * a case needs no exception handling of its own. Because messages are compared in full, rewording
 * one in the parser means changing it here too.
 */
#include "content/content_catalog.h"

#include "content/pack_signature.h"
#include "support/pack_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace zorva {
namespace {

// The expected values in the tests below, such as 1234 bytes and the two names, come from this
// entry. Only the id varies with the argument, so two packs built here share the same file name,
// which the parser allows.
Json validPack(const std::string& id = "mushaf.shamarly")
{
    return Json{{"id", id},
                {"version", "1.0.0"},
                {"minAppVersion", "1.0.0"},
                {"name", Json{{"ar", "الشمرلي"}, {"en", "Shamarly"}}},
                {"provides", Json::array({"mushaf/shamarly"})},
                {"file", "mushaf.shamarly-1.0.0.zorvapack"},
                {"bytes", 1234},
                {"sha256", std::string(64, 'c')}};
}

// The two ids must differ, or the duplicate check would refuse this baseline and with it the cases
// built on it.
Json validCatalog()
{
    return Json{{"formatVersion", 1}, {"packs", Json::array({validPack(), validPack("word.meaning")})}};
}

QString refusalOf(const QByteArray& bytes)
{
    try {
        ContentCatalog::parse(bytes);
    } catch (const CatalogException& error) {
        // Checked on each refusal that passes through here, so the link between what() and
        // message() is tested for many messages at once.
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("CatalogException: ") + error.message());
        return error.message();
    }
    // Returned only when parse did not throw. The marker differs from the parser's messages, so an
    // unexpected acceptance shows up as a mismatch.
    return QStringLiteral("<accepted>");
}

QString refusalOfPack(const std::function<void(Json&)>& change)
{
    Json catalog = validCatalog();
    // Only the first pack is altered. The second stays valid, so the refusal must come from the
    // change.
    change(catalog["packs"][0]);
    return refusalOf(jsonBytes(catalog));
}

TEST(ContentCatalogTest, ParsesEntriesInOrder)
{
    const ContentCatalog catalog = ContentCatalog::parse(jsonBytes(validCatalog()));
    ASSERT_EQ(catalog.packs().size(), 2);
    EXPECT_EQ(catalog.packs()[1].id, QStringLiteral("word.meaning"));
    // Dereferencing the optional relies on the pack being there; the catalog above was built with
    // this id.
    const CatalogPack pack = *catalog.packById(QStringLiteral("mushaf.shamarly"));
    EXPECT_EQ(pack.bytes, 1234);
    EXPECT_EQ(pack.file, QStringLiteral("mushaf.shamarly-1.0.0.zorvapack"));
    EXPECT_FALSE(catalog.packById(QStringLiteral("absent")));
    // A full round trip: fields lost or altered between fromJson and toJson would break the
    // equality.
    EXPECT_EQ(pack.toJson(), validPack());
    // No French name exists, so the Arabic one is expected.
    EXPECT_EQ(pack.nameFor(QStringLiteral("fr")), QStringLiteral("الشمرلي"));
    EXPECT_EQ(pack.nameFor(QStringLiteral("en")), QStringLiteral("Shamarly"));
}

TEST(ContentCatalogTest, LenientCases)
{
    EXPECT_TRUE(ContentCatalog::parse("{\"formatVersion\":1,\"packs\":[]}").packs().isEmpty());
    // Only versions above 1 are refused, so 0 counts as readable.
    EXPECT_EQ(refusalOf("{\"formatVersion\":0,\"packs\":[]}"), QStringLiteral("<accepted>"));

    Json catalog = validCatalog();
    catalog["packs"][0]["extra"] = "ignored";
    // Two lenient rules at once: an empty Arabic name is enough, and the numeric French value is
    // dropped instead of refusing the pack.
    catalog["packs"][0]["name"] = Json{{"ar", ""}, {"fr", 3}};
    catalog["unknown"] = true;
    const CatalogPack pack = ContentCatalog::parse(jsonBytes(catalog)).packs()[0];
    EXPECT_FALSE(pack.toJson().contains("extra"));
    // French was dropped, so the lookup falls back to Arabic, which is present but empty. The
    // result is that empty text and not the id.
    EXPECT_EQ(pack.nameFor(QStringLiteral("fr")), QString());
    EXPECT_EQ(pack.name.size(), 1u);
}

TEST(ContentCatalogTest, EveryRefusal)
{
    // Each row holds a label for failure output, a change to a valid pack and the full message it
    // must cause.
    const struct {
        const char* what;
        std::function<void(Json&)> change;
        QString message;
    } packCases[] = {
        {"not object", [](Json& p) { p = "x"; }, "a packs[] entry is not an object"},
        {"id absent", [](Json& p) { p.erase("id"); }, "invalid pack id: null"},
        {"id invalid", [](Json& p) { p["id"] = "Bad Id"; }, "invalid pack id: Bad Id"},
        {"version empty", [](Json& p) { p["version"] = ""; }, "pack \"mushaf.shamarly\" is missing its version or minAppVersion"},
        {"minApp absent", [](Json& p) { p.erase("minAppVersion"); },
         "pack \"mushaf.shamarly\" is missing its version or minAppVersion"},
        {"english name only", [](Json& p) { p["name"] = Json{{"en", "x"}}; }, "pack \"mushaf.shamarly\" has no Arabic name"},
        {"provides empty", [](Json& p) { p["provides"] = Json::array(); }, "pack \"mushaf.shamarly\" declares nothing it provides"},
        {"provides empty and more wrong",
         [](Json& p) {
             // Both fields are wrong, yet the message must name provides. This pins the order of
             // the checks, with provides ahead of file.
             p["provides"] = Json::array();
             p["file"] = "BAD";
         },
         "pack \"mushaf.shamarly\" declares nothing it provides"},
        {"provides bad entry", [](Json& p) { p["provides"] = Json::array({"ok", "Bad"}); },
         "pack \"mushaf.shamarly\" has an invalid provides entry: Bad"},
        {"file capital", [](Json& p) { p["file"] = "Mushaf.zorvapack"; },
         "pack \"mushaf.shamarly\" has an unsafe file name: Mushaf.zorvapack"},
        {"file two dots", [](Json& p) { p["file"] = "mushaf..v1.zorvapack"; },
         "pack \"mushaf.shamarly\" has an unsafe file name: mushaf..v1.zorvapack"},
        {"file 129 characters", [](Json& p) { p["file"] = std::string(129, 'a').append(".zorvapack"); },
         "pack \"mushaf.shamarly\" has an unsafe file name: " + QString(129, u'a') + ".zorvapack"},
        {"file other extension", [](Json& p) { p["file"] = "mushaf.zip"; },
         "pack \"mushaf.shamarly\" has an unsafe file name: mushaf.zip"},
        {"file with folder", [](Json& p) { p["file"] = "../x.zorvapack"; },
         "pack \"mushaf.shamarly\" has an unsafe file name: ../x.zorvapack"},
        {"file trailing newline", [](Json& p) { p["file"] = "x.zorvapack\n"; },
         "pack \"mushaf.shamarly\" has an unsafe file name: x.zorvapack\n"},
        {"file number", [](Json& p) { p["file"] = 5; }, "pack \"mushaf.shamarly\" has an unsafe file name: 5"},
        {"bytes 0", [](Json& p) { p["bytes"] = 0; }, "pack \"mushaf.shamarly\" has an invalid size: 0"},
        {"bytes negative", [](Json& p) { p["bytes"] = -5; }, "pack \"mushaf.shamarly\" has an invalid size: -5"},
        {"bytes real", [](Json& p) { p["bytes"] = 12.5; }, "pack \"mushaf.shamarly\" has an invalid size: 12.5"},
        {"bytes text", [](Json& p) { p["bytes"] = "12"; }, "pack \"mushaf.shamarly\" has an invalid size: 12"},
        {"sha uppercase", [](Json& p) { p["sha256"] = std::string(64, 'C'); }, "pack \"mushaf.shamarly\" has an invalid sha256"},
    };
    // The label is streamed so that a failing row can be told apart from the others in the loop.
    for (const auto& c : packCases)
        EXPECT_EQ(refusalOfPack(c.change), c.message) << c.what;

    Json twice = validCatalog();
    // Replaces "word.meaning" with a second "mushaf.shamarly". Both entries are valid on their
    // own, so only the check across entries can refuse them.
    twice["packs"][1] = validPack();
    EXPECT_EQ(refusalOf(jsonBytes(twice)), QStringLiteral("pack \"mushaf.shamarly\" is listed twice"));
    EXPECT_EQ(refusalOf("[]"), QStringLiteral("the catalog root is not an object"));
    EXPECT_EQ(refusalOf("{\"packs\":[]}"), QStringLiteral("missing formatVersion"));
    // 1.0 equals 1 in value but is stored as a real number, which the integer check turns away.
    EXPECT_EQ(refusalOf("{\"formatVersion\":1.0,\"packs\":[]}"), QStringLiteral("missing formatVersion"));
    EXPECT_EQ(refusalOf("{\"formatVersion\":2,\"packs\":[]}"), QStringLiteral("catalog format v2 needs a newer app"));
    EXPECT_EQ(refusalOf("{\"formatVersion\":1}"), QStringLiteral("missing packs[]"));
    EXPECT_EQ(refusalOf("{\"formatVersion\":1,\"packs\":{}}"), QStringLiteral("missing packs[]"));
    EXPECT_TRUE(refusalOf("{oops").startsWith(QStringLiteral("the catalog is not valid UTF-8 JSON: ")));
    // The byte c3 opens a two-byte UTF-8 sequence, but 28 is not a continuation byte, so the text
    // is malformed although its JSON structure is complete.
    EXPECT_TRUE(refusalOf("{\"a\":\"\xc3\x28\"}").startsWith(QStringLiteral("the catalog is not valid UTF-8 JSON: ")));
}

TEST(ContentCatalogTest, VerifyChecksTheSignatureFirst)
{
    const test::TestKeyPair key = test::TestKeyPair::generate();
    const QByteArray bytes = jsonBytes(validCatalog());
    const QByteArray signature = PackSignature::sign(bytes, key.privateHex);
    // The untouched document must pass first; otherwise the refusals below could come from a wrong
    // key or signature.
    EXPECT_EQ(ContentCatalog::verify(bytes, signature, key.publicHex).packs().size(), 2);

    QByteArray changed = bytes;
    // Flips the lowest bit of the middle byte, so the length stays the same and only the content
    // differs from what was signed.
    changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 1);
    const QByteArray notJson = "not even json";
    // Covers a signature one byte short, one byte long, an altered document and text that is not
    // JSON. The last shows the order: if decoding came first, the message would speak of invalid
    // JSON.
    for (const auto& [document, sig] : {std::pair{bytes, signature.left(63)}, std::pair{bytes, signature + 'x'},
                                        std::pair{changed, signature}, std::pair{notJson, signature}}) {
        try {
            ContentCatalog::verify(document, sig, key.publicHex);
            // Records the failure without throwing, so the remaining pairs still run.
            ADD_FAILURE() << "accepted";
        } catch (const CatalogException& error) {
            EXPECT_EQ(error.message(), QStringLiteral("the catalog is not signed by the release key"));
        }
    }
}

} // namespace
} // namespace zorva
