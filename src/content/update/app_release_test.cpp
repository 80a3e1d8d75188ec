/*
 * Builds release notes as JSON and checks which ones AppRelease accepts, what it reads from them
 * and the exact message of each refusal. validNote gives a note that parses, and a case edits a
 * fresh copy of it, so one change is the only reason for the outcome. refusalOf turns that outcome
 * into a string, either the exception's message or "<accepted>", which lets accepting and refusing
 * be tested by the same comparison. The last test goes through verify, where the signature is
 * judged before the note is used.
 */
#include "content/update/app_release.h"

#include "content/pack_signature.h"
#include "support/pack_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace zorva::app_release_test {
namespace {

// The hash is a placeholder of the right form, 64 lowercase hex digits. Nothing here hashes a real
// file, only the form is judged: 64 capital letters are refused below.
Json fileEntry(const std::string& name)
{
    return Json{{"file", name}, {"bytes", 1000}, {"sha256", std::string(64, 'e')}};
}

// The macOS part has its own version, 1.4.3 against 1.4.2 at the top, so a file name checked
// against the wrong one of the two shows up. It also has no English notes, which the fallback test
// relies on.
Json validNote()
{
    return Json{{"formatVersion", 1},
                {"version", "1.4.2"},
                {"notes", Json{{"ar", "إصلاحات"}, {"en", "Fixes"}}},
                {"package", fileEntry("ZorvaDoderudaz-1.4.2.msi")},
                {"setup", fileEntry("Setup-1.4.2.exe")},
                {"macos", Json{{"version", "1.4.3"},
                               {"notes", Json{{"ar", "ماك"}, {"fr", "Mac"}}},
                               {"archive", fileEntry("ZorvaDoderudaz-1.4.3-macOS.zip")}}}};
}

// Only AppReleaseException counts as a refusal. Any other exception passes through and fails the
// test.
QString refusalOf(const QByteArray& bytes)
{
    try {
        AppRelease::parse(bytes);
    } catch (const AppReleaseException& error) {
        // what() carries the class name in front and message() does not. Checking it here covers
        // every refusal that the tests provoke.
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("AppReleaseException: ") + error.message());
        return error.message();
    }
    return QStringLiteral("<accepted>");
}

// Starts from a new validNote each time, so an edit, even one that erases a key, cannot leak into
// the next case.
QString refusalOf(const std::function<void(Json&)>& change)
{
    Json note = validNote();
    change(note);
    return refusalOf(jsonBytes(note));
}

TEST(AppReleaseTest, ParsesTheMacOffer)
{
    const AppRelease release = AppRelease::parse(jsonBytes(validNote()));
    ASSERT_TRUE(release.macos);
    EXPECT_EQ(release.macos->version, QStringLiteral("1.4.3"));
    EXPECT_EQ(release.macos->archive.bytes, 1000);
    // The remote path gets the "updates/" folder in front, while the local file name stays bare.
    const DownloadTarget target = release.macos->archive.target();
    EXPECT_EQ(target.remotePath, QStringLiteral("updates/ZorvaDoderudaz-1.4.3-macOS.zip"));
    EXPECT_EQ(target.fileName, QStringLiteral("ZorvaDoderudaz-1.4.3-macOS.zip"));
    // Writing the offer out again must give the same JSON that was read, with all its notes.
    EXPECT_EQ(release.macos->toJson(), validNote()["macos"]);
    // The macOS notes have no "en", so the Arabic text is returned. The English "Fixes" at the top
    // level is not borrowed.
    EXPECT_EQ(release.macos->notesFor(QStringLiteral("en")), QStringLiteral("ماك"));
    EXPECT_EQ(release.macos->notesFor(QStringLiteral("fr")), QStringLiteral("Mac"));
}

TEST(AppReleaseTest, KeepsTheWindowsEntriesAndTheLinuxBuild)
{
    Json note = validNote();
    const AppRelease without = AppRelease::parse(jsonBytes(note));
    EXPECT_EQ(without.package, (AppReleaseFile{u"ZorvaDoderudaz-1.4.2.msi"_qs, 1000, QString(64, u'e')}));
    EXPECT_EQ(without.setup.file, u"Setup-1.4.2.exe");
    EXPECT_FALSE(without.linuxBuild);

    // The same note with one section added, so any difference between the two parsed releases
    // comes from the Linux entry.
    note["linux"] = Json{{"version", "1.4.4"}, {"notes", Json{{"ar", "x"}}},
                         {"archive", fileEntry("ZorvaDoderudaz-1.4.4-Linux.tar.gz")}};
    const AppRelease with = AppRelease::parse(jsonBytes(note));
    ASSERT_TRUE(with.linuxBuild);
    EXPECT_EQ(with.linuxBuild->version, u"1.4.4");
    EXPECT_EQ(with.linuxBuild->archive.file, u"ZorvaDoderudaz-1.4.4-Linux.tar.gz");
    EXPECT_EQ(with.linuxBuild->toJson(), note["linux"]);
    // The macOS offer that the update service acts on is the same either way.
    EXPECT_EQ(with.macos, without.macos);
}

TEST(AppReleaseTest, LenientCases)
{
    // Only a format above 1 is refused as too new; lower integers pass. The type still matters,
    // since 1.0 is refused in EveryRefusal.
    EXPECT_EQ(refusalOf([](Json& n) { n["formatVersion"] = 0; }), QStringLiteral("<accepted>"));
    EXPECT_EQ(refusalOf([](Json& n) { n["formatVersion"] = -3; }), QStringLiteral("<accepted>"));
    EXPECT_FALSE(AppRelease::parse(jsonBytes([] {
                     Json n = validNote();
                     n.erase("macos");
                     return n;
                 }()))
                     .macos);
    // A null section counts as absent, whereas a string in its place is refused as not an object.
    EXPECT_FALSE(AppRelease::parse(jsonBytes([] {
                     Json n = validNote();
                     n["macos"] = nullptr;
                     return n;
                 }()))
                     .macos);
    // Five digits in a version part are the most that pass, leading zeros included; six are
    // refused. The file names change along with it because they must hold the version exactly as
    // written, zeros and all.
    EXPECT_EQ(refusalOf([](Json& n) {
                  n["version"] = "00001.0.0";
                  n["package"]["file"] = "ZorvaDoderudaz-00001.0.0.msi";
                  n["setup"]["file"] = "Setup-00001.0.0.exe";
              }),
              QStringLiteral("<accepted>"));
    // 2147483648 is 2^31, the largest size accepted. One byte more is refused below.
    EXPECT_EQ(refusalOf([](Json& n) { n["package"]["bytes"] = 2147483648LL; }), QStringLiteral("<accepted>"));
    // The Arabic notes must be there but may be empty.
    EXPECT_EQ(refusalOf([](Json& n) { n["notes"] = Json{{"ar", ""}}; }), QStringLiteral("<accepted>"));
    // 4000 is the longest text accepted and 4001 is refused. The letters are ASCII, so this does
    // not tell bytes from characters.
    EXPECT_EQ(refusalOf([](Json& n) { n["notes"]["en"] = std::string(4000, 'x'); }), QStringLiteral("<accepted>"));
}

TEST(AppReleaseTest, EveryRefusal)
{
    // Messages are compared whole, so the rows also fix the order of the checks. The version rows
    // leave the file names at 1.4.2, and they get "invalid version" only because the version is
    // judged before the names.
    const struct {
        const char* what;
        std::function<void(Json&)> change;
        QString message;
    } cases[] = {
        {"formatVersion absent", [](Json& n) { n.erase("formatVersion"); }, "missing formatVersion"},
        {"formatVersion real", [](Json& n) { n["formatVersion"] = 1.0; }, "missing formatVersion"},
        {"formatVersion 2", [](Json& n) { n["formatVersion"] = 2; }, "note format v2 needs a newer app"},
        {"version absent", [](Json& n) { n.erase("version"); }, "invalid version: null"},
        {"version 1.2", [](Json& n) { n["version"] = "1.2"; }, "invalid version: 1.2"},
        {"version four parts", [](Json& n) { n["version"] = "1.2.3.4"; }, "invalid version: 1.2.3.4"},
        {"version beta", [](Json& n) { n["version"] = "1.2.3-beta"; }, "invalid version: 1.2.3-beta"},
        {"version six digits", [](Json& n) { n["version"] = "123456.0.0"; }, "invalid version: 123456.0.0"},
        {"version arabic digits", [](Json& n) { n["version"] = "١.٢.٣"; }, "invalid version: ١.٢.٣"},
        {"version trailing newline", [](Json& n) { n["version"] = "1.2.3\n"; }, "invalid version: 1.2.3\n"},
        {"notes english only", [](Json& n) { n["notes"] = Json{{"en", "x"}}; }, "no Arabic notes"},
        {"notes not object", [](Json& n) { n["notes"] = "x"; }, "no Arabic notes"},
        {"notes value number", [](Json& n) { n["notes"]["en"] = 3; }, "invalid notes for en"},
        {"notes too long", [](Json& n) { n["notes"]["en"] = std::string(4001, 'x'); }, "invalid notes for en"},
        {"package not object", [](Json& n) { n["package"] = 1; }, "package is not an object"},
        {"package upper extension", [](Json& n) { n["package"]["file"] = "ZorvaDoderudaz-1.4.2.MSI"; },
         "package has an unsafe file name: ZorvaDoderudaz-1.4.2.MSI"},
        {"package with folder", [](Json& n) { n["package"]["file"] = "x/ZorvaDoderudaz-1.4.2.msi"; },
         "package has an unsafe file name: x/ZorvaDoderudaz-1.4.2.msi"},
        {"package size 2^31+1", [](Json& n) { n["package"]["bytes"] = 2147483649LL; },
         "package has an invalid size: 2147483649"},
        {"package size 0", [](Json& n) { n["package"]["bytes"] = 0; }, "package has an invalid size: 0"},
        {"package size real", [](Json& n) { n["package"]["bytes"] = 12.5; }, "package has an invalid size: 12.5"},
        {"package sha uppercase", [](Json& n) { n["package"]["sha256"] = std::string(64, 'E'); },
         "package has an invalid sha256"},
        {"setup absent", [](Json& n) { n.erase("setup"); }, "setup is not an object"},
        {"setup wrong version", [](Json& n) { n["setup"]["file"] = "Setup-1.4.3.exe"; },
         "setup has an unsafe file name: Setup-1.4.3.exe"},
        {"macos not object", [](Json& n) { n["macos"] = "x"; }, "macos is not an object"},
        {"macos version", [](Json& n) { n["macos"]["version"] = "1.4"; }, "invalid version: 1.4"},
        {"macos notes", [](Json& n) { n["macos"]["notes"] = Json{{"en", "x"}}; }, "no Arabic notes"},
        {"macos archive name", [](Json& n) { n["macos"]["archive"]["file"] = "ZorvaDoderudaz-1.4.2-macOS.zip"; },
         "macos.archive has an unsafe file name: ZorvaDoderudaz-1.4.2-macOS.zip"},
        {"macos archive sha", [](Json& n) { n["macos"]["archive"]["sha256"] = "x"; },
         "macos.archive has an invalid sha256"},
        {"linux not object", [](Json& n) { n["linux"] = 3; }, "linux is not an object"},
        {"linux archive name",
         [](Json& n) {
             // validNote has no Linux part, so the row adds a whole one. Its version and archive
             // name agree, which leaves the leading "../" as the only ground for refusal.
             n["linux"] = Json{{"version", "1.4.4"}, {"notes", Json{{"ar", "x"}}},
                               {"archive", fileEntry("../ZorvaDoderudaz-1.4.4-Linux.tar.gz")}};
         },
         "linux.archive has an unsafe file name: ../ZorvaDoderudaz-1.4.4-Linux.tar.gz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusalOf(c.change), c.message) << c.what;
    // Valid JSON whose top level is an array. A string literal selects the QByteArray overload, so
    // these bytes are parsed as they stand.
    EXPECT_EQ(refusalOf("[1]"), QStringLiteral("the note is not an object"));
    // Only the fixed start is compared; the detail after the colon is left open.
    EXPECT_TRUE(refusalOf("{").startsWith(QStringLiteral("the note is not valid UTF-8 JSON: ")));
}

TEST(AppReleaseTest, VerifyNeedsTheReleaseKey)
{
    const test::TestKeyPair key = test::TestKeyPair::generate();
    const QByteArray note = jsonBytes(validNote());
    const QByteArray signature = PackSignature::sign(note, key.privateHex);
    // verify returns the parsed release, so one call both checks the signature and reads the note.
    EXPECT_TRUE(AppRelease::verify(note, signature, key.publicHex).macos);
    // Well formed and made over the same bytes, but with another private key.
    const QByteArray other = PackSignature::sign(note, test::TestKeyPair::generate().privateHex);
    // One signature cut to 63 bytes, one with a byte too many and one from the wrong key. All
    // three must give the same message.
    for (const QByteArray& bad : {signature.left(63), signature + 'x', other}) {
        try {
            AppRelease::verify(note, bad, key.publicHex);
            // Without this line a bad signature that is accepted would let the test pass in
            // silence.
            ADD_FAILURE() << "accepted";
        } catch (const AppReleaseException& error) {
            EXPECT_EQ(error.message(), QStringLiteral("the note is not signed by the release key"));
        }
    }
}

} // namespace
} // namespace zorva::app_release_test
