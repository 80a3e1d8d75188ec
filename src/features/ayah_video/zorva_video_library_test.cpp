/*
 * Tests the renderer wrapper in three steps: how state codes are mapped, which paths must leave
 * the renderer absent, and a real render with the installed library. The real one writes a job
 * file, starts it, polls until it stops running and then probes the clip it made, so the probe
 * checks depend on that render having succeeded.
 */
#include "features/ayah_video/zorva_video_library.h"

#include "support/temp_dir.h"
#include "utils/build_info.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace zorva;

namespace {

// Polls every 5 ms. After two minutes it returns the state as it is, so a stuck render fails the
// caller's assertion instead of hanging the test run.
VideoRenderState waitForVideoRender(const ZorvaVideoJob& job)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (job.state() == VideoRenderState::running && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return job.state();
}

} // namespace

TEST(ZorvaVideoLibraryTest, UnknownStateCodesAreFailures)
{
    const std::pair<int32_t, VideoRenderState> cases[] = {
        {0, VideoRenderState::running},   {1, VideoRenderState::done},   {2, VideoRenderState::failed},
        {3, VideoRenderState::cancelled}, {4, VideoRenderState::failed}, {-1, VideoRenderState::failed},
        {99, VideoRenderState::failed},
    };
    for (const auto& [code, state] : cases)
        EXPECT_EQ(videoRenderStateFromCode(code), state) << code;
}

TEST(ZorvaVideoLibraryTest, AbsentOrRelativeLibraryMeansNoRenderer)
{
    zorva::test::TempDir dir;
    // A missing file, another library's path, a bare file name and an empty path: each must give
    // no table, and the requests after it must come back empty.
    for (const QString& path : {dir.path(u"absent.so"_qs), QFile::decodeName(buildinfo::opusLibrary()),
                                u"libzorva_video.so"_qs, QString()}) {
        SCOPED_TRACE(path.toStdString());
        ZorvaVideoLibrary library(path);
        EXPECT_EQ(library.bindings(), nullptr);
        EXPECT_FALSE(library.supported());
        EXPECT_EQ(ZorvaVideoJob::start(library, dir.path(u"job.txt"_qs)), nullptr);
        EXPECT_EQ(library.probe(dir.path(u"clip.mp4"_qs)), std::nullopt);
    }
}

TEST(ZorvaVideoLibraryTest, DrivesTheInstalledRenderer)
{
    ZorvaVideoLibrary library(ZorvaVideoLibrary::installedPath());
    ASSERT_NE(library.bindings(), nullptr);
    EXPECT_TRUE(library.supported());

    zorva::test::TempDir dir;
    const QString output = dir.path(u"out.mp4"_qs);
    const QString jobPath = dir.write(u"job.txt"_qs, QStringLiteral("zorva-video 1\nsize 16 16 5\nbitrate 200000 96000\n"
                                                                     "duration 400\noutput %1")
                                                         .arg(output)
                                                         .toUtf8());
    auto job = ZorvaVideoJob::start(library, jobPath);
    ASSERT_NE(job, nullptr);
    ASSERT_EQ(waitForVideoRender(*job), VideoRenderState::done) << job->error().toStdString();
    EXPECT_EQ(job->progress(), 1.0);
    EXPECT_GT(QFileInfo(output).size(), 0);

    // The width of 15 is what gets refused here, against 16 in the job above. The error counts
    // lines from 1, with the header line as the first.
    auto broken = ZorvaVideoJob::start(library, dir.write(u"bad.txt"_qs, "zorva-video 1\nsize 15 16 5\n"));
    ASSERT_EQ(waitForVideoRender(*broken), VideoRenderState::failed);
    EXPECT_EQ(broken->error(), u"job line 2: expected a number in range"_qs);

    const std::optional<VideoProbe> probe = library.probe(output);
    ASSERT_TRUE(probe.has_value());
    EXPECT_TRUE(probe->hasPictures);
    EXPECT_TRUE(probe->hasSound);
    EXPECT_EQ(probe->width, 16);
    EXPECT_EQ(probe->height, 16);
    EXPECT_NEAR(probe->luma, 0.0, 0.02) << "a render without a background is black";
    // The job file exists but is plain text, so the probe must give nothing even though the
    // renderer is present.
    EXPECT_EQ(library.probe(jobPath), std::nullopt);
}
