#include "content/feeds/feed_client.h"

#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>


namespace zorva {
namespace {

QByteArray feedLecturesDocument(const QByteArray& generatedAt = "2026-03-01T09:05:00Z", const QByteArray& items = "[]")
{
    return R"({"version":1,"feed":"lectures","generatedAt":")" + generatedAt + R"(","items":)" + items + "}";
}

class FeedClientTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::HttpTestServer server;
    HttpFeedClient client{server.url(QStringLiteral("/")), dir.path(QStringLiteral("feeds")), test::directClient};

    FeedLoad load(FeedName name = FeedName::lectures) { return test::wait(client.load(name)); }
    void serve(const QByteArray& body, int status = 200)
    {
        server.route("/feeds/lectures.json",
                     [body, status](const test::HttpRequest&) { return test::HttpResponse::json(body, status); });
    }
    void keep(const QByteArray& bytes) { dir.write(QStringLiteral("feeds/lectures.json"), bytes); }
};

TEST_F(FeedClientTest, AFreshSnapshotIsReadKeptAndAnswered)
{
    const QByteArray body = feedLecturesDocument(
        "2026-03-01T12:05:00+03:00", R"([{"id":"a"}, 7, "text", null, [1], {"id":"b","extra":{"x":1}}])");
    serve(body);
    const FeedLoad result = load();
    ASSERT_TRUE(std::holds_alternative<FeedFresh>(result));
    const FeedSnapshot& snapshot = std::get<FeedFresh>(result).snapshot;
    EXPECT_EQ(snapshot.generatedAt, QDateTime(QDate(2026, 3, 1), QTime(9, 5), Qt::UTC));
    EXPECT_EQ(snapshot.generatedAt.timeSpec(), Qt::UTC);
    // Only the objects are items; what a screen makes of them is its own reader's work.
    ASSERT_EQ(snapshot.items.size(), 2u);
    EXPECT_EQ(snapshot.items[1]["id"], "b");
    EXPECT_EQ(dir.read(QStringLiteral("feeds/lectures.json")), body);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().front().path, "/feeds/lectures.json");
    EXPECT_EQ(server.requests().front().header("user-agent"), "ZorvaDoderudaz");
}

TEST_F(FeedClientTest, EveryFeedHasItsOwnDocument)
{
    EXPECT_EQ(client.addressOf(FeedName::lectures).path(), u"/feeds/lectures.json");
    EXPECT_EQ(client.addressOf(FeedName::readings).path(), u"/feeds/readings.json");
    EXPECT_EQ(client.addressOf(FeedName::haramainLessons).path(), u"/feeds/haramain_lessons.json");
    EXPECT_EQ(client.addressOf(FeedName::haramainImams).path(), u"/feeds/haramain_imams.json");
}

// Each answer the server can give wrongly, with and without a kept copy.
TEST_F(FeedClientTest, AServerOrFormatFailureFallsBackToTheKeptCopyAsNotOffline)
{
    struct Case {
        const char* what;
        QByteArray body;
        int status;
        const char* log;
    };
    const QByteArray oversize = feedLecturesDocument("2026-03-01", "[]") + QByteArray(HttpFeedClient::kMaxSnapshotBytes, ' ');
    const std::vector<Case> cases{
        {"a 404", "{}", 404, "feeds: lectures answered 404"},
        {"a 500", feedLecturesDocument(), 500, "feeds: lectures answered 500"},
        {"not JSON", "{\"version\":1,", 200, "feeds: lectures unreadable: "},
        {"invalid UTF-8", "{\"version\":1,\"feed\":\"lec\xff\"}", 200, "feeds: lectures unreadable: "},
        {"a NUL byte", QByteArray("{\"version\":1}\0{}", 16), 200, "feeds: lectures unreadable: "},
        {"an array", "[1,2]", 200, "feeds: lectures unreadable: "},
        {"version 2", R"({"version":2,"feed":"lectures","generatedAt":"2026-03-01","items":[]})", 200,
         "feeds: lectures unreadable: "},
        {"version 1.0", R"({"version":1.0,"feed":"lectures","generatedAt":"2026-03-01","items":[]})", 200,
         "feeds: lectures unreadable: "},
        {"version as text", R"({"version":"1","feed":"lectures","generatedAt":"2026-03-01","items":[]})", 200,
         "feeds: lectures unreadable: "},
        {"another feed", R"({"version":1,"feed":"readings","generatedAt":"2026-03-01","items":[]})", 200,
         "feeds: lectures unreadable: "},
        {"no date", R"({"version":1,"feed":"lectures","generatedAt":"yesterday","items":[]})", 200,
         "feeds: lectures unreadable: "},
        {"a day that does not exist", feedLecturesDocument("2026-02-30"), 200, "feeds: lectures unreadable: "},
        {"items not a list", R"({"version":1,"feed":"lectures","generatedAt":"2026-03-01","items":{}})", 200,
         "feeds: lectures unreadable: "},
        {"deep nesting", feedLecturesDocument("2026-03-01", QByteArray(5000, '[') + QByteArray(5000, ']')), 200,
         "feeds: lectures unreadable: "},
        {"more than 12 MiB", oversize, 200, "feeds: lectures unreadable: more than the most a snapshot weighs"},
    };
    const QByteArray kept = feedLecturesDocument("2026-01-10T08:00:00Z", R"([{"id":"kept"}])");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(dir.path(QStringLiteral("feeds/lectures.json")));
        serve(c.body, c.status);
        {
            test::LogCapture log;
            EXPECT_TRUE(std::holds_alternative<FeedUnavailable>(load()));
            EXPECT_FALSE(log.linesStartingWith(QString::fromUtf8(c.log)).isEmpty()) << log.lines().join('\n').toStdString();
        }
        EXPECT_FALSE(dir.exists(QStringLiteral("feeds/lectures.json")));
        keep(kept);
        const FeedLoad fallback = load();
        ASSERT_TRUE(std::holds_alternative<FeedCached>(fallback));
        EXPECT_FALSE(std::get<FeedCached>(fallback).offline);
        EXPECT_EQ(std::get<FeedCached>(fallback).snapshot.items.at(0)["id"], "kept");
        // A bad publication never replaces the last good copy.
        EXPECT_EQ(dir.read(QStringLiteral("feeds/lectures.json")), kept);
    }
}

TEST_F(FeedClientTest, ASnapshotOfExactlyTheLimitIsAccepted)
{
    QByteArray body = feedLecturesDocument("2026-03-01", R"([{"id":"pad","pad":""}])");
    const qint64 missing = HttpFeedClient::kMaxSnapshotBytes - body.size();
    body.insert(body.indexOf(R"("pad":"")") + 7, QByteArray(missing, 'x'));
    ASSERT_EQ(body.size(), HttpFeedClient::kMaxSnapshotBytes);
    serve(body);
    EXPECT_TRUE(std::holds_alternative<FeedFresh>(load()));
}

TEST_F(FeedClientTest, NoConnectionIsOfflineWithOrWithoutTheKeptCopy)
{
    server.stop();
    EXPECT_TRUE(std::holds_alternative<FeedOffline>(load()));
    keep(feedLecturesDocument("2026-01-10T08:00:00Z", R"([{"id":"kept"}])"));
    const FeedLoad result = load();
    ASSERT_TRUE(std::holds_alternative<FeedCached>(result));
    EXPECT_TRUE(std::get<FeedCached>(result).offline);
    EXPECT_EQ(std::get<FeedCached>(result).snapshot.generatedAt, QDateTime(QDate(2026, 1, 10), QTime(8, 0), Qt::UTC));
}

TEST_F(FeedClientTest, AConnectionDroppedMidBodyCountsAsOffline)
{
    server.route("/feeds/lectures.json", [](const test::HttpRequest&) {
        test::HttpResponse response = test::HttpResponse::json(feedLecturesDocument());
        response.cutAfter = 10;
        return response;
    });
    EXPECT_TRUE(std::holds_alternative<FeedOffline>(load()));
}

TEST_F(FeedClientTest, AKeptCopyOfAnotherFeedIsNoKeptCopy)
{
    keep(R"({"version":1,"feed":"readings","generatedAt":"2026-03-01","items":[]})");
    serve("{}", 404);
    test::LogCapture log;
    EXPECT_TRUE(std::holds_alternative<FeedUnavailable>(load()));
    EXPECT_FALSE(log.linesStartingWith(QStringLiteral("feeds: kept lectures unreadable: ")).isEmpty());
}

TEST_F(FeedClientTest, ABuildWithoutAServerGoesStraightToTheKeptCopyAsOffline)
{
    HttpFeedClient none{QUrl(), dir.path(QStringLiteral("feeds")), test::directClient};
    EXPECT_TRUE(std::holds_alternative<FeedOffline>(test::wait(none.load(FeedName::lectures))));
    keep(feedLecturesDocument());
    const FeedLoad result = test::wait(none.load(FeedName::lectures));
    ASSERT_TRUE(std::holds_alternative<FeedCached>(result));
    EXPECT_TRUE(std::get<FeedCached>(result).offline);
}

TEST(FeedValues, DatesReadAsTheEnvelopeAndItemsWriteThem)
{
    struct Case {
        const char* text;
        std::optional<QDateTime> utc;
    };
    const auto utc = [](int h, int m, int s = 0, int ms = 0) {
        return QDateTime(QDate(2025, 3, 1), QTime(h, m, s, ms), Qt::UTC);
    };
    const std::vector<Case> cases{
        {"2025-03-01T10:30:00Z", utc(10, 30)},
        {"2025-03-01 10:30Z", utc(10, 30)},
        {"2025-03-01T10:30:15.250Z", utc(10, 30, 15, 250)},
        {"2025-03-01T13:30:00+03:00", utc(10, 30)},
        {"2025-03-01T05:00:00-05:30", utc(10, 30)},
        {"2025-03-01", QDateTime(QDate(2025, 3, 1), QTime(0, 0), Qt::LocalTime).toUTC()},
        {"2025-03-01T10:30", QDateTime(QDate(2025, 3, 1), QTime(10, 30), Qt::LocalTime).toUTC()},
        {"yesterday", std::nullopt},
        {"2025-3-1", std::nullopt},
        {"2025-03-01T25:00Z", std::nullopt},
        {" 2025-03-01", std::nullopt},
        {"2025-03-01T10:30+24:00", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(feed::date(Json(c.text)), c.utc);
    }
    EXPECT_EQ(feed::date(Json(20250301)), std::nullopt);
}

TEST(FeedValues, TextsNumbersIdsAndFlagsTakeOnlyTheirOwnJsonTypes)
{
    const Json item = Json::parse(R"({"t":"  a b  ","blank":"   ","n":3.9,"neg":-2.7,"s":"3","big":1e300,
        "id":"abcDEF_-123","short":"abcDEF_-12","bad":"abcDEF_-12!","yes":true,"no":"true",
        "https":"HTTPS://example.org/x","http":"http://example.org/x","hostless":"https:///x"})");
    EXPECT_EQ(feed::text(item, "t"), u"a b");
    EXPECT_EQ(feed::text(item, "blank"), std::nullopt);
    EXPECT_EQ(feed::text(item, "n"), std::nullopt);
    EXPECT_EQ(feed::integer(item, "n"), 3);
    EXPECT_EQ(feed::integer(item, "neg"), -2);
    EXPECT_EQ(feed::integer(item, "s"), 0);
    EXPECT_EQ(feed::integer(item, "big"), 0);
    EXPECT_EQ(feed::integer(item, "missing"), 0);
    EXPECT_EQ(feed::videoId(item, "id"), u"abcDEF_-123");
    EXPECT_EQ(feed::videoId(item, "short"), std::nullopt);
    EXPECT_EQ(feed::videoId(item, "bad"), std::nullopt);
    EXPECT_TRUE(feed::flag(item, "yes"));
    EXPECT_FALSE(feed::flag(item, "no"));
    EXPECT_TRUE(feed::https(item, "https").has_value());
    EXPECT_FALSE(feed::https(item, "http").has_value());
    EXPECT_FALSE(feed::https(item, "hostless").has_value());
    EXPECT_EQ(feed::youtubeVideo(QStringLiteral("abcDEF_-123")).toString(),
              u"https://www.youtube.com/watch?v=abcDEF_-123");
}

} // namespace
} // namespace zorva
