#include "content/content_paths.h"

#include "platform/install_location.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(ContentPathsTest, ResolveCreatesThePerUserFoldersOnly)
{
    test::TempDir dir;
    const QString support = dir.path(QStringLiteral("Zorva Duvirirar"));
    const ContentPaths paths = test::wait(ContentPaths::resolveUnder(support));

    EXPECT_EQ(paths.packs, support + QStringLiteral("/packs"));
    EXPECT_EQ(paths.staging, support + QStringLiteral("/.staging"));
    EXPECT_EQ(paths.downloads, support + QStringLiteral("/.downloads"));
    const QString machine = InstallLocation::machineFolder(support);
    EXPECT_EQ(machine, QString::fromLatin1(InstallLocation::kMachineRoot) + QStringLiteral("/Zorva Duvirirar"));
    EXPECT_EQ(paths.machinePacks, machine + QStringLiteral("/packs"));
    EXPECT_EQ(paths.machineContent, machine + QStringLiteral("/content"));
    for (const QString& folder : {paths.packs, paths.staging, paths.downloads})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    EXPECT_EQ(paths.packDir(QStringLiteral("mushaf.shamarly")), paths.packs + QStringLiteral("/mushaf.shamarly"));
    EXPECT_EQ(paths.stagingDir(QStringLiteral("mushaf.shamarly")), paths.staging + QStringLiteral("/mushaf.shamarly"));
}

TEST(ContentPathsTest, ResolveFailsWhenAFolderCannotBeMade)
{
    test::TempDir dir;
    const QString blocker = dir.write(QStringLiteral("support"), "a file where the folder should be");
    EXPECT_THROW(test::wait(ContentPaths::resolveUnder(blocker)), std::runtime_error);
    EXPECT_THROW(test::wait(ContentPaths::resolveUnder(QString())), std::runtime_error);
}

} // namespace
} // namespace zorva
