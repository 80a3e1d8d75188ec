/*
 * Drives the HTTP feed client against loopback servers and checks which result each load ends in,
 * what is left on disk and what is logged. One fixture covers snapshots, planting bytes in the
 * kept folder or changing the server's route before each load; the other covers mirrored files and
 * thumbnails under a fake clock, which moves the thumbnail rest and the pruning without real
 * waiting. Two further groups check the small readers that turn JSON values into dates, numbers,
 * ids and addresses. Client calls return coroutine tasks that test::wait turns into plain results,
 * so the steps of a test run in the order written.
 */
#include "content/feeds/feed_client.h"

#include "content/download/http_exchange.h"

#include "support/fake_clock.h"
#include "support/feed_server.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/argument_error.h"

#include <QFile>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTimer>

#include <gtest/gtest.h>


namespace zorva {
namespace {

// Builds an envelope by pasting text: `generatedAt` goes between quotes, while `items` goes in
// raw. That lets a test pass a date that does not exist or 5000 nested brackets without the helper
// objecting; a caller that wants a readable document must pass valid JSON for `items`.
QByteArray feedLecturesDocument(const QByteArray& generatedAt = "2026-03-01T09:05:00Z", const QByteArray& items = "[]")
{
    return R"({"version":1,"feed":"lectures","generatedAt":")" + generatedAt + R"(","items":)" + items + "}";
}

// Serves and keeps only the lectures feed, under the path and file name the client derives for it.
// No clock is passed, so this client runs on the machine's.
class FeedClientTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::HttpTestServer server;
    // Declared after `dir` and `server` because its initialiser calls both; members are
    // initialised in the order they are declared.
    HttpFeedClient client{server.url(QStringLiteral("/")), dir.path(QStringLiteral("feeds")), test::directClient};

    FeedLoad load(FeedName name = FeedName::lectures) { return test::wait(client.load(name)); }
    // Calling it again changes what the next load gets, which the table of failures relies on. The
    // handler copies the body and status, since it runs after this call has returned.
    void serve(const QByteArray& body, int status = 200)
    {
        server.route("/feeds/lectures.json",
                     [body, status](const test::HttpRequest&) { return test::HttpResponse::json(body, status); });
    }
    // Writes straight to the file the client falls back to, past the checks of a load, so a test
    // can also plant a copy that must be refused.
    void keep(const QByteArray& bytes) { dir.write(QStringLiteral("feeds/lectures.json"), bytes); }
};

TEST_F(FeedClientTest, AFreshSnapshotIsReadKeptAndAnswered)
{
    // 12:05 at +03:00 is 09:05 UTC, the time expected below. Of the six list entries only the
    // first and the last are objects.
    const QByteArray body = feedLecturesDocument(
        "2026-03-01T12:05:00+03:00", R"([{"id":"a"}, 7, "text", null, [1], {"id":"b","extra":{"x":1}}])");
    serve(body);
    const FeedLoad result = load();
    ASSERT_TRUE(std::holds_alternative<FeedFresh>(result));
    const FeedSnapshot& snapshot = std::get<FeedFresh>(result).snapshot;
    EXPECT_EQ(snapshot.generatedAt, QDateTime(QDate(2026, 3, 1), QTime(9, 5), Qt::UTC));
    // Checked apart from the value, because two QDateTimes compare equal when they name the same
    // instant, whatever their time spec.
    EXPECT_EQ(snapshot.generatedAt.timeSpec(), Qt::UTC);
    // Only the objects are items; what a screen makes of them is its own reader's work.
    ASSERT_EQ(snapshot.items.size(), 2u);
    // Index 1 after filtering, though the object stood sixth in the published list; unknown
    // members such as "extra" do no harm.
    EXPECT_EQ(snapshot.items[1]["id"], "b");
    // The kept file is the body byte for byte, with the entries that are no items still in it, and
    // not a document written anew from the snapshot.
    EXPECT_EQ(dir.read(QStringLiteral("feeds/lectures.json")), body);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().front().path, "/feeds/lectures.json");
    EXPECT_EQ(server.requests().front().header("user-agent"), "ZorvaDoderudaz");
}

TEST_F(FeedClientTest, EveryFeedHasItsOwnDocument)
{
    // Only paths are compared, since the host and port belong to the test server. The wire name is
    // not always the enumerator's: haramainLessons is published as haramain_lessons.
    EXPECT_EQ(client.addressOf(FeedName::lectures).path(), u"/feeds/lectures.json");
    EXPECT_EQ(client.addressOf(FeedName::readings).path(), u"/feeds/readings.json");
    EXPECT_EQ(client.addressOf(FeedName::haramainLessons).path(), u"/feeds/haramain_lessons.json");
    EXPECT_EQ(client.addressOf(FeedName::haramainImams).path(), u"/feeds/haramain_imams.json");
}

// Each answer the server can give wrongly, with and without a kept copy.
TEST_F(FeedClientTest, AServerOrFormatFailureFallsBackToTheKeptCopyAsNotOffline)
{
    // `what` names the case when a check fails; `log` is only the start of the expected line, so
    // the reader's own wording after "unreadable: " may change freely.
    struct Case {
        const char* what;
        QByteArray body;
        int status;
        const char* log;
    };
    // Trailing spaces are legal after a JSON document, so this body would parse; its size, the
    // limit plus the envelope's length, is the only reason to refuse it.
    const QByteArray oversize = feedLecturesDocument("2026-03-01", "[]") + QByteArray(HttpFeedClient::kMaxSnapshotBytes, ' ');
    // Each row aims at one rule. The 500 carries a perfectly good document, so the status alone
    // must refuse it. The NUL row gives its length, 13 + 1 + 2 = 16 bytes, because a QByteArray
    // made from a bare literal would end at the NUL. Version 1.0 equals 1 as a number, yet is
    // refused for not being written as an integer.
    const std::vector<Case> cases{
        {"a 404", "{}", 404, "feeds: lectures answered HTTP 404"},
        {"a 500", feedLecturesDocument(), 500, "feeds: lectures answered HTTP 500"},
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
        {"more than 12 MiB", oversize, 200, "feeds: lectures answered more than the most a snapshot weighs"},
    };
    const QByteArray kept = feedLecturesDocument("2026-01-10T08:00:00Z", R"([{"id":"kept"}])");
    // Every row is loaded twice: with nothing kept it must end as FeedUnavailable, and with a good
    // copy in place as FeedCached.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous round leaves its kept copy behind; without this removal the first load
        // would answer FeedCached.
        QFile::remove(dir.path(QStringLiteral("feeds/lectures.json")));
        serve(c.body, c.status);
        {
            test::LogCapture log;
            EXPECT_TRUE(std::holds_alternative<FeedUnavailable>(load()));
            EXPECT_FALSE(log.linesStartingWith(QString::fromUtf8(c.log)).isEmpty()) << log.lines().join('\n').toStdString();
        }
        // A refused body is not kept even when there is no earlier copy it could damage.
        EXPECT_FALSE(dir.exists(QStringLiteral("feeds/lectures.json")));
        keep(kept);
        const FeedLoad fallback = load();
        ASSERT_TRUE(std::holds_alternative<FeedCached>(fallback));
        // The server did answer, only wrongly, so the screen must not be told that the computer is
        // offline.
        EXPECT_FALSE(std::get<FeedCached>(fallback).offline);
        EXPECT_EQ(std::get<FeedCached>(fallback).snapshot.items.at(0)["id"], "kept");
        // A bad publication never replaces the last good copy.
        EXPECT_EQ(dir.read(QStringLiteral("feeds/lectures.json")), kept);
    }
}

TEST_F(FeedClientTest, ASnapshotOfExactlyTheLimitIsAccepted)
{
    // The padding goes inside a string value, so the document stays valid at any length. `"pad":"`
    // is 7 characters long, which puts the insertion point between the two quotes; the earlier
    // "pad", the value of "id", is followed by a comma and does not match the search.
    QByteArray body = feedLecturesDocument("2026-03-01", R"([{"id":"pad","pad":""}])");
    const qint64 missing = HttpFeedClient::kMaxSnapshotBytes - body.size();
    body.insert(body.indexOf(R"("pad":"")") + 7, QByteArray(missing, 'x'));
    // Guards the arithmetic above: one byte too few would no longer test the boundary, and one too
    // many would be refused rightly.
    ASSERT_EQ(body.size(), HttpFeedClient::kMaxSnapshotBytes);
    serve(body);
    EXPECT_TRUE(std::holds_alternative<FeedFresh>(load()));
}

TEST_F(FeedClientTest, NoConnectionIsOfflineWithOrWithoutTheKeptCopy)
{
    // With the server stopped the first load has no copy to fall back to; the second differs only
    // by the copy planted in between.
    server.stop();
    EXPECT_TRUE(std::holds_alternative<FeedOffline>(load()));
    keep(feedLecturesDocument("2026-01-10T08:00:00Z", R"([{"id":"kept"}])"));
    const FeedLoad result = load();
    ASSERT_TRUE(std::holds_alternative<FeedCached>(result));
    EXPECT_TRUE(std::get<FeedCached>(result).offline);
    // The date is the kept copy's own `generatedAt`, so a screen can tell how old its content is,
    // and not the time of the failed load.
    EXPECT_EQ(std::get<FeedCached>(result).snapshot.generatedAt, QDateTime(QDate(2026, 1, 10), QTime(8, 0), Qt::UTC));
}

TEST_F(FeedClientTest, AConnectionDroppedMidBodyCountsAsOffline)
{
    // The status is 200 and the document valid, but the connection ends after 10 bytes. That must
    // count as a lost connection and not as an unreadable snapshot, which would give
    // FeedUnavailable.
    server.route("/feeds/lectures.json", [](const test::HttpRequest&) {
        test::HttpResponse response = test::HttpResponse::json(feedLecturesDocument());
        response.cutAfter = 10;
        return response;
    });
    EXPECT_TRUE(std::holds_alternative<FeedOffline>(load()));
}

// A server that keeps sending a few bytes at a time never stalls the exchange, so
// only the limit on the whole exchange ends it.
TEST_F(FeedClientTest, AFeedThatTricklesPastTheWholeExchangeLimitIsATimeOut)
{
    // The default document is 79 bytes, so 4 bytes every 20 ms make 20 pieces and take about 400
    // ms. That is well past the 150 ms set for the whole body, while each pause stays far under
    // the 5 s idle limit.
    server.route("/feeds/lectures.json", [](const test::HttpRequest&) {
        test::HttpResponse response = test::HttpResponse::json(feedLecturesDocument());
        response.pieceBytes = 4;
        response.pieceDelayMs = 20;
        return response;
    });
    // Far below the trickle's pace, so the idle limit alone never ends it.
    client.setTimeLimits({.connect = std::chrono::seconds(5), .idle = std::chrono::seconds(5),
                          .wholeBody = std::chrono::milliseconds(150)});
    {
        test::LogCapture log;
        EXPECT_TRUE(std::holds_alternative<FeedOffline>(load()));
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("feeds: lectures timed out: ")).size(), 1)
            << log.lines().join('\n').toStdString();
    }
    // What had arrived before the limit is dropped and leaves no file behind.
    EXPECT_FALSE(dir.exists(QStringLiteral("feeds/lectures.json")));
    keep(feedLecturesDocument("2026-01-10T08:00:00Z", R"([{"id":"kept"}])"));
    const FeedLoad fallback = load();
    ASSERT_TRUE(std::holds_alternative<FeedCached>(fallback));
    EXPECT_TRUE(std::get<FeedCached>(fallback).offline);

    // The same trickle within the limit is a fresh copy.
    client.setTimeLimits({.connect = std::chrono::seconds(5), .idle = std::chrono::seconds(5),
                          .wholeBody = std::chrono::seconds(20)});
    // The route has not changed since the time-out; only the raised whole-body limit makes the
    // difference.
    EXPECT_TRUE(std::holds_alternative<FeedFresh>(load()));
}

TEST_F(FeedClientTest, AKeptCopyOfAnotherFeedIsNoKeptCopy)
{
    // The envelope is valid in itself but names readings while lying in the lectures file. The
    // feed name is checked on kept copies too, so the load ends as if nothing were kept.
    keep(R"({"version":1,"feed":"readings","generatedAt":"2026-03-01","items":[]})");
    serve("{}", 404);
    test::LogCapture log;
    EXPECT_TRUE(std::holds_alternative<FeedUnavailable>(load()));
    EXPECT_FALSE(log.linesStartingWith(QStringLiteral("feeds: kept lectures unreadable: ")).isEmpty());
}

TEST_F(FeedClientTest, ABuildWithoutAServerGoesStraightToTheKeptCopyOrSaysItHasNone)
{
    // FeedNoServer appears only while nothing is kept. Once a copy exists the load answers
    // FeedCached with `offline` set, though no fetch was attempted.
    HttpFeedClient none{QUrl(), dir.path(QStringLiteral("feeds")), test::directClient};
    EXPECT_TRUE(std::holds_alternative<FeedNoServer>(test::wait(none.load(FeedName::lectures))));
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
    // The offsets are subtracted: 13:30+03:00 and 05:00-05:30 both come to 10:30 UTC. A text
    // without a zone is local time, so those expectations are built through Qt::LocalTime and hold
    // in whatever zone the tests run. Unpadded parts, a leading blank, hour 25 and an offset of 24
    // hours are refused, not repaired.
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
    // A number is not taken for a date, even when its digits spell one.
    EXPECT_EQ(feed::date(Json(20250301)), std::nullopt);
}

TEST(FeedValues, TextsNumbersIdsAndFlagsTakeOnlyTheirOwnJsonTypes)
{
    const Json item = Json::parse(R"({"t":"  a b  ","blank":"   ","n":3.9,"neg":-2.7,"s":"3","big":1e300,
        "id":"abcDEF_-123","short":"abcDEF_-12","bad":"abcDEF_-12!","yes":true,"no":"true",
        "https":"HTTPS://example.org/x","http":"http://example.org/x","hostless":"https:///x"})");
    // Blanks are trimmed at the ends and kept inside; a text of blanks alone counts as absent.
    EXPECT_EQ(feed::text(item, "t"), u"a b");
    EXPECT_EQ(feed::text(item, "blank"), std::nullopt);
    EXPECT_EQ(feed::text(item, "n"), std::nullopt);
    // Fractions are cut toward zero: 3.9 gives 3 and -2.7 gives -2, where rounding down would give
    // -3.
    EXPECT_EQ(feed::integer(item, "n"), 3);
    EXPECT_EQ(feed::integer(item, "neg"), -2);
    // Text, a number too large for the result and a missing member all read as 0, so a caller
    // cannot tell them from a published 0.
    EXPECT_EQ(feed::integer(item, "s"), 0);
    EXPECT_EQ(feed::integer(item, "big"), 0);
    EXPECT_EQ(feed::integer(item, "missing"), 0);
    // An id has exactly 11 characters. "short" has 10; "bad" has 11 but ends in a character that
    // is not allowed.
    EXPECT_EQ(feed::videoId(item, "id"), u"abcDEF_-123");
    EXPECT_EQ(feed::videoId(item, "short"), std::nullopt);
    EXPECT_EQ(feed::videoId(item, "bad"), std::nullopt);
    EXPECT_TRUE(feed::flag(item, "yes"));
    EXPECT_FALSE(feed::flag(item, "no"));
    // The scheme is matched whatever its case, but an address with an empty host is refused even
    // under https.
    EXPECT_TRUE(feed::https(item, "https").has_value());
    EXPECT_FALSE(feed::https(item, "http").has_value());
    EXPECT_FALSE(feed::https(item, "hostless").has_value());
    EXPECT_EQ(feed::youtubeVideo(QStringLiteral("abcDEF_-123")).toString(),
              u"https://www.youtube.com/watch?v=abcDEF_-123");
}

// Files mirrored under the feeds folder and thumbnails, against the https content
// server as the client sees it in the build: its own host and port.
class FeedFilesTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::FeedServer server;
    // Declared before `client`, which holds a pointer to it: members are destroyed in reverse
    // order, so the clock outlives its user.
    test::FakeClock clock;
    HttpFeedClient client{server.root(), dir.path(QStringLiteral("feeds")), test::directClient, &clock};

    // The two name shapes these tests use for thumbnails: 11 characters like a video id, and 32
    // lower-case hexadecimal digits.
    static inline const QString kVideo = QStringLiteral("abcDEF_-123");
    static inline const QString kPicture = QStringLiteral("0123456789abcdef0123456789abcdef");

    std::optional<QByteArray> thumb(const QString& name, bool reciterPhoto = false)
    {
        return test::wait(client.thumbnail(name, reciterPhoto));
    }
};

TEST_F(FeedFilesTest, OnlyFilesUnderTheFeedsFolderOfTheServerItselfAreMirrored)
{
    // The accepted address is the base for most of the refused ones; each of those changes a
    // single part, so a wrong acceptance points to one rule.
    const QUrl file = server.address(QStringLiteral("/feeds/sounds/u_abcdefghijkl.mp3"));
    EXPECT_TRUE(client.isMirrored(file));
    QUrl otherPort = file;
    otherPort.setPort(file.port() + 1);
    QUrl http = file;
    http.setScheme(QStringLiteral("http"));
    QUrl query = file;
    query.setQuery(QStringLiteral("x=1"));
    QUrl fragment = file;
    fragment.setFragment(QStringLiteral("x"));
    QUrl otherHost = file;
    otherHost.setHost(QStringLiteral("127.0.0.1"));
    const std::vector<std::pair<const char*, QUrl>> refused{
        {"the feeds folder itself", server.address(QStringLiteral("/feeds/"))},
        {"outside the feeds folder", server.address(QStringLiteral("/other/a.mp3"))},
        {"another port", otherPort},
        {"http", http},
        {"a query", query},
        {"a fragment", fragment},
        {"another host", otherHost},
    };
    for (const auto& [what, address] : refused)
        EXPECT_FALSE(client.isMirrored(address)) << what;

    // A server that names no port: 443 written out is the same address, any other port is not.
    HttpFeedClient built{QUrl(QStringLiteral("https://content.example/")), dir.path(QStringLiteral("b"))};
    EXPECT_TRUE(built.isMirrored(QUrl(QStringLiteral("https://content.example:443/feeds/x.jpg"))));
    EXPECT_TRUE(built.isMirrored(QUrl(QStringLiteral("https://CONTENT.example/feeds/x.jpg"))));
    EXPECT_FALSE(built.isMirrored(QUrl(QStringLiteral("https://content.example:8443/feeds/x.jpg"))));
    // The wait stands inside the macro because a coroutine's exception surfaces when its task is
    // awaited, not necessarily when it is called. A wrong address is the caller's mistake and
    // throws, unlike a failed fetch, which gives an empty result.
    EXPECT_THROW(test::wait(built.fetchFile(QUrl(QStringLiteral("https://elsewhere.example/feeds/x.jpg")))), ArgumentError);
    EXPECT_THROW(test::wait(built.downloadFile(QUrl(QStringLiteral("http://content.example/feeds/x.mp4")),
                                               dir.path(QStringLiteral("x.mp4")), 1)),
                 ArgumentError);
}

TEST_F(FeedFilesTest, ADownloadIsPutInPlaceOnlyWhenItHasExactlyThePublishedSize)
{
    const QByteArray body(5000, 'v');
    server.serve("/feeds/backgrounds/v.mp4", body);
    const QUrl address = server.address(QStringLiteral("/feeds/backgrounds/v.mp4"));
    const QString target = dir.path(QStringLiteral("kept/backgrounds/v.mp4"));

    std::vector<double> fractions;
    EXPECT_TRUE(test::wait(client.downloadFile(address, target, body.size(), [&](double f) { fractions.push_back(f); })));
    EXPECT_EQ(dir.read(QStringLiteral("kept/backgrounds/v.mp4")), body);
    ASSERT_FALSE(fractions.empty());
    // Progress is a fraction of the published size and must end at exactly 1, so that a progress
    // bar can fill up.
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);

    // Shorter and longer than published: the kept file stays as it was, and no
    // partial file is left beside it.
    for (const qint64 expected : {body.size() + 1, body.size() - 1}) {
        // With 5000 bytes served, 5001 and 4999 are asked for. The first comes up short and logs
        // the count it got against the one expected; the second is logged as larger than
        // published.
        test::LogCapture log;
        EXPECT_FALSE(test::wait(client.downloadFile(address, target, expected))) << expected;
        EXPECT_EQ(dir.read(QStringLiteral("kept/backgrounds/v.mp4")), body);
        EXPECT_EQ(test::filesUnder(dir.path(QStringLiteral("kept"))), QStringList{QStringLiteral("backgrounds/v.mp4")});
        const QString why = expected > body.size() ? QStringLiteral(" bytes, not ") : QStringLiteral(" answered larger than published");
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("feeds: ") + address.toString()).size(), 1)
            << log.lines().join('\n').toStdString();
        EXPECT_TRUE(log.lines().join('\n').contains(why)) << log.lines().join('\n').toStdString();
    }
    server.serve("/feeds/backgrounds/v.mp4", "gone", 404);
    EXPECT_FALSE(test::wait(client.downloadFile(address, target, body.size())));
    // The same 404 shows in two ways: false from the download, an empty optional from the fetch.
    EXPECT_EQ(test::wait(client.fetchFile(address)), std::nullopt);
    server.serve("/feeds/backgrounds/v.mp4", body);
    EXPECT_EQ(test::wait(client.fetchFile(address)), body);
}

TEST_F(FeedFilesTest, OnlyWholeBodyFetchesHaveALimitOnTheWholeExchange)
{
    const QByteArray body(400, 'v');
    const QByteArray jpeg = test::feedJpegBytes();
    ASSERT_FALSE(jpeg.isEmpty());
    const auto trickle = [](const QByteArray& bytes, const QByteArray& type) {
        test::HttpResponse response = test::HttpResponse::text(200, bytes, type);
        // A twentieth of the body every 20 ms takes about 400 ms whatever its size; for the
        // 400-byte video that is 20 bytes a piece. The lower bound of 1 keeps a body under 20
        // bytes from getting pieces of 0.
        response.pieceBytes = std::max<qint64>(bytes.size() / 20, 1);
        response.pieceDelayMs = 20;
        return response;
    };
    // These handlers capture locals by reference, which holds only because every request is made
    // before the test body ends.
    server.http().route("/feeds/backgrounds/v.mp4", [&](const test::HttpRequest&) { return trickle(body, "video/mp4"); });
    server.http().route("/feeds/thumbs/" + kVideo.toUtf8() + ".jpg",
                        [&](const test::HttpRequest&) { return trickle(jpeg, "image/jpeg"); });
    // Served whole and at once, so if this thumbnail fails below, the rest period is the only
    // possible cause.
    server.serve("/feeds/thumbs/xxxxxxxxxxx.jpg", jpeg);
    client.setTimeLimits({.connect = std::chrono::seconds(5), .idle = std::chrono::seconds(5),
                          .wholeBody = std::chrono::milliseconds(150)});
    const QUrl address = server.address(QStringLiteral("/feeds/backgrounds/v.mp4"));
    {
        test::LogCapture log;
        EXPECT_EQ(test::wait(client.fetchFile(address)), std::nullopt);
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("feeds: ") + address.toString() + QStringLiteral(" timed out: ")).size(), 1)
            << log.lines().join('\n').toStdString();
    }
    // A trickled thumbnail is a time-out like any other: thumbnails rest after it.
    EXPECT_EQ(thumb(kVideo), std::nullopt);
    // The fake clock is not advanced in this test, so the rest begun by the time-out is still
    // running, and the request count of 0 shows the server was not even asked.
    EXPECT_EQ(thumb(QStringLiteral("xxxxxxxxxxx")), std::nullopt);
    EXPECT_EQ(server.requests("/feeds/thumbs/xxxxxxxxxxx.jpg"), 0);
    // A large download may take as long as it needs while bytes keep coming.
    const QString target = dir.path(QStringLiteral("kept/v.mp4"));
    // The very address and pace that timed out in fetchFile; only the idle limit applies to a
    // download.
    EXPECT_TRUE(test::wait(client.downloadFile(address, target, body.size())));
    EXPECT_EQ(dir.read(QStringLiteral("kept/v.mp4")), body);
}

// A reply cut while bytes wait in its buffer (the whole-exchange limit aborts it) still
// counts them, but hands none out: reading it ends with its failure instead of
// spinning on empty reads.
TEST_F(FeedFilesTest, ReadingAReplyAbortedWithBytesBufferedEndsWithItsFailure)
{
    // 4000 bytes in pieces of 200 every 50 ms last about a second, so the reply is still open when
    // its first bytes arrive.
    server.http().route("/feeds/backgrounds/v.mp4", [](const test::HttpRequest&) {
        test::HttpResponse response = test::HttpResponse::text(200, QByteArray(4000, 'v'), "video/mp4");
        response.pieceBytes = 200;
        response.pieceDelayMs = 50;
        return response;
    });
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(server.address(QStringLiteral("/feeds/backgrounds/v.mp4"))));
    http::ReplyWait wait(reply);
    // The first bytes in the reply's buffer, none of them read, the rest still coming.
    QEventLoop first;
    QObject::connect(reply, &QNetworkReply::readyRead, &first, &QEventLoop::quit);
    // Ends the local loop if no byte ever comes, so the assertions below fail instead of the test
    // hanging.
    QTimer::singleShot(20000, &first, &QEventLoop::quit);
    first.exec();
    // Both conditions are needed for the case under test: an empty buffer or a finished reply
    // would make the abort below prove nothing.
    ASSERT_GT(reply->bytesAvailable(), 0);
    ASSERT_FALSE(reply->isFinished());
    reply->abort();
    int emptyChunks = 0;
    QByteArray read;
    QCoro::Task<> reading = http::readBody(
        reply, wait,
        [&](const QByteArray& chunk) {
            read += chunk;
            // A loop spinning on empty reads would not return to the event loop, so no timer could
            // stop it; the hundredth empty chunk breaks it with an exception of another type than
            // the expected NetworkFailure.
            if (chunk.isEmpty() && ++emptyChunks == 100)
                throw std::logic_error("read on with nothing to read");
        },
        std::chrono::seconds(5));
    try {
        test::wait(std::move(reading));
        ADD_FAILURE() << "an aborted reply read as whole";
    } catch (const http::NetworkFailure&) {
    } catch (const std::logic_error& error) {
        ADD_FAILURE() << error.what();
    }
    EXPECT_EQ(emptyChunks, 0);
    reply->deleteLater();
}

TEST_F(FeedFilesTest, FourThumbnailsAreFetchedAtOnceAndTheRestWaitInTurn)
{
    const QByteArray jpeg = test::feedJpegBytes();
    ASSERT_FALSE(jpeg.isEmpty());
    QStringList names;
    for (int i = 0; i < 6; ++i) {
        // "thumb", one digit and five underscores make 11 characters, the shape of a video id.
        names << QStringLiteral("thumb%1_____").arg(i).left(11);
        test::HttpResponse slow = test::HttpResponse::text(200, jpeg, "image/jpeg");
        // Holds the first four answers back long enough for the counters to be read while they are
        // still under way.
        slow.delayMs = 300;
        server.http().route("/feeds/thumbs/" + names.back().toUtf8() + ".jpg", [slow](const test::HttpRequest&) { return slow; });
    }
    std::vector<QCoro::Task<std::optional<QByteArray>>> fetches;
    for (const QString& name : names)
        fetches.push_back(client.thumbnail(name, false));
    // QCoro tasks start when called and run to their first suspension, so the turns are already
    // shared out before anything is awaited.
    EXPECT_EQ(client.thumbnailFetchesRunning(), 4);
    EXPECT_EQ(client.thumbnailFetchesWaiting(), 2);
    for (auto& fetch : fetches)
        EXPECT_EQ(test::wait(std::move(fetch)), jpeg);
    EXPECT_EQ(client.thumbnailFetchesRunning(), 0);
    EXPECT_EQ(client.thumbnailFetchesWaiting(), 0);
    // The first four went out before the last two.
    const QList<test::HttpRequest> requests = server.http().requests();
    ASSERT_EQ(requests.size(), 6);
    // The two late requests may reach the server in either order, so each position accepts either
    // name.
    for (const int late : {4, 5})
        EXPECT_TRUE(requests[late].path.contains("thumb4") || requests[late].path.contains("thumb5")) << requests[late].path.data();
    EXPECT_EQ(test::filesUnder(dir.path(QStringLiteral("feeds/thumbs"))).size(), 6);
}

TEST_F(FeedFilesTest, AfterAConnectionFailureThumbnailsRestForAMinuteButKeptOnesStillShow)
{
    const QByteArray jpeg = test::feedJpegBytes();
    // The JPEG check applies to what is fetched, not to what is already kept; these bytes also
    // make the kept answer impossible to mistake for a served one.
    dir.write(QStringLiteral("feeds/thumbs/") + kPicture + QStringLiteral(".jpg"), "kept, not even a JPEG");
    test::HttpResponse dropped = test::HttpResponse::text(200, jpeg, "image/jpeg");
    dropped.cutAfter = 3;
    server.http().route("/feeds/thumbs/zzzzzzzzzzz.jpg", [dropped](const test::HttpRequest&) { return dropped; });
    const QByteArray path = "/feeds/thumbs/" + kVideo.toUtf8() + ".jpg";
    server.serve(path, jpeg);

    EXPECT_EQ(thumb(QStringLiteral("zzzzzzzzzzz")), std::nullopt);
    // 59 s is still inside the 60 s rest; the 2 s added further down make 61 and end it.
    clock.advance(std::chrono::seconds(59));
    EXPECT_EQ(thumb(kVideo), std::nullopt);
    EXPECT_EQ(server.requests(path), 0) << "no request while thumbnails rest";
    // The kept folder is looked up before the rest is considered, so known pictures go on showing
    // during it.
    EXPECT_EQ(thumb(kPicture), QByteArray("kept, not even a JPEG")) << "a kept one is served as it is";
    clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(thumb(kVideo), jpeg);

    // A wrong answer is no reason to rest.
    server.serve("/feeds/thumbs/yyyyyyyyyyy.jpg", "no", 500);
    EXPECT_EQ(thumb(QStringLiteral("yyyyyyyyyyy")), std::nullopt);
    // Asked for right after the 500 with the clock standing still: this would fail if a wrong
    // answer started a rest.
    server.serve("/feeds/thumbs/xxxxxxxxxxx.jpg", jpeg);
    EXPECT_EQ(thumb(QStringLiteral("xxxxxxxxxxx")), jpeg);
}

TEST_F(FeedFilesTest, ThumbnailsAndReciterPhotosShareTheKeptFolderAndOnlyJpegsAreKept)
{
    const QByteArray jpeg = test::feedJpegBytes();
    server.serve("/feeds/reciter_photos/" + kPicture.toUtf8() + ".jpg", jpeg);
    server.serve("/feeds/thumbs/" + kVideo.toUtf8() + ".jpg", "<html>not a picture</html>");
    EXPECT_EQ(thumb(kPicture, true), jpeg);
    // The photo fetched just before answers for the thumbnail of the same name, since a kept
    // file's name does not record which of the two kinds it was.
    EXPECT_EQ(thumb(kPicture, false), jpeg);
    EXPECT_EQ(server.requests("/feeds/reciter_photos/" + kPicture.toUtf8() + ".jpg"), 1);
    EXPECT_EQ(server.http().requests().size(), 1) << "the thumbnail came from the kept folder";
    {
        test::LogCapture log;
        EXPECT_EQ(thumb(kVideo), std::nullopt);
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("feeds: ")).size(), 1);
    }
    EXPECT_FALSE(dir.exists(QStringLiteral("feeds/thumbs/") + kVideo + QStringLiteral(".jpg")));
    // The name becomes part of a file path and an address, so anything outside the known shapes is
    // an error of the caller, and upper-case hexadecimal digits are outside them too.
    EXPECT_THROW(thumb(QStringLiteral("../../etc/passwd")), ArgumentError);
    EXPECT_THROW(thumb(kPicture.toUpper()), ArgumentError);
}

TEST_F(FeedFilesTest, KeptThumbnailsOlderThanNinetyDaysArePrunedOnceARun)
{
    // Ages are counted back from the fake clock. The time is set after the content is written, as
    // writing would renew it. A failed ASSERT here leaves only the lambda, not the test.
    const auto age = [&](const QString& name, qint64 days) {
        const QString path = dir.write(QStringLiteral("feeds/thumbs/") + name, "old");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(clock.now().addDays(-days).addSecs(days == 90 ? 60 : 0), QFileDevice::FileModificationTime));
    };
    age(kPicture + QStringLiteral(".jpg"), 91);
    age(QStringLiteral("aaaaaaaaaaa.jpg"), 90); // a minute short of 90 days
    // Leftovers of unfinished writes age out as well; pruning is not limited to names ending in
    // .jpg.
    age(QStringLiteral("bbbbbbbbbbb.jpg.part"), 200);
    QDir().mkpath(dir.path(QStringLiteral("feeds/thumbs/folder")));
    server.serve("/feeds/thumbs/" + kVideo.toUtf8() + ".jpg", test::feedJpegBytes());
    // Asking for a thumbnail is what sets off the pruning; nothing else in the test calls for it.
    EXPECT_TRUE(thumb(kVideo).has_value());
    QStringList left = test::filesUnder(dir.path(QStringLiteral("feeds/thumbs")));
    EXPECT_EQ(left, (QStringList{QStringLiteral("aaaaaaaaaaa.jpg"), kVideo + QStringLiteral(".jpg")}));
    EXPECT_TRUE(QFileInfo(dir.path(QStringLiteral("feeds/thumbs/folder"))).isDir());
    // Once a run: a file that grows old later stays until the next start.
    clock.advance(std::chrono::hours(24 * 2));
    // By now this file is just under 92 days old and past the limit, yet it is still answered from
    // the kept folder, because the pruning of this client has already run.
    EXPECT_TRUE(thumb(QStringLiteral("aaaaaaaaaaa")).has_value());
    EXPECT_EQ(test::filesUnder(dir.path(QStringLiteral("feeds/thumbs"))).size(), 2);
}

} // namespace
} // namespace zorva
