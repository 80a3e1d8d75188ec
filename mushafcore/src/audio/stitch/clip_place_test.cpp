// A clip's place holding something other than a plain file of its own (a pipe,
// a link to a clip elsewhere, a folder) is an unreadable clip to the scanner and
// to the stitcher: neither waits on the pipe nor takes another file's frames.

#include "audio/stitch/ayah_stitcher.h"
#include "mushafcore/mp3_frames.h"
#include "mushafcore/testing/mp3_synth.h"

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mushafcore;
using namespace mushafcore::fixtures;
using zorva::test::TempDir;

namespace {

const FrameSpec kSpec{MpegVersion::mpeg1, 128, 44100, false};

TEST(ClipPlace, APipeALinkOrAFolderWhereAClipShouldBeIsAnUnreadableClip)
{
    TempDir dir;
    const QByteArray planted = frames(kSpec, 20);
    const QString foreign = dir.write(QStringLiteral("elsewhere/foreign.mp3"), planted);
    const QString clip = dir.path(QStringLiteral("clips/1.mp3"));
    const QString outPath = dir.path(QStringLiteral("out/s.mp3"));

    const struct {
        const char* name;
        std::function<void()> expectUnreadable;
    } sites[] = {
        {"the scanner", [&] { EXPECT_EQ(Mp3Frames::scanFile(clip), std::nullopt); }},
        {"the stitcher",
         [&] {
             try {
                 AyahStitcher::stitchInto(outPath, {{1, clip}});
                 ADD_FAILURE() << "stitched";
             } catch (const StitchException& error) {
                 EXPECT_EQ(error.failure(), StitchFailure::unreadable) << error.what();
             }
             EXPECT_FALSE(QFileInfo::exists(outPath));
         }},
    };
    const struct {
        const char* name;
        std::function<void()> put;
    } places[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(clip).constData(), 0600), 0); }},
        {"a link to a clip elsewhere", [&] { ASSERT_TRUE(QFile::link(foreign, clip)); }},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(clip)); }},
    };
    for (const auto& site : sites) {
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(site.name) + ", " + place.name);
            QDir(dir.path(QStringLiteral("clips"))).removeRecursively();
            QDir(dir.path(QStringLiteral("out"))).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(dir.path(QStringLiteral("clips"))));
            place.put();
            // Stands in for a writer that never comes: a pipe opened for reading is
            // fed good frames, so a reader that waited on it is caught taking them,
            // and is told apart by the writer's open, which only a reader lets through.
            std::atomic<bool> done{false};
            std::atomic<bool> readerCame{false};
            std::thread writer([&] {
                sigset_t pipeSignal;
                sigemptyset(&pipeSignal);
                sigaddset(&pipeSignal, SIGPIPE);
                pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
                while (!done) {
                    const int fd = ::open(QFile::encodeName(clip).constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW);
                    if (fd >= 0) {
                        struct stat info {};
                        const bool fifo = ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
                        if (fifo) {
                            readerCame = true;
                            const int flags = ::fcntl(fd, F_GETFL);
                            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
                            (void)!::write(fd, planted.constData(), size_t(planted.size()));
                        }
                        ::close(fd);
                        if (fifo)
                            return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            });
            site.expectUnreadable();
            done = true;
            writer.join();
            EXPECT_FALSE(readerCame) << "the pipe was opened for reading";
        }
    }
}

} // namespace
