/*
 * Sets up one user folder and one machine folder with installed packs, staging folders and
 * downloads in many states, runs the clean-up once and compares what remains. Each entry stands
 * for one case, and the comment beside it gives the expected outcome. The packs are built and
 * signed in the test with a fresh key, whose public half is the one passed to the clean-up.
 */
#include "content/content_leftovers.h"

#include "content/content_registry.h"
#include "content/pack_commit.h"
#include "content/pack_installer.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QDirIterator>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using Files = QList<test::TestPackFile>;

// Lists the names directly inside a folder, without descending. Hidden entries are included so
// that ".replaced-done" is seen, and sorting makes the result independent of the order on disk.
QStringList entriesUnder(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext())
        found << QFileInfo(it.next()).fileName();
    found.sort();
    return found;
}

TEST(ContentLeftoversTest, WhatNothingWillResumeGoesAndTheRestStays)
{
    test::TempDir dir;
    const ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    const test::TestKeyPair key = test::TestKeyPair::generate();
    const Files files = {{QStringLiteral("quran/x/a.txt"), QByteArray(5000, 'a')}, {QStringLiteral("quran/x/b.txt"), "b"}};
    // The signer is a parameter so that one pack can be signed with a different key while its id
    // and version stay the same.
    const auto pack = [&](const QString& id, const QString& version, const test::TestKeyPair& signer) {
        return test::signedPack(signer, test::manifestJson(id, version, {QStringLiteral("quran/x")}, files), files);
    };
    // Installed: "done" at version 2 and "updating" at version 1 for this user, "shared" at version 3 for every user.
    for (const auto& [folder, id, version] : {std::tuple{paths.packs, "done", "2"}, std::tuple{paths.packs, "updating", "1"},
                                              std::tuple{paths.machinePacks, "shared", "3"}}) {
        const QString packFolder = QDir(folder).filePath(QString::fromLatin1(id));
        QDir().mkpath(packFolder);
        // The manifest and marker written here are all that a scan looks for, so these packs need
        // no content files.
        ContentRegistry::markInstalled(packFolder, PackManifest::fromBytes(jsonBytes(test::manifestJson(
                                                       QString::fromLatin1(id), QString::fromLatin1(version),
                                                       {QStringLiteral("quran/x")}, files))));
    }
    ContentRegistry registry(paths);
    // The clean-up asks the registry and not the disk, so the scan must follow the marking above
    // and come before the call.
    test::wait(registry.scan());

    // Lays out a staging folder with one partial file. A null progress writes no progress file at
    // all, which is a different case from a file with unreadable content.
    const auto staged = [&](const QString& id, const QByteArray& progress) {
        const QString folder = paths.stagingDir(id);
        dir.write(QDir(folder).filePath(QStringLiteral("quran/x/a.txt")), "partial");
        if (!progress.isNull())
            dir.write(QDir(folder).filePath(QLatin1String(PackInstaller::kProgressFile)), progress);
    };
    staged(QStringLiteral("done"), R"({"version":"2","completed":1})");     // that version is installed: goes
    staged(QStringLiteral("shared"), R"({"version":"2.9","completed":1})"); // older than the machine's: goes
    // Version 1 is installed and 2 is staged, so the installed one compares lower and the folder
    // is kept.
    staged(QStringLiteral("updating"), R"({"version":"2","completed":1})"); // an update to resume: stays
    staged(QStringLiteral("fresh"), R"({"version":"1","completed":1})");    // not installed: stays
    staged(QStringLiteral("nothing"), QByteArray());                         // nothing to resume: goes
    staged(QStringLiteral("broken"), "not json");                            // nothing to resume: goes
    // The first name is not a valid pack id and the second entry is a file, so both fail the test
    // for a staging folder.
    dir.write(QDir(paths.staging).filePath(QStringLiteral("Not An Id/x")), "x");
    dir.write(QDir(paths.staging).filePath(QStringLiteral("stray.tmp")), "x");
    // Recovery's to settle, never a leftover.
    dir.write(QDir(paths.staging).filePath(QStringLiteral(".replaced-done/x")), "x");
    // A marked folder in staging counts as a ready copy. It has no progress file, so only the
    // check for ready copies keeps it from being removed.
    ContentRegistry::markInstalled(paths.stagingDir(QStringLiteral("ready")),
                                   PackManifest::fromBytes(jsonBytes(test::manifestJson(
                                       QStringLiteral("ready"), QStringLiteral("1"), {QStringLiteral("quran/x")}, files))));

    const QByteArray done = pack(QStringLiteral("done"), QStringLiteral("2"), key);
    const QByteArray wanted = pack(QStringLiteral("wanted"), QStringLiteral("1"), key);
    const QString downloads = paths.downloads + u'/';
    dir.write(downloads + QStringLiteral("done.zorvapack"), done);                                   // installed: goes
    // Only the last 10 bytes are missing; the signed start is whole and still names version 2 of
    // "done".
    dir.write(downloads + QStringLiteral("done-2.zorvapack.part"), done.left(done.size() - 10));     // installed: goes
    // Version 1 is below the machine-wide version 3, so this download goes although the user has
    // no copy of their own.
    dir.write(downloads + QStringLiteral("old-shared.zorvapack"), pack(QStringLiteral("shared"), QStringLiteral("1"), key));
    dir.write(downloads + QStringLiteral("wanted.zorvapack"), wanted);                               // stays
    // The cut leaves the signed start in place, and "wanted" is not installed, so a later download
    // can continue from here.
    dir.write(downloads + QStringLiteral("wanted-2.zorvapack.part"), wanted.left(wanted.size() - 3000)); // stays
    dir.write(downloads + QStringLiteral("tiny.zorvapack.part"), wanted.left(10));                   // no header yet: goes
    // Differs from the wanted pack above only in its signing key.
    dir.write(downloads + QStringLiteral("foreign.zorvapack"),
              pack(QStringLiteral("wanted"), QStringLiteral("1"), test::TestKeyPair::generate())); // not ours: goes
    dir.write(downloads + QStringLiteral("notes.txt"), "not a pack");                               // goes

    removeContentLeftovers(paths, registry, key.publicHex);

    EXPECT_EQ(entriesUnder(paths.staging),
              (QStringList{QStringLiteral(".replaced-done"), QStringLiteral("fresh"), QStringLiteral("ready"),
                           QStringLiteral("updating")}));
    // The hyphen sorts before the dot, hence "wanted-2" comes first.
    EXPECT_EQ(entriesUnder(paths.downloads),
              (QStringList{QStringLiteral("wanted-2.zorvapack.part"), QStringLiteral("wanted.zorvapack")}));
    // Leftovers of "done" were removed from both folders, yet the installed pack with that id must
    // be untouched.
    EXPECT_TRUE(registry.packById(QStringLiteral("done")));
    EXPECT_TRUE(QFileInfo::exists(paths.packDir(QStringLiteral("done"))));
}

} // namespace
} // namespace zorva
