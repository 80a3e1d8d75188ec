// The stream player's decisions over a scripted engine (the real adapter over the
// fake media backend), the probe and the signed playlist over a loopback server,
// and one stream through libmpv.

#include "content/stream/media_stream_player.h"
#include "mushafcore/testing/blank_recitation_reader.h"

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/recitation_reader.h"
#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/manual_playback_clock.h"
#include "mushafcore/testing/manual_reader_clock.h"

#include "support/fake_clock.h"
#include "support/gate.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/argument_error.h"

#include "mushafcore/mpv_media_backend.h"

#include <QCoroSignal>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QProcess>
#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace zorva {

namespace {

using mushafcore::testing::FakeMedia;
using mushafcore::testing::FakeMediaBackend;

// The fake backend and the fake probe answer for these three addresses, so nothing is fetched from
// the network; they serve as keys into `scripts` and `unreachable`.
const QUrl kStationA(QStringLiteral("https://a.example/live.m3u8"));
const QUrl kStationB(QStringLiteral("https://b.example/live.m3u8"));
const QUrl kStationC(QStringLiteral("https://c.example/live.m3u8"));

// Players made here get their engine, probe, signer and reader silencing from this object through
// the process-wide collaborators. A test therefore steers a start by setting members such as
// `scripts` or `holdProbe`, and reads back what the player asked for from `probed`, `signedAt` and
// `silenced`.
class StreamPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The collaborators outlive the test while the lambdas below capture `this`, so the old
        // set is kept here and TearDown puts it back. Without that, a later test would call into a
        // destroyed fixture.
        saved = MediaStreamPlayer::collaborators();
        MediaStreamPlayer::Collaborators& shared = MediaStreamPlayer::collaborators();
        shared.engineFactory = [this](bool) {
            auto backend = std::make_unique<FakeMediaBackend>(engineClock);
            // This runs once per engine, at the player's first start attempt. A test has to change
            // `scripts` before that, because a later entry does not reach a backend that already
            // exists.
            for (auto it = scripts.cbegin(); it != scripts.cend(); ++it)
                backend->script(it.key(), it.value());
            // Taken before the move on the next line hands ownership to the engine. The raw
            // pointer is valid only as long as the player that owns the engine.
            backends.push_back(backend.get());
            return std::make_unique<BackendStreamEngine>(std::move(backend));
        };
        shared.probe = [this](QUrl uri) { return fakeProbe(std::move(uri)); };
        shared.signer = [this](QUrl uri) { return fakeSigner(std::move(uri)); };
        shared.silenceReader = [this] { return fakeSilence(); };
    }
    void TearDown() override { MediaStreamPlayer::collaborators() = saved; }

    QCoro::Task<bool> fakeProbe(QUrl uri)
    {
        // Recorded before the hold, so a test can see that a probe is out while its answer is
        // still pending.
        probed.append(uri);
        // The wait is for the next emission of the signal. A gate opened earlier does not count,
        // and each held probe needs an open() after it was sent.
        if (holdProbe)
            co_await qCoro(&probeGate, &test::Gate::opened);
        co_return !unreachable.contains(uri);
    }
    QCoro::Task<std::optional<QUrl>> fakeSigner(QUrl uri)
    {
        // An empty `signedPlaylist` plays the part of an endpoint that hands out no playlist.
        signedAt.append(uri);
        co_return signedPlaylist;
    }
    QCoro::Task<> fakeSilence()
    {
        ++silenced;
        co_return;
    }

    // The player borrows the fixture's focus, timer and clock, so alerts, sleep and the start
    // limit all follow the test. Tests keep the player in a local variable, which is destroyed
    // before these members.
    std::unique_ptr<MediaStreamPlayer> makePlayer(bool resumable, std::function<void()> onFinished = {})
    {
        StreamPlayerOptions options;
        options.resumable = resumable;
        options.onFinished = std::move(onFinished);
        options.focus = &focus;
        options.sleepTimer = &timer;
        options.clock = &clock;
        return std::make_unique<MediaStreamPlayer>(std::move(options));
    }
    // Both clocks move: the engine's playback and the player's start limit.
    void run(std::chrono::milliseconds span)
    {
        // The clocks move in turn by 100 ms, so they stay within one step of each other and
        // waiting coroutines get to run between steps. A span is rounded up to whole steps: 250ms
        // would move both clocks by 300 ms.
        for (auto done = 0ms; done < span; done += 100ms) {
            engineClock.advance(100ms);
            clock.advanceAndSettle(100ms);
        }
        test::settle();
    }
    // Needs a player whose start has already made an engine, since engine() is null before that.
    // The casts are unchecked and rely on the factory from SetUp.
    FakeMediaBackend& backendOf(MediaStreamPlayer& player)
    {
        return static_cast<FakeMediaBackend&>(static_cast<BackendStreamEngine*>(player.engine())->backend());
    }
    void alertBegins()
    {
        lease = focus.acquire();
        // Waits until the lease is ready, because callers look at the player's hold on the very
        // next line.
        test::wait(lease->ready());
    }
    void alertEnds()
    {
        lease->release();
        // Targets are resumed only after kResumeDelay, so the clock is taken 100 ms past it. The
        // engine clock stands still here, and playback does not advance.
        clock.advanceAndSettle(AlertAudioFocus::kResumeDelay + 100ms);
        test::settle();
    }

    MediaStreamPlayer::Collaborators saved;
    // An hour each, far longer than the time any test plays, so a stream ends only where a test
    // scripts a shorter one.
    QHash<QUrl, FakeMedia> scripts{{kStationA, FakeMedia{3600s}}, {kStationB, FakeMedia{3600s}},
                                   {kStationC, FakeMedia{3600s}}};
    std::vector<FakeMediaBackend*> backends;
    mushafcore::testing::ManualPlaybackClock engineClock;
    // Declared before `focus` and `timer`, which are built from it; members are initialised in the
    // order of declaration.
    test::FakeClock clock;
    AlertAudioFocus focus{clock};
    SleepTimer timer{clock};
    // Declared after `focus`, so a lease still held when a test ends is destroyed before the focus
    // that gave it.
    std::unique_ptr<AlertFocusLease> lease;
    QList<QUrl> probed;
    QList<QUrl> signedAt;
    QSet<QUrl> unreachable;
    bool holdProbe = false;
    test::Gate probeGate;
    std::optional<QUrl> signedPlaylist;
    int silenced = 0;
};

TEST_F(StreamPlayerTest, BeforeAnyConnectNothingIsMadeAndAnEmptyListIsRefused)
{
    auto player = makePlayer(false);
    // With no engine yet, a seek has to be harmless and the queries fall back to zero or null. The
    // null engine() below shows that none of these calls made one.
    player->seek(10s);
    EXPECT_EQ(player->position(), 0ms);
    EXPECT_EQ(player->duration(), 0ms);
    EXPECT_EQ(player->video(), nullptr);
    EXPECT_EQ(player->engine(), nullptr);

    // The exception is caught by hand rather than with EXPECT_THROW because both its argument name
    // and its text are checked.
    try {
        test::wait(player->connect({}));
        ADD_FAILURE() << "an empty list was accepted";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.name(), QStringLiteral("addresses"));
        EXPECT_STREQ(error.what(), "nothing to play");
    }
    // The refusal comes before any state changes: the status is still idle, nobody holds the audio
    // and no probe was sent.
    EXPECT_EQ(player->status(), StreamStatus::idle);
    EXPECT_EQ(MediaStreamPlayer::current(), nullptr);
    EXPECT_TRUE(probed.isEmpty());
}

TEST_F(StreamPlayerTest, PlaysTheFirstAddressOnlyAfterItsPositionMoves)
{
    auto player = makePlayer(false);
    QCoro::Task<> connecting = player->connect({kStationA});
    // connect() runs at once up to its first wait, so the status changes before either clock has
    // moved.
    EXPECT_EQ(player->status(), StreamStatus::connecting);
    // The start counts only once the engine reports a moving position, and that needs the engine
    // clock to advance.
    run(200ms);
    test::wait(std::move(connecting));
    EXPECT_EQ(player->status(), StreamStatus::playing);
    EXPECT_EQ(MediaStreamPlayer::current(), player.get());
    EXPECT_EQ(backendOf(*player).playlist(), QList<QUrl>{kStationA});
    EXPECT_EQ(probed, QList<QUrl>{kStationA});
    EXPECT_EQ(silenced, 1);
    run(1000ms);
    // The engine clock has moved 1200 ms in all by now, because the stream was already playing
    // during part of the first run. That is why the position can exceed 1000 ms.
    EXPECT_GT(player->position(), 1000ms);
}

// Each way a candidate can fail to start moves on to the next candidate.
TEST_F(StreamPlayerTest, AFailedCandidateMovesOnToTheNext)
{
    struct Case {
        const char* name;
        FakeMedia first;
        std::chrono::milliseconds movesOnBy; // clock time after which B is loaded
        QString logged;                      // start of the debug line, when one is written
    };
    // The three cases are an error on loading, a medium of zero length that completes without a
    // position, and one whose 60 s delay outlasts the 12 s start limit. In the last, A is given up
    // at 12000 ms, which is inside the 12200 ms allowed.
    const QList<Case> cases = {
        {"load error", FakeMedia{3600s, 0s, QStringLiteral("403 Forbidden")}, 200ms,
         QStringLiteral("stream: https://a.example/live.m3u8 failed: 403 Forbidden")},
        {"ends before any position", FakeMedia{0ms}, 300ms, QString()},
        {"never starts", FakeMedia{3600s, 60s}, MediaStreamPlayer::kStartLimit + 200ms, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripts[kStationA] = c.first;
        // The pointers of the previous round died with its player.
        backends.clear();
        test::LogCapture log;
        auto player = makePlayer(false);
        QCoro::Task<> connecting = player->connect({kStationA, kStationB});
        // Holds for the start limit case alone: 12200 ms less 1 s is 11200 ms, still under the
        // 12000 ms limit, so A must still be loaded. For the short cases the subtraction would be
        // negative.
        if (c.movesOnBy > 1s) {
            run(c.movesOnBy - 1s);
            EXPECT_EQ(backendOf(*player).playlist(), QList<QUrl>{kStationA}) << "gave up before the limit";
        }
        run(c.movesOnBy);
        // Gives B its own time to load and move its position.
        run(300ms);
        test::wait(std::move(connecting));
        EXPECT_EQ(player->status(), StreamStatus::playing);
        EXPECT_EQ(backendOf(*player).playlist(), QList<QUrl>{kStationB});
        if (!c.logged.isEmpty()) {
            // The whole list is compared, so the failed address must be logged exactly once and B
            // must add no line of its own.
            EXPECT_EQ(log.linesStartingWith(QStringLiteral("stream: ")), QStringList{c.logged});
        }
        // Only the first address is probed.
        EXPECT_EQ(probed.last(), kStationA);
        probed.clear();
        test::wait(player->stop());
    }
}

TEST_F(StreamPlayerTest, EveryCandidateFailingEndsFailedAndAnUnreachableNetworkOffline)
{
    scripts[kStationA] = FakeMedia{3600s, 0s, QStringLiteral("gone")};
    scripts[kStationB] = FakeMedia{3600s, 0s, QStringLiteral("gone")};
    auto player = makePlayer(false);
    QCoro::Task<> connecting = player->connect({kStationA, kStationB});
    run(500ms);
    test::wait(std::move(connecting));
    EXPECT_EQ(player->status(), StreamStatus::failed);
    EXPECT_EQ(MediaStreamPlayer::current(), nullptr);
    EXPECT_TRUE(backendOf(*player).playlist().isEmpty()) << "the engine is stopped after a failed address";

    // A would be reachable, but the probe of the first address decides for the whole list. The
    // start ends offline, not failed, and A is neither probed nor opened.
    unreachable.insert(kStationC);
    probed.clear();
    QCoro::Task<> offline = player->connect({kStationC, kStationA});
    run(100ms);
    test::wait(std::move(offline));
    EXPECT_EQ(player->status(), StreamStatus::offline);
    EXPECT_EQ(probed, QList<QUrl>{kStationC});
    EXPECT_EQ(MediaStreamPlayer::current(), nullptr);
}

TEST_F(StreamPlayerTest, ASignedPlaylistGoesFirstAndIsSkippedWhenThereIsNone)
{
    const QUrl endpoint(QStringLiteral("https://broadcaster.example/sign"));
    // C is not in the address list given to connect(), so finding it in the engine shows that it
    // came from the signer.
    signedPlaylist = kStationC;
    auto player = makePlayer(false);
    QCoro::Task<> connecting = player->connect({kStationA}, endpoint);
    run(200ms);
    test::wait(std::move(connecting));
    EXPECT_EQ(signedAt, QList<QUrl>{endpoint});
    EXPECT_EQ(backendOf(*player).playlist(), QList<QUrl>{kStationC});

    // The same endpoint now gives nothing, which must not fail the start: the player falls back to
    // A. This start also replaces a stream that is still playing.
    signedPlaylist.reset();
    QCoro::Task<> again = player->connect({kStationA}, endpoint);
    run(200ms);
    test::wait(std::move(again));
    EXPECT_EQ(player->status(), StreamStatus::playing);
    EXPECT_EQ(backendOf(*player).playlist(), QList<QUrl>{kStationA});
}

TEST_F(StreamPlayerTest, ALateAnswerFromAnOlderStartNeverPlays)
{
    auto player = makePlayer(false);
    holdProbe = true;
    QCoro::Task<> first = player->connect({kStationA});
    // Makes sure the older start is already waiting for its probe when the newer one begins;
    // otherwise there would be no late answer to ignore.
    ASSERT_EQ(probed.size(), 1);
    QCoro::Task<> second = player->connect({kStationB});
    ASSERT_EQ(probed.size(), 2);
    int changes = 0;
    // Counting begins after both starts have set connecting. The one change left to see is the
    // newer start's step to playing; a write by the older one would make it two.
    QObject::connect(player.get(), &Observable::changed, [&changes] { ++changes; });
    probeGate.open(); // both probes answer now, the older one first
    run(300ms);
    test::wait(std::move(first));
    test::wait(std::move(second));
    EXPECT_EQ(player->status(), StreamStatus::playing);
    EXPECT_EQ(changes, 1) << "only the newer start wrote a status";
    // A must not have been loaded at all, not even for a moment before B.
    for (FakeMediaBackend* backend : backends)
        EXPECT_EQ(backend->playlist(), QList<QUrl>{kStationB});

    // A stop while the probe is out: its answer opens nothing.
    QCoro::Task<> third = player->connect({kStationA});
    test::wait(player->stop());
    // `holdProbe` is still set, so the third probe is answered only now, after stop() has made its
    // start obsolete.
    probeGate.open();
    run(300ms);
    test::wait(std::move(third));
    EXPECT_EQ(player->status(), StreamStatus::idle);
    EXPECT_TRUE(backendOf(*player).playlist().isEmpty());
}

TEST_F(StreamPlayerTest, OneStreamPlayerHoldsTheAudioAtATime)
{
    auto radio = makePlayer(false);
    auto reading = makePlayer(true);
    QCoro::Task<> first = radio->connect({kStationA});
    run(200ms);
    test::wait(std::move(first));
    ASSERT_EQ(radio->status(), StreamStatus::playing);

    // Keeps the second start waiting at its probe, so that the state between the two players can
    // be examined.
    holdProbe = true;
    QCoro::Task<> second = reading->connect({kStationB});
    // The earlier player is already quiet while the new one probes.
    EXPECT_EQ(radio->status(), StreamStatus::idle);
    EXPECT_TRUE(backendOf(*radio).playlist().isEmpty());
    // The audio changes hands when a start begins, not when its sound does.
    EXPECT_EQ(MediaStreamPlayer::current(), reading.get());
    probeGate.open();
    run(200ms);
    test::wait(std::move(second));
    EXPECT_EQ(reading->status(), StreamStatus::playing);

    // A paused current player gives the audio up as well.
    reading->pause();
    QCoro::Task<> third = radio->connect({kStationA});
    probeGate.open();
    run(200ms);
    test::wait(std::move(third));
    EXPECT_EQ(reading->status(), StreamStatus::idle) << "a paused current player is stopped too";
    EXPECT_EQ(MediaStreamPlayer::current(), radio.get());
}

TEST_F(StreamPlayerTest, AStreamThatEndsCallsOnFinishedOnce)
{
    scripts[kStationA] = FakeMedia{2s};
    int finished = 0;
    auto player = makePlayer(true, [&finished] { ++finished; });
    QCoro::Task<> connecting = player->connect({kStationA});
    run(300ms);
    test::wait(std::move(connecting));
    ASSERT_EQ(player->status(), StreamStatus::playing);
    // 3300 ms have passed by the end of this run against a length of 2 s. The engine clock goes on
    // well past the end, which would show a second call of onFinished.
    run(3s);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(player->status(), StreamStatus::idle);
    // A natural end gives the audio up just as stop() does.
    EXPECT_EQ(MediaStreamPlayer::current(), nullptr);
}

TEST_F(StreamPlayerTest, AnAlertPausesARecordingAndMutesALiveStream)
{
    auto recording = makePlayer(true);
    QCoro::Task<> connecting = recording->connect({kStationA});
    run(300ms);
    test::wait(std::move(connecting));
    alertBegins();
    // A recording can go on from where it was, so it is paused and its status says so.
    EXPECT_EQ(recording->status(), StreamStatus::paused);
    EXPECT_TRUE(backendOf(*recording).engineIsPaused());
    alertEnds();
    EXPECT_EQ(recording->status(), StreamStatus::playing);
    EXPECT_FALSE(backendOf(*recording).engineIsPaused());

    // Starting this one takes the audio from the recording, so the second alert finds a single
    // sounding player.
    auto live = makePlayer(false);
    QCoro::Task<> liveConnecting = live->connect({kStationB});
    run(300ms);
    test::wait(std::move(liveConnecting));
    alertBegins();
    // A live stream keeps running at volume 0, and its status does not reveal the alert.
    EXPECT_EQ(live->status(), StreamStatus::playing);
    EXPECT_EQ(backendOf(*live).engineVolume(), 0);
    EXPECT_FALSE(backendOf(*live).engineIsPaused());
    alertEnds();
    EXPECT_EQ(backendOf(*live).engineVolume(), 100);
}

TEST_F(StreamPlayerTest, AnAlertThatBeginsWhileConnecting)
{
    for (const bool resumable : {true, false}) {
        SCOPED_TRACE(resumable ? "recording" : "live");
        auto player = makePlayer(resumable);
        // Holds the probe so that the alert begins after the start but before there is any sound
        // to pause or mute.
        holdProbe = true;
        QCoro::Task<> connecting = player->connect({kStationA});
        alertBegins();
        probeGate.open();
        run(300ms);
        test::wait(std::move(connecting));
        FakeMediaBackend& backend = backendOf(*player);
        if (resumable) {
            EXPECT_EQ(player->status(), StreamStatus::paused);
            EXPECT_TRUE(backend.engineIsPaused());
            // A recording is held by pausing alone; its volume is left untouched, so there is
            // nothing to unmute later.
            EXPECT_EQ(backend.engineVolume(), 100);
        } else {
            EXPECT_EQ(player->status(), StreamStatus::playing);
            EXPECT_EQ(backend.engineVolume(), 0);
        }
        alertEnds();
        // The end of the alert must undo a hold that was put on during the start as well as one
        // put on a sounding stream.
        EXPECT_EQ(player->status(), StreamStatus::playing);
        EXPECT_FALSE(backend.engineIsPaused());
        EXPECT_EQ(backend.engineVolume(), 100);
        holdProbe = false;
        test::wait(player->stop());
    }
}

// What the listener does during an alert wins over the end of the alert.
TEST_F(StreamPlayerTest, TheListenerActingDuringAnAlertHoldIsKept)
{
    const QStringList actions = {QStringLiteral("pause"), QStringLiteral("stop"), QStringLiteral("other stream")};
    for (const QString& action : actions) {
        SCOPED_TRACE(action.toStdString());
        auto player = makePlayer(true);
        auto other = makePlayer(false);
        QCoro::Task<> connecting = player->connect({kStationA});
        run(300ms);
        test::wait(std::move(connecting));
        alertBegins();
        ASSERT_EQ(player->status(), StreamStatus::paused);
        if (action == u"pause") {
            // The player is already paused by the alert, so the status stays the same. What
            // changes is whose pause it is: after this call the end of the alert must leave it
            // alone.
            player->pause();
        } else if (action == u"stop") {
            test::wait(player->stop());
        } else {
            QCoro::Task<> otherConnecting = other->connect({kStationB});
            run(300ms);
            test::wait(std::move(otherConnecting));
        }
        const StreamStatus before = player->status();
        alertEnds();
        EXPECT_EQ(player->status(), before);
        // The comparison above would also pass if the action itself had left the player playing,
        // so that is ruled out separately.
        EXPECT_NE(player->status(), StreamStatus::playing);
        // A listener's pause leaves the address loaded, while a stop or another stream empties the
        // playlist. Either way the engine is silent.
        EXPECT_TRUE(backendOf(*player).engineIsPaused() || backendOf(*player).playlist().isEmpty());
    }
}

TEST_F(StreamPlayerTest, SleepPausesAPlayingRecordingAndStopsEverythingElse)
{
    struct Case {
        bool resumable;
        bool pausedFirst;
        StreamStatus after;
    };
    // Only a recording that is playing is kept for later. One that was already paused is stopped,
    // and so is a live stream.
    const QList<Case> cases = {
        {true, false, StreamStatus::paused},
        {true, true, StreamStatus::idle},
        {false, false, StreamStatus::idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "resumable " << c.resumable << ", paused " << c.pausedFirst);
        auto player = makePlayer(c.resumable);
        QCoro::Task<> connecting = player->connect({kStationA});
        run(300ms);
        test::wait(std::move(connecting));
        if (c.pausedFirst)
            player->pause();
        // start(1) sets one minute, so moving the clock by 61 s takes it just past the end.
        timer.start(1);
        clock.advanceAndSettle(61s);
        test::settle();
        EXPECT_EQ(player->status(), c.after);
    }
    // A player that is connecting stops too.
    auto connectingPlayer = makePlayer(true);
    holdProbe = true;
    QCoro::Task<> connecting = connectingPlayer->connect({kStationA});
    // Calls the timer's hook directly. The status is connecting rather than playing, so even a
    // resumable player is stopped, and the probe answered afterwards opens nothing.
    test::wait(connectingPlayer->sleep());
    probeGate.open();
    run(300ms);
    test::wait(std::move(connecting));
    EXPECT_EQ(connectingPlayer->status(), StreamStatus::idle);
}

TEST_F(StreamPlayerTest, ADisposedPlayerIsForgottenByTheFocusAndTheTimer)
{
    auto player = makePlayer(true);
    QCoro::Task<> connecting = player->connect({kStationA});
    run(300ms);
    test::wait(std::move(connecting));
    player->dispose();
    EXPECT_EQ(MediaStreamPlayer::current(), nullptr);
    alertBegins();
    // dispose() leaves the last status as it was, so this shows that the alert did not reach the
    // player, not that sound goes on.
    EXPECT_EQ(player->status(), StreamStatus::playing) << "a disposed player no longer hears alerts";
    alertEnds();
    player.reset();
    timer.start(1);
    clock.advanceAndSettle(61s); // would reach a dangling target if it were still registered
    test::settle();
}

// --- starting a stream silences the reader's recitation (the default collaborator)

using StreamTestReader = mushafcore::testing::BlankRecitationReader;

// A content source that knows a single id and gives it a local path. The path has to match the
// address scripted on the recitation backend, or listening would find no medium.
class StreamTestSurahContent final : public mushafcore::QuranContentSource {
public:
    QString id;
    bool providesPrefix(const QString&) const override { return false; }
    bool has(const QString& wanted) const override { return wanted == id; }
    std::optional<QString> locate(const QString& wanted) const override
    {
        return wanted == id ? std::optional<QString>(QStringLiteral("/recitations/036.mp3")) : std::nullopt;
    }
    QCoro::Task<std::optional<QByteArray>> read(QString) const override { co_return std::nullopt; }
};

TEST_F(StreamPlayerTest, StartingAStreamStopsTheReadersRecitation)
{
    StreamTestSurahContent content;
    // The id is built from the first active surah reader, and 036 is surah 36 padded to three
    // digits.
    content.id = QStringLiteral("audio/surah/%1/036.mp3")
                     .arg(mushafcore::ReadersConstants::activeSurah().at(0).readerNamePath);
    mushafcore::MemoryReaderBox box;
    mushafcore::QuranContent::setSource(&content);
    mushafcore::ReaderBox::setCurrent(&box);
    mushafcore::testing::ManualReaderClock ctrlClock;
    // Shares the fixture's engine clock, so run() moves the recitation as well as the stream.
    FakeMediaBackend recitationPlayer{engineClock};
    recitationPlayer.script(QUrl::fromLocalFile(QStringLiteral("/recitations/036.mp3")), FakeMedia{600s});
    StreamTestReader reader;
    // Declared after the objects that the globals point at, so it runs before they are destroyed,
    // also when an ASSERT leaves the test early. The controller goes first because it refers to
    // the recitation backend and the reader.
    struct Uninstall {
        ~Uninstall()
        {
            mushafcore::AudioCtrl::resetInstance();
            mushafcore::QuranContent::setSource(nullptr);
            mushafcore::ReaderBox::setCurrent(nullptr);
        }
    } uninstall;
    mushafcore::AudioCtrl::install(std::make_unique<mushafcore::AudioCtrl>(recitationPlayer, reader, ctrlClock));
    mushafcore::AudioCtrl& ctrl = *mushafcore::AudioCtrl::instance();
    test::settle();
    test::wait(ctrl.listenToSurah(36));
    run(500ms);
    // Without a recitation that is really playing, the checks at the end would pass for nothing.
    ASSERT_TRUE(ctrl.state().playing.get());

    // Swaps the counting fake for the real collaborator; TearDown undoes this along with the rest.
    MediaStreamPlayer::collaborators().silenceReader = MediaStreamPlayer::defaultCollaborators().silenceReader;
    auto player = makePlayer(false);
    QCoro::Task<> connecting = player->connect({kStationA});
    run(300ms);
    test::wait(std::move(connecting));
    EXPECT_EQ(player->status(), StreamStatus::playing);
    EXPECT_FALSE(ctrl.state().playing.get());
    EXPECT_FALSE(recitationPlayer.playing());
}

// --- the probe and the signed playlist over a real HTTP exchange

TEST(StreamProbeTest, AnyAnswerMeansReachableAndNoServerMeansNot)
{
    test::HttpTestServer server;
    server.route("/gone", [](const test::HttpRequest&) { return test::HttpResponse::text(404, "no"); });
    // A 404 is still an answer, and the probe asks about the network, not about the page.
    EXPECT_TRUE(test::wait(HeadProbe::reachable(server.url(QStringLiteral("/gone")), test::directClient)));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, QByteArray("HEAD"));
    EXPECT_EQ(server.requests().first().header("user-agent"), QByteArray("ZorvaDoderudaz"));

    // The same address is used again after the server has stopped, so only the missing answer
    // differs from the first probe.
    const QUrl closed = server.url(QStringLiteral("/gone"));
    server.stop();
    EXPECT_FALSE(test::wait(HeadProbe::reachable(closed, test::directClient)));
}

// Builds a valid JSON answer of exactly `size` bytes by filling the "pad" value. With the 44-byte
// address used below, the fixed parts take 75 bytes, so 262144 needs 262069 letters. `size` must
// not be smaller than the fixed parts.
QByteArray playlistAnswer(const QByteArray& address, qint64 size)
{
    const QByteArray head = "{\"streams\":{\"hls\":\"" + address + "\"},\"pad\":\"";
    const QByteArray tail = "\"}";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

TEST(StreamProbeTest, ASignedPlaylistIsReadUpTo262144Bytes)
{
    test::HttpTestServer server;
    const QByteArray address = "https://edge.example/live/index.m3u8?token=1";
    // The limit is inclusive: a body of exactly kMaxBytes is read, and one byte more is refused
    // although its JSON is valid.
    for (const qint64 size : {qint64(262144), qint64(262145)}) {
        SCOPED_TRACE(size);
        const QByteArray body = playlistAnswer(address, size);
        ASSERT_EQ(body.size(), size);
        // The server keeps this handler beyond the current round, so the body is captured by
        // value.
        server.route("/sign", [body](const test::HttpRequest&) {
            test::HttpResponse answer = test::HttpResponse::json(body);
            answer.pieceBytes = 65536; // the limit is checked chunk by chunk
            return answer;
        });
        test::LogCapture log;
        const std::optional<QUrl> signedAddress =
            test::wait(BroadcasterPlaylist::sign(server.url(QStringLiteral("/sign")), test::directClient));
        if (size == 262144) {
            ASSERT_TRUE(signedAddress.has_value());
            EXPECT_EQ(signedAddress->toString(), QString::fromLatin1(address));
        } else {
            EXPECT_FALSE(signedAddress.has_value());
            EXPECT_EQ(log.linesStartingWith(QStringLiteral("stream: ")).size(), 1);
        }
        EXPECT_EQ(server.requests().last().header("accept"), QByteArray("application/json"));
    }
    server.route("/sign", [](const test::HttpRequest&) { return test::HttpResponse::text(500, "busy"); });
    // An error status gives no address rather than an exception, so the caller can go on with its
    // plain addresses.
    EXPECT_FALSE(test::wait(BroadcasterPlaylist::sign(server.url(QStringLiteral("/sign")), test::directClient)));
}

TEST(StreamProbeTest, OnlyAnHttpsPlaylistWithAHostIsTaken)
{
    // Only the first is taken. The others have the wrong scheme, no host, a number for an address,
    // no "hls" key, a string where an object belongs, an array at the top, or no JSON at all; each
    // gives none without throwing.
    const QList<QPair<const char*, bool>> cases = {
        {R"({"streams":{"hls":"https://edge.example/a.m3u8"}})", true},
        {R"({"streams":{"hls":"http://edge.example/a.m3u8"}})", false},
        {R"({"streams":{"hls":"https:///a.m3u8"}})", false},
        {R"({"streams":{"hls":7}})", false},
        {R"({"streams":{"dash":"https://edge.example/a.mpd"}})", false},
        {R"({"streams":"https://edge.example/a.m3u8"})", false},
        {R"(["https://edge.example/a.m3u8"])", false},
        {"not json", false},
    };
    for (const auto& [text, taken] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(BroadcasterPlaylist::playlistIn(QString::fromUtf8(text)).has_value(), taken);
    }
}

// --- a live HLS stream, cut by ffmpeg, through libmpv on loopback

TEST(StreamOverLibmpvTest, AnHlsStreamStartsAndItsPositionMoves)
{
    test::TempDir dir;
    QProcess ffmpeg;
    // Cuts an 8 s tone into pieces of about 2 s, numbered from seg0.ts, with a playlist that names
    // them.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:duration=8"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                  QStringLiteral("-b:a"), QStringLiteral("64k"), QStringLiteral("-f"), QStringLiteral("hls"),
                  QStringLiteral("-hls_time"), QStringLiteral("2"), QStringLiteral("-hls_playlist_type"),
                  QStringLiteral("vod"), QStringLiteral("-hls_segment_filename"), dir.path(QStringLiteral("seg%d.ts")),
                  dir.path(QStringLiteral("tone.m3u8"))});
    // Also false when ffmpeg cannot be started, so this test needs it installed.
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    ASSERT_GE(QDir(dir.path()).entryList({QStringLiteral("seg*.ts")}).size(), 3);

    test::HttpTestServer server;
    server.setFallback([&dir](const test::HttpRequest& request) {
        // Only the part after the last slash is looked up: /hls/seg1.ts becomes seg1.ts in the
        // temporary directory. The /hls level exists in the addresses alone.
        const QString name = QString::fromLatin1(request.path).section(u'/', -1);
        QFile file(dir.path(name));
        if (name.isEmpty() || !file.open(QIODevice::ReadOnly))
            return test::HttpResponse::text(404, "none");
        const QByteArray type = name.endsWith(u".m3u8") ? "application/vnd.apple.mpegurl" : "video/mp2t";
        return test::HttpResponse::text(200, file.readAll(), type);
    });

    // This test does not use the fixture, so it saves the shared collaborators and puts them back
    // itself.
    MediaStreamPlayer::Collaborators saved = MediaStreamPlayer::collaborators();
    MediaStreamPlayer::collaborators().engineFactory = [](bool) -> std::unique_ptr<StreamEngine> {
        return std::make_unique<BackendStreamEngine>(
            std::make_unique<mushafcore::MpvMediaBackend>(mushafcore::MpvMediaBackend::Options{QStringLiteral("null")}));
    };
    // The probe's own client ignores any proxy the environment names.
    MediaStreamPlayer::collaborators().probe = [](QUrl uri) {
        return HeadProbe::reachable(std::move(uri), test::directClient);
    };
    MediaStreamPlayer::collaborators().silenceReader = {};
    {
        // The inner scope destroys the player first, then the timer and focus it borrows, and all
        // of them before the collaborators are restored.
        AlertAudioFocus focus(Clock::system());
        SleepTimer timer(Clock::system());
        MediaStreamPlayer player(StreamPlayerOptions{{}, false, false, &focus, &timer, nullptr});
        // The server answers 404 here, which the probe counts as reachable. The failure therefore
        // comes from the engine, and the player must move on to the real playlist.
        const QUrl missing = server.url(QStringLiteral("/hls/missing.m3u8"));
        // 30 s covers the slowest start allowed: 6 s for the probe and 12 s for each of the two
        // addresses.
        test::wait(player.connect({missing, server.url(QStringLiteral("/hls/tone.m3u8"))}), 30000);
        EXPECT_EQ(player.status(), StreamStatus::playing);
        const std::chrono::milliseconds first = player.position();
        EXPECT_GT(first, 0ms);
        // libmpv plays in real time, so an event loop runs for 1.5 s instead of a clock being
        // advanced.
        QEventLoop loop;
        QTimer::singleShot(1500, &loop, &QEventLoop::quit);
        loop.exec();
        // Asks for 500 ms of progress in 1500 ms, which leaves room for buffering and a slow
        // machine.
        EXPECT_GT(player.position(), first + 500ms);
        // seg1.ts is the second piece, so a request for it shows that the playlist was followed
        // beyond its first entry.
        EXPECT_GE(server.requestCount("/hls/seg1.ts"), 1);
        test::wait(player.stop());
    }
    MediaStreamPlayer::collaborators() = saved;
}

} // namespace

} // namespace zorva
