// Riwayah recitation over a stream player on the fake media backend, with a
// timing file written by the test: ayah k of every surah begins at 2 s + 10 s * (k - 1).

#include "features/audio/riwayah_recitation.h"

#include "content/stream/media_stream_player.h"
#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/manual_playback_clock.h"

#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/riwayah_fixture.h"
#include "support/wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace zorva {

namespace {

using mushafcore::testing::FakeMedia;
using mushafcore::testing::FakeMediaBackend;

// Surahs 1 and 2 get 7 and 286 ayat and the rest three. Tests lean on these counts: 300 is clamped
// to 286, a step back from surah 2 lands on ayah 7, and a three-ayah surah ends after about half a
// minute.
int fixtureAyat(int surah)
{
    return surah == 1 ? 7 : surah == 2 ? 286 : 3;
}

// An n-ayah surah needs n + 1 marks, because the last one is only an end. Three ayat give 2000,
// 12000, 22000 and 32000, so ayah 2 runs from 12 s to 22 s.
QJsonArray evenMarks(int ayat)
{
    QJsonArray marks;
    for (int k = 0; k <= ayat; ++k)
        marks.append(2000 + 10000 * k);
    return marks;
}

QJsonObject fixtureTimingJson()
{
    QJsonArray surahs;
    for (int surah = 1; surah <= 114; ++surah)
        surahs.append(evenMarks(fixtureAyat(surah)));
    return QJsonObject{{QStringLiteral("surahs"), surahs}};
}

// Each case starts from a valid map and spoils one thing, so the message can only come from that
// change. The texts are compared exactly; rewording one in the parser means changing it here too.
TEST(RiwayahTimingTest, ABrokenTimingFileIsRefusedWithItsReason)
{
    struct Case {
        const char* name;
        std::function<void(QJsonObject&)> breakIt;
        const char* message;
    };
    // The index counts from 0, so index 113 is surah 114. The list has to be written back because
    // toArray() returns a copy.
    const auto setSurah = [](QJsonObject& map, int index, const QJsonValue& value) {
        QJsonArray surahs = map.value(QStringLiteral("surahs")).toArray();
        surahs[index] = value;
        map[QStringLiteral("surahs")] = surahs;
    };
    // A single mark is refused as "no ayat" since it gives a start without an end. 1000.2 and
    // 1000.9 are both cut to 1000, which makes them equal neighbours.
    const QList<Case> cases = {
        {"no surahs key", [](QJsonObject& map) { map.remove(QStringLiteral("surahs")); },
         "riwayah timing: expected 114 surahs"},
        {"113 surahs",
         [](QJsonObject& map) {
             QJsonArray surahs = map.value(QStringLiteral("surahs")).toArray();
             surahs.removeLast();
             map[QStringLiteral("surahs")] = surahs;
         },
         "riwayah timing: expected 114 surahs"},
        {"surahs not a list", [](QJsonObject& map) { map[QStringLiteral("surahs")] = QJsonObject(); },
         "riwayah timing: expected 114 surahs"},
        {"a surah that is not a list", [&](QJsonObject& map) { setSurah(map, 40, 5); },
         "riwayah timing: a surah has no ayat"},
        {"a surah with one mark", [&](QJsonObject& map) { setSurah(map, 113, QJsonArray{1000}); },
         "riwayah timing: a surah has no ayat"},
        {"equal neighbours", [&](QJsonObject& map) { setSurah(map, 2, QJsonArray{1000, 5000, 5000}); },
         "riwayah timing: marks do not rise"},
        {"falling marks", [&](QJsonObject& map) { setSurah(map, 0, QJsonArray{1000, 900}); },
         "riwayah timing: marks do not rise"},
        {"equal once the fraction is cut", [&](QJsonObject& map) { setSurah(map, 0, QJsonArray{1000.2, 1000.9}); },
         "riwayah timing: marks do not rise"},
        {"a mark that is text", [&](QJsonObject& map) { setSurah(map, 0, QJsonArray{1000, QStringLiteral("2000")}); },
         "riwayah timing: a mark is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject map = fixtureTimingJson();
        c.breakIt(map);
        try {
            RiwayahTiming::fromJson(map);
            // Reached only when fromJson() returned normally. An exception of another type is not
            // caught here and fails the whole test.
            ADD_FAILURE() << "accepted";
        } catch (const RiwayahTimingError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// Marks are whole milliseconds while positions come in microseconds, so the boundaries are checked
// one microsecond to either side.
TEST(RiwayahTimingTest, AyahAtFindsTheAyahWhoseStartWasLastPassed)
{
    QJsonObject map = fixtureTimingJson();
    QJsonArray surahs = map.value(QStringLiteral("surahs")).toArray();
    surahs[4] = QJsonArray{1500.7, 4000, 9000.99, 15000}; // three ayat; fractions cut off
    map[QStringLiteral("surahs")] = surahs;
    const RiwayahTiming timing = RiwayahTiming::fromJson(map);
    EXPECT_EQ(timing.ayahCount(5), 3);
    EXPECT_EQ(timing.ayahCount(2), 286);
    EXPECT_EQ(timing.startOf(5, 1), 1500ms);
    EXPECT_EQ(timing.endOf(5, 2), 9000ms);
    EXPECT_EQ(timing.endOf(5, 3), 15000ms);

    // 1500.7 is cut to 1500 ms: 1499999 us is still before ayah 1 and 1500000 us is in it.
    // Likewise 9000.99 makes ayah 3 begin at 9000000 us. From the closing mark at 15 s onwards the
    // answer stays 3, as no later ayah exists.
    const QList<QPair<std::chrono::microseconds, int>> table = {
        {0us, 0},       {1499999us, 0}, {1500000us, 1}, {1500999us, 1}, {3999999us, 1},
        {4000000us, 2}, {8999999us, 2}, {9000000us, 3}, {14999000us, 3}, {15000000us, 3},
        {99000000us, 3},
    };
    for (const auto& [position, ayah] : table) {
        SCOPED_TRACE(position.count());
        EXPECT_EQ(timing.ayahAt(5, position), ayah);
    }
    EXPECT_THROW(timing.ayahCount(115), RiwayahTimingError);
}

// Runs a real recitation and stream player over a scripted backend. Two clocks drive it:
// engineClock moves the recording and clock moves the timers, so a test passes time through run(),
// which keeps them together.
class RiwayahRecitationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The collaborators are shared by every MediaStreamPlayer in the process, so they are
        // saved here and put back in TearDown() for later tests.
        saved = MediaStreamPlayer::collaborators();
        MediaStreamPlayer::Collaborators& shared = MediaStreamPlayer::collaborators();
        // Each engine knows all 114 recordings. A three-ayah surah lasts 2000 + 30000 + 500 =
        // 32500 ms. recordingTail is read when an engine is made, so a test must change it before
        // then.
        shared.engineFactory = [this](bool) {
            auto backend = std::make_unique<FakeMediaBackend>(engineClock);
            for (int surah = 1; surah <= 114; ++surah) {
                const std::chrono::milliseconds length(2000 + 10000 * fixtureAyat(surah) + recordingTail.count());
                backend->script(reciter.surahUrl(surah), FakeMedia{length});
            }
            // Taken before ownership moves into the engine. It points at the backend made last and
            // is valid only while that engine lives.
            backend_ = backend.get();
            return std::make_unique<BackendStreamEngine>(std::move(backend));
        };
        // Logs every address that is probed, which lets tests tell a new connection from a mere
        // seek by the size of the list.
        shared.probe = [this](QUrl uri) { return countingProbe(std::move(uri)); };
        shared.signer = [](QUrl) { return noPlaylist(); };
        shared.silenceReader = [] { return nothingToSilence(); };

        assets.insert(reciter.timingAsset(), QJsonDocument(fixtureTimingJson()).toJson());
        // The reader looks into assets at the time of the call, so a test can remove or replace a
        // timing file after SetUp().
        recitation = test::fixtureRiwayahRecitation(clock, focus, timer, [this](QString path) { return readAsset(path); });
    }
    void TearDown() override
    {
        recitation.reset();
        MediaStreamPlayer::collaborators() = saved;
    }

    static QCoro::Task<std::optional<QUrl>> noPlaylist() { co_return std::nullopt; }
    static QCoro::Task<> nothingToSilence() { co_return; }
    QCoro::Task<bool> countingProbe(QUrl uri)
    {
        probed.append(uri);
        co_return !unreachable;
    }
    QCoro::Task<QByteArray> readAsset(QString path)
    {
        // This text reaches the log line that the failed-start test compares word for word.
        if (!assets.contains(path))
            throw std::runtime_error(("no asset " + path).toStdString());
        co_return assets.value(path);
    }

    // The recording moves before the timers, so a timer that fires sees the position already
    // reached. A span that is no multiple of the step is rounded up: 250 ms in steps of 100 ms
    // runs 300 ms.
    void run(std::chrono::milliseconds span, std::chrono::milliseconds step = 100ms)
    {
        for (auto done = 0ms; done < span; done += step) {
            engineClock.advance(step);
            clock.advanceAndSettle(step);
        }
        test::settle();
    }
    // The clocks move while play() is still pending, and the task is awaited only afterwards. Some
    // of those 300 ms may already be played, which is why position checks allow a range instead of
    // one exact value.
    void start(int surah, int ayah)
    {
        QCoro::Task<> playing = recitation->play(reciter, surah, ayah);
        run(300ms);
        test::wait(std::move(playing));
    }
    // A step that plays another surah needs the clocks to move before it ends.
    void finish(QCoro::Task<> step)
    {
        run(300ms);
        test::wait(std::move(step));
    }
    std::chrono::milliseconds position() { return recitation->player().position(); }
    // Needs an engine, so call it after start(). An empty playlist gives an empty address.
    QUrl playing() { return backend_->playlist().value(0); }

    const RiwayahReciter reciter{QStringLiteral("warsh_fixture"), QStringLiteral("Fixture reciter"),
                                 QStringLiteral("https://riwayah.example/warsh/")};
    std::chrono::milliseconds recordingTail{500};
    MediaStreamPlayer::Collaborators saved;
    QHash<QString, QByteArray> assets;
    QList<QUrl> probed;
    bool unreachable = false;
    FakeMediaBackend* backend_ = nullptr;
    mushafcore::testing::ManualPlaybackClock engineClock;
    test::FakeClock clock;
    AlertAudioFocus focus{clock};
    SleepTimer timer{clock};
    // Declared last and so destroyed first, while the clocks, focus and sleep timer it was built
    // on still exist.
    std::unique_ptr<RiwayahRecitation> recitation;
};

// Ayah 286 starts at 2000 + 10000 * 285 = 2852000 ms. An asked ayah of 0 becomes 1, which plays
// from the very beginning and not from its mark at 2 s, so anything spoken before the mark is
// heard.
TEST_F(RiwayahRecitationTest, StartsAtTheAskedAyahClampedToTheSurah)
{
    start(2, 300);
    EXPECT_EQ(recitation->surah(), 2);
    EXPECT_EQ(recitation->ayah(), 286);
    EXPECT_TRUE(recitation->isPlaying());
    EXPECT_FALSE(recitation->loading());
    EXPECT_EQ(playing(), QUrl(QStringLiteral("https://riwayah.example/warsh/002.mp3")));
    EXPECT_GE(position(), 2000ms + 10000ms * 285);
    EXPECT_LT(position(), 2000ms + 10000ms * 285 + 1s);

    start(1, 0);
    EXPECT_EQ(playing(), QUrl(QStringLiteral("https://riwayah.example/warsh/001.mp3")));
    EXPECT_LT(position(), 1s) << "ayah 1 starts at the beginning of the recording";
    EXPECT_EQ(recitation->ayah(), 0) << "before the first ayah's mark";
    // The position is now a little over 2 s, past the first mark; ten seconds more carry it over
    // the second mark at 12 s.
    run(2s);
    EXPECT_EQ(recitation->ayah(), 1);
    run(10s);
    EXPECT_EQ(recitation->ayah(), 2);
}

// In 25 s the ten-second ayah comes round more than twice, so both the first jump back and a later
// one are covered.
TEST_F(RiwayahRecitationTest, RepeatLoopsTheAyahWithinATickOfItsEnd)
{
    start(3, 2); // ayah 2 runs 12 s .. 22 s
    recitation->toggleRepeat();
    std::chrono::milliseconds furthest{};
    int furthestAyah = recitation->ayah();
    // The overshoot lasts only a moment before the jump back, so the highest reported position is
    // collected as it happens; the final position alone would not show it.
    QObject::connect(&recitation->player(), &MediaStreamPlayer::positionChanged,
                     [&furthest](std::chrono::milliseconds at) { furthest = std::max(furthest, at); });
    // Catches a brief switch to ayah 3 at the loop point, which would make a following reader
    // flicker.
    QObject::connect(recitation.get(), &Observable::changed,
                     [&] { furthestAyah = std::max(furthestAyah, recitation->ayah()); });
    run(25s, 20ms);
    EXPECT_TRUE(recitation->repeat());
    EXPECT_EQ(recitation->ayah(), 2);
    EXPECT_EQ(furthestAyah, 2);
    // The tick is 40 ms; a position report comes every 20 ms step here.
    EXPECT_GE(furthest, 22000ms);
    EXPECT_LE(furthest, 22000ms + RiwayahRecitation::kLoopTick + 40ms);
    EXPECT_GE(position(), 12000ms);
    EXPECT_LT(position(), 22000ms + 100ms);

    // Playback stands at roughly 17 s here. Twelve more seconds bring it to about 29 s, inside
    // ayah 3, which runs from 22 s to 32 s.
    recitation->toggleRepeat();
    run(12s);
    EXPECT_EQ(recitation->ayah(), 3);
}

// With no tail, the ayah's end and the recording's end coincide at 32 s. Repeat must then win over
// going on to surah 4.
TEST_F(RiwayahRecitationTest, RepeatAtTheLastAyahRestartsItWhenTheRecordingEnds)
{
    recordingTail = 0ms; // the recording ends on the last mark
    start(3, 3);
    recitation->toggleRepeat();
    // Starting the recording again probes its address once more, so a higher count proves a
    // restart and not a seek.
    const int connects = probed.size();
    run(11s, 1s); // steps larger than the tick: the end of the recording comes first
    EXPECT_GT(probed.size(), connects) << "the recording was started again";
    EXPECT_EQ(recitation->surah(), 3);
    EXPECT_EQ(recitation->ayah(), 3);
    EXPECT_TRUE(recitation->repeat());
    EXPECT_EQ(playing(), reciter.surahUrl(3));
    EXPECT_GE(position(), 22000ms);
}

// Starting at 22 s, twelve seconds pass the end of the recording at 32.5 s. Surah 114 has no
// successor, so the same event there clears the reciter and the surah.
TEST_F(RiwayahRecitationTest, TheEndOfASurahGoesOnToTheNextAndTheLastStops)
{
    start(3, 3);
    run(12s);
    EXPECT_EQ(recitation->surah(), 4);
    EXPECT_EQ(playing(), reciter.surahUrl(4));
    EXPECT_TRUE(recitation->isPlaying());

    start(114, 3);
    run(12s);
    EXPECT_FALSE(recitation->reciter().has_value());
    EXPECT_EQ(recitation->surah(), 0);
    EXPECT_EQ(recitation->player().status(), StreamStatus::idle);
}

// Walks over both borders of a surah. Steps inside one must not connect again, while a step over a
// border loads the other recording.
TEST_F(RiwayahRecitationTest, StepsSeekWithinASurahAndPlayAcrossSurahs)
{
    start(2, 1);
    run(2s); // past the first ayah's mark
    // Before the mark at 2 s ayah() is 0, and the steps below are counted from ayah 1.
    ASSERT_EQ(recitation->ayah(), 1);
    const int connects = probed.size();
    finish(recitation->skipToNext());
    EXPECT_EQ(recitation->ayah(), 2);
    EXPECT_GE(position(), 12000ms);
    EXPECT_EQ(probed.size(), connects) << "a step within the surah only seeks";

    finish(recitation->skipToPrevious());
    EXPECT_LT(position(), 1s) << "ayah 1 starts at the beginning of the recording";
    // Ayah 7 of surah 1 begins at 2000 + 10000 * 6 = 62000 ms.
    finish(recitation->skipToPrevious()); // at the start of surah 2
    EXPECT_EQ(recitation->surah(), 1);
    EXPECT_EQ(recitation->ayah(), 7);
    EXPECT_EQ(playing(), reciter.surahUrl(1));
    EXPECT_GE(position(), 62000ms);
    EXPECT_LT(position(), 63000ms);

    finish(recitation->skipToNext()); // at the last ayah of surah 1
    EXPECT_EQ(recitation->surah(), 2);
    EXPECT_EQ(playing(), reciter.surahUrl(2));
    run(2s);
    EXPECT_EQ(recitation->ayah(), 1);

    start(1, 2);
    finish(recitation->skipToPrevious());
    finish(recitation->skipToPrevious()); // at the start of surah 1: stays, from its beginning
    EXPECT_EQ(recitation->surah(), 1);
    EXPECT_EQ(playing(), reciter.surahUrl(1));
    EXPECT_LT(position(), 1s);
}

// The second player is given the same focus object as the recitation. Losing the audio to it
// resets the recitation like a stop, and failed() stays false because nothing went wrong.
TEST_F(RiwayahRecitationTest, AnotherStreamTakingTheAudioEndsTheRecitation)
{
    start(3, 1);
    run(3s);
    MediaStreamPlayer radio(StreamPlayerOptions{{}, false, false, &focus, &timer, &clock});
    QCoro::Task<> connecting = radio.connect({QUrl(QStringLiteral("https://riwayah.example/warsh/005.mp3"))});
    run(300ms);
    test::wait(std::move(connecting));
    EXPECT_FALSE(recitation->reciter().has_value());
    EXPECT_EQ(recitation->ayah(), 0);
    EXPECT_FALSE(recitation->failed());
}

// Covers two separate failures: no timing file, which ends the start before any address is probed,
// and a recording that cannot be reached. The reciter is kept in both.
TEST_F(RiwayahRecitationTest, AStartThatCannotPlayKeepsTheReciterAndSaysFailed)
{
    {
        test::LogCapture log;
        assets.clear();
        start(5, 1);
        EXPECT_TRUE(recitation->failed());
        EXPECT_FALSE(recitation->loading());
        EXPECT_TRUE(recitation->reciter().has_value());
        EXPECT_TRUE(probed.isEmpty()) << "nothing is streamed without a timing";
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("[riwayah] ")),
                  QStringList{QStringLiteral("[riwayah] 5 by warsh_fixture did not play: no asset "
                                             "assets/riwayah_audio/warsh_fixture.json")});
    }
    // With the timing file back, the second failure can only come from the stream. This also needs
    // a failed timing load not to be remembered.
    assets.insert(reciter.timingAsset(), QJsonDocument(fixtureTimingJson()).toJson());
    unreachable = true;
    start(5, 1);
    EXPECT_TRUE(recitation->failed());
    EXPECT_EQ(recitation->player().status(), StreamStatus::offline);
    EXPECT_TRUE(recitation->reciter().has_value());
}

} // namespace

} // namespace zorva
