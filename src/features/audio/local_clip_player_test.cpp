#include "features/audio/local_clip_player.h"

#include "support/feed_server.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(LocalClipPlayerTest, LoopsTheClipsPictureAndAClickPausesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip with spaces.mp4"));
    const QByteArray clip = test::feedMp4Bytes();
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg made no clip";
    {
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
    const QColor middle = view->lastFrame().pixelColor(view->lastFrame().width() / 2, view->lastFrame().height() / 3);
    EXPECT_GT(std::max({middle.red(), middle.green(), middle.blue()}), 48) << "the test pattern, not the black stage";

    QTest::mouseClick(view, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.isPlaying(); }, 5000));
    QTest::mouseClick(view, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 5000));
}

} // namespace
} // namespace zorva
