// Two call engines on a real sound server: the student's engine plays through
// the PCM player plug-in into a private PulseAudio's null output. The teacher's
// microphone speaks a generated 440 Hz tone; what reached the student's output
// is read back from its monitor with parec and measured with sox, before and
// after the teacher mutes. A second null output and a microphone over it show
// that the speaker and the microphone a call chooses carry its sound.
#include "features/read_teacher/voice_call_engine.h"

#include "features/lan/zorva_pcm_player.h"
#include "platform/microphone_recorder.h"
#include "platform/pcm_player_plugin.h"
#include "support/heard_sound.h"
#include "support/voice_call_support.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/build_info.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace zorva {
namespace {

constexpr int kCallSoundWaitMs = 30000;
// The output beside the default one, and a microphone that hears it.
const QString kSideOutput = QStringLiteral("zorva_side");
const QString kSideMicrophone = QStringLiteral("zorva_side_mic");

bool listsDevice(const QList<QAudioDevice>& devices, const QString& id)
{
    return std::any_of(devices.begin(), devices.end(),
                       [&id](const QAudioDevice& device) { return device.id() == id.toUtf8(); });
}

// The teacher (uid 2 on 127.0.0.1) and the student (uid 1 on 127.0.0.2) join one
// channel; true once the student has heard the teacher come.
bool joinOneCall(VoiceCallEngine& teacher, VoiceCallEngine& student, const QString& channel, quint16 port)
{
    bool connected = false;
    const QMetaObject::Connection watching =
        QObject::connect(&student, &CallEngine::happened, [&connected](const CallEvent& e) {
            connected = connected || e.kind == CallEvent::Kind::peerJoined;
        });
    test::wait(teacher.join({u"app"_qs, u"t2"_qs, channel, 2, 1, u"127.0.0.2"_qs, int(port)}));
    test::wait(student.join({u"app"_qs, u"t1"_qs, channel, 1, 2, u"127.0.0.1"_qs, int(port)}));
    const bool came = QTest::qWaitFor([&] { return connected; }, kCallSoundWaitMs);
    QObject::disconnect(watching);
    return came;
}

// The device of this id among those a call offers.
std::optional<CallDevice> offered(const QList<CallDevice>& devices, const QString& id)
{
    const auto found = std::find_if(devices.begin(), devices.end(), [&id](const CallDevice& d) { return d.id == id; });
    return found == devices.end() ? std::nullopt : std::optional<CallDevice>(*found);
}

// A second and a half of the 440 Hz tone in what parec reads, as sox measures it.
::testing::AssertionResult hearsTheTone(QProcess& parec, const QString& folder)
{
    QByteArray heard;
    const QByteArray voice = test::heardSeconds(parec, heard, 1.5, kCallSoundWaitMs);
    if (voice.isEmpty())
        return ::testing::AssertionFailure() << "no sound came";
    const std::optional<test::SoxStat> stat = test::soxStatOf(voice, folder);
    if (!stat)
        return ::testing::AssertionFailure() << "sox could not read it";
    if (std::abs(stat->roughHz - 440.0) > 10.0 || stat->rmsAmplitude <= 0.1)
        return ::testing::AssertionFailure() << stat->roughHz << " Hz at an amplitude of " << stat->rmsAmplitude;
    return ::testing::AssertionSuccess();
}

// The level of the last `bytes` of what parec has read so far, once that much came.
std::optional<double> levelOfLast(QProcess& parec, QByteArray& heard, qsizetype bytes)
{
    if (!QTest::qWaitFor([&] {
            heard += parec.readAllStandardOutput();
            return heard.size() >= bytes;
        }, kCallSoundWaitMs))
        return std::nullopt;
    return test::rms(test::samplesOf(heard.right(bytes)));
}

using VoiceCallEngineSoundTest = test::SoundServerSuite;

TEST_F(VoiceCallEngineSoundTest, TheTeachersToneIsHeardByTheStudentUntilMuted)
{
    // The student listens through the plug-in; the teacher's speaker only keeps bytes.
    test::HeardSpeakers speakers;
    ASSERT_TRUE(speakers.plugin.available()) << "the PCM player plug-in library: " << speakers.library.toStdString();
    ZorvaPcmPlayer& studentPlayer = speakers.listener;
    ZorvaPcmPlayer& teacherPlayer = speakers.talker;
    test::RecordingPcmPlayer& teacherSpeaker = speakers.talkerSpeaker;
    ZorvaOpusLibrary& opus = speakers.opus;

    const quint16 port = test::freeLoopbackUdpPort();
    test::ScriptedMicrophone::Script tone;
    tone.hz = 440;
    test::ScriptedMicrophone::Script quiet;
    VoiceCallEngine teacher(test::callEngineDevices(tone, teacherPlayer, opus, "127.0.0.1", port));
    VoiceCallEngine student(test::callEngineDevices(quiet, studentPlayer, opus, "127.0.0.2", port));

    QProcess parec;
    ASSERT_TRUE(test::listenTo(parec, test::SoundServer::kOutput + u".monitor"_qs)) << "parec is needed";
    ASSERT_TRUE(joinOneCall(teacher, student, u"ch-r1"_qs, port));

    ASSERT_TRUE(hearsTheTone(parec, dir.path())) << "the tone reached the student's output";
    EXPECT_TRUE(teacherSpeaker.played.isEmpty() || test::rms(test::samplesOf(teacherSpeaker.played)) < 200.0)
        << "the student's side says nothing";

    test::wait(teacher.setMuted(true));
    // What was already on its way plays out first.
    QTest::qWait(600);
    parec.readAllStandardOutput();
    QByteArray afterMute;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        afterMute += parec.readAllStandardOutput();
        return afterMute.size() >= 32'000;
    }, kCallSoundWaitMs));
    // sox gives no frequency for silence; the level alone says it.
    EXPECT_LT(test::rms(test::samplesOf(afterMute.left(32'000))), 300.0) << "muting silences the teacher";
    parec.kill();
    parec.waitForFinished();

    test::wait(student.dispose());
    test::wait(teacher.dispose());
}

// The student picks the second output from the call's speakers: the teacher's tone
// is heard there, and the default output, where the call began, goes quiet.
TEST_F(VoiceCallEngineSoundTest, TheChosenSpeakerPlaysTheCallAndTheDefaultGoesQuiet)
{
    ASSERT_TRUE(sound->addOutput(kSideOutput));
    ASSERT_TRUE(QTest::qWaitFor([] { return listsDevice(QMediaDevices::audioOutputs(), kSideOutput); },
                                kCallSoundWaitMs))
        << "Qt lists the second output";
    test::HeardSpeakers speakers;
    ASSERT_TRUE(speakers.plugin.available()) << "the PCM player plug-in library: " << speakers.library.toStdString();
    const quint16 port = test::freeLoopbackUdpPort();
    test::ScriptedMicrophone::Script tone;
    tone.hz = 440;
    test::ScriptedMicrophone::Script quiet;
    VoiceCallEngine teacher(test::callEngineDevices(tone, speakers.talker, speakers.opus, "127.0.0.1", port));
    VoiceCallEngine student(test::callEngineDevices(quiet, speakers.listener, speakers.opus, "127.0.0.2", port));
    ASSERT_TRUE(joinOneCall(teacher, student, u"ch-r2"_qs, port));

    const std::optional<CallDevice> side = offered(test::wait(student.speakers()), kSideOutput);
    ASSERT_TRUE(side) << "the call offers the second output";
    test::wait(student.useSpeaker(side->id));
    EXPECT_EQ(student.chosenSpeaker(), kSideOutput);
    EXPECT_ANY_THROW(test::wait(student.useSpeaker(u"no_such_output"_qs))) << "an output the system does not list";

    QProcess onSide;
    QProcess onDefault;
    ASSERT_TRUE(test::listenTo(onSide, kSideOutput + u".monitor"_qs)) << "parec is needed";
    ASSERT_TRUE(test::listenTo(onDefault, test::SoundServer::kOutput + u".monitor"_qs));
    ASSERT_TRUE(hearsTheTone(onSide, dir.path())) << "the tone reached the chosen output";
    // Meanwhile the default output had a second of silence: sox gives no frequency
    // for silence, the level alone says it.
    QByteArray heardDefault;
    const std::optional<double> left = levelOfLast(onDefault, heardDefault, 32'000);
    ASSERT_TRUE(left);
    EXPECT_LT(*left, 300.0) << "nothing of the call on the default output";
    for (QProcess* parec : {&onSide, &onDefault}) {
        parec->kill();
        parec->waitForFinished();
    }
    test::wait(student.dispose());
    test::wait(teacher.dispose());
}

// The teacher's call starts on the default microphone, which hears nothing; after
// choosing the microphone that hears the tone, the student hears the tone.
TEST_F(VoiceCallEngineSoundTest, TheChosenMicrophoneCarriesTheTeachersVoice)
{
    if (!listsDevice(QMediaDevices::audioOutputs(), kSideOutput)) {
        ASSERT_TRUE(sound->addOutput(kSideOutput));
    }
    ASSERT_TRUE(sound->plugMicrophone()) << "a quiet default microphone";
    ASSERT_TRUE(sound->plugMicrophoneOn(kSideOutput, kSideMicrophone, false));
    ASSERT_TRUE(sound->playTone(440.0, kSideOutput));
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            return listsDevice(QMediaDevices::audioInputs(), kSideMicrophone)
                   && QMediaDevices::defaultAudioInput().id() == test::SoundServer::kMicrophone.toUtf8();
        },
        kCallSoundWaitMs))
        << "Qt lists both microphones, the quiet one as the default";

    // The teacher records from the desktop's microphones; the student's speaker keeps
    // the bytes it is given.
    test::HeardSpeakers speakers;
    ASSERT_TRUE(speakers.plugin.available());
    const quint16 port = test::freeLoopbackUdpPort();
    test::ScriptedMicrophone::Script quiet;
    VoiceCallDevices teacherDevices = test::callEngineDevices(quiet, speakers.listener, speakers.opus, "127.0.0.1", port);
    teacherDevices.link.makeRecorder = []() -> std::unique_ptr<MicrophoneStream> {
        return std::make_unique<DesktopMicrophoneStream>();
    };
    VoiceCallEngine teacher(teacherDevices);
    VoiceCallEngine student(test::callEngineDevices(quiet, speakers.talker, speakers.opus, "127.0.0.2", port));
    ASSERT_TRUE(joinOneCall(teacher, student, u"ch-r3"_qs, port));
    QByteArray& played = speakers.talkerSpeaker.played;
    ASSERT_TRUE(QTest::qWaitFor([&] { return played.size() >= 32'000; }, kCallSoundWaitMs)) << "the call carries sound";
    EXPECT_LT(test::rms(test::samplesOf(played.right(16'000))), 300.0) << "the default microphone hears nothing";

    const std::optional<CallDevice> side = offered(test::wait(teacher.microphones()), kSideMicrophone);
    ASSERT_TRUE(side) << "the call offers the second microphone";
    test::wait(teacher.useMicrophone(side->id));
    EXPECT_EQ(teacher.chosenMicrophone(), kSideMicrophone);
    const qsizetype from = played.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return played.size() - from >= 48'000; }, kCallSoundWaitMs));
    const std::vector<int16_t> tone = test::samplesOf(played.right(16'000));
    EXPECT_NEAR(test::crossingHz(tone), 440.0, 10.0);
    EXPECT_GT(test::rms(tone), 2000.0) << "the chosen microphone's tone reached the student";
    sound->stopTone();
    test::wait(student.dispose());
    test::wait(teacher.dispose());
}

} // namespace
} // namespace zorva
