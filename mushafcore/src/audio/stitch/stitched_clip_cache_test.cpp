/*
 * Tests the clip cache against real files in a temporary folder of its own for each test. The
 * fixture writes files with chosen sizes and ages into the cache folder, runs the cache's
 * coroutines to their end with wait, and then looks at which files are left. Sizes are set
 * relative to kSizeLimit, so the cases hold if the limit changes within reason.
 */
#include "mushafcore/stitched_clip_cache.h"

#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mushafcore;
using zorva::test::TempDir;
using zorva::test::wait;

namespace {

class StitchedClipCacheTest : public ::testing::Test {
protected:
    QString folder() { return m_temp.path(QStringLiteral("ayah_stitched_cache")); }

    // A sparse file of `bytes`, modified `age` seconds before a fixed moment.
    QString put(const QString& name, qint64 bytes, int age = 0)
    {
        const QString path = QDir(folder()).filePath(name);
        QDir().mkpath(folder());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(bytes));
        // The time is set last and while the file is open: setFileTime needs an open file, and the
        // resize before it would otherwise renew the time.
        EXPECT_TRUE(file.setFileTime(QDateTime(QDate(2026, 1, 1), QTime(12, 0)).addSecs(-age),
                                     QFileDevice::FileModificationTime));
        return path;
    }
    bool has(const QString& name) { return QFileInfo::exists(QDir(folder()).filePath(name)); }

    TempDir m_temp;
    // Must stay below m_temp: members are initialised in order of declaration, and the cache takes
    // its root from that folder.
    StitchedClipCache m_cache{m_temp.path()};
};

TEST_F(StitchedClipCacheTest, FolderIsMadeInTheTemporaryFolderOnce)
{
    EXPECT_EQ(wait(m_cache.ready()), folder());
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_EQ(wait(m_cache.ready()), folder());
}

TEST_F(StitchedClipCacheTest, UnusableTemporaryFolderMakesTheCacheUnavailableUntilItWorks)
{
    const QString blocker = m_temp.write(QStringLiteral("ayah_stitched_cache"), "a file in the way");
    zorva::test::LogCapture log;
    EXPECT_FALSE(wait(m_cache.ready()));
    // Checked before the calls below, since each of them tries the folder again and would log
    // another line.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[AudioController] Stitched cache unavailable: ")).size(), 1)
        << log.lines().join('\n').toStdString();
    EXPECT_EQ(wait(m_cache.totalBytes()), 0);
    wait(m_cache.evictOverflow()); // nothing to do, nothing thrown

    QFile::remove(blocker);
    EXPECT_EQ(wait(m_cache.ready()), folder()) << "the next call tries again";
}

TEST_F(StitchedClipCacheTest, TotalCountsEveryFile)
{
    put(QStringLiteral("a.mp3"), 1000);
    put(QStringLiteral("a.mp3.json"), 100);
    put(QStringLiteral("b.mp3.part"), 50);
    QDir().mkpath(QDir(folder()).filePath(QStringLiteral("sub")));
    // 1000 + 100 + 50 = 1150: metadata and unfinished files count, the subfolder adds nothing.
    EXPECT_EQ(wait(m_cache.totalBytes()), 1150);
}

TEST_F(StitchedClipCacheTest, FolderAtTheLimitIsLeftAlone)
{
    // The two files add up to exactly kSizeLimit, which is still allowed; eviction starts one byte
    // above.
    put(QStringLiteral("old.mp3"), StitchedClipCache::kSizeLimit - 100, 50);
    put(QStringLiteral("old.mp3.json"), 100, 50);
    wait(m_cache.evictOverflow());
    EXPECT_TRUE(has(QStringLiteral("old.mp3")));
    EXPECT_TRUE(has(QStringLiteral("old.mp3.json")));
}

TEST_F(StitchedClipCacheTest, OneByteOverDeletesTheOldestClipThatIsNotInUse)
{
    put(QStringLiteral("playing.mp3"), 1000, 90);
    put(QStringLiteral("oldest.mp3"), 1000, 80);
    put(QStringLiteral("oldest.mp3.json"), 10, 80);
    // The four files come to kSizeLimit + 1. Removing the 1000 bytes of oldest.mp3 is enough, so
    // newer.mp3 stays, and playing.mp3 is spared although it is older still.
    put(QStringLiteral("newer.mp3"), StitchedClipCache::kSizeLimit - 2000 - 10 + 1, 10);
    m_cache.retain(QDir(folder()).filePath(QStringLiteral("playing.mp3")));
    wait(m_cache.evictOverflow());
    EXPECT_TRUE(has(QStringLiteral("playing.mp3")));
    EXPECT_FALSE(has(QStringLiteral("oldest.mp3")));
    EXPECT_FALSE(has(QStringLiteral("oldest.mp3.json")));
    EXPECT_TRUE(has(QStringLiteral("newer.mp3")));
}

TEST_F(StitchedClipCacheTest, RetainedClipOverTheLimitStaysAndTheRestGoes)
{
    // The retained clip alone exceeds the limit, so no deletion can bring the total below it and
    // the loop runs through every candidate.
    put(QStringLiteral("huge.mp3"), StitchedClipCache::kSizeLimit + 5000, 90);
    put(QStringLiteral("a.mp3"), 10, 80);
    put(QStringLiteral("a.mp3.json"), 10, 80);
    put(QStringLiteral("b.mp3"), 10, 5);
    put(QStringLiteral("c.mp3.part"), 10, 100);
    m_cache.retain(QDir(folder()).filePath(QStringLiteral("huge.mp3")));
    wait(m_cache.evictOverflow());
    EXPECT_TRUE(has(QStringLiteral("huge.mp3")));
    EXPECT_FALSE(has(QStringLiteral("a.mp3")));
    EXPECT_FALSE(has(QStringLiteral("a.mp3.json")));
    EXPECT_FALSE(has(QStringLiteral("b.mp3")));
    EXPECT_TRUE(has(QStringLiteral("c.mp3.part"))) << "an unfinished stitch is no candidate";

    // With the other clips gone, the released one is the only candidate left.
    m_cache.releaseAll();
    wait(m_cache.evictOverflow());
    EXPECT_FALSE(has(QStringLiteral("huge.mp3"))) << "released, it goes";
}

TEST_F(StitchedClipCacheTest, ClipWithoutAReadableTimeGoesFirst)
{
    put(QStringLiteral("old.mp3"), 1000, 500);
    // Together the clips are 1000 bytes over. Removing the dead link frees nothing, so old.mp3 has
    // to go as well; that lands exactly on the limit and new.mp3 stays.
    put(QStringLiteral("new.mp3"), StitchedClipCache::kSizeLimit, 1);
    // A link to nothing lists as a clip whose time and length cannot be read.
    ASSERT_TRUE(QFile::link(m_temp.path(QStringLiteral("gone")), QDir(folder()).filePath(QStringLiteral("lost.mp3"))));
    wait(m_cache.evictOverflow());
    // Asks for the link itself: exists() follows links and would be false here whether or not the
    // link was removed.
    EXPECT_FALSE(QFileInfo(QDir(folder()).filePath(QStringLiteral("lost.mp3"))).isSymLink());
    EXPECT_FALSE(has(QStringLiteral("old.mp3")));
    EXPECT_TRUE(has(QStringLiteral("new.mp3")));
}

TEST_F(StitchedClipCacheTest, ClearKeepsOnlyClipsInUse)
{
    put(QStringLiteral("playing.mp3"), 10);
    put(QStringLiteral("x.mp3"), 10);
    put(QStringLiteral("x.mp3.json"), 10);
    put(QStringLiteral("y.mp3.part"), 10);
    m_cache.retain(QDir(folder()).filePath(QStringLiteral("playing.mp3")));
    wait(m_cache.clear());
    EXPECT_TRUE(has(QStringLiteral("playing.mp3")));
    EXPECT_FALSE(has(QStringLiteral("x.mp3")));
    EXPECT_FALSE(has(QStringLiteral("x.mp3.json")));
    // Clearing takes the unfinished file too, which eviction leaves alone.
    EXPECT_FALSE(has(QStringLiteral("y.mp3.part")));
}

TEST(StitchedClipCache, ReaderPrefixFoldsEveryOtherRunIntoOneUnderscore)
{
    EXPECT_EQ(StitchedClipCache::readerPrefix(QStringLiteral("abc_def-64kbps")), QStringLiteral("abc_def_64kbps"));
    EXPECT_EQ(StitchedClipCache::readerPrefix(QStringLiteral("a  b")), QStringLiteral("a_b"));
    // "../" is one run and gives the first underscore; the slash and the Arabic letters after x
    // form the second, as only ASCII letters and digits are kept.
    EXPECT_EQ(StitchedClipCache::readerPrefix(QStringLiteral("../x/عبد")), QStringLiteral("_x_"));
    EXPECT_EQ(StitchedClipCache::readerPrefix(QStringLiteral("Husary128")), QStringLiteral("Husary128"));
}

} // namespace
