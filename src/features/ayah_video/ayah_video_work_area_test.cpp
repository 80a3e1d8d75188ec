/*
 * Checks the work area against real temporary folders: the modes it creates, the folders it
 * refuses to use, and which files its sweep deletes. The sweep tests write files, set their times
 * relative to one fixed moment and then pass that same moment as now, so the results do not depend
 * on the clock. Files have to be written before they are aged, because writing gives them a fresh
 * time.
 */
#include "features/ayah_video/ayah_video_work_area.h"

#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

using namespace zorva;

namespace {

const QDateTime kSweepNow = QDateTime::fromSecsSinceEpoch(1800000000);

// Sets access and modification time to that many hours before kSweepNow; a negative count lands
// after it, so -1 gives 1800003600. A failed ASSERT_EQ returns from this helper only, and the
// calling test goes on.
void ageFile(const QString& path, qint64 hours)
{
    const qint64 when = kSweepNow.toSecsSinceEpoch() - hours * 3600;
    struct utimbuf times {when, when};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0) << path.toStdString();
}

// lstat looks at the path itself, not at what a link points to. The -1 on failure cannot be
// mistaken for a mode.
int modeOf(const QString& path)
{
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

} // namespace

TEST(AyahVideoWorkAreaTest, MadePrivateAndRefusedWhenNotOurs)
{
    zorva::test::TempDir dir;
    AyahVideoWorkArea area(dir.path(u"cache/zorva_ayah_video"_qs));
    EXPECT_EQ(area.ensure(u"out"_qs), dir.path(u"cache/zorva_ayah_video/out"_qs));
    EXPECT_EQ(modeOf(area.root()), 0700);
    EXPECT_EQ(modeOf(area.root() + u"/out"_qs), 0700);
    EXPECT_TRUE(area.outputPath(12).endsWith(u"/zorva_ayah_video/out/ayah_12.mp4"_qs));
    EXPECT_TRUE(area.takePath(34).endsWith(u"/zorva_ayah_video/voice/take_34.m4a"_qs));

    // Someone else's folder opened to all, or a link planted where the area goes, is not used.
    ASSERT_TRUE(QDir().mkpath(dir.path(u"open"_qs)));
    // The umask may cut down the mode mkpath asks for, so 0777 is set outright. The folder belongs
    // to the user running the test, so the mode alone has to get it refused.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path(u"open"_qs)).constData(), 0777), 0);
    EXPECT_EQ(AyahVideoWorkArea(dir.path(u"open"_qs)).ensure(), std::nullopt);
    ASSERT_TRUE(QDir().mkpath(dir.path(u"elsewhere"_qs)));
    ASSERT_TRUE(QFile::link(dir.path(u"elsewhere"_qs), dir.path(u"planted"_qs)));
    EXPECT_EQ(AyahVideoWorkArea(dir.path(u"planted"_qs)).ensure(), std::nullopt);
    zorva::test::LogCapture log;
    QCoro::waitFor(AyahVideoWorkArea(dir.path(u"planted"_qs)).sweep(kSweepNow));
    EXPECT_EQ(log.linesStartingWith(u"[ayah_video] old clips not swept: "_qs).size(), 1);
}

TEST(AyahVideoWorkAreaTest, SweepRemovesOldFilesAndEmptiedJobFoldersOnly)
{
    zorva::test::TempDir dir;
    AyahVideoWorkArea area(dir.path(u"zorva_ayah_video"_qs));
    QCoro::waitFor(area.sweep(kSweepNow)); // no area yet: nothing happens
    EXPECT_FALSE(QFileInfo::exists(area.root()));
    ASSERT_TRUE(area.ensure(u"out"_qs) && area.ensure(u"voice"_qs) && area.ensure(u"job_1"_qs) && area.ensure(u"job_2"_qs));
    const QString oldClip = dir.write(u"zorva_ayah_video/out/ayah_1.mp4"_qs, "old");
    const QString youngTake = dir.write(u"zorva_ayah_video/voice/take_1.m4a"_qs, "young");
    const QString oldLayer = dir.write(u"zorva_ayah_video/job_1/layer_0.rgba"_qs, "old");
    const QString youngLayer = dir.write(u"zorva_ayah_video/job_2/layer_0.rgba"_qs, "young");
    // A link to a file outside the area, old itself and pointing at an old file: neither is touched.
    const QString outside = dir.write(u"outside/keep.txt"_qs, "mine");
    ASSERT_TRUE(QFile::link(dir.path(u"outside"_qs), area.root() + u"/job_3"_qs));
    // Seven and five hours lie either side of the limit: 25200 seconds is more than the 21600
    // kept, 18000 is less.
    ageFile(oldClip, 7);
    ageFile(youngTake, 5);
    ageFile(oldLayer, 7);
    ageFile(youngLayer, 5);
    ageFile(outside, 7);
    QCoro::waitFor(area.sweep(kSweepNow));
    EXPECT_FALSE(QFileInfo::exists(oldClip));
    EXPECT_FALSE(QFileInfo::exists(oldLayer));
    EXPECT_FALSE(QFileInfo::exists(area.root() + u"/job_1"_qs));
    EXPECT_TRUE(QFileInfo::exists(youngTake));
    EXPECT_TRUE(QFileInfo::exists(youngLayer));
    // This folder lost its only file just as job_1 did, yet it must stay.
    EXPECT_TRUE(QFileInfo(area.root() + u"/out"_qs).isDir());
    EXPECT_TRUE(QFileInfo(area.root() + u"/voice"_qs).isDir());
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo(area.root() + u"/job_3"_qs).isSymLink());
}

TEST(AyahVideoWorkAreaTest, TheSweepAtStartRemovesWhatAKilledRenderLeftAtAnyAge)
{
    zorva::test::TempDir dir;
    AyahVideoWorkArea area(dir.path(u"zorva_ayah_video"_qs));
    ASSERT_TRUE(area.ensure(u"out"_qs));
    const QString clip = dir.write(u"zorva_ayah_video/out/ayah_1.mp4"_qs, "finished");
    const QString killed = dir.write(u"zorva_ayah_video/out/ayah_2.mp4.rendering-Ab3xYz"_qs, "half a clip");
    // One begun after the program started, while the sweep ran.
    const QString running = dir.write(u"zorva_ayah_video/out/ayah_3.mp4.rendering-Qr7tUv"_qs, "being made");
    // The finished clip and the killed one get the same age, well under six hours, so only the
    // .rendering- part of the name can tell them apart.
    ageFile(clip, 1);
    ageFile(killed, 1);
    // One hour after the sweep's now: the name matches an unfinished clip, but the time spares it.
    ageFile(running, -1);
    QCoro::waitFor(area.sweep(kSweepNow));
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(clip));
    EXPECT_TRUE(QFileInfo::exists(running));
}
