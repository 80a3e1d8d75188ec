// A granted student hears the teacher on a real sound server: the student's
// speaker is the PCM player plug-in playing into a private PulseAudio's null
// output, the teacher's microphone a generated tone. What reached the output is
// read back from its monitor with parec and measured with sox.

#include "features/classroom/classroom_store.h"
#include "features/classroom/live/live_classroom_client.h"
#include "features/classroom/live/live_classroom_service.h"
#include "features/classroom/live/student_voice_service.h"
#include "features/lan/zorva_pcm_player.h"
#include "l10n/install_localizations.h"
#include "platform/pcm_player_plugin.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"

#include "support/fake_clock.h"
#include "support/heard_sound.h"
#include "support/sound_server.h"
#include "support/voice_link_support.h"
#include "support/wait.h"
#include "utils/build_info.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

constexpr int kTasmeeSoundWaitMs = 30000;

class LiveTasmeeSoundTest : public test::SoundServerSuite {};

TEST_F(LiveTasmeeSoundTest, AGrantedStudentHearsTheTeachersTone)
{
    installAppLocalizations(QLocale(u"en"_qs));
    test::FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
    ProfileStore store{dir.path(), clock};
    ProfileManager profiles{clock};
    test::wait(profiles.load(&store));
    const ProfileModel ustadh =
        test::wait(profiles.createProfile(u"Ustadh"_qs, ProfileRole::Teacher, ProfileGender::Male));
    test::wait(profiles.switchActiveProfile(ustadh.id));
    test::wait(ClassroomStore(profiles).saveStudent(RosterStudent{u"st_1"_qs, u"Amal"_qs, {}, {}, 0}));

    // The student listens through the plug-in; the teacher's speaker only keeps bytes.
    test::HeardSpeakers speakers;
    ASSERT_TRUE(speakers.plugin.available()) << "the PCM player plug-in library: " << speakers.library.toStdString();
    ZorvaPcmPlayer& studentPlayer = speakers.listener;
    ZorvaPcmPlayer& teacherPlayer = speakers.talker;
    ZorvaOpusLibrary& opus = speakers.opus;

    // The teacher on 127.0.0.3, the student's computer on 127.0.0.1, one voice port.
    const quint16 voicePort = test::freeLoopbackUdpPort();
    test::ScriptedMicrophone::Script script;
    script.hz = 440;
    test::LoopbackVoicePair devices = test::loopbackVoicePair(script, &opus, &teacherPlayer, &studentPlayer, voicePort);
    devices.talker.bindAddress = QHostAddress(u"127.0.0.3"_qs);
    devices.listener.bindAddress = QHostAddress(u"127.0.0.1"_qs);
    LiveClassroomService service{profiles, clock, LanServerOptions{.address = QHostAddress(u"127.0.0.3"_qs), .port = 0},
                                 []() -> QCoro::Task<DeviceIdentity> { co_return DeviceIdentity::generate(); }};
    service.setVoiceDevices(devices.talker);
    test::wait(service.start());
    LiveClassroomClient client(u"127.0.0.3"_qs, *service.port(), *service.code());
    StudentVoiceService amal(client, u"127.0.0.3"_qs, u"st_1"_qs, u"Amal"_qs, devices.listener);
    test::wait(amal.raiseHand());
    ASSERT_TRUE(test::wait(service.grantFloor(u"st_1"_qs)));
    ASSERT_TRUE(service.voiceLink()) << service.voiceError().value_or(QString()).toStdString();
    test::wait(amal.poll());
    ASSERT_TRUE(QTest::qWaitFor([&] { return amal.openTurn() == 1; }, kTasmeeSoundWaitMs))
        << amal.error().value_or(QString()).toStdString();
    EXPECT_TRUE(studentPlayer.started());

    QProcess parec;
    ASSERT_TRUE(test::listenTo(parec, test::SoundServer::kOutput + u".monitor"_qs)) << "parec is needed";
    test::wait(service.setTalking(true));
    ASSERT_TRUE(service.isTalking());
    QByteArray heard;
    const QByteArray tone = test::heardSeconds(parec, heard, 1.5, kTasmeeSoundWaitMs);
    test::wait(service.setTalking(false));
    parec.kill();
    parec.waitForFinished();
    ASSERT_FALSE(tone.isEmpty()) << "the teacher's tone reached the student's output";
    const std::optional<test::SoxStat> stat = test::soxStatOf(tone, dir.path());
    ASSERT_TRUE(stat) << "sox reads the output";
    EXPECT_NEAR(stat->roughHz, 440.0, 10.0);
    EXPECT_GT(stat->rmsAmplitude, 0.1);

    // The turn ends: the student's link closes and lets the speaker go.
    test::wait(service.releaseFloor());
    test::wait(amal.poll());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !amal.link() && !studentPlayer.started(); }, kTasmeeSoundWaitMs));
    service.stop();
    test::drain();
    installAppLocalizations(QLocale(u"ar"_qs));
}

} // namespace
} // namespace zorva
