#include "zorva_opus.h"

#include "plugin_test_audio.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <memory>

using namespace zorva::plugintest;

namespace {

struct OpusHandleCloser {
    void operator()(void* handle) const { zorva_opus_destroy(handle); }
};
using OpusHandle = std::unique_ptr<void, OpusHandleCloser>;

// The voice link's settings by default: 24,000 bit/s, 10 % loss expected.
OpusHandle makeOpusHandle(int rate, int channels, int bitrate = 24000)
{
    int32_t error = 12345;
    OpusHandle handle(zorva_opus_create(rate, channels, bitrate, 10, &error));
    EXPECT_EQ(error, ZORVA_OPUS_OK);
    return handle;
}

// Encodes `frames` consecutive 20 ms frames of the test sine: one packet each.
std::vector<std::vector<uint8_t>> encodeSineFrames(void* handle, double hz, int rate, int channels, int frames)
{
    const int frameSamples = rate / 50;
    std::vector<std::vector<uint8_t>> packets;
    for (int index = 0; index < frames; ++index) {
        const std::vector<int16_t> pcm = sineFrames(hz, rate, channels, index * frameSamples, frameSamples);
        std::memcpy(zorva_opus_pcm_in(handle), pcm.data(), pcm.size() * sizeof(int16_t));
        const int32_t length = zorva_opus_encode(handle, frameSamples);
        EXPECT_GT(length, 0) << "frame " << index;
        EXPECT_LE(length, ZORVA_OPUS_MAX_PACKET);
        if (length <= 0)
            return packets;
        const uint8_t* out = zorva_opus_packet_out(handle);
        packets.emplace_back(out, out + length);
    }
    return packets;
}

// Decodes one packet through the handle's packet input: the samples, or none.
std::vector<int16_t> decodeOpusPacket(void* handle, const std::vector<uint8_t>& packet, int channels)
{
    std::memcpy(zorva_opus_packet_in(handle), packet.data(), packet.size());
    const int32_t samples = zorva_opus_decode(handle, static_cast<int32_t>(packet.size()), ZORVA_OPUS_MAX_SAMPLES);
    if (samples <= 0)
        return {};
    const int16_t* out = zorva_opus_pcm_out(handle);
    return {out, out + samples * channels};
}

} // namespace

TEST(ZorvaOpusCreateTest, RefusesParametersOutOfRange)
{
    struct Case {
        int32_t rate, channels, bitrate, loss;
    };
    const Case cases[] = {{44100, 1, 24000, 10}, {0, 1, 24000, 10},   {16001, 1, 24000, 10}, {16000, 3, 24000, 10},
                          {16000, 0, 24000, 10}, {16000, 1, 0, 10},    {16000, 1, -24000, 10}, {16000, 1, 24000, 101},
                          {16000, 1, 24000, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << c.bitrate << " bit/s, loss "
                                        << c.loss);
        int32_t error = 12345;
        EXPECT_EQ(zorva_opus_create(c.rate, c.channels, c.bitrate, c.loss, &error), nullptr);
        EXPECT_EQ(error, ZORVA_OPUS_BAD_ARGUMENT);
        EXPECT_EQ(zorva_opus_create(c.rate, c.channels, c.bitrate, c.loss, nullptr), nullptr);
    }
}

TEST(ZorvaOpusCreateTest, MakesAHandleForEveryOpusRateAndBothChannelCounts)
{
    for (const int rate : {8000, 12000, 16000, 24000, 48000}) {
        for (const int channels : {1, 2}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " ch");
            int32_t error = 12345;
            OpusHandle handle(zorva_opus_create(rate, channels, 24000, 10, &error));
            ASSERT_NE(handle, nullptr);
            EXPECT_EQ(error, ZORVA_OPUS_OK);
            // The loss bounds are inclusive, and the error cell may be left out.
            OpusHandle edges(zorva_opus_create(rate, channels, 1, 100, nullptr));
            EXPECT_NE(edges, nullptr);
            OpusHandle none(zorva_opus_create(rate, channels, 24000, 0, nullptr));
            EXPECT_NE(none, nullptr);
        }
    }
}

TEST(ZorvaOpusArgumentsTest, ANullHandleIsRefusedEverywhere)
{
    EXPECT_EQ(zorva_opus_pcm_in(nullptr), nullptr);
    EXPECT_EQ(zorva_opus_pcm_out(nullptr), nullptr);
    EXPECT_EQ(zorva_opus_packet_in(nullptr), nullptr);
    EXPECT_EQ(zorva_opus_packet_out(nullptr), nullptr);
    EXPECT_EQ(zorva_opus_encode(nullptr, 320), ZORVA_OPUS_BAD_ARGUMENT);
    EXPECT_EQ(zorva_opus_decode(nullptr, 10, 320), ZORVA_OPUS_BAD_ARGUMENT);
    EXPECT_EQ(zorva_opus_conceal(nullptr, 320), ZORVA_OPUS_BAD_ARGUMENT);
    EXPECT_EQ(zorva_opus_recover(nullptr, 10, 320), ZORVA_OPUS_BAD_ARGUMENT);
    zorva_opus_reset(nullptr);
    zorva_opus_destroy(nullptr);
}

TEST(ZorvaOpusArgumentsTest, CountsAreCheckedBeforeLibopusSeesThem)
{
    OpusHandle speech = makeOpusHandle(16000, 1);
    OpusHandle wide = makeOpusHandle(48000, 1);
    ASSERT_TRUE(speech && wide);
    // A packet the decoder accepts, for the calls that need one in the packet input.
    const std::vector<std::vector<uint8_t>> packets = encodeSineFrames(speech.get(), 440, 16000, 1, 1);
    ASSERT_EQ(packets.size(), 1u);
    const auto length = static_cast<int32_t>(packets[0].size());

    struct Case {
        const char* call;
        std::function<int32_t()> run;
        int32_t expected; // 0: a count from libopus itself, checked apart
    };
    void* h = speech.get();
    const std::vector<Case> cases = {
        {"encode 0", [&] { return zorva_opus_encode(h, 0); }, ZORVA_OPUS_BAD_ARGUMENT},
        {"encode -320", [&] { return zorva_opus_encode(h, -320); }, ZORVA_OPUS_BAD_ARGUMENT},
        {"encode 5761", [&] { return zorva_opus_encode(h, 5761); }, ZORVA_OPUS_TOO_LARGE},
        // 5,760 samples pass the checks; at 16 kHz they are no Opus frame (360 ms),
        // which libopus itself answers with its bad-argument code.
        {"encode 5760 at 16 kHz", [&] { return zorva_opus_encode(h, 5760); }, -1},
        {"encode 5760 at 48 kHz", [&] { return zorva_opus_encode(wide.get(), 5760) > 0 ? 0 : -999; }, 0},
        {"decode 1276 bytes", [&] { return zorva_opus_decode(h, 1276, 320); }, ZORVA_OPUS_TOO_LARGE},
        {"decode 0 bytes", [&] { return zorva_opus_decode(h, 0, 320); }, ZORVA_OPUS_BAD_ARGUMENT},
        {"decode at most 0", [&] { return zorva_opus_decode(h, length, 0); }, ZORVA_OPUS_BAD_ARGUMENT},
        {"decode at most 5761", [&] { return zorva_opus_decode(h, length, 5761); }, ZORVA_OPUS_TOO_LARGE},
        {"conceal 0", [&] { return zorva_opus_conceal(h, 0); }, ZORVA_OPUS_BAD_ARGUMENT},
        {"conceal 5761", [&] { return zorva_opus_conceal(h, 5761); }, ZORVA_OPUS_TOO_LARGE},
        {"recover 1276 bytes", [&] { return zorva_opus_recover(h, 1276, 320); }, ZORVA_OPUS_TOO_LARGE},
        {"recover -1 bytes", [&] { return zorva_opus_recover(h, -1, 320); }, ZORVA_OPUS_BAD_ARGUMENT},
        {"recover 0 samples", [&] { return zorva_opus_recover(h, length, 0); }, ZORVA_OPUS_BAD_ARGUMENT},
        {"recover 5761 samples", [&] { return zorva_opus_recover(h, length, 5761); }, ZORVA_OPUS_TOO_LARGE},
    };
    for (const Case& c : cases) {
        std::memcpy(zorva_opus_packet_in(h), packets[0].data(), packets[0].size());
        EXPECT_EQ(c.run(), c.expected) << c.call;
    }
}

TEST(ZorvaOpusArgumentsTest, LibopusCodesPassThroughUnchanged)
{
    OpusHandle handle = makeOpusHandle(16000, 1);
    ASSERT_TRUE(handle);
    // A code-3 packet (several frames) whose frame-count byte is missing.
    zorva_opus_packet_in(handle.get())[0] = 0xFF;
    EXPECT_EQ(zorva_opus_decode(handle.get(), 1, 320), -4); // OPUS_INVALID_PACKET
    // 7 ms is no Opus frame length.
    EXPECT_EQ(zorva_opus_encode(handle.get(), 112), -1); // OPUS_BAD_ARG
}

TEST(ZorvaOpusArgumentsTest, CountsOfSamplesComeBackPerChannel)
{
    OpusHandle handle = makeOpusHandle(16000, 1);
    ASSERT_TRUE(handle);
    EXPECT_EQ(zorva_opus_conceal(handle.get(), 320), 320);
    const auto packets = encodeSineFrames(handle.get(), 440, 16000, 1, 2);
    ASSERT_EQ(packets.size(), 2u);
    std::memcpy(zorva_opus_packet_in(handle.get()), packets[1].data(), packets[1].size());
    EXPECT_EQ(zorva_opus_recover(handle.get(), static_cast<int32_t>(packets[1].size()), 320), 320);
    EXPECT_EQ(zorva_opus_decode(handle.get(), static_cast<int32_t>(packets[1].size()), 5760), 320);

    OpusHandle stereo = makeOpusHandle(48000, 2);
    ASSERT_TRUE(stereo);
    EXPECT_EQ(zorva_opus_conceal(stereo.get(), 960), 960);
}

TEST(ZorvaOpusToneTest, ASineComesBackAtItsFrequency)
{
    struct Case {
        int rate, channels;
        double hz;
        int bitrate;
    };
    // Stereo at 64,000 bit/s: at speech rates the encoder folds the channels together.
    for (const Case c : {Case{16000, 1, 440, 24000}, Case{16000, 1, 1000, 24000}, Case{48000, 2, 440, 64000},
                         Case{8000, 1, 300, 24000}}) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz at " << c.rate << " Hz, " << c.channels << " ch");
        OpusHandle handle = makeOpusHandle(c.rate, c.channels, c.bitrate);
        ASSERT_TRUE(handle);
        constexpr int kFrames = 25;
        const auto packets = encodeSineFrames(handle.get(), c.hz, c.rate, c.channels, kFrames);
        ASSERT_EQ(packets.size(), static_cast<std::size_t>(kFrames));
        std::vector<int16_t> decoded;
        for (const auto& packet : packets) {
            const std::vector<int16_t> frame = decodeOpusPacket(handle.get(), packet, c.channels);
            ASSERT_EQ(frame.size(), static_cast<std::size_t>(c.rate / 50 * c.channels));
            decoded.insert(decoded.end(), frame.begin(), frame.end());
        }
        // The last 200 ms: past the codec's start-up delay.
        const std::span<const int16_t> settled(decoded.data() + decoded.size() * 15 / kFrames,
                                               decoded.size() * 10 / kFrames);
        for (int channel = 0; channel < c.channels; ++channel) {
            const std::vector<double> signal = channelOf(settled, c.channels, channel);
            const double expectedHz = c.hz * (1.0 + channel / 2.0);
            EXPECT_NEAR(dominantFrequency(signal, c.rate), expectedHz, 3.0) << "channel " << channel;
            // Half of full scale in, as loud out within a few decibels (rms 0.354).
            EXPECT_NEAR(rms(signal), 0.5 / std::sqrt(2.0), 0.1) << "channel " << channel;
        }
    }
}

TEST(ZorvaOpusToneTest, ResetGivesBothCodersTheirFreshState)
{
    OpusHandle fresh = makeOpusHandle(16000, 1);
    OpusHandle used = makeOpusHandle(16000, 1);
    ASSERT_TRUE(fresh && used);
    const auto first = encodeSineFrames(fresh.get(), 440, 16000, 1, 1);
    const auto stream = encodeSineFrames(used.get(), 440, 16000, 1, 10);
    ASSERT_EQ(stream.size(), 10u);

    // The decoder of a used handle carries the tone on through a loss...
    ASSERT_EQ(decodeOpusPacket(used.get(), stream[9], 1).size(), 320u);
    ASSERT_EQ(zorva_opus_conceal(used.get(), 320), 320);
    const int16_t* concealed = zorva_opus_pcm_out(used.get());
    EXPECT_GT(rms(channelOf({concealed, 320}, 1, 0)), 0.05);

    // ...and after a reset has nothing to carry on: a fresh decoder's silence.
    zorva_opus_reset(used.get());
    ASSERT_EQ(zorva_opus_conceal(used.get(), 320), 320);
    EXPECT_EQ(rms(channelOf({zorva_opus_pcm_out(used.get()), 320}, 1, 0)), 0.0);

    // The encoder starts over with the same settings: the first frame comes out as a
    // fresh handle's does.
    const auto again = encodeSineFrames(used.get(), 440, 16000, 1, 1);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], first[0]);
}

namespace {

// An Ogg Opus file (RFC 7845) of 20 ms packets at `rate`, mono: OpusHead and OpusTags
// pages, then one page per packet, with the page checksums of RFC 3533.
class OggOpusFileWriter {
public:
    explicit OggOpusFileWriter(int inputRate) : m_inputRate(inputRate) {}

    QByteArray write(const std::vector<std::vector<uint8_t>>& packets, int preSkip)
    {
        QByteArray head("OpusHead");
        head.append(char(1)); // version
        head.append(char(1)); // channels
        appendLittle(head, static_cast<uint32_t>(preSkip), 2);
        appendLittle(head, static_cast<uint32_t>(m_inputRate), 4);
        appendLittle(head, 0, 2); // output gain
        head.append(char(0));     // channel mapping family: mono or stereo, no table
        QByteArray tags("OpusTags");
        const QByteArray vendor("zorva plug-in test");
        appendLittle(tags, static_cast<uint32_t>(vendor.size()), 4);
        tags.append(vendor);
        appendLittle(tags, 0, 4); // no comments

        QByteArray file;
        file.append(page(head, 0x02, 0));
        file.append(page(tags, 0x00, 0));
        // A page's granule position counts the 48 kHz samples of every packet up to its
        // end, those that the pre-skip hides included.
        uint64_t granule = 0;
        for (std::size_t i = 0; i < packets.size(); ++i) {
            granule += 960; // 20 ms at 48 kHz, the rate Ogg Opus counts in
            const QByteArray body(reinterpret_cast<const char*>(packets[i].data()),
                                  static_cast<qsizetype>(packets[i].size()));
            file.append(page(body, i + 1 == packets.size() ? 0x04 : 0x00, granule));
        }
        return file;
    }

private:
    static void appendLittle(QByteArray& out, uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }

    static uint32_t oggChecksum(const QByteArray& bytes)
    {
        uint32_t crc = 0;
        for (const char byte : bytes) {
            crc ^= static_cast<uint32_t>(static_cast<uint8_t>(byte)) << 24;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
        return crc;
    }

    QByteArray page(const QByteArray& packet, char flags, uint64_t granule)
    {
        QByteArray out("OggS");
        out.append(char(0)); // stream structure version
        out.append(flags);
        appendLittle(out, granule, 8);
        appendLittle(out, kSerial, 4);
        appendLittle(out, m_sequence++, 4);
        const qsizetype checksumAt = out.size();
        appendLittle(out, 0, 4);
        // Lacing: 255s and a last value below 255 (0 when the size is a multiple of 255).
        QByteArray lacing;
        qsizetype left = packet.size();
        while (left >= 255) {
            lacing.append(static_cast<char>(255));
            left -= 255;
        }
        lacing.append(static_cast<char>(left));
        out.append(static_cast<char>(lacing.size()));
        out.append(lacing);
        out.append(packet);
        const uint32_t crc = oggChecksum(out);
        for (int i = 0; i < 4; ++i)
            out[checksumAt + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
        return out;
    }

    static constexpr uint32_t kSerial = 0x5A4F5256;
    int m_inputRate;
    uint32_t m_sequence = 0;
};

} // namespace

TEST(ZorvaOpusToneTest, PacketsInAnOggFileDecodeWithOpusdec)
{
    OpusHandle handle = makeOpusHandle(16000, 1);
    ASSERT_TRUE(handle);
    constexpr int kFrames = 50;
    const auto packets = encodeSineFrames(handle.get(), 440, 16000, 1, kFrames);
    ASSERT_EQ(packets.size(), static_cast<std::size_t>(kFrames));

    zorva::test::TempDir folder;
    const QString rawPath = folder.path(QStringLiteral("tone.raw"));
    // 312 samples at 48 kHz: the encoder's lookahead at 16 kHz (104 samples), which a
    // player skips at the start.
    constexpr int kPreSkip = 312;
    const QString opusPath =
        folder.write(QStringLiteral("tone.opus"), OggOpusFileWriter(16000).write(packets, kPreSkip));
    QProcess opusdec;
    opusdec.start(QStringLiteral("opusdec"),
                  {QStringLiteral("--quiet"), QStringLiteral("--no-dither"), QStringLiteral("--rate"),
                   QStringLiteral("16000"), opusPath, rawPath});
    ASSERT_TRUE(opusdec.waitForFinished(60000));
    ASSERT_EQ(opusdec.exitCode(), 0) << opusdec.readAllStandardError().toStdString();
    QFile raw(rawPath);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    std::vector<int16_t> decoded(static_cast<std::size_t>(bytes.size()) / 2);
    std::memcpy(decoded.data(), bytes.constData(), decoded.size() * 2);

    // A page with a wrong checksum is skipped, so every packet played means every page
    // was whole: one second less the pre-skip.
    EXPECT_EQ(decoded.size(), static_cast<std::size_t>(kFrames * 320 - kPreSkip / 3));
    const std::vector<double> signal = channelOf(decoded, 1, 0);
    const std::span<const double> settled(signal.data() + signal.size() / 2, signal.size() / 2);
    EXPECT_NEAR(dominantFrequency(settled, 16000), 440.0, 2.0);
    EXPECT_NEAR(rms(settled), 0.5 / std::sqrt(2.0), 0.1);
}

TEST(ZorvaOpusBindingTest, TheTwelveExportsBindByNameFromTheBuiltLibrary)
{
    const QByteArray buildDir = qgetenv("ZORVA_TEST_BUILD_DIR");
    ASSERT_FALSE(buildDir.isEmpty()) << "CTest sets ZORVA_TEST_BUILD_DIR";
    // Where the application's build facts say the library is.
    const QByteArray path = buildDir + "/packages/lib/libzorva_opus.so";
    void* library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const std::array names = {"zorva_opus_create",     "zorva_opus_destroy",    "zorva_opus_pcm_in",
                              "zorva_opus_pcm_out",    "zorva_opus_packet_in",  "zorva_opus_packet_out",
                              "zorva_opus_encode",     "zorva_opus_decode",     "zorva_opus_conceal",
                              "zorva_opus_recover",    "zorva_opus_reset",      "zorva_opus_version"};
    for (const char* name : names)
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // Nothing but the interface is exported.
    EXPECT_EQ(dlsym(library, "zorvaOpusCheckSamples"), nullptr);

    const auto version = reinterpret_cast<zorva_opus_version_fn>(dlsym(library, "zorva_opus_version"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strncmp(version(), "libopus ", 8), 0) << version();
    dlclose(library);
}
