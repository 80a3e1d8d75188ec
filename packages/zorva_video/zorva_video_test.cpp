/*
 * Runs the renderer and the clip probe through their C functions and judges them from outside. A
 * render test writes a text job into a temporary folder, starts it, polls its state until it
 * leaves running, then examines the finished file with the ffmpeg and ffprobe programs, which also
 * make the input clips. While a render runs, its file carries a name with ".rendering-" in it, so
 * the tests watch the folder to see whether a render is under way and whether it cleaned up. Two
 * tests fork, because killing or exiting the process is what they examine.
 */
#include "zorva_video.h"

#include "plugin_test_audio.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <map>
#include <thread>

using namespace zorva::plugintest;

namespace {

// Lets a unique_ptr own the job, so that it is released even when an ASSERT leaves the test early.
struct VideoJobCloser {
    void operator()(zorva_video_job* job) const { zorva_video_release(job); }
};
using VideoJob = std::unique_ptr<zorva_video_job, VideoJobCloser>;

// Runs a tool to its end; its standard output, with a failure recorded when it fails.
QByteArray runVideoTool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    // EXPECT and not ASSERT: ASSERT returns without a value, which a function returning bytes does
    // not allow. A tool still running after 120 s counts as a failure.
    EXPECT_TRUE(tool.waitForFinished(120'000)) << program.toStdString();
    EXPECT_EQ(tool.exitCode(), 0) << program.toStdString() << ": " << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput();
}

// A tiny clip made by ffmpeg from one of its own sources.
QString makeVideoFixture(const zorva::test::TempDir& dir, const QString& name, const QString& source,
                         const QStringList& extra = {})
{
    const QString path = dir.path(name);
    // The extra arguments stand between the first input and the output path, because ffmpeg
    // applies options to the next file named. They can therefore hold encoder options or a whole
    // second input.
    runVideoTool(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                                       source} +
                                               extra + QStringList{path});
    return path;
}

// Waits for a job to leave the running state; the guard only keeps a broken job from
// hanging the suite.
int32_t waitForVideoJob(zorva_video_job* job)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    // After three minutes the state returned is still RUNNING, which then fails the caller's
    // comparison.
    while (zorva_video_state(job) == ZORVA_VIDEO_RUNNING && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return zorva_video_state(job);
}

// Raw pixels of four bytes each without a header, so the size has to come from the job: 32 × 32
// pixels make 4,096 bytes.
QString writeVideoLayer(const zorva::test::TempDir& dir, const QString& name, int width, int height,
                        std::array<uint8_t, 4> rgba)
{
    QByteArray bytes;
    for (int i = 0; i < width * height; ++i)
        bytes.append(reinterpret_cast<const char*>(rgba.data()), 4);
    return dir.write(name, bytes);
}

// ffprobe's view of each stream, keyed by field name.
std::vector<std::map<std::string, std::string>> probedStreams(const QString& path)
{
    // With -count_frames ffprobe decodes the streams, so nb_read_frames counts pictures that
    // really decode and not what the container claims.
    const QByteArray text = runVideoTool(
        QStringLiteral("ffprobe"),
        {"-v", "error", "-count_frames", "-show_entries",
         "stream=codec_type,codec_name,profile,pix_fmt,color_space,color_primaries,color_transfer,color_range,"
         "sample_rate,channels,nb_read_frames,width,height",
         "-of", "compact", path});
    std::vector<std::map<std::string, std::string>> streams;
    for (const QByteArray& line : text.split('\n')) {
        // A compact line reads "stream|codec_name=h264|width=64"; the seven characters of
        // "stream|" are dropped before the split.
        if (!line.startsWith("stream|"))
            continue;
        // A field ffprobe does not print is absent from the map, so reading it with at() throws
        // and fails the test.
        std::map<std::string, std::string> fields;
        for (const QByteArray& field : line.mid(7).split('|')) {
            const qsizetype equals = field.indexOf('=');
            if (equals > 0)
                fields[field.left(equals).toStdString()] = field.mid(equals + 1).trimmed().toStdString();
        }
        streams.push_back(fields);
    }
    return streams;
}

// The video's sound decoded to 48 kHz stereo.
std::vector<int16_t> decodedVideoSound(const QString& path)
{
    const QByteArray raw = runVideoTool(
        QStringLiteral("ffmpeg"),
        {"-hide_banner", "-loglevel", "error", "-i", path, "-map", "0:a", "-f", "s16le", "-ac", "2", "-ar", "48000", "-"});
    // Two bytes a sample with left and right interleaved: one second is 48,000 pairs, or 96,000
    // elements.
    std::vector<int16_t> samples(static_cast<std::size_t>(raw.size()) / 2);
    std::memcpy(samples.data(), raw.constData(), samples.size() * 2);
    return samples;
}

std::vector<double> soundBetween(const std::vector<int16_t>& stereo, int channel, double fromS, double toS)
{
    // Truncated to a whole pair before doubling, so the slice begins on a left sample: 0.75 s is
    // pair 36,000 and element 72,000. Only the end is clamped to the sound, so fromS must lie
    // within it.
    const auto first = static_cast<std::size_t>(fromS * 48'000) * 2;
    const auto last = std::min(stereo.size(), static_cast<std::size_t>(toS * 48'000) * 2);
    return channelOf(std::span<const int16_t>(stereo.data() + first, last - first), 2, channel);
}

// What renders left beside their outputs.
QStringList partialVideos(const zorva::test::TempDir& dir)
{
    // A new QDir reads the folder on each call, so this can be polled while a render is running.
    return QDir(dir.path()).entryList({QStringLiteral("*.rendering-*")}, QDir::Files);
}

class ZorvaVideoRenderTest : public testing::Test {
protected:
    zorva::test::TempDir dir;

    // Each call replaces the same job.txt. Call it again only when no earlier job has still to
    // read its text.
    QString writeJob(const QString& text) { return dir.write(QStringLiteral("job.txt"), text.toUtf8()); }
};

} // namespace

TEST_F(ZorvaVideoRenderTest, RendersBackgroundLayersAndRecitation)
{
    // The clip lasts 0.7 s and the render 2 s, so the picture examined at 1.0 s shows that the
    // background goes on after its clip has run out.
    const QString background =
        makeVideoFixture(dir, "blue.mp4", "color=c=0x0000FF:s=48x32:r=10:d=0.7", {"-c:v", "libx264", "-pix_fmt", "yuv420p"});
    // One clip is mono at 44.1 kHz and the other stereo at 48 kHz, so the render has to convert
    // both rate and channels to give the single 48 kHz stereo track checked below.
    const QString first = makeVideoFixture(dir, "first.wav", "sine=f=440:r=44100:d=0.5", {"-ac", "1"});
    const QString second = makeVideoFixture(dir, "second.wav", "sine=f=660:r=48000:d=0.5", {"-ac", "2"});
    const QString white = writeVideoLayer(dir, "white.rgba", 32, 32, {255, 255, 255, 255});
    const QString red = writeVideoLayer(dir, "red.rgba", 32, 32, {255, 0, 0, 255});
    // The space in the name checks that a path is read to the end of its job line.
    const QString output = dir.path("out video.mp4");
    // The first clip sounds from 800 to 1,300 ms and the second from 1,300 to 1,800 ms. White
    // covers the top left quarter and red the bottom right, which leaves the background visible in
    // the other two.
    const QString job = writeJob(QStringLiteral("zorva-video 1\nsize 64 64 10\nbitrate 3000000 128000\nduration 2000\n"
                                                "output %1\nbackground 100 %2\naudio 800 %3\naudio 1300 %4\n"
                                                "layer 0 0 32 32 0 2000 0 0 0 %5\nlayer 32 32 32 32 0 2000 0 0 0 %6")
                                     .arg(output, background, first, second, white, red));

    VideoJob render(zorva_video_start(job.toUtf8().constData()));
    ASSERT_EQ(waitForVideoJob(render.get()), ZORVA_VIDEO_DONE) << zorva_video_error(render.get());
    EXPECT_EQ(zorva_video_progress(render.get()), 1.0);
    EXPECT_STREQ(zorva_video_error(render.get()), "");

    const auto streams = probedStreams(output);
    ASSERT_EQ(streams.size(), 2u);
    // The order of the two streams is not fixed by the test, so each is found by its type.
    const auto& video = streams[0].at("codec_type") == "video" ? streams[0] : streams[1];
    const auto& sound = streams[0].at("codec_type") == "video" ? streams[1] : streams[0];
    EXPECT_EQ(video.at("codec_name"), "h264");
    EXPECT_EQ(video.at("profile"), "High");
    EXPECT_EQ(video.at("pix_fmt"), "yuv420p");
    // These tags tell a player which matrix and range to decode with; the plane values expected
    // further down hold for BT.709 in limited range.
    EXPECT_EQ(video.at("color_space"), "bt709");
    EXPECT_EQ(video.at("color_primaries"), "bt709");
    EXPECT_EQ(video.at("color_transfer"), "bt709");
    EXPECT_EQ(video.at("color_range"), "tv");
    EXPECT_EQ(video.at("width"), "64");
    // 2,000 ms at 10 pictures a second.
    EXPECT_EQ(video.at("nb_read_frames"), "20");
    EXPECT_EQ(sound.at("codec_name"), "aac");
    EXPECT_EQ(sound.at("sample_rate"), "48000");
    EXPECT_EQ(sound.at("channels"), "2");

    // One picture from the middle, in the decoder's own 4:2:0 planes.
    const QByteArray planes = runVideoTool(QStringLiteral("ffmpeg"),
                                           {"-hide_banner", "-loglevel", "error", "-i", output, "-vf", "select=eq(n\\,10)",
                                            "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"});
    // Pictures count from 0, so number 10 is the one at 1.0 s. Its luma takes 4,096 bytes and each
    // of the two chroma planes 1,024, 6,144 in all; sampleAt indexes without a check and relies on
    // this size.
    ASSERT_EQ(planes.size(), 64 * 64 * 3 / 2);
    const auto sampleAt = [&](int column, int row) {
        const auto y = static_cast<uint8_t>(planes[row * 64 + column]);
        // One chroma sample serves 2 × 2 pixels. For pixel (48, 48) that is row 24, column 24 of a
        // plane 32 wide: offset 792 after the 4,096 luma bytes, and 1,024 further on for Cr.
        const auto cb = static_cast<uint8_t>(planes[64 * 64 + (row / 2) * 32 + column / 2]);
        const auto cr = static_cast<uint8_t>(planes[64 * 64 + 32 * 32 + (row / 2) * 32 + column / 2]);
        return std::array<int, 3>{y, cb, cr};
    };
    const auto expectNear = [](std::array<int, 3> got, std::array<int, 3> want, int within, const char* what) {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], within) << what << " " << i;
    };
    // Limited range puts white at 16 + 219 = 235, with both chroma values at the neutral 128. Each
    // point sampled is the middle of its quarter, away from edges that coding blurs.
    expectNear(sampleAt(16, 16), {235, 128, 128}, 1, "white layer");
    // BT.709 gives red a luma of 16 + 219 × 0.2126, about 63. The BT.601 matrix would give about
    // 81, so a tolerance of 1 tells a wrong matrix from rounding.
    expectNear(sampleAt(48, 48), {63, 102, 240}, 1, "red layer");
    // The blue clip behind, decoded and encoded twice on its way.
    expectNear(sampleAt(16, 48), {32, 240, 118}, 8, "background");

    // Silence, then the first clip on both channels, cut off by the second, then silence.
    const std::vector<int16_t> stereo = decodedVideoSound(output);
    // Two seconds are 96,000 pairs. AAC works in blocks of 1,024, and the tolerance leaves room
    // for one of them as padding.
    EXPECT_NEAR(static_cast<double>(stereo.size()) / 2, 96'000, 1'100);
    // The window stops 50 ms before the first clip begins, since lossy coding can spread a sound
    // slightly ahead of its start.
    EXPECT_LT(rms(soundBetween(stereo, 0, 0.0, 0.75)), 0.002);
    for (int channel : {0, 1}) {
        // ffmpeg's sine has an amplitude of 1/8: an RMS of 0.088.
        EXPECT_GT(rms(soundBetween(stereo, channel, 0.9, 1.25)), 0.06) << channel;
        // Played as 48 kHz without conversion, the 44.1 kHz clip would sound at about 479 Hz, so
        // this also checks the resampling.
        EXPECT_EQ(dominantFrequency(soundBetween(stereo, channel, 0.9, 1.25), 48'000), 440.0) << channel;
        EXPECT_EQ(dominantFrequency(soundBetween(stereo, channel, 1.4, 1.75), 48'000), 660.0) << channel;
    }
    // The second clip ends at 1,800 ms. The window opens 60 ms later and allows a little more
    // level than the opening silence.
    EXPECT_LT(rms(soundBetween(stereo, 0, 1.86, 2.0)), 0.01);
}

TEST_F(ZorvaVideoRenderTest, CancelledRenderLeavesNoFile)
{
    const QString output = dir.path("long.mp4");
    // 900 s at 30 pictures a second are 27,000 pictures, so the render is still far from its end
    // when it is cancelled.
    const QString job =
        writeJob(QStringLiteral("zorva-video 1\nsize 64 64 30\nbitrate 500000 96000\nduration 900000\noutput %1").arg(output));
    VideoJob render(zorva_video_start(job.toUtf8().constData()));
    // Progress above zero shows that work has begun. The state is tested too, so a job that fails
    // early ends the loop.
    while (zorva_video_progress(render.get()) == 0.0 && zorva_video_state(render.get()) == ZORVA_VIDEO_RUNNING)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(partialVideos(dir).size(), 1) << "the file is written beside the output while the render runs";
    EXPECT_FALSE(QFile::exists(output)) << "the output takes its name only once it is complete";
    zorva_video_cancel(render.get());
    // Cancelling is a request and the render ends some time after it. Once the state says
    // cancelled, the partial file must already be gone, as the checks below look only once.
    EXPECT_EQ(waitForVideoJob(render.get()), ZORVA_VIDEO_CANCELLED);
    EXPECT_STREQ(zorva_video_error(render.get()), "");
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_EQ(partialVideos(dir), QStringList{});
    EXPECT_LT(zorva_video_progress(render.get()), 1.0);
}

TEST_F(ZorvaVideoRenderTest, FailuresEndTheJobWithTheirText)
{
    const QString notMedia = dir.write("notes.txt", "plain words, no media");
    // Serves two cases: its rate of 3,999 Hz is refused as a recitation, and having sound but no
    // picture it is refused as a background.
    const QString tone = makeVideoFixture(dir, "tone.wav", "sine=f=300:r=3999:d=0.2");
    const QString output = dir.path("out.mp4");
    // Five complete lines, so a case appends its faulty line as the sixth. The first case spells
    // out its own head because its error lies inside it.
    const QString head = QStringLiteral("zorva-video 1\nsize 32 32 10\nbitrate 500000 128000\nduration 1000\noutput %1\n").arg(output);
    struct Case {
        const char* name;
        QString job;
        // A std::string makes EXPECT_EQ compare the characters; two C strings would be compared as
        // pointers.
        std::string failure;
    };
    const Case cases[] = {
        {"an error on line 4", "zorva-video 1\nsize 32 32 10\nbitrate 500000 128000\nduration x\noutput " + output,
         "job line 4: expected a number"},
        // These two fail once the render has begun to write.
        {"a recitation that is no media", head + "audio 500 " + notMedia, "opening the recitation"},
        {"a recitation rate too low", head + "audio 0 " + tone, "the recitation's format is not one a render can use"},
        {"a background without pictures", head + "background 0 " + tone, "the background has no picture"},
        {"a missing layer", head + "layer 0 0 2 2 0 100 0 0 0 " + dir.path("none.rgba"),
         "a picture layer could not be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file from before: a job that fails, whenever it fails, leaves it alone.
        dir.write("out.mp4", "older video");
        // Reusing job.txt is sound here because the previous round's job has ended before this one
        // is written.
        VideoJob render(zorva_video_start(writeJob(c.job).toUtf8().constData()));
        ASSERT_EQ(waitForVideoJob(render.get()), ZORVA_VIDEO_FAILED);
        EXPECT_EQ(zorva_video_error(render.get()), c.failure);
        EXPECT_EQ(dir.read("out.mp4"), "older video");
        EXPECT_EQ(partialVideos(dir), QStringList{});
    }

    VideoJob missing(zorva_video_start(dir.path("absent.txt").toUtf8().constData()));
    ASSERT_EQ(waitForVideoJob(missing.get()), ZORVA_VIDEO_FAILED);
    EXPECT_STREQ(zorva_video_error(missing.get()), "the job file could not be opened");

    // Refused before any thread starts: the state is final at once.
    VideoJob notUtf8(zorva_video_start("/tmp/\xFF\xFEjob.txt"));
    // Read without waiting, which is the point: the bytes FF and FE occur nowhere in UTF-8, so the
    // path is refused inside the start call.
    EXPECT_EQ(zorva_video_state(notUtf8.get()), ZORVA_VIDEO_FAILED);
    EXPECT_STREQ(zorva_video_error(notUtf8.get()), "a path is not UTF-8");
    VideoJob nullPath(zorva_video_start(nullptr));
    EXPECT_EQ(waitForVideoJob(nullPath.get()), ZORVA_VIDEO_FAILED);
    // The text shows that a null path still yields a real job, since a null handle would also read
    // as failed but with an empty text.
    EXPECT_STREQ(zorva_video_error(nullPath.get()), "the job file could not be opened");
}

// Killed in the middle of a render, the program leaves the output as it was:
// the older video still plays, and no partial file holds its name.
TEST_F(ZorvaVideoRenderTest, KilledMidRenderLeavesTheOutputAsItWas)
{
    const QString output = dir.path("kept.mp4");
    const QString older = writeJob(
        QStringLiteral("zorva-video 1\nsize 64 64 10\nbitrate 500000 96000\nduration 1000\noutput %1").arg(output));
    {
        // The inner block releases this job before the process forks, so the child begins without
        // a live handle of its parent's.
        VideoJob render(zorva_video_start(older.toUtf8().constData()));
        ASSERT_EQ(waitForVideoJob(render.get()), ZORVA_VIDEO_DONE) << zorva_video_error(render.get());
    }
    const QByteArray before = dir.read("kept.mp4");
    ASSERT_FALSE(before.isEmpty());
    const QString fresh = dir.path("fresh.mp4");
    // One round aims at the existing video and the other at a name not yet taken: the first must
    // stay as it was and the second must not appear.
    for (const QString& target : {output, fresh}) {
        SCOPED_TRACE(target.toStdString());
        const QString job =
            writeJob(QStringLiteral("zorva-video 1\nsize 64 64 30\nbitrate 2000000 96000\nduration 900000\noutput %1")
                         .arg(target));
        // SIGKILL ends a whole process, so the render needs one of its own. Only the forking
        // thread lives on in a child, which is why the job is started after the fork.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            zorva_video_job* render = zorva_video_start(job.toUtf8().constData());
            // The parent's signal is meant to end this loop. Should the render finish first, _exit
            // reports 3 without running exit handlers copied from the parent.
            while (zorva_video_state(render) == ZORVA_VIDEO_RUNNING)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ::_exit(3);
        }
        // Killed once the render has written a good part of its file, under whichever name.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        qint64 written = 0;
        while (written < 256 * 1024 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // A missing file has size 0. For the existing video the old size is subtracted, so
            // that only growth counts and its former bytes cannot end the wait early.
            written = QFileInfo(target).size() - (target == output ? before.size() : 0);
            for (const QString& name : partialVideos(dir))
                written = std::max(written, QFileInfo(dir.path(name)).size());
        }
        ::kill(child, SIGKILL);
        int status = 0;
        // Once the child is reaped nothing writes to the folder any more, so the files read below
        // are final.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that had already exited is not affected by the kill and shows an exit status
        // here, which would make the round meaningless.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the render ended before it was killed";
        EXPECT_GE(written, 256 * 1024);
        EXPECT_EQ(dir.read("kept.mp4"), before);
        EXPECT_FALSE(QFile::exists(fresh));
        // A killed render cannot clean up after itself. Its file is removed here because the next
        // round would take those bytes for its own progress and kill the child too soon.
        for (const QString& name : partialVideos(dir))
            QFile::remove(dir.path(name));
    }
    const auto streams = probedStreams(output);
    ASSERT_EQ(streams.size(), 2u);
    const auto& video = streams[0].at("codec_type") == "video" ? streams[0] : streams[1];
    // The older job's 1,000 ms at 10 pictures a second; the interrupted ones ran at 30.
    EXPECT_EQ(video.at("nb_read_frames"), "10");
}

// A render under way when the program ends is cancelled and waited for: it leaves no
// partial file behind and does not go on while the process is torn down.
TEST_F(ZorvaVideoRenderTest, ARenderUnderWayAtExitEndsAndLeavesNothingBehind)
{
    const QString output = dir.path("long.mp4");
    const QString job =
        writeJob(QStringLiteral("zorva-video 1\nsize 64 64 30\nbitrate 500000 96000\nduration 900000\noutput %1").arg(output));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        zorva_video_job* render = zorva_video_start(job.toUtf8().constData());
        // The partial file is the sign that writing has begun; testing the state as well keeps a
        // failed job from looping for ever.
        while (partialVideos(dir).isEmpty() && zorva_video_state(render) == ZORVA_VIDEO_RUNNING)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Taken before the release, after which the handle may no longer be used.
        const bool underWay = zorva_video_state(render) == ZORVA_VIDEO_RUNNING && !partialVideos(dir).isEmpty();
        // Released but not cancelled, so the render is still going when the process begins to
        // exit.
        zorva_video_release(render);
        // std::exit runs the exit handlers, which _exit would skip, and they are what this test is
        // about. It does not destroy local objects, so the child leaves the folder for the parent
        // to inspect.
        std::exit(underWay ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A crash during teardown ends the child by a signal and is caught here, apart from the exit
    // code 3 of a render that was not under way.
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the render was not under way at exit";
    EXPECT_EQ(partialVideos(dir), QStringList{});
    EXPECT_FALSE(QFile::exists(output));
}

TEST(ZorvaVideoHandleTest, NullHandlesAreHarmless)
{
    EXPECT_EQ(zorva_video_supported(), 1);
    // A null handle reads as failed and not as running, so a loop that polls the state ends at
    // once.
    EXPECT_EQ(zorva_video_state(nullptr), ZORVA_VIDEO_FAILED);
    EXPECT_EQ(zorva_video_progress(nullptr), 0.0);
    EXPECT_STREQ(zorva_video_error(nullptr), "");
    zorva_video_cancel(nullptr);
    zorva_video_release(nullptr);
}

TEST_F(ZorvaVideoRenderTest, ReleaseDoesNotWaitForTheRender)
{
    // The render thread blocks opening a background that is a pipe nobody writes yet.
    const QString pipe = dir.path("pipe.mp4");
    // Opening a FIFO for reading blocks until some process opens it for writing, which holds the
    // render thread still for as long as the test likes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString output = dir.path("out.mp4");
    const QString job = writeJob(
        QStringLiteral("zorva-video 1\nsize 32 32 10\nbitrate 500000 128000\nduration 1000\noutput %1\nbackground 0 %2")
            .arg(output, pipe));
    // A plain pointer, because the release is the call under test and is made exactly once, on
    // another thread.
    zorva_video_job* render = zorva_video_start(job.toUtf8().constData());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(zorva_video_state(render), ZORVA_VIDEO_RUNNING);
    auto released = std::async(std::launch::async, [render] { zorva_video_release(render); });
    // The result is only stored for now. Leaving the test here would run the future's destructor,
    // which waits for the release, while the pipe still had no writer to let a blocked one finish.
    const bool returned = released.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Let the render go on (and end) whatever happened above.
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY);
    // Opening for writing waits in turn for a reader. Closing again without a byte gives the
    // render an empty background, so it ends without an output.
    ASSERT_GE(writer, 0);
    ::close(writer);
    released.wait();
    EXPECT_TRUE(returned) << "release waited for the render thread";
    EXPECT_FALSE(QFile::exists(output));
}

TEST(ZorvaVideoProbeTest, DescribesClips)
{
    zorva::test::TempDir dir;
    // Stored 32 × 16 and shown turned a quarter, as a phone's portrait video is.
    const QString stored = makeVideoFixture(dir, "stored.mp4", "color=c=white:s=32x16:r=10:d=0.5",
                                            {"-c:v", "libx264", "-pix_fmt", "yuv420p"});
    const QString turned = dir.path("turned.mp4");
    // Copying the stream leaves the coded pictures at 32 × 16 and changes only the rotation, so
    // the probe has to swap the sides itself to report 16 × 32.
    runVideoTool(QStringLiteral("ffmpeg"), {"-hide_banner", "-loglevel", "error", "-y", "-i", stored, "-c", "copy",
                                            "-metadata:s:v:0", "rotate=90", turned});
    // Checks the fixture first: without the rotation in the file, the turned case would examine an
    // ordinary clip.
    ASSERT_TRUE(runVideoTool(QStringLiteral("ffprobe"), {"-v", "error", "-show_streams", turned}).contains("rotation=90"));
    // The extra arguments begin with a second generated input, which gives this clip its sound.
    const QString grey = makeVideoFixture(dir, "grey.mp4", "color=c=0x808080:s=40x30:r=10:d=0.3",
                                          {"-f", "lavfi", "-i", "sine=r=48000:d=0.3", "-c:v", "libx264", "-pix_fmt",
                                           "yuv420p", "-shortest"});
    const QString sound = makeVideoFixture(dir, "sound.wav", "sine=f=440:r=44100:d=0.5");
    const QString words = dir.write("words.txt", "no media in here");

    struct Case {
        const char* name;
        QString path;
        zorva_video_probe_record expected;
        // Zero demands an exact match, as for the sound file, whose 22,050 samples at 44,100 Hz
        // are exactly 500 ms. Clips with pictures get 50 ms, half a picture at 10 a second.
        int64_t durationWithin;
        double lumaWithin;
    };
    // A luma of -1 lies outside the range from black at 0 to white at 1, so a missing picture
    // cannot be mistaken for a dark one.
    const Case cases[] = {
        {"a turned clip", turned, {1, 1, 0, 16, 32, 0, 500, 1.0}, 50, 0.02},
        {"a clip with sound", grey, {1, 1, 1, 40, 30, 0, 300, 128.0 / 255.0}, 50, 0.03},
        {"a sound file", sound, {1, 0, 1, 0, 0, 0, 500, -1.0}, 0, 0.0},
        {"no media", words, {0, 0, 0, 0, 0, 0, 0, -1.0}, 0, 0.0},
        {"no file", dir.path("absent.mp4"), {0, 0, 0, 0, 0, 0, 0, -1.0}, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zorva_video_probe_record record;
        // Filled with a pattern so that a field the probe leaves unwritten shows up, in the
        // failing cases as well.
        std::memset(&record, 0x5A, sizeof(record));
        EXPECT_EQ(zorva_video_probe(c.path.toUtf8().constData(), &record), c.expected.ok);
        EXPECT_EQ(record.ok, c.expected.ok);
        EXPECT_EQ(record.has_pictures, c.expected.has_pictures);
        EXPECT_EQ(record.has_sound, c.expected.has_sound);
        EXPECT_EQ(record.width, c.expected.width);
        EXPECT_EQ(record.height, c.expected.height);
        EXPECT_EQ(record.reserved, 0);
        EXPECT_NEAR(static_cast<double>(record.duration_ms), static_cast<double>(c.expected.duration_ms),
                    static_cast<double>(c.durationWithin));
        EXPECT_NEAR(record.luma, c.expected.luma, c.lumaWithin);
    }

    // Starts with a luma of 0, so the -1 checked below must have been written by the call despite
    // its null path.
    zorva_video_probe_record record{};
    EXPECT_EQ(zorva_video_probe(nullptr, &record), 0);
    EXPECT_EQ(record.luma, -1.0);
    // The clip is a valid one, so the 0 can only come from the null record.
    EXPECT_EQ(zorva_video_probe(stored.toUtf8().constData(), nullptr), 0);
    // Six fields of four bytes fill 24, then the duration and the luma take eight each: 40 without
    // padding. A shifted layout stops the build.
    static_assert(sizeof(zorva_video_probe_record) == 40);
    static_assert(offsetof(zorva_video_probe_record, duration_ms) == 24);
    static_assert(offsetof(zorva_video_probe_record, luma) == 32);
}
