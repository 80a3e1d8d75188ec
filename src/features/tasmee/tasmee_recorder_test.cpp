// The tasmee recorder on a real sound server: a private PulseAudio whose output
// plays a steady tone and whose microphone hears that output. Takes are real M4A
// files in the profile's takes folder, checked with ffprobe and ffmpeg; playback
// runs on the media backend into the same server. Time in the takes comes from
// a clock the test moves; the sound itself comes when the server delivers it, so
// the tests wait for it, never for a guessed while.

#include "features/tasmee/tasmee_recorder.h"

#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/audio_probe.h"
#include "support/fake_clock.h"
#include "support/recording_test.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <mushafcore/mpv_media_backend.h>

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

constexpr int kTasmeeSoundWaitMs = test::RecordingTest::kSoundWaitMs;

// Sets up a loaded profile with a takes folder and a hand-moved clock, on top of the sound server
// that RecordingTest provides.
class TasmeeAudioRecorderTest : public test::RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        // The profile has to be loaded first, since the store has no takes folder without an
        // active one.
        test::wait(profiles.load(&profileStore));
    }
    // Runs while the fixture's members still exist, so work left over from a test does not meet a
    // destroyed store or clock.
    void TearDown() override { test::drain(); }

    std::unique_ptr<TasmeeAudioRecorder> makeRecorder(const QString& id = u"ts1abc"_qs)
    {
        return std::make_unique<TasmeeAudioRecorder>(id, store, clock, devices());
    }
    // Starts a take, lets at least `ms` of sound come in while the clock moves on
    // by `length`, and stops it.
    void recordTake(TasmeeAudioRecorder& recorder, qint64 ms = 300, std::chrono::milliseconds length = std::chrono::seconds(2))
    {
        // A failed ASSERT leaves only this helper, not the calling test, and it needs the helper
        // to return void.
        ASSERT_TRUE(test::wait(recorder.startTake()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.recordedMs() >= ms; }, kTasmeeSoundWaitMs))
            << "sound reaches the take";
        // Clock time and sound are independent: with the defaults a take holds at least 300 ms of
        // sound but is listed with 2000 ms.
        clock.advance(length);
        test::wait(recorder.stopTake());
    }
    // Only for names the store accepts; takeFile gives nothing for a name outside the folder, and
    // that must not be dereferenced.
    QString takePath(const QString& name) const { return *store.takeFile(name); }
    // Sorted by name, which equals recording order while the take numbers have one digit, so the
    // list can be compared with namesOf.
    QStringList takeFiles() const { return QDir(*store.ensureAudioDir()).entryList(QDir::Files, QDir::Name); }
    static QStringList namesOf(const std::vector<TasmeeTake>& takes)
    {
        QStringList names;
        for (const TasmeeTake& take : takes)
            names << take.file;
        return names;
    }

    // The order matters: the profile store needs the folder and the clock, the manager the clock,
    // and the takes store the manager. Destruction runs the other way round.
    test::TempDir dir;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC)};
    ProfileStore profileStore{dir.path(), clock};
    ProfileManager profiles{clock};
    TasmeeSessionStore store{profiles};
};

TEST_F(TasmeeAudioRecorderTest, ATakeIsAacLcAt44100HzInTwoChannelsWithTheSoundHeard)
{
    auto recorder = makeRecorder();
    QElapsedTimer heard;
    ASSERT_TRUE(test::wait(recorder->startTake()));
    EXPECT_EQ(recorder->state(), TasmeeRecorderState::recording);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->recordedMs() > 0; }, kTasmeeSoundWaitMs));
    // Timing begins after the first sound has arrived, so heardMs covers the rest of the recording
    // and bounds how long the file may be.
    heard.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->recordedMs() >= 1500; }, kTasmeeSoundWaitMs));
    // Far longer than the sound recorded, so the expected 65400 ms can only come from the clock
    // and not from the audio.
    clock.advance(std::chrono::milliseconds(65400));
    test::wait(recorder->stopTake());
    const qint64 heardMs = heard.elapsed();

    ASSERT_EQ(recorder->takes().size(), 1u);
    const TasmeeTake take = recorder->takes().front();
    EXPECT_EQ(take.file, u"ts1abc_0.m4a");
    EXPECT_EQ(take.at, QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
    EXPECT_EQ(take.ms, 65400) << "a take lasts from its start to its stop by the clock";
    const std::optional<test::ProbedAudio> probed = test::probeAudio(takePath(take.file));
    ASSERT_TRUE(probed);
    EXPECT_EQ(probed->codec, u"aac");
    EXPECT_EQ(probed->profile, u"LC");
    EXPECT_EQ(probed->sampleRate, 44100);
    EXPECT_EQ(probed->channels, 2);
    // Encoders do not hit the target rate exactly, so anything from 104000 to 152000 bits per
    // second passes.
    EXPECT_NEAR(double(probed->bitRate), 128000.0, 24000.0);
    // At least the 1.5 s waited for, and no more than what came while the test watched.
    EXPECT_GE(probed->seconds, 1.45);
    // If the watch lasted 1600 ms, the file may be up to 1.5 + 1.6 + 0.3 = 3.4 seconds long.
    EXPECT_LE(probed->seconds, 1.5 + double(heardMs) / 1000.0 + 0.3);
    EXPECT_GT(probed->meanVolumeDb, -20.0) << "the tone is in the take, not silence";
    EXPECT_EQ(takeFiles(), QStringList{u"ts1abc_0.m4a"_qs}) << "no temporary stays behind";
}

TEST_F(TasmeeAudioRecorderTest, SixTakesLeaveTheFiveNewestAndTheOldestFileIsDeleted)
{
    auto recorder = makeRecorder();
    for (int i = 0; i < 6; ++i) {
        recordTake(*recorder);
        // The size grows to 5 at i = 4 and stays 5 at i = 5, when take 0 is dropped.
        EXPECT_EQ(recorder->takes().size(), size_t(std::min(i + 1, 5))) << "after take " << i;
    }
    EXPECT_EQ(namesOf(recorder->takes()), (QStringList{u"ts1abc_1.m4a"_qs, u"ts1abc_2.m4a"_qs, u"ts1abc_3.m4a"_qs,
                                                       u"ts1abc_4.m4a"_qs, u"ts1abc_5.m4a"_qs}));
    EXPECT_FALSE(QFileInfo::exists(takePath(u"ts1abc_0.m4a"_qs))) << "the oldest take's file goes with it";
    // Comparing the whole folder with the list also catches stray files, not just the missing
    // oldest one.
    EXPECT_EQ(takeFiles(), namesOf(recorder->takes()));
    for (const TasmeeTake& take : recorder->takes())
        EXPECT_EQ(take.ms, 2000) << take.file.toStdString();
}

TEST_F(TasmeeAudioRecorderTest, TakeNumbersAreNeverUsedTwice)
{
    auto recorder = makeRecorder();
    recordTake(*recorder);
    // Emptying the list must not reset the counter, or the next take would reuse the name
    // ts1abc_0.m4a.
    test::wait(recorder->deleteTake(recorder->takes().front()));
    EXPECT_TRUE(recorder->takes().empty());
    EXPECT_EQ(takeFiles(), QStringList()) << "a deleted take's file is deleted";

    // A start refused by the desktop takes no number; one that fails to start does.
    desktopAllows = false;
    EXPECT_FALSE(test::wait(recorder->startTake()));
    // Still 1 from the first take: the refusal comes before the name is formed, so the next good
    // take is ts1abc_1.m4a.
    EXPECT_EQ(recorder->takeCounter(), 1);
    desktopAllows = true;
    recordTake(*recorder);
    EXPECT_EQ(namesOf(recorder->takes()), QStringList{u"ts1abc_1.m4a"_qs});

    // A session id that is no bare file name fails at the start, after its number.
    auto outside = makeRecorder(u"../ts9"_qs);
    EXPECT_FALSE(test::wait(outside->startTake()));
    EXPECT_TRUE(outside->micUnavailable());
    // Here the permission was given, so number 0 was used before the store turned the name down.
    EXPECT_EQ(outside->takeCounter(), 1);
    EXPECT_EQ(takeFiles(), QStringList{u"ts1abc_1.m4a"_qs});
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(u"ts9_0.m4a"_qs)));
}

TEST_F(TasmeeAudioRecorderTest, AStartWhileATakePlaysIsRefusedAndChangesNothing)
{
    auto recorder = makeRecorder();
    // A full second of sound, so that playback is still running when the start is tried.
    recordTake(*recorder, 1000);
    const TasmeeTake take = recorder->takes().front();
    test::wait(recorder->play(take));
    ASSERT_EQ(recorder->state(), TasmeeRecorderState::playing);
    // Created after play, so the change that playback itself causes is not counted.
    QSignalSpy changes(recorder.get(), &TasmeeRecorder::changed);
    EXPECT_FALSE(test::wait(recorder->startTake()));
    EXPECT_EQ(recorder->state(), TasmeeRecorderState::playing);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(recorder->takes().size(), 1u);
    // The start is turned back at its first check, before a number is taken, so the counter keeps
    // the 1 left by the recorded take.
    EXPECT_EQ(recorder->takeCounter(), 1);
    test::wait(recorder->stopPlayback());
    EXPECT_EQ(recorder->state(), TasmeeRecorderState::idle);
}

TEST_F(TasmeeAudioRecorderTest, PlayingATakeWhoseFileIsGoneDoesNothing)
{
    auto recorder = makeRecorder();
    recordTake(*recorder);
    recordTake(*recorder);
    // Both takes are copied before anything is removed, because deleteTake takes its entry out of
    // the list.
    const TasmeeTake removedBehind = recorder->takes().front();
    const TasmeeTake deleted = recorder->takes().back();
    // This take stays in the recorder's list and loses only its file, so play has to look at the
    // disk.
    ASSERT_TRUE(QFile::remove(takePath(removedBehind.file)));
    test::wait(recorder->deleteTake(deleted));

    struct Case {
        const char* what;
        TasmeeTake take;
    };
    // The first two cases end at the check for the file, the third one earlier, because the store
    // gives no path for its name.
    const Case cases[] = {
        {"a file removed behind the recorder's back", removedBehind},
        {"a take deleted through the recorder", deleted},
        {"a take of a name outside the folder", TasmeeTake{u"../ts1abc_0.m4a"_qs, 1, 1}},
    };
    for (const Case& c : cases) {
        // A fresh spy for each case keeps the count of one from leaking into the next.
        QSignalSpy changes(recorder.get(), &TasmeeRecorder::changed);
        test::wait(recorder->play(c.take));
        EXPECT_EQ(recorder->state(), TasmeeRecorderState::idle) << c.what;
        EXPECT_EQ(changes.count(), 0) << c.what;
    }
}

TEST_F(TasmeeAudioRecorderTest, PlaybackRunToItsEndReturnsToIdleWithOneChange)
{
    auto recorder = makeRecorder();
    recordTake(*recorder, 800);
    QSignalSpy changes(recorder.get(), &TasmeeRecorder::changed);
    test::wait(recorder->play(recorder->takes().front()));
    EXPECT_EQ(recorder->state(), TasmeeRecorderState::playing);
    // Playback sends one change as it starts and a second as it ends, which makes the total of 2
    // below.
    EXPECT_EQ(changes.count(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->state() == TasmeeRecorderState::idle; }, kTasmeeSoundWaitMs))
        << "the take plays to its end";
    EXPECT_EQ(changes.count(), 2) << "one change when it ends";
    // Nothing more comes after the end.
    test::drain();
    EXPECT_EQ(changes.count(), 2);

    // Any take of the session plays, also one the recorder did not list (as the session screen's).
    auto listening = makeRecorder();
    // The new recorder's own list is empty; the file in the shared takes folder is enough for
    // play.
    test::wait(listening->play(recorder->takes().front()));
    EXPECT_EQ(listening->state(), TasmeeRecorderState::playing);
    // Disposing during playback has no take to stop and goes straight to releasing the audio.
    test::wait(listening->dispose());
}

TEST_F(TasmeeAudioRecorderTest, DisposingDuringATakeStopsItAndKeepsItsFile)
{
    auto recorder = makeRecorder();
    ASSERT_TRUE(test::wait(recorder->startTake()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->recordedMs() >= 500; }, kTasmeeSoundWaitMs));
    clock.advance(std::chrono::seconds(3));
    // Dispose goes through stopTake, so the take is listed like any other, with the 3000 ms the
    // clock moved.
    test::wait(recorder->dispose());
    EXPECT_EQ(recorder->state(), TasmeeRecorderState::idle);
    ASSERT_EQ(recorder->takes().size(), 1u);
    EXPECT_EQ(recorder->takes().front().ms, 3000);
    const std::optional<test::ProbedAudio> probed = test::probeAudio(takePath(u"ts1abc_0.m4a"_qs));
    ASSERT_TRUE(probed) << "the take's file stays in the takes folder";
    // Slightly under the 500 ms waited for, to leave room for the encoder's and the probe's
    // rounding.
    EXPECT_GE(probed->seconds, 0.45);

    // Released: nothing starts, plays or notifies any more.
    QSignalSpy changes(recorder.get(), &TasmeeRecorder::changed);
    EXPECT_FALSE(test::wait(recorder->startTake()));
    // The take's file still exists, so it is the disposed flag that keeps it from playing.
    test::wait(recorder->play(recorder->takes().front()));
    EXPECT_EQ(recorder->state(), TasmeeRecorderState::idle);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(TasmeeAudioRecorderTest, WithoutAMicrophoneTheTakeIsRefusedAndTheMicrophoneMarkedUnavailable)
{
    for (const Refusal& c : kRefusals) {
        ASSERT_TRUE(refuse(c)) << c.what;
        // A new recorder for each refusal starts with the microphone flag unset and the counter at
        // 0, so the values below come from this case alone.
        auto recorder = makeRecorder();
        QSignalSpy changes(recorder.get(), &TasmeeRecorder::changed);
        EXPECT_FALSE(test::wait(recorder->startTake())) << c.what;
        EXPECT_TRUE(recorder->micUnavailable()) << c.what;
        EXPECT_EQ(recorder->state(), TasmeeRecorderState::idle) << c.what;
        // The single change tells listeners that the microphone is unavailable; no recording state
        // was entered.
        EXPECT_EQ(changes.count(), 1) << c.what;
        // Permission is asked before the file is named, so a refusal uses up no number and leaves
        // no file.
        EXPECT_EQ(recorder->takeCounter(), 0) << c.what;
        EXPECT_EQ(takeFiles(), QStringList()) << c.what;
    }
    // The refusals in the loop changed the desktop's answer and the device, so both are put back
    // before the good start.
    desktopAllows = true;
    ASSERT_TRUE(plug(true));
    auto recorder = makeRecorder();
    EXPECT_TRUE(test::wait(recorder->startTake())) << "a microphone plugged in again records";
    EXPECT_FALSE(recorder->micUnavailable());
    test::wait(recorder->dispose());

    // Without an active profile there is no takes folder: refused, the microphone not blamed.
    ProfileManager none{clock};
    auto homeless = std::make_unique<TasmeeAudioRecorder>(u"ts2"_qs, TasmeeSessionStore(none), clock);
    EXPECT_FALSE(test::wait(homeless->startTake()));
    EXPECT_FALSE(homeless->micUnavailable());
}

} // namespace
} // namespace zorva
