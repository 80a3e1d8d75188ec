// The memorization recorder and its record controls on a real sound server: a
// private PulseAudio whose output plays a steady tone and whose microphone hears
// that output. The plan's recording is a real M4A file in the profile's asset
// folder, checked with ffprobe and ffmpeg; playback runs on the media backend
// into the same server. The tests wait for what the server delivers, never for a
// guessed while.

#include "features/memorization/memorization_record_transport.h"
#include "features/memorization/memorization_recorder.h"

#include "base/async.h"
#include "l10n/app_localizations.h"
#include "support/audio_probe.h"
#include "support/notice_window.h"
#include "support/recording_test.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zorva {
namespace {

constexpr int kMemSoundWaitMs = test::RecordingTest::kSoundWaitMs;

// The screen's runner: what fails is counted, as the screen tells the user of it.
QCoro::Task<> memRunCatching(QCoro::Task<> action, QStringList* failures, QString what)
{
    // The action is a parameter of the coroutine, so it lives in the coroutine's frame until the
    // await ends. Whatever it throws stops here and leaves its name in the list, so a test can
    // tell an action that failed from a refusal shown as a notice.
    try {
        co_await std::move(action);
    } catch (...) {
        failures->append(what);
    }
}

// The recorders of these tests work below dir for one profile, so two recorders made for the same
// plan share one file, while different plan ids keep apart. Googletest builds a new fixture object
// for each test, so no recording passes from one test to the next.
class MemorizationRecorderTest : public test::RecordingTest {
protected:
    // Runs before the fixture's own members are destroyed, so drain() is called while the
    // temporary folder still exists.
    void TearDown() override { test::drain(); }

    // The profile's asset folder is two levels down and made by the first recording.
    QString assetFolder(const QString& profile) const
    {
        return QDir(dir.path()).filePath(u"profiles/"_qs + profile + u"/assets"_qs);
    }
    std::unique_ptr<MemorizationRecorder> makeRecorder(const QString& plan = u"p_1709629200000000"_qs)
    {
        // The folder is looked up through a lambda that holds the fixture, so a recorder must not
        // outlive its test. init() comes before the recorder is handed out; a second recorder for
        // a plan that already has a file then finds that recording.
        auto recorder = std::make_unique<MemorizationRecorder>(
            plan, u"prof1"_qs, [this](const QString& profile) { return assetFolder(profile); }, devices());
        recorder->init();
        return recorder;
    }
    // Records until at least `ms` of sound came in.
    void record(MemorizationRecorder& recorder, qint64 ms)
    {
        // A failed ASSERT leaves record() and not the test that called it, which then goes on to
        // its own checks.
        ASSERT_TRUE(test::wait(recorder.startRecording()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.recordedMs() >= ms; }, kMemSoundWaitMs)) << "sound arrives";
        test::wait(recorder.stopRecording());
    }
    QString planFile(const QString& plan = u"p_1709629200000000"_qs) const
    {
        return QDir(assetFolder(u"prof1"_qs)).filePath(plan + u".m4a"_qs);
    }

    test::TempDir dir;
};

TEST_F(MemorizationRecorderTest, TheRecordingIsThePlansM4aFileAndANewOneReplacesIt)
{
    auto recorder = makeRecorder();
    EXPECT_FALSE(recorder->hasRecording());
    EXPECT_EQ(recorder->file(), planFile());
    // Notices are counted from here: one for the start and one for the stop. The sound coming in
    // between raises recordedMs() but sends no notice, so the count after the stop is exactly 2.
    QSignalSpy changes(recorder.get(), &Observable::changed);

    ASSERT_TRUE(test::wait(recorder->startRecording()));
    EXPECT_EQ(recorder->state(), MemorizationRecordingState::recording);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(QFileInfo(assetFolder(u"prof1"_qs)).isDir()) << "the asset folder is made with its parents";
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->recordedMs() >= 1000; }, kMemSoundWaitMs));
    test::wait(recorder->stopRecording());
    EXPECT_EQ(recorder->state(), MemorizationRecordingState::idle);
    EXPECT_TRUE(recorder->hasRecording());
    EXPECT_EQ(changes.count(), 2);
    std::optional<test::ProbedAudio> probed = test::probeAudio(planFile());
    ASSERT_TRUE(probed);
    EXPECT_EQ(probed->codec, u"aac");
    EXPECT_EQ(probed->profile, u"LC");
    EXPECT_EQ(probed->sampleRate, 44100);
    EXPECT_EQ(probed->channels, 2);
    // The wait ended at 1000 ms or a little later, so 0.95 allows the file to be 50 ms shorter,
    // and 2.0 caps what may have come in before the stop. The second recording must reach 2.45 s,
    // above that cap, so the first file left in place could not pass for it.
    EXPECT_GE(probed->seconds, 0.95);
    EXPECT_LT(probed->seconds, 2.0);
    EXPECT_GT(probed->meanVolumeDb, -20.0) << "the tone is in the recording";

    record(*recorder, 2500);
    probed = test::probeAudio(planFile());
    ASSERT_TRUE(probed);
    EXPECT_GE(probed->seconds, 2.45) << "the second recording took the place of the first";
    // The plan's file must be alone in the folder: a temporary file or a second take left beside
    // it fails here.
    EXPECT_EQ(QDir(assetFolder(u"prof1"_qs)).entryList(QDir::Files), QStringList{QFileInfo(planFile()).fileName()});

    // The recording outlives its recorder: the plan opened again finds it.
    recorder.reset();
    EXPECT_TRUE(makeRecorder()->hasRecording());
}

TEST_F(MemorizationRecorderTest, StartingWhilePlayingGivesFalseAndThePlaybackGoesOnToItsEnd)
{
    auto recorder = makeRecorder();
    // The 800 ms of sound keep the playback running while the refused start is tried. A much
    // shorter recording could end by itself before the state is checked again.
    record(*recorder, 800);
    QSignalSpy changes(recorder.get(), &Observable::changed);
    test::wait(recorder->play());
    EXPECT_EQ(recorder->state(), MemorizationRecordingState::playing);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(test::wait(recorder->startRecording()));
    EXPECT_EQ(recorder->state(), MemorizationRecordingState::playing);
    EXPECT_EQ(changes.count(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->state() == MemorizationRecordingState::idle; }, kMemSoundWaitMs))
        << "the playback ends by itself";
    // One notice for play() and one for the end of the playback: the refused start in between
    // added none.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(recorder->hasRecording());
}

TEST_F(MemorizationRecorderTest, PlayDoesNothingWithoutARecordingOrWhileRecording)
{
    struct Case {
        const char* what;
        bool recording;
        MemorizationRecordingState state;
    };
    const Case cases[] = {
        {"no recording file", false, MemorizationRecordingState::idle},
        {"a recording under way", true, MemorizationRecordingState::recording},
    };
    for (const Case& c : cases) {
        // Each case has its own plan id, so a recording begun in one case cannot give the other a
        // file to play.
        auto recorder = makeRecorder(c.recording ? u"p_2"_qs : u"p_3"_qs);
        if (c.recording) {
            ASSERT_TRUE(test::wait(recorder->startRecording()));
        }
        // Made after the recording began, so the notice of that start is not counted and a count
        // of 0 speaks of play() alone.
        QSignalSpy changes(recorder.get(), &Observable::changed);
        test::wait(recorder->play());
        EXPECT_EQ(recorder->state(), c.state) << c.what;
        EXPECT_EQ(changes.count(), 0) << c.what;
        recorder->dispose();
    }
}

TEST_F(MemorizationRecorderTest, AfterDisposeNothingNotifiesAndARunningRecordingIsKept)
{
    auto recorder = makeRecorder();
    record(*recorder, 800);
    QSignalSpy changes(recorder.get(), &Observable::changed);
    test::wait(recorder->play());
    recorder->dispose();
    // Taken after dispose(), so notices sent up to then, such as the one for play(), are not held
    // against it. From here on the count must stand still.
    const int seen = changes.count();
    // The same recording played to its end by another recorder, started later: the
    // disposed one would have ended before it.
    auto later = makeRecorder();
    test::wait(later->play());
    ASSERT_TRUE(QTest::qWaitFor([&] { return later->state() == MemorizationRecordingState::idle; }, kMemSoundWaitMs));
    EXPECT_EQ(changes.count(), seen) << "no notice after dispose";
    // A disposed recorder may still be called: play() sends no notice and startRecording() gives
    // false.
    test::wait(recorder->play());
    EXPECT_FALSE(test::wait(recorder->startRecording()));
    EXPECT_EQ(changes.count(), seen);

    auto recording = makeRecorder(u"p_4"_qs);
    ASSERT_TRUE(test::wait(recording->startRecording()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recording->recordedMs() >= 500; }, kMemSoundWaitMs));
    recording->dispose();
    // No wait stands between dispose() and the probe, so the file must be complete and readable by
    // the time dispose() returns.
    const std::optional<test::ProbedAudio> probed = test::probeAudio(planFile(u"p_4"_qs));
    ASSERT_TRUE(probed) << "what was recorded before dispose is kept";
    EXPECT_GE(probed->seconds, 0.45);
}

TEST_F(MemorizationRecorderTest, DeletingARecordingNeverMadeClearsItAndNotifies)
{
    auto recorder = makeRecorder();
    QSignalSpy changes(recorder.get(), &Observable::changed);
    // With no file to remove, the deletion still goes through and sends one notice, so controls
    // that follow the recorder are refreshed either way.
    test::wait(recorder->deleteRecording());
    EXPECT_FALSE(recorder->hasRecording());
    EXPECT_EQ(changes.count(), 1);

    record(*recorder, 300);
    ASSERT_TRUE(QFileInfo::exists(planFile()));
    test::wait(recorder->deleteRecording());
    EXPECT_FALSE(recorder->hasRecording());
    EXPECT_FALSE(QFileInfo::exists(planFile()));
}

TEST_F(MemorizationRecorderTest, WithoutAMicrophoneStartingGivesFalse)
{
    // Each refusal is tried with a new recorder. The permission question and the start must agree,
    // and a refused start must leave no trace: idle state, no notice and no file.
    for (const Refusal& c : kRefusals) {
        ASSERT_TRUE(refuse(c)) << c.what;
        auto recorder = makeRecorder();
        EXPECT_FALSE(test::wait(recorder->hasMicPermission())) << c.what;
        QSignalSpy changes(recorder.get(), &Observable::changed);
        EXPECT_FALSE(test::wait(recorder->startRecording())) << c.what;
        EXPECT_EQ(recorder->state(), MemorizationRecordingState::idle) << c.what;
        EXPECT_EQ(changes.count(), 0) << c.what;
        EXPECT_FALSE(QFileInfo::exists(planFile())) << c.what;
    }
}

// The controls under the record step, driven by clicks as a user would.
TEST_F(MemorizationRecorderTest, TheRecordControlsFollowTheRecorderAndARefusalSaysWhy)
{
    // Declared before the window and so destroyed after it: the transport inside the window was
    // given a reference to the recorder.
    auto recorder = makeRecorder();
    test::NoticeWindow window;
    auto* layout = new QVBoxLayout(&window);
    QStringList failures;
    auto* transport = new MemRecordTransport(*recorder, QColor(0x1b, 0x5e, 0x20),
                                             [&failures](QCoro::Task<> action, const QString& what) {
                                                 fireAndForget(memRunCatching(std::move(action), &failures, what), what);
                                             });
    layout->addWidget(transport);
    window.resize(500, 200);
    window.show();
    const AppLocalizations& t = AppLocalizations::of();
    // Reads the labels in the order of the buttons, so each comparison checks which controls are
    // there, how many and in what order.
    const auto labels = [transport] {
        QStringList shown;
        for (MemTransportButton* b : transport->buttons())
            shown << b->label();
        return shown;
    };
    // Buttons are found by object name and not by label, so the clicks do not depend on the
    // language.
    const auto press = [transport](const QString& name) {
        MemTransportButton* b = transport->button(name);
        ASSERT_TRUE(b) << name.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    };
    EXPECT_EQ(labels(), QStringList{t.memRecordStart()});
    EXPECT_EQ(transport->button(u"memRecordStart"_qs)->color(), ZorvaEduTheme::errorOn(window.palette()));

    press(u"memRecordStart"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->state() == MemorizationRecordingState::recording; }, kMemSoundWaitMs));
    EXPECT_EQ(labels(), QStringList{t.memRecordStop()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->recordedMs() >= 800; }, kMemSoundWaitMs));
    press(u"memRecordStopRecording"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->hasRecording(); }, kMemSoundWaitMs));
    EXPECT_EQ(labels(), (QStringList{t.memRecordStart(), t.memRecordListen(), t.memRecordDelete()}));
    EXPECT_EQ(transport->button(u"memRecordListen"_qs)->color(), QColor(0x1b, 0x5e, 0x20));

    press(u"memRecordListen"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->state() == MemorizationRecordingState::playing; }, kMemSoundWaitMs));
    EXPECT_EQ(labels(), QStringList{t.memRecordStop()});
    press(u"memRecordStopPlayback"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->state() == MemorizationRecordingState::idle; }, kMemSoundWaitMs));
    press(u"memRecordDelete"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder->hasRecording(); }, kMemSoundWaitMs));
    EXPECT_EQ(labels(), QStringList{t.memRecordStart()});
    EXPECT_TRUE(window.notices.isEmpty());

    // With the microphone unplugged the start ends in a notice that gives the reason, and the
    // start button stays. It is a refusal and not an exception, so failures stays empty.
    ASSERT_TRUE(plug(false));
    press(u"memRecordStart"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.notices.isEmpty(); }, kMemSoundWaitMs));
    EXPECT_EQ(window.notices, QStringList{t.memRecordNoPermissionForHost()});
    EXPECT_EQ(labels(), QStringList{t.memRecordStart()});
    EXPECT_TRUE(failures.isEmpty());
}

} // namespace
} // namespace zorva
