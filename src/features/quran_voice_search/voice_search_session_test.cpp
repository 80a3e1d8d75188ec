// The listening attempt over the scripted speech source, its timers on the fake clock.

#include "features/quran_voice_search/voice_search_session.h"

#include "features/prayer_mushaf/services/whisper_speech_source.h"
#include "support/fake_clock.h"
#include "support/gate.h"
#include "support/log_capture.h"
#include "support/scripted_speech_source.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;

// Placeholder words of Arabic letters.
const QString kOneWord = QStringLiteral("ابتثج");
const QString kTwoWords = QStringLiteral("ابتثج حخدذر");
const QString kThreeWords = QStringLiteral("ابتثج حخدذر زسشصض");

// Each test drives a real session over a scripted source and a fake clock, so timer limits are
// checked without real waiting. The clock is declared before the session, which keeps a reference
// to it, and so is destroyed after it.
class VoiceSearchSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<test::ScriptedSpeechSource>(log);
        // The session owns the source; this raw pointer must not be used once the session has let
        // it go.
        source = owned.get();
        session = std::make_unique<VoiceSearchSession>(std::move(owned), clock);
        QObject::connect(session.get(), &Observable::changed, [this] { ++notices; });
    }
    void startListening()
    {
        test::wait(session->start());
        ASSERT_EQ(session->phase(), VoiceSearchPhase::listening);
    }
    void advance(std::chrono::milliseconds by) { clock.advanceAndSettle(by); }

    // Shared with the source, so the counts can still be read after the source is gone.
    std::shared_ptr<test::ScriptedSpeechLog> log = std::make_shared<test::ScriptedSpeechLog>();
    test::ScriptedSpeechSource* source = nullptr;
    test::FakeClock clock;
    std::unique_ptr<VoiceSearchSession> session;
    int notices = 0;
};

TEST_F(VoiceSearchSessionTest, SilenceEndsTheAttemptAfterEightSeconds)
{
    startListening();
    advance(7900ms);
    EXPECT_EQ(session->phase(), VoiceSearchPhase::listening);
    // 7900 + 100 = 8000 ms, exactly the first quiet wait.
    advance(100ms);
    EXPECT_EQ(session->phase(), VoiceSearchPhase::done);
    EXPECT_EQ(session->heard(), QString());
    EXPECT_EQ(log->stops, 1);
    EXPECT_FALSE(log->capturing);
}

TEST_F(VoiceSearchSessionTest, TheQuietWaitShortensOnceTwoWordsAreHeard)
{
    startListening();
    advance(5000ms);
    // At 5.0 s this moves the end from 8.0 s to 13.0 s; the first timer still wakes at 8.0 s but
    // its serial is stale. The blanks around the word are trimmed before it is kept.
    source->say(QStringLiteral("  ") + kOneWord + QStringLiteral(" "), false);
    EXPECT_EQ(session->heard(), kOneWord);
    // One word: the wait stays 8 s, counted from that transcript.
    advance(7900ms);
    EXPECT_EQ(session->phase(), VoiceSearchPhase::listening);
    // At 12.9 s the second word sets the wait to 2.2 s, so the end falls at 15.1 s, well before
    // the cap at 20 s.
    source->say(kTwoWords, false);
    advance(2100ms);
    EXPECT_EQ(session->phase(), VoiceSearchPhase::listening);
    // The same text again neither changes nor re-arms anything.
    const int before = notices;
    source->say(kTwoWords, true);
    EXPECT_EQ(notices, before);
    // Reaches 15.1 s. Had the repeated text re-armed the timer at 15.0 s, the attempt would run on
    // to 17.2 s.
    advance(100ms);
    EXPECT_EQ(session->phase(), VoiceSearchPhase::done);
    EXPECT_EQ(session->heard(), kTwoWords);
    // Transcripts after the end change nothing.
    source->say(kThreeWords, true);
    EXPECT_EQ(session->heard(), kTwoWords);
}

TEST_F(VoiceSearchSessionTest, ARecitationThatKeepsChangingStillEndsTwentySecondsIn)
{
    startListening();
    QString text = kOneWord;
    for (int i = 0; i < 19; ++i) {
        // Every text has at least two words and differs from the last, so the 2.2 s wait is
        // renewed each second and does not run out.
        text += QStringLiteral(" حخدذر");
        source->say(text, false);
        advance(1000ms);
        ASSERT_EQ(session->phase(), VoiceSearchPhase::listening) << i;
    }
    // Only the cap can end it at 20 s: the last text came at 18 s, so its quiet timer would run to
    // 20.2 s.
    advance(1000ms);
    EXPECT_EQ(session->phase(), VoiceSearchPhase::done);
}

TEST_F(VoiceSearchSessionTest, FinishAndHidingEndOnlyAListeningAttempt)
{
    // Before any start the phase is preparing, so finish returns without closing or notifying.
    test::wait(session->finish());
    EXPECT_EQ(session->phase(), VoiceSearchPhase::preparing);
    startListening();
    source->say(kTwoWords, false);
    session->appHidden();
    // appHidden does not hand back its task, so pending work has to be run before the phase is
    // checked.
    test::settle();
    EXPECT_EQ(session->phase(), VoiceSearchPhase::done);
    const int before = notices;
    test::wait(session->finish());
    session->appHidden();
    test::settle();
    EXPECT_EQ(notices, before);
    // "Try again" is a new attempt over the same source.
    startListening();
    // A new start clears the text of the attempt before it.
    EXPECT_EQ(session->heard(), QString());
    EXPECT_EQ(log->starts, 2);
}

TEST_F(VoiceSearchSessionTest, StartFailuresAndRecogniserErrorsAreNamed)
{
    struct Case {
        std::exception_ptr error;
        VoiceSearchError named;
    };
    // The first two exception types have their own handlers; any other type falls to the general
    // one, which also logs its message.
    const Case cases[] = {
        {std::make_exception_ptr(PrayerMicUnavailableException()), VoiceSearchError::noMicrophone},
        {std::make_exception_ptr(PrayerRecognizerUnavailableException()), VoiceSearchError::recognizer},
        {std::make_exception_ptr(std::runtime_error("device busy")), VoiceSearchError::failed},
    };
    test::LogCapture logs;
    for (const Case& c : cases) {
        source->startError = c.error;
        // The same session is started again after each failure, so the error checked below is the
        // one of this start and not a leftover.
        test::wait(session->start());
        EXPECT_EQ(session->phase(), VoiceSearchPhase::failed);
        EXPECT_EQ(session->error(), c.named);
    }
    EXPECT_TRUE(logs.lines().contains(QStringLiteral("[voice_search] the listen could not start: device busy")));

    startListening();
    // An error while listening goes through fail, which closes the attempt first; that is why the
    // log shows no capture at the end.
    source->breakDown(QStringLiteral("decoder lost"));
    test::settle();
    EXPECT_EQ(session->phase(), VoiceSearchPhase::failed);
    EXPECT_EQ(session->error(), VoiceSearchError::failed);
    EXPECT_TRUE(logs.lines().contains(QStringLiteral("[voice_search] the recognizer failed: decoder lost")));
    EXPECT_FALSE(log->capturing);
}

TEST_F(VoiceSearchSessionTest, AStartOvertakenByAnotherStopsItsSourceAndChangesNothing)
{
    startListening();
    test::Gate gate;
    source->holdStart = &gate;
    // Runs at once through close, which stops the first attempt, and then waits in the source's
    // start as attempt 4: each start so far raised the counter twice.
    QCoro::Task<> first = session->start();
    EXPECT_EQ(log->stops, 1); // the running attempt was closed first
    EXPECT_EQ(session->phase(), VoiceSearchPhase::preparing);
    source->holdStart = nullptr;
    test::wait(session->start());
    EXPECT_EQ(session->phase(), VoiceSearchPhase::listening);
    const int stops = log->stops;
    // The newer start is attempt 6, so the held one wakes with 4, sees the difference and leaves
    // the phase alone.
    gate.open();
    test::wait(std::move(first));
    EXPECT_EQ(log->stops, stops + 1);
    EXPECT_EQ(session->phase(), VoiceSearchPhase::listening);
}

TEST_F(VoiceSearchSessionTest, DisposingWhileTheSourceStartsDisposesItOnceTheStartReturns)
{
    test::Gate gate;
    source->holdStart = &gate;
    QCoro::Task<> starting = session->start();
    const int before = notices;
    // The destructor finds a start under way and leaves the source to it; the suspended coroutine
    // holds its own reference, so the source still exists.
    session.reset();
    EXPECT_EQ(log->disposes, 0);
    gate.open();
    // The start resumes with its session gone. As the source did start, it is stopped and then
    // disposed, without a notice.
    test::wait(std::move(starting));
    test::settle();
    EXPECT_EQ(log->disposes, 1);
    EXPECT_FALSE(log->capturing);
    EXPECT_EQ(notices, before);
}

TEST_F(VoiceSearchSessionTest, DisposingWhileListeningStopsAndDisposesTheSource)
{
    startListening();
    session->dispose();
    test::settle();
    EXPECT_EQ(log->stops, 1);
    EXPECT_EQ(log->disposes, 1);
    // Lets the quiet timer and the 20 s cap wake on a disposed session; both find the timers
    // disarmed and return.
    advance(20000ms);
    // The destructor calls dispose again, which returns at once, so the count stays at 1.
    session.reset();
    test::settle();
    EXPECT_EQ(log->disposes, 1);
}

} // namespace
} // namespace zorva
