/*
 * Checks sumDirectorySize on real temporary folders: an empty one, a nested tree with links, and a
 * path that does not exist.
 */
#include "utils/directory_size.h"

#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zorva;

TEST(DirectorySize, EmptyFolderIsZero)
{
    zorva::test::TempDir dir;
    EXPECT_EQ(sumDirectorySize(dir.path()), 0);
}

TEST(DirectorySize, SumsRegularFilesAtAnyDepthAndIgnoresLinks)
{
    zorva::test::TempDir dir;
    dir.write(QStringLiteral("a.bin"), QByteArray(100, 'a'));
    dir.write(QStringLiteral("sub/b.bin"), QByteArray(250, 'b'));
    dir.write(QStringLiteral("sub/deeper/c.bin"), QByteArray(7, 'c'));
    dir.write(QStringLiteral("sub/empty.bin"), QByteArray());

    // Links to a big file outside, to a folder outside and to a file inside add nothing.
    zorva::test::TempDir outside;
    // Far larger than everything inside, so following any link to it would show at once in the
    // total.
    outside.write(QStringLiteral("big.bin"), QByteArray(100000, 'x'));
    ASSERT_TRUE(QFile::link(outside.path(QStringLiteral("big.bin")), dir.path(QStringLiteral("link-to-file"))));
    ASSERT_TRUE(QFile::link(outside.path(), dir.path(QStringLiteral("sub/link-to-folder"))));
    ASSERT_TRUE(QFile::link(dir.path(QStringLiteral("a.bin")), dir.path(QStringLiteral("link-inside"))));
    // The target does not exist; a broken link must neither raise an error nor add to the sum.
    ASSERT_TRUE(QFile::link(dir.path(QStringLiteral("missing")), dir.path(QStringLiteral("dangling"))));

    // 100 + 250 + 7 + 0 = 357; link-inside would add a.bin's 100 a second time if it were
    // followed.
    EXPECT_EQ(sumDirectorySize(dir.path()), 357);
}

TEST(DirectorySize, MissingFolderIsAnError)
{
    zorva::test::TempDir dir;
    EXPECT_THROW(sumDirectorySize(dir.path(QStringLiteral("nowhere"))), FileSystemError);
}
