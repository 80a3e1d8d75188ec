/*
 * Runs the speech source against a real, tiny recogniser model and checks what each start, stop
 * and dispose leaves behind. The first fixture puts a scripted microphone behind the source: a
 * test edits the script, starts the source, delivers PCM bytes by hand and reads the transcripts
 * its signal collected. The second leaves the source its default microphone and plays a spoken
 * file into a sound server instead. Replies cross from the recogniser's thread as queued messages,
 * so the event loop has to turn before a result can be checked.
 */
#include "features/prayer_mushaf/services/whisper_speech_source.h"

#include "support/sound_server.h"
#include "support/temp_dir.h"
#include "support/tiny_whisper_model.h"
#include "support/voice_link_support.h"
#include "support/wait.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// 16 kHz mono 16-bit bytes: `seconds` of a voiced-sounding tone or of near silence.
QByteArray speechSourceSound(double seconds, bool voiced)
{
    // Half a second is 8000 samples; at two bytes each the silent branch returns 16000 zero bytes.
    const qint64 count = qint64(seconds * 16000);
    return voiced ? test::toneBytes(180.0, 0, count, 9000.0) : QByteArray(count * 2, '\0');
}

class WhisperSpeechSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A copy of the model for this test alone, so that a test can delete it and leave the
        // shared one in place.
        model = dir.path(u"model.bin"_qs);
        ASSERT_TRUE(QFile::copy(test::tinyWhisperModel(), model));
        // The counters live in the fixture, not in the microphone, so they can still be read after
        // stop has let the microphone go.
        script.starts = &starts;
        script.stops = &stops;
        script.live = &live;
    }
    void TearDown() override
    {
        // A test that disposed the source itself is no problem here: a second dispose returns at
        // once.
        if (source)
            test::wait(source->dispose(), 60000);
        // Must happen before the members are destroyed: transcripts is declared after source, so
        // it would go first while the signal's handler still appends to it.
        source.reset();
        test::drain();
    }
    void makeSource(std::optional<SpeechMicrophone> microphone = std::nullopt)
    {
        // The script is read when the factory runs, so an edit takes effect at the next start that
        // gets as far as the microphone.
        source = std::make_unique<WhisperSpeechSource>(model, std::move(microphone), [this] {
            // Counts factory calls, not successful starts: zero proves that a start never got past
            // the recogniser.
            ++made;
            return std::make_unique<test::ScriptedMicrophone>(script);
        });
        QObject::connect(source.get(), &WhisperSpeechSource::transcript,
                         [this](const RecitationTranscript& t) { transcripts.push_back(t); });
    }

    test::TempDir dir;
    QString model;
    test::ScriptedMicrophone::Script script;
    int starts = 0;
    int stops = 0;
    int made = 0;
    test::ScriptedMicrophone* live = nullptr;
    std::unique_ptr<WhisperSpeechSource> source;
    std::vector<RecitationTranscript> transcripts;
};

TEST_F(WhisperSpeechSourceTest, WithoutAModelEveryStartFailsBeforeTheMicrophone)
{
    QFile::remove(model);
    makeSource();
    // The second attempt shows that a failed load leaves no half-made worker behind: the source
    // tries again and fails in the same way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(test::wait(source->start(), 60000), PrayerRecognizerUnavailableException);
        EXPECT_FALSE(source->hasRecognizer());
        EXPECT_FALSE(source->isCapturing());
    }
    EXPECT_EQ(made, 0) << "the microphone is never opened";
}

TEST_F(WhisperSpeechSourceTest, ARefusedMicrophoneKeepsTheRecognizerForTheNextStart)
{
    // Permission is asked only once the recogniser is loaded, which is why a refusal still leaves
    // one to keep.
    script.allowed = false;
    makeSource(SpeechMicrophone{u"mic-7"_qs, u"Desk microphone"_qs});
    EXPECT_THROW(test::wait(source->start(), 60000), PrayerMicUnavailableException);
    EXPECT_TRUE(source->hasRecognizer());
    EXPECT_FALSE(source->isCapturing());

    script.allowed = true;
    // Now permission is given and the device itself throws; the source reports both cases with the
    // same exception.
    script.startFails = true;
    EXPECT_THROW(test::wait(source->start(), 60000), PrayerMicUnavailableException) << "a device that will not start";

    // Were the model loaded again, this start would fail on the missing file.
    ASSERT_TRUE(QFile::remove(model));
    script.startFails = false;
    test::wait(source->start(), 60000);
    EXPECT_TRUE(source->isCapturing());
    test::wait(source->start(), 60000);
    EXPECT_EQ(starts, 1) << "a start while capturing does nothing";
    ASSERT_TRUE(live);
    EXPECT_EQ(live->format_.sampleRate, 16000);
    EXPECT_EQ(live->format_.channels, 1);
    EXPECT_FALSE(live->format_.autoGain);
    EXPECT_FALSE(live->format_.echoCancel);
    EXPECT_FALSE(live->format_.noiseSuppress);
    // The device is chosen by the microphone's id; its label plays no part in the format.
    EXPECT_EQ(live->format_.deviceId, QByteArray("mic-7"));
}

TEST_F(WhisperSpeechSourceTest, SpeechBecomesTranscriptsAndNothingLeavesAfterStop)
{
    makeSource();
    test::wait(source->start(), 60000);
    ASSERT_TRUE(live);
    // Quiet, tone, quiet: the first part lets the detector hear the background, the last one ends
    // the utterance so that a final transcript can follow.
    live->deliver(speechSourceSound(0.3, false));
    live->deliver(speechSourceSound(1.0, true));
    live->deliver(speechSourceSound(0.5, false));
    // Waiting turns the event loop, which brings the replies in. Transcripts that are not final
    // may come first, hence the look at isFinal.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !transcripts.empty() && transcripts.back().isFinal; }, 60000));
    const QString firstText = transcripts.back().text;
    EXPECT_FALSE(firstText.isEmpty()) << "the tiny model always says something";

    // Spoken just before the stop: its transcript is never published.
    live->deliver(speechSourceSound(1.0, true));
    live->deliver(speechSourceSound(0.5, false));
    // Taken before the event loop turns again, so no reply to the second tone can be counted in
    // it.
    const size_t before = transcripts.size();
    test::wait(source->stop(), 60000);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(source->isCapturing());
    // Gives a late transcript its chance to arrive; without it the next check could pass too
    // early.
    test::drain();
    EXPECT_EQ(transcripts.size(), before);

    // A new start has a new transcript: the same sound says the same text again,
    // not after the earlier one.
    test::wait(source->start(), 60000);
    // The second start made another microphone, so live has to be looked at anew.
    ASSERT_TRUE(live);
    live->deliver(speechSourceSound(0.3, false));
    live->deliver(speechSourceSound(1.0, true));
    live->deliver(speechSourceSound(0.5, false));
    // The size has to be compared too: the last transcript of the first period is still at the
    // back and is final already.
    ASSERT_TRUE(QTest::qWaitFor([&] { return transcripts.size() > before && transcripts.back().isFinal; }, 60000));
    EXPECT_EQ(transcripts.back().text, firstText);
}

TEST_F(WhisperSpeechSourceTest, DisposingASourceThatNeverStartedEndsItsStream)
{
    // With no recorder, listener or worker to close, dispose still has to emit ended.
    makeSource();
    bool ended = false;
    QObject::connect(source.get(), &WhisperSpeechSource::ended, [&ended] { ended = true; });
    test::wait(source->dispose(), 60000);
    EXPECT_TRUE(ended);
    EXPECT_EQ(made, 0);
}

// The whole road: a spoken file played into a sound server of the test's own, whose
// output's monitor is the microphone; the desktop microphone, the tiny model and the
// listener turn it into transcripts.
class WhisperSpeechSourceSoundTest : public ::testing::Test {
protected:
    // One server serves the whole suite, so it is held in a static member; gtest calls this
    // without a fixture object.
    static void SetUpTestSuite()
    {
        sound = new test::SoundServer;
        ASSERT_TRUE(sound->start()) << "pulseaudio and pactl are needed";
        ASSERT_TRUE(sound->plugMicrophone());
    }
    static void TearDownTestSuite()
    {
        delete sound;
        sound = nullptr;
    }
    void TearDown() override { test::drain(); }

    // A neutral sentence said by espeak-ng, made 16 kHz mono by sox, with a second of
    // silence after it so the utterance ends.
    QString spokenFile()
    {
        const QString raw = dir.path(u"said.wav"_qs);
        const QString out = dir.path(u"spoken.wav"_qs);
        QProcess espeak;
        espeak.start(u"espeak-ng"_qs, {u"-w"_qs, raw, u"the quick brown fox jumps over the lazy dog"_qs});
        // Also taken when the program cannot be started; the empty path then makes the caller's
        // assertion name the missing tools.
        if (!espeak.waitForFinished(60000) || espeak.exitCode() != 0)
            return {};
        QProcess sox;
        // The pad effect puts 0.5 s of silence before the sentence and 1.5 s after it.
        sox.start(u"sox"_qs, {raw, u"-r"_qs, u"16000"_qs, u"-c"_qs, u"1"_qs, out, u"pad"_qs, u"0.5"_qs, u"1.5"_qs});
        if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
            return {};
        return out;
    }

    static inline test::SoundServer* sound = nullptr;
    test::TempDir dir;
};

TEST_F(WhisperSpeechSourceSoundTest, ASpokenFileOnTheMicrophoneIsTranscribed)
{
    const QString spoken = spokenFile();
    ASSERT_FALSE(spoken.isEmpty()) << "espeak-ng and sox are needed";
    // Neither a factory nor a library path is given, so the desktop microphone and the installed
    // plug-in are used.
    WhisperSpeechSource source(test::tinyWhisperModel(), std::nullopt);
    std::vector<RecitationTranscript> transcripts;
    QObject::connect(&source, &WhisperSpeechSource::transcript,
                     [&](const RecitationTranscript& t) { transcripts.push_back(t); });
    test::wait(source.start(), 60000);
    ASSERT_TRUE(source.isCapturing());
    // Let the detector hear the quiet room first.
    QTest::qWait(300);
    QProcess play;
    play.start(u"paplay"_qs, {u"--server="_qs + sound->address(), u"--device="_qs + test::SoundServer::kOutput, spoken});
    ASSERT_TRUE(play.waitForStarted(10000));
    // Kept in a variable and asserted only after the player has finished and the source is
    // disposed, since a failed assertion leaves the test at once.
    const bool heard = QTest::qWaitFor([&] { return !transcripts.empty() && transcripts.back().isFinal; }, 60000);
    play.waitForFinished(30000);
    test::wait(source.dispose(), 60000);
    ASSERT_TRUE(heard) << "no final transcript came";
    EXPECT_FALSE(transcripts.back().text.isEmpty());
}

TEST_F(WhisperSpeechSourceSoundTest, WithNoModelInstalledTheRecognizerIsUnavailable)
{
    // Nothing was written to this temporary folder, so the load fails before a microphone is made.
    WhisperSpeechSource source(dir.path(u"speech/quran/whisper-base-ar-quran-q8_0.bin"_qs), std::nullopt);
    EXPECT_THROW(test::wait(source.start(), 60000), PrayerRecognizerUnavailableException);
    EXPECT_FALSE(source.isCapturing());
    test::wait(source.dispose(), 60000);
}

} // namespace
} // namespace zorva
