// The voice call of read to a teacher on a scripted engine and the fake clock:
// its phases, the two time limits, the events that end it, what it forwards to
// the engine, and silence after the end and after dispose.
#include "content/live/tasmee_call.h"

#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/scripted_call_engine.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;
using Kind = CallEvent::Kind;
using namespace std::chrono_literals;

// The call owns the engine, so the tests steer it through a raw pointer and read what it did from
// the shared log. That pointer is good only while the call keeps its engine: after dispose and a
// drain, only the log may be read.
class TasmeeCallTest : public ::testing::Test {
public:
    TasmeeCallTest()
    {
        auto owned = std::make_unique<test::ScriptedCallEngine>(log);
        // Taken before the move, which leaves owned empty.
        engine = owned.get();
        call = std::make_unique<TasmeeCall>(std::move(owned), clock);
    }
    ~TasmeeCallTest() override
    {
        // The call goes first and the drain comes after it, so that background release work can
        // finish while the clock and the log still exist.
        call.reset();
        test::drain();
    }
    // Takes the call to waiting: the 20 s join limit is over and the 45 s wait for the peer has
    // begun.
    void joined()
    {
        wait(call->join(ticket));
        engine->raise(Kind::joined);
    }
    std::optional<TasmeeCallEnd> endedWith() const { return call->status().ended; }

    // Declared before the call, and so destroyed after it, because the call keeps a reference to
    // this clock.
    test::FakeClock clock;
    // Shared with the engine, so the steps it writes while being destroyed can still be read
    // afterwards.
    std::shared_ptr<test::ScriptedCallEngine::Log> log = std::make_shared<test::ScriptedCallEngine::Log>();
    test::ScriptedCallEngine* engine = nullptr;
    std::unique_ptr<TasmeeCall> call;
    TasmeeCallTicket ticket{u"app"_qs, u"secret-token"_qs, u"ch-1"_qs, 1, 2, u"127.0.0.2"_qs, 5000};
};

// A fresh fixture for each row of a table.
struct TasmeeCallTestRow final : TasmeeCallTest {
    // testing::Test leaves TestBody pure virtual; without this empty body a row could not be
    // created as a local variable.
    void TestBody() override {}
};

TEST_F(TasmeeCallTest, JoinsWaitsConnectsAndKeepsTheFirstConnectionTime)
{
    wait(call->join(ticket));
    EXPECT_EQ(call->phase(), TasmeeCallPhase::joining);
    EXPECT_EQ(log->tickets, QList<TasmeeCallTicket>{ticket});
    EXPECT_THROW(wait(call->join(ticket)), CallStateError) << "joining: a call is joined once";
    engine->raise(Kind::joined);
    EXPECT_EQ(call->phase(), TasmeeCallPhase::waiting);
    // One second short of the 45 s limit, so the peer arrives while the call is still waiting.
    clock.advanceAndSettle(44s);
    const QDateTime first = clock.now();
    engine->raise(Kind::peerJoined);
    EXPECT_EQ(call->phase(), TasmeeCallPhase::connected);
    // Far past both limits: a timer still armed from waiting would end the call here.
    clock.advanceAndSettle(10min);
    engine->raise(Kind::peerJoined);
    EXPECT_EQ(call->status().connectedAt, first) << "a peer that comes back keeps the first time";
    EXPECT_EQ(call->phase(), TasmeeCallPhase::connected) << "no limit while connected, nor the old 45 s one";
    EXPECT_THROW(wait(call->join(ticket)), CallStateError) << "connected";
    wait(call->hangUp());
    EXPECT_THROW(wait(call->join(ticket)), CallStateError) << "ended: a call is joined once";
}

// Each row drives a fresh call to its end. The loop then checks the reason and sends the same late
// events to each, so a new row gets those checks without further code.
TEST_F(TasmeeCallTest, EachEndHasItsReason)
{
    struct Case {
        const char* name;
        std::function<void(TasmeeCallTest&)> act;
        TasmeeCallEnd end;
    };
    const Case cases[] = {
        {"no joined within 20 s",
         [](TasmeeCallTest& t) {
             wait(t.call->join(t.ticket));
             // 19 s and then 1 s make exactly 20 s, which pins the limit from both sides.
             t.clock.advanceAndSettle(19s);
             EXPECT_FALSE(t.endedWith());
             t.clock.advanceAndSettle(1s);
         },
         TasmeeCallEnd::joinTimedOut},
        {"nobody within 45 s of joining",
         [](TasmeeCallTest& t) {
             t.joined();
             // 30 s is past the join limit but short of the peer limit; the 15 s that follow bring
             // the wait to exactly 45 s.
             t.clock.advanceAndSettle(30s);
             EXPECT_FALSE(t.endedWith()) << "the join limit went with the join";
             t.clock.advanceAndSettle(15s);
         },
         TasmeeCallEnd::peerNeverCame},
        {"peer left", [](TasmeeCallTest& t) { t.joined(); t.engine->raise(Kind::peerJoined); t.engine->raise(Kind::peerLeft); },
         TasmeeCallEnd::peerLeft},
        {"connection lost", [](TasmeeCallTest& t) { t.joined(); t.engine->raise(Kind::connectionLost); },
         TasmeeCallEnd::connectionLost},
        {"refused", [](TasmeeCallTest& t) { wait(t.call->join(t.ticket)); t.engine->raise(Kind::refused); },
         TasmeeCallEnd::refused},
        {"the engine cannot join",
         [](TasmeeCallTest& t) {
             // Set before joining. The join itself must not throw here: the failure shows as the
             // end reason and as one log line.
             t.log->failJoin = true;
             wait(t.call->join(t.ticket));
         },
         TasmeeCallEnd::failed},
        {"hung up before joining", [](TasmeeCallTest& t) { wait(t.call->hangUp()); }, TasmeeCallEnd::hungUp},
    };
    for (const Case& c : cases) {
        TasmeeCallTestRow t;
        test::LogCapture lines;
        c.act(t);
        EXPECT_EQ(t.call->phase(), TasmeeCallPhase::ended) << c.name;
        EXPECT_EQ(t.endedWith(), c.end) << c.name;
        if (c.end == TasmeeCallEnd::failed) {
            EXPECT_EQ(lines.linesStartingWith(u"tasmee call: could not join: "_qs).size(), 1);
            EXPECT_FALSE(lines.lines().join(u'\n').contains(u"secret-token"_qs)) << "the ticket is never logged";
        }
        // A second end, a late timer or a late event change nothing.
        QSignalSpy changes(t.call.get(), &Observable::changed);
        wait(t.call->hangUp());
        t.engine->raise(Kind::qualityChanged, CallQuality::bad);
        t.engine->raise(Kind::peerLeft);
        // Longer than either limit, so a timer left armed by any row would fire within it.
        t.clock.advanceAndSettle(60s);
        EXPECT_EQ(t.endedWith(), c.end) << c.name;
        EXPECT_EQ(changes.size(), 0) << c.name;
        // Leaving runs in the background, so the count below is only meaningful once the queue has
        // been drained.
        test::drain();
        // This also holds for the row that hangs up without joining, and the second hang-up above
        // must not add a leave.
        EXPECT_EQ(t.log->steps.count(u"leave"_qs), 1) << c.name << ": the engine is asked to leave once";
    }
}

TEST_F(TasmeeCallTest, StatusChangesAndWhatReachesTheEngine)
{
    wait(call->setMuted(true));
    EXPECT_FALSE(call->status().muted) << "idle: nothing reaches the engine";
    EXPECT_FALSE(log->steps.contains(u"mute"_qs));
    joined();
    // Watching starts after joining, so the phase changes up to waiting are not in the count of 4
    // below.
    QSignalSpy changes(call.get(), &Observable::changed);
    engine->raise(Kind::microphoneBack);
    EXPECT_EQ(changes.size(), 0) << "a microphone that was never lost gives no notice";
    engine->raise(Kind::microphoneLost);
    EXPECT_TRUE(call->status().microphoneLost);
    engine->raise(Kind::microphoneBack);
    EXPECT_FALSE(call->status().microphoneLost);
    engine->raise(Kind::qualityChanged, CallQuality::poor);
    EXPECT_EQ(call->status().quality, CallQuality::poor);
    wait(call->setMuted(true));
    EXPECT_TRUE(call->status().muted);
    log->failMute = true;
    EXPECT_THROW(wait(call->setMuted(false)), CallStateError);
    EXPECT_TRUE(call->status().muted) << "an engine failure leaves the status";
    EXPECT_EQ(wait(call->speakers()).size(), 1);
    wait(call->useMicrophone(CallDevice{u"in-1"_qs, u"Mic"_qs}));
    EXPECT_TRUE(log->steps.contains(u"microphone in-1"_qs));
    // The refused unmute, the device query and the microphone choice add nothing to the count.
    EXPECT_EQ(changes.size(), 4) << "lost, back, quality, muted";

    wait(call->hangUp());
    // With the fault cleared, an unmute that reached the engine would succeed and change the
    // status; muted staying true therefore shows it was not forwarded.
    log->failMute = false;
    wait(call->setMuted(false));
    EXPECT_TRUE(call->status().muted) << "ended: nothing reaches the engine";
    test::drain();
    EXPECT_EQ(log->steps.count(u"leave"_qs), 1);
}

TEST_F(TasmeeCallTest, AfterDisposeNothingNotifiesAndTheEngineIsReleased)
{
    joined();
    QSignalSpy changes(call.get(), &Observable::changed);
    call->dispose();
    // The 45 s wait was running when the call was disposed. An unchanged phase after 60 s shows
    // that the timer no longer acts.
    clock.advanceAndSettle(60s);
    test::drain();
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(call->phase(), TasmeeCallPhase::waiting) << "dispose leaves the status as it was";
    EXPECT_TRUE(log->steps.contains(u"dispose"_qs));
    EXPECT_TRUE(log->steps.contains(u"destroyed"_qs)) << "released without anyone waiting";
    EXPECT_FALSE(log->steps.contains(u"leave"_qs)) << "releasing the engine ends the channel";
}

} // namespace
} // namespace zorva
