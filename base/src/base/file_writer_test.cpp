/*
 * Runs FileWriter against the real file system: one test checks that the code of a full disk
 * survives the trip through FileSystemError, the other that createBelow replaces links instead of
 * following them. The second sets its traps in a temporary folder, writes through each of them,
 * and then checks that the file outside is untouched.
 */
#include "base/file_writer.h"

#include "base/file_system_error.h"
#include "support/temp_dir.h"

#include <QDirIterator>
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace zorva {
namespace {

// The operating system's own full device: its error code must come through.
TEST(FileWriterTest, AFullDeviceIsToldApart)
{
    // The device opens like a file but refuses writes with ENOSPC, so the constructor succeeds and
    // the throw has to come from write.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full on this system";
    FileWriter writer(QStringLiteral("/dev/full"), FileWriter::Mode::truncate);
    try {
        writer.write(QByteArray(100000, 'x'));
        FAIL() << "the write went through";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(error.osError(), ENOSPC);
        EXPECT_TRUE(isNoSpaceError(error.osError()));
    }
    EXPECT_TRUE(isNoSpaceError(EDQUOT));
    EXPECT_FALSE(isNoSpaceError(EACCES));
    EXPECT_FALSE(isNoSpaceError(0));
}

TEST(FileWriterTest, CreateBelowMakesFoldersAndNeverWritesThroughALink)
{
    test::TempDir dir;
    const QString base = dir.path(QStringLiteral("base"));
    const QString outside = dir.write(QStringLiteral("outside/kept.txt"), "kept");
    QDir().mkpath(base + QStringLiteral("/a"));
    // A folder link on the way, a file link at the target, and a second name of a file elsewhere.
    ASSERT_TRUE(QFile::link(QFileInfo(outside).absolutePath(), base + QStringLiteral("/a/b")));
    ASSERT_TRUE(QFile::link(outside, base + QStringLiteral("/a/linked.txt")));
    ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(base + QStringLiteral("/a/hard.txt")).constData()), 0);

    // The first three paths each meet one trap from above, in the same order; the last needs two
    // folders that do not exist yet.
    for (const QString& path : {QStringLiteral("a/b/kept.txt"), QStringLiteral("a/linked.txt"), QStringLiteral("a/hard.txt"),
                                QStringLiteral("new/deep/file.txt")}) {
        FileWriter writer = FileWriter::createBelow(base, path);
        writer.write("written");
        writer.close(true);
        QFile file(QDir(base).filePath(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(file.readAll(), QByteArray("written")) << path.toStdString();
        EXPECT_FALSE(QFileInfo(QDir(base).filePath(path)).isSymLink());
    }
    EXPECT_FALSE(QFileInfo(base + QStringLiteral("/a/b")).isSymLink());
    // hard.txt shared its bytes with this file, so truncating it instead of unlinking the name
    // would show up here.
    EXPECT_EQ(dir.read(QStringLiteral("outside/kept.txt")), QByteArray("kept"));
    QStringList outsideFiles;
    for (QDirIterator it(QFileInfo(outside).absolutePath(), QDir::AllEntries | QDir::NoDotAndDotDot); it.hasNext();)
        outsideFiles << QFileInfo(it.next()).fileName();
    // Nothing was added beside the kept file, and replacing the folder link did not remove what it
    // pointed to.
    EXPECT_EQ(outsideFiles, QStringList{QStringLiteral("kept.txt")});

    // ".." as well as an empty or "." part is refused. From base, the first path would have landed
    // in the temporary folder itself, where the next check looks.
    for (const QString& path : {QStringLiteral("../escape.txt"), QStringLiteral("a//x"), QStringLiteral("a/./x")})
        EXPECT_THROW(FileWriter::createBelow(base, path), FileSystemError) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.path(QStringLiteral("escape.txt"))));
}

} // namespace
} // namespace zorva
