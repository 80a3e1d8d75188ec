// A helper process installs an update of a large pack, or removes it, and is
// killed with SIGKILL at every change on disk of the operation, one kill per
// run; the next start (recovery, then a scan) must find the old version whole
// or the new one whole, never a registered pack with files missing or foreign.

#include "content/pack_commit.h"

#include "content/content_registry.h"
#include "content/pack_installer.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace zorva {
namespace {

namespace fs = std::filesystem;
using Files = QList<test::TestPackFile>;

const QString kPackId = QStringLiteral("quran.big");

// Twenty-four files in four folders, up to about 64 KB each. The second
// version drops six files of the first, adds six others and changes the rest.
Files bigPack(int version)
{
    Files files;
    const int first = version == 1 ? 0 : 6;
    for (int i = first; i < first + 24; ++i) {
        QByteArray bytes = QByteArray::number(version) + ':' + QByteArray::number(i) + '\n';
        bytes += QByteArray((i * 7919) % 65536 + 1, char('a' + (i + version) % 26));
        files.append({QStringLiteral("quran/big/part%1/file%2.bin").arg(i % 4).arg(i), bytes});
    }
    return files;
}

ContentPaths pathsIn(const QString& folder)
{
    return ContentPaths::under(QDir(folder).filePath(QStringLiteral("user")), QDir(folder).filePath(QStringLiteral("machine")));
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

struct HelperRun {
    bool killed = false;
    int steps = -1; // counted by a run that reached its end
};

// Runs the helpers side by side, one per argument list, and waits for them all.
QList<HelperRun> runHelpers(const QList<QStringList>& argumentLists)
{
    std::vector<std::unique_ptr<QProcess>> helpers;
    for (const QStringList& arguments : argumentLists) {
        helpers.push_back(std::make_unique<QProcess>());
        helpers.back()->start(::test::buildDir() + QStringLiteral("/tests/pack_committer/zorva_pack_committer"), arguments);
    }
    QList<HelperRun> runs;
    for (const std::unique_ptr<QProcess>& helper : helpers) {
        // One whose end was already seen while waiting for another counts as finished.
        EXPECT_TRUE(helper->state() == QProcess::NotRunning || helper->waitForFinished(60000))
            << helper->errorString().toStdString();
        HelperRun run;
        run.killed = helper->exitStatus() == QProcess::CrashExit;
        for (const QByteArray& line : helper->readAllStandardOutput().split('\n')) {
            if (line.startsWith("steps "))
                run.steps = line.mid(6).toInt();
        }
        EXPECT_TRUE(run.killed || helper->exitCode() == 0) << helper->readAllStandardError().toStdString();
        runs.append(run);
    }
    return runs;
}

HelperRun runHelper(const QStringList& arguments)
{
    return runHelpers({arguments}).first();
}

// Kills are tried a few at a time, each in its own folder.
constexpr int kLanes = 4;

class PackKillTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::TestKeyPair key = test::TestKeyPair::generate();
    const Files v1 = bigPack(1);
    const Files v2 = bigPack(2);
    QString v1File = packFile(QStringLiteral("v1.zorvapack"), QStringLiteral("1"), v1);
    QString v2File = packFile(QStringLiteral("v2.zorvapack"), QStringLiteral("2"), v2);

    QString packFile(const QString& name, const QString& version, const Files& files)
    {
        const Json manifest = test::manifestJson(kPackId, version, {QStringLiteral("quran/big")}, files);
        return dir.write(name, test::signedPack(key, manifest, files));
    }

    PackInstallResult installIn(const QString& folder, const QString& file)
    {
        ContentRegistry registry(pathsIn(folder));
        test::wait(registry.scan());
        PackInstaller installer(pathsIn(folder), registry, key.publicHex);
        return test::wait(installer.install(file, QStringLiteral("9.9.9")));
    }

    // A folder whose user has version 1 installed.
    QString withVersionOne(const QString& name)
    {
        const QString folder = dir.path(name);
        if (!m_template) {
            const QString first = dir.path(QStringLiteral("template"));
            EXPECT_TRUE(std::holds_alternative<PackInstalled>(installIn(first, v1File)));
            m_template = first;
        }
        fs::copy(m_template->toStdString(), folder.toStdString(), fs::copy_options::recursive);
        return folder;
    }

    // What the next start finds in the folder: the version installed then
    // (empty when none is), after checking that it is whole.
    QString afterRestart(const QString& folder)
    {
        const ContentPaths paths = pathsIn(folder);
        const PackCommit commit(paths);
        commit.recover();
        ContentRegistry registry(paths);
        test::wait(registry.scan());
        EXPECT_FALSE(QFileInfo::exists(commit.replacedDir(kPackId)));
        EXPECT_FALSE(QFileInfo::exists(commit.removedDir(kPackId)));
        EXPECT_FALSE(PackCommit::isReady(paths.stagingDir(kPackId)));
        const std::optional<InstalledPack> pack = registry.packById(kPackId);
        if (!pack) {
            EXPECT_FALSE(QFileInfo::exists(paths.packDir(kPackId)));
            return {};
        }
        const QString version = pack->manifest.version;
        EXPECT_TRUE(version == u"1" || version == u"2") << version.toStdString();
        const Files& files = version == u"1" ? v1 : v2;
        QStringList expected = {QStringLiteral(".installed"), QStringLiteral(".manifest.json")};
        for (const test::TestPackFile& file : files)
            expected << file.path;
        expected.sort();
        EXPECT_EQ(test::filesUnder(pack->directory), expected);
        for (const test::TestPackFile& file : files)
            EXPECT_TRUE(contentOf(QDir(pack->directory).filePath(file.path)) == file.bytes) << file.path.toStdString();
        return version;
    }

private:
    std::optional<QString> m_template;
};

TEST_F(PackKillTest, AnUpdateKilledAnywhereLeavesTheOldOrTheNewVersionWhole)
{
    // An uninterrupted run counts the changes on disk that a kill can precede.
    const QString full = withVersionOne(QStringLiteral("full"));
    const HelperRun counted = runHelper({QStringLiteral("install"), full, v2File, key.publicHex, QStringLiteral("0")});
    ASSERT_FALSE(counted.killed);
    EXPECT_EQ(afterRestart(full), QStringLiteral("2"));
    // Every file extracted, the old folder moved aside and deleted file by file.
    ASSERT_GT(counted.steps, 2 * 24);

    // The first 24 steps each precede the extraction of one file; a few of
    // them are enough. Every step from the commit on is tried.
    QList<int> schedule;
    for (int kill = 1; kill <= counted.steps; ++kill) {
        if (kill > 24 || kill % 6 == 1)
            schedule << kill;
    }
    QSet<QString> found;
    for (qsizetype first = 0; first < schedule.size(); first += kLanes) {
        QList<int> kills;
        QStringList lanes;
        QList<QStringList> installs, recoveries;
        for (const int kill : schedule.mid(first, kLanes)) {
            kills << kill;
            lanes << withVersionOne(QStringLiteral("kill-%1").arg(kill));
            installs << QStringList{QStringLiteral("install"), lanes.last(), v2File, key.publicHex, QString::number(kill)};
            // The recovery at the next start can itself be cut short.
            recoveries << QStringList{QStringLiteral("recover"), lanes.last(), QString::number(kill % 5 + 1)};
        }
        const QList<HelperRun> killed = runHelpers(installs);
        runHelpers(recoveries);
        for (qsizetype i = 0; i < kills.size(); ++i) {
            SCOPED_TRACE(kills[i]);
            EXPECT_TRUE(killed[i].killed);
            found << afterRestart(lanes[i]);
            // The update then goes through, whatever the kill left.
            const PackInstallResult again = installIn(lanes[i], v2File);
            EXPECT_FALSE(std::holds_alternative<PackInstallFailed>(again));
            EXPECT_EQ(afterRestart(lanes[i]), QStringLiteral("2"));
            fs::remove_all(lanes[i].toStdString());
        }
    }
    // Kills before the new copy was ready kept the old version, later ones the new.
    EXPECT_EQ(found, (QSet<QString>{QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_F(PackKillTest, ARemovalKilledAnywhereLeavesThePackWholeOrGone)
{
    const QString full = withVersionOne(QStringLiteral("full"));
    const HelperRun counted = runHelper({QStringLiteral("uninstall"), full, kPackId, QStringLiteral("0")});
    ASSERT_FALSE(counted.killed);
    EXPECT_EQ(afterRestart(full), QString());
    ASSERT_GT(counted.steps, 24);

    QSet<QString> found;
    for (int first = 1; first <= counted.steps; first += kLanes) {
        QList<int> kills;
        QStringList lanes;
        QList<QStringList> removals;
        for (int kill = first; kill < first + kLanes && kill <= counted.steps; ++kill) {
            kills << kill;
            lanes << withVersionOne(QStringLiteral("kill-%1").arg(kill));
            removals << QStringList{QStringLiteral("uninstall"), lanes.last(), kPackId, QString::number(kill)};
        }
        const QList<HelperRun> killed = runHelpers(removals);
        for (qsizetype i = 0; i < kills.size(); ++i) {
            SCOPED_TRACE(kills[i]);
            EXPECT_TRUE(killed[i].killed);
            found << afterRestart(lanes[i]);
            fs::remove_all(lanes[i].toStdString());
        }
    }
    EXPECT_EQ(found, (QSet<QString>{QStringLiteral("1"), QString()}));
}

// States that no kill of this program leaves, but a damaged disk or another
// program can: a ready copy that cannot be trusted never replaces anything.
TEST_F(PackKillTest, ARecoveryNeverCommitsAReadyCopyThatIsNotWhole)
{
    struct Case {
        const char* name;
        std::function<void(const QString& staged)> spoil;
    };
    const QString outside = dir.write(QStringLiteral("outside/file0.bin"), "outside");
    const QList<Case> cases = {
        {"a file missing", [](const QString& staged) { QFile::remove(QDir(staged).filePath(QStringLiteral("quran/big/part1/file9.bin"))); }},
        {"a file of another length",
         [](const QString& staged) {
             QFile file(QDir(staged).filePath(QStringLiteral("quran/big/part1/file9.bin")));
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("more");
         }},
        {"a link to a folder elsewhere",
         [&outside](const QString& staged) {
             const QString folder = QDir(staged).filePath(QStringLiteral("quran/big/part0"));
             fs::remove_all(folder.toStdString());
             ASSERT_TRUE(QFile::link(QFileInfo(outside).absolutePath(), folder));
         }},
        {"the manifest of another pack",
         [this](const QString& staged) {
             ContentRegistry::markInstalled(staged, PackManifest::fromBytes(jsonBytes(
                                                        test::manifestJson(QStringLiteral("other"), QStringLiteral("2"),
                                                                           {QStringLiteral("quran/big")}, v2))));
         }},
    };
    for (const Case& spoiled : cases) {
        SCOPED_TRACE(spoiled.name);
        // Stopped just after the old copy was moved aside: only the ready copy could finish the job.
        const QString lane = withVersionOne(QStringLiteral("case-%1").arg(&spoiled - cases.data()));
        ASSERT_TRUE(std::holds_alternative<PackInstalled>(installIn(lane, v2File)));
        const ContentPaths paths = pathsIn(lane);
        const PackCommit commit(paths);
        fs::rename(paths.packDir(kPackId).toStdString(), paths.stagingDir(kPackId).toStdString());
        const QString old = withVersionOne(QStringLiteral("old"));
        fs::rename(pathsIn(old).packDir(kPackId).toStdString(), commit.replacedDir(kPackId).toStdString());
        fs::remove_all(old.toStdString());
        spoiled.spoil(paths.stagingDir(kPackId));

        EXPECT_EQ(afterRestart(lane), QStringLiteral("1"));
        EXPECT_FALSE(QFileInfo::exists(paths.stagingDir(kPackId)));
        EXPECT_EQ(contentOf(outside), QByteArray("outside"));
    }
}

} // namespace
} // namespace zorva
