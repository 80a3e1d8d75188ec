/*
 * These tests install real signed packs into a temporary directory and then look at the pack
 * folder, the staging folder, the registry and the reported progress. Nearly everything goes
 * through ContentRoot; the disk-full test builds a PackInstaller of its own so that it can hand in
 * a failing write call. Attempts that were broken off are set up by damaging a pack, by writing
 * staging files directly, or by changing the disk from inside the progress callback. That callback
 * runs after a file is recorded and before the next one starts, which makes it a dependable point
 * for interfering.
 */
#include "content/pack_installer.h"

#include "content/content_root.h"
#include "content/pack_commit.h"
#include "l10n/app_localizations.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace zorva {
namespace {

using Files = QList<test::TestPackFile>;

// The lengths are 10, 19, 3000, 1 and 18 bytes, 3048 in all, so progress after each file stands at
// 10, 29, 3029, 3030 and 3048. The tests lean on these sums and on the order. The third file is
// the large one, with room for damage or a full disk in its middle, and it sits in a subfolder of
// its own.
Files fivePaths()
{
    return {{QStringLiteral("quran/extra/one.txt"), "first file"},
            {QStringLiteral("quran/extra/two.txt"), "second file, longer"},
            {QStringLiteral("quran/extra/deep/three.bin"), QByteArray(3000, 'x')},
            {QStringLiteral("quran/extra/four.txt"), "4"},
            {QStringLiteral("quran/extra/five.txt"), "the fifth and last"}};
}

class PackInstallerTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the registry needs the paths, the
    // root needs the registry and the public key, and the directory outlives them all.
    test::TempDir dir;
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    test::TestKeyPair key = test::TestKeyPair::generate();
    ContentRoot root{paths, registry, key.publicHex, dir.path(QStringLiteral("assets"))};

    // Signs with the fixture's key, whose public half the root was given, so these packs pass the
    // signature check.
    QString writePack(const QString& name, const QString& id, const QString& version, const Files& files,
                      const QString& minApp = QStringLiteral("1.0.0"))
    {
        const Json manifest = test::manifestJson(id, version, {QStringLiteral("quran/extra")}, files, minApp);
        return dir.write(name, test::signedPack(key, manifest, files));
    }

    // Blocks until the installation is done and always claims app version 1.4.2+57. The progress
    // list is optional, hence the null check inside the callback.
    PackInstallResult install(const QString& file, bool force = false, QList<PackInstallProgress>* progress = nullptr)
    {
        return test::wait(root.installPack(file, QStringLiteral("1.4.2+57"), force, [progress](const PackInstallProgress& p) {
            if (progress)
                progress->append(p);
        }));
    }

    QString packFile(const QString& id, const QString& path) const
    {
        return QDir(paths.packDir(id)).filePath(path);
    }

    // Gives a fixed text for any other result, so a comparison with an expected message fails
    // readably instead of throwing from std::get.
    static QString failureOf(const PackInstallResult& result)
    {
        if (const auto* failed = std::get_if<PackInstallFailed>(&result))
            return failed->message;
        return QStringLiteral("<not failed>");
    }
};

TEST_F(PackInstallerTest, FreshInstall)
{
    const Files files = fivePaths();
    QList<PackInstallProgress> progress;
    const PackInstallResult result = install(writePack(QStringLiteral("p.zorvapack"), QStringLiteral("quran.extra"),
                                                       QStringLiteral("1.0.0"), files),
                                             false, &progress);
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(result)) << failureOf(result).toStdString();
    EXPECT_EQ(std::get<PackInstalled>(result).manifest.id, QStringLiteral("quran.extra"));

    for (const test::TestPackFile& file : files)
        EXPECT_EQ(dir.read(packFile(QStringLiteral("quran.extra"), file.path)), file.bytes) << file.path.toStdString();
    // Comparing the full file list, and not just looking for the five files, also proves that the
    // progress record did not move into the pack folder. The two dot files are the installer's
    // own.
    QStringList expected = {QStringLiteral(".installed"), QStringLiteral(".manifest.json")};
    for (const test::TestPackFile& file : files)
        expected << file.path;
    expected.sort();
    EXPECT_EQ(test::filesUnder(paths.packDir(QStringLiteral("quran.extra"))), expected);
    // The staged tree was moved into place, not copied, so nothing may remain at its old path.
    EXPECT_FALSE(QFileInfo::exists(paths.stagingDir(QStringLiteral("quran.extra"))));

    // Already rescanned when install returns.
    ASSERT_TRUE(registry.packById(QStringLiteral("quran.extra")));
    qint64 total = 0;
    for (const test::TestPackFile& file : files)
        total += file.bytes.size();
    ASSERT_EQ(progress.size(), 5);
    qint64 done = 0;
    // One report per file, each with the running sum against the same total: 10 of 3048, 29 of
    // 3048, and so on up to 3048 of 3048.
    for (int i = 0; i < 5; ++i) {
        done += files[i].bytes.size();
        EXPECT_EQ(progress[i], (PackInstallProgress{done, total}));
    }
    EXPECT_EQ(test::wait(root.read(QStringLiteral("quran/extra/deep/three.bin"))), QByteArray(3000, 'x'));
}

TEST_F(PackInstallerTest, SameOrOlderVersionIsAlreadyInstalledUnlessForced)
{
    const Files files = fivePaths();
    const QString v2 = writePack(QStringLiteral("v2.zorvapack"), QStringLiteral("quran.extra"), QStringLiteral("2.0"), files);
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(install(v2)));
    // Something only the old folder holds shows whether it was replaced.
    dir.write(packFile(QStringLiteral("quran.extra"), QStringLiteral("quran/extra/marker")), "old folder");

    // An equal version counts as installed already, and the result names the pack that is there.
    const PackInstallResult again = install(v2);
    ASSERT_TRUE(std::holds_alternative<PackAlreadyInstalled>(again));
    EXPECT_EQ(std::get<PackAlreadyInstalled>(again).existing.manifest.version, QStringLiteral("2.0"));

    // 1.9.9 is older than 2.0, so nothing is installed, and the marker still being there proves
    // the folder was not touched.
    const QString v1 = writePack(QStringLiteral("v1.zorvapack"), QStringLiteral("quran.extra"), QStringLiteral("1.9.9"), files);
    EXPECT_TRUE(std::holds_alternative<PackAlreadyInstalled>(install(v1)));
    EXPECT_TRUE(QFileInfo::exists(packFile(QStringLiteral("quran.extra"), QStringLiteral("quran/extra/marker"))));

    // Force allows the step back to 1.9.9. The marker disappears because the old folder is
    // replaced as a whole, not written over file by file.
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(install(v1, true)));
    EXPECT_FALSE(QFileInfo::exists(packFile(QStringLiteral("quran.extra"), QStringLiteral("quran/extra/marker"))));
    EXPECT_EQ(registry.packById(QStringLiteral("quran.extra"))->manifest.version, QStringLiteral("1.9.9"));

    // By now 1.9.9 is the installed version, so 2.0.1 is newer and needs no force.
    const QString v3 = writePack(QStringLiteral("v3.zorvapack"), QStringLiteral("quran.extra"), QStringLiteral("2.0.1"), files);
    EXPECT_TRUE(std::holds_alternative<PackInstalled>(install(v3)));
}

TEST_F(PackInstallerTest, TooNewForThisAppIsRefusedBeforeAnythingIsWritten)
{
    const QString file = writePack(QStringLiteral("p.zorvapack"), QStringLiteral("quran.extra"), QStringLiteral("1"),
                                   fivePaths(), QStringLiteral("1.5"));
    // The pack asks for 1.5 and the fixture claims 1.4.2+57, which compares as older. The message
    // uses the manifest's Arabic name and prints the app version in full, build number included.
    EXPECT_EQ(failureOf(install(file)),
              QStringLiteral("«حزمة quran.extra» needs Zorva 1.5 or newer — this machine has 1.4.2+57."));
    EXPECT_FALSE(QFileInfo::exists(paths.stagingDir(QStringLiteral("quran.extra"))));
    EXPECT_FALSE(QFileInfo::exists(paths.packDir(QStringLiteral("quran.extra"))));
}

TEST_F(PackInstallerTest, HeaderRefusalsAndUnreadableFiles)
{
    // The two failures take different routes: a header problem shows its own message unchanged,
    // while a file that cannot be opened gets the "could not read" prefix.
    EXPECT_EQ(failureOf(install(dir.write(QStringLiteral("short.zorvapack"), "ZORVAPK"))),
              QStringLiteral("file is too small to be a pack — the copy is truncated"));
    EXPECT_TRUE(failureOf(install(dir.path(QStringLiteral("absent.zorvapack"))))
                    .startsWith(QStringLiteral("could not read the pack file: ")));
}

TEST_F(PackInstallerTest, DamagedThirdFileStopsThereAndAGoodCopyResumesAfterTheSecond)
{
    const Files files = fivePaths();
    const Json manifest = test::manifestJson(QStringLiteral("quran.extra"), QStringLiteral("1.0"), {QStringLiteral("quran/extra")}, files);
    const QByteArray good = test::signedPack(key, manifest, files);
    // One byte inside file 3 changed: the signature still verifies (only the manifest is signed).
    qint64 dataOffset = good.size();
    // The files' bytes form the tail of the pack, so taking their 3048 bytes off the total size
    // leaves the position of the first one.
    for (const test::TestPackFile& file : files)
        dataOffset -= file.bytes.size();
    QByteArray damaged = good;
    // Files 1 and 2 take 29 bytes, so this is 1529 bytes past the data offset, at index 1500 of
    // the third file. The length stays the same, so only the digest can reveal the change.
    damaged[dataOffset + files[0].bytes.size() + files[1].bytes.size() + 1500] = 'y';
    QList<PackInstallProgress> progress;
    const PackInstallResult refused = install(dir.write(QStringLiteral("damaged.zorvapack"), damaged), false, &progress);
    EXPECT_EQ(failureOf(refused), QStringLiteral("the file \"quran/extra/deep/three.bin\" is damaged — the copy of this "
                                                 "pack is not intact. Copy it from the source again."));
    const QString staging = paths.stagingDir(QStringLiteral("quran.extra"));
    // The bad copy is gone, yet the record still counts the two files before it; the second half
    // of the test builds on that state.
    EXPECT_FALSE(QFileInfo::exists(QDir(staging).filePath(QStringLiteral("quran/extra/deep/three.bin"))));
    EXPECT_EQ(parseJson(dir.read(QDir(staging).filePath(QStringLiteral(".progress.json")))),
              (Json{{"version", "1.0"}, {"completed", 2}}));
    EXPECT_EQ(progress.size(), 2);
    EXPECT_FALSE(registry.packById(QStringLiteral("quran.extra")));

    // Files 1 and 2 are kept: pinned to an old time, they must not be rewritten.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
    // A file written again would get the present time, so a modification time three days back
    // after the installation shows that the kept copy itself was moved into place.
    for (int i = 0; i < 2; ++i) {
        QFile kept(QDir(staging).filePath(files[i].path));
        ASSERT_TRUE(kept.open(QIODevice::ReadWrite));
        ASSERT_TRUE(kept.setFileTime(old, QFileDevice::FileModificationTime));
    }
    progress.clear();
    const PackInstallResult resumed = install(dir.write(QStringLiteral("good.zorvapack"), good), false, &progress);
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(resumed)) << failureOf(resumed).toStdString();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(QFileInfo(packFile(QStringLiteral("quran.extra"), files[i].path)).lastModified().toUTC().toSecsSinceEpoch(),
                  old.toSecsSinceEpoch());
    const qint64 kept = files[0].bytes.size() + files[1].bytes.size();
    // Files 3, 4 and 5 are reported and the kept ones are not, but their 29 bytes are included:
    // the first report says 3029.
    ASSERT_EQ(progress.size(), 3);
    EXPECT_EQ(progress[0].done, kept + 3000);
    for (const test::TestPackFile& file : files)
        EXPECT_EQ(dir.read(packFile(QStringLiteral("quran.extra"), file.path)), file.bytes);
}

TEST_F(PackInstallerTest, KeptFilesAreCheckedByDigestNotJustLength)
{
    const Files files = fivePaths();
    const QString staging = paths.stagingDir(QStringLiteral("quran.extra"));
    // An earlier attempt's state, with file 2 changed on disk to other bytes of the same length.
    dir.write(QDir(staging).filePath(files[0].path), files[0].bytes);
    // Only the first letter changes case, so the length stays at 19 and a check by size alone
    // would accept the file.
    QByteArray tampered = files[1].bytes;
    tampered[0] = 'S';
    dir.write(QDir(staging).filePath(files[1].path), tampered);
    dir.write(QDir(staging).filePath(QStringLiteral(".progress.json")), R"({"version":"1.0","completed":2})");

    QList<PackInstallProgress> progress;
    const PackInstallResult result = install(
        writePack(QStringLiteral("p.zorvapack"), QStringLiteral("quran.extra"), QStringLiteral("1.0"), files), false, &progress);
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(result)) << failureOf(result).toStdString();
    EXPECT_EQ(dir.read(packFile(QStringLiteral("quran.extra"), files[1].path)), files[1].bytes);
    // The record claims two files, but the second fails its digest, so extraction resumes at index
    // 1. Four files are reported, the first time with 10 + 19 = 29 bytes.
    ASSERT_EQ(progress.size(), 4);
    EXPECT_EQ(progress[0].done, files[0].bytes.size() + files[1].bytes.size());
}

TEST_F(PackInstallerTest, FilesPlantedInStagingAreNeverCommittedOrServed)
{
    const Files files = fivePaths();
    const QString staging = paths.stagingDir(QStringLiteral("quran.extra"));
    // Three kinds of strays: a file beside listed ones, a file in a folder the manifest does not
    // know, and a file in a listed subfolder. There is no progress record, so extraction starts at
    // the first file and the strays are still there when the commit clears unlisted entries.
    dir.write(QDir(staging).filePath(QStringLiteral("quran/extra/planted.txt")), "not from the pack");
    dir.write(QDir(staging).filePath(QStringLiteral("quran/other/evil.json")), "{}");
    dir.write(QDir(staging).filePath(QStringLiteral("quran/extra/deep/stray.bin")), "stray");
    const QString outside = dir.write(QStringLiteral("outside.txt"), "outside");
    // The link is already taken away while the staging folder is prepared. The target is read at
    // the end to show that removing the link left it alone.
    QFile::link(outside, QDir(staging).filePath(QStringLiteral("quran/extra/link.txt")));

    const PackInstallResult result =
        install(writePack(QStringLiteral("p.zorvapack"), QStringLiteral("quran.extra"), QStringLiteral("1.0"), files));
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(result)) << failureOf(result).toStdString();

    QStringList expected = {QStringLiteral(".installed"), QStringLiteral(".manifest.json")};
    for (const test::TestPackFile& file : files)
        expected << file.path;
    expected.sort();
    EXPECT_EQ(test::filesUnder(paths.packDir(QStringLiteral("quran.extra"))), expected);
    // Looked up through the root as well, since that is how the content would be served.
    EXPECT_FALSE(root.has(QStringLiteral("quran/extra/planted.txt")));
    EXPECT_FALSE(root.has(QStringLiteral("quran/other/evil.json")));
    EXPECT_FALSE(root.has(QStringLiteral("quran/extra/link.txt")));
    EXPECT_EQ(dir.read(QStringLiteral("outside.txt")), QByteArray("outside"));
}

// Links planted in the staging folder, before the installation or while it
// runs, are never followed: nothing is written outside the user's folders, and
// a pack is only ever committed whole.
TEST_F(PackInstallerTest, LinksInStagingAreNeverFollowed)
{
    const Files files = fivePaths();
    const QString file = writePack(QStringLiteral("p.zorvapack"), QStringLiteral("quran.extra"), QStringLiteral("1.0"), files);
    const QString staging = paths.stagingDir(QStringLiteral("quran.extra"));
    const QString outside = dir.path(QStringLiteral("outside"));
    struct Case {
        const char* name;
        int afterFiles; // planted before the installation, or once this many files are in
        QString link;   // relative to the staging folder
    };
    const QList<Case> cases = {
        {"the staging folder itself", -1, QString()},
        {"a folder of the pack", -1, QStringLiteral("quran")},
        {"a folder not made yet", 2, QStringLiteral("quran/extra/deep")},
        {"the place of a file still to come", 3, QStringLiteral("quran/extra/five.txt")},
    };
    for (const Case& planted : cases) {
        SCOPED_TRACE(planted.name);
        // The folder is built anew for every case with the decoy as its one file, so any extra
        // file found there afterwards was written through a link.
        QDir(outside).removeRecursively();
        const QString decoy = dir.write(QStringLiteral("outside/five.txt"), "decoy");
        const QString at = planted.link.isEmpty() ? staging : QDir(staging).filePath(planted.link);
        // An ASSERT returns from the function it stands in, so a failure here ends just this
        // lambda, which has to return void. Text files are linked to the decoy and everything else
        // to the outside folder.
        const auto plant = [&] {
            QDir().mkpath(QFileInfo(at).absolutePath());
            ASSERT_TRUE(QFile::link(planted.link.endsWith(QLatin1String(".txt")) ? decoy : outside, at));
        };
        // Turns the number of files into the progress value to wait for: 2 gives 29 and 3 gives
        // 3029. For the cases planted beforehand it stays 0, which is never reported, because the
        // first report already says 10.
        qint64 plantAt = 0;
        for (int i = 0; i < planted.afterFiles; ++i)
            plantAt += files[i].bytes.size();
        if (planted.afterFiles < 0)
            plant();
        // Forced, because every case installs the same version and from the second one on the pack
        // is already there.
        const PackInstallResult result =
            test::wait(root.installPack(file, QStringLiteral("2.0"), true, [&](const PackInstallProgress& p) {
                if (p.done == plantAt)
                    plant();
            }));
        ASSERT_TRUE(std::holds_alternative<PackInstalled>(result)) << failureOf(result).toStdString();
        // Both the list of files and the decoy's content are checked: a write through the folder
        // link would add a file, and one through the file link would change the decoy.
        EXPECT_EQ(test::filesUnder(outside), QStringList{QStringLiteral("five.txt")});
        EXPECT_EQ(dir.read(QStringLiteral("outside/five.txt")), QByteArray("decoy"));
        for (const test::TestPackFile& f : files)
            EXPECT_EQ(dir.read(packFile(QStringLiteral("quran.extra"), f.path)), f.bytes) << f.path.toStdString();
        EXPECT_TRUE(PackCommit::linksIn(paths.packDir(QStringLiteral("quran.extra"))).isEmpty());
    }
}

// The whole staged tree is looked at just before the commit: a link that took
// the place of files already extracted is refused (and taken away), and the
// next installation extracts those files again.
TEST_F(PackInstallerTest, ALinkInTheStagedTreeIsRefusedAtTheCommit)
{
    const Files files = fivePaths();
    const QString file = writePack(QStringLiteral("p.zorvapack"), QStringLiteral("quran.extra"), QStringLiteral("1.0"), files);
    const QString staging = paths.stagingDir(QStringLiteral("quran.extra"));
    // A copy of the files elsewhere, so that the link would look complete.
    const QString outside = dir.path(QStringLiteral("outside/extra"));
    // mid(6) cuts off "quran/", so "quran/extra/one.txt" lands at "outside/extra/one.txt". The
    // outside/extra folder then has the same layout as the staged quran/extra, which the link
    // replaces.
    for (const test::TestPackFile& f : files)
        dir.write(QDir(dir.path(QStringLiteral("outside"))).filePath(f.path.mid(6)), f.bytes);
    const PackInstallResult refused =
        test::wait(root.installPack(file, QStringLiteral("2.0"), false, [&](const PackInstallProgress& p) {
            // Waits for the last report, 3048 of 3048: every file has been extracted and verified
            // by then, and only the checks of the commit can still notice the swap.
            if (p.done < p.total)
                return;
            const QString folder = QDir(staging).filePath(QStringLiteral("quran/extra"));
            QDir(folder).removeRecursively();
            ASSERT_TRUE(QFile::link(outside, folder));
        }));
    EXPECT_EQ(failureOf(refused), QStringLiteral("the staged copy of this pack held a link at \"quran/extra\", and links "
                                                 "are refused — install the pack again"));
    EXPECT_FALSE(registry.packById(QStringLiteral("quran.extra")));
    EXPECT_FALSE(QFileInfo::exists(paths.packDir(QStringLiteral("quran.extra"))));
    // Removing the link must not have removed the folder it points to.
    EXPECT_TRUE(QFileInfo(outside).isDir());

    // The refusal came before the progress record was removed, so the record still counts five
    // files. They went with the replaced folder, so the check of kept files stops at index 0 and
    // all five are extracted again.
    const PackInstallResult again = install(file);
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(again)) << failureOf(again).toStdString();
    for (const test::TestPackFile& f : files)
        EXPECT_EQ(dir.read(packFile(QStringLiteral("quran.extra"), f.path)), f.bytes) << f.path.toStdString();
}

// A disk that fills up part-way through a file: the installer says so in the
// interface language, keeps the files completed before, drops the partial one,
// and a later attempt resumes there.
TEST_F(PackInstallerTest, AFullDiskSaysThereIsNotEnoughSpace)
{
    const Files files = fivePaths();
    const QString file = writePack(QStringLiteral("p.zorvapack"), QStringLiteral("quran.extra"), QStringLiteral("1.0"), files);
    // Room for the first two files and part of the third, as a filling disk leaves it.
    const qint64 room = files[0].bytes.size() + files[1].bytes.size() + 1000;
    // Builds a write call that shares one counter across files. The counter is atomic because the
    // writes happen on worker threads, and it is held by reference, so it has to outlive the
    // installer. Progress records are not written through this call and use up none of the room.
    const auto fillingDisk = [room](std::atomic<qint64>& used) {
        return [room, &used](int fd, const void* data, size_t size) -> ssize_t {
            const qint64 left = room - used;
            if (left <= 0) {
                errno = ENOSPC;
                return -1;
            }
            // Writes what still fits, as a nearly full disk does. The room is 1029 bytes: the
            // first two files take 29, the third gets 1000 of its 3000, and the following call
            // fails with ENOSPC.
            const ssize_t written = ::write(fd, data, std::min<size_t>(size, size_t(left)));
            if (written > 0)
                used += written;
            return written;
        };
    };
    const QString staging = paths.stagingDir(QStringLiteral("quran.extra"));
    for (const auto& [language, message] :
         {std::pair{"en", QStringLiteral("There is not enough free space on this computer to install the pack. Free some "
                                         "space and try again.")},
          std::pair{"ar", QStringLiteral("لا توجد مساحة كافية على هذا الحاسوب لتثبيت الحزمة. أفرغ بعض المساحة ثم أعد "
                                         "المحاولة.")}}) {
        SCOPED_TRACE(language);
        installAppLocalizations(QLocale(QString::fromLatin1(language)));
        // Each language starts with an empty staging folder and an unused disk, so both runs fail
        // at the same place and do not resume from one another.
        QDir(staging).removeRecursively();
        std::atomic<qint64> used = 0;
        PackInstaller installer(paths, registry, key.publicHex, fillingDisk(used));
        EXPECT_EQ(failureOf(test::wait(installer.install(file, QStringLiteral("2.0")))), message);
    }
    installAppLocalizations(QLocale(QStringLiteral("ar")));
    EXPECT_EQ(parseJson(dir.read(QDir(staging).filePath(QStringLiteral(".progress.json")))),
              (Json{{"version", "1.0"}, {"completed", 2}}));
    // The partial third file must be gone, as it would only take up space the user is asked to
    // free.
    EXPECT_FALSE(QFileInfo::exists(QDir(staging).filePath(files[2].path)));
    EXPECT_FALSE(registry.packById(QStringLiteral("quran.extra")));

    // The root's own installer has no failing write call. It resumes from the record of the last
    // run, so three files are left to report.
    QList<PackInstallProgress> progress;
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(install(file, false, &progress)));
    ASSERT_EQ(progress.size(), 3);
    for (const test::TestPackFile& f : files)
        EXPECT_EQ(dir.read(packFile(QStringLiteral("quran.extra"), f.path)), f.bytes) << f.path.toStdString();
}

TEST_F(PackInstallerTest, PackWithoutFiles)
{
    int calls = 0;
    // With no files listed, the extraction loop never runs and no progress is reported, but the
    // commit still happens and leaves a valid pack with just the installer's two files.
    const Json manifest = test::manifestJson(QStringLiteral("empty"), QStringLiteral("1"), {QStringLiteral("quran/extra")}, {});
    const QString file = dir.write(QStringLiteral("e.zorvapack"), test::signedPack(key, manifest, {}));
    const PackInstallResult result =
        test::wait(root.installPack(file, QStringLiteral("1.0.0"), false, [&calls](const PackInstallProgress&) { ++calls; }));
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(result));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(test::filesUnder(paths.packDir(QStringLiteral("empty"))),
              (QStringList{QStringLiteral(".installed"), QStringLiteral(".manifest.json")}));
}

TEST_F(PackInstallerTest, Uninstall)
{
    EXPECT_EQ(failureOf(test::wait(root.uninstallPack(QStringLiteral("absent")))), QStringLiteral("that pack is not installed"));

    // Put into the machine folder by hand, because installs go to the user's folder. The scan is
    // needed for the registry to learn of it; without it the answer would be that the pack is not
    // installed.
    const PackManifest machineManifest = PackManifest::fromBytes(
        jsonBytes(test::manifestJson(QStringLiteral("hadith"), QStringLiteral("1"), {QStringLiteral("hadith")}, {})));
    const QString machineFolder = QDir(paths.machinePacks).filePath(QStringLiteral("hadith"));
    QDir().mkpath(machineFolder);
    ContentRegistry::markInstalled(machineFolder, machineManifest);
    test::wait(registry.scan());
    EXPECT_EQ(failureOf(test::wait(root.uninstallPack(QStringLiteral("hadith")))),
              QStringLiteral("this pack was installed for every user of this computer and can only be removed by the "
                             "person who deployed it"));
    EXPECT_TRUE(QFileInfo::exists(machineFolder));

    // A pack in the user's folder can be removed, and the result carries the manifest of the pack
    // that is gone. The registry is checked without another scan, since uninstalling ends with
    // one.
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(
        install(writePack(QStringLiteral("p.zorvapack"), QStringLiteral("quran.extra"), QStringLiteral("1"), fivePaths()))));
    const PackInstallResult removed = test::wait(root.uninstallPack(QStringLiteral("quran.extra")));
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(removed));
    EXPECT_EQ(std::get<PackInstalled>(removed).manifest.id, QStringLiteral("quran.extra"));
    EXPECT_FALSE(QFileInfo::exists(paths.packDir(QStringLiteral("quran.extra"))));
    EXPECT_FALSE(registry.packById(QStringLiteral("quran.extra")));
}

TEST_F(PackInstallerTest, PackOverMachineFolderOverPackagedAssets)
{
    // The same id is given different bytes in three places, one after the other, so the content
    // that is read tells which place won. The packaged asset has another path and file name than
    // the id.
    const QString id = QStringLiteral("quran/data/quran.json.gz");
    dir.write(QStringLiteral("assets/packages/mushafcore/assets/jsons/quranV4.json.gz"), "packaged");
    EXPECT_EQ(test::wait(root.read(id)), QByteArray("packaged"));

    dir.write(QDir(paths.machineContent).filePath(id), "machine");
    EXPECT_EQ(test::wait(root.read(id)), QByteArray("machine"));

    const Files files = {{id, "from the pack"}};
    const Json manifest = test::manifestJson(QStringLiteral("quran.data"), QStringLiteral("1"), {QStringLiteral("quran")}, files);
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(
        install(dir.write(QStringLiteral("q.zorvapack"), test::signedPack(key, manifest, files)))));
    EXPECT_EQ(test::wait(root.read(id)), QByteArray("from the pack"));
    // The location is checked too, to show that the bytes are served from the installed pack's
    // folder.
    EXPECT_EQ(std::get<FileContent>(*root.locate(id)).file, packFile(QStringLiteral("quran.data"), id));

    ASSERT_TRUE(std::holds_alternative<PackInstalled>(test::wait(root.uninstallPack(QStringLiteral("quran.data")))));
    // Removing the pack uncovers the machine's file again, which the installation had left as it
    // was.
    EXPECT_EQ(test::wait(root.read(id)), QByteArray("machine"));
}

TEST_F(PackInstallerTest, InstallsOfTheSamePackAndScansNeverOverlap)
{
    const QString file =
        writePack(QStringLiteral("p.zorvapack"), QStringLiteral("quran.extra"), QStringLiteral("1.0"), fivePaths());
    std::optional<PackInstallResult> first, second;
    int scans = 0;
    // The captures of a lambda coroutine live in the lambda object, not in the coroutine's frame.
    // Hence all the lambdas are named variables that stay alive until their tasks have finished.
    auto both = [&]() -> QCoro::Task<> {
        auto a = [&]() -> QCoro::Task<> {
            QCoro::Task<PackInstallResult> installing = root.installPack(file, QStringLiteral("2.0"));
            first = co_await std::move(installing);
        };
        auto b = [&]() -> QCoro::Task<> {
            QCoro::Task<PackInstallResult> installing = root.installPack(file, QStringLiteral("2.0"));
            second = co_await std::move(installing);
        };
        auto c = [&]() -> QCoro::Task<> {
            co_await registry.scan();
            ++scans;
        };
        // QCoro tasks begin to run as soon as they are called, so both installs and the scan are
        // under way before the first one is awaited.
        QCoro::Task<> ta = a(), tb = b(), tc = c();
        co_await std::move(ta);
        co_await std::move(tb);
        co_await std::move(tc);
    };
    test::wait(both());
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(std::holds_alternative<PackInstalled>(*first)) << failureOf(*first).toStdString();
    // The second install waits for the pack's lock and looks at the registry only once it holds
    // it. By then the first has committed and rescanned, so it finds the same version and extracts
    // nothing.
    EXPECT_TRUE(std::holds_alternative<PackAlreadyInstalled>(*second));
    EXPECT_EQ(scans, 1);
    for (const test::TestPackFile& f : fivePaths())
        EXPECT_EQ(dir.read(packFile(QStringLiteral("quran.extra"), f.path)), f.bytes);
}

} // namespace
} // namespace zorva
