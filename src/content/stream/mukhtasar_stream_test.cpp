/*
 * Checks the podcast feed reader at three depths: parse() on plain strings, httpGet() against a
 * loopback server, and episodeOf() on a stream whose fetch is a lambda, so that no network is
 * involved and reads can be counted. The failure cases turn on the two flags of
 * MukhtasarFeedException: offline when no answer came, feedUnset when there was no address to ask.
 * The failing HTTP cases also check the log, which is cleared before each of them so that a count
 * of one line belongs to one read.
 */
#include "content/stream/mukhtasar_stream.h"

#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::HttpResponse;

QString realShapedFeed()
{
    QFile file(QDir(::test::sourceDir()).filePath(QStringLiteral("src/content/stream/testdata/short_tafsir_feed.rss")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

// The 500 ms response limit has to stay well below the 3000 ms delay of the slow route, or that
// case would succeed instead of timing out. maxBytes keeps its default of 8 MiB, on which the
// oversized case depends.
MukhtasarFeedOptions quickOptions()
{
    MukhtasarFeedOptions options;
    options.client = &test::directClient;
    options.connect = std::chrono::milliseconds(2000);
    options.response = std::chrono::milliseconds(500);
    return options;
}

// The offline flag of a read's failure; none when it succeeded.
std::optional<bool> failureOf(QCoro::Task<QString> task)
{
    try {
        test::wait(std::move(task));
    } catch (const MukhtasarFeedException& error) {
        return error.offline();
    }
    return std::nullopt;
}

} // namespace

TEST(MukhtasarStream, ParsesARealShapedFeed)
{
    const QHash<int, QUrl> episodes = MukhtasarStream::parse(realShapedFeed());
    const QHash<int, QUrl> expected = {
        // The first item of 001 is skipped for its http address; the second wins over the third.
        {1, QUrl(QStringLiteral("https://media.podcast.example/ep/001.mp3?token=a&source=feed"))},
        {2, QUrl(QStringLiteral("https://media.podcast.example/ep/002.mp3"))},
        // "&amp;amp;" is one level of escaping less, not two.
        {4, QUrl(QStringLiteral("https://media.podcast.example/ep/004%20part.mp3?a=1&amp;b=<2>&c=\"3\""),
                 QUrl::TolerantMode)},
        {114, QUrl(QStringLiteral("https://media.podcast.example/ep/114.mp3"))},
    };
    EXPECT_EQ(episodes, expected);
    EXPECT_EQ(episodes.value(1).query(), QStringLiteral("token=a&source=feed"));
}

TEST(MukhtasarStream, ParseTitleAndAddressRules)
{
    const auto one = [](const QString& title, const QString& url) {
        return MukhtasarStream::parse(QStringLiteral("<rss><item><title>%1</title><enclosure url=\"%2\"/></item></rss>")
                                          .arg(title, url));
    };
    const QUrl address(QStringLiteral("https://a.example/x.mp3"));
    EXPECT_EQ(one(QStringLiteral("002 first"), address.toString()), (QHash<int, QUrl>{{2, address}}));
    EXPECT_EQ(one(QStringLiteral("<![CDATA[ part 036 ]]>"), address.toString()), (QHash<int, QUrl>{{36, address}}));
    EXPECT_TRUE(one(QStringLiteral("1999 - only four digits"), address.toString()).isEmpty());
    EXPECT_TRUE(one(QStringLiteral("000 zero"), address.toString()).isEmpty());
    // 7 is a valid surah, yet one digit is not enough: the title must carry the number with three
    // digits.
    EXPECT_TRUE(one(QStringLiteral("surah 7"), address.toString()).isEmpty());
    // The title is valid here and in the next check, so only the scheme of the address can be the
    // reason for the refusal.
    EXPECT_TRUE(one(QStringLiteral("002"), QStringLiteral("http://a.example/x.mp3")).isEmpty());
    EXPECT_TRUE(one(QStringLiteral("002"), QStringLiteral("ftp://a.example/x.mp3")).isEmpty());
    EXPECT_TRUE(MukhtasarStream::parse(QStringLiteral("<html>not a feed</html>")).isEmpty());
    EXPECT_TRUE(MukhtasarStream::parse(QString()).isEmpty());
}

TEST(MukhtasarStream, HttpGetTellsOfflineFromUnusable)
{
    test::HttpTestServer server;
    const QByteArray feed = realShapedFeed().toUtf8();
    server.route("/feed.rss", [&feed](const test::HttpRequest&) { return HttpResponse::text(200, feed, "application/rss+xml"); });
    server.route("/missing.rss", [](const test::HttpRequest&) { return HttpResponse::text(404, "gone"); });
    HttpResponse cut = HttpResponse::text(200, feed);
    // The head arrives whole and the body stops early, so the server counts as reached and the
    // failure is not offline.
    cut.cutAfter = 300;
    server.route("/cut.rss", [cut](const test::HttpRequest&) { return cut; });
    // 9 MiB of blanks is 9437184 bytes, past the default limit of 8388608.
    HttpResponse huge = HttpResponse::text(200, QByteArray(9 * 1024 * 1024, ' '));
    server.route("/huge.rss", [huge](const test::HttpRequest&) { return huge; });
    HttpResponse slow = HttpResponse::text(200, feed);
    // Longer than the response limit, so not even the head arrives in time; that is why this case
    // is offline while the cut body is not.
    slow.delayMs = 3000;
    server.route("/slow.rss", [slow](const test::HttpRequest&) { return slow; });
    // Malformed UTF-8 is replaced, not refused.
    server.route("/latin1.rss", [](const test::HttpRequest&) { return HttpResponse::text(200, "caf\xe9"); });

    test::LogCapture log;
    EXPECT_EQ(test::wait(MukhtasarStream::httpGet(server.url(QStringLiteral("/feed.rss")), quickOptions())),
              QString::fromUtf8(feed));
    const test::HttpRequest sent = server.requests().last();
    EXPECT_EQ(sent.header("accept"), QByteArray("application/rss+xml, application/xml, text/xml"));
    EXPECT_EQ(sent.header("user-agent"), QByteArray("ZorvaDoderudaz"));
    // 0xE9 opens a three-byte UTF-8 sequence that never continues, so this one byte becomes one
    // U+FFFD.
    EXPECT_EQ(test::wait(MukhtasarStream::httpGet(server.url(QStringLiteral("/latin1.rss")), quickOptions())),
              QStringLiteral("caf\uFFFD"));

    struct Case {
        const char* path;
        bool offline;
        const char* logged;
    };
    const Case cases[] = {
        {"/missing.rss", false, "stream: the Mukhtasar feed answered 404"},
        {"/cut.rss", false, "stream: the Mukhtasar feed broke off: "},
        {"/huge.rss", false, nullptr},
        {"/slow.rss", true, "stream: the Mukhtasar feed timed out: "},
    };
    for (const Case& c : cases) {
        log.clear();
        // A read that succeeds gives an empty optional, which equals neither true nor false, so an
        // unexpected success fails the case too.
        EXPECT_EQ(failureOf(MukhtasarStream::httpGet(server.url(QString::fromLatin1(c.path)), quickOptions())), c.offline)
            << c.path;
        if (c.logged) {
            EXPECT_EQ(log.linesStartingWith(QString::fromLatin1(c.logged)).size(), 1) << c.path;
        }
    }
    const QUrl gone = server.url(QStringLiteral("/feed.rss"));
    server.stop();
    log.clear();
    EXPECT_EQ(failureOf(MukhtasarStream::httpGet(gone, quickOptions())), true);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("stream: the Mukhtasar feed is unreachable: ")).size(), 1);
}

TEST(MukhtasarStream, OneReadServesEveryCallerAndOnlyAFailedReadIsRepeated)
{
    int fetches = 0;
    bool failNext = true;
    MukhtasarStream stream(QUrl(QStringLiteral("https://podcast.example/feed.rss")),
                           [&fetches, &failNext](QUrl) -> QCoro::Task<QString> {
                               ++fetches;
                               // The pause keeps the first read open while the second caller
                               // arrives. Without it the first task would fail before the second
                               // began, and the second would start a read of its own.
                               co_await QCoro::sleepFor(std::chrono::milliseconds(20));
                               if (failNext) {
                                   // Cleared before the throw, so exactly one read fails and the
                                   // next succeeds.
                                   failNext = false;
                                   throw MukhtasarFeedException(true);
                               }
                               co_return realShapedFeed();
                           });
    // Two callers during a failing read: both fail with it.
    QCoro::Task<QUrl> first = stream.episodeOf(1);
    // QCoro tasks start running when they are created, so both calls are under way before either
    // is awaited.
    QCoro::Task<QUrl> second = stream.episodeOf(2);
    for (QCoro::Task<QUrl>* task : {&first, &second}) {
        try {
            test::wait(std::move(*task));
            ADD_FAILURE() << "the read failed";
        } catch (const MukhtasarFeedException& error) {
            EXPECT_TRUE(error.offline());
            EXPECT_EQ(error.toString(), QStringLiteral("MukhtasarFeedException(offline: true)"));
        }
    }
    EXPECT_EQ(fetches, 1);
    // Tried again, and kept for the run once it worked.
    EXPECT_EQ(test::wait(stream.episodeOf(2)), QUrl(QStringLiteral("https://media.podcast.example/ep/002.mp3")));
    EXPECT_EQ(test::wait(stream.episodeOf(114)), QUrl(QStringLiteral("https://media.podcast.example/ep/114.mp3")));
    try {
        // The feed was read well but has usable items only for 1, 2, 4 and 114. A missing episode
        // is an exception without the offline flag and, as the count of 2 below shows, does not
        // cause another read.
        test::wait(stream.episodeOf(3));
        ADD_FAILURE() << "surah 3 has no episode";
    } catch (const MukhtasarFeedException& error) {
        EXPECT_FALSE(error.offline());
    }
    EXPECT_EQ(fetches, 2);
}

TEST(MukhtasarStream, AFeedWithoutUsableEpisodesIsABadFeed)
{
    // The exchange succeeds and only the parsed map is empty; both flags stay false, which sets
    // this apart from a dead connection and from a build without a feed.
    MukhtasarStream stream(QUrl(QStringLiteral("https://podcast.example/feed.rss")),
                           [](QUrl) -> QCoro::Task<QString> { co_return QStringLiteral("<rss><channel/></rss>"); });
    try {
        test::wait(stream.episodeOf(1));
        ADD_FAILURE() << "an empty feed gives no episode";
    } catch (const MukhtasarFeedException& error) {
        EXPECT_FALSE(error.offline());
        EXPECT_FALSE(error.feedUnset());
    }
}

TEST(MukhtasarStream, WithoutAFeedNothingIsFetchedAndTheFailureSaysSo)
{
    int fetched = 0;
    MukhtasarStream stream(QUrl(), [&fetched](QUrl) -> QCoro::Task<QString> {
        ++fetched;
        co_return QString();
    });
    EXPECT_FALSE(stream.hasFeed());
    // Asked twice, because the refusal must repeat itself without a fetch slipping in on the
    // second call.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            test::wait(stream.episodeOf(1));
            ADD_FAILURE() << "no feed gives no episode";
        } catch (const MukhtasarFeedException& error) {
            EXPECT_TRUE(error.feedUnset());
            EXPECT_FALSE(error.offline()) << "nothing was tried, so the connection is not to blame";
        }
    }
    EXPECT_EQ(fetched, 0);
}

} // namespace zorva
