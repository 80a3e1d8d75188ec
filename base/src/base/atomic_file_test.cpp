/*
 * Checks AtomicFile and the functions beside it on real files, with a temporary folder for each
 * test. The usual course is to put an old file in place, write over it, then compare the target's
 * bytes and list the folder, so a stray temporary fails a test just as wrong bytes do. An
 * uncommitted temporary goes in the destructor, so the AtomicFile objects live in inner blocks
 * that end before the folder is listed.
 */
#include "base/atomic_file.h"

#include "base/file_system_error.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zorva {
namespace {

using test::TempDir;
using test::filesUnder;

// The mask drops the file type bits, so the result compares with plain octal such as 0600. A
// failed stat is recorded as a test failure and gives 0.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

TEST(AtomicFile, TheTargetHoldsTheOldBytesUntilTheCommit)
{
    TempDir dir;
    const QString target = dir.write(QStringLiteral("doc.json"), "old");
    {
        AtomicFile file(target);
        file.write("new ");
        file.write(QByteArray("bytes"));
        // Both writes have gone to the temporary alone, so a reader of the target still sees the
        // old file whole.
        EXPECT_EQ(dir.read(QStringLiteral("doc.json")), QByteArray("old"));
        // The temporary sits beside the target, named as QSaveFile names its own.
        EXPECT_EQ(QFileInfo(file.temporaryPath()).absolutePath(), QFileInfo(target).absolutePath());
        EXPECT_TRUE(QFileInfo(file.temporaryPath()).fileName().contains(QRegularExpression(
            QStringLiteral("^doc\\.json\\.[A-Za-z0-9]{6}$"))));
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(dir.read(QStringLiteral("doc.json")), QByteArray("new bytes"));
    // One name left shows that the temporary was renamed, not copied.
    EXPECT_EQ(filesUnder(dir.path()), QStringList{QStringLiteral("doc.json")});
}

TEST(AtomicFile, AFileThatIsNotCommittedLeavesNothingBehind)
{
    TempDir dir;
    const QString target = dir.write(QStringLiteral("doc.json"), "old");
    {
        // Leaving the block without a commit is the case under test: the destructor closes the
        // temporary and unlinks it.
        AtomicFile file(target);
        file.write("half");
    }
    {
        // The same for the constructor that is given its temporary's name.
        AtomicFile file(target, target + QStringLiteral(".tmp"));
        file.write("half");
    }
    EXPECT_EQ(dir.read(QStringLiteral("doc.json")), QByteArray("old"));
    EXPECT_EQ(filesUnder(dir.path()), QStringList{QStringLiteral("doc.json")});
}

TEST(AtomicFile, AFixedTemporaryReplacesALeftoverAndNeverWritesThroughALink)
{
    TempDir dir;
    const QString outside = dir.write(QStringLiteral("outside/kept.txt"), "kept");
    const QString target = dir.path(QStringLiteral("cache/page1.ttf"));
    // The leftover is longer than "font" on purpose: were it opened without being emptied, its
    // tail would follow the new bytes into the target.
    dir.write(QStringLiteral("cache/page1.ttf.part"), "left by a crash, and longer than the new bytes");
    {
        AtomicFile file(target, target + QStringLiteral(".part"));
        file.write("font");
        file.commit();
    }
    EXPECT_EQ(dir.read(QStringLiteral("cache/page1.ttf")), QByteArray("font"));

    // Now the temporary's name is a link to a file outside the folder. The constructor's unlink
    // removes the link itself, so "again" goes to a new file and the outside one keeps its bytes.
    ASSERT_TRUE(QFile::link(outside, target + QStringLiteral(".part")));
    {
        AtomicFile file(target, target + QStringLiteral(".part"));
        file.write("again");
        file.commit();
    }
    EXPECT_EQ(dir.read(QStringLiteral("cache/page1.ttf")), QByteArray("again"));
    EXPECT_EQ(dir.read(QStringLiteral("outside/kept.txt")), QByteArray("kept"));
    EXPECT_EQ(filesUnder(dir.path(QStringLiteral("cache"))), QStringList{QStringLiteral("page1.ttf")});
}

TEST(AtomicFile, KeepingAnExistingFileDropsTheNewOne)
{
    TempDir dir;
    const QString target = dir.path(QStringLiteral("cover.jpg"));
    {
        AtomicFile first(target);
        // Both are open before either commits. Their random suffixes keep the temporaries apart,
        // and no target exists yet, so the first commit finds the name free.
        AtomicFile second(target);
        first.write("first");
        second.write("second");
        EXPECT_TRUE(first.commit(AtomicFile::Existing::keep));
        // A refused commit returns false instead of throwing and leaves the file uncommitted, so
        // the destructor still removes the second temporary.
        EXPECT_FALSE(second.commit(AtomicFile::Existing::keep));
    }
    EXPECT_EQ(dir.read(QStringLiteral("cover.jpg")), QByteArray("first"));
    EXPECT_EQ(filesUnder(dir.path()), QStringList{QStringLiteral("cover.jpg")});
}

// The user's own bits stay as they were; what group and others were given (by an
// older version, which made files 0644) is not carried over.
TEST(AtomicFile, AReplacedFileKeepsItsUsersPermissionsOnly)
{
    TempDir dir;
    const QString target = dir.write(QStringLiteral("prayer.json"), "{}");
    // The mode is masked with 0700: 0640 and 0644 both become 0600, while 0400 stays 0400. That
    // last target is read-only and can still be replaced, since a rename needs write access to the
    // folder, not to the file.
    for (const auto& [before, after] : {std::pair<mode_t, mode_t>{0640, 0600}, {0644, 0600}, {0400, 0400}}) {
        SCOPED_TRACE(before);
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), before), 0);
        writeFileAtomic(target, "[]");
        EXPECT_EQ(modeOf(target), after);
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    }
    EXPECT_EQ(dir.read(QStringLiteral("prayer.json")), QByteArray("[]"));
}

TEST(AtomicFile, FailuresKeepTheSystemsErrorAndTheOldFile)
{
    TempDir dir;
    const QString target = dir.write(QStringLiteral("doc.json"), "old");

    // A disk that fills up part-way, as write(2) reports it.
    bool once = false;
    // The first call takes 3 of the 100 bytes and reports a short write; the next one, for the
    // rest, fails with ENOSPC. The flag is captured by reference because the constructor copies
    // the call, and all copies must share it.
    const auto fillsUp = [&once](int fd, const void* data, size_t size) -> ssize_t {
        if (once) {
            errno = ENOSPC;
            return -1;
        }
        once = true;
        return ::write(fd, data, std::min<size_t>(size, 3));
    };
    try {
        AtomicFile file(target, fillsUp);
        file.write(QByteArray(100, 'x'));
        ADD_FAILURE() << "the write went through";
    } catch (const FileSystemError& error) {
        EXPECT_TRUE(isNoSpaceError(error.osError())) << error.what();
    }
    // The exception has already unwound the AtomicFile, so its temporary is gone by now.
    EXPECT_EQ(dir.read(QStringLiteral("doc.json")), QByteArray("old"));
    EXPECT_EQ(filesUnder(dir.path()), QStringList{QStringLiteral("doc.json")});

    // A folder in the way of the target: the rename fails and the temporary goes.
    QDir().mkpath(dir.path(QStringLiteral("busy/inner")));
    try {
        // The write itself succeeds here, in a temporary beside the folder; only the rename at the
        // commit is refused.
        writeFileAtomic(dir.path(QStringLiteral("busy")), "bytes");
        ADD_FAILURE() << "a folder was replaced by a file";
    } catch (const FileSystemError& error) {
        EXPECT_NE(error.osError(), 0) << error.what();
    }
    EXPECT_TRUE(QFileInfo(dir.path(QStringLiteral("busy/inner"))).isDir());
    // The folders are still there, but this listing names files only.
    EXPECT_EQ(filesUnder(dir.path()), QStringList{QStringLiteral("doc.json")});

    // A file where the parent folder belongs.
    EXPECT_THROW(writeFileAtomic(dir.path(QStringLiteral("doc.json/child")), "x"), FileSystemError);
}

TEST(AtomicFile, WriteFileAtomicMakesTheFolderAndReadWholeFileReadsItBack)
{
    TempDir dir;
    const QString target = dir.path(QStringLiteral("a/b/c.json"));
    EXPECT_EQ(readWholeFile(target), std::nullopt);
    // The size is given because the bytes start with a zero, where a plain C string would end: 1 +
    // 6 + 1 = 8.
    writeFileAtomic(target, QByteArray("\0binary\xff", 8));
    EXPECT_EQ(readWholeFile(target), QByteArray("\0binary\xff", 8));
    writeFileAtomic(target, QByteArray());
    // An empty file reads back as an empty array, which differs from the nullopt given above for a
    // missing one.
    EXPECT_EQ(readWholeFile(target), QByteArray());
}

TEST(AtomicFile, RenameOverReplacesInOneStepAndSaysWhyItCannot)
{
    TempDir dir;
    const QString partial = dir.write(QStringLiteral("pack.zip.partial"), "new");
    const QString finished = dir.write(QStringLiteral("pack.zip"), "old");
    renameOver(partial, finished);
    EXPECT_EQ(dir.read(QStringLiteral("pack.zip")), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(partial));
    // The first rename used up the source, so a second finds nothing to move. The error carries
    // the target's path, not the missing source's.
    try {
        renameOver(partial, finished);
        ADD_FAILURE() << "a missing file was renamed";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(error.osError(), ENOENT);
        EXPECT_EQ(error.path(), finished);
    }
}

} // namespace
} // namespace zorva
