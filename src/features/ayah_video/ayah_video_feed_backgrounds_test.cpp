// The video maker's picker over the feeds' own store: what the makers publish is
// what the picker lists (names, tone, colour), and a chosen one's thumbnail and
// video come through the store, with its changes told to the picker.

#include "features/ayah_video/ayah_video_feed_backgrounds.h"

#include "content/feeds/feed_client.h"
#include "content/feeds/video_backgrounds.h"
#include "support/feed_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Runs the adapter, store and client against a test feed server, from reading the list to fetching
// a thumbnail and a video.
TEST(AyahVideoFeedBackgroundsTest, ThePickerListsAndFetchesWhatTheFeedPublishes)
{
    test::TempDir dir;
    test::FeedServer server;
    // Later objects rely on earlier ones, so the order of declaration matters: destruction runs
    // backwards, from the adapter to the server.
    HttpFeedClient client{server.root(), dir.path(QStringLiteral("feeds")), test::directClient};
    VideoBackgrounds store{client};
    AyahVideoFeedBackgrounds feed(store);
    const QByteArray mp4 = test::feedMp4Bytes();
    const QByteArray jpeg = test::feedJpegBytes();
    const QString sea = QStringLiteral("v_sea000000001");
    const QString dunes = QStringLiteral("v_dunes0000001");
    // The first record has an English name, a light tone and a colour; the second has an empty
    // English name, a dark tone and no colour, to cover the unset cases. arg() fills every place
    // of the lowest marker, so both records share the sizes in %2 and %3.
    server.publish("backgrounds",
                   QStringLiteral(R"([{"type":"background","id":"%1","tone":"light","nameAr":"ا","nameEn":"Sea",)"
                                  R"("durationMs":1000,"bytes":%2,"thumbBytes":%3,"color":"#123456","order":1},)"
                                  R"({"type":"background","id":"%4","tone":"dark","nameAr":"ب","nameEn":"",)"
                                  R"("durationMs":1000,"bytes":%2,"thumbBytes":%3,"order":2}])")
                       .arg(sea)
                       .arg(mp4.size())
                       .arg(jpeg.size())
                       .arg(dunes)
                       .toUtf8());
    // The bytes served match the sizes announced above. The second background has no files here,
    // as it is only listed.
    server.serve("/feeds/backgrounds/" + sea.toUtf8() + ".mp4", mp4, 200, "video/mp4");
    server.serve("/feeds/backgrounds/" + sea.toUtf8() + ".jpg", jpeg, 200, "image/jpeg");

    // The spy must exist before refresh(), or the change would go unseen.
    QSignalSpy told(&feed, &Observable::changed);
    test::wait(feed.refresh());
    EXPECT_FALSE(told.isEmpty());
    const QList<PublishedVideoBackground> offered = feed.offered();
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0].id, sea);
    EXPECT_EQ(offered[0].nameEn, u"Sea"_qs);
    EXPECT_TRUE(offered[0].lightTone);
    EXPECT_EQ(offered[0].color, QColor(0x12, 0x34, 0x56));
    EXPECT_FALSE(offered[1].lightTone);
    EXPECT_FALSE(offered[1].color.has_value());

    EXPECT_EQ(test::wait(feed.thumbnail(offered[0])), jpeg);
    // Answered from the store without waiting, now that the fetch above has brought the picture
    // in.
    EXPECT_EQ(feed.thumbnailOf(sea), jpeg);
    const std::optional<QString> path = test::wait(feed.fetchVideo(offered[0]));
    ASSERT_TRUE(path.has_value());
    QFile kept(*path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), mp4);
    // A background the store does not offer is not fetched.
    PublishedVideoBackground unknown;
    unknown.id = QStringLiteral("v_gone00000001");
    EXPECT_EQ(test::wait(feed.fetchVideo(unknown)), std::nullopt);
}

} // namespace
} // namespace zorva
