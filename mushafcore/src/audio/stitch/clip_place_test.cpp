// A clip's place holding something other than a plain file of its own (a pipe,
// a link to a clip elsewhere, a folder) is an unreadable clip to the scanner and
// to the stitcher: neither waits on the pipe nor takes another file's frames.

#include "audio/stitch/ayah_stitcher.h"
#include "mushafcore/mp3_frames.h"
#include "mushafcore/testing/mp3_synth.h"

#include "support/pipe_answerer.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <sys/stat.h>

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
            // A pipe opened for reading is fed good frames, so a reader that waited on
            // it is caught taking them.
            zorva::test::PipeAnswerer writer(clip, planted);
            site.expectUnreadable();
            EXPECT_FALSE(writer.stopAndTellWhetherAReaderCame()) << "the pipe was opened for reading";
        }
    }
}

} // namespace
