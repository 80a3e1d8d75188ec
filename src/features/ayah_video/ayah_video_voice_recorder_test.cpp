/*
 * Runs the voice recorder against real sound: the fixture's sound server feeds a microphone, while
 * the tests set the elapsed time by hand through recorderDevices(). Marks and least-part checks
 * therefore follow clock, and the length of a take follows what was actually recorded, so tests
 * wait for recordedMs() before they finish a take. The cases cover the marks and the finished
 * file, a refused or abandoned recording, the choice of input device and the text of a length. No
 * dialog is opened; results are read from the widget's getters.
 */
#include "features/ayah_video/ayah_video_voice_recorder.h"

#include "features/ayah_video/zorva_video_library.h"
#include "l10n/app_localizations.h"
#include "support/audio_probe.h"
#include "support/recording_test.h"
#include "support/temp_dir.h"
#include "widgets/zorva_button.h"

#include <QCoroTask>
#include <QFile>

#include <gtest/gtest.h>

using namespace zorva;

namespace {

class AyahVideoVoiceRecorderTest : public zorva::test::RecordingTest {
protected:
    zorva::test::TempDir dir;
    qint64 clock = 0;

    // The lambdas read clock and desktopAllows through this at each call, so a test can change
    // either after the recorder was built.
    AyahVideoRecorderDevices recorderDevices()
    {
        AyahVideoRecorderDevices made;
        made.microphoneAllowed = [this] { return desktopAllows; };
        made.elapsed = [this] { return clock; };
        made.takePath = [this](qint64 micros) { return dir.path(QStringLiteral("voice/take_%1.m4a").arg(micros)); };
        return made;
    }
    // The first part has no ayah number and the second has number 1, so both kinds of label are
    // built.
    static QList<AyahVideoText> twoParts() { return {{std::nullopt, u"placeholder one"_qs}, {1, u"placeholder two"_qs}}; }
};

} // namespace

TEST_F(AyahVideoVoiceRecorderTest, MarksAndTheTakeFromTheMicrophone)
{
    QDir().mkpath(dir.path(u"voice"_qs));
    AyahVideoVoiceRecorder recorder(twoParts(), std::nullopt, recorderDevices());
    QCoro::waitFor(recorder.start());
    ASSERT_EQ(recorder.phase(), AyahVideoVoiceRecorder::Phase::recording) << recorder.errorText().toStdString();
    EXPECT_EQ(recorder.actionButton()->text(), AppLocalizations::of().ayahVideoNext());
    // Presses within 400 ms of the last boundary add nothing.
    clock = 399;
    // 399 - 0 is one short of the least part length of 400; the 450 below is enough.
    recorder.next();
    EXPECT_TRUE(recorder.marks().isEmpty());
    clock = 450;
    recorder.next();
    EXPECT_EQ(recorder.marks(), QList<int64_t>{450});
    EXPECT_TRUE(recorder.onLastPart());
    EXPECT_EQ(recorder.actionButton()->text(), AppLocalizations::of().ayahVideoFinish());
    // A finish too soon after the last mark does nothing either.
    clock = 700;
    // This comes 250 ms after the mark at 450, under the limit of 400, so the phase must still be
    // recording.
    QCoro::waitFor(recorder.finish());
    EXPECT_EQ(recorder.phase(), AyahVideoVoiceRecorder::Phase::recording);
    // The clock is set by hand but the file is real: it has to outlast the mark at 450, or
    // finish() refuses the take, and also the 1,000 ms expected below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.recordedMs() > 1200; }, kSoundWaitMs));
    clock = 1300;
    QCoro::waitFor(recorder.finish());
    ASSERT_TRUE(recorder.take().has_value()) << recorder.errorText().toStdString();
    const AyahVideoTake take = *recorder.take();
    EXPECT_EQ(take.marks, QList<int64_t>{450});
    EXPECT_GT(take.durationMs, 1000);
    const auto probe = ZorvaVideoLibrary::shared().probe(take.path);
    ASSERT_TRUE(probe.has_value());
    EXPECT_TRUE(probe->hasSound);
    EXPECT_FALSE(probe->hasPictures);
}

TEST_F(AyahVideoVoiceRecorderTest, RefusedOrClosedTakesLeaveNothing)
{
    QDir().mkpath(dir.path(u"voice"_qs));
    desktopAllows = false;
    {
        AyahVideoVoiceRecorder recorder(twoParts(), std::nullopt, recorderDevices());
        QCoro::waitFor(recorder.start());
        EXPECT_EQ(recorder.phase(), AyahVideoVoiceRecorder::Phase::ready);
        EXPECT_EQ(recorder.errorText(), AppLocalizations::of().ayahVideoNoMicrophone());
    }
    desktopAllows = true;
    {
        // Held by pointer so that reset() below can destroy it in mid-recording. One text and no
        // marks already counts as the last part.
        auto recorder = std::make_unique<AyahVideoVoiceRecorder>(QList<AyahVideoText>{{1, u"one part"_qs}}, std::nullopt,
                                                                 recorderDevices());
        QCoro::waitFor(recorder->start());
        ASSERT_EQ(recorder->phase(), AyahVideoVoiceRecorder::Phase::recording);
        EXPECT_EQ(recorder->actionButton()->text(), AppLocalizations::of().ayahVideoFinish()) << "one part: finish at once";
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->recordedMs() > 200; }, kSoundWaitMs));
        recorder.reset();
    }
    // The destructor only starts the stop and the removal, so the empty folder has to be awaited
    // with a running event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(dir.path(u"voice"_qs)).isEmpty(); }, kSoundWaitMs))
        << "closing while recording deletes the partial take";
}

// A microphone beside the default one, hearing an output of its own.
const QString kRecorderSideOutput = QStringLiteral("zorva_side");
const QString kRecorderSideMicrophone = QStringLiteral("zorva_side_mic");

// Qt gives device ids as bytes, so the id is compared in UTF-8, the form start() hands to the
// recorder too.
bool recorderLists(const QString& id)
{
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    return std::any_of(inputs.begin(), inputs.end(), [&id](const QAudioDevice& d) { return d.id() == id.toUtf8(); });
}

// The default microphone hears a silent output; the chosen one hears the tone.
// Recording with the choice keeps the tone, without it the silence.
TEST_F(AyahVideoVoiceRecorderTest, TheTakeComesFromTheChosenMicrophoneNotTheDefault)
{
    QDir().mkpath(dir.path(u"voice"_qs));
    // Set up once; a microphone that is already listed is used as it is.
    if (!recorderLists(kRecorderSideMicrophone)) {
        ASSERT_TRUE(sound->addOutput(kRecorderSideOutput));
        ASSERT_TRUE(sound->plugMicrophoneOn(kRecorderSideOutput, kRecorderSideMicrophone, false));
    }
    ASSERT_TRUE(sound->playTone(440.0, kRecorderSideOutput));
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            return recorderLists(kRecorderSideMicrophone)
                   && QMediaDevices::defaultAudioInput().id() == zorva::test::SoundServer::kMicrophone.toUtf8();
        },
        kSoundWaitMs))
        << "Qt lists both microphones, the quiet one as the default";
    // Both rounds run with the same sound playing and only the microphone argument differs, so the
    // loudness shows which input was recorded: above -30 dB for the tone, below -60 dB for the
    // silence.
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "the chosen microphone" : "the default");
        const std::optional<SpeechMicrophone> microphone =
            chosen ? std::optional(SpeechMicrophone{kRecorderSideMicrophone, u"Side microphone"_qs}) : std::nullopt;
        AyahVideoVoiceRecorder recorder({{1, u"one part"_qs}}, microphone, recorderDevices());
        clock = 0;
        QCoro::waitFor(recorder.start());
        ASSERT_EQ(recorder.phase(), AyahVideoVoiceRecorder::Phase::recording) << recorder.errorText().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.recordedMs() > 1500; }, kSoundWaitMs));
        clock = 1600;
        QCoro::waitFor(recorder.finish());
        ASSERT_TRUE(recorder.take().has_value()) << recorder.errorText().toStdString();
        const std::optional<zorva::test::ProbedAudio> heard = zorva::test::probeAudio(recorder.take()->path);
        ASSERT_TRUE(heard.has_value()) << "ffprobe and ffmpeg read the take";
        if (chosen)
            EXPECT_GT(heard->meanVolumeDb, -30.0) << "the tone the chosen microphone hears";
        else
            EXPECT_LT(heard->meanVolumeDb, -60.0) << "the silence the default microphone hears";
    }
    ASSERT_TRUE(sound->playTone());
}

// (600,000 + 500) / 1000 = 600 seconds, which is 10 minutes and a padded 00. 499 stays just below
// the half second that would round up.
TEST(AyahVideoTakeLengthTest, MinutesAndPaddedSeconds)
{
    EXPECT_EQ(AyahVideoVoiceRecorder::lengthText(65400, false), u"1:05"_qs);
    EXPECT_EQ(AyahVideoVoiceRecorder::lengthText(65400, true), u"\u0661:\u0660\u0665"_qs);
    EXPECT_EQ(AyahVideoVoiceRecorder::lengthText(499, false), u"0:00"_qs);
    EXPECT_EQ(AyahVideoVoiceRecorder::lengthText(600000, false), u"10:00"_qs);
}
