// The scanner against frames built from the standard's tables (mp3_synth.h);
// mp3_frames_media_test.cpp checks it against real encoders and decoders.

#include "mushafcore/mp3_frames.h"
#include "mushafcore/testing/mp3_synth.h"

#include <gtest/gtest.h>

using namespace mushafcore;
using namespace mushafcore::fixtures;

namespace {

struct FormatCase {
    const char* name;
    FrameSpec spec;
    int channels;
};

class Mp3FramesFormats : public ::testing::TestWithParam<FormatCase> {};

// The stream holds a plain frame, a padded one and five more plain ones: 1 + 1 + 5 = 7. A padded
// frame is one byte longer, so the scanner has to take the length from each header; reusing the
// first frame's length would put it one byte off after the second.
TEST_P(Mp3FramesFormats, CountsEveryFrameOfEachVersionRateAndBitRate)
{
    const FormatCase& c = GetParam();
    FrameSpec padded = c.spec;
    padded.padding = true;
    const QByteArray bytes = frame(c.spec) + frame(padded) + frames(c.spec, 5);
    const std::optional<Mp3Scan> scan = Mp3Frames::scan(bytes);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->frames, 7);
    EXPECT_EQ(scan->samples, 7 * samplesPerFrame(c.spec));
    EXPECT_EQ(scan->sampleRate, c.spec.sampleRate);
    EXPECT_EQ(scan->channels, c.channels);
    // Padding changes a frame's length but not its nominal bit rate, so the set keeps a single
    // entry and the clip still counts as constant. Rates are held in bit/s, hence kbps * 1000.
    EXPECT_EQ(scan->bitrates, std::set<int>{c.spec.kbps * 1000});
    EXPECT_TRUE(scan->isConstantBitrate());
    EXPECT_EQ(scan->audioStart, 0);
    // With no tags and nothing after the last frame, the end of the audio and the end of the data
    // both fall on the end of the file.
    EXPECT_EQ(scan->audioEnd, bytes.size());
    EXPECT_EQ(scan->dataEnd, bytes.size());
    EXPECT_FALSE(scan->headerFrame);
}

// The nine rows take each version with each of its three sample rates once. The lambda turns the
// name into part of the test's name, so a new row needs a unique one made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(
    Table, Mp3FramesFormats,
    ::testing::Values(FormatCase{"mpeg1_44100_128_stereo", {MpegVersion::mpeg1, 128, 44100, false}, 2},
                      FormatCase{"mpeg1_48000_320_mono", {MpegVersion::mpeg1, 320, 48000, true}, 1},
                      FormatCase{"mpeg1_32000_32_stereo", {MpegVersion::mpeg1, 32, 32000, false}, 2},
                      FormatCase{"mpeg2_22050_160_stereo", {MpegVersion::mpeg2, 160, 22050, false}, 2},
                      FormatCase{"mpeg2_24000_32_mono", {MpegVersion::mpeg2, 32, 24000, true}, 1},
                      FormatCase{"mpeg2_16000_8_mono", {MpegVersion::mpeg2, 8, 16000, true}, 1},
                      FormatCase{"mpeg25_11025_64_stereo", {MpegVersion::mpeg25, 64, 11025, false}, 2},
                      FormatCase{"mpeg25_12000_144_mono", {MpegVersion::mpeg25, 144, 12000, true}, 1},
                      FormatCase{"mpeg25_8000_8_mono", {MpegVersion::mpeg25, 8, 8000, true}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame here takes 576 / 8 * 32000 / 24000 = 96 bytes. Hand-written headers keep this case
// independent of the fixtures that build the other frames.
TEST(Mp3Frames, MonoMpeg2At24kHzAnd32kbpsHasFramesOf96And97Bytes)
{
    // Written out by hand: MPEG-2, Layer III, no CRC; 32 kbit/s, 24000 Hz; single channel.
    const QByteArray plain = QByteArray("\xFF\xF3\x44\xC0", 4) + QByteArray(92, '\0');
    // Setting the padding bit 0x02 turns the third byte from 0x44 into 0x46 and adds one byte: 4 +
    // 93 = 97.
    const QByteArray padded = QByteArray("\xFF\xF3\x46\xC0", 4) + QByteArray(93, '\0');
    const QByteArray bytes = plain + padded + plain;
    const std::optional<Mp3Scan> scan = Mp3Frames::scan(bytes);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->frames, 3);
    EXPECT_EQ(scan->samples, 3 * 576);
    // The padded frame stands in the middle, so the third frame is found at 193 only if the extra
    // byte is counted.
    EXPECT_EQ(scan->audioEnd, 96 + 97 + 96);
    EXPECT_EQ(scan->sampleRate, 24000);
    EXPECT_EQ(scan->channels, 1);
}

TEST(Mp3Frames, HeadersThatAreNotLayerThreeFramesAreRefused)
{
    const FrameSpec spec;
    struct Damage {
        const char* what;
        int byte;
        uchar value;
    };
    const QByteArray good = frameHeader(spec);
    // Each row spoils one field of a valid header. In byte 1, mask 0x18 holds the version, 0x06
    // the layer and 0x20 the last sync bit; in byte 2 the upper four bits hold the bit-rate index
    // and 0x0C the sample-rate index.
    const Damage damages[] = {
        {"Layer II", 1, uchar((good[1] & ~0x06) | 0x04)},
        {"Layer I", 1, uchar((good[1] & ~0x06) | 0x06)},
        {"reserved version", 1, uchar((good[1] & ~0x18) | 0x08)},
        {"free-format bit rate", 2, uchar(good[2] & 0x0F)},
        {"bit-rate index 15", 2, uchar(good[2] | 0xF0)},
        {"sample-rate index 3", 2, uchar(good[2] | 0x0C)},
        {"broken sync", 1, uchar(good[1] & ~0x20)},
    };
    for (const Damage& damage : damages) {
        QByteArray bad = frame(spec);
        bad[damage.byte] = char(damage.value);
        // Four copies give the first frame followers at the usual distance, so a refusal comes
        // from the header and not from a missing follower.
        EXPECT_FALSE(Mp3Frames::scan(bad.repeated(4))) << damage.what;
    }
}

TEST(Mp3Frames, Id3TagsBoundTheData)
{
    const FrameSpec spec;
    const QByteArray audio = frames(spec, 3);

    const QByteArray tagged = id3v2Tag(300) + audio + id3v1Tag();
    std::optional<Mp3Scan> scan = Mp3Frames::scan(tagged);
    ASSERT_TRUE(scan);
    // The tag is its 10-byte header plus 300 bytes of body, so data and first frame both begin at
    // 310. The closing ID3v1 tag takes 128 bytes off dataEnd.
    EXPECT_EQ(scan->dataStart, 310);
    EXPECT_EQ(scan->firstFrame, 310);
    EXPECT_EQ(scan->audioEnd, 310 + audio.size());
    EXPECT_EQ(scan->dataEnd, tagged.size() - 128);
    EXPECT_EQ(scan->frames, 3);

    // A footer adds ten more bytes to the tag.
    EXPECT_EQ(Mp3Frames::id3v2Length(id3v2Tag(50, true) + audio), 70);

    // A size that runs past the end of the file is no tag.
    QByteArray overlong = id3v2Tag(20) + audio;
    // Bytes 6 to 9 hold the size, seven bits each. 0x7F in byte 7 adds 127 * 16384 = 2080768
    // bytes, far more than the file has.
    overlong[7] = 0x7F;
    EXPECT_EQ(Mp3Frames::id3v2Length(overlong), 0);
    scan = Mp3Frames::scan(overlong);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->dataStart, 0);
    // Without a valid tag its 10 + 20 bytes are plain leading data: dataStart stays 0 and the
    // search passes over them to the frame at 30.
    EXPECT_EQ(scan->firstFrame, 30);

    EXPECT_EQ(Mp3Frames::id3v1Length(QByteArray("TAG") + QByteArray(124, 'x')), 0) << "127 bytes hold no tag";
    EXPECT_EQ(Mp3Frames::id3v1Length(QByteArray("TAG") + QByteArray(125, 'x')), 128);
    // These are 129 bytes, so the last 128 begin with "AGx": the marker must stand exactly 128
    // bytes from the end.
    EXPECT_EQ(Mp3Frames::id3v1Length(QByteArray("TAGx") + QByteArray(125, 'x')), 0);
}

TEST(Mp3Frames, FirstFrameNeedsAFollowerUnlessItEndsTheData)
{
    const FrameSpec spec;
    const QByteArray one = frame(spec);
    std::optional<Mp3Scan> scan = Mp3Frames::scan(one);
    ASSERT_TRUE(scan) << "a single frame that ends the data";
    EXPECT_EQ(scan->frames, 1);
    EXPECT_EQ(scan->audioEnd, one.size());

    // The frame's end is neither the end of the data nor the start of another header, so nothing
    // confirms it.
    EXPECT_FALSE(Mp3Frames::scan(one + QByteArray(10, 'x'))) << "a lone frame followed by garbage";
    EXPECT_FALSE(Mp3Frames::scan(QByteArray())) << "nothing";
    EXPECT_FALSE(Mp3Frames::scan(QByteArray(1000, 'x')));

    // A sync pattern inside leading garbage is passed over.
    const QByteArray garbage = QByteArray("\x00\xFF\xFB\x90", 4) + QByteArray(20, 'g');
    // The garbage carries a plausible header at offset 1, but no frame follows at the distance it
    // implies. The literal starts with a zero byte, so its length 4 is passed explicitly; read as
    // a C string it would be empty.
    scan = Mp3Frames::scan(garbage + frames(spec, 2));
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->firstFrame, garbage.size());
    EXPECT_EQ(scan->dataStart, 0);
    EXPECT_EQ(scan->frames, 2);
}

TEST(Mp3Frames, HeaderFrameIsFoundAndNotCounted)
{
    const FrameSpec spec;
    for (const char* tag : {"Info", "Xing"}) {
        const QByteArray header = infoFrame(spec, tag);
        const QByteArray bytes = id3v2Tag(10) + header + frames(spec, 4);
        const std::optional<Mp3Scan> scan = Mp3Frames::scan(bytes);
        ASSERT_TRUE(scan) << tag;
        EXPECT_TRUE(scan->headerFrame) << tag;
        // The ID3 tag takes 10 + 10 = 20 bytes. firstFrame points at the header frame and
        // audioStart just past it, so code that copies the audio must start from audioStart.
        EXPECT_EQ(scan->firstFrame, 20);
        EXPECT_EQ(scan->audioStart, 20 + header.size());
        EXPECT_EQ(scan->frames, 4);
        EXPECT_EQ(scan->samples, 4 * 1152);
    }
    // The tag in a later frame does not make a header frame.
    const std::optional<Mp3Scan> scan = Mp3Frames::scan(frames(spec, 2) + infoFrame(spec));
    ASSERT_TRUE(scan);
    EXPECT_FALSE(scan->headerFrame);
    // All three frames count as audio, since only the first frame can be a header frame.
    EXPECT_EQ(scan->frames, 3);
}

// The tag counts only right after the side information, whose size depends on
// the version and the channels; audio bytes that happen to spell it elsewhere
// in the first frame once made the scanner drop that frame's samples.
TEST(Mp3Frames, TheHeaderTagCountsOnlyAtItsOffset)
{
    // Side information takes 32 bytes for MPEG-1 stereo, 17 for MPEG-1 mono and MPEG-2 stereo, and
    // 9 for MPEG-2 and 2.5 mono; the 4 header bytes come on top.
    const struct {
        const char* name;
        FrameSpec spec;
        int offset; // 4 + side information, from ISO/IEC 11172-3 and 13818-3
    } formats[] = {
        {"MPEG-1 stereo", FrameSpec{}, 36},
        {"MPEG-1 mono", FrameSpec{MpegVersion::mpeg1, 128, 44100, true}, 21},
        {"MPEG-2 stereo", FrameSpec{MpegVersion::mpeg2, 64, 22050}, 21},
        {"MPEG-2 mono", FrameSpec{MpegVersion::mpeg2, 64, 22050, true}, 13},
        {"MPEG-2.5 mono", FrameSpec{MpegVersion::mpeg25, 32, 11025, true}, 13},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        const int length = frameLength(f.spec);
        // Tried are the right offset, the spot straight after the header, one byte to either side,
        // another format's offset and the last four bytes of the frame. 36 + 21 - offset swaps 36
        // and 21, and gives 44 for 13.
        for (const int at : {f.offset, 4, f.offset - 1, f.offset + 1, 36 + 21 - f.offset, length - 4}) {
            for (const char* tag : {"Xing", "Info"}) {
                const std::optional<Mp3Scan> scan = Mp3Frames::scan(infoFrame(f.spec, tag, at) + frames(f.spec, 3));
                ASSERT_TRUE(scan);
                const bool header = at == f.offset;
                EXPECT_EQ(scan->headerFrame, header) << tag << " at " << at;
                // A tag at its offset leaves the three frames behind it; anywhere else the first
                // frame is audio too, which makes four.
                EXPECT_EQ(scan->frames, header ? 3 : 4) << tag << " at " << at;
            }
        }
    }
}

TEST(Mp3Frames, DamageEndsTheCountAndMixedBitRatesAreKept)
{
    FrameSpec low;
    low.kbps = 64;
    FrameSpec high;
    high.kbps = 192;
    const QByteArray good = frames(low, 2) + frame(high) + frames(low, 1);
    QByteArray damaged = frame(low);
    // Clearing the second byte destroys the sync. The count stops there: the three good frames
    // behind it are not picked up again, and audioEnd stays at the end of the fourth frame.
    damaged[1] = 0;
    const std::optional<Mp3Scan> scan = Mp3Frames::scan(good + damaged + frames(low, 3));
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->frames, 4);
    EXPECT_EQ(scan->audioEnd, good.size());
    EXPECT_EQ(scan->bitrates, (std::set<int>{64000, 192000}));
    EXPECT_FALSE(scan->isConstantBitrate());
    // 4 frames * 1152 = 4608 samples, and 4608 / 44100 s is 104.49 ms, shown as 104.
    EXPECT_EQ(scan->toString(), QStringLiteral("Mp3Scan(frames: 4, samples: 4608, 44100Hz, 2ch, 104ms, cbr: false, "
                                               "headerFrame: false)"));
}

TEST(Mp3Frames, TwoHalvesOfAFrameJoinIntoOne)
{
    FrameSpec spec;
    spec.padding = true;
    const QByteArray whole = frame(spec);
    // The format comes from unpadded frames while the joined one is padded, so a frame may differ
    // from the format in padding and still join.
    const std::optional<Mp3Scan> format = Mp3Frames::scan(frames(FrameSpec{}, 2));
    ASSERT_TRUE(format);
    EXPECT_EQ(Mp3Frames::joinedFrameSamples(whole.left(100), whole.mid(100), *format), 1152);
    EXPECT_EQ(Mp3Frames::joinedFrameSamples(whole.left(2), whole.mid(2), *format), 1152) << "a cut inside the header";
    EXPECT_FALSE(Mp3Frames::joinedFrameSamples(whole.left(100), whole.mid(101), *format)) << "a byte short";
    EXPECT_FALSE(Mp3Frames::joinedFrameSamples(whole.left(100), whole.mid(100) + "x", *format)) << "a byte over";
    // Both sides must bring bytes: a whole frame on one side and nothing on the other is no join.
    EXPECT_FALSE(Mp3Frames::joinedFrameSamples(QByteArray(), whole, *format));
    EXPECT_FALSE(Mp3Frames::joinedFrameSamples(whole, QByteArray(), *format));

    FrameSpec mono = spec;
    mono.mono = true;
    const QByteArray monoFrame = frame(mono);
    // The halves fit together without a gap here; the frame is refused only because its channels
    // differ from the format's.
    EXPECT_FALSE(Mp3Frames::joinedFrameSamples(monoFrame.left(50), monoFrame.mid(50), *format)) << "other channels";
    FrameSpec other = spec;
    other.sampleRate = 48000;
    const QByteArray otherFrame = frame(other);
    EXPECT_FALSE(Mp3Frames::joinedFrameSamples(otherFrame.left(50), otherFrame.mid(50), *format)) << "other rate";
}

} // namespace
