/*
 * Runs VideoBackgrounds against a local feed server and a temporary kept folder, so real
 * downloads, kept files and notices are checked together. Each test publishes or writes a list,
 * awaits refresh(), then asks for videos, thumbnails or the offered list. The sizes in the list
 * are what kept files are measured against, so the tests steer the outcome by making file and
 * listed size agree or differ. Request counts on the server tell a download from a disk read.
 */
#include "content/feeds/video_backgrounds.h"

#include "content/feeds/feed_client.h"
#include "support/feed_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// One list entry as JSON. `bytes` and `thumbBytes` are the sizes the list declares, which a test
// may set apart from what is really served or kept.
QByteArray backgroundItem(const QString& id, qint64 bytes, qint64 thumbBytes, int order = 0)
{
    // arg() fills the lowest-numbered marker still left, so the calls must follow the order %1 to
    // %4.
    return QStringLiteral(R"({"type":"background","id":"%1","tone":"dark","nameAr":"خلفية","nameEn":"Background",)"
                          R"("durationMs":1000,"bytes":%2,"thumbBytes":%3,"order":%4})")
        .arg(id)
        .arg(bytes)
        .arg(thumbBytes)
        .arg(order)
        .toUtf8();
}

// Keeps the order of the input, so comparing the result checks the sorting too.
QStringList idsOf(const std::vector<VideoBackground>& backgrounds)
{
    QStringList ids;
    for (const VideoBackground& background : backgrounds)
        ids << background.id;
    return ids;
}

// Member order matters: the client needs the server's root and the folder, and `backgrounds` holds
// a reference to the client, so each is built after what it uses and destroyed before it.
class VideoBackgroundsTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::FeedServer server;
    HttpFeedClient client{server.root(), dir.path(QStringLiteral("feeds")), test::directClient};
    VideoBackgrounds backgrounds{client};
    QByteArray mp4 = test::feedMp4Bytes();
    QByteArray jpeg = test::feedJpegBytes();

    static inline const QString kSea = QStringLiteral("v_sea000000001");
    static inline const QString kDunes = QStringLiteral("v_dunes0000001");
    static inline const QString kNight = QStringLiteral("v_night0000001");

    void SetUp() override
    {
        // Bytes 4 to 7 must hold the box type, since one test overwrites exactly these to spoil
        // the file.
        ASSERT_EQ(mp4.mid(4, 4), "ftyp");
        ASSERT_FALSE(jpeg.isEmpty());
    }
    // Serves the video in slow pieces, so that progress has steps between 0 and 1 and a second
    // call can arrive while the first still downloads.
    void serveFiles(const QString& id, const QByteArray& video)
    {
        test::HttpResponse slow = test::HttpResponse::text(200, video, "video/mp4");
        // 1000 bytes give pieces of 250. Below 4 bytes the division gives 0, which the lower bound
        // of 1 replaces.
        slow.pieceBytes = std::max<qint64>(1, video.size() / 4);
        slow.pieceDelayMs = 5;
        server.http().route("/feeds/backgrounds/" + id.toUtf8() + ".mp4", [slow](const test::HttpRequest&) { return slow; });
        server.serve("/feeds/backgrounds/" + id.toUtf8() + ".jpg", jpeg, 200, "image/jpeg");
    }
    VideoBackground listed(const QString& id)
    {
        for (const VideoBackground& background : backgrounds.offered())
            if (background.id == id)
                return background;
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and an empty background returned.
        ADD_FAILURE() << "not offered: " << id.toStdString();
        return {};
    }
};

TEST_F(VideoBackgroundsTest, AVideoDownloadsWithProgressOnceAndIsThenUsedFromDisk)
{
    server.publish("backgrounds", "[" + backgroundItem(kSea, mp4.size(), jpeg.size()) + "]");
    serveFiles(kSea, mp4);
    test::wait(backgrounds.refresh());
    const VideoBackground sea = listed(kSea);

    // The listener is connected before fetchVideo(), because a QCoro task starts running at the
    // call and its first notice would otherwise be missed.
    std::vector<double> seen;
    QObject::connect(&backgrounds, &Observable::changed, [&] {
        if (const std::optional<double> progress = backgrounds.progressOf(kSea))
            seen.push_back(*progress);
    });
    QCoro::Task<std::optional<QString>> first = backgrounds.fetchVideo(sea);
    // Called before the first task is awaited, so it meets a running download; the single request
    // counted below shows that both shared it.
    QCoro::Task<std::optional<QString>> second = backgrounds.fetchVideo(sea);
    const std::optional<QString> path = test::wait(std::move(first));
    EXPECT_EQ(test::wait(std::move(second)), path);
    ASSERT_TRUE(path);
    EXPECT_EQ(server.requests("/feeds/backgrounds/" + kSea.toUtf8() + ".mp4"), 1);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), 0.0);
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Progress exists just while a download runs: after the end there is no value, not a lasting
    // 1.0.
    EXPECT_EQ(backgrounds.progressOf(kSea), std::nullopt);
    EXPECT_TRUE(backgrounds.isKept(kSea));

    // The listener still fills this vector, so it must be emptied before the third call can show
    // that it reports nothing. The request count is a running total and therefore stays 1.
    seen.clear();
    EXPECT_EQ(test::wait(backgrounds.fetchVideo(sea)), path);
    EXPECT_TRUE(seen.empty()) << "a kept video of the right size shows no progress";
    EXPECT_EQ(server.requests("/feeds/backgrounds/" + kSea.toUtf8() + ".mp4"), 1);
}

TEST_F(VideoBackgroundsTest, ADownloadWithoutTheFileTypeBoxIsDeletedWithItsThumbnail)
{
    // Four bytes replace four, so the length still equals the listed size and only the missing
    // "ftyp" can make the file fail.
    QByteArray notMp4 = mp4;
    notMp4.replace(4, 4, "free");
    server.publish("backgrounds", "[" + backgroundItem(kSea, notMp4.size(), jpeg.size()) + "]");
    serveFiles(kSea, notMp4);
    test::wait(backgrounds.refresh());
    const VideoBackground sea = listed(kSea);
    // Fetched first, so that there is a thumbnail on disk and in memory for the failed video to
    // take with it.
    EXPECT_EQ(test::wait(backgrounds.thumbnail(sea)), jpeg);
    EXPECT_EQ(test::wait(backgrounds.fetchVideo(sea)), std::nullopt);
    EXPECT_EQ(test::filesUnder(dir.path(QStringLiteral("feeds/backgrounds"))), QStringList{});
    EXPECT_EQ(backgrounds.thumbnailOf(kSea), std::nullopt);
}

TEST_F(VideoBackgroundsTest, OfflineOnlyKeptVideosAreOfferedAndAFreshListPrunesWhatItNoLongerBacks)
{
    // Kept from an earlier run: one listed with its size, one of another size, one no longer listed.
    dir.write(QStringLiteral("feeds/backgrounds/") + kSea + QStringLiteral(".mp4"), mp4);
    dir.write(QStringLiteral("feeds/backgrounds/") + kSea + QStringLiteral(".jpg"), jpeg);
    // One byte longer than the list below declares. Offline it is still offered; the fresh list is
    // what removes it.
    dir.write(QStringLiteral("feeds/backgrounds/") + kDunes + QStringLiteral(".mp4"), mp4 + "x");
    dir.write(QStringLiteral("feeds/backgrounds/") + kDunes + QStringLiteral(".jpg"), jpeg);
    dir.write(QStringLiteral("feeds/backgrounds/") + kNight + QStringLiteral(".mp4"), mp4);
    // Sea and the third id share order 2 while dunes has 1, which tests both sort keys. The third
    // id has no file on disk.
    const QByteArray items = "[" + backgroundItem(kSea, mp4.size(), jpeg.size(), 2) + "," +
                             backgroundItem(kDunes, mp4.size(), jpeg.size(), 1) + "," +
                             backgroundItem(QStringLiteral("v_aaaa00000001"), mp4.size(), jpeg.size(), 2) + "]";
    dir.write(QStringLiteral("feeds/backgrounds.json"),
              R"({"version":1,"feed":"backgrounds","generatedAt":"2026-03-01","items":)" + items + "}");
    // Stopped before the refresh, which leaves the kept list as the one source.
    server.http().stop();
    test::wait(backgrounds.refresh());
    EXPECT_EQ(idsOf(backgrounds.offered()), (QStringList{kDunes, kSea})) << "offline: what is on disk, in order";

    // A second server and a second object over the same folder stand for the next run, this time
    // online.
    test::FeedServer back;
    HttpFeedClient online{back.root(), dir.path(QStringLiteral("feeds")), test::directClient};
    VideoBackgrounds later{online};
    back.publish("backgrounds", items);
    test::wait(later.refresh());
    // Equal order goes by id.
    EXPECT_EQ(idsOf(later.offered()), (QStringList{kDunes, QStringLiteral("v_aaaa00000001"), kSea}));
    // Dunes goes for its size, together with its thumbnail, and night because no entry names it.
    // Sea matches and keeps both files.
    EXPECT_EQ(test::filesUnder(dir.path(QStringLiteral("feeds/backgrounds"))),
              (QStringList{kSea + QStringLiteral(".jpg"), kSea + QStringLiteral(".mp4")}));
    EXPECT_FALSE(later.isKept(kDunes));
    EXPECT_FALSE(later.isKept(kNight));
}

TEST_F(VideoBackgroundsTest, AKeptThumbnailOfTheWrongSizeIsFetchedAgain)
{
    server.publish("backgrounds", "[" + backgroundItem(kSea, mp4.size(), jpeg.size()) + "]");
    serveFiles(kSea, mp4);
    // Three bytes that differ from the listed thumbnail size, so the kept copy must not be used.
    dir.write(QStringLiteral("feeds/backgrounds/") + kSea + QStringLiteral(".jpg"), "old");
    test::wait(backgrounds.refresh());
    // Created after the refresh, so its notices are not counted and the one expected change is the
    // thumbnail's.
    QSignalSpy changes(&backgrounds, &Observable::changed);
    EXPECT_EQ(test::wait(backgrounds.thumbnail(listed(kSea))), jpeg);
    EXPECT_EQ(dir.read(QStringLiteral("feeds/backgrounds/") + kSea + QStringLiteral(".jpg")), jpeg);
    EXPECT_EQ(backgrounds.thumbnailOf(kSea), jpeg);
    EXPECT_EQ(changes.size(), 1);
}

} // namespace
} // namespace zorva
