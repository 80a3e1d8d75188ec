/*
 * Runs the player against real libmpv with a short generated clip, first for looping and clicks,
 * then for three alert cases in a row on one player. Player state arrives through events, so the
 * tests poll with a time limit after each action. The alert test gives the player its own focus on
 * a fake clock, which lets it pass the resume delay without sleeping.
 */
#include "features/audio/local_clip_player.h"

#include "services/alert_audio_focus.h"
#include "support/fake_clock.h"
#include "support/feed_server.h"
#include "support/wait.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;

// Gives an empty path when the file can't be opened or no bytes were written, which also covers an
// empty clip. The QFile closes on return, so the data is on disk before the player opens it. The
// spaces in the name exercise the URL encoding in open().
QString writeFeedClip(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("clip with spaces.mp4"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(test::feedMp4Bytes()) <= 0)
        return {};
    return path;
}

TEST(LocalClipPlayerTest, LoopsTheClipsPictureAndAClickPausesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip with spaces.mp4"));
    const QByteArray clip = test::feedMp4Bytes();
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg made no clip";
    {
        // The inner scope closes the file, so its bytes are flushed before mpv reads them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(clip);
    }
    LocalClipPlayer player(path);
    ASSERT_TRUE(player.open());
    LocalClipView* view = player.video();
    EXPECT_EQ(player.video(), view) << "one view per player";
    view->resize(320, 180);
    view->show();
    // The one-second clip starts over: frames keep coming well past its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying() && player.framesShown() > 15; }, 15000));
    ASSERT_FALSE(view->lastFrame().isNull());
    // One pixel at half the width and a third of the height; its brightest channel must exceed 48,
    // so a strong red passes as well as white, while black fails.
    const QColor middle = view->lastFrame().pixelColor(view->lastFrame().width() / 2, view->lastFrame().height() / 3);
    EXPECT_GT(std::max({middle.red(), middle.green(), middle.blue()}), 48) << "the test pattern, not the black stage";

    QTest::mouseClick(view, Qt::LeftButton);
    // The click handler looks at m_playing, so the second click has to wait for the reported
    // pause; sent too early it would pause again instead of playing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.isPlaying(); }, 5000));
    QTest::mouseClick(view, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 5000));
}

TEST(LocalClipPlayerTest, AnAlertPausesThePlayingClipAndItsEndPlaysItAgain)
{
    QTemporaryDir dir;
    const QString path = writeFeedClip(dir);
    ASSERT_FALSE(path.isEmpty()) << "ffmpeg made no clip";
    test::FakeClock clock;
    // Declared before the player and so destroyed after it: the player's destructor still
    // unregisters from this focus.
    AlertAudioFocus focus(clock);
    LocalClipPlayer player(path, nullptr, &focus);
    ASSERT_TRUE(player.open());
    LocalClipView* view = player.video();
    view->resize(320, 180);
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 15000));

    // A prayer alert: the clip steps aside, and plays again once the alert is over.
    auto alert = focus.acquire();
    test::wait(alert->ready());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.isPlaying(); }, 5000));
    EXPECT_TRUE(player.isHeld());
    alert->release();
    clock.advanceAndSettle(AlertAudioFocus::kResumeDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 5000));
    EXPECT_FALSE(player.isHeld());

    // Resumed by the user during an alert: the alert's end does not pause it again.
    alert = focus.acquire();
    test::wait(alert->ready());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.isPlaying(); }, 5000));
    QTest::mouseClick(view, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 5000));
    // The hold went when onEvent() saw the clip playing again, so resumeAfterAlert() will find
    // nothing to do.
    EXPECT_FALSE(player.isHeld());
    alert->release();
    clock.advanceAndSettle(AlertAudioFocus::kResumeDelay);
    // No change is expected here, so there is none to wait for; pending work is settled before the
    // state is read.
    test::settle();
    EXPECT_TRUE(player.isPlaying());

    // Paused by the user before an alert: the alert's end does not start it.
    QTest::mouseClick(view, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.isPlaying(); }, 5000));
    alert = focus.acquire();
    test::wait(alert->ready());
    // yieldToAlert() found m_playing false and took no hold.
    EXPECT_FALSE(player.isHeld());
    alert->release();
    clock.advanceAndSettle(AlertAudioFocus::kResumeDelay);
    test::settle();
    EXPECT_FALSE(player.isPlaying());
}

} // namespace
} // namespace zorva
