// The floor's voice on the loopback: the teacher's live classroom listens on
// 127.0.0.3 (HTTP and voice), the students' computers reach it from 127.0.0.1,
// which is also where their voice links listen. Each side's speaker is a stand-in
// for the plug-in that keeps what it was given; microphones are scripted tones.

#include "features/classroom/live/live_classroom_client.h"
#include "features/classroom/live/live_classroom_service.h"
#include "features/classroom/live/student_voice_service.h"

#include "features/classroom/classroom_store.h"
#include "features/lan/zorva_pcm_player.h"
#include "l10n/app_localizations.h"
#include "l10n/install_localizations.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"

#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/voice_link_support.h"
#include "support/wait.h"
#include "utils/build_info.h"

#include <QFile>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace zorva {
namespace {

constexpr int kFloorWaitMs = 10000;
const QString kFloorTeacherHost = u"127.0.0.3"_qs;
const QString kFloorStudentHost = u"127.0.0.1"_qs;

// One computer's speaker and microphone.
struct FloorVoiceSide {
    MethodChannel channel{QString::fromLatin1(kPcmPlayerChannelName)};
    test::RecordingPcmPlayer speaker{channel.host()};
    ZorvaPcmPlayer player{channel.app()};
    test::ScriptedMicrophone::Script script;

    VoiceLinkDevices devices(const QString& address, quint16 port, ZorvaOpusLibrary& opus)
    {
        VoiceLinkDevices out;
        out.makeRecorder = [this]() -> std::unique_ptr<MicrophoneStream> {
            return std::make_unique<test::ScriptedMicrophone>(script);
        };
        out.player = &player;
        out.opus = &opus;
        out.bindAddress = QHostAddress(address);
        out.localPort = port;
        return out;
    }
    int playerStarts() const { return int(speaker.calls.count(u"start"_qs)); }
};

class LiveTasmeeVoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installAppLocalizations(QLocale(u"en"_qs));
        test::wait(profiles.load(&store));
        const ProfileModel ustadh =
            test::wait(profiles.createProfile(u"Ustadh"_qs, ProfileRole::Teacher, ProfileGender::Male));
        test::wait(profiles.switchActiveProfile(ustadh.id));
        const ClassroomStore classroom(profiles);
        test::wait(classroom.saveStudent(RosterStudent{u"st_1"_qs, u"Amal"_qs, {}, {}, 0}));
        test::wait(classroom.saveStudent(RosterStudent{u"st_2"_qs, u"Badr"_qs, {}, {}, 0}));
        service.setVoiceDevices(teacher.devices(kFloorTeacherHost, voicePort, opus));
        test::wait(service.start());
        ASSERT_TRUE(service.isRunning());
    }

    void TearDown() override
    {
        students.clear();
        clients.clear();
        service.stop();
        test::drain();
        installAppLocalizations(QLocale(u"ar"_qs));
    }

    // A student's computer with its own client, speaker and voice service.
    StudentVoiceService& student(const QString& id, const QString& name, FloorVoiceSide& side,
                                 std::optional<QString> code = std::nullopt)
    {
        clients.push_back(std::make_unique<LiveClassroomClient>(kFloorTeacherHost, *service.port(),
                                                                code.value_or(*service.code())));
        students.push_back(std::make_unique<StudentVoiceService>(*clients.back(), kFloorTeacherHost, id, name,
                                                                 side.devices(kFloorStudentHost, voicePort, opus)));
        return *students.back();
    }

    // Polls until the student's side shows what is asked (links open without being awaited).
    static bool pollUntil(StudentVoiceService& student, const std::function<bool()>& shown)
    {
        test::wait(student.poll());
        return QTest::qWaitFor(shown, kFloorWaitMs);
    }

    static QString opusPath() { return QFile::decodeName(buildinfo::opusLibrary()); }

    test::TempDir dir;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
    ProfileStore store{dir.path(), clock};
    ProfileManager profiles{clock};
    DeviceIdentity teacherKey = DeviceIdentity::generate();
    LiveClassroomService service{profiles, clock, LanServerOptions{.address = QHostAddress(kFloorTeacherHost), .port = 0},
                                 [key = teacherKey]() -> QCoro::Task<DeviceIdentity> { co_return key; }};
    quint16 voicePort = test::freeLoopbackUdpPort();
    ZorvaOpusLibrary opus{opusPath()};
    FloorVoiceSide teacher;
    FloorVoiceSide amalSide;
    FloorVoiceSide badrSide;
    std::vector<std::unique_ptr<LiveClassroomClient>> clients;
    std::vector<std::unique_ptr<StudentVoiceService>> students;
};

TEST_F(LiveTasmeeVoiceTest, AGrantedStudentsLinkOpensOnceAndCarriesBothVoices)
{
    StudentVoiceService& amal = student(u"st_1"_qs, u"Amal"_qs, amalSide);
    test::wait(amal.raiseHand());
    EXPECT_EQ(amal.state(), VoiceFloorState::waiting);
    EXPECT_EQ(amal.position(), 1);
    EXPECT_TRUE(amal.polling());
    ASSERT_EQ(service.queue().waiting().size(), 1u);
    EXPECT_EQ(service.queue().waiting()[0].address, kFloorStudentHost);

    ASSERT_TRUE(test::wait(service.grantFloor(u"st_1"_qs)));
    ASSERT_TRUE(service.voiceLink()) << service.voiceError().value_or(QString()).toStdString();
    EXPECT_FALSE(service.voiceError());
    ASSERT_TRUE(pollUntil(amal, [&] { return amal.openTurn() == 1; }))
        << amal.error().value_or(QString()).toStdString();
    EXPECT_EQ(amal.state(), VoiceFloorState::onAir);
    const VoiceLink* first = amal.link();
    // A second answer for the same turn keeps the link it has.
    test::wait(amal.poll());
    test::drain();
    EXPECT_EQ(amal.link(), first);
    EXPECT_EQ(amalSide.playerStarts(), 1);

    // The teacher speaks a tone; the student's speaker plays it.
    teacher.script.hz = 440;
    test::wait(service.setTalking(true));
    EXPECT_TRUE(service.isTalking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return amalSide.speaker.played.size() >= 16'000; }, kFloorWaitMs));
    test::wait(service.setTalking(false));
    EXPECT_FALSE(service.isTalking());
    EXPECT_NEAR(test::crossingHz(test::samplesOf(amalSide.speaker.played.right(12'000))), 440.0, 8.0);

    // And back: the student's tone reaches the teacher.
    amalSide.script.hz = 660;
    test::wait(amal.setTalking(true));
    EXPECT_TRUE(amal.isTalking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacher.speaker.played.size() >= 16'000; }, kFloorWaitMs));
    test::wait(amal.setTalking(false));
    EXPECT_NEAR(test::crossingHz(test::samplesOf(teacher.speaker.played.right(12'000))), 660.0, 8.0);
}

TEST_F(LiveTasmeeVoiceTest, EachTurnHasItsOwnLinkAndEveryWayOffTheFloorClosesIt)
{
    StudentVoiceService& amal = student(u"st_1"_qs, u"Amal"_qs, amalSide);
    StudentVoiceService& badr = student(u"st_2"_qs, u"Badr"_qs, badrSide);
    test::wait(amal.raiseHand());
    test::wait(badr.raiseHand());
    ASSERT_TRUE(test::wait(service.grantFloor(u"st_1"_qs)));
    ASSERT_TRUE(pollUntil(amal, [&] { return amal.openTurn() == 1; }));

    // Badr's turn: Amal goes to the front of the line and her link closes.
    ASSERT_TRUE(test::wait(service.grantFloor(u"st_2"_qs)));
    EXPECT_EQ(service.onAir()->studentId, u"st_2");
    ASSERT_TRUE(pollUntil(amal, [&] { return !amal.link(); }));
    EXPECT_EQ(amal.state(), VoiceFloorState::waiting);
    EXPECT_EQ(amal.position(), 1);
    EXPECT_EQ(amal.openTurn(), 0);
    EXPECT_EQ(amalSide.playerStarts(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !amalSide.speaker.running; }, kFloorWaitMs)) << "the speaker was let go";

    // Amal again: a new turn number and a new link.
    ASSERT_TRUE(test::wait(service.grantFloor(u"st_1"_qs)));
    ASSERT_TRUE(pollUntil(amal, [&] { return amal.openTurn() == 3; }));
    EXPECT_EQ(amalSide.playerStarts(), 2);
    EXPECT_TRUE(service.voiceLink());

    // Amal lowers her hand while on air: the teacher's link closes and the floor is free.
    test::wait(amal.lowerHand());
    EXPECT_FALSE(amal.link());
    EXPECT_FALSE(amal.polling());
    EXPECT_EQ(amal.state(), VoiceFloorState::idle);
    EXPECT_FALSE(service.onAir());
    EXPECT_FALSE(service.voiceLink());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !teacher.speaker.running; }, kFloorWaitMs));

    // Badr (front of the line again) gets the floor; the teacher ends the turn.
    ASSERT_TRUE(test::wait(service.grantFloor(u"st_2"_qs)));
    ASSERT_TRUE(pollUntil(badr, [&] { return badr.openTurn() == 4; }));
    test::wait(service.releaseFloor());
    EXPECT_FALSE(service.voiceLink());
    EXPECT_FALSE(service.onAir());
    EXPECT_TRUE(service.queue().waiting().empty()) << "an ended turn does not go back into the line";
    ASSERT_TRUE(pollUntil(badr, [&] { return !badr.link(); }));
    EXPECT_EQ(badr.state(), VoiceFloorState::idle);

    // A stop of the lesson closes the teacher's link too.
    test::wait(badr.raiseHand());
    ASSERT_TRUE(test::wait(service.grantFloor(u"st_2"_qs)));
    ASSERT_TRUE(service.voiceLink());
    ASSERT_TRUE(pollUntil(badr, [&] { return badr.openTurn() == 5; }));
    service.stop();
    EXPECT_FALSE(service.voiceLink());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !teacher.speaker.running; }, kFloorWaitMs));

    // And Badr's side lets its link and speaker go once the teacher is gone, not at
    // the first failed poll.
    test::wait(badr.poll());
    EXPECT_TRUE(badr.link()) << "one failed poll may be a blip";
    EXPECT_TRUE(badr.error().has_value());
    test::wait(badr.poll());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !badr.link(); }, kFloorWaitMs));
    EXPECT_EQ(badr.state(), VoiceFloorState::idle);
    EXPECT_EQ(badr.openTurn(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !badrSide.speaker.running; }, kFloorWaitMs));
}

TEST_F(LiveTasmeeVoiceTest, AGrantWhileTheLastOneStillOpensLeavesOneLinkForTheNewTurn)
{
    StudentVoiceService& amal = student(u"st_1"_qs, u"Amal"_qs, amalSide);
    StudentVoiceService& badr = student(u"st_2"_qs, u"Badr"_qs, badrSide);
    test::wait(amal.raiseHand());
    test::wait(badr.raiseHand());
    // The second press comes while the first link waits for the speaker.
    QCoro::Task<bool> first = service.grantFloor(u"st_1"_qs);
    QCoro::Task<bool> second = service.grantFloor(u"st_2"_qs);
    EXPECT_TRUE(test::wait(std::move(first)));
    EXPECT_TRUE(test::wait(std::move(second)));
    test::drain();
    EXPECT_EQ(service.onAir()->studentId, u"st_2");
    ASSERT_TRUE(service.voiceLink());
    EXPECT_TRUE(teacher.speaker.running);
    EXPECT_EQ(teacher.speaker.calls.last(), u"start") << "the first link let go of the speaker before the second took it";

    // The one link is Badr's: he hears the teacher, Amal (front of the line) has none.
    ASSERT_TRUE(pollUntil(badr, [&] { return badr.openTurn() == 2; }));
    test::wait(amal.poll());
    EXPECT_EQ(amal.position(), 1);
    EXPECT_FALSE(amal.link());
    teacher.script.hz = 440;
    test::wait(service.setTalking(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return badrSide.speaker.played.size() >= 16'000; }, kFloorWaitMs));
    test::wait(service.setTalking(false));
    EXPECT_NEAR(test::crossingHz(test::samplesOf(badrSide.speaker.played.right(12'000))), 440.0, 8.0);
}

TEST_F(LiveTasmeeVoiceTest, AVoiceThatCannotOpenLeavesTheTurnStanding)
{
    const AppLocalizations& t = AppLocalizations::of();
    // A hand with no address: the turn stands with the voice error.
    service.setHandRaised(QString(), true, u"st_2"_qs, u"Badr"_qs);
    ASSERT_TRUE(test::wait(service.grantFloor(u"st_2"_qs)));
    EXPECT_EQ(service.onAir()->studentId, u"st_2");
    EXPECT_EQ(service.voiceError(), u"unknown-address"_qs);
    EXPECT_FALSE(service.voiceLink());
    test::wait(service.setTalking(true));
    EXPECT_FALSE(service.isTalking()) << "no link, no talking";

    // The teacher's voice port is held by another program: the turn stands, the link is gone.
    StudentVoiceService& amal = student(u"st_1"_qs, u"Amal"_qs, amalSide);
    test::wait(amal.raiseHand());
    QUdpSocket squatter;
    ASSERT_TRUE(squatter.bind(QHostAddress(kFloorTeacherHost), voicePort, QAbstractSocket::DontShareAddress));
    ASSERT_TRUE(test::wait(service.grantFloor(u"st_1"_qs)));
    EXPECT_EQ(service.onAir()->studentId, u"st_1");
    EXPECT_FALSE(service.voiceLink());
    ASSERT_TRUE(service.voiceError());
    EXPECT_NE(service.voiceError(), u"unknown-address"_qs);
    squatter.close();

    // The student's speaker refuses: the student keeps the turn and sees why; the next answer tries again.
    amalSide.speaker.startError = ChannelError{u"no_device"_qs, u"no output device"_qs, {}};
    ASSERT_TRUE(pollUntil(amal, [&] { return amal.error().has_value(); }));
    EXPECT_EQ(amal.state(), VoiceFloorState::onAir);
    EXPECT_EQ(amal.openTurn(), 0);
    EXPECT_FALSE(amal.link());
    EXPECT_TRUE(amal.error()->contains(u"no output device"_qs)) << amal.error()->toStdString();
    amalSide.speaker.startError = {};
    ASSERT_TRUE(pollUntil(amal, [&] { return amal.openTurn() == 2; }));
    EXPECT_FALSE(amal.error());

    // The microphone cannot be used: the link stays, the error says so.
    amalSide.script.allowed = false;
    test::wait(amal.setTalking(true));
    EXPECT_FALSE(amal.isTalking());
    EXPECT_EQ(amal.error(), t.lanVoiceNoMicrophone());
    EXPECT_TRUE(amal.link());
}

TEST_F(LiveTasmeeVoiceTest, TheStudentSideShowsTheClientsErrorsAndStillLeaves)
{
    const AppLocalizations& t = AppLocalizations::of();
    const QString wrong = *service.code() == u"000000" ? u"111111"_qs : u"000000"_qs;
    StudentVoiceService& stranger = student(u"st_1"_qs, u"Amal"_qs, amalSide, wrong);
    test::wait(stranger.raiseHand());
    EXPECT_EQ(stranger.error(), t.challengeLanWrongCode());
    EXPECT_EQ(stranger.state(), VoiceFloorState::idle);
    EXPECT_FALSE(stranger.polling()) << "a hand that never went up is not polled";
    test::wait(stranger.lowerHand());
    EXPECT_EQ(stranger.state(), VoiceFloorState::idle);

    StudentVoiceService& badr = student(u"st_2"_qs, u"Badr"_qs, badrSide);
    test::wait(badr.raiseHand());
    ASSERT_TRUE(test::wait(service.grantFloor(u"st_2"_qs)));
    ASSERT_TRUE(pollUntil(badr, [&] { return badr.openTurn() == 1; }));

    // The teacher's computer goes away: the poll fails, polling goes on, the link stays
    // until the student leaves, which works without the teacher.
    service.stop();
    test::wait(badr.poll());
    EXPECT_EQ(badr.error(), t.challengeLanUnreachable());
    EXPECT_TRUE(badr.polling());
    EXPECT_EQ(badr.state(), VoiceFloorState::onAir);
    test::wait(badr.lowerHand());
    EXPECT_EQ(badr.state(), VoiceFloorState::idle);
    EXPECT_EQ(badr.position(), 0);
    EXPECT_FALSE(badr.link());
    EXPECT_FALSE(badr.polling());
}

} // namespace
} // namespace zorva
