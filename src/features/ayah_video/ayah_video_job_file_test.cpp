/*
 * Builds job files by hand and compares their text byte for byte with golden files in testdata.
 * The three cases cover a picture backdrop, a clip backdrop with two ayat, and a single own-voice
 * take.
 */
#include "features/ayah_video/ayah_video_job_file.h"

#include "support/test_paths.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zorva;

namespace {

// A file that cannot be opened fails here and then reads as empty, so the caller's comparison
// fails too.
QByteArray goldenJobFile(const QString& name)
{
    QFile file(::test::sourceDir() + QStringLiteral("/src/features/ayah_video/testdata/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

AyahVideoLayerLine jobLayer(const QString& path, int x, int y, int w, int h, VideoWindow window, int lift)
{
    return {{path, x, y, w, h}, window, lift};
}

} // namespace

TEST(AyahVideoJobFileTest, PictureBackdropOneAyah)
{
    AyahVideoJobFile file;
    file.durationMs = 6700;
    file.output = u"/w/out/ayah_1.mp4"_qs;
    file.audio = {{800, u"/c/audio/reciter/r/001001.mp3"_qs}};
    file.layers = {jobLayer(u"/w/job_1/layer_0.rgba"_qs, 0, 0, 1080, 1920, {0, 6700, 0, 0}, 0),
                   jobLayer(u"/w/job_1/layer_1.rgba"_qs, 360, 1680, 360, 216, {0, 6700, 600, 0}, 0),
                   jobLayer(u"/w/job_1/layer_2.rgba"_qs, 42, 700, 996, 300, {480, 6700, 320, 320}, 18)};
    EXPECT_EQ(file.text(), goldenJobFile(u"job_picture.txt"_qs));
}

// Each ayah layer starts 320 ms, its fade-in, before its audio: 800 - 320 = 480 and 3800 - 320 =
// 3480. The first ayah ends where the second begins.
TEST(AyahVideoJobFileTest, ClipBackdropWithSpacesInItsPath)
{
    AyahVideoJobFile file;
    file.durationMs = 5300;
    file.output = u"/w/out/ayah_2.mp4"_qs;
    file.backgroundClip = u"/home/u/My Clips/sea view.mp4"_qs;
    file.audio = {{800, u"/c/001001.mp3"_qs}, {3800, u"/c/001002.mp3"_qs}};
    file.layers = {jobLayer(u"/w/job_2/layer_0.rgba"_qs, 360, 1680, 360, 216, {0, 5300, 600, 0}, 0),
                   jobLayer(u"/w/job_2/layer_1.rgba"_qs, 90, 1100, 900, 122, {480, 3480, 320, 320}, 10),
                   jobLayer(u"/w/job_2/layer_2.rgba"_qs, 42, 700, 996, 300, {480, 3480, 320, 320}, 18),
                   jobLayer(u"/w/job_2/layer_3.rgba"_qs, 42, 700, 996, 300, {3480, 5300, 320, 320}, 18)};
    EXPECT_EQ(file.text(), goldenJobFile(u"job_clip.txt"_qs));
}

// Two ayah layers share one take and change over at 2,000 ms. The y of -10 checks that a layer
// reaching above the frame keeps its sign.
TEST(AyahVideoJobFileTest, OwnVoiceHasOneAudioLine)
{
    AyahVideoJobFile file;
    file.durationMs = 4800;
    file.output = u"/w/out/ayah_3.mp4"_qs;
    file.audio = {{800, u"/w/voice/take 3.m4a"_qs}};
    file.layers = {jobLayer(u"/w/job_3/layer_0.rgba"_qs, 0, 0, 1080, 1920, {0, 4800, 0, 0}, 0),
                   jobLayer(u"/w/job_3/layer_1.rgba"_qs, 360, 1680, 360, 216, {0, 4800, 600, 0}, 0),
                   jobLayer(u"/w/job_3/layer_2.rgba"_qs, 42, -10, 996, 300, {480, 2000, 320, 320}, 18),
                   jobLayer(u"/w/job_3/layer_3.rgba"_qs, 42, -10, 996, 300, {2000, 4800, 320, 320}, 18)};
    const QByteArray text = file.text();
    EXPECT_EQ(text, goldenJobFile(u"job_own_voice.txt"_qs));
    EXPECT_FALSE(text.endsWith('\n'));
}
