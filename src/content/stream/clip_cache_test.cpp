/*
 * Runs ClipCache against a scripted HTTP server and a temporary folder, then checks the returned
 * paths, the server's request log and the files left on disk. Each test builds its cache through
 * the fixture and starts fetches as tasks. A fetch runs to its first suspension as soon as it is
 * called, so queue and slot counts can be read before test::wait drives it to the end. Server
 * delays hold downloads open, and file times set by hand fix the trim order.
 */
#include "content/stream/clip_cache.h"

#include "content/stream/recitation_stream.h"
#include "support/clip_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "mushafcore/testing/test_media.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::HttpResponse;

// Read from disk once. Two tests derive their budgets from its size, so they do not depend on a
// fixed number of bytes.
QByteArray cacheTestClip()
{
    static const QByteArray clip = mushafcore::fixtures::readFile(mushafcore::fixtures::threeSecondClip());
    return clip;
}

class ClipCacheTest : public ::testing::Test {
protected:
    // The factory and the check are set before the cache is handed out, because the client is
    // built at the first request and then kept.
    std::unique_ptr<ClipCache> makeCache(qint64 limit = 1 << 20, int parallel = 4)
    {
        auto cache = std::make_unique<ClipCache>(QStringLiteral("clips"), limit, parallel, m_temp.path());
        cache->setClientFactory(&test::directClient);
        cache->setClipCheck(&looksLikeMp3Clip);
        return cache;
    }
    QString folder() const { return m_temp.path(QStringLiteral("clips")); }
    QStringList files() const { return test::filesUnder(folder()); }
    QUrl clipUrl(const QString& name) const { return m_server.url(QStringLiteral("/a/") + name); }

    // A file in the folder, `age` minutes older than a fixed moment.
    void put(const QString& name, qint64 bytes, int age)
    {
        const QString path = m_temp.write(QStringLiteral("clips/") + name, QByteArray(bytes, 'x'));
        QFile file(path);
        // ASSERT_TRUE returns from this helper only, not from the calling test, and needs the
        // function to be void.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // An age of 100 gives 10:20 and one of 89 gives 10:31, so a larger age is an older file.
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 1, 1), QTime(12, 0)).addSecs(-60 * age),
                                     QFileDevice::FileModificationTime));
    }

    test::TempDir m_temp;
    test::ClipServer m_server{cacheTestClip()};
};

TEST_F(ClipCacheTest, AClipIsDownloadedOnceAndThenServedFromDisk)
{
    auto cache = makeCache();
    // A clip left by an earlier run is not seen until the folder has been resolved.
    m_temp.write(QStringLiteral("clips/old.mp3"), cacheTestClip());
    EXPECT_FALSE(cache->cached(QStringLiteral("old.mp3")));

    // Two callers at once: one request, the same path for both.
    QCoro::Task<std::optional<QString>> first = cache->fetch(clipUrl(QStringLiteral("x.mp3")), QStringLiteral("r/x.mp3"));
    // Called while the first is still running, so it joins that waiter instead of queueing.
    QCoro::Task<std::optional<QString>> second = cache->fetch(clipUrl(QStringLiteral("x.mp3")), QStringLiteral("r/x.mp3"));
    const std::optional<QString> a = test::wait(std::move(first));
    const std::optional<QString> b = test::wait(std::move(second));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(*a, QDir(folder()).filePath(QStringLiteral("r/x.mp3")));
    EXPECT_EQ(m_server.count("/a/x.mp3"), 1);
    EXPECT_EQ(m_temp.read(QStringLiteral("clips/r/x.mp3")), cacheTestClip());
    const QList<test::HttpRequest> requests = m_server.http().requests();
    ASSERT_FALSE(requests.isEmpty());
    // Written out here, so a change of the constant in the code fails this test.
    EXPECT_EQ(requests.first().header("user-agent"), QByteArray("ZorvaDoderudaz"));

    EXPECT_EQ(cache->cached(QStringLiteral("r/x.mp3")), a);
    // The first fetch resolved the folder, which makes the older file visible as well.
    EXPECT_TRUE(cache->cached(QStringLiteral("old.mp3")));
    EXPECT_EQ(test::wait(cache->fetch(clipUrl(QStringLiteral("x.mp3")), QStringLiteral("r/x.mp3"))), a);
    EXPECT_EQ(m_server.count("/a/x.mp3"), 1) << "a clip on disk is never fetched again";
}

TEST_F(ClipCacheTest, DownloadsRunFourAtATimeInRequestOrder)
{
    auto cache = makeCache();
    m_server.setDelayMs(120);
    std::vector<QCoro::Task<std::optional<QString>>> tasks;
    QList<QByteArray> expectedOrder;
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("c%1.mp3").arg(i);
        tasks.push_back(cache->fetch(clipUrl(name), name));
        expectedOrder << "/a/" + name.toLatin1();
    }
    // Read before anything is waited for: of ten fetches four hold slots and six are queued.
    EXPECT_EQ(cache->activeDownloads(), 4);
    EXPECT_EQ(cache->queuedDownloads(), 6);
    for (auto& task : tasks)
        EXPECT_TRUE(test::wait(std::move(task)).has_value());
    EXPECT_EQ(m_server.mostOpen(), 4) << "the server never saw more than four at once, and saw four";
    EXPECT_EQ(m_server.clipPaths(), expectedOrder);
    // run frees its slot before it wakes the caller, so the count is already 0 after the last
    // wait.
    EXPECT_EQ(cache->activeDownloads(), 0);
}

TEST_F(ClipCacheTest, FailedDownloadsLeaveNoFile)
{
    struct Case {
        const char* what;
        HttpResponse response;
    };
    HttpResponse cut = HttpResponse::text(200, cacheTestClip(), "audio/mpeg");
    cut.cutAfter = cacheTestClip().size() / 3;
    HttpResponse slow = HttpResponse::text(200, cacheTestClip(), "audio/mpeg");
    // Over the 400 ms response limit set below.
    slow.delayMs = 3000;
    HttpResponse stalled = HttpResponse::text(200, cacheTestClip(), "audio/mpeg");
    stalled.pieceBytes = 4096;
    // The head is on time here; the 1500 ms between pieces is what passes the limit.
    stalled.pieceDelayMs = 1500;
    const Case cases[] = {
        {"404", HttpResponse::text(404, "no such clip")},
        {"empty body", HttpResponse::text(200, QByteArray(), "audio/mpeg")},
        {"cut connection", cut},
        {"not an MP3", HttpResponse::text(200, "<html><body>Sign in to this network</body></html>", "text/html")},
        {"slow first byte", slow},
        {"stalled body", stalled},
        {"larger than the cache", HttpResponse::text(200, cacheTestClip() + cacheTestClip(), "audio/mpeg")},
    };
    // One clip fits with 100 bytes to spare, while the doubled body goes over and is broken off.
    auto cache = makeCache(cacheTestClip().size() + 100);
    cache->setTimeouts({std::chrono::milliseconds(2000), std::chrono::milliseconds(400), std::chrono::milliseconds(400)});
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("f%1.mp3").arg(n++);
        m_server.script("/a/" + name.toLatin1(), c.response);
        EXPECT_FALSE(test::wait(cache->fetch(clipUrl(name), QStringLiteral("r/") + name)).has_value()) << c.what;
        EXPECT_FALSE(cache->cached(QStringLiteral("r/") + name).has_value()) << c.what;
        // Also shows that no .part file stays behind, since the whole folder is listed.
        EXPECT_EQ(files(), QStringList()) << c.what;
    }
    // A slow first byte within the limit is only slow.
    HttpResponse late = HttpResponse::text(200, cacheTestClip(), "audio/mpeg");
    late.delayMs = 150;
    m_server.script("/a/late.mp3", late);
    EXPECT_TRUE(test::wait(cache->fetch(clipUrl(QStringLiteral("late.mp3")), QStringLiteral("late.mp3"))).has_value());
}

TEST_F(ClipCacheTest, NamesStayInsideTheFolderAndPartialFilesAreNeverClips)
{
    auto cache = makeCache();
    m_temp.write(QStringLiteral("clips/r/half.mp3.part"), cacheTestClip().left(100));
    // This file exists, so refusing ../outside.mp3 is a matter of the path and not of a missing
    // file.
    m_temp.write(QStringLiteral("outside.mp3"), cacheTestClip());
    // A good fetch comes first to resolve the folder. Without it cached would answer none for
    // whatever name it got, and its checks below would prove nothing.
    EXPECT_TRUE(test::wait(cache->fetch(clipUrl(QStringLiteral("ok.mp3")), QStringLiteral("ok.mp3"))).has_value());
    for (const char* name : {"../outside.mp3", "/etc/passwd", "r/half.mp3.part", "", "r/../../outside.mp3"}) {
        EXPECT_FALSE(cache->cached(QString::fromLatin1(name))) << name;
        EXPECT_FALSE(test::wait(cache->fetch(clipUrl(QStringLiteral("x.mp3")), QString::fromLatin1(name)))) << name;
    }
    EXPECT_FALSE(cache->cached(QStringLiteral("r/half.mp3")));
    // Refused names return from fetch before they are queued.
    EXPECT_EQ(m_server.count("/a/x.mp3"), 0);
}

TEST_F(ClipCacheTest, CancellingDropsOnlyTheQueuedRequests)
{
    auto cache = makeCache();
    // Keeps the first four running while the other six are cancelled.
    m_server.setDelayMs(200);
    std::vector<QCoro::Task<std::optional<QString>>> tasks;
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("k%1.mp3").arg(i);
        tasks.push_back(cache->fetch(clipUrl(name), name));
    }
    cache->cancelPending();
    EXPECT_EQ(cache->queuedDownloads(), 0);
    QList<bool> got;
    for (auto& task : tasks)
        got << test::wait(std::move(task)).has_value();
    // The slots went to the first four in request order, and cancelPending leaves those alone.
    EXPECT_EQ(got, (QList<bool>{true, true, true, true, false, false, false, false, false, false}));
    EXPECT_EQ(m_server.clipPaths().size(), 4);
    // A cancelled clip asked for again is downloaded afresh.
    EXPECT_TRUE(test::wait(cache->fetch(clipUrl(QStringLiteral("k7.mp3")), QStringLiteral("k7.mp3"))).has_value());
    // One request in total: the cancelled one was answered from the queue and did not reach the
    // server.
    EXPECT_EQ(m_server.count("/a/k7.mp3"), 1);
}

TEST_F(ClipCacheTest, TheFolderIsTrimmedOldestFirstToItsBudget)
{
    // Twelve files of 10 KB (a leftover partial among them) against a 64 KB budget.
    for (int i = 0; i < 12; ++i)
        put(i == 3 ? QStringLiteral("s/f%1.mp3.part").arg(i) : QStringLiteral("s/f%1.mp3").arg(i), 10000, 100 - i);
    auto cache = makeCache(64000);
    QSignalSpy trimmed(cache.get(), &ClipCache::trimmed);
    // The new clip arrives after the trim, so only the old files are weighed.
    HttpResponse late = HttpResponse::text(200, cacheTestClip(), "audio/mpeg");
    late.delayMs = 1500;
    m_server.script("/a/n.mp3", late);
    // The first fetch of the run resolves the folder, which starts a trim.
    QCoro::Task<std::optional<QString>> fetching = cache->fetch(clipUrl(QStringLiteral("n.mp3")), QStringLiteral("n.mp3"));
    // The signal may have come already, and wait would then sit until a second one.
    ASSERT_TRUE(trimmed.size() > 0 || trimmed.wait(20000));
    // 120 KB over 64 KB: the six oldest go, the partial file in its turn.
    QStringList expected;
    // f0 has age 100 and f11 age 89. After six deletions 60000 bytes remain, under the 64000
    // limit, so f6 to f11 stay.
    for (int i = 6; i < 12; ++i)
        expected << QStringLiteral("s/f%1.mp3").arg(i);
    // Sorted as text, s/f10.mp3 and s/f11.mp3 come before s/f6.mp3.
    expected.sort();
    EXPECT_EQ(files(), expected);
    EXPECT_TRUE(test::wait(std::move(fetching)).has_value());
}

TEST_F(ClipCacheTest, DownloadsStartATrimOnceAQuarterOfTheBudgetIsWritten)
{
    // A quarter of three clips is 0.75 of a clip, so each download here passes the threshold and
    // starts a trim of its own.
    const qint64 clip = cacheTestClip().size();
    // A budget of three clips: the fourth download is over a quarter since the last check.
    auto cache = makeCache(3 * clip);
    QSignalSpy trimmed(cache.get(), &ClipCache::trimmed);
    ASSERT_TRUE(test::wait(cache->fetch(clipUrl(QStringLiteral("t0.mp3")), QStringLiteral("t0.mp3"))));
    ASSERT_TRUE(trimmed.size() > 0 || trimmed.wait(20000)); // the resolution's trim
    for (int i = 1; i < 5; ++i) {
        const QString name = QStringLiteral("t%1.mp3").arg(i);
        QFile previous(QDir(folder()).filePath(QStringLiteral("t%1.mp3").arg(i - 1)));
        ASSERT_TRUE(previous.open(QIODevice::ReadWrite));
        // Set by hand so that times cannot tie: t0 is put 99 seconds back, t1 98, t2 97 and t3 96,
        // and t4 keeps its real time.
        previous.setFileTime(QDateTime::currentDateTime().addSecs(-100 + i), QFileDevice::FileModificationTime);
        ASSERT_TRUE(test::wait(cache->fetch(clipUrl(name), name))) << i;
    }
    // Trims started by downloads are not awaited, so the folder is polled. Five clips were written
    // and three fit.
    QTRY_VERIFY_WITH_TIMEOUT(files().size() <= 3, 20000);
    EXPECT_TRUE(files().contains(QStringLiteral("t4.mp3"))) << "the newest clip stays";
    EXPECT_FALSE(files().contains(QStringLiteral("t0.mp3"))) << "the oldest clip goes";
}

TEST_F(ClipCacheTest, AProbeCountsAnyAnswer)
{
    auto cache = makeCache();
    EXPECT_TRUE(test::wait(cache->answers(m_server.url(QStringLiteral("/missing")))));
    EXPECT_TRUE(test::wait(cache->answers(clipUrl(QStringLiteral("x.mp3")))));
    EXPECT_EQ(m_server.http().requests().last().method, QByteArray("HEAD"));
    // The same address answered a moment ago; stopping the server is what makes the probe fail.
    m_server.http().stop();
    EXPECT_FALSE(test::wait(cache->answers(clipUrl(QStringLiteral("x.mp3")))));
}

TEST_F(ClipCacheTest, AFolderThatCannotBeMadeFailsEveryFetchForTheRun)
{
    m_temp.write(QStringLiteral("clips"), "a file where the folder should be");
    auto cache = makeCache();
    EXPECT_FALSE(test::wait(cache->fetch(clipUrl(QStringLiteral("x.mp3")), QStringLiteral("x.mp3"))));
    // With the obstacle gone the folder could be made, so the second refusal comes from the
    // remembered outcome.
    QFile::remove(m_temp.path(QStringLiteral("clips")));
    EXPECT_FALSE(test::wait(cache->fetch(clipUrl(QStringLiteral("x.mp3")), QStringLiteral("x.mp3"))))
        << "the first resolution's outcome stands";
    // fetch returns before queueing when there is no root, so the server sees no request.
    EXPECT_EQ(m_server.clipPaths().size(), 0);
}

} // namespace
} // namespace zorva
