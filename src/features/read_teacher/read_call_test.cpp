// The read call's state machine, both sides, against the loopback gateway's
// eduTasmee model, a scripted voice engine and the fake clock: each row of the
// transition table, the exit task of each stage, the ring limit measured from
// the record's response, the 30-minute cap, and what dispose tells the server.
#include "features/read_teacher/read_call.h"

#include "content/live/read_teacher_service.h"
#include "support/log_capture.h"
#include "support/read_call_devices.h"
#include "support/scripted_call_engine.h"
#include "support/tasmee_world.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;
using test::TasmeeWorld;
using Fault = test::LiveGatewayServer::Fault;
using Kind = CallEvent::Kind;
using Stage = ReadCallStage;
using Outcome = ReadCallOutcome;
using namespace std::chrono_literals;

// Spins the Qt event loop until `done` holds or 20 s of real time pass, which is separate from the
// fake clock. It returns false on a timeout, so callers wrap it in ASSERT_TRUE.
bool readCallEventually(const std::function<bool()>& done) { return QTest::qWaitFor(done, 20000); }

// Holds one call under test, opened with studentIn() or teacherIn(). The other side has no object
// here: tests play it by writing record->status, which the next poll picks up, and by raising
// events on the scripted engine. What the call told the server is read back from the model's list
// of operations.
class ReadCallTest : public ::testing::Test {
public:
    ReadCallTest()
    {
        w.signInBoth();
        studentService = std::make_unique<ReadTeacherService>(*w.student);
        teacherService = std::make_unique<ReadTeacherService>(*w.teacher);
    }
    ~ReadCallTest() override
    {
        // Disposing comes first, while the services, clock and gateway are still alive. The drain
        // then lets work already queued finish before the objects are destroyed, and the second
        // drain clears what the destruction itself queued.
        if (student)
            student->dispose();
        if (teacher)
            teacher->dispose();
        test::drain();
        student.reset();
        teacher.reset();
        test::drain();
    }

    ReadCallDevices devices(ReadTeacherService& service)
    {
        // The sound picks the log, so a student test reads `incoming` and a teacher test reads
        // `ringback`. The tone writes "start", "stop" and "dispose" there, which makes the last
        // entry the tone's present state.
        RingToneFactory makeTone = [this](RingSound sound) {
            QStringList& log = sound == RingSound::ringback ? ringback : incoming;
            return std::unique_ptr<RingTone>(std::make_unique<test::CountingRingTone>(log));
        };
        // `engine` is filled in by these devices once a call makes its voice engine. Until then it
        // stays null, and tests use that to see whether joining has got that far.
        return test::scriptedReadCallDevices(service, exits, w.world.clock, engineLog, engine, std::move(makeTone));
    }
    // The student's side of a request in `status`, started.
    StudentCall& studentIn(const QString& status)
    {
        // Points into the server model's own store, so writing through it changes what the next
        // poll answers. The call keeps its own copy and learns of the change by asking.
        record = &w.requestIn(status);
        record->respondedAt = w.world.clock.nowMs();
        StudentCall::Ringing ringing;
        ringing.title = u"Bilal is calling you"_qs;
        ringing.body = u"Open Zorva to answer the recitation call"_qs;
        ringing.attention.isInFront = [this] { return inFront; };
        ringing.attention.summon = [this](QString title, QString) { attention << u"summon "_qs + title; };
        ringing.attention.dismiss = [this] { attention << u"dismiss"_qs; };
        // Reads the fixture's field at the moment of asking, so a test can change the permission
        // in the middle of a ring.
        ringing.checkMicrophone = [this] { return microphone; };
        // The call is built from a state fetched through the service, as the server reports it,
        // not from `record` directly. Starting it in "ringing" begins the ring; starting it in
        // "accepted" goes straight on to joining.
        student = std::make_unique<StudentCall>(wait(studentService->state(record->id)), devices(*studentService),
                                                ringing);
        wait(student->start());
        return *student;
    }
    TeacherCall& teacherIn(const QString& status, std::chrono::seconds sinceResponse = 0s)
    {
        record = &w.requestIn(status);
        // Backdates the response: with 30s the record was answered 30,000 ms before the present
        // fake time, so a third of the 90 s ring limit is already spent when the call opens.
        record->respondedAt = w.world.clock.nowMs() - std::chrono::milliseconds(sinceResponse).count();
        teacher = std::make_unique<TeacherCall>(wait(teacherService->state(record->id)), devices(*teacherService));
        wait(teacher->start());
        return *teacher;
    }
    // The engine reports both sides in the channel.
    void connect()
    {
        // Joining needs replies from the server, so the engine may not exist yet when a test gets
        // here. The assertion leaves this helper before a null engine could be used.
        ASSERT_TRUE(readCallEventually([this] { return engine != nullptr; }));
        // The order matters: this side enters the channel first, and the call counts as connected
        // only when the peer is there too.
        engine->raise(Kind::joined);
        engine->raise(Kind::peerJoined);
    }
    // Counts since the fixture was made, so an "end" sent by quit() is included and tests that
    // quit must add it to what they expect.
    int ends() const { return w.tasmee.opCount(u"end"_qs); }
    // Lets what was sent in the background reach the server: every gateway call
    // started has come back (each has a client of its own, so a later call of
    // the test's would not come back after them).
    void settleServer() { ASSERT_TRUE(w.world.server.settleCalls()); }
    // What quitting now would send.
    QStringList quit()
    {
        // The exit tasks really run and change the record on the server, but the call object stays
        // as it was. Tests that go on afterwards therefore put record->status back. Taking the
        // operations past the old length leaves just the ones the quit sent.
        const QStringList before = w.tasmee.ops();
        wait(exits.run());
        return w.tasmee.ops().mid(before.size());
    }

    // Declared first, so it is built before the members that refer to it and destroyed after them.
    TasmeeWorld w;
    AppExitTasks exits{w.world.clock};
    std::unique_ptr<ReadTeacherService> studentService;
    std::unique_ptr<ReadTeacherService> teacherService;
    std::shared_ptr<test::ScriptedCallEngine::Log> engineLog = std::make_shared<test::ScriptedCallEngine::Log>();
    // Not owned here; valid only as long as the call that made the engine keeps it.
    test::ScriptedCallEngine* engine = nullptr;
    QStringList incoming;
    QStringList ringback;
    QStringList attention;
    bool inFront = false;
    MicrophoneAccess microphone = MicrophoneAccess::Allowed;
    // Not owned either. It no longer points at anything once a test clears the model's requests,
    // so it must then be looked up again.
    test::TasmeeFunctions::Request* record = nullptr;
    std::unique_ptr<StudentCall> student;
    std::unique_ptr<TeacherCall> teacher;
};

// A fresh fixture for each row of a table.
struct ReadCallTestRow final : ReadCallTest {
    // gtest leaves TestBody pure virtual, so an empty one is needed to create the fixture as a
    // local variable. Nobody calls SetUp or TearDown on such an object, which is why the fixture
    // does its work in the constructor and destructor.
    void TestBody() override {}
};

// Walks one call from ring to the time cap. The two quits in the middle are probes: each adds an
// "end" on the server without ending the call, so the final count is 3 and not 1.
TEST_F(ReadCallTest, AStudentRingsAnswersJoinsAndTalks)
{
    StudentCall& call = studentIn(u"ringing"_qs);
    EXPECT_EQ(call.stage(), Stage::ringing);
    EXPECT_EQ(incoming, QStringList{u"start"_qs});
    EXPECT_EQ(attention, QStringList{u"summon Bilal is calling you"_qs});
    wait(call.refresh());
    EXPECT_EQ(incoming, QStringList{u"start"_qs}) << "a poll that still rings plays one ring";
    EXPECT_EQ(attention.size(), 1) << "summoned once per ring";

    wait(call.accept());
    EXPECT_EQ(record->status, u"accepted"_qs);
    EXPECT_EQ(call.stage(), Stage::joining);
    EXPECT_FALSE(call.answering());
    EXPECT_EQ(incoming.last(), u"stop"_qs);
    EXPECT_EQ(attention.last(), u"dismiss"_qs);
    // One ticket means the engine was asked to join once, with the channel the server gave for
    // this record.
    ASSERT_EQ(engineLog->tickets.size(), 1);
    EXPECT_EQ(engineLog->tickets[0].channel, u"ch-"_qs + record->id);

    EXPECT_EQ(quit(), QStringList{u"end"_qs}) << "quitting while joining ends the session";
    record->status = u"accepted"_qs; // as if the quit had not happened
    connect();
    EXPECT_EQ(call.stage(), Stage::connected);
    EXPECT_EQ(call.connectedAt(), w.world.clock.now());
    EXPECT_EQ(quit(), QStringList{u"end"_qs}) << "and while connected";
    // A "ringing" reply sent before the answer lands during the call.
    record->status = u"ringing"_qs;
    // Here the call's own stage wins over the polled status: an old "ringing" must neither restart
    // the tone nor summon the window again. The attention log stays at its two entries, one summon
    // and one dismiss.
    wait(call.refresh());
    EXPECT_EQ(incoming.count(u"start"_qs), 1) << "a late ringing poll never rings during a call";
    EXPECT_EQ(attention.size(), 2);
    record->status = u"active"_qs;

    wait(call.setMuted(true));
    EXPECT_TRUE(call.call()->status().muted);
    // The cap counts from the connection, and the fake clock has not moved since then: 30 min less
    // 29 min 30 s leaves 30 s. The next step of 30 s lands exactly on the cap.
    w.world.clock.advanceAndSettle(29min + 30s);
    EXPECT_EQ(call.remaining(), 30s);
    w.world.clock.advanceAndSettle(30s);
    ASSERT_TRUE(readCallEventually([&] { return ends() == 3; })) << "the 30-minute cap hangs up and ends (two ends came from the quits)";
    EXPECT_EQ(call.outcome(), Outcome::ended);
    EXPECT_EQ(call.elapsed(), 30min);
    // Time that passes after the end must not leak into the figures: elapsed stays at 30 min
    // instead of growing to 35, and remaining stops at zero instead of going negative.
    w.world.clock.advanceAndSettle(5min);
    EXPECT_EQ(call.elapsed(), 30min) << "elapsed stops with the end";
    EXPECT_EQ(call.remaining(), 0s);
    EXPECT_EQ(call.call()->status().ended, TasmeeCallEnd::hungUp);
}

TEST_F(ReadCallTest, StudentTransitions)
{
    // `act` takes a freshly started call to its end. `serverEnds` is how many "end" operations the
    // server should have seen: 0 where the server or the peer ended it, or where no session was
    // begun, and 1 where this side must report the end of a session.
    struct Case {
        const char* name;
        QString startStatus;
        std::function<void(ReadCallTest&, StudentCall&)> act;
        Outcome outcome;
        int serverEnds;
    };
    // Changes the record behind the call's back and then polls at once, so the row tests what the
    // call makes of a status without waiting for the timer.
    const auto poll = [](ReadCallTest& t, StudentCall& c, const char* status) {
        t.record->status = QString::fromLatin1(status);
        wait(c.refresh());
    };
    const Case cases[] = {
        {"poll: accepted without answering", u"ringing"_qs,
         [&](ReadCallTest& t, StudentCall& c) { poll(t, c, "accepted"); }, Outcome::answeredElsewhere, 0},
        {"poll: active without answering", u"ringing"_qs, [&](ReadCallTest& t, StudentCall& c) { poll(t, c, "active"); },
         Outcome::answeredElsewhere, 0},
        {"poll: ended while ringing", u"ringing"_qs, [&](ReadCallTest& t, StudentCall& c) { poll(t, c, "ended"); },
         Outcome::expired, 0},
        {"poll: declined", u"ringing"_qs, [&](ReadCallTest& t, StudentCall& c) { poll(t, c, "declined"); },
         Outcome::declined, 0},
        {"poll: cancelled while joining", u"accepted"_qs,
         [&](ReadCallTest& t, StudentCall& c) { poll(t, c, "cancelled"); }, Outcome::cancelled, 0},
        {"poll: the record is gone", u"ringing"_qs,
         [](ReadCallTest& t, StudentCall& c) {
             // The poll now finds no record at all, which a ringing call treats like an expired
             // ring. `record` must not be used after this; the loop below fetches it anew.
             t.w.tasmee.requests().clear();
             wait(c.refresh());
         },
         Outcome::expired, 0},
        {"poll: ended while joining", u"accepted"_qs, [&](ReadCallTest& t, StudentCall& c) { poll(t, c, "ended"); },
         Outcome::peerHungUp, 0},
        {"poll: ended after the connection", u"accepted"_qs,
         [&](ReadCallTest& t, StudentCall& c) {
             // The connection is what separates this row from the one above: the same "ended"
             // status reads as peerHungUp while joining and as a normal end after talking.
             t.connect();
             poll(t, c, "ended");
         },
         Outcome::ended, 0},
        {"decline", u"ringing"_qs, [](ReadCallTest&, StudentCall& c) { wait(c.decline()); }, Outcome::declinedHere, 0},
        {"accept refused while the record still rings", u"ringing"_qs,
         [](ReadCallTest& t, StudentCall& c) {
             // The refusal is for this one request, and the record itself goes on ringing. The
             // call still closes as failed, and sends no "end" because no session was accepted.
             t.w.world.server.failNext(
                 u"eduTasmee"_qs,
                 Fault::raw(400, R"({"error":{"status":"FAILED_PRECONDITION","message":"no","details":{"reason":"quota"}}})"));
             wait(c.accept());
         },
         Outcome::failed, 0},
        {"accept while offline", u"ringing"_qs,
         [](ReadCallTest& t, StudentCall& c) {
             // The connection breaks before any answer is accepted, so the outcome is offline and
             // there is no session to end.
             t.w.world.server.failNext(u"eduTasmee"_qs, Fault::cut());
             wait(c.accept());
         },
         Outcome::offline, 0},
        {"the ticket cannot be had offline", u"ringing"_qs,
         [](ReadCallTest& t, StudentCall& c) {
             // The server already counts the session as accepted, and join() is called directly to
             // skip the answer. Unlike the offline accept above, giving up here must send an
             // "end", or the server would keep a session nobody is in.
             t.record->status = u"accepted"_qs;
             t.w.world.server.failNext(u"eduTasmee"_qs, Fault::cut());
             wait(c.join());
         },
         Outcome::offline, 1},
        {"the engine cannot join", u"ringing"_qs,
         [](ReadCallTest& t, StudentCall& c) {
             t.record->status = u"accepted"_qs;
             t.engineLog->failJoin = true;
             wait(c.join());
         },
         Outcome::failed, 1},
        {"the peer leaves a connected call", u"accepted"_qs,
         [](ReadCallTest& t, StudentCall&) {
             // The peer's leaving is a normal end, and this side sends nothing. A lost connection
             // in the next row is reported as dropped and does send an "end".
             t.connect();
             t.engine->raise(Kind::peerLeft);
         },
         Outcome::ended, 0},
        {"the connection is lost after connecting", u"accepted"_qs,
         [](ReadCallTest& t, StudentCall&) {
             t.connect();
             t.engine->raise(Kind::connectionLost);
         },
         Outcome::dropped, 1},
        {"the connection is lost before connecting", u"accepted"_qs,
         [](ReadCallTest& t, StudentCall&) {
             // The same event as in the row above, but without a connection before it, so the
             // outcome is failed and not dropped.
             ASSERT_TRUE(readCallEventually([&] { return t.engine != nullptr; }));
             t.engine->raise(Kind::connectionLost);
         },
         Outcome::failed, 1},
        {"nobody comes within 45 s", u"accepted"_qs,
         [](ReadCallTest& t, StudentCall&) {
             ASSERT_TRUE(readCallEventually([&] { return t.engine != nullptr; }));
             // Only this side enters the channel. With no peerJoined after 45 s of fake time the
             // call gives up and ends the session.
             t.engine->raise(Kind::joined);
             t.w.world.clock.advanceAndSettle(45s);
         },
         Outcome::failed, 1},
        {"hang up", u"accepted"_qs,
         [](ReadCallTest& t, StudentCall& c) {
             t.connect();
             wait(c.hangUp());
         },
         Outcome::ended, 1},
    };
    // A new fixture for each row keeps the operation counts and tone logs starting from nothing.
    for (const Case& c : cases) {
        ReadCallTestRow t;
        StudentCall& call = t.studentIn(c.startStatus);
        c.act(t, call);
        // Waits, because an engine event or a timer may finish the call through work that is still
        // under way when `act` returns.
        ASSERT_TRUE(readCallEventually([&] { return call.stage() == Stage::over; })) << c.name;
        EXPECT_EQ(call.outcome(), c.outcome) << c.name;
        // Must come before the counts: without it a row expecting 0 could pass merely because a
        // wrongly sent "end" had not arrived yet.
        t.settleServer();
        EXPECT_EQ(t.ends(), c.serverEnds) << c.name;
        EXPECT_EQ(t.w.tasmee.opCount(u"decline"_qs), c.outcome == Outcome::declinedHere ? 1 : 0)
            << c.name << ": a decline here is told to the server";
        // A row that starts ringing must have rung; one that starts accepted may have an empty
        // log.
        EXPECT_FALSE(t.incoming.isEmpty() && c.startStatus == u"ringing"_qs) << c.name;
        if (!t.incoming.isEmpty()) {
            EXPECT_EQ(t.incoming.last(), u"stop"_qs) << c.name << ": the ring stops with the call";
        }
        // Over is final: a poll, a finish or a join later change nothing.
        t.record = t.w.tasmee.request(call.request().id);
        // Null for the row that cleared the store. Elsewhere the status is set to one that would
        // close a ringing call as declined, so a poll that still had effect would show.
        if (t.record)
            t.record->status = u"declined"_qs;
        wait(call.refresh());
        // finish(), refresh() and join() are three separate ways into the state machine, and each
        // must leave a finished call alone.
        wait(call.finish(Outcome::cancelled));
        wait(call.join());
        EXPECT_EQ(call.outcome(), c.outcome) << c.name;
        EXPECT_TRUE(t.quit().isEmpty()) << c.name << ": no exit task once over";
    }
}

// Covers the two guards around Accept: no answer is sent without microphone access, and while an
// answer is on its way a poll showing "accepted" must be taken as this computer's own doing.
TEST_F(ReadCallTest, AcceptWaitsForTheMicrophoneAndIgnoresARaceWithItsOwnAnswer)
{
    microphone = MicrophoneAccess::DeniedForUser;
    StudentCall& call = studentIn(u"ringing"_qs);
    QSignalSpy changes(&call, &Observable::changed);
    // The microphone is checked before anything is sent, so a refusal leaves the ring as it was
    // and the student can try again.
    wait(call.accept());
    EXPECT_EQ(call.stage(), Stage::ringing);
    EXPECT_EQ(call.microphone(), MicrophoneAccess::DeniedForUser);
    EXPECT_EQ(w.tasmee.opCount(u"answer"_qs), 0);
    EXPECT_EQ(changes.size(), 1) << "the screen hears of the microphone";
    EXPECT_EQ(quit(), QStringList{u"decline"_qs}) << "quitting while it rings declines";
    record->status = u"ringing"_qs; // as if the quit had not happened

    microphone = MicrophoneAccess::Allowed;
    // Asks for the permission again, as after a change in the system settings. Answering still
    // takes a new accept().
    call.checkMicrophone();
    EXPECT_EQ(call.microphone(), MicrophoneAccess::Allowed);
    // The answer lands on the server at once, its reply comes late; meanwhile a
    // poll already sees the record accepted.
    w.world.server.failNext(u"eduTasmee"_qs, Fault::slowFirstByte(300));
    // The task is kept and not waited for, so the test can act while the reply is still out.
    // Waiting for it here would remove the very gap being tested.
    QCoro::Task<> accepting = call.accept();
    // The server has the answer now while the call has no reply yet: this is the window in which
    // answering() is true.
    ASSERT_TRUE(readCallEventually([&] { return w.tasmee.opCount(u"answer"_qs) == 1; }));
    EXPECT_TRUE(call.answering());
    wait(call.accept());
    wait(call.decline());
    // The sum is 1 answer plus 1 decline. A second accept would make it 3, and so would a decline
    // that got through.
    EXPECT_EQ(w.tasmee.opCount(u"answer"_qs) + w.tasmee.opCount(u"decline"_qs), 2)
        << "Accept and Decline do nothing while answering (one decline came from the quit)";
    // In the table above the same status during a ring gives answeredElsewhere. The answer under
    // way is what keeps the call open here, although its copy of the record is updated.
    wait(call.refresh());
    EXPECT_EQ(call.request().status, ReadStatus::accepted);
    EXPECT_EQ(call.stage(), Stage::ringing) << "not answered elsewhere: this computer is answering";
    // Earlier the quit sent "decline". Once an answer is out the server may already hold an
    // accepted session, so it takes an "end" to close it.
    EXPECT_EQ(quit(), QStringList{u"end"_qs}) << "quitting while answering ends";
    record->status = u"accepted"_qs; // as if the quit had not happened
    wait(std::move(accepting));
    EXPECT_EQ(call.stage(), Stage::joining);
}

TEST_F(ReadCallTest, ATeacherRingsBackForNinetySecondsFromTheResponse)
{
    // The response lies 30 s back, so 60 s of ringing remain. After 59 s the total is 89 s and it
    // still rings; one second more makes 90 s, which is already too late.
    TeacherCall& call = teacherIn(u"ringing"_qs, 30s);
    EXPECT_EQ(call.stage(), Stage::calling);
    EXPECT_EQ(ringback, QStringList{u"start"_qs});
    EXPECT_EQ(quit(), QStringList{u"end"_qs}) << "quitting while calling ends";
    record->status = u"ringing"_qs; // as if the quit had not happened
    w.world.clock.advanceAndSettle(59s);
    settleServer();
    EXPECT_EQ(call.stage(), Stage::calling) << "the polls still see it ring";
    w.world.clock.advanceAndSettle(1s);
    EXPECT_EQ(call.outcome(), Outcome::noAnswer) << "90 s after the response, not after the start";
    // One "end" came from the quit and one from the ring limit.
    ASSERT_TRUE(readCallEventually([&] { return ends() == 2; })) << "and the server hears it";
    EXPECT_EQ(ringback.last(), u"stop"_qs);
}

TEST_F(ReadCallTest, TeacherTransitions)
{
    // As in the student's table, with `sinceResponse` added to set how much of the ring limit has
    // gone before the call opens.
    struct Case {
        const char* name;
        QString startStatus;
        std::chrono::seconds sinceResponse;
        std::function<void(ReadCallTest&, TeacherCall&)> act;
        Outcome outcome;
        int serverEnds;
    };
    const auto poll = [](ReadCallTest& t, TeacherCall& c, const char* status) {
        t.record->status = QString::fromLatin1(status);
        wait(c.refresh());
    };
    const Case cases[] = {
        {"opened 100 s after the response", u"ringing"_qs, 100s, [](ReadCallTest&, TeacherCall&) {}, Outcome::noAnswer, 1},
        {"stops calling", u"ringing"_qs, 0s, [](ReadCallTest&, TeacherCall& c) { wait(c.cancelRing()); },
         Outcome::declinedHere, 1},
        {"poll: ended while calling", u"ringing"_qs, 0s, [&](ReadCallTest& t, TeacherCall& c) { poll(t, c, "ended"); },
         Outcome::noAnswer, 0},
        {"poll: the student declined", u"pending"_qs, 0s,
         [&](ReadCallTest& t, TeacherCall& c) { poll(t, c, "declined"); }, Outcome::declined, 0},
        {"a record already declined", u"declined"_qs, 0s, [](ReadCallTest&, TeacherCall&) {}, Outcome::declined, 0},
        {"poll: ended while joining", u"ringing"_qs, 0s,
         [&](ReadCallTest& t, TeacherCall& c) {
             // Two polls in turn: the first takes the teacher from calling to joining, so the
             // second finds a joining call. The same "ended" during calling gives noAnswer
             // instead, as an earlier row shows.
             poll(t, c, "accepted");
             EXPECT_EQ(c.stage(), Stage::joining);
             poll(t, c, "ended");
         },
         Outcome::peerHungUp, 0},
        {"connected, then the connection is lost", u"accepted"_qs, 0s,
         [](ReadCallTest& t, TeacherCall& c) {
             t.connect();
             // The teacher's side reports the connection with an "active" operation, sent in the
             // background. Waiting for it makes sure the event below comes after the mark.
             ASSERT_TRUE(readCallEventually([&] { return t.w.tasmee.opCount(u"active"_qs) == 1; }));
             EXPECT_TRUE(c.markedActive());
             // A refusal by the engine gives failed even after a connection, where the student's
             // table has connectionLost giving dropped.
             t.engine->raise(Kind::refused);
         },
         Outcome::failed, 1},
    };
    for (const Case& c : cases) {
        ReadCallTestRow t;
        TeacherCall& call = t.teacherIn(c.startStatus, c.sinceResponse);
        c.act(t, call);
        // The first row needs no action: at 100 s the 90 s limit has passed, so starting the call
        // is enough to finish it.
        ASSERT_TRUE(readCallEventually([&] { return call.stage() == Stage::over; })) << c.name;
        EXPECT_EQ(call.outcome(), c.outcome) << c.name;
        t.settleServer();
        EXPECT_EQ(t.ends(), c.serverEnds) << c.name;
        // The mark may be sent once at most, and not at all by rows that never connect.
        EXPECT_LE(t.w.tasmee.opCount(u"active"_qs), 1) << c.name;
        if (!t.ringback.isEmpty()) {
            EXPECT_EQ(t.ringback.last(), u"stop"_qs) << c.name;
        }
    }
}

TEST_F(ReadCallTest, PollingRunsEveryThreeSecondsUntilOver)
{
    TeacherCall& call = teacherIn(u"ringing"_qs);
    // Opening the call has already fetched the state, so the polls are counted from here and not
    // from zero.
    const int before = w.tasmee.opCount(u"state"_qs);
    w.world.clock.advanceAndSettle(3s);
    ASSERT_TRUE(readCallEventually([&] { return w.tasmee.opCount(u"state"_qs) == before + 1; }));
    record->status = u"accepted"_qs;
    w.world.clock.advanceAndSettle(3s);
    // Both conditions are needed: the stage changes to joining before the engine is sure to exist.
    ASSERT_TRUE(readCallEventually([&] { return call.stage() == Stage::joining && engine; }));
    EXPECT_EQ(ringback.last(), u"stop"_qs);
    wait(call.cancelRing());
    EXPECT_EQ(call.stage(), Stage::joining) << "stopping the ring is for calling only";
    record->status = u"cancelled"_qs;
    w.world.clock.advanceAndSettle(3s);
    ASSERT_TRUE(readCallEventually([&] { return call.stage() == Stage::over; }));
    EXPECT_EQ(call.outcome(), Outcome::cancelled);
    const int after = w.tasmee.opCount(u"state"_qs);
    // Ten polling intervals, so a timer left running would show up in the count.
    w.world.clock.advanceAndSettle(30s);
    test::drain();
    EXPECT_EQ(w.tasmee.opCount(u"state"_qs), after) << "no poll once over";
}

TEST_F(ReadCallTest, DisposeSendsOneEndWhileASessionIsUnderWay)
{
    // `connected` and `overFirst` say how far the call gets before dispose. `ends` is the total
    // for the row, so the "over" rows expect the 1 sent by end() and nothing more.
    struct Case {
        const char* name;
        bool teacherSide;
        QString status;
        bool connected;
        bool overFirst;
        int ends;
    };
    // The two ringing rows differ by side: a student who has not answered has no session to end,
    // while a teacher who is calling does.
    const Case cases[] = {
        {"student joining", false, u"accepted"_qs, false, false, 1},
        {"student connected", false, u"accepted"_qs, true, false, 1},
        {"student ringing", false, u"ringing"_qs, false, false, 0},
        {"student over", false, u"accepted"_qs, true, true, 1},
        {"teacher calling", true, u"ringing"_qs, false, false, 1},
        {"teacher connected", true, u"accepted"_qs, true, false, 1},
        {"teacher over", true, u"ringing"_qs, false, true, 1},
    };
    for (const Case& c : cases) {
        ReadCallTestRow t;
        // The two sides are different types, so both branches are cast to the shared base for the
        // conditional to compile.
        ReadCall* call = c.teacherSide ? static_cast<ReadCall*>(&t.teacherIn(c.status))
                                       : static_cast<ReadCall*>(&t.studentIn(c.status));
        if (c.connected)
            t.connect();
        // end() also tells the server, unlike finish(), which closes the call on this side alone.
        if (c.overFirst)
            wait(call->end(Outcome::ended));
        // Created after the optional end(), so that it counts signals from dispose alone. Dispose
        // must stay silent, as whoever listens may be going away too.
        QSignalSpy changes(call, &Observable::changed);
        call->dispose();
        t.settleServer();
        EXPECT_EQ(t.ends(), c.ends) << c.name << (c.overFirst ? ": the end came before, none from dispose" : "");
        EXPECT_EQ(changes.size(), 0) << c.name;
        EXPECT_TRUE(t.quit().isEmpty()) << c.name << ": the exit task goes with the call";
        // Null when the call never got as far as joining, as in the ringing rows.
        if (TasmeeCall* voice = call->call()) {
            EXPECT_EQ(voice->phase(), TasmeeCallPhase::ended) << c.name << ": hung up";
        }
        const QStringList& tone = c.teacherSide ? t.ringback : t.incoming;
        // Expected even in rows that start accepted and never ring: the tone is released with the
        // call whether or not it played.
        EXPECT_EQ(tone.last(), u"dispose"_qs) << c.name;
    }
}

TEST_F(ReadCallTest, FinishingTwiceKeepsTheFirstOutcomeAndMutingWithoutACallDoesNothing)
{
    StudentCall& call = studentIn(u"ringing"_qs);
    wait(call.setMuted(true));
    EXPECT_EQ(call.call(), nullptr);
    test::LogCapture lines;
    // The first outcome settles the call, so the end() after it neither replaces expired with
    // failed nor sends anything to the server.
    wait(call.finish(Outcome::expired));
    wait(call.end(Outcome::failed));
    EXPECT_EQ(call.outcome(), Outcome::expired);
    EXPECT_EQ(ends(), 0);
    EXPECT_EQ(call.elapsed(), 0s);
    EXPECT_EQ(call.remaining(), 30min) << "the full half hour before any connection";
}

} // namespace
} // namespace zorva
