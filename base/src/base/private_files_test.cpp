// What the application writes for its user is that user's alone: files 0600,
// folders 0700, whichever writer makes them, even under the usual 022 mask.

#include "base/private_files.h"

#include "base/atomic_file.h"
#include "base/file_writer.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zorva {
namespace {

mode_t privateModeOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

// Runs each test under the mask most desktops start programs with, and puts the
// process's own mask back after it.
class PrivateFilesTest : public ::testing::Test {
protected:
    void SetUp() override { m_mask = ::umask(022); }
    void TearDown() override { ::umask(m_mask); }

    test::TempDir dir;

private:
    mode_t m_mask = 022;
};

TEST_F(PrivateFilesTest, TheBaseWritersMakePrivateFilesAndFolders)
{
    writeFileAtomic(dir.path("profiles/a/index.json"), "{}");
    {
        AtomicFile fixed(dir.path("profiles/b.json"), dir.path("profiles/b.json.tmp"));
        fixed.write("{}");
        fixed.commit();
    }
    FileWriter(dir.path("profiles/plain.bin"), FileWriter::Mode::truncate).close();
    FileWriter::createBelow(dir.path(), "downloads/packs/x.pack").close();
    ASSERT_TRUE(makePrivateFolders(dir.path("reader/deep/er")));
    const std::pair<const char*, mode_t> expected[] = {
        {"profiles", 0700},         {"profiles/a", 0700},          {"profiles/a/index.json", 0600},
        {"profiles/b.json", 0600},  {"profiles/plain.bin", 0600},  {"downloads", 0700},
        {"downloads/packs", 0700},  {"downloads/packs/x.pack", 0600}, {"reader", 0700},
        {"reader/deep", 0700},      {"reader/deep/er", 0700},
    };
    for (const auto& [path, mode] : expected) {
        SCOPED_TRACE(path);
        EXPECT_EQ(privateModeOf(dir.path(path)), mode);
    }
}

// The mask covers every other writer: Qt's save file, Qt's folders, a copy.
TEST_F(PrivateFilesTest, AfterStartUpEveryNewFileAndFolderIsPrivate)
{
    keepNewFilesPrivate();
    ASSERT_TRUE(QDir().mkpath(dir.path("content/packs")));
    QSaveFile saved(dir.path("content/packs/list.json"));
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write("[]");
    ASSERT_TRUE(saved.commit());
    QFile plain(dir.path("content/log.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(privateModeOf(dir.path("content")), mode_t(0700));
    EXPECT_EQ(privateModeOf(dir.path("content/packs")), mode_t(0700));
    EXPECT_EQ(privateModeOf(dir.path("content/packs/list.json")), mode_t(0600));
    EXPECT_EQ(privateModeOf(dir.path("content/log.txt")), mode_t(0600));
}

TEST_F(PrivateFilesTest, AnOlderOpenDataFolderIsClosedToOthers)
{
    ASSERT_TRUE(QDir().mkpath(dir.path("data")));
    ASSERT_EQ(privateModeOf(dir.path("data")), mode_t(0755));
    EXPECT_TRUE(makeFolderPrivate(dir.path("data")));
    EXPECT_EQ(privateModeOf(dir.path("data")), mode_t(0700));
    // Already there: left as it is by makePrivateFolders.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path("data")).constData(), 0750), 0);
    EXPECT_TRUE(makePrivateFolders(dir.path("data")));
    EXPECT_EQ(privateModeOf(dir.path("data")), mode_t(0750));
    EXPECT_FALSE(makeFolderPrivate(dir.path("missing")));
}

TEST_F(PrivateFilesTest, EveryEntryAnOpenRunLeftIsClosedAndLinksAreLeftAsTheyAre)
{
    // Made under the 022 mask, as a run without the program's own mask made them.
    ASSERT_TRUE(QDir().mkpath(dir.path("data/lan-downloads")));
    ASSERT_TRUE(QDir().mkpath(dir.path("data/profiles/p1/.assets/attachments/st_1")));
    ASSERT_TRUE(QDir().mkpath(dir.path("outside")));
    for (const char* path : {"data/lan-downloads/p.part", "data/profiles/p1/.assets/attachments/st_1/1_a.pdf",
                             "outside/theirs.txt"}) {
        QFile file(dir.path(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path("data/lan-downloads/p.part")).constData(), 0764), 0);
    ASSERT_TRUE(QFile::link(dir.path("outside"), dir.path("data/linked")));
    ASSERT_TRUE(QFile::link(dir.path("outside/theirs.txt"), dir.path("data/linked.txt")));
    ASSERT_EQ(privateModeOf(dir.path("data/profiles/p1/.assets")), mode_t(0755));

    EXPECT_EQ(makeTreePrivate(dir.path("data")), 9);
    const std::pair<const char*, mode_t> expected[] = {
        {"data", 0700},
        {"data/lan-downloads", 0700},
        {"data/lan-downloads/p.part", 0700},
        {"data/profiles", 0700},
        {"data/profiles/p1", 0700},
        {"data/profiles/p1/.assets", 0700},
        {"data/profiles/p1/.assets/attachments", 0700},
        {"data/profiles/p1/.assets/attachments/st_1", 0700},
        {"data/profiles/p1/.assets/attachments/st_1/1_a.pdf", 0600},
        {"outside", 0755},
        {"outside/theirs.txt", 0644},
    };
    for (const auto& [path, mode] : expected) {
        SCOPED_TRACE(path);
        EXPECT_EQ(privateModeOf(dir.path(path)), mode);
    }
    // Nothing is left to change.
    EXPECT_EQ(makeTreePrivate(dir.path("data")), 0);
    EXPECT_EQ(makeTreePrivate(dir.path("missing")), 0);
}

} // namespace
} // namespace zorva
