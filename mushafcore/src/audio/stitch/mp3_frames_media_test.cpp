// The scanner over clips made by lame, ffmpeg, sox and espeak-ng, checked against
// what ffprobe and mpg123 read from the same files.

#include "mushafcore/mp3_frames.h"
#include "mushafcore/testing/test_media.h"

#include "support/wait.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>

using namespace mushafcore;
using namespace mushafcore::fixtures;

namespace {

// Either cut leaves a last frame whose header is intact but whose length runs past the data, so
// the scanner must not count it.
enum class Cut { none, lastFrame, lastFrameBeforeId3v1 };

struct MediaCase {
    // Serves as file name and as test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    int rate;
    int channels;
    const char* synth; // sox synth arguments; empty: espeak-ng speech
    QStringList lame;  // empty: made by ffmpeg
    bool headerFrame;  // lame writes none when a frame is too small to hold it
    bool id3v2;
    bool id3v1;
    Cut cut = Cut::none;
};

// lame's --resample is given kHz: 44100 becomes 44.1 and 11025 becomes 11.025.
QString khz(int rate)
{
    return QString::number(rate / 1000.0);
}

// Makes the clip in one of three ways: an empty lame list selects ffmpeg, otherwise an empty synth
// selects speech and anything else a sox tone or noise. The title passed to ffmpeg makes it write
// an ID3v2 tag, which the ffmpeg case expects.
QString makeClip(const MediaCase& c)
{
    const QString name = QString::fromLatin1(c.name);
    if (c.lame.isEmpty()) {
        const QString path = QDir(mediaFolder()).filePath(name + QStringLiteral(".mp3"));
        runTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("sine=frequency=330:duration=1.5:sample_rate=%1").arg(c.rate), QStringLiteral("-ac"),
                 QString::number(c.channels), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                 QStringLiteral("-b:a"), QStringLiteral("96k"), QStringLiteral("-metadata"),
                 QStringLiteral("title=Zorva test"), path});
        return path;
    }
    const QString wav = QString::fromLatin1(c.synth).isEmpty()
        ? speechWav(name, QStringLiteral("In the name of God, the most gracious"))
        : soxWav(name, c.rate, c.channels, 1.7, QString::fromLatin1(c.synth));
    // speechWav is told no rate, so resampling is what brings the speech to the rate the case
    // expects.
    return lameMp3(name, wav, c.lame + QStringList{QStringLiteral("--resample"), khz(c.rate)});
}

class Mp3FramesMedia : public ::testing::TestWithParam<MediaCase> {};

// Takes ffprobe's packet list as the truth about where frames lie and compares the scan with it.
// Cut clips are judged by the packets of the whole clip minus the last one.
TEST_P(Mp3FramesMedia, AgreesWithFfprobeAndMpg123)
{
    const MediaCase& c = GetParam();
    const QString whole = makeClip(c);
    const Probe probe = ffprobe(whole);
    // Three packets at least, so that a cut clip still has a first and a last one to compare.
    ASSERT_GT(probe.packets.size(), 2) << "ffprobe found no frames in " << whole.toStdString();
    EXPECT_EQ(probe.sampleRate, c.rate);
    EXPECT_EQ(probe.channels, c.channels);
    // MPEG-1 rates begin at 32000 Hz and have 1152 samples a frame; the lower rates of MPEG-2 and
    // 2.5 have 576.
    const int frameSamples = c.rate >= 32000 ? 1152 : 576;
    const QByteArray wholeBytes = readFile(whole);

    // A cut clip keeps the first half of its last frame (and its ID3v1 tag, when it had one).
    QString path = whole;
    QList<ProbedPacket> expected = probe.packets;
    if (c.cut != Cut::none) {
        const ProbedPacket last = expected.takeLast();
        // A last packet of 417 bytes at 10000 leaves a file that ends its audio at 10208.
        QByteArray cut = wholeBytes.left(last.pos + last.size / 2);
        // The tag was cut off with the rest, so its 128 bytes are put back behind the half frame.
        if (c.cut == Cut::lastFrameBeforeId3v1)
            cut += wholeBytes.right(128);
        path = writeFile(QString::fromLatin1(c.name) + QStringLiteral("_cut.mp3"), cut);
    }

    const std::optional<Mp3Scan> scan = zorva::test::wait(Mp3Frames::scanPath(path));
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->frames, expected.size());
    EXPECT_EQ(scan->samples, qint64(expected.size()) * frameSamples);
    EXPECT_EQ(scan->sampleRate, c.rate);
    EXPECT_EQ(scan->channels, c.channels);
    // ffprobe does not list the Xing or Info frame as a packet, so its first packet must be where
    // the scan's audio starts.
    EXPECT_EQ(scan->audioStart, expected.first().pos);
    EXPECT_EQ(scan->audioEnd, expected.last().pos + expected.last().size);
    EXPECT_EQ(scan->headerFrame, c.headerFrame);
    EXPECT_EQ(scan->dataStart > 0, c.id3v2);
    EXPECT_EQ(scan->dataEnd, QFileInfo(path).size() - (c.id3v1 ? 128 : 0));
    if (c.cut == Cut::none) {
        EXPECT_EQ(scan->samples, mpg123Samples(path, c.channels)) << "mpg123 decodes every counted frame";
        EXPECT_EQ(scan->dataEnd, scan->audioEnd) << "nothing left after the last frame";
        // The LAME tag's delay and padding: what ffprobe skips at the start and what
        // ffmpeg plays in all.
        EXPECT_EQ(scan->lameTag, probe.startTime > 0);
        if (scan->lameTag) {
            // An encoder delay of 576 must show as a start time of 1105 samples, about 25 ms at
            // 44100 Hz.
            EXPECT_EQ(scan->encoderDelay + 529, std::lround(probe.startTime * c.rate));
        }
        EXPECT_EQ(scan->playableSamples(), ffmpegSamples(path).size()) << "what ffmpeg plays gapless";
    } else {
        EXPECT_GT(scan->dataEnd, scan->audioEnd) << "the half frame stays between audioEnd and dataEnd";
    }
}

// lame needs some tag content before it writes a tag; the options beside it in each case choose
// which kinds.
const QStringList kTitle = {QStringLiteral("--tt"), QStringLiteral("Zorva test")};

// Covers the three MPEG versions, mono and stereo, constant and variable bit rate, and tags in
// front, behind and on both sides. The -t option turns lame's header frame off, so those cases
// expect none.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Mp3FramesMedia,
    ::testing::Values(
        MediaCase{"mpeg1_44100_stereo_cbr", 44100, 2, "sine 440", {"-b", "128"}, true, false, false},
        MediaCase{"mpeg1_48000_mono_no_header", 48000, 1, "sine 300-3000", {"-t", "-b", "64"}, false, false, false},
        MediaCase{"mpeg1_32000_stereo_vbr", 32000, 2, "pinknoise", {"-V", "4"}, true, false, false},
        MediaCase{"mpeg2_22050_mono_speech_id3v2", 22050, 1, "", QStringList{"-b", "32", "--id3v2-only"} + kTitle,
                  false, true, false},
        MediaCase{"mpeg2_24000_stereo_id3v1", 24000, 2, "sine 500", QStringList{"-b", "48", "--id3v1-only"} + kTitle,
                  false, false, true},
        MediaCase{"mpeg2_16000_mono_both_tags", 16000, 1, "sine 200-900",
                  QStringList{"-t", "-b", "24", "--add-id3v2"} + kTitle, false, true, true},
        MediaCase{"mpeg25_11025_stereo", 11025, 2, "sine 250", {"-b", "32"}, true, false, false},
        MediaCase{"mpeg25_12000_mono", 12000, 1, "sine 250-2000", {"-b", "16"}, false, false, false},
        MediaCase{"mpeg25_8000_mono", 8000, 1, "sine 440", {"-b", "8"}, false, false, false},
        MediaCase{"ffmpeg_48000_stereo", 48000, 2, "", {}, true, true, false},
        MediaCase{"mpeg1_44100_cut", 44100, 2, "sine 440", {"-b", "128"}, true, false, false, Cut::lastFrame},
        MediaCase{"mpeg2_24000_cut_id3v1", 24000, 2, "sine 500", QStringList{"-b", "48", "--id3v1-only"} + kTitle,
                  false, false, true, Cut::lastFrameBeforeId3v1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mp3FramesMedia, UnreadableFilesGiveNothing)
{
    EXPECT_FALSE(zorva::test::wait(Mp3Frames::scanPath(QDir(mediaFolder()).filePath(QStringLiteral("none.mp3")))));
    EXPECT_FALSE(zorva::test::wait(Mp3Frames::scanPath(mediaFolder()))) << "a folder";
    // This file opens and reads well, so the refusal has to come from scan finding no believable
    // frame in it.
    const QString wav = soxWav(QStringLiteral("plain_wav"), 44100, 1, 0.5, QStringLiteral("sine 440"));
    EXPECT_FALSE(zorva::test::wait(Mp3Frames::scanPath(wav))) << "PCM in a WAV file holds no MPEG frames";
}

} // namespace
