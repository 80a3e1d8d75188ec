/*
 * Runs startContent() on temporary folders prepared to look like what an earlier run left on disk,
 * then checks the startup context and the files that remain. Each test lays out its packs or
 * partial downloads first, since the recovery, the scan and the clean-up all happen inside that
 * single call. Packs carry their version number as the content of their one file, so reading it
 * through the content root shows which copy was picked.
 */
#include "app/content_startup.h"

#include "app/startup_context.h"
#include "app/startup_report.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/pack_commit.h"
#include "features/lan/lan_receive_service.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Installs the same pack id in both places, version 1 for the machine and version 2 for the user.
// The user's copy must win: the registry entry is not machine-wide and the file reads back as "2".
// The key is also checked, to show that it reaches the content root unchanged.
TEST(ContentStartupTest, ScansMachineThenUserPacksAndBuildsTheRoot)
{
    test::TempDir dir;
    const ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    for (const auto& [folder, version] : {std::pair{paths.machinePacks, "1"}, std::pair{paths.packs, "2"}}) {
        const QString pack = QDir(folder).filePath(QStringLiteral("word.info"));
        dir.write(QDir(pack).filePath(QStringLiteral("word/info/1.json")), version);
        // The manifest lists the file just written with the same bytes, so folder and manifest
        // agree.
        ContentRegistry::markInstalled(pack, PackManifest::fromBytes(jsonBytes(test::manifestJson(
                                                 QStringLiteral("word.info"), QString::fromLatin1(version),
                                                 {QStringLiteral("word/info")}, {{QStringLiteral("word/info/1.json"), version}}))));
    }
    StartupReport report;
    StartupContext context;
    test::wait(startContent(report, context, paths, QStringLiteral("04ab"), LanPaths(dir.path(QStringLiteral("user")))));

    EXPECT_TRUE(report.isHealthy());
    ASSERT_TRUE(context.contentRegistry && context.contentRoot);
    EXPECT_EQ(context.contentPaths, paths);
    EXPECT_FALSE(context.contentRegistry->packById(QStringLiteral("word.info"))->machineWide);
    EXPECT_EQ(test::wait(context.contentRoot->read(QStringLiteral("word/info/1.json"))), QByteArray("2"));
    EXPECT_EQ(context.contentRoot->verificationKey(), QStringLiteral("04ab"));
}

// The last run stopped in the middle of an update, just after the old copy was
// moved aside, and left a staging folder and a download that nothing resumes.
TEST(ContentStartupTest, FinishesAnInterruptedUpdateBeforeTheScanAndDropsLeftovers)
{
    test::TempDir dir;
    const ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    const PackCommit commit(paths);
    // Version 2 waits in staging and version 1 lies in the replaced folder, with nothing under the
    // packs folder itself. That is the gap between the two moves of an update, and recovery has to
    // close it by putting version 2 in place before the scan looks for packs.
    for (const auto& [folder, version] : {std::pair{paths.stagingDir(QStringLiteral("word.info")), "2"},
                                          std::pair{commit.replacedDir(QStringLiteral("word.info")), "1"}}) {
        dir.write(QDir(folder).filePath(QStringLiteral("word/info/1.json")), version);
        ContentRegistry::markInstalled(folder, PackManifest::fromBytes(jsonBytes(test::manifestJson(
                                                   QStringLiteral("word.info"), QString::fromLatin1(version),
                                                   {QStringLiteral("word/info")}, {{QStringLiteral("word/info/1.json"), version}}))));
    }
    // Neither of these belongs to the update being finished: a staging folder for another id,
    // without a manifest, and a partly downloaded pack.
    dir.write(QDir(paths.stagingDir(QStringLiteral("abandoned"))).filePath(QStringLiteral("word/info/2.json")), "x");
    dir.write(QDir(paths.downloads).filePath(QStringLiteral("abandoned.zorvapack.part")), "ZORVA");

    StartupReport report;
    StartupContext context;
    test::wait(startContent(report, context, paths, QStringLiteral("04ab"), LanPaths(dir.path(QStringLiteral("user")))));

    EXPECT_TRUE(report.isHealthy());
    const std::optional<InstalledPack> pack = context.contentRegistry->packById(QStringLiteral("word.info"));
    ASSERT_TRUE(pack);
    // Version 1 here would mean the update had been rolled back rather than finished.
    EXPECT_EQ(pack->manifest.version, QStringLiteral("2"));
    EXPECT_EQ(test::wait(context.contentRoot->read(QStringLiteral("word/info/1.json"))), QByteArray("2"));
    // Hidden and system entries are included, so a leftover that an ordinary listing would miss
    // still fails the test.
    EXPECT_TRUE(QDir(paths.staging).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(paths.downloads).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// The last run was killed in the middle of two LAN downloads: their parts are
// gone once the next start has run, whatever else the folder holds stays.
TEST(ContentStartupTest, LanDownloadsAKilledRunLeftHalfWayAreRemoved)
{
    test::TempDir dir;
    const ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    // The two files that must go end in .part, one of them after .zorvapack. The third has the
    // full pack name without that ending and must stay, which shows that the folder is not simply
    // emptied.
    const QString lesson = dir.write(QStringLiteral("user/lan-downloads/lesson.zorvapack.part"), QByteArray(4096, 'l'));
    const QString update = dir.write(QStringLiteral("user/lan-downloads/update.part"), QByteArray(10, 'u'));
    const QString other = dir.write(QStringLiteral("user/lan-downloads/kept.zorvapack"), "kept");
    for (const QString& folder : {paths.packs, paths.staging, paths.downloads})
        QDir().mkpath(folder);

    StartupReport report;
    StartupContext context;
    // LanPaths is built over the same user folder the files were written under, so its downloads
    // folder is the one filled above.
    test::wait(startContent(report, context, paths, QStringLiteral("04ab"), LanPaths(dir.path(QStringLiteral("user")))));

    EXPECT_FALSE(QFileInfo::exists(lesson));
    EXPECT_FALSE(QFileInfo::exists(update));
    EXPECT_TRUE(QFileInfo::exists(other));
    // Removing the parts comes first in startContent(), so the content root also shows that
    // start-up went on to its end.
    ASSERT_NE(context.contentRoot, nullptr);
}

} // namespace
} // namespace zorva
