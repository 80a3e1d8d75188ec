/*
 * Checks the player through its C interface, in two groups. The first makes calls that are
 * answered before any audio device is opened, and binds the built library's exports by name. The
 * second plays into a private sound server while a parec process records the output's monitor, so
 * its tests judge what was heard and not only what the calls returned. Recorded bytes gather in
 * one buffer, become a signal, and are measured by the span where they are loud, their main
 * frequency and their level. A recording has to run before the tone is written, or the tone's
 * start would be missing from it.
 */
#include "zorva_pcm_player.h"

#include "plugin_test_audio.h"
#include "support/sound_server.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

using namespace zorva::plugintest;

namespace {

struct PcmPlayerCloser {
    void operator()(zorva_pcm_player* player) const { zorva_pcm_player_destroy(player); }
};
using PcmPlayer = std::unique_ptr<zorva_pcm_player, PcmPlayerCloser>;

// Copies the text, so the result stays as it was when a later call replaces the player's own
// message.
std::string pcmPlayerMessage(const PcmPlayer& player)
{
    return zorva_pcm_player_error_message(player.get());
}

} // namespace

// Calls that never reach the sound system: these run without one.
TEST(PcmPlayerCallsTest, ANullPlayerIsRefused)
{
    EXPECT_EQ(zorva_pcm_player_start(nullptr, 16000, 1), ZORVA_PCM_PLAYER_BAD_ARGS);
    const uint8_t bytes[] = {0, 0};
    EXPECT_EQ(zorva_pcm_player_write(nullptr, bytes, 2), ZORVA_PCM_PLAYER_BAD_ARGS);
    EXPECT_EQ(zorva_pcm_player_queued_bytes(nullptr), ZORVA_PCM_PLAYER_BAD_ARGS);
    EXPECT_STREQ(zorva_pcm_player_error_message(nullptr), "");
    zorva_pcm_player_flush(nullptr);
    zorva_pcm_player_stop(nullptr);
    zorva_pcm_player_destroy(nullptr);
}

TEST(PcmPlayerCallsTest, ErrorCodesHaveTheirNames)
{
    struct Case {
        int32_t code;
        const char* name;
    };
    // The last three are no errors: the OK result, a positive number such as the byte count a
    // write returns, and a negative one without a name. A caller can thus pass any result and take
    // a null name as "not an error with a name".
    for (const Case c : {Case{ZORVA_PCM_PLAYER_BAD_ARGS, "bad_args"}, Case{ZORVA_PCM_PLAYER_NOT_STARTED, "not_started"},
                         Case{ZORVA_PCM_PLAYER_START_FAILED, "start_failed"},
                         Case{ZORVA_PCM_PLAYER_NO_DEVICE, "no_device"}, Case{ZORVA_PCM_PLAYER_OK, nullptr},
                         Case{16000, nullptr}, Case{-5, nullptr}}) {
        const char* name = zorva_pcm_player_error_code(c.code);
        if (c.name)
            EXPECT_STREQ(name, c.name) << c.code;
        else
            EXPECT_EQ(name, nullptr) << c.code;
    }
}

TEST(PcmPlayerCallsTest, StartRefusesFormatsOtherThanMonoOrStereoAtAPositiveRate)
{
    PcmPlayer player(zorva_pcm_player_create());
    ASSERT_TRUE(player);
    EXPECT_STREQ(zorva_pcm_player_error_message(player.get()), "");
    struct Case {
        int32_t rate, channels;
    };
    // Each case breaks one half of the check only: the first two have a good channel count, the
    // other three a good rate. They are turned away before the renderer is asked, so no audio
    // output is needed.
    for (const Case c : {Case{0, 1}, Case{-16000, 1}, Case{16000, 3}, Case{16000, 0}, Case{16000, -1}}) {
        EXPECT_EQ(zorva_pcm_player_start(player.get(), c.rate, c.channels), ZORVA_PCM_PLAYER_BAD_ARGS)
            << c.rate << " Hz x " << c.channels;
        EXPECT_EQ(pcmPlayerMessage(player), "sampleRate and channels must be positive");
    }
    // Nothing was started by them.
    const uint8_t bytes[] = {0, 0};
    // The arguments are good here, so this answer can only come from the missing stream.
    EXPECT_EQ(zorva_pcm_player_write(player.get(), bytes, 2), ZORVA_PCM_PLAYER_NOT_STARTED);
}

TEST(PcmPlayerCallsTest, WriteBeforeStartIsNotStarted)
{
    PcmPlayer player(zorva_pcm_player_create());
    ASSERT_TRUE(player);
    const uint8_t bytes[] = {0, 0};
    EXPECT_EQ(zorva_pcm_player_write(player.get(), bytes, 2), ZORVA_PCM_PLAYER_NOT_STARTED);
    EXPECT_EQ(pcmPlayerMessage(player), "the player is not running");
    // Flush, queuedBytes and stop work in every state.
    zorva_pcm_player_flush(player.get());
    // The count is read straight from the queue without asking for a running stream, so an idle
    // player answers 0 and not an error.
    EXPECT_EQ(zorva_pcm_player_queued_bytes(player.get()), 0);
    zorva_pcm_player_stop(player.get());
    EXPECT_EQ(zorva_pcm_player_write(player.get(), bytes, 2), ZORVA_PCM_PLAYER_NOT_STARTED);
}

TEST(PcmPlayerCallsTest, TheExportsBindByNameFromTheBuiltLibrary)
{
    const QByteArray buildDir = qgetenv("ZORVA_TEST_BUILD_DIR");
    ASSERT_FALSE(buildDir.isEmpty()) << "CTest sets ZORVA_TEST_BUILD_DIR";
    // Where the application's build facts say the library is.
    const QByteArray path = buildDir + "/packages/lib/libzorva_pcm_player.so";
    // RTLD_NOW resolves every function the library needs at once, so one that is missing fails
    // here with a text from dlerror and not at some later call.
    void* library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : {"zorva_pcm_player_create", "zorva_pcm_player_destroy", "zorva_pcm_player_start",
                             "zorva_pcm_player_write", "zorva_pcm_player_flush", "zorva_pcm_player_queued_bytes",
                             "zorva_pcm_player_stop", "zorva_pcm_player_error_code", "zorva_pcm_player_error_message",
                             "zorva_pcm_player_set_output"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // Finding a name does not show that it can be called, so one export is also called through the
    // pointer type for it. The pointer must not be used after dlclose.
    const auto codeName = reinterpret_cast<zorva_pcm_player_error_code_fn>(dlsym(library, "zorva_pcm_player_error_code"));
    ASSERT_NE(codeName, nullptr);
    EXPECT_STREQ(codeName(ZORVA_PCM_PLAYER_NOT_STARTED), "not_started");
    dlclose(library);
}

namespace {

// The player on a private sound server whose output's monitor the test records.
class PcmPlayerPlaybackTest : public ::testing::Test {
protected:
    // An upper limit for the waits below, not a pause: each ends as soon as its condition holds.
    static constexpr int kSoundWaitMs = 30000;
    static constexpr int kRecordRate = 16000;

    static void SetUpTestSuite()
    {
        // One server serves the whole suite, so what a test does to its outputs is still there for
        // the tests after it. Players and recorders are made anew for each test.
        sound = new zorva::test::SoundServer;
        ASSERT_TRUE(sound->start()) << "pulseaudio and pactl are needed";
    }
    static void TearDownTestSuite()
    {
        delete sound;
        sound = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(player); }
    void TearDown() override
    {
        // Also reached when an assertion ended the test early, with parec still recording. Waiting
        // after the kill lets the process end before its QProcess is destroyed.
        if (recorder.state() != QProcess::NotRunning) {
            recorder.kill();
            recorder.waitForFinished(5000);
        }
    }

    // Records the output's monitor as 16 kHz mono until stopRecording.
    bool startRecording(const QString& output = zorva::test::SoundServer::kOutput)
    {
        // The format asked for here fixes the arithmetic of all that follows: 16,000 samples of 2
        // bytes make 32,000 bytes a second.
        recorder.start(QStringLiteral("parec"),
                       {QStringLiteral("--server=") + sound->address(),
                        QStringLiteral("--device=") + output + QStringLiteral(".monitor"),
                        QStringLiteral("--rate=%1").arg(kRecordRate), QStringLiteral("--channels=1"),
                        QStringLiteral("--format=s16le"), QStringLiteral("--latency-msec=20")});
        if (!recorder.waitForStarted(10000))
            return false;
        // Under way once its first sound (silence) arrives.
        return QTest::qWaitFor([this] { return takeRecorded() > 0; }, kSoundWaitMs);
    }
    // Waits until `seconds` more have been recorded.
    bool recordFor(double seconds)
    {
        // Counts on from what was last taken: 1.5 s asks for 48,000 bytes more. Sound that parec
        // has delivered since then but nobody has read yet counts towards them.
        const auto wanted = static_cast<qsizetype>(recorded.size() + seconds * kRecordRate * 2);
        // The wait runs the event loop between its checks, which is how QProcess gets to collect
        // parec's output.
        return QTest::qWaitFor([&] { return takeRecorded() >= wanted; }, kSoundWaitMs);
    }
    qsizetype takeRecorded()
    {
        recorded.append(recorder.readAllStandardOutput());
        return recorded.size();
    }
    std::vector<double> recordedSignal() const
    {
        // Half the byte count, rounded down: a read can end in the middle of a sample, and the odd
        // byte is left out. 5 bytes give 2 samples.
        std::vector<int16_t> samples(static_cast<std::size_t>(recorded.size() / 2));
        std::memcpy(samples.data(), recorded.constData(), samples.size() * 2);
        return channelOf(samples, 1, 0);
    }

    int32_t writeTone(double hz, int milliseconds)
    {
        // 16 frames a millisecond at 16 kHz: 400 ms are 6,400 samples, or 12,800 bytes. The player
        // must have been started as 16 kHz mono, or the same bytes would play at another pitch and
        // length.
        const std::vector<int16_t> tone = sineFrames(hz, 16000, 1, 0, 16 * milliseconds);
        return zorva_pcm_player_write(player.get(), reinterpret_cast<const uint8_t*>(tone.data()),
                                      static_cast<int32_t>(tone.size() * 2));
    }

    static inline zorva::test::SoundServer* sound = nullptr;
    PcmPlayer player{zorva_pcm_player_create()};
    QProcess recorder;
    QByteArray recorded;
};

// Where the recording is loud: [first, last] sample indices, or {-1, -1}.
std::pair<long, long> pcmLoudSpan(const std::vector<double>& signal)
{
    // Both stay -1 when nothing is loud, so a caller has to check the first before using it as an
    // offset.
    long first = -1;
    long last = -1;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        // A sine falls below this limit around each zero crossing, so the span reaches from the
        // first loud sample to the last and takes in the quiet ones between.
        if (std::abs(signal[i]) > 0.1) {
            if (first < 0)
                first = static_cast<long>(i);
            last = static_cast<long>(i);
        }
    }
    return {first, last};
}

} // namespace

TEST_F(PcmPlayerPlaybackTest, StartsOnceAndKeepsItsFirstFormatUntilStopped)
{
    ASSERT_EQ(zorva_pcm_player_start(player.get(), 16000, 1), ZORVA_PCM_PLAYER_OK) << pcmPlayerMessage(player);
    EXPECT_EQ(zorva_pcm_player_start(player.get(), 48000, 2), ZORVA_PCM_PLAYER_OK);
    // Even a format it would refuse: a running player answers at once.
    EXPECT_EQ(zorva_pcm_player_start(player.get(), 16000, 3), ZORVA_PCM_PLAYER_OK);
    // 500 ms of 16 kHz mono, not of 48 kHz stereo (96,000 bytes): the last 16,000.
    const std::vector<uint8_t> bytes(20000, 0);
    // 16,000 samples a second × 2 bytes × 0.5 s is 16,000 bytes, so a write of 20,000 overfills
    // the ring and the answer is its full size. Had the second start taken effect, all 20,000
    // would have fitted.
    EXPECT_EQ(zorva_pcm_player_write(player.get(), bytes.data(), 20000), 16000);

    // The two halves of the argument check: a length without a pointer here, a negative length
    // with a good pointer below.
    EXPECT_EQ(zorva_pcm_player_write(player.get(), nullptr, 2), ZORVA_PCM_PLAYER_BAD_ARGS);
    EXPECT_NE(pcmPlayerMessage(player).find("typed byte data"), std::string::npos) << pcmPlayerMessage(player);
    EXPECT_EQ(zorva_pcm_player_write(player.get(), bytes.data(), -1), ZORVA_PCM_PLAYER_BAD_ARGS);

    zorva_pcm_player_stop(player.get());
    EXPECT_EQ(zorva_pcm_player_queued_bytes(player.get()), 0);
    EXPECT_EQ(zorva_pcm_player_write(player.get(), bytes.data(), 2), ZORVA_PCM_PLAYER_NOT_STARTED);

    // A start after a stop takes the new format.
    ASSERT_EQ(zorva_pcm_player_start(player.get(), 48000, 2), ZORVA_PCM_PLAYER_OK) << pcmPlayerMessage(player);
    // 48,000 × 2 channels × 2 bytes × 0.5 s gives room for 96,000 bytes, so all 20,000 stay.
    EXPECT_EQ(zorva_pcm_player_write(player.get(), bytes.data(), 20000), 20000);
}

TEST_F(PcmPlayerPlaybackTest, PlaysTheToneAndThenSilence)
{
    ASSERT_TRUE(startRecording()) << "parec is needed";
    ASSERT_EQ(zorva_pcm_player_start(player.get(), 16000, 1), ZORVA_PCM_PLAYER_OK) << pcmPlayerMessage(player);
    EXPECT_EQ(writeTone(440, 400), 12800);
    // Far longer than the 0.4 s tone, so that the recording also holds the silence after it.
    ASSERT_TRUE(recordFor(1.5));
    zorva_pcm_player_stop(player.get());

    const std::vector<double> signal = recordedSignal();
    const auto [first, last] = pcmLoudSpan(signal);
    ASSERT_GE(first, 0) << "nothing was heard";
    // All of the 400 ms played, once.
    EXPECT_NEAR(static_cast<double>(last - first) / kRecordRate, 0.4, 0.02);
    const std::span<const double> tone(signal.data() + first, static_cast<std::size_t>(last - first));
    EXPECT_NEAR(dominantFrequency(tone, kRecordRate), 440.0, 3.0);
    // A sine's level is its peak divided by the square root of 2, so a peak of 0.5 gives about
    // 0.354.
    EXPECT_NEAR(rms(tone), 0.5 / std::sqrt(2.0), 0.1);
    // The ring ran dry: the speaker went quiet, it did not repeat or stop mid-stream.
    const auto quietFrom = static_cast<std::size_t>(last + kRecordRate / 50);
    // The quiet stretch starts 320 samples (20 ms) after the last loud one and is 3,200 samples
    // (200 ms) long. The check keeps the span below inside the recording.
    ASSERT_LT(quietFrom + kRecordRate / 5, signal.size());
    EXPECT_LT(rms(std::span<const double>(signal.data() + quietFrom, kRecordRate / 5)), 0.001);
}

TEST_F(PcmPlayerPlaybackTest, FlushDropsWhatWaits)
{
    ASSERT_TRUE(startRecording()) << "parec is needed";
    ASSERT_EQ(zorva_pcm_player_start(player.get(), 16000, 1), ZORVA_PCM_PLAYER_OK) << pcmPlayerMessage(player);
    EXPECT_EQ(writeTone(440, 400), 12800);
    zorva_pcm_player_flush(player.get());
    // The audio thread only takes from the ring, so nothing can refill it between the flush and
    // this question.
    EXPECT_EQ(zorva_pcm_player_queued_bytes(player.get()), 0);
    // Lets whatever the sink took before the flush play out, so that it does not run into the
    // second tone.
    ASSERT_TRUE(recordFor(1.0));
    // The speaker keeps running after a flush: a new piece plays.
    EXPECT_EQ(writeTone(660, 200), 6400);
    ASSERT_TRUE(recordFor(1.0));
    zorva_pcm_player_stop(player.get());

    const std::vector<double> signal = recordedSignal();
    const auto [first, last] = pcmLoudSpan(signal);
    ASSERT_GE(first, 0) << "nothing was heard";
    // What the sink had already taken may play (40 ms at most); then the second piece.
    const std::span<const double> heard(signal.data() + first, static_cast<std::size_t>(last - first));
    EXPECT_NEAR(dominantFrequency(heard, kRecordRate), 660.0, 3.0);
    const auto loud = std::count_if(heard.begin(), heard.end(), [](double v) { return std::abs(v) > 0.1; });
    // The 200 ms piece is loud for about 87 % of its samples; the flushed 400 ms would
    // have been as loud again twice over.
    EXPECT_LT(static_cast<double>(loud) / kRecordRate, 0.26);
    EXPECT_GT(static_cast<double>(loud) / kRecordRate, 0.15);
}

TEST_F(PcmPlayerPlaybackTest, ComesBackWhenTheOutputDeviceReturns)
{
    ASSERT_EQ(zorva_pcm_player_start(player.get(), 16000, 1), ZORVA_PCM_PLAYER_OK) << pcmPlayerMessage(player);
    // The output goes away under the running stream, and a new one takes its name.
    ASSERT_TRUE(sound->pactl({QStringLiteral("unload-module"), QStringLiteral("module-null-sink")}));
    // The new output has to carry the old name, since the recording here and the later tests look
    // for it under that name.
    ASSERT_FALSE(sound->loadModule(QStringLiteral("module-null-sink sink_name=") + zorva::test::SoundServer::kOutput)
                     .isEmpty());
    ASSERT_TRUE(startRecording());
    // The player was kept: writes still reach its ring, and it plays again on the new
    // output. The tone is topped up until the new output's monitor hears it.
    const bool heard = QTest::qWaitFor(
        [&] {
            // Less than 3,200 bytes is under 100 ms of sound. Adding 6,400 then leaves the ring
            // below 9,600 of its 16,000 bytes, so topping up never pushes out older audio, and the
            // tone is there whenever the speaker returns.
            if (zorva_pcm_player_queued_bytes(player.get()) < 3200) {
                EXPECT_GT(writeTone(440, 200), 0);
            }
            takeRecorded();
            return pcmLoudSpan(recordedSignal()).first >= 0;
        },
        kSoundWaitMs);
    // The speaker looks after its sink once a second and tries again at each look while opening
    // fails, so the wait has room for many tries.
    ASSERT_TRUE(heard) << "the speaker did not come back";
    // The wait above ends at the first loud sample, too little to measure a frequency from.
    ASSERT_TRUE(recordFor(0.3));
    zorva_pcm_player_stop(player.get());
    const std::vector<double> signal = recordedSignal();
    const auto [first, last] = pcmLoudSpan(signal);
    const std::span<const double> tone(signal.data() + first, static_cast<std::size_t>(last - first));
    EXPECT_NEAR(dominantFrequency(tone, kRecordRate), 440.0, 3.0);
}

// A chosen output takes the running stream with what its ring holds; an output the
// system does not list is refused and changes nothing; a stop forgets the choice.
TEST_F(PcmPlayerPlaybackTest, PlaysOnTheChosenOutputUntilStopped)
{
    const QString side = QStringLiteral("zorva_pcm_side");
    ASSERT_TRUE(sound->addOutput(side));
    // Choosing an output searches this same list, so a choice made before Qt has noticed the new
    // output would be refused.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
            return std::any_of(outputs.begin(), outputs.end(),
                               [&](const QAudioDevice& output) { return output.id() == side.toUtf8(); });
        },
        kSoundWaitMs));
    EXPECT_EQ(zorva_pcm_player_set_output(nullptr, "x"), ZORVA_PCM_PLAYER_BAD_ARGS);
    ASSERT_EQ(zorva_pcm_player_start(player.get(), 16000, 1), ZORVA_PCM_PLAYER_OK) << pcmPlayerMessage(player);
    // Turned down while the id is being looked up, before the speaker is touched, so the running
    // stream goes on.
    EXPECT_EQ(zorva_pcm_player_set_output(player.get(), "no_such_output"), ZORVA_PCM_PLAYER_NO_DEVICE);
    EXPECT_EQ(pcmPlayerMessage(player), "no audio output has the id no_such_output");
    ASSERT_EQ(zorva_pcm_player_set_output(player.get(), side.toUtf8().constData()), ZORVA_PCM_PLAYER_OK)
        << pcmPlayerMessage(player);

    // The tone plays on the chosen output, and the default one hears none of it.
    QProcess onDefault;
    // A second recorder, because the fixture's own listens to the chosen output. It starts before
    // the tone is written, so a tone on the wrong output would be caught.
    onDefault.start(QStringLiteral("parec"),
                    {QStringLiteral("--server=") + sound->address(),
                     QStringLiteral("--device=") + zorva::test::SoundServer::kOutput + QStringLiteral(".monitor"),
                     QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"), QStringLiteral("--format=s16le"),
                     QStringLiteral("--latency-msec=20")});
    ASSERT_TRUE(onDefault.waitForStarted(10000));
    ASSERT_TRUE(startRecording(side)) << "parec is needed";
    EXPECT_EQ(writeTone(440, 400), 12800);
    ASSERT_TRUE(recordFor(1.5));
    const std::vector<double> signal = recordedSignal();
    const auto [first, last] = pcmLoudSpan(signal);
    ASSERT_GE(first, 0) << "nothing was heard on the chosen output";
    const std::span<const double> tone(signal.data() + first, static_cast<std::size_t>(last - first));
    EXPECT_NEAR(dominantFrequency(tone, kRecordRate), 440.0, 3.0);
    QByteArray fromDefault = onDefault.readAllStandardOutput();
    std::vector<int16_t> quiet(static_cast<std::size_t>(fromDefault.size() / 2));
    std::memcpy(quiet.data(), fromDefault.constData(), quiet.size() * 2);
    // More than half a second of samples must have arrived, or the silence found next could just
    // mean that nothing was recorded.
    ASSERT_GT(quiet.size(), 8000u) << "the default output was recorded meanwhile";
    EXPECT_LT(rms(std::span<const double>(channelOf(quiet, 1, 0))), 0.001);
    onDefault.kill();
    onDefault.waitForFinished(5000);

    // After a stop the next start plays on the default output again.
    zorva_pcm_player_stop(player.get());
    recorder.kill();
    recorder.waitForFinished(5000);
    // Without this the tone of the first half would still count as loud, and the next recording
    // would seem under way before its first sound arrived.
    recorded.clear();
    ASSERT_TRUE(startRecording());
    ASSERT_EQ(zorva_pcm_player_start(player.get(), 16000, 1), ZORVA_PCM_PLAYER_OK) << pcmPlayerMessage(player);
    EXPECT_EQ(writeTone(440, 400), 12800);
    ASSERT_TRUE(recordFor(1.5));
    zorva_pcm_player_stop(player.get());
    // This recording listens to the default output alone, so any loud sample shows that the stop
    // dropped the earlier choice.
    EXPECT_GE(pcmLoudSpan(recordedSignal()).first, 0) << "the default output plays again";
}
