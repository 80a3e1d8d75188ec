// The teacher's desk against the loopback eduTasmee on the session world's
// clock: which polls chime and call the window, how far apart the presence
// beats are, presence with its exit task and the switch-off when the desk
// goes, calling, declining and asking a past student to reconnect.

#include "features/read_teacher/read_teacher_desk.h"

#include "content/live/read_teacher_service.h"
#include "services/app_exit_tasks.h"
#include "support/dialogs.h"
#include "support/gate.h"
#include "support/notice_window.h"
#include "support/screen_test.h"
#include "support/tasmee_world.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_text.h"

#include <QCoroSignal>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::TasmeeWorld;
using test::wait;
using namespace std::chrono_literals;

// A chime that plays nothing and counts each start.
class ReadDeskTestTone final : public RingTone {
public:
    // The log is held by reference and must outlive the tone. The fixture's list does: it is
    // declared before the desk, and TearDown drops the desk first.
    explicit ReadDeskTestTone(QStringList& log) : m_log(log) {}
    QCoro::Task<> start() override
    {
        m_log << QStringLiteral("start");
        co_return;
    }
    QCoro::Task<> stop() override
    {
        m_log << QStringLiteral("stop");
        co_return;
    }
    QCoro::Task<> dispose() override { co_return; }
    // Stays false even after start(), so the log is the one trace a chime leaves in these tests.
    bool playing() const override { return false; }

private:
    QStringList& m_log;
};

// Runs the event loop until `done` holds and returns true at once when it does, or false after 20
// seconds of real time. It does not move the world's clock, so a wait for the next poll must
// advance that clock first, as poll() does.
bool readDeskEventually(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 20000);
}

class ReadTeacherDeskTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        w.signInBoth();
        service = std::make_shared<ReadTeacherService>(*w.teacher);
        // The factory is a global reached by reference. The old one is kept because the
        // replacement below captures this fixture and would dangle once the test object is gone.
        savedTones = ringToneFactory();
        ringToneFactory() = [this](RingSound) { return std::unique_ptr<RingTone>(new ReadDeskTestTone(chimes)); };
        window = std::make_unique<test::NoticeWindow>();
        window->setLayoutDirection(GetParam());
        window->resize(520, 820);
        window->setAutoFillBackground(true);
        window->show();
    }
    void TearDown() override
    {
        // The desk is a child widget of the window, so it has to go first: a window deleted before
        // it would delete the desk as well, and the unique_ptr would then delete it a second time.
        desk.reset();
        test::drain();
        window.reset();
        ringToneFactory() = savedTones;
        service.reset();
        test::ScreenTest::TearDown();
    }
    // The lambdas capture the fixture and read its members when called, so a test may change
    // `microphone`, `inFront` or `holdCalls` after open() and the desk sees the new value. The
    // poll and beat periods keep their defaults of 5 and 120 seconds, which poll() and the beat
    // tests count on.
    TeacherDeskOptions options()
    {
        TeacherDeskOptions o;
        o.clock = &w.world.clock;
        o.exitTasks = &exits;
        o.microphone = [this] { return microphone; };
        // The hooks come in the order in front, summon, dismiss. A summons is logged as "title |
        // body" and a dismissal as the word "dismiss", so one list shows both and their order.
        o.attention = CallAttention{[this] { return inFront; },
                                    [this](QString title, QString body) { summons << title + u" | "_qs + body; },
                                    [this] { summons << QStringLiteral("dismiss"); }};
        o.openCall = [this](QWidget*, std::shared_ptr<ReadTeacherService>, ReadRequest request) -> QCoro::Task<> {
            calls << request.id;
            if (holdCalls) {
                // The gate goes into a local before the wait and no capture is read after it. A
                // lambda's captures live in the closure and not in the coroutine frame, so the
                // suspended task does not lean on the closure.
                test::Gate* held = callGate.get();
                // With holdCalls set the task stays unfinished until callGate opens, which is how
                // a test keeps a call screen open.
                co_await qCoro(held, &test::Gate::opened);
            }
        };
        return o;
    }
    void open()
    {
        // The window owns the desk as a parent and the unique_ptr owns it too; that works as long
        // as the desk is reset before the window.
        desk = std::make_unique<TeacherDeskScreen>(service, [this] { ++notTeacher; }, options(), window.get());
        desk->setGeometry(window->rect());
        desk->show();
        // Waits for the first desk answer and nothing else; the recent requests may still be on
        // their way. The assertion returns from the function it stands in, so helpers that use one
        // must return void.
        ASSERT_TRUE(readDeskEventually([this] { return desk->desk().has_value(); }));
    }
    // One poll period on, and its answer in.
    void poll()
    {
        // Read before the clock moves, because the answer may already arrive inside
        // advanceAndSettle() and a later reading would wait for one poll too many. Failed polls
        // count as well, so this also works when the server is told to fail.
        const int before = desk->answered();
        w.world.clock.advanceAndSettle(5s);
        ASSERT_TRUE(readDeskEventually([&] { return desk->answered() > before; }));
        test::settle();
    }
    QList<test::LiveGatewayServer::Call> deskCalls() const
    {
        // Several operations share the one server function, so the calls are sorted out by their
        // "op" field; a call without that field counts as an empty name and is passed over. The
        // order is kept, so last() is the newest poll.
        QList<test::LiveGatewayServer::Call> found;
        for (const auto& call : w.world.server.calls(QStringLiteral("eduTasmee")))
            if (call.data.value("op", std::string()) == "desk")
                found << call;
        return found;
    }
    test::TasmeeFunctions::Request& request(const QString& name, const QString& gender = u"male"_qs,
                                      const QString& track = u"quran"_qs)
    {
        // The status "pending" is what puts the request in the desk's queue. The reference is good
        // for setting fields right away, not for keeping across another request.
        test::TasmeeFunctions::Request& made = w.requestIn(QStringLiteral("pending"));
        made.studentName = name;
        made.gender = gender;
        made.track = track;
        return made;
    }
    template <typename T>
    T* find(const QString& name) const
    {
        // Searches the whole tree below the desk and gives null when there is no such child, which
        // the tests use to check that a note has gone.
        return desk->findChild<T*>(name);
    }
    void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        // A click on a disabled button does nothing, so without this check the test would fail
        // much later, at the end of a 20 second wait.
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        test::settle();
    }
    void shoot(const QString& name) const
    {
        test::settle();
        // With the variable unset this does no more than settle, so the checks run the same with
        // or without pictures. The suffix keeps the two directions from overwriting each other.
        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(name + (rtl() ? u"_ar.png"_qs : u"_en.png"_qs)));
    }
    QString text(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }

    // Declared first because `exits` takes this world's clock in its initializer and members are
    // built in order of declaration.
    TasmeeWorld w;
    std::shared_ptr<ReadTeacherService> service;
    AppExitTasks exits{w.world.clock};
    RingToneFactory savedTones;
    QStringList chimes;
    QStringList summons;
    QStringList calls;
    bool holdCalls = false;
    std::unique_ptr<test::Gate> callGate = std::make_unique<test::Gate>();
    // Behind by default, so a new request is expected to summon unless a test brings the window to
    // the front.
    bool inFront = false;
    MicrophoneAccess microphone = MicrophoneAccess::Allowed;
    int notTeacher = 0;
    std::unique_ptr<test::NoticeWindow> window;
    std::unique_ptr<TeacherDeskScreen> desk;
};

// The desk counts the teacher's sessions in the words of the teachers list.
TEST_P(ReadTeacherDeskTest, TheSessionsCountReadsAsInTheTeachersList)
{
    // The numbers pick the Arabic plural forms: 1 and 2 have words of their own, 103 takes the
    // plural for 3 to 10 because its last two digits make 3, and 11 goes back to the singular
    // noun. English needs just 1 against the rest. The Arabic digits are checked along with the
    // words.
    const struct {
        int sessions;
        const char* english;
        const char* arabic;
    } cases[] = {
        {1, "1 session completed", "جلسة واحدة مكتملة"},
        {2, "2 sessions completed", "جلستان مكتملتان"},
        {103, "103 sessions completed", "١٠٣ جلسات مكتملة"},
        {11, "11 sessions completed", "١١ جلسة مكتملة"},
    };
    for (const auto& c : cases) {
        // Set before open(), so that the first answer already carries the count.
        w.tasmee.teacher(TasmeeWorld::kTeacher)->sessions = c.sessions;
        open();
        test::settle();
        auto* shown = find<ZorvaText>(u"readDeskSessions"_qs);
        ASSERT_NE(shown, nullptr) << c.sessions;
        EXPECT_EQ(shown->text(), text(c.english, c.arabic));
        if (c.sessions == 103)
            shoot(u"read_desk_sessions"_qs);
        // Dropped by hand in each round, since open() would otherwise build the next desk while
        // the old one still lives and polls.
        desk.reset();
        test::drain();
    }
}

// The presence card floats on a shadow of the gender's deep tone, and the avatar's white ring is
// bright while the teacher is on line and faint while hidden.
TEST_P(ReadTeacherDeskTest, ThePresenceCardCastsItsDeepToneAndTheRingShowsThePresence)
{
    const struct {
        const char* gender;
        QRgb deep;
    } genders[] = {{"male", 0x15477F}, {"female", 0x8C2560}};
    for (const auto& g : genders) {
        SCOPED_TRACE(g.gender);
        w.tasmee.teacher(TasmeeWorld::kTeacher)->gender = QString::fromUtf8(g.gender);
        w.tasmee.teacher(TasmeeWorld::kTeacher)->online = false;
        open();
        test::settle();
        auto* card = find<QWidget>(u"readDeskPresence"_qs);
        ASSERT_NE(card, nullptr);
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(card->graphicsEffect());
        ASSERT_NE(shadow, nullptr);
        // rgb() puts an opaque alpha byte on top, 0xFF15477F for the first tone, so that byte is
        // masked off here and the opacity is checked on its own below.
        EXPECT_EQ(shadow->color().rgb() & 0xFFFFFF, g.deep);
        EXPECT_NEAR(shadow->color().alphaF(), 0.30, 0.01);
        EXPECT_EQ(shadow->offset(), QPointF(0, 8));
        EXPECT_EQ(shadow->blurRadius(), 18);

        // The ring's top, read from the window as the teacher sees it.
        const auto ringTop = [this] {
            QWidget* ring = nullptr;
            // Takes a ring that is visible in the window and passes over hidden ones of the same
            // name, whose position would give a pixel of something else. With no ring the colour
            // is invalid, which the assertion below catches.
            for (QWidget* found : desk->findChildren<QWidget*>(u"readDeskAvatarRing"_qs))
                if (found->isVisibleTo(window.get()))
                    ring = found;
            if (!ring)
                return QColor();
            const QImage seen = window->grab().toImage();
            // Half way across and one pixel down lies on the ring's stroke, clear of the picture
            // inside it.
            return seen.pixelColor(ring->mapTo(window.get(), QPoint(ring->width() / 2, 1)));
        };
        const QColor hidden = ringTop();
        ASSERT_TRUE(hidden.isValid());
        // Green is low in both deep tones: a faint white ring lifts it a little, a bright one nearly to white.
        const int deepGreen = int((g.deep >> 8) & 0xFF);
        // The green of the deep tones is 0x47 = 71 and 0x25 = 37. The faint ring must therefore
        // read between 102 and 159 for the first gender and between 68 and 159 for the second.
        EXPECT_LT(hidden.green(), 160) << "faint while hidden";
        EXPECT_GT(hidden.green(), deepGreen + 30) << "but there";
        // The switch's thumb is white while off too, at the start of its track.
        const auto thumb = [this] {
            auto* toggle = find<ZorvaSwitch>(u"readDeskSwitch"_qs);
            const int half = toggle->height() / 2;
            // The thumb sits at the right when exactly one of "checked" and "right to left" holds.
            // On in English gives true != false, so x is the width less half the height; off in
            // Arabic gives false != true and the same place; the other two cases give the left
            // end.
            const bool atEnd = toggle->isChecked() != (toggle->layoutDirection() == Qt::RightToLeft);
            const QPoint centre(atEnd ? toggle->width() - half : half, half);
            return window->grab().toImage().pixelColor(toggle->mapTo(window.get(), centre));
        };
        EXPECT_GT(thumb().green(), 220) << "a white thumb while off";
        shoot(u"read_desk_ring_hidden_"_qs + QString::fromUtf8(g.gender));
        click(find<ZorvaSwitch>(u"readDeskSwitch"_qs));
        // Waits for the end of the switch's work as well as for the presence, so the ring is not
        // read in the middle of the change.
        ASSERT_TRUE(readDeskEventually([&] { return desk->online() && !desk->busy(); }));
        test::settle();
        const QColor seen = ringTop();
        EXPECT_GT(seen.red(), 220) << "bright on line";
        EXPECT_GT(seen.green(), 220);
        EXPECT_GT(seen.blue(), 220);
        EXPECT_GT(thumb().green(), 220) << "a white thumb while on";
        shoot(u"read_desk_ring_online_"_qs + QString::fromUtf8(g.gender));
        // Switched off and awaited before the desk goes, because closing a desk that is on line
        // sends a switch-off of its own, which could land in the next round.
        wait(desk->setOnline(false));
        desk.reset();
        test::drain();
    }
}

TEST_P(ReadTeacherDeskTest, OnlyNewRequestsChimeAndCallTheWindowWhileItIsBehind)
{
    // By id: the model's list moves its entries as it grows.
    const QString waiting = request(QStringLiteral("Amina"), u"female"_qs).id;
    open();
    EXPECT_TRUE(chimes.isEmpty()) << "a request already waiting when the desk opens never chimes";
    EXPECT_TRUE(summons.isEmpty());
    shoot(QStringLiteral("read_desk_queue"));

    // Written as the summon hook logs it. Khalid's request has the track "mutoon" and its title
    // names it; Amina's keeps the default track and gets the plain title.
    const QString khalid = text("New Mutoon recitation request", "طلب تسميع متون جديد") + u" | "_qs
                           + text("Khalid wants to recite to you — call them now",
                                  "Khalid يطلب التسميع عليك — اتصل به الآن");
    const QString amina = text("New recitation request", "طلب تسميع جديد") + u" | "_qs
                          + text("Amina wants to recite to you — call them now",
                                 "Amina يطلب التسميع عليك — اتصل به الآن");
    // One desk lives through all the steps, so `chimes` and `summons` are running totals and not
    // the change made by one step.
    struct Step {
        const char* what;
        std::function<void()> change;
        int chimes;
        QStringList summons;
    };
    // The third and fourth steps fix what "new" means: a request is compared with the queue of the
    // poll before. The first request was there at opening, goes, and chimes when it returns, which
    // a memory of every id ever met would prevent.
    const std::vector<Step> steps{
        {"a new request chimes once and calls the window",
         [&] { request(u"Khalid"_qs, u"male"_qs, u"mutoon"_qs); }, 1, {khalid}},
        {"the same queue polled again stays quiet", [] {}, 1, {khalid}},
        {"the first request leaves the queue", [&] { w.tasmee.request(waiting)->status = QStringLiteral("cancelled"); }, 1, {khalid}},
        {"and comes back: it is new again", [&] { w.tasmee.request(waiting)->status = QStringLiteral("pending"); }, 2, {khalid, amina}},
        {"with the window in front it chimes but calls nobody",
         [&] {
             // The hook reads this during the next poll. The chime count goes from 2 to 3 while
             // the summons stay at two.
             inFront = true;
             request(u"Omar"_qs);
         },
         3, {khalid, amina}},
    };
    for (const Step& step : steps) {
        step.change();
        poll();
        EXPECT_EQ(chimes.count(u"start"_qs), step.chimes) << step.what;
        EXPECT_EQ(summons, step.summons) << step.what;
    }
    EXPECT_TRUE(desk->summoned()) << "still summoned from the batch before";
    desk.reset();
    EXPECT_EQ(summons.last(), u"dismiss"_qs) << "closing the desk takes the attention back";
}

TEST_P(ReadTeacherDeskTest, RequestsThatArriveDuringACallNeverChimeAndTheCallDismissesTheAttention)
{
    request(QStringLiteral("Amina"));
    open();
    request(QStringLiteral("Khalid"));
    poll();
    // Amina was waiting at the opening and stays quiet, so the one summons is Khalid's. It has to
    // be there for the dismissal below to mean something.
    ASSERT_EQ(summons.size(), 1);
    holdCalls = true;
    // A copy, because each poll replaces the desk and its queue, and the call changes this
    // request's status.
    const ReadRequest first = desk->desk()->queue.first();
    click(find<ZorvaButton>(QStringLiteral("readDeskCall")));
    ASSERT_TRUE(readDeskEventually([&] { return calls == QStringList{first.id}; }));
    EXPECT_TRUE(desk->inCall());
    EXPECT_EQ(summons.last(), u"dismiss"_qs) << "opening the call takes the attention back";
    EXPECT_TRUE(chimes.contains(u"stop"_qs));
    EXPECT_EQ(w.tasmee.request(first.id)->status, u"ringing"_qs);

    request(QStringLiteral("Omar"));
    poll();
    const int before = chimes.count(u"start"_qs);
    EXPECT_EQ(before, 1) << "a request during the call is taken as seen, quietly";
    // Called directly and not through the button, so what is tested is the desk's own guard and
    // not a disabled control.
    wait(desk->callStudent(desk->desk()->queue.first()));
    EXPECT_EQ(calls.size(), 1) << "Call does nothing while a call screen is open";

    callGate->open();
    ASSERT_TRUE(readDeskEventually([&] { return !desk->inCall(); }));
    poll();
    // Omar is still waiting and the call is over, so this poll would chime if the one during the
    // call had not marked him as seen.
    EXPECT_EQ(chimes.count(u"start"_qs), 1) << "nor does it chime after the call";
}

TEST_P(ReadTeacherDeskTest, BeatsComeOnlyWhileOnLineAndAtLeastTheBeatPeriodApart)
{
    w.tasmee.teacher(TasmeeWorld::kTeacher)->online = false;
    open();
    poll();
    // Off line: no beat at all.
    for (const auto& call : deskCalls())
        EXPECT_FALSE(call.data.value("beat", true)) << "off line";

    // Going on line counts as a beat: the refresh right after it carries none.
    const QDateTime switchedOn = w.world.clock.now();
    wait(desk->setOnline(true));
    ASSERT_TRUE(desk->online());
    EXPECT_EQ(desk->lastBeat(), switchedOn);
    // The default is the opposite of what is expected, here and in the other beat checks, so a
    // poll that lacks the field fails the check too.
    EXPECT_FALSE(deskCalls().last().data.value("beat", true));

    // Then polls every 5 s: the beat comes back on the first poll 120 s on (exactly 120 counts).
    QList<int> beatsAt;
    // The last beat is at second 0, when the teacher went on line. At 115 the gap is too short, at
    // 120 it is just enough, and the next is due at 240. If the gap had to be longer than the
    // period, the beats would fall at 125 and 250, both inside the loop, and the list would
    // differ.
    for (int second = 5; second <= 250; second += 5) {
        poll();
        if (deskCalls().last().data.value("beat", false))
            beatsAt << second;
    }
    EXPECT_EQ(beatsAt, (QList<int>{120, 240}));
}

TEST_P(ReadTeacherDeskTest, TheFirstPollOfATeacherOnLineBeatsAndThenWaits)
{
    open();
    // The model's teacher is not touched before this, so the test rests on the world starting with
    // the teacher on line.
    ASSERT_TRUE(desk->online());
    EXPECT_FALSE(deskCalls().first().data.value("beat", true)) << "no desk yet: no beat";
    poll();
    EXPECT_TRUE(deskCalls().last().data.value("beat", false)) << "on line with no beat yet";
    poll();
    EXPECT_FALSE(deskCalls().last().data.value("beat", true)) << "5 s later";
}

TEST_P(ReadTeacherDeskTest, PresenceHoldsAnExitTaskAndLeavingTheDeskSwitchesOff)
{
    w.tasmee.teacher(TasmeeWorld::kTeacher)->online = false;
    microphone = MicrophoneAccess::DeniedForDevice;
    open();
    EXPECT_TRUE(exits.isEmpty());
    shoot(QStringLiteral("read_desk_offline"));
    ZorvaSwitch* toggle = find<ZorvaSwitch>(QStringLiteral("readDeskSwitch"));
    click(toggle);
    // A blocked microphone is shown first, and going on line goes ahead after it.
    ZorvaDialog* dialog = nullptr;
    // The predicate stores what it finds, so `dialog` is set once the wait has succeeded.
    ASSERT_TRUE(readDeskEventually([&] { return (dialog = test::topDialog(window.get())) != nullptr; }));
    auto* howTo = dialog->findChild<ZorvaText*>(QStringLiteral("readDeskMicHowTo"));
    ASSERT_NE(howTo, nullptr);
    EXPECT_EQ(howTo->text(), readMicHowTo(MicrophoneAccess::DeniedForDevice));
    shoot(QStringLiteral("read_desk_microphone"));
    click(dialog->findChild<ZorvaButton*>(QStringLiteral("readDeskMicOk")));
    ASSERT_TRUE(readDeskEventually([&] { return desk->online() && !desk->busy(); }));
    EXPECT_TRUE(w.tasmee.teacher(TasmeeWorld::kTeacher)->online);
    EXPECT_FALSE(exits.isEmpty()) << "on line: quitting must switch off first";
    shoot(QStringLiteral("read_desk_online"));

    // Quitting runs the task: the teacher goes off line.
    wait(exits.run());
    EXPECT_FALSE(w.tasmee.teacher(TasmeeWorld::kTeacher)->online);

    // On line again; closing the desk switches off without waiting, and clears the task.
    microphone = MicrophoneAccess::Allowed;
    // The microphone has to be allowed again first: while it is denied, setOnline() stops at the
    // dialog, and nobody would be there to close it during this wait.
    wait(desk->setOnline(true));
    ASSERT_TRUE(desk->online());
    // Counted right before the close, so the earlier switches drop out and the one more expected
    // below belongs to the closing desk.
    const int switches = w.tasmee.opCount(u"setOnline"_qs);
    desk.reset();
    // Checked with no wait in between: the task is gone by the time the destructor returns,
    // although the switch-off itself is still on its way to the server.
    EXPECT_TRUE(exits.isEmpty());
    ASSERT_TRUE(readDeskEventually([&] { return w.tasmee.opCount(u"setOnline"_qs) == switches + 1; }));
    EXPECT_FALSE(w.tasmee.teacher(TasmeeWorld::kTeacher)->online);
}

TEST_P(ReadTeacherDeskTest, ClosingTheDeskOffLineSendsNothing)
{
    w.tasmee.teacher(TasmeeWorld::kTeacher)->online = false;
    open();
    desk.reset();
    test::drain();
    EXPECT_EQ(w.tasmee.opCount(u"setOnline"_qs), 0);
}

TEST_P(ReadTeacherDeskTest, AWithdrawnRequestIsToldInTheStudentsGenderAndTheDeskRefreshes)
{
    request(QStringLiteral("Amina"), u"female"_qs);
    open();
    const ReadRequest shown = desk->desk()->queue.first();
    // Taken away on the server after the desk has shown it and with no poll in between, so the row
    // is still there to click and the call meets a request that no longer exists.
    w.tasmee.requests().removeIf([&](const test::TasmeeFunctions::Request& r) { return r.id == shown.id; });
    const int polls = desk->answered();
    click(find<ZorvaButton>(QStringLiteral("readDeskCall")));
    // The clock is not advanced here, so the additional answer comes from a refresh the desk
    // starts itself and not from its timer.
    ASSERT_TRUE(readDeskEventually([&] { return !window->notices.isEmpty() && desk->answered() > polls; }));
    // The Arabic verb and noun are feminine because the request was made with the gender "female";
    // the English text is the same for both.
    EXPECT_EQ(window->notices.last(), text("The student withdrew this request", "ألغت الطالبةُ هذا الطلب"));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(desk->acting());
    ASSERT_TRUE(readDeskEventually([&] { return desk->desk()->queue.isEmpty(); }));
}

TEST_P(ReadTeacherDeskTest, DecliningFillsTheLogAndAReconnectMarksEveryRowOfThatStudent)
{
    w.requestIn(QStringLiteral("ended")).activeAt = w.world.clock.nowMs();
    request(QStringLiteral("Amina"));
    open();
    // The log is loaded apart from the desk, so open() may return before it is in.
    ASSERT_TRUE(readDeskEventually([&] { return desk->recent().size() == 1; }));
    click(find<ZorvaButton>(QStringLiteral("readDeskDecline")));
    ASSERT_TRUE(readDeskEventually([&] { return desk->recent().size() == 2 && desk->desk()->queue.isEmpty(); }));
    test::settle();
    QStringList statuses;
    for (ZorvaText* label : desk->findChildren<ZorvaText*>(QStringLiteral("readDeskLogStatus")))
        statuses << label->text();
    // The request just declined stands above the older session, so the newest comes first.
    EXPECT_EQ(statuses, (QStringList{text("Declined", "مرفوض"), text("Session ended", "انتهت الجلسة")}));
    EXPECT_EQ(desk->findChildren<ZorvaButton*>(QStringLiteral("readDeskReconnect")).size(), 2);
    shoot(QStringLiteral("read_desk_log"));

    click(desk->findChildren<ZorvaButton*>(QStringLiteral("readDeskReconnect")).first());
    ASSERT_TRUE(readDeskEventually([&] { return !window->notices.isEmpty(); }));
    test::settle();
    EXPECT_EQ(window->notices.last(), text("Sent — they'll see it next time they open the app.",
                                           "تم الإرسال — سيراه عند فتحه التطبيق في المرة القادمة."));
    // One call goes out though two rows change: the mark belongs to the student and not to a
    // single request.
    EXPECT_EQ(w.tasmee.opCount(u"nudge"_qs), 1);
    EXPECT_EQ(desk->findChildren<QWidget*>(QStringLiteral("readDeskNudged")).size(), 2) << "both rows are the same student";
    EXPECT_TRUE(desk->findChildren<ZorvaButton*>(QStringLiteral("readDeskReconnect")).isEmpty());
}

TEST_P(ReadTeacherDeskTest, ALostTeacherStandingGoesBackToTheGateAndOtherFailuresKeepTheDesk)
{
    open();
    // A failed poll keeps the desk and adds a note.
    w.world.server.failNext(QStringLiteral("eduTasmee"), test::LiveGatewayServer::Fault::internal(), 1);
    poll();
    ASSERT_TRUE(readDeskEventually([&] { return desk->failed(); }));
    EXPECT_NE(find<QWidget>(QStringLiteral("readDeskErrorNote")), nullptr);
    EXPECT_NE(find<QWidget>(QStringLiteral("readDeskPresence")), nullptr);
    poll();
    EXPECT_FALSE(desk->failed()) << "a good poll clears it";
    EXPECT_EQ(find<QWidget>(QStringLiteral("readDeskErrorNote")), nullptr);

    w.tasmee.teacher(TasmeeWorld::kTeacher)->uid = QStringLiteral("uid-someone-else");
    // The clock is moved directly because the thing to wait for is the callback and not an
    // answered poll.
    w.world.clock.advanceAndSettle(5s);
    ASSERT_TRUE(readDeskEventually([&] { return notTeacher == 1; }));
    EXPECT_FALSE(desk->failed()) << "the gate takes over; nothing else changes";
}

TEST_P(ReadTeacherDeskTest, ASessionStillRunningIsReopenedFromItsCardAndLocksTheQueue)
{
    const QString live = w.requestIn(QStringLiteral("active")).id;
    request(QStringLiteral("Khalid"));
    open();
    QWidget* card = find<QWidget>(QStringLiteral("readDeskLive"));
    ASSERT_NE(card, nullptr);
    ZorvaButton* callButton = find<ZorvaButton>(QStringLiteral("readDeskCall"));
    ASSERT_NE(callButton, nullptr);
    EXPECT_FALSE(callButton->isEnabled()) << "no call while a session is live";
    EXPECT_FALSE(find<ZorvaButton>(QStringLiteral("readDeskDecline"))->isEnabled());
    shoot(QStringLiteral("read_desk_live"));
    // The card is a plain widget and no button, so the click() helper does not fit and the event
    // goes to its centre.
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    ASSERT_TRUE(readDeskEventually([&] { return calls == QStringList{live}; }));
    // With holdCalls off the opener finishes at once, so the desk must come out of the call with
    // no further help.
    ASSERT_TRUE(readDeskEventually([&] { return !desk->inCall(); }));
}

TEST_P(ReadTeacherDeskTest, WhileTheServiceIsClosedATeacherCanSwitchOffButNotOnAndNobodyIsCalled)
{
    request(QStringLiteral("Amina"));
    struct Case {
        const char* what;
        bool online;
        bool desktopOff;
        bool switchEnabled;
        QString note;
    };
    // The first argument of setDeskSays() is true in all the cases, so the last one also shows
    // that a pause on computers puts its own note in place of the maintenance text.
    const std::vector<Case> cases{
        {"closed, on line: the switch still turns off", true, false, true,
         text("This section is under maintenance for now and will be back soon.",
              "هذا القسم تحت الصيانة مؤقتًا، وسيعود قريبًا بإذن الله.")},
        {"closed, off line: it cannot turn on", false, false, false,
         text("This section is under maintenance for now and will be back soon.",
              "هذا القسم تحت الصيانة مؤقتًا، وسيعود قريبًا بإذن الله.")},
        {"paused on computers", false, true, false,
         text("“Read to a Teacher” is paused on the computer for now; it still works in the Zorva app on the phone.",
              "«اقرأ على معلم» متوقف مؤقتًا على الحاسب، ويعمل في تطبيق زورفا على الجوال.")},
    };
    for (const Case& c : cases) {
        w.tasmee.teacher(TasmeeWorld::kTeacher)->online = c.online;
        w.tasmee.setDeskSays(true, c.desktopOff);
        open();
        test::settle();
        EXPECT_EQ(find<ZorvaSwitch>(QStringLiteral("readDeskSwitch"))->isEnabled(), c.switchEnabled) << c.what;
        // The one request made at the top stays in the world through all the rounds, so there is a
        // Call button to check each time.
        EXPECT_FALSE(find<ZorvaButton>(QStringLiteral("readDeskCall"))->isEnabled()) << c.what;
        auto* note = find<QWidget>(QStringLiteral("readDeskNote"))->findChild<ZorvaText*>(u"readDeskNoteText"_qs);
        EXPECT_EQ(note->text(), c.note) << c.what;
        desk.reset();
        test::drain();
    }
}

// Runs each test once per layout direction. SetUp gives the direction to the window, and text()
// picks the language that goes with it.
ZORVA_IN_BOTH_DIRECTIONS(ReadTeacherDeskTest);

} // namespace
} // namespace zorva
