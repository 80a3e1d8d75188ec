// Two call engines on a real sound server: the student's engine plays through
// the PCM player plug-in into a private PulseAudio's null output. The teacher's
// microphone speaks a generated 440 Hz tone; what reached the student's output
// is read back from its monitor with parec and measured with sox, before and
// after the teacher mutes.
#include "features/read_teacher/voice_call_engine.h"

#include "features/lan/zorva_pcm_player.h"
#include "platform/pcm_player_plugin.h"
#include "support/heard_sound.h"
#include "support/voice_call_support.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/build_info.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

constexpr int kCallSoundWaitMs = 30000;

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
    bool connected = false;
    QObject::connect(&student, &CallEngine::happened, [&connected](const CallEvent& e) {
        connected = connected || e.kind == CallEvent::Kind::peerJoined;
    });

    QProcess parec;
    ASSERT_TRUE(test::listenTo(parec, test::SoundServer::kOutput + u".monitor"_qs)) << "parec is needed";
    test::wait(teacher.join({u"app"_qs, u"t2"_qs, u"ch-r1"_qs, 2, 1, u"127.0.0.2"_qs, int(port)}));
    test::wait(student.join({u"app"_qs, u"t1"_qs, u"ch-r1"_qs, 1, 2, u"127.0.0.1"_qs, int(port)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return connected; }, kCallSoundWaitMs));

    QByteArray heard;
    const QByteArray voice = test::heardSeconds(parec, heard, 1.5, kCallSoundWaitMs);
    ASSERT_FALSE(voice.isEmpty()) << "the tone reached the student's output";
    const std::optional<test::SoxStat> spoken = test::soxStatOf(voice, dir.path());
    ASSERT_TRUE(spoken) << "sox reads the output";
    EXPECT_NEAR(spoken->roughHz, 440.0, 10.0);
    EXPECT_GT(spoken->rmsAmplitude, 0.1);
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

} // namespace
} // namespace zorva
