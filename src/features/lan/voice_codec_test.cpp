// The voice codecs. PCM concealment is checked against values worked out by hand;
// Opus runs on the real plug-in library of this build (libopus behind it), and the
// fallback is shown by pointing the binding at files that are not that library.

#include "features/lan/voice_codec.h"

#include "support/interface_language.h"
#include "support/temp_dir.h"
#include "support/voice_link_support.h"
#include "utils/build_info.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zorva {
namespace {

std::vector<int16_t> pcmCodecConstant(int16_t value, size_t count = 320) { return std::vector<int16_t>(count, value); }

TEST(PcmVoiceCodecTest, CodesSamplesAsLittleEndianBytes)
{
    PcmVoiceCodec codec;
    EXPECT_EQ(codec.id(), 1);
    EXPECT_EQ(codec.encode({1, -1, 0x1234, -32768, 32767}).toHex(' '), QByteArray("01 00 ff ff 34 12 00 80 ff 7f"));
    EXPECT_EQ(codec.decode(QByteArray::fromHex("0100ffff3412008" "0ff7f")),
              (std::vector<int16_t>{1, -1, 0x1234, -32768, 32767}));
    // A trailing odd byte is half a sample.
    EXPECT_EQ(codec.decode(QByteArray(641, '\0')).size(), 320u);
    EXPECT_FALSE(codec.recoverFrom(QByteArray(640, '\x01'), 20)) << "PCM carries no recovery data";
}

TEST(PcmVoiceCodecTest, ConcealsWithTheLastFrameAtSeventyPerCentFadingOut)
{
    PcmVoiceCodec codec;
    EXPECT_EQ(codec.conceal(20), pcmCodecConstant(0)) << "nothing decoded yet: silence";

    codec.decode(codec.encode(pcmCodecConstant(1000)));
    const std::vector<int16_t> gap = codec.conceal(20);
    ASSERT_EQ(gap.size(), 320u);
    EXPECT_EQ(gap[0], 700);
    EXPECT_EQ(gap[160], 350);
    EXPECT_EQ(gap[319], 2) << "1000 x 1/320 x 0.7 = 2.1875";
    // Every gap starts again from the last frame heard, not from the last gap.
    EXPECT_EQ(codec.conceal(20), gap);
    // A 40 ms gap repeats the 20 ms frame while fading over the whole gap.
    const std::vector<int16_t> longGap = codec.conceal(40);
    ASSERT_EQ(longGap.size(), 640u);
    EXPECT_EQ(longGap[320], 350);

    // Halves go away from zero, below it too: -5 x 0.7 = -3.5 -> -4; -5 x 0.5 x 0.7 = -1.75 -> -2.
    codec.decode(codec.encode(pcmCodecConstant(-5, 4)));
    const std::vector<int16_t> quiet = codec.conceal(20);
    EXPECT_EQ(quiet[0], -4);
    EXPECT_EQ(quiet[160], -2);
    // The last frame's samples repeat in turn.
    codec.decode(codec.encode({100, 200}));
    const std::vector<int16_t> alternating = codec.conceal(20);
    EXPECT_EQ(alternating[0], 70);
    EXPECT_EQ(alternating[1], 140) << "200 x 319/320 x 0.7 = 139.5625";

    codec.reset();
    EXPECT_EQ(codec.conceal(20), pcmCodecConstant(0)) << "a reset forgets the last frame";
    codec.decode(QByteArray());
    EXPECT_EQ(codec.conceal(20), pcmCodecConstant(0)) << "an empty last frame gives silence";
}

class OpusVoiceCodecTest : public ::testing::Test {
protected:
    static QString installedLibrary() { return QFile::decodeName(buildinfo::opusLibrary()); }
    void SetUp() override
    {
        if (!QFile::exists(installedLibrary()))
            GTEST_SKIP() << "the Opus plug-in library is not built: " << installedLibrary().toStdString();
    }
    // 20 ms frames of a 440 Hz tone, in turn.
    static std::vector<int16_t> toneFrame(int index) { return test::samplesOf(test::toneBytes(440, index * 320, 320)); }
};

TEST_F(OpusVoiceCodecTest, CarriesATone)
{
    ZorvaOpusLibrary library(installedLibrary());
    std::unique_ptr<OpusVoiceCodec> codec = OpusVoiceCodec::tryCreate(library);
    ASSERT_TRUE(codec);
    EXPECT_EQ(codec->id(), 2);
    std::vector<int16_t> heard;
    for (int i = 0; i < 25; ++i) {
        const QByteArray packet = codec->encode(toneFrame(i));
        EXPECT_GT(packet.size(), 0);
        EXPECT_LE(packet.size(), 200) << "about 60 bytes at 24 kbit/s";
        const std::vector<int16_t> samples = codec->decode(packet);
        ASSERT_EQ(samples.size(), 320u);
        heard.insert(heard.end(), samples.begin(), samples.end());
    }
    // The codec's own delay aside, the second half is the tone.
    const std::vector<int16_t> settled(heard.begin() + 4000, heard.end());
    EXPECT_NEAR(test::crossingHz(settled), 440.0, 5.0);
    EXPECT_GT(test::rms(settled), 4000.0);
}

TEST_F(OpusVoiceCodecTest, RebuildsAndConcealsLostFramesAndFailsAsTheLibraryRefuses)
{
    // However the test ends, the suites after it read the interface in Arabic.
    struct ArabicAfter {
        ~ArabicAfter() { test::useInterfaceLanguage(u"ar"_qs); }
    } arabicAfter;
    test::useInterfaceLanguage(u"en"_qs);
    ZorvaOpusLibrary library(installedLibrary());
    std::unique_ptr<OpusVoiceCodec> codec = OpusVoiceCodec::tryCreate(library);
    ASSERT_TRUE(codec);
    std::vector<QByteArray> packets;
    for (int i = 0; i < 10; ++i)
        packets.push_back(codec->encode(toneFrame(i)));
    for (int i = 0; i < 8; ++i)
        codec->decode(packets[size_t(i)]);
    // Frame 8 is lost: packet 9 carries its low-rate copy.
    const std::optional<std::vector<int16_t>> rebuilt = codec->recoverFrom(packets[9], 20);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->size(), 320u);
    EXPECT_GT(test::rms(*rebuilt), 1000.0) << "the rebuilt frame is the tone, not silence";
    EXPECT_EQ(codec->conceal(20).size(), 320u);
    EXPECT_FALSE(codec->recoverFrom(QByteArray(), 20));

    try {
        codec->encode(std::vector<int16_t>(5'761, 0));
        ADD_FAILURE() << "5,761 samples encode";
    } catch (const VoiceCodecException& e) {
        EXPECT_EQ(e.message(), u"Couldn't encode the audio."_qs);
    }
    test::useInterfaceLanguage(u"ar"_qs);
    try {
        codec->decode(QByteArray(1'276, '\x01'));
        ADD_FAILURE() << "a packet over 1,275 bytes decodes";
    } catch (const VoiceCodecException& e) {
        EXPECT_EQ(e.message(), u"تعذّر فكّ ترميز مقطع الصوت."_qs);
    }

    codec->dispose();
    codec->dispose();
    EXPECT_EQ(codec->conceal(20), std::vector<int16_t>(320, 0)) << "a disposed codec conceals with silence";
    EXPECT_THROW(codec->encode(toneFrame(0)), VoiceCodecException);
}

TEST_F(OpusVoiceCodecTest, FallsBackWhenTheLibraryIsAbsentAndNeverTriesAgain)
{
    test::TempDir dir;
    const QString missing = dir.path() + u"/libzorva_opus.so"_qs;
    ZorvaOpusLibrary absent(missing);
    EXPECT_FALSE(OpusVoiceCodec::tryCreate(absent));
    EXPECT_TRUE(absent.tried());
    // The library appears after the first try: binding is not tried again this run.
    ASSERT_TRUE(QFile::copy(installedLibrary(), missing));
    EXPECT_FALSE(OpusVoiceCodec::tryCreate(absent));
    EXPECT_FALSE(ZorvaOpus::open(absent));
    // The same file under a fresh binding does bind: it was the first try that counted.
    ZorvaOpusLibrary late(missing);
    EXPECT_TRUE(OpusVoiceCodec::tryCreate(late));

    // A library without the twelve exports, and a relative name, bind nothing.
    ZorvaOpusLibrary other(QFile::decodeName(buildinfo::pcmPlayerLibrary()));
    EXPECT_FALSE(OpusVoiceCodec::tryCreate(other));
    ZorvaOpusLibrary relative(u"libzorva_opus.so"_qs);
    EXPECT_FALSE(OpusVoiceCodec::tryCreate(relative));
}

} // namespace
} // namespace zorva
