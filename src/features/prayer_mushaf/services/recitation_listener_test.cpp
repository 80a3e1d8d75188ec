#include "features/prayer_mushaf/services/recitation_listener.h"

#include "support/wait.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace zorva {
namespace {

constexpr int kFrame = RecitationListener::kFrameSamples;
// Well under the lowest threshold (0.008 of full scale), and well over it.
constexpr int16_t kQuietValue = 30;
constexpr int16_t kVoicedValue = 3000;

// Frames of one steady value each (their level is that value / 32768), as the
// microphone's little-endian bytes.
QByteArray pcmFrames(int count, int16_t value)
{
    QByteArray bytes;
    bytes.reserve(count * kFrame * 2);
    for (int i = 0; i < count * kFrame; ++i) {
        bytes.append(char(uint16_t(value) & 0xFF));
        bytes.append(char(uint16_t(value) >> 8));
    }
    return bytes;
}

// A recogniser that answers at once, from a list of texts for finals and one for
// provisional requests ("" when a list runs out). It takes audio that ends in quiet
// for a final request: true of the scripts here, whose pauses are too short for a
// provisional request to fall inside them (the tests on cuts look at sizes instead).
struct ScriptedRecognizer {
    struct Call {
        size_t samples;
        bool final;
        std::vector<float> audio;
    };
    std::vector<Call> calls;
    std::deque<QString> finals;
    std::deque<QString> provisionals;
    int failFinals = 0;

    RecitationListener::Recognizer function()
    {
        return [this](std::vector<float> audio) { return answer(std::move(audio)); };
    }
    QCoro::Task<QString> answer(std::vector<float> audio)
    {
        const bool final = !audio.empty() && std::abs(audio.back()) < 0.008f;
        calls.push_back({audio.size(), final, audio});
        std::deque<QString>& list = final ? finals : provisionals;
        if (final && failFinals > 0) {
            --failFinals;
            throw std::runtime_error("decode failed");
        }
        QString text;
        if (!list.empty()) {
            text = list.front();
            list.pop_front();
        }
        co_return text;
    }
    std::vector<Call> finalCalls() const
    {
        std::vector<Call> out;
        for (const Call& call : calls)
            if (call.final)
                out.push_back(call);
        return out;
    }
};

class RecitationListenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        listener = std::make_unique<RecitationListener>(recognizer.function());
        QObject::connect(listener.get(), &RecitationListener::transcript,
                         [this](const RecitationTranscript& t) { events.push_back(t); });
        QObject::connect(listener.get(), &RecitationListener::failed, [this](const QString& e) { failures.push_back(e); });
    }
    void TearDown() override
    {
        test::wait(listener->close());
        test::drain();
    }
    void feed(int frames, int16_t value) { listener->addPcm16(pcmFrames(frames, value)); }

    ScriptedRecognizer recognizer;
    std::unique_ptr<RecitationListener> listener;
    std::vector<RecitationTranscript> events;
    std::vector<QString> failures;
};

TEST_F(RecitationListenerTest, SamplesSplitAcrossOddChunksAreRebuilt)
{
    // Distinct samples of both signs, so a byte taken in the wrong order or lost shows.
    const auto rampValue = [](int i) { return int16_t((i % 2 ? -1 : 1) * (1000 + (i * 37) % 20000)); };
    QByteArray bytes = pcmFrames(20, kQuietValue);
    for (int i = 0; i < 40 * kFrame; ++i) {
        const int16_t value = rampValue(i);
        bytes.append(char(uint16_t(value) & 0xFF));
        bytes.append(char(uint16_t(value) >> 8));
    }
    bytes += pcmFrames(18, kQuietValue);

    ScriptedRecognizer whole;
    RecitationListener reference(whole.function());
    reference.addPcm16(bytes);

    qsizetype at = 0;
    int step = 0;
    const int sizes[] = {1, 3, 0, 7, 641, 1, 2, 999};
    while (at < bytes.size()) {
        const int size = sizes[step++ % 8];
        listener->addPcm16(bytes.mid(at, size));
        at += size;
    }
    ASSERT_FALSE(whole.calls.empty());
    ASSERT_EQ(recognizer.calls.size(), whole.calls.size());
    for (size_t i = 0; i < whole.calls.size(); ++i)
        EXPECT_EQ(recognizer.calls[i].audio, whole.calls[i].audio) << "request " << i;
    // The utterance: 15 frames of pre-roll, the speech read as value / 32768, 10 quiet.
    const std::vector<float>& audio = recognizer.calls.back().audio;
    ASSERT_EQ(audio.size(), size_t((15 + 40 + 10) * kFrame));
    for (int i = 0; i < 40 * kFrame; ++i)
        ASSERT_EQ(audio[size_t(15 * kFrame + i)], float(rampValue(i)) / 32768.0f) << i;
    test::wait(reference.close());
}

TEST_F(RecitationListenerTest, AnUtteranceEndsAfter18QuietFramesKeepingTen)
{
    const auto frames = [](size_t samples) { return int(samples / kFrame); };
    feed(20, kQuietValue);
    feed(40, kVoicedValue);
    feed(17, kQuietValue);
    for (const auto& call : recognizer.calls)
        EXPECT_NE(frames(call.samples), 15 + 40 + 10) << "17 quiet frames are a pause, not an end";
    feed(1, kQuietValue);
    ASSERT_FALSE(recognizer.calls.empty());
    // 15 frames of pre-roll, the speech, and 10 of the 18 quiet frames.
    EXPECT_EQ(frames(recognizer.calls.back().samples), 15 + 40 + 10);
    EXPECT_EQ(recognizer.calls.back().audio.size() % kFrame, 0u);

    // The other 8 quiet frames open the next utterance.
    feed(30, kVoicedValue);
    feed(18, kQuietValue);
    EXPECT_EQ(frames(recognizer.calls.back().samples), 8 + 30 + 10);
}

TEST_F(RecitationListenerTest, FewerThan25VoicedFramesNeverReachTheRecognizer)
{
    for (const auto& [voiced, sent] : {std::pair{1, false}, std::pair{24, false}, std::pair{25, true}}) {
        recognizer.calls.clear();
        feed(voiced, kVoicedValue);
        feed(18, kQuietValue);
        EXPECT_EQ(recognizer.finalCalls().size(), sent ? 1u : 0u) << voiced;
        if (!sent) {
            EXPECT_TRUE(recognizer.calls.empty()) << voiced << " voiced frames asked for no text at all";
        }
    }
    // Silence alone starts nothing and says nothing.
    recognizer.calls.clear();
    feed(300, kQuietValue);
    EXPECT_TRUE(recognizer.calls.empty());
}

TEST_F(RecitationListenerTest, TheThresholdFollowsTheRoomAfterTwoSecondsButNeverFallsBelowItsLowest)
{
    constexpr int16_t kRoom = 164;  // 0.005: a noisy room, still under the lowest threshold
    constexpr int16_t kSoft = 328;  // 0.010: over the lowest threshold, under three times the room
    feed(50, kRoom);
    feed(30, kSoft);
    feed(18, kRoom);
    ASSERT_FALSE(recognizer.calls.empty()) << "in the first 2 s the threshold is the lowest one";
    const size_t heard = recognizer.calls.size();
    feed(60, kRoom);
    feed(30, kSoft);
    feed(18, kRoom);
    EXPECT_EQ(recognizer.calls.size(), heard) << "afterwards three times the room's level";

    // A silent room: the threshold stays at its lowest, 0.008.
    ScriptedRecognizer quiet;
    RecitationListener silent(quiet.function());
    silent.addPcm16(pcmFrames(150, 0));
    silent.addPcm16(pcmFrames(30, 245)); // 0.0075
    silent.addPcm16(pcmFrames(18, 0));
    EXPECT_TRUE(quiet.calls.empty());
    silent.addPcm16(pcmFrames(30, 279)); // 0.0085
    silent.addPcm16(pcmFrames(18, 0));
    EXPECT_FALSE(quiet.calls.empty());
    test::wait(silent.close());
}

TEST_F(RecitationListenerTest, UnbrokenSpeechIsCutAt400FramesAtItsQuietestFrame)
{
    const auto frames = [](size_t samples) { return int(samples / kFrame); };
    // Speech with a breath every second (one quiet frame: a steady voice would become
    // the room's floor), and its quietest frame at 349.
    for (int frame = 0; frame < 400; ++frame)
        feed(1, frame == 349 ? int16_t(10) : frame % 50 == 25 ? kQuietValue : kVoicedValue);
    // Provisional requests take the whole stretch, 30 frames apart; the cut at the
    // 400th frame sends the 349 frames before the quietest one.
    std::vector<int> sizes;
    for (const auto& call : recognizer.calls)
        sizes.push_back(frames(call.samples));
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), 349);
    for (size_t i = 0; i + 1 < sizes.size(); ++i)
        EXPECT_EQ(sizes[i], 30 * int(i + 1)) << "provisional request " << i;
    // The rest (frames 349 to 399) stays as speech and ends with the next pause.
    feed(10, kVoicedValue);
    feed(18, kQuietValue);
    EXPECT_EQ(frames(recognizer.calls.back().samples), 51 + 10 + 10);
    for (const auto& call : recognizer.calls)
        EXPECT_LE(frames(call.samples), 400);
}

TEST_F(RecitationListenerTest, AShortNoiseAfterALongProvisionalTextWithdrawsIt)
{
    // A word, a pause too short to end it, then speech: the provisional text is over
    // 100 characters, which cuts the stretch at its quietest frame, in the pause.
    recognizer.provisionals.push_back(QString(60, QChar(u'\u0643')) + u" "_qs + QString(50, QChar(u'\u0628')) + u" x"_qs);
    feed(10, kVoicedValue);
    feed(17, kQuietValue);
    feed(40, kVoicedValue);
    ASSERT_GE(events.size(), 2u);
    EXPECT_FALSE(events[0].isFinal);
    EXPECT_EQ(events[0].text.size(), 111) << "shown without its last word";
    // The part before the cut held 10 voiced frames: dropped, and the text with it.
    EXPECT_EQ(events[1], (RecitationTranscript{QString(), true}));
    EXPECT_TRUE(recognizer.finalCalls().empty());
}

TEST_F(RecitationListenerTest, FinalTextsAccumulateAndAProvisionalOneFollowsThem)
{
    recognizer.finals = {u"T1"_qs, u"T2"_qs, QString()};
    // One provisional request per utterance: at its 25th voiced frame.
    recognizer.provisionals = {QString(), QString(), u"P partial"_qs};
    for (int i = 0; i < 2; ++i) {
        feed(30, kVoicedValue);
        feed(18, kQuietValue);
    }
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), (RecitationTranscript{u"T1 T2"_qs, true}));
    feed(30, kVoicedValue);
    EXPECT_EQ(events.back(), (RecitationTranscript{u"T1 T2 P"_qs, false}));
    feed(18, kQuietValue);
    EXPECT_EQ(events.back(), (RecitationTranscript{u"T1 T2"_qs, true})) << "an empty final text clears the provisional";
}

TEST_F(RecitationListenerTest, AFailedUtteranceIsReportedAndListeningGoesOn)
{
    recognizer.failFinals = 1;
    recognizer.finals = {u"after"_qs};
    feed(30, kVoicedValue);
    feed(18, kQuietValue);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], u"decode failed"_qs);
    const size_t before = recognizer.calls.size();
    // Provisional requests are not held back by the failed one.
    feed(31, kVoicedValue);
    EXPECT_GT(recognizer.calls.size(), before);
    feed(18, kQuietValue);
    EXPECT_EQ(events.back(), (RecitationTranscript{u"after"_qs, true}));
}

TEST(RecitationListenerCleanersTest, LoopsAndTheLastWordAreCut)
{
    const QString a = u"\u0643\u062A\u0627\u0628"_qs;
    const QString b = u"\u0642\u0644\u0645"_qs;
    const QString bVowelled = u"\u0642\u064E\u0644\u064E\u0645\u064C"_qs;
    const QString c = u"\u0628\u0627\u0628"_qs;
    struct Case {
        QString text;
        QString cleaned;
    };
    for (const Case& t : {Case{a + " " + b + " " + bVowelled + " " + b + " " + c, a},
                          Case{" " + b + "  " + b + "\t" + b + " ", QString()},
                          Case{a + " " + b + " " + b + " " + c, a + " " + b + " " + b + " " + c},
                          Case{u"12 12 12 "_qs + a, u"12 12 12 "_qs + a},
                          Case{u"  "_qs + a + u" "_qs, a}}) {
        EXPECT_EQ(RecitationListener::withoutLoop(t.text), t.cleaned) << t.text.toStdString();
    }
    EXPECT_EQ(RecitationListener::withoutLastWord(a), QString());
    EXPECT_EQ(RecitationListener::withoutLastWord(a + " " + b + " " + c), a + " " + b);
    EXPECT_EQ(RecitationListener::withoutLastWord(a + "   " + b), a);
}

TEST(RecitationListenerCloseTest, JobsStillRunAfterCloseButSayNothing)
{
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    int calls = 0;
    RecitationListener listener([&](std::vector<float>) -> QCoro::Task<QString> {
        ++calls;
        return [](QFuture<QString> future) -> QCoro::Task<QString> {
            co_await future;
            co_return future.result();
        }(promise->future());
    });
    std::vector<RecitationTranscript> events;
    QObject::connect(&listener, &RecitationListener::transcript, [&](const RecitationTranscript& t) { events.push_back(t); });
    listener.addPcm16(pcmFrames(30, kVoicedValue));
    ASSERT_EQ(calls, 1) << "a provisional request waits for its answer";
    QCoro::Task<> closing = listener.close();
    listener.addPcm16(pcmFrames(100, kVoicedValue));
    EXPECT_EQ(calls, 1) << "nothing is taken after the close";
    promise->addResult(u"late words"_qs);
    promise->finish();
    test::wait(std::move(closing));
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace zorva
