// The live tasmee screen and the teacher's queue panel, offscreen in both
// languages, against a real live classroom on the loopback: the teacher's
// computer answers on 127.0.0.3, the student's reaches it from 127.0.0.1.

#include "features/classroom/live/live_tasmee_screen.h"

#include "features/classroom/classroom_store.h"
#include "features/classroom/live/live_classroom_client.h"
#include "features/classroom/live/live_classroom_service.h"
#include "features/classroom/live/student_voice_service.h"
#include "features/classroom/student_work_store.h"
#include "features/lan/zorva_pcm_player.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_text.h"

#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/voice_link_support.h"
#include "support/window_screen_test.h"

#include <QLineEdit>
#include <QTest>

namespace zorva {
namespace {

// The longest a wait may take, not a pause: qWaitFor() returns as soon as its condition holds.
constexpr int kTasmeeScreenWaitMs = 10000;
// An address of its own on the loopback lets the teacher's side bind the same UDP port number as
// the student's side on 127.0.0.1.
const QString kTasmeeTeacherHost = u"127.0.0.3"_qs;

// The sound equipment of one computer, without hardware. The channel is declared first because the
// recording speaker and the player are built on its two ends.
struct TasmeeScreenSide {
    MethodChannel channel{QString::fromLatin1(kPcmPlayerChannelName)};
    test::RecordingPcmPlayer speaker{channel.host()};
    ZorvaPcmPlayer player{channel.app()};
    test::ScriptedMicrophone::Script script;
    // Points at a path with no library behind it, so these tests do not depend on Opus being
    // installed.
    ZorvaOpusLibrary noOpus{u"/nonexistent/libzorva_opus.so"_qs};

    // The result points back into this object, which must outlive every link that uses it. The
    // fixture destroys its sides before its service, so TearDown() stops the service while they
    // still exist.
    VoiceLinkDevices devices(const QString& address, quint16 port)
    {
        VoiceLinkDevices out;
        out.makeRecorder = [this]() -> std::unique_ptr<MicrophoneStream> {
            return std::make_unique<test::ScriptedMicrophone>(script);
        };
        out.player = &player;
        out.opus = &noOpus;
        out.bindAddress = QHostAddress(address);
        out.localPort = port;
        return out;
    }
};

class LiveTasmeeScreenTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        // The form starts as a student who never joined a lesson sees it.
        LiveClassroomClient::forgetLastJoined();
        test::wait(teacherProfiles.load(&teacherStore));
        const ProfileModel t =
            test::wait(teacherProfiles.createProfile(u"Ustadh"_qs, ProfileRole::Teacher, ProfileGender::Male));
        test::wait(teacherProfiles.switchActiveProfile(t.id));
        const ClassroomStore classroom(teacherProfiles);
        // st_3 is also the id importAssignment() gives the student's profile, so the teacher's
        // roster and the student's computer name the same Talib.
        for (const auto& [id, name] : {std::pair{u"st_1"_qs, u"Amal"_qs}, std::pair{u"st_2"_qs, u"Badr"_qs},
                                       std::pair{u"st_3"_qs, u"Talib"_qs}})
            test::wait(classroom.saveStudent(RosterStudent{id, name, {}, {}, 0}));
        test::wait(studentProfiles.load(&studentStore));
        const ProfileModel s =
            test::wait(studentProfiles.createProfile(u"Talib"_qs, ProfileRole::Student, ProfileGender::Male));
        test::wait(studentProfiles.switchActiveProfile(s.id));
        // The devices are set before the start, so no link can be opened without them.
        service.setVoiceDevices(teacherSide.devices(kTasmeeTeacherHost, voicePort));
        test::wait(service.start());
        // The tests dereference service.port() and service.code(). A fatal failure in SetUp()
        // keeps the test body from running without them.
        ASSERT_TRUE(service.isRunning());
    }

    // Views go first: the panel holds a reference to the service, and the screen closes its own
    // link and client when destroyed. The teacher's service stops last, after those who talk to
    // it.
    void TearDown() override
    {
        panelWindow.reset();
        window.reset();
        others.clear();
        service.stop();
        WindowScreenTest::TearDown();
    }

    // The student of this computer is st_3 once an assignment file came from the teacher.
    void importAssignment()
    {
        // Has to run before showScreen(), because the screen reads the student id once, from its
        // constructor.
        const StudentWorkStore work(studentProfiles);
        Assignment sent;
        sent.id = u"as_1_st_3"_qs;
        sent.teacher = u"Ustadh"_qs;
        sent.studentId = u"st_3"_qs;
        sent.studentName = u"Talib"_qs;
        sent.title = u"Placeholder reading"_qs;
        sent.issued = 1;
        test::wait(work.importAssignments({sent}, u"KEY"_qs, u"st_3"_qs, u"Ustadh"_qs));
    }

    // Waits for the id, since a join before that would be refused for the missing id and not for
    // what a test means to check. EXPECT is used because ASSERT cannot return from a function with
    // a result.
    LiveTasmeeScreen* showScreen()
    {
        auto* screen = new LiveTasmeeScreen(studentProfiles, studentSide.devices(u"127.0.0.1"_qs, voicePort));
        showInWindow(screen);
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->idLoaded(); }, kTasmeeScreenWaitMs));
        return screen;
    }

    // The panel belongs to panelWindow, so the returned pointer is valid until TearDown() resets
    // that window.
    TasmeeQueuePanel* showPanel()
    {
        panelWindow = std::make_unique<QWidget>();
        panelWindow->setLayoutDirection(GetParam());
        panelWindow->resize(520, 360);
        auto* layout = new QVBoxLayout(panelWindow.get());
        auto* panel = new TasmeeQueuePanel(service);
        layout->addWidget(panel);
        layout->addStretch(1);
        panelWindow->show();
        settle();
        return panel;
    }

    // The code is always the right one; a test that needs a wrong code overwrites the field
    // afterwards.
    void fill(LiveTasmeeScreen& screen, const QString& address, const QString& port)
    {
        screen.addressField()->setText(address);
        screen.portField()->setText(port);
        screen.codeField()->setText(*service.code());
    }

    // Another student's computer that raises its hand.
    void raiseOther(const QString& id, const QString& name)
    {
        // Each call waits until the hand is up, so the order of the calls is the order of the
        // line.
        auto client = std::make_unique<LiveClassroomClient>(kTasmeeTeacherHost, *service.port(), *service.code());
        test::wait(client->join(id, name, u"pc"_qs));
        test::wait(client->setHandRaised(true, id, name));
        // Kept until TearDown(), so the other student's client lives as long as the test.
        others.push_back(std::move(client));
    }

    // Lets pending work and then the posted events run, so that the widgets are looked at in their
    // final state.
    void settle()
    {
        test::drain();
        QCoreApplication::processEvents();
    }

    void shootPanel(const QString& name)
    {
        // Pictures are taken only when the variable names a folder; the language ends the file
        // name, as in tasmee_queue_empty_ar.png.
        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (shots.isEmpty() || !panelWindow)
            return;
        settle();
        QDir().mkpath(shots);
        panelWindow->grab().save(QDir(shots).filePath(name + (rtl() ? u"_ar.png"_qs : u"_en.png"_qs)));
    }

    // Asks whether the widget would show if its window did, so the answer does not depend on the
    // window itself. A widget on the page of the stack that is not current counts as hidden.
    static bool shown(const QWidget* widget) { return widget && widget->isVisibleTo(widget->window()); }

    test::TempDir teacherDir;
    test::TempDir studentDir;
    // Declared before the stores, profiles and service, which take it in their constructors;
    // members are built in the order they are written.
    test::FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
    ProfileStore teacherStore{teacherDir.path(), clock};
    ProfileManager teacherProfiles{clock};
    ProfileStore studentStore{studentDir.path(), clock};
    ProfileManager studentProfiles{clock};
    DeviceIdentity teacherKey = DeviceIdentity::generate();
    // Port 0 lets the system pick a free port, so the tests read the real one from service.port().
    LiveClassroomService service{teacherProfiles, clock,
                                 LanServerOptions{.address = QHostAddress(kTasmeeTeacherHost), .port = 0},
                                 [key = teacherKey]() -> QCoro::Task<DeviceIdentity> { co_return key; }};
    // One number for both sides; they differ only in the address they bind.
    quint16 voicePort = test::freeLoopbackUdpPort();
    TasmeeScreenSide teacherSide;
    TasmeeScreenSide studentSide;
    std::vector<std::unique_ptr<LiveClassroomClient>> others;
    std::unique_ptr<QWidget> panelWindow;
};

TEST_P(LiveTasmeeScreenTest, AJoinThatCannotWorkSaysWhyAndSendsNothing)
{
    const AppLocalizations& t = AppLocalizations::of();
    LiveTasmeeScreen* screen = showScreen();
    // No lesson was joined before, so the field still holds the default the screen's constructor
    // put there.
    EXPECT_EQ(screen->portField()->text(), u"47611");
    EXPECT_EQ(screen->addressField()->layoutDirection(), Qt::LeftToRight);
    struct Case {
        const char* address;
        const char* port;
    };
    // "0" and "-5" are numbers outside the range, "abc" is no number, and the blank address is
    // empty once trimmed, although its port is good.
    for (const Case& c : {Case{"127.0.0.3", "0"}, Case{"127.0.0.3", "-5"}, Case{"127.0.0.3", "abc"},
                          Case{"   ", "47611"}}) {
        fill(*screen, QString::fromUtf8(c.address), QString::fromUtf8(c.port));
        test::wait(screen->join());
        EXPECT_EQ(screen->error(), t.liveTasmeeBadAddress()) << c.address << " " << c.port;
        EXPECT_TRUE(shown(screen->joinErrorLine()));
        EXPECT_EQ(screen->joinErrorLine()->text(), t.liveTasmeeBadAddress());
        EXPECT_FALSE(screen->service());
    }
    // A profile that never imported an assignment file has no id to raise a hand with.
    fill(*screen, kTasmeeTeacherHost, QString::number(*service.port()));
    // Address and port are good now, so the next check is reached: importAssignment() was not
    // called and the id is empty.
    test::wait(screen->join());
    EXPECT_EQ(screen->joinErrorLine()->text(), t.liveTasmeeNoStudentId());
    EXPECT_FALSE(screen->service());
    shoot(u"live_tasmee_join_error"_qs);
    EXPECT_TRUE(service.queue().waiting().empty()) << "nothing was sent";
}

TEST_P(LiveTasmeeScreenTest, AStudentWaitsIsGivenTheFloorTalksAndLeaves)
{
    const AppLocalizations& t = AppLocalizations::of();
    importAssignment();
    TasmeeQueuePanel* panel = showPanel();
    EXPECT_TRUE(shown(panel->emptyLine()));
    EXPECT_TRUE(panel->chips().isEmpty());
    shootPanel(u"tasmee_queue_empty"_qs);

    // Two hands go up before the student's own, which makes Talib the third.
    raiseOther(u"st_1"_qs, u"Amal"_qs);
    raiseOther(u"st_2"_qs, u"Badr"_qs);
    LiveTasmeeScreen* screen = showScreen();
    fill(*screen, kTasmeeTeacherHost, QString::number(*service.port()));
    test::wait(screen->join());
    ASSERT_TRUE(screen->service());
    EXPECT_FALSE(screen->busy());
    // Third in line, with the digit of the interface's language.
    const QString third = rtl() ? QString(QChar(0x0663)) : u"3"_qs;
    EXPECT_EQ(screen->headline()->text(), fillIn(t.liveTasmeeNumber(), {{u"position", third}}));
    EXPECT_FALSE(shown(screen->talkButton()));
    shoot(u"live_tasmee_waiting"_qs);

    // The teacher's panel lists the three in line order; the third chip gives Talib the floor.
    ASSERT_EQ(panel->chips().size(), 3);
    EXPECT_FALSE(shown(panel->emptyLine()));
    EXPECT_EQ(panel->chips()[0]->text(), u"Amal");
    EXPECT_EQ(panel->chips()[2]->text(), u"Talib");
    shootPanel(u"tasmee_queue_waiting"_qs);
    // The grant takes Talib out of the waiting list and the chips are rebuilt, so pointers taken
    // from chips() before this click must not be used after it.
    QTest::mouseClick(panel->chips()[2], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.voiceLink() != nullptr; }, kTasmeeScreenWaitMs));
    EXPECT_EQ(service.onAir()->studentId, u"st_3");
    EXPECT_EQ(panel->chips().size(), 2);
    EXPECT_TRUE(shown(panel->onAirLine()));
    EXPECT_EQ(panel->onAirLine()->text(), fillIn(t.tasmeeQueueReciting(), {{u"name", u"Talib"_qs}}));
    EXPECT_TRUE(shown(panel->talkButton()));
    EXPECT_FALSE(shown(panel->voiceErrorLine()));

    // Within a poll or two the student's screen says it is their turn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->headline()->text() == t.liveTasmeeYourTurn(); },
                                kTasmeeScreenWaitMs));
    // The headline follows the floor state, while the open turn is a separate fact of the service;
    // each is waited for before the button is pressed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->service()->openTurn() == 1; }, kTasmeeScreenWaitMs));
    ASSERT_TRUE(shown(screen->talkButton()));
    EXPECT_EQ(screen->talkButton()->label(), t.liveTasmeeHoldToSpeak());
    shootBothThemes(u"live_tasmee_on_air"_qs);

    // Held: the microphone opens; dragged off the button: it closes at once.
    TasmeeTalkButton* talk = screen->talkButton();
    QTest::mousePress(talk, Qt::LeftButton, {}, talk->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->service()->isTalking(); }, kTasmeeScreenWaitMs));
    EXPECT_EQ(talk->label(), t.liveTasmeeMicOpen());
    shoot(u"live_tasmee_talking"_qs);
    // 40 pixels beyond the corner is outside rect(), so the talking ends while the mouse button is
    // still down.
    QTest::mouseMove(talk, talk->rect().bottomRight() + QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->service()->isTalking(); }, kTasmeeScreenWaitMs));
    // The press has already ended for the talk button, so this late release must change nothing.
    QTest::mouseRelease(talk, Qt::LeftButton, {}, talk->rect().bottomRight() + QPoint(40, 40));
    EXPECT_EQ(talk->label(), t.liveTasmeeHoldToSpeak());

    // The teacher's own button.
    TasmeeTalkButton* teacherTalk = panel->talkButton();
    QTest::mousePress(teacherTalk, Qt::LeftButton, {}, teacherTalk->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.isTalking(); }, kTasmeeScreenWaitMs));
    EXPECT_EQ(teacherTalk->label(), t.liveTasmeeMicOpen());
    shootPanel(u"tasmee_queue_on_air"_qs);
    // This time the microphone closes by a plain release inside the button, the other way to end a
    // press.
    QTest::mouseRelease(teacherTalk, Qt::LeftButton, {}, teacherTalk->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.isTalking(); }, kTasmeeScreenWaitMs));

    // Leaving: the join view again with what was typed, and the teacher's floor is free.
    QTest::mouseClick(screen->leaveButton(), Qt::LeftButton);
    // leave() drops the service only after lowering the hand and shutting down, so its absence
    // shows that the whole sequence has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->service(); }, kTasmeeScreenWaitMs));
    EXPECT_TRUE(shown(screen->raiseButton()));
    // The form is a page of the stack that was only covered, never rebuilt, so its text is still
    // there.
    EXPECT_EQ(screen->addressField()->text(), kTasmeeTeacherHost);
    EXPECT_EQ(screen->codeField()->text(), *service.code());
    EXPECT_FALSE(service.onAir());
    EXPECT_FALSE(service.voiceLink());
    // Amal and Badr still wait; leaving removed the reciting student alone.
    EXPECT_EQ(panel->chips().size(), 2);
}

TEST_P(LiveTasmeeScreenTest, ClosingTheScreenLeavesTheHandRaised)
{
    importAssignment();
    LiveTasmeeScreen* screen = showScreen();
    // The spaces around the address check that join() trims it before connecting.
    fill(*screen, u" 127.0.0.3 "_qs, QString::number(*service.port()));
    test::wait(screen->join());
    ASSERT_EQ(service.queue().waiting().size(), 1u);
    EXPECT_EQ(service.queue().waiting()[0].studentName, u"Talib");
    // Destroys the screen without leave(), as closing it does.
    window.reset();
    settle();
    EXPECT_EQ(service.queue().waiting().size(), 1u) << "only Leave lowers the hand";
}

TEST_P(LiveTasmeeScreenTest, ARaiseThatFailsShowsInTheQueueViewAndLeaveReturns)
{
    importAssignment();
    LiveTasmeeScreen* screen = showScreen();
    fill(*screen, kTasmeeTeacherHost, QString::number(*service.port()));
    // Picks a code sure to be wrong: 000000, or 111111 should the real one happen to be 000000.
    screen->codeField()->setText(*service.code() == u"000000" ? u"111111"_qs : u"000000"_qs);
    // Returns without an exception: a refusal is kept as an error in the service, which therefore
    // stays and shows the queue view.
    test::wait(screen->join());
    ASSERT_TRUE(screen->service());
    EXPECT_EQ(screen->errorLine()->text(), AppLocalizations::of().challengeLanWrongCode());
    EXPECT_TRUE(shown(screen->errorLine()));
    EXPECT_EQ(screen->headline()->text(), AppLocalizations::of().liveTasmeeNotQueued());
    EXPECT_FALSE(screen->service()->polling());
    shoot(u"live_tasmee_raise_failed"_qs);
    // Leaving has to work without a raised hand too, as it is the way back to the form.
    test::wait(screen->leave());
    EXPECT_FALSE(screen->service());
    EXPECT_TRUE(shown(screen->raiseButton()));
}

TEST_P(LiveTasmeeScreenTest, ATeacherWhoseVoiceFailedSeesWhyAndStillEndsTheTurn)
{
    const AppLocalizations& t = AppLocalizations::of();
    TasmeeQueuePanel* panel = showPanel();
    // A hand whose computer's address is not known.
    service.setHandRaised(QString(), true, u"st_1"_qs, u"Amal"_qs);
    // Badr's hand stands behind Amal's, so one chip must be left after the grant.
    raiseOther(u"st_2"_qs, u"Badr"_qs);
    ASSERT_EQ(panel->chips().size(), 2);
    QTest::mouseClick(panel->chips()[0], Qt::LeftButton);
    // Amal's hand came with an empty address, so there is nowhere to open a voice link to and the
    // grant ends in a voice error.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.voiceError().has_value(); }, kTasmeeScreenWaitMs));
    settle();
    EXPECT_TRUE(shown(panel->voiceErrorLine()));
    EXPECT_EQ(panel->voiceErrorLine()->text(), t.tasmeeQueueVoiceError());
    EXPECT_FALSE(shown(panel->talkButton()));
    // The floor was given in spite of the failed voice: Amal has left the line and only Badr still
    // waits.
    ASSERT_EQ(panel->chips().size(), 1);
    EXPECT_EQ(panel->chips()[0]->text(), u"Badr");
    shootPanel(u"tasmee_queue_voice_error"_qs);

    QTest::mouseClick(panel->endTurnButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.onAir(); }, kTasmeeScreenWaitMs));
    EXPECT_FALSE(shown(panel->onAirLine()));
    // The error line needs someone on air, so ending the turn hides it along with the row of the
    // reciting student.
    EXPECT_FALSE(shown(panel->voiceErrorLine()));
    EXPECT_EQ(panel->chips().size(), 1);
}

// Runs the tests of the fixture in both layout directions; showPanel() takes the direction from
// GetParam().
ZORVA_IN_BOTH_DIRECTIONS(LiveTasmeeScreenTest);

} // namespace
} // namespace zorva
