// The reader's recitation under the real alert focus and sleep timer: surah
// listening on the scripted fake player.

#include "features/audio/reader_focus.h"
#include "mushafcore/testing/blank_recitation_reader.h"

#include "mushafcore/readers_constants.h"
#include "mushafcore/audio_ctrl.h"
#include "mushafcore/recitation_reader.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/manual_playback_clock.h"
#include "mushafcore/testing/manual_reader_clock.h"
#include "mushafcore/testing/one_file_content.h"

#include "support/fake_clock.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace zorva {

namespace {

using NoPagesReader = mushafcore::testing::BlankRecitationReader;

// One controller on a fake player, reached by both the alert focus and the sleep timer; each test
// starts with surah 36 playing, three seconds in. The clocks are separate: playerClock moves the
// media, while alertClock drives alerts and the sleep timer, so a test can let a minute pass for
// the timer without the surah running on.
class ReaderFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The id takes its folder from the first listed surah reader, so the fixture doesn't
        // depend on a fixed reader name.
        content.id = QStringLiteral("audio/surah/%1/036.mp3").arg(mushafcore::ReadersConstants::activeSurah().at(0).readerNamePath);
        content.path = QStringLiteral("/recitations/036.mp3");
        mushafcore::QuranContent::setSource(&content);
        mushafcore::ReaderBox::setCurrent(&box);
        player.script(QUrl::fromLocalFile(QStringLiteral("/recitations/036.mp3")), mushafcore::testing::FakeMedia{600s});
        focus.registerTarget(&readerFocus);
        timer.registerTarget(&sleepTarget);
        test::wait(ctrl.listenToSurah(36));
        play(3s);
        ASSERT_TRUE(player.playing());
    }
    void TearDown() override
    {
        // Both globals point at members of this fixture and must be cleared before those are
        // destroyed.
        mushafcore::QuranContent::setSource(nullptr);
        mushafcore::ReaderBox::setCurrent(nullptr);
    }
    void play(std::chrono::milliseconds span)
    {
        // Moves in 100 ms steps and runs the event loop after each, so work queued by playback,
        // such as the end of a surah, happens near its own time and not after one long jump. A
        // span is rounded up to whole steps: 250 ms would play 300 ms.
        for (auto done = 0ms; done < span; done += 100ms) {
            playerClock.advance(100ms);
            QCoreApplication::processEvents();
        }
    }
    // The alert focus's own clock: its resume comes 800 ms after the last lease.
    void afterAlert()
    {
        alertClock.advanceAndSettle(900ms);
        test::settle();
    }

    // The order of the members matters: the later ones are built on the earlier ones, such as ctrl
    // on player, reader and ctrlClock, and are destroyed before them.
    mushafcore::testing::OneFileContent content;
    mushafcore::MemoryReaderBox box;
    mushafcore::testing::ManualPlaybackClock playerClock;
    mushafcore::testing::ManualReaderClock ctrlClock;
    mushafcore::testing::FakeMediaBackend player{playerClock};
    NoPagesReader reader;
    mushafcore::AudioCtrl ctrl{player, reader, ctrlClock};
    test::FakeClock alertClock;
    AlertAudioFocus focus{alertClock};
    SleepTimer timer{alertClock};
    ReaderAlertFocus readerFocus{[this] { return &ctrl; }};
    // Shares readerFocus with the alert side, so that sleep() can drop the very hold an alert
    // took.
    ReaderSleepTarget sleepTarget{readerFocus, [this] { return &ctrl; }};
};

TEST_F(ReaderFocusTest, TwoAlertsInARowResumeOnceAtTheEnd)
{
    auto first = focus.acquire();
    test::wait(first->ready());
    EXPECT_FALSE(player.playing());
    // The recitation is already paused and its hold unplayed, so yieldToAlert() returns early with
    // the first hold in place.
    auto second = focus.acquire();
    test::wait(second->ready());
    EXPECT_TRUE(readerFocus.holding());
    first->release();
    second->release();
    afterAlert();
    EXPECT_TRUE(player.playing());
    EXPECT_TRUE(ctrl.state().playing.get());
    EXPECT_FALSE(readerFocus.holding());
}

TEST_F(ReaderFocusTest, ARecitationResumedDuringAnAlertIsPausedAgainByTheNext)
{
    auto first = focus.acquire();
    test::wait(first->ready());
    test::wait(ctrl.resumeSurah()); // the listener presses play
    ASSERT_TRUE(player.playing());
    // The hold now reports that it was played meanwhile, so yieldToAlert() gives it up and takes a
    // new one from the playing recitation. That new hold is what resumes at the end.
    auto second = focus.acquire();
    test::wait(second->ready());
    EXPECT_FALSE(player.playing());
    first->release();
    second->release();
    afterAlert();
    EXPECT_TRUE(player.playing());
}

TEST_F(ReaderFocusTest, SleepDuringAnAlertKeepsTheRecitationPaused)
{
    auto lease = focus.acquire();
    test::wait(lease->ready());
    // sleep() drops the hold first, so when the lease ends resumeAfterAlert() has nothing to
    // resume.
    test::wait(sleepTarget.sleep());
    lease->release();
    afterAlert();
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(ctrl.state().playing.get());
}

TEST_F(ReaderFocusTest, TheSleepTimerPausesPlayingRecitation)
{
    timer.start(1);
    // One second past the timer's single minute.
    alertClock.advanceAndSettle(61s);
    test::settle();
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(ctrl.state().playing.get());
}

TEST_F(ReaderFocusTest, TheSleepTimerStopsARepeatThatIsStillOpening)
{
    // A short surah that repeats; its reopening takes a second.
    const QUrl surah = QUrl::fromLocalFile(QStringLiteral("/recitations/036.mp3"));
    player.script(surah, mushafcore::testing::FakeMedia{4s});
    ctrl.setSurahEndAction(mushafcore::SurahEndAction::repeat);
    test::wait(ctrl.listenToSurah(36));
    // Scripted again only after the first opening, so that just the reopening for the repeat takes
    // the extra second.
    player.script(surah, mushafcore::testing::FakeMedia{4s, 1s});
    // The 4 s surah ends and the repeat has been opening for about 200 ms of its 1 s, which is the
    // loading state checked next.
    play(4200ms);
    ASSERT_EQ(player.processingState(), mushafcore::ProcessingState::loading);
    timer.start(1);
    alertClock.advanceAndSettle(61s);
    test::settle();
    // Longer than the 800 ms of opening that were left, so a repeat that survived the timer would
    // be playing by now.
    play(2s);
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(ctrl.state().playing.get());
}

} // namespace

} // namespace zorva
