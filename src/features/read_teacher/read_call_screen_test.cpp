// The call screen on both sides over the loopback eduTasmee and the scripted
// voice engine: what each stage shows, Space as the mute key only while a voice
// call runs, Back refused until the end, the rating offered once after a
// connected student session, the end view of every outcome, the talking view's
// closing phase and signal, the device window, and what closing releases.
#include "features/read_teacher/read_call_screen.h"

#include "base/async.h"
#include "content/live/read_teacher_service.h"
#include "features/read_teacher/read_call_parts.h"
#include "features/read_teacher/read_teacher_components.h"
#include "platform/app_shell.h"
#include "support/dialogs.h"
#include "support/fake_host.h"
#include "support/read_call_devices.h"
#include "support/scripted_call_engine.h"
#include "support/screen_test.h"
#include "support/tasmee_world.h"
#include "widgets/motion.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::TasmeeWorld;
using test::wait;
using Kind = CallEvent::Kind;
using Stage = ReadCallStage;
using Outcome = ReadCallOutcome;
using namespace std::chrono_literals;

// Waits in real time, up to 20 s, while the event loop runs, and returns as soon as `done` holds.
// It does not move the fake clock: anything timed by `w.world.clock` needs an advance as well.
bool readScreenEventually(const std::function<bool()>& done) { return QTest::qWaitFor(done, 20000); }

// The nested optional tells two states apart: outer empty means the window is still open, outer
// set with inner empty means it closed without a pick. `picked` is written after the caller has
// moved on, so it must live until then.
QCoro::Task<> readPickInto(QWidget* context, std::optional<std::optional<CallDevice>>* picked)
{
    QCoro::Task<std::optional<CallDevice>> asking = pickReadCallDevice(context, u"Speaker"_qs, {});
    *picked = co_await std::move(asking);
}

// Member order matters here: `shell` is built from `host`, and `exits` and the services from `w`,
// so each must stay declared after what it uses. The screen under test reaches into nearly all of
// them, which is why TearDown removes it before any member goes.
class ReadCallScreenTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        // Both display calls get their answers before a screen can exist, since opening one sends
        // `holdDisplay` at once.
        host.reply(QStringLiteral("holdDisplay"), QVariant());
        host.reply(QStringLiteral("releaseDisplay"), QVariant());
        w.signInBoth();
        studentService = std::make_unique<ReadTeacherService>(*w.student);
        teacherService = std::make_unique<ReadTeacherService>(*w.teacher);
        window = showWindow(QSize(720, 820));
        // The navigator is a child of the window, so resetting the window destroys it together
        // with the page it shows.
        navigator = new ZorvaNavigator(window.get());
        navigator->setGeometry(window->rect());
        home = new QWidget;
        navigator->setHome(home);
        navigator->show();
    }
    void TearDown() override
    {
        // The window goes first because its screen may still be showing `given`. Draining after
        // each step lets work queued by the destruction finish while the services, the clock and
        // the engine log still exist.
        window.reset();
        test::drain();
        given.reset();
        test::drain();
        test::ScreenTest::TearDown();
    }

    // Builds the scripted devices of one call. `engine` is filled in when that call creates its
    // voice engine, so it stays null until then, and `connect()` waits on exactly that.
    ReadCallDevices devices(ReadTeacherService& service)
    {
        // Tones of every ring sound write into the one `tones` list, so a test can look for a step
        // such as "dispose" without holding the tone itself.
        RingToneFactory makeTone = [this](RingSound) {
            return std::unique_ptr<RingTone>(std::make_unique<test::CountingRingTone>(tones));
        };
        return test::scriptedReadCallDevices(service, exits, w.world.clock, engineLog, engine, std::move(makeTone));
    }
    // Puts the fake server's request into `status`, then reads it back through the service of the
    // side under test, so the setup carries what an opener would have seen. `record` stays pointed
    // at the server's entry: changing it later acts as the other side or the server, and the open
    // call learns of it on its next read.
    ReadCallScreenSetup setupFor(bool teacherSide, const QString& status, ReadGender gender = ReadGender::male)
    {
        record = &w.requestIn(status);
        record->respondedAt = w.world.clock.nowMs();
        // The gender selects Arabic word forms, for example "يتصل بك" for male and "تتصل بك" for
        // female; the English texts asserted here are the same for both. It has to be set before
        // the state is read below.
        record->gender = toName(gender);
        ReadTeacherService& service = teacherSide ? *teacherService : *studentService;
        ReadCallScreenSetup setup;
        setup.service = &service;
        setup.request = wait(service.state(record->id));
        setup.teacherSide = teacherSide;
        setup.devices = devices(service);
        // All three parts are filled because an empty one would fall back to the real window's
        // attention. The call is told it is in front, and summoning does nothing.
        CallAttention attention;
        attention.isInFront = [] { return true; };
        attention.summon = [](QString, QString) {};
        attention.dismiss = [] {};
        setup.attention = attention;
        // Reads the member at each check rather than copying it now, so a test can block or allow
        // the microphone while the screen is open.
        setup.checkMicrophone = [this] { return microphone; };
        setup.shell = &shell;
        return setup;
    }
    // Pushes the screen as its openers do; `closed` turns true when it has left.
    ReadCallScreen* open(ReadCallScreenSetup setup)
    {
        // Cleared before the page is pushed, so a true value left by an earlier page in the same
        // test cannot pass for this one.
        closed = false;
        // The task completes only when the page has left, so it is started without waiting;
        // awaiting it here would never reach the test's own steps.
        fireAndForget(openAndNote(std::move(setup)), u"test open"_qs);
        test::settle();
        auto* screen = qobject_cast<ReadCallScreen*>(navigator->top());
        // A non-fatal check, since GoogleTest's fatal ASSERT macros cannot be used in a function
        // that returns a value. Callers may therefore receive null.
        EXPECT_NE(screen, nullptr);
        EXPECT_EQ(navigator->routeName(screen), u"read-teacher-call"_qs);
        return screen;
    }
    QCoro::Task<> openAndNote(ReadCallScreenSetup setup)
    {
        QCoro::Task<> opening = openReadCallScreen(home, std::move(setup));
        co_await std::move(opening);
        closed = true;
    }
    // Same as `openAndNote` but through the openers' form, as the teacher. The service is held by
    // value, so the caller may drop its own pointer once this has started.
    QCoro::Task<> openSharedAndNote(std::shared_ptr<ReadTeacherService> service, ReadRequest request,
                                    ReadCallScreenSetup base)
    {
        QCoro::Task<> opening = openReadCallScreen(home, std::move(service), std::move(request), true, std::move(base));
        co_await std::move(opening);
        closed = true;
    }
    // Null once the page has left, because the top page is then `home`, which is not a call
    // screen.
    ReadCallScreen* screen() const { return qobject_cast<ReadCallScreen*>(navigator->top()); }
    // Names the stage of the view on display. A rebuild can leave a replaced view among the
    // children for a while, so hidden ones are skipped and the last visible one wins. The result
    // is "hidden" if views exist but none is visible, and empty if there is no screen or no view.
    QString stageShown() const
    {
        auto* view = screen() ? screen()->findChild<QWidget*>(u"readCallView"_qs) : nullptr;
        QWidget* latest = nullptr;
        if (screen())
            for (QWidget* candidate : screen()->findChildren<QWidget*>(u"readCallView"_qs))
                if (candidate->isVisibleTo(screen()))
                    latest = candidate;
        return latest ? latest->property("stage").toString() : (view ? u"hidden"_qs : QString());
    }
    // Returns the first visible widget of that name and type, or null. Null is the tests' proof
    // that something is not shown, so a widget that exists but is hidden counts as absent.
    template <typename T = QWidget>
    T* shown(const QString& name) const
    {
        if (!screen())
            return nullptr;
        for (T* widget : screen()->findChildren<T*>(name))
            if (widget->isVisibleTo(screen()))
                return widget;
        return nullptr;
    }
    // A missing label reads as an empty string, the same as a label without text. The outcome
    // table relies on this to check that an end view has no body.
    QString text(const QString& name) const
    {
        auto* label = shown<ZorvaText>(name);
        return label ? label->text() : QString();
    }
    QString tr(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }
    // Clicks with real mouse events, so a covered or disabled button is not bypassed by calling
    // its slot. A failed ASSERT returns from this helper only, and the calling test goes on.
    void press(const QString& name)
    {
        auto* button = shown<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, 10));
        test::settle();
    }
    // Sends the key to the focused widget, not to the screen, so it takes the same path as a
    // user's key press: the focused button could consume it before the screen does.
    void key(Qt::Key k)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, k);
        test::settle();
    }
    // Brings a joining call to connected. The engine must exist first, and both events are raised
    // in the order of a real call: our side joins, then the peer.
    void connect()
    {
        ASSERT_TRUE(readScreenEventually([this] { return engine != nullptr; }));
        engine->raise(Kind::joined);
        engine->raise(Kind::peerJoined);
        test::settle();
    }
    // Does nothing unless ZORVA_SHOTS_DIR is set. "read_call_ringing" is then saved as
    // read_call_ringing_en.png or read_call_ringing_ar.png, so the two directions do not overwrite
    // each other.
    void shoot(const QString& name) const
    {
        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(name + (rtl() ? u"_ar.png"_qs : u"_en.png"_qs)));
    }
    // Counts whole steps, not substrings, so "unmute" does not add to the count of "mute".
    int count(const QString& step) const { return int(engineLog->steps.count(step)); }

    test::FakeHost host;
    AppShell shell{host.appEnd()};
    TasmeeWorld w;
    AppExitTasks exits{w.world.clock};
    std::unique_ptr<ReadTeacherService> studentService;
    std::unique_ptr<ReadTeacherService> teacherService;
    // Shared with the engines, so their steps can still be read after a call has destroyed its
    // engine.
    std::shared_ptr<test::ScriptedCallEngine::Log> engineLog = std::make_shared<test::ScriptedCallEngine::Log>();
    // Not owned: the engine belongs to the call that made it, and this pointer must not be used
    // after that call is gone.
    test::ScriptedCallEngine* engine = nullptr;
    QStringList tones;
    MicrophoneAccess microphone = MicrophoneAccess::Allowed;
    test::TasmeeFunctions::Request* record = nullptr;
    std::unique_ptr<QWidget> window;
    ZorvaNavigator* navigator = nullptr;
    QWidget* home = nullptr;
    // Only for tests in which the screen shows a call it does not own; the test must then dispose
    // it itself.
    std::unique_ptr<ReadCall> given;
    bool closed = false;
};

TEST_P(ReadCallScreenTest, AStudentIsRungTalksMutesWithSpaceAndMayLeaveOnlyAtTheEnd)
{
    ReadCallScreen* s = open(setupFor(false, u"ringing"_qs));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->keepsDisplayAwake());
    EXPECT_EQ(host.count(u"holdDisplay"_qs), 1);
    EXPECT_EQ(host.calls(u"holdDisplay"_qs).first().argument.toMap().value(u"reason"_qs).toString(),
              u"Zorva Desktop: a recitation call is in progress"_qs);
    ASSERT_TRUE(readScreenEventually([this] { return stageShown() == u"ringing"; }));
    EXPECT_EQ(text(u"readCallName"_qs), u"Bilal"_qs);
    EXPECT_EQ(text(u"readCallTitle"_qs), tr("is calling you for your session", "يتصل بك لجلسة التسميع"));
    EXPECT_EQ(shown(u"readCallMicBlocked"_qs), nullptr);
    // This focus is what gives the Space check below its value: a focused button normally takes
    // Space as a click, which would answer the call.
    EXPECT_EQ(QApplication::focusWidget(), shown(u"readCallAccept"_qs)) << "Accept takes the focus";
    shoot(u"read_call_ringing"_qs);
    auto* pulse = shown<ReadPulse>(u"readCallPulse"_qs);
    ASSERT_NE(pulse, nullptr);
    EXPECT_TRUE(pulse->beating());
    // The motion setting is a process-wide instance, so it is switched back here; otherwise later
    // tests would run with reduced motion.
    Motion::instance().setReduceMotion(true);
    EXPECT_FALSE(pulse->beating()) << "still when motion is reduced";
    Motion::instance().setReduceMotion(false);
    EXPECT_TRUE(pulse->beating());

    // Ringing: no voice call yet, so Space neither mutes nor presses the focused Accept;
    // Escape is refused.
    key(Qt::Key_Space);
    key(Qt::Key_Escape);
    EXPECT_EQ(stageShown(), u"ringing"_qs);
    EXPECT_EQ(record->status, u"ringing"_qs);
    EXPECT_EQ(screen(), s);
    EXPECT_FALSE(s->requestLeave());

    press(u"readCallAccept"_qs);
    ASSERT_TRUE(readScreenEventually([this] { return stageShown() == u"joining"; }));
    EXPECT_EQ(text(u"readCallTitle"_qs), tr("Connecting the call", "جارٍ توصيل المكالمة"));
    key(Qt::Key_Escape);
    EXPECT_EQ(screen(), s) << "no way back while joining";

    connect();
    ASSERT_EQ(stageShown(), u"connected"_qs);
    EXPECT_EQ(text(u"readCallTitle"_qs), tr("Connected", "متصل"));
    EXPECT_EQ(text(u"readCallClock"_qs), rtl() ? u"٣٠:٠٠"_qs : u"30:00"_qs);
    shoot(u"read_call_talking"_qs);

    // Space mutes and unmutes from wherever the focus is inside the screen.
    key(Qt::Key_Space);
    ASSERT_TRUE(readScreenEventually([this] { return count(u"mute"_qs) == 1; }));
    // The disc is looked up again on each poll because the view is rebuilt when the call changes,
    // and a kept pointer could belong to the old view.
    ASSERT_TRUE(readScreenEventually([this] { return shown<ReadDisc>(u"readCallMute"_qs)
                                                     && shown<ReadDisc>(u"readCallMute"_qs)->active(); }));
    shown<ReadDisc>(u"readCallMute"_qs)->setFocus();
    key(Qt::Key_Space);
    ASSERT_TRUE(readScreenEventually([this] { return count(u"unmute"_qs) == 1; }));
    // With the disc itself focused, Space could act twice, once as the screen's key and once as
    // the button's click. That would log a second "mute" and make this count 2.
    EXPECT_EQ(count(u"mute"_qs), 1);
    key(Qt::Key_Escape);
    EXPECT_EQ(screen(), s) << "no way back during the session";
    EXPECT_FALSE(s->requestLeave());

    // The clock moves with the tick.
    w.world.clock.advanceAndSettle(65s);
    // 30:00 less 65 s leaves 28:55. The same 65 s come back as the session length 1:05 in the end
    // view.
    EXPECT_EQ(text(u"readCallClock"_qs), rtl() ? u"٢٨:٥٥"_qs : u"28:55"_qs);

    press(u"readCallEnd"_qs);
    ASSERT_TRUE(readScreenEventually([this] { return stageShown() == u"over"; }));
    EXPECT_EQ(text(u"readCallTitle"_qs), tr("Session ended", "انتهت الجلسة"));
    EXPECT_EQ(text(u"readCallBody"_qs), rtl() ? u"مدة الجلسة ١:٠٥"_qs : u"Session length 1:05"_qs);
    // The sum covers both directions, so the check holds whichever mute state the call ended in.
    const int mutesBefore = count(u"mute"_qs) + count(u"unmute"_qs);
    key(Qt::Key_Space);
    EXPECT_EQ(count(u"mute"_qs) + count(u"unmute"_qs), mutesBefore) << "Space after the end does nothing";
    EXPECT_EQ(screen(), s) << "not even press the focused Back";

    // The rating comes once, after the pause.
    EXPECT_TRUE(s->ratingOffered());
    // The offer is already recorded, but the window waits for the default `ratingDelay` of 450 ms
    // on the fake clock, which has not moved since the end.
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    w.world.clock.advanceAndSettle(450ms);
    ASSERT_TRUE(readScreenEventually([this] { return test::topDialog(window.get()) != nullptr; }));
    EXPECT_TRUE(s->ratingOffered());
    shoot(u"read_call_rating"_qs);
    test::topDialog(window.get())->dismiss();
    test::settle();
    // Far more than the 450 ms pause, so a second offer would have had time to appear.
    w.world.clock.advanceAndSettle(5s);
    EXPECT_EQ(test::topDialog(window.get()), nullptr) << "offered once";

    EXPECT_TRUE(s->requestLeave() || closed);
    ASSERT_TRUE(readScreenEventually([this] { return closed; }));
    test::drain();
    // Draining first lets the destroyed screen's release arrive; exactly one means that leaving
    // and destruction do not both release.
    EXPECT_EQ(host.count(u"releaseDisplay"_qs), 1);
    EXPECT_TRUE(tones.contains(u"dispose"_qs)) << "the screen's own call is disposed";
}

TEST_P(ReadCallScreenTest, EscapeClosesTheEndViewAndTheBackButtonDoesToo)
{
    ReadCallScreen* s = open(setupFor(false, u"ringing"_qs));
    ASSERT_TRUE(readScreenEventually([this] { return stageShown() == u"ringing"; }));
    // The request is cancelled on the server side, and the explicit refresh makes the call read it
    // now instead of at its own next check.
    record->status = u"cancelled"_qs;
    wait(s->call()->refresh());
    test::settle();
    ASSERT_EQ(stageShown(), u"over"_qs);
    EXPECT_EQ(text(u"readCallTitle"_qs), tr("Request cancelled", "أُلغي الطلب"));
    EXPECT_EQ(QApplication::focusWidget(), shown(u"readCallBack"_qs)) << "the end's button takes the focus";
    key(Qt::Key_Escape);
    ASSERT_TRUE(readScreenEventually([this] { return closed; }));
    EXPECT_EQ(host.count(u"releaseDisplay"_qs), 1) << "released though the call never connected";
    // Longer than the rating pause, so the missing window proves there was no offer, not merely a
    // late one.
    w.world.clock.advanceAndSettle(2s);
    EXPECT_EQ(test::topDialog(window.get()), nullptr) << "no rating without a connection";
}

TEST_P(ReadCallScreenTest, DecliningTheRingClosesTheScreenByItself)
{
    // Set before opening, yet the blocked notice must not appear while it merely rings: the
    // microphone matters only once Accept is pressed.
    microphone = MicrophoneAccess::DeniedForUser;
    ReadCallScreen* s = open(setupFor(false, u"ringing"_qs, ReadGender::female));
    ASSERT_TRUE(readScreenEventually([this] { return stageShown() == u"ringing"; }));
    EXPECT_EQ(text(u"readCallTitle"_qs), tr("is calling you for your session", "تتصل بك لجلسة التسميع"));
    EXPECT_EQ(shown(u"readCallMicBlocked"_qs), nullptr);
    press(u"readCallAccept"_qs);
    ASSERT_NE(shown(u"readCallMicBlocked"_qs), nullptr) << "a blocked microphone stops the answer";
    EXPECT_EQ(record->status, u"ringing"_qs);
    EXPECT_EQ(text(u"readCallMicAdvice"_qs).isEmpty(), false);
    shoot(u"read_call_mic_blocked"_qs);
    microphone = MicrophoneAccess::Allowed;
    // Checking again clears the notice but does not answer the call; the ring goes on and Decline
    // is still available.
    press(u"readCallCheckAgain"_qs);
    ASSERT_TRUE(readScreenEventually([this] { return shown(u"readCallMicBlocked"_qs) == nullptr; }));
    EXPECT_EQ(screen(), s);
    press(u"readCallDecline"_qs);
    ASSERT_TRUE(readScreenEventually([this] { return closed; }));
    // Polled separately, as the screen may close before the decline has reached the server.
    EXPECT_TRUE(readScreenEventually([this] { return record->status == u"declined"; }));
}

TEST_P(ReadCallScreenTest, TheTeacherCallsStopsAndNeverSeesTheRating)
{
    ReadCallScreen* s = open(setupFor(true, u"ringing"_qs));
    ASSERT_TRUE(readScreenEventually([this] { return stageShown() == u"calling"; }));
    EXPECT_EQ(text(u"readCallTitle"_qs), rtl() ? u"جارٍ الاتصال بـ Amina…"_qs : u"Calling Amina…"_qs);
    shoot(u"read_call_calling"_qs);
    key(Qt::Key_Escape);
    EXPECT_EQ(screen(), s);
    // Stands in for the student's answer, which on the teacher's side is only seen through the
    // server's status.
    record->status = u"accepted"_qs;
    wait(s->call()->refresh());
    connect();
    ASSERT_EQ(stageShown(), u"connected"_qs);
    EXPECT_EQ(text(u"readCallName"_qs), u"Amina"_qs);
    press(u"readCallEnd"_qs);
    ASSERT_TRUE(readScreenEventually([this] { return stageShown() == u"over"; }));
    w.world.clock.advanceAndSettle(2s);
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    EXPECT_FALSE(s->ratingOffered());
}

TEST_P(ReadCallScreenTest, StoppingTheCallingClosesTheTeachersScreen)
{
    // As the desk opens it: the screen shares a service the opener lets go of.
    ReadCallScreenSetup base = setupFor(true, u"ringing"_qs);
    auto shared = std::make_shared<ReadTeacherService>(*w.teacher);
    // The devices must be built on the shared service too, not on the fixture's `teacherService`,
    // which `setupFor` used to read the request.
    base.devices = devices(*shared);
    const ReadRequest request = base.request;
    // Left null so that the screen has to take its service from the shared pointer.
    base.service = nullptr;
    closed = false;
    fireAndForget(openSharedAndNote(shared, request, std::move(base)), u"test open"_qs);
    // From here on the test holds no reference, so the stop can reach the server only if the
    // screen keeps the service alive.
    shared.reset();
    test::settle();
    ASSERT_TRUE(readScreenEventually([this] { return stageShown() == u"calling"; }));
    press(u"readCallEnd"_qs);
    ASSERT_TRUE(readScreenEventually([this] { return closed; }));
    // Any status other than "ringing" will do: the point is that the request arrived, not which
    // end status the server gave it.
    EXPECT_TRUE(readScreenEventually([this] { return record->status != u"ringing"; }))
        << "the stop reached the server through the shared service";
    test::drain();
    EXPECT_EQ(host.count(u"releaseDisplay"_qs), 1);
}

TEST_P(ReadCallScreenTest, AStudentSessionAlreadyRatedIsNotOfferedTheRating)
{
    ReadCallScreenSetup setup = setupFor(false, u"accepted"_qs);
    // Set after the setup has read the request, so `setup.request` has no rating. The screen can
    // know of it only from what the call reads later, which the refresh below makes certain.
    record->rating = 4;
    ReadCallScreen* s = open(std::move(setup));
    ASSERT_TRUE(readScreenEventually([this] { return stageShown() == u"joining"; }));
    connect();
    wait(s->call()->refresh());
    press(u"readCallEnd"_qs);
    ASSERT_TRUE(readScreenEventually([this] { return stageShown() == u"over"; }));
    w.world.clock.advanceAndSettle(2s);
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
}

// The end view of each outcome on a given controller, which the screen must
// neither start nor dispose.
struct ReadOverRow {
    Outcome outcome;
    bool teacherSide;
    bool female;
    // Whether the session connected before it ended. It changes the body of an ended call: a
    // length if it did, a blessing if it did not.
    bool connected;
    const char* icon;
    // Includes the alpha byte, since it is compared with the colour's `rgba()`; a value without
    // the leading 0xFF would not match.
    QRgb color;
    const char* titleEn;
    const char* titleAr;
    const char* bodyEn; // empty: no body
    const char* bodyAr;
    // Used only to tell "Request again" from "Back"; the Arabic label is derived from that in the
    // loop, so it has no column of its own.
    const char* buttonEn;
};

TEST_P(ReadCallScreenTest, TheEndViewOfEachOutcome)
{
    // Both sides of an outcome are listed where they differ. The advice to try another teacher and
    // the "Request again" button appear in student rows only: a dropped call gives the teacher a
    // plain "Back" and no body.
    const ReadOverRow rows[] = {
        {Outcome::ended, false, false, false, "check_circle", 0xFF4CD08C, "Session ended", "انتهت الجلسة",
         "May Allah accept it from you both.", "تقبّل الله منكما.", "Back"},
        {Outcome::ended, true, false, true, "check_circle", 0xFF4CD08C, "Session ended", "انتهت الجلسة",
         "Session length 12:05", "مدة الجلسة ١٢:٠٥", "Back"},
        {Outcome::declined, false, true, false, "do_not_disturb_on", 0xFFF07167, "The request wasn't accepted",
         "لم يُقبل الطلب", "Try another teacher — someone else may be free.", "جرّبي معلمة أخرى — قد تكون غيرها متاحة.",
         "Back"},
        {Outcome::declined, true, false, false, "do_not_disturb_on", 0xFFF07167, "The request wasn't accepted",
         "لم يُقبل الطلب", "", "", "Back"},
        {Outcome::cancelled, false, false, false, "cancel", 0xFFFFFFFF, "Request cancelled", "أُلغي الطلب", "", "",
         "Back"},
        {Outcome::expired, false, false, false, "timer_off", 0xFFD79A4E, "No answer", "لم يصل ردّ",
         "Try another teacher — someone else may be free.", "جرّب معلمًا آخر — قد يكون غيره متاحًا.", "Back"},
        {Outcome::noAnswer, true, false, false, "phone_missed", 0xFFD79A4E, "No answer", "لم يصل ردّ", "", "", "Back"},
        {Outcome::answeredElsewhere, false, false, false, "phone_iphone", 0xFFFFFFFF,
         "The call was answered on another device", "أُجيبت المكالمة على جهاز آخر", "", "", "Back"},
        {Outcome::peerHungUp, true, true, false, "call_end", 0xFFD79A4E, "The student ended the call before it began.",
         "أنهت الطالبة الاتصال قبل أن يبدأ", "", "", "Back"},
        {Outcome::peerHungUp, false, false, false, "call_end", 0xFFD79A4E,
         "The teacher ended the call before it began.", "أنهى المعلم الاتصال قبل أن يبدأ",
         "Try another teacher — someone else may be free.", "جرّب معلمًا آخر — قد يكون غيره متاحًا.", "Back"},
        {Outcome::dropped, false, false, true, "signal_wifi_connected_no_internet_4", 0xFFF07167, "The call dropped",
         "انقطع الاتصال", "A dropped call does not resume. You can request again.",
         "لا تُستأنف المكالمة بعد انقطاعها. يمكنك أن تطلب مرة أخرى.", "Request again"},
        {Outcome::dropped, true, false, true, "signal_wifi_connected_no_internet_4", 0xFFF07167, "The call dropped",
         "انقطع الاتصال", "", "", "Back"},
        {Outcome::failed, false, false, false, "error_outline", 0xFFF07167,
         "Couldn't connect the call. Please try again.", "تعذّر توصيل المكالمة، حاول مرة أخرى", "", "", "Back"},
        {Outcome::offline, true, false, false, "cloud_off", 0xFFF07167,
         "Read to a Teacher needs the internet, and there is no connection right now.",
         "«اقرأ على معلم» يحتاج إلى الإنترنت، ولا يوجد اتصال الآن.", "", "", "Back"},
    };
    for (const ReadOverRow& row : rows) {
        const std::string label = toName(row.outcome).toStdString() + (row.teacherSide ? " teacher" : " student");
        SCOPED_TRACE(label);
        // Forgets the previous row's engine, which went with its call. Otherwise `connect()` would
        // see a non-null pointer at once and raise events on a destroyed object.
        engine = nullptr;
        ReadCallScreenSetup setup =
            setupFor(row.teacherSide, u"accepted"_qs, row.female ? ReadGender::female : ReadGender::male);
        ReadTeacherService& service = *setup.service;
        if (row.teacherSide)
            given = std::make_unique<TeacherCall>(setup.request, devices(service));
        else
            given = std::make_unique<StudentCall>(setup.request, devices(service), StudentCall::Ringing{});
        // The test joins the call itself, because a screen given a controller does not start it.
        // The 12 min 5 s pass before the screen opens, and the end view must still say 12:05.
        if (row.connected) {
            wait(given->join());
            connect();
            ASSERT_EQ(given->stage(), Stage::connected);
            w.world.clock.advance(12min + 5s);
        }
        setup.controller = given.get();
        open(std::move(setup));
        // Ended only after the screen is open, so the end view has to come from the call's change
        // and not from the state it was opened with.
        wait(given->finish(row.outcome));
        test::settle();
        ASSERT_EQ(stageShown(), u"over"_qs);
        auto* badge = shown(u"readCallOverBadge"_qs);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->property("iconName").toString(), QString::fromLatin1(row.icon));
        EXPECT_EQ(badge->property("badgeColor").value<QColor>().rgba(), row.color);
        EXPECT_EQ(text(u"readCallTitle"_qs), tr(row.titleEn, row.titleAr));
        EXPECT_EQ(text(u"readCallBody"_qs), *row.bodyEn ? tr(row.bodyEn, row.bodyAr) : QString());
        auto* back = shown<QAbstractButton>(u"readCallBack"_qs);
        ASSERT_NE(back, nullptr);
        const bool again = QByteArray(row.buttonEn) == "Request again";
        EXPECT_EQ(back->text(), again ? tr("Request again", "اطلب مرة أخرى") : tr("Back", "رجوع"));
        if (row.outcome == Outcome::dropped && !row.teacherSide)
            shoot(u"read_call_over_dropped"_qs);
        press(u"readCallBack"_qs);
        ASSERT_TRUE(readScreenEventually([this] { return closed; }));
        test::drain();
        // Checked after the page has left and the queue is drained, so a disposal made late by the
        // closing screen would be caught as well.
        EXPECT_FALSE(given->disposed()) << "a given controller is left to its owner";
        given->dispose();
        test::drain();
        given.reset();
    }
    // Compares totals over all rows: each screen opened must have released the display it held,
    // whatever the outcome.
    EXPECT_EQ(host.count(u"holdDisplay"_qs), host.count(u"releaseDisplay"_qs));
}

TEST_P(ReadCallScreenTest, TheTalkingViewsClosingPhaseAndSignal)
{
    ReadCallScreen* s = open(setupFor(false, u"accepted"_qs));
    ASSERT_TRUE(readScreenEventually([this] { return stageShown() == u"joining"; }));
    connect();
    ASSERT_EQ(stageShown(), u"connected"_qs);
    struct QualityRow {
        CallQuality quality;
        int lit;
        bool weak;
    };
    // The warning starts at `bad`, not `poor`: three bars pass without one, two and one bring it.
    // An unknown quality lights no bar but is not reported as weak.
    for (const QualityRow& row : {QualityRow{CallQuality::unknown, 0, false}, QualityRow{CallQuality::poor, 3, false},
                                  QualityRow{CallQuality::bad, 2, true}, QualityRow{CallQuality::veryBad, 1, true}}) {
        SCOPED_TRACE(toName(row.quality).toStdString());
        engine->raise(Kind::qualityChanged, row.quality);
        test::settle();
        auto* bars = shown<ReadSignalBars>(u"readCallBars"_qs);
        ASSERT_NE(bars, nullptr);
        EXPECT_EQ(bars->quality(), row.quality);
        EXPECT_EQ(readSignalReading(bars->quality()).lit, row.lit);
        EXPECT_EQ(shown(u"readCallWeak"_qs) != nullptr, row.weak);
    }
    engine->raise(Kind::qualityChanged, CallQuality::good);
    // 61 s left: not yet closing.
    w.world.clock.advanceAndSettle(ReadCall::kSessionCap - 61s);
    ASSERT_EQ(s->call()->remaining(), 61s);
    EXPECT_EQ(text(u"readCallClock"_qs), rtl() ? u"١:٠١"_qs : u"1:01"_qs);
    EXPECT_EQ(shown(u"readCallEndingSoon"_qs), nullptr);
    EXPECT_EQ(shown(u"readCallDot"_qs)->property("dotColor").value<QColor>(), QColor(0x1E, 0x9E, 0x63));
    EXPECT_EQ(shown<ZorvaText>(u"readCallClock"_qs)->textStyle().color, QColor(Qt::white));
    w.world.clock.advanceAndSettle(1s);
    ASSERT_EQ(s->call()->remaining(), 60s);
    EXPECT_EQ(text(u"readCallEndingSoon"_qs), tr("Call ending soon", "المكالمة على وشك الانتهاء"));
    EXPECT_EQ(shown(u"readCallDot"_qs)->property("dotColor").value<QColor>(), QColor(0xC0, 0x39, 0x2B));
    EXPECT_EQ(shown<ZorvaText>(u"readCallClock"_qs)->textStyle().color, QColor(0xF0, 0x71, 0x67));
    // Raised during the closing phase, so the lost-microphone notice has to appear in the same
    // view as the ending warning.
    engine->raise(Kind::microphoneLost);
    test::settle();
    ASSERT_NE(shown(u"readCallMicLost"_qs), nullptr);
    shoot(u"read_call_closing"_qs);
}

TEST_P(ReadCallScreenTest, TheDeviceWindowRoutesThePickAndCancelLeavesTheRoute)
{
    open(setupFor(false, u"accepted"_qs));
    ASSERT_TRUE(readScreenEventually([this] { return stageShown() == u"joining"; }));
    connect();
    press(u"readCallMicrophone"_qs);
    ASSERT_TRUE(readScreenEventually([this] { return test::topDialog(window.get()) != nullptr; }));
    ZorvaDialog* dialog = test::topDialog(window.get());
    auto* title = dialog->findChild<ZorvaText*>(u"readDeviceTitle"_qs);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), tr("Microphone", "الميكروفون"));
    shoot(u"read_call_devices"_qs);
    auto* cancel = dialog->findChild<QAbstractButton*>(u"readDeviceCancel"_qs);
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    test::settle();
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    // The trailing space matters: a routing step is the kind followed by the device id, as in
    // "speaker out-1" below, so this finds any microphone route whatever its id.
    EXPECT_FALSE(engineLog->steps.join(u' ').contains(u"microphone "_qs));

    press(u"readCallSpeaker"_qs);
    ASSERT_TRUE(readScreenEventually([this] { return test::topDialog(window.get()) != nullptr; }));
    dialog = test::topDialog(window.get());
    // `findChild` returns a single row, the one labelled "Speaker"; clicking it must pass on the
    // device's id, "out-1", and not its label.
    auto* row = dialog->findChild<QAbstractButton*>(u"readDevice"_qs);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(), u"Speaker"_qs);
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(readScreenEventually([this] { return engineLog->steps.contains(u"speaker out-1"_qs); }));
}

TEST_P(ReadCallScreenTest, AnEmptyDeviceListSaysSo)
{
    // Written by the detached task, so the test waits for the outer value below before this
    // variable goes out of scope.
    std::optional<std::optional<CallDevice>> picked;
    fireAndForget(readPickInto(window.get(), &picked), u"test pick"_qs);
    ASSERT_TRUE(readScreenEventually([this] { return test::topDialog(window.get()) != nullptr; }));
    auto* none = test::topDialog(window.get())->findChild<ZorvaText*>(u"readDeviceNone"_qs);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), tr("No audio device of this kind was found.", "لم يُعثر على جهاز صوت من هذا النوع."));
    QTest::keyClick(test::topDialog(window.get()), Qt::Key_Escape);
    ASSERT_TRUE(readScreenEventually([&] { return picked.has_value(); }));
    // Escape counts as cancelling: the picker has finished, so the outer value is set, but no
    // device was chosen.
    EXPECT_FALSE(picked->has_value());
}

// Runs each TEST_P above once per layout direction, which is what `rtl()` reports. Expected texts
// therefore need both an English and an Arabic form.
ZORVA_IN_BOTH_DIRECTIONS(ReadCallScreenTest);

} // namespace
} // namespace zorva
