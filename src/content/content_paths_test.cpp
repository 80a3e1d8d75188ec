/*
 * Resolves the content folders over temporary folders and checks both the paths and what was
 * created on disk. Further tests cover the choice of the machine folder away from macOS, which
 * depends on an environment variable, and the failures. Each resolve is a coroutine that the test
 * waits for.
 */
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
    const QString machine = InstallLocation::machineFolderFor(support);
    EXPECT_EQ(paths.machinePacks, machine + QStringLiteral("/packs"));
    EXPECT_EQ(paths.machineContent, machine + QStringLiteral("/content"));
    // Machine-wide packs must lie outside the user's folder, where only the three folders below
    // are created.
    EXPECT_FALSE(paths.machinePacks.startsWith(support));
    for (const QString& folder : {paths.packs, paths.staging, paths.downloads})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    // The dot in the id is kept, so each id gives a single folder name.
    EXPECT_EQ(paths.packDir(QStringLiteral("mushaf.shamarly")), paths.packs + QStringLiteral("/mushaf.shamarly"));
    EXPECT_EQ(paths.stagingDir(QStringLiteral("mushaf.shamarly")), paths.staging + QStringLiteral("/mushaf.shamarly"));
}

#ifndef Q_OS_MACOS
// Away from macOS the machine-wide folder is the application's folder in the
// XDG system data folders: the first that exists, else the first listed.
TEST(ContentPathsTest, MachineFolderFollowsTheXdgSystemDataFolders)
{
    test::TempDir dir;
    // The variable belongs to the whole process, so its value is kept here and put back at the end
    // for the tests that follow.
    const QByteArray saved = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", (dir.path(QStringLiteral("one")) + u':' + dir.path(QStringLiteral("two"))).toLocal8Bit());
    // The organisation and application names that the test main sets.
    const QString app = QStringLiteral("/Zorva/Zorva Duvirirar Tests");
    const QString support = dir.path(QStringLiteral("support"));

    // Neither "one" nor "two" exists yet, so the first listed is taken.
    ContentPaths paths = test::wait(ContentPaths::resolveUnder(support));
    EXPECT_EQ(paths.machinePacks, dir.path(QStringLiteral("one")) + app + QStringLiteral("/packs"));
    EXPECT_EQ(paths.machineContent, dir.path(QStringLiteral("one")) + app + QStringLiteral("/content"));
    // Resolving only names the machine folder; it must not create it.
    EXPECT_FALSE(QFileInfo::exists(dir.path(QStringLiteral("one"))));

    // Now only the second candidate exists, so it wins over the one listed first.
    QDir().mkpath(dir.path(QStringLiteral("two")) + app);
    paths = test::wait(ContentPaths::resolveUnder(support));
    EXPECT_EQ(paths.machinePacks, dir.path(QStringLiteral("two")) + app + QStringLiteral("/packs"));
    // The application's folder was made above, but not "packs" inside it, and resolving must leave
    // that absent.
    EXPECT_FALSE(QFileInfo::exists(paths.machinePacks));

    // A null value means the variable was not set, which is not the same as set but empty, so it
    // is removed again instead of being written back.
    if (saved.isNull())
        qunsetenv("XDG_DATA_DIRS");
    else
        qputenv("XDG_DATA_DIRS", saved);
}
#endif

TEST(ContentPathsTest, ResolveFailsWhenAFolderCannotBeMade)
{
    test::TempDir dir;
    // A file already has the name of the support folder, so no folder can be created below it.
    const QString blocker = dir.write(QStringLiteral("support"), "a file where the folder should be");
    EXPECT_THROW(test::wait(ContentPaths::resolveUnder(blocker)), std::runtime_error);
    // An empty support folder is refused before any folder is made.
    EXPECT_THROW(test::wait(ContentPaths::resolveUnder(QString())), std::runtime_error);
}

} // namespace
} // namespace zorva
