/*
 * Runs the downloader against a local HTTP server and a temporary folder, and checks what it
 * leaves on disk, which requests it sent, how long it paused and what progress it reported. The
 * fixture wires one downloader to a server whose routes each test sets, and to a clock that
 * records pauses instead of waiting them out. A test typically prepares a partial or finished
 * file, fetches, then compares the outcome; several set a second route or file and fetch again, so
 * their request counts add up across both halves.
 */
#include "content/download/content_downloader.h"

#include "content/content_catalog.h"
#include "support/fake_clock.h"
#include "support/http_test_server.h"
#include "support/pack_builder.h"
#include "support/refused_port.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>

namespace zorva {
namespace {

using test::HttpRequest;
using test::HttpResponse;

// Records every pause and moves time on by it once the event loop turns, so
// attempts follow each other at once while the pauses stay checkable.
class PauseClock : public test::FakeClock {
public:
    // In milliseconds, in the order asked for; an empty list proves that no retry took place.
    QList<qint64> pauses;
    std::function<void()> onPause;

    QCoro::Task<> sleep(std::chrono::milliseconds duration) override
    {
        pauses << duration.count();
        // Called while the fetch is entering its pause, which lets a test act at exactly that
        // point, for example by cancelling.
        if (onPause)
            onPause();
        // A zero timer cannot fire before control is back in the event loop, so the time moves
        // only after the sleep below has begun. Advancing right here would come before there was a
        // sleeper to wake.
        QTimer::singleShot(0, this, [this, duration] { advance(duration); });
        return FakeClock::sleep(duration);
    }
};

ContentDownloader::ClientFactory loopbackClients()
{
    return [] {
        auto manager = std::make_unique<QNetworkAccessManager>();
        // Keeps a proxy configured on the machine from getting between the client and the local
        // server.
        manager->setProxy(QNetworkProxy::NoProxy);
        return manager;
    };
}

// Serves the bytes, honouring "bytes=N-" ranges as a well-behaved server would.
HttpResponse serveRanges(const HttpRequest& request, const QByteArray& body)
{
    const QByteArray range = request.header("range");
    // Without a range the whole body is sent with status 200.
    if (!range.startsWith("bytes="))
        return HttpResponse::text(200, body, "application/octet-stream");
    // In "bytes=120000-" the dash is at index 12, so 12 - 6 = 6 characters are taken and give
    // 120000.
    const qint64 from = range.mid(6, range.indexOf('-') - 6).toLongLong();
    if (from >= body.size())
        return HttpResponse::text(416, "");
    HttpResponse response = HttpResponse::text(206, body.mid(from), "application/octet-stream");
    // The last position is inclusive, so a 300000-byte body asked from 120000 is announced as
    // "bytes 120000-299999/300000".
    response.headers.append(QPair<QByteArray, QByteArray>(
        "Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(body.size() - 1) + '/'
                             + QByteArray::number(body.size())));
    return response;
}

// Bytes that are the same on every run and repeat only after 251 positions, starting 7, 138, 18.
// Joining pieces at a wrong offset, such as 0 instead of 1000, therefore changes the content and
// the digest.
QByteArray payload(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) % 251);
    return bytes;
}

// Members are built in the order they are declared, and the later ones use the earlier: the target
// needs the body, and the downloader needs the folder, the server and the clock.
class ContentDownloaderTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::HttpTestServer server;
    PauseClock clock;
    // Read each time the downloader asks for the free space. While it is empty the space counts as
    // unknown and the check is skipped, which is how most tests run.
    std::optional<qint64> freeSpace;
    QByteArray body = payload(300000);
    DownloadTarget target{QStringLiteral("packs/p.zorvapack"), QStringLiteral("p.zorvapack"), body.size(),
                          test::sha256Hex(body)};
    ContentDownloader downloader{dir.path(QStringLiteral("downloads")), server.url(QStringLiteral("/")),
                                 std::chrono::milliseconds(2000), loopbackClients(),
                                 [this](QString) -> QCoro::Task<std::optional<qint64>> { co_return freeSpace; }, clock};
    DownloadCancelToken token;
    // Collects reports over all fetches of a test, so first() belongs to the first fetch.
    QList<QPair<qint64, qint64>> progress;

    QString finishedPath() const { return dir.path(QStringLiteral("downloads/p.zorvapack")); }
    QString partialPath() const { return finishedPath() + QStringLiteral(".part"); }

    QString fetch()
    {
        return test::wait(downloader.fetchTarget(target, token, [this](qint64 received, qint64 total) {
            progress.append({received, total});
        }));
    }

    // The failure of a fetch that must fail.
    std::pair<DownloadFailure, QString> failureOfFetch()
    {
        try {
            fetch();
        } catch (const DownloadException& error) {
            // Checked for every failure that passes through here, so the text of what() is tied to
            // the reason and message in all these tests.
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      QStringLiteral("DownloadException(") + toName(error.failure()) + QStringLiteral(": ") + error.message() + u')');
            return {error.failure(), error.message()};
        }
        // Reached only when the fetch succeeded. A DownloadCancelled is not caught above and goes
        // on to the test; the value returned below merely satisfies the return type.
        ADD_FAILURE() << "the fetch did not fail";
        return {DownloadFailure::storage, {}};
    }
};

TEST_F(ContentDownloaderTest, DownloadsAndVerifiesAFreshFile)
{
    server.route("/packs/p.zorvapack", [this](const HttpRequest& r) { return serveRanges(r, body); });
    EXPECT_EQ(fetch(), finishedPath());
    EXPECT_EQ(dir.read(QStringLiteral("downloads/p.zorvapack")), body);
    EXPECT_FALSE(QFileInfo::exists(partialPath()));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].header("user-agent"), QByteArray("ZorvaDoderudaz"));
    EXPECT_TRUE(server.requests()[0].header("range").isEmpty());
    // One report comes at the start and at least one more with the data, however the body is split
    // into chunks.
    ASSERT_GE(progress.size(), 2);
    EXPECT_EQ(progress.first(), (QPair<qint64, qint64>{0, body.size()}));
    EXPECT_EQ(progress.last(), (QPair<qint64, qint64>{body.size(), body.size()}));
    EXPECT_TRUE(clock.pauses.isEmpty());
}

TEST_F(ContentDownloaderTest, FinishedFileShortcutAndDamagedFinishedFile)
{
    // No route is set yet, so the fetch can succeed only by accepting this file without the
    // network.
    dir.write(QStringLiteral("downloads/p.zorvapack"), body);
    EXPECT_EQ(fetch(), finishedPath());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(progress, (QList<QPair<qint64, qint64>>{{body.size(), body.size()}}));

    QByteArray damaged = body;
    // One flipped bit leaves the size unchanged, so only the digest can show the damage.
    damaged[10] = char(damaged[10] ^ 1);
    dir.write(QStringLiteral("downloads/p.zorvapack"), damaged);
    server.route("/packs/p.zorvapack", [this](const HttpRequest& r) { return serveRanges(r, body); });
    EXPECT_EQ(fetch(), finishedPath());
    // One request in total: the first fetch sent none, and the damaged file caused this one.
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(dir.read(QStringLiteral("downloads/p.zorvapack")), body);
}

TEST_F(ContentDownloaderTest, ResumesAPartialFileWithARangeRequest)
{
    dir.write(QStringLiteral("downloads/p.zorvapack.part"), body.left(120000));
    server.route("/packs/p.zorvapack", [this](const HttpRequest& r) { return serveRanges(r, body); });
    EXPECT_EQ(fetch(), finishedPath());
    // The server sends only the last 180000 bytes. The fetch can still match the digest only if
    // the 120000 bytes already on disk were hashed as well.
    EXPECT_EQ(server.requests()[0].header("range"), QByteArray("bytes=120000-"));
    EXPECT_EQ(progress.first(), (QPair<qint64, qint64>{120000, body.size()}));
    EXPECT_EQ(dir.read(QStringLiteral("downloads/p.zorvapack")), body);
}

TEST_F(ContentDownloaderTest, AWholeFileAnswerToARangeRequestRewritesThePartialFile)
{
    QByteArray stale = body.left(120000);
    // The kept part is made wrong on purpose. If the answer with the whole file were appended, or
    // the old start kept, the digest would not match.
    stale[5] = 'z';
    dir.write(QStringLiteral("downloads/p.zorvapack.part"), stale);
    server.route("/packs/p.zorvapack", [this](const HttpRequest&) { return HttpResponse::text(200, body); });
    EXPECT_EQ(fetch(), finishedPath());
    EXPECT_EQ(server.requests()[0].header("range"), QByteArray("bytes=120000-"));
    EXPECT_EQ(progress.first(), (QPair<qint64, qint64>{0, body.size()}));
    EXPECT_EQ(dir.read(QStringLiteral("downloads/p.zorvapack")), body);
}

TEST_F(ContentDownloaderTest, PartialFilesLongerOrAsLongAsTheTarget)
{
    // 300005 bytes against a target of 300000: too long to resume, so it is deleted and the
    // request goes out without a range.
    dir.write(QStringLiteral("downloads/p.zorvapack.part"), body + "extra");
    server.route("/packs/p.zorvapack", [this](const HttpRequest& r) { return serveRanges(r, body); });
    EXPECT_EQ(fetch(), finishedPath());
    EXPECT_TRUE(server.requests()[0].header("range").isEmpty());

    // Exactly as long but with other bytes: no request, deleted, integrity.
    QByteArray wrong = body;
    wrong[0] = char(wrong[0] ^ 1);
    // The file finished by the first half would otherwise be accepted at once, and the partial
    // file would not be looked at.
    QFile::remove(finishedPath());
    dir.write(QStringLiteral("downloads/p.zorvapack.part"), wrong);
    const auto [failure, message] = failureOfFetch();
    EXPECT_EQ(failure, DownloadFailure::integrity);
    EXPECT_EQ(message, QStringLiteral("p.zorvapack does not match its signed list"));
    // Still the single request of the first half: a partial file of full length is judged by its
    // digest alone.
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(partialPath()));
}

TEST_F(ContentDownloaderTest, WrongResumeOffsetRestartsFromTheFirstByte)
{
    dir.write(QStringLiteral("downloads/p.zorvapack.part"), body.left(1000));
    int calls = 0;
    server.route("/packs/p.zorvapack", [this, &calls](const HttpRequest& r) {
        if (++calls == 1) {
            HttpResponse response = HttpResponse::text(206, body);
            // The request asked for byte 1000 onwards, but the answer claims to start at 0, so its
            // bytes must not be appended.
            response.headers.append(QPair<QByteArray, QByteArray>("Content-Range", "bytes 0-299999/300000"));
            return response;
        }
        return serveRanges(r, body);
    });
    EXPECT_EQ(fetch(), finishedPath());
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].header("range"), QByteArray("bytes=1000-"));
    // No range this time, which shows that the 1000-byte partial file was deleted before the
    // second attempt.
    EXPECT_TRUE(server.requests()[1].header("range").isEmpty());
    EXPECT_EQ(clock.pauses, QList<qint64>{2000});
}

TEST_F(ContentDownloaderTest, ContentRangeRules)
{
    // Each case is a Content-Range answer to a request from byte 1000 of 300000. Surrounding
    // spaces, an unknown total and even an odd end position are accepted; a different start, a
    // different total or a missing total is not.
    const struct {
        const char* contentRange;
        bool accepted;
    } cases[] = {
        {"bytes 1000-299999/300000", true},
        {"bytes 1000-299999/*", true},
        {"  bytes 1000-5/*  ", true},
        {"bytes 0-299999/300000", false},
        {"bytes 1000-299999/300001", false},
        {"bytes 1000-299999", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // Each round starts from the same state: no finished file to take the shortcut, and 1000
        // bytes to resume.
        QFile::remove(finishedPath());
        dir.write(QStringLiteral("downloads/p.zorvapack.part"), body.left(1000));
        clock.pauses.clear();
        int calls = 0;
        server.route("/packs/p.zorvapack", [this, &calls, &c](const HttpRequest& r) {
            if (++calls > 1)
                return serveRanges(r, body);
            // The bytes sent are the right ones in each case, so the header alone decides whether
            // they are used.
            HttpResponse response = HttpResponse::text(206, body.mid(1000));
            if (*c.contentRange)
                response.headers.append(QPair<QByteArray, QByteArray>("Content-Range", c.contentRange));
            return response;
        });
        EXPECT_EQ(fetch(), finishedPath()) << c.contentRange;
        EXPECT_EQ(dir.read(QStringLiteral("downloads/p.zorvapack")), body) << c.contentRange;
        // An accepted header finishes with one request. A refused one costs a second request,
        // which fetches the whole file from the start.
        EXPECT_EQ(calls, c.accepted ? 1 : 2) << c.contentRange;
    }
}

TEST_F(ContentDownloaderTest, RangeNotSatisfiableRestarts)
{
    dir.write(QStringLiteral("downloads/p.zorvapack.part"), body.left(5000));
    int calls = 0;
    server.route("/packs/p.zorvapack", [this, &calls](const HttpRequest& r) {
        // The 416 makes the downloader give up its 5000 bytes, so the second request has no range
        // and gets the whole body.
        return ++calls == 1 ? HttpResponse::text(416, "") : serveRanges(r, body);
    });
    EXPECT_EQ(fetch(), finishedPath());
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(server.requests()[1].header("range").isEmpty());
    EXPECT_EQ(clock.pauses, QList<qint64>{2000});
}

TEST_F(ContentDownloaderTest, ThreeServiceFailuresThenSuccess)
{
    int calls = 0;
    server.route("/packs/p.zorvapack", [this, &calls](const HttpRequest& r) {
        // Three failures are the most a fetch survives, as the fourth attempt is the last.
        return ++calls <= 3 ? HttpResponse::text(503, "busy") : serveRanges(r, body);
    });
    EXPECT_EQ(fetch(), finishedPath());
    EXPECT_EQ(calls, 4);
    // The pause is the 2000 ms base delay times the number of the attempt that just failed.
    EXPECT_EQ(clock.pauses, (QList<qint64>{2000, 4000, 6000}));
}

TEST_F(ContentDownloaderTest, FourServiceFailuresGiveUp)
{
    server.route("/packs/p.zorvapack", [](const HttpRequest&) { return HttpResponse::text(503, "busy"); });
    const auto [failure, message] = failureOfFetch();
    EXPECT_EQ(failure, DownloadFailure::server);
    EXPECT_EQ(message, QStringLiteral("HTTP 503"));
    // Four requests but only three pauses: after the last failure the fetch ends without waiting.
    EXPECT_EQ(server.requests().size(), 4);
    EXPECT_EQ(clock.pauses, (QList<qint64>{2000, 4000, 6000}));
}

TEST_F(ContentDownloaderTest, NotFoundFailsAtOnce)
{
    // No route is set, so the server answers 404. That is a final refusal, unlike the 503 of the
    // tests above, and brings neither a retry nor a pause.
    const auto [failure, message] = failureOfFetch();
    EXPECT_EQ(failure, DownloadFailure::server);
    EXPECT_EQ(message, QStringLiteral("HTTP 404 for p.zorvapack"));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(clock.pauses.isEmpty());
}

TEST_F(ContentDownloaderTest, LargerThanTheCatalogSays)
{
    // Four bytes too many, sent with status 200, so the excess shows only while the body is being
    // read.
    server.route("/packs/p.zorvapack", [this](const HttpRequest&) { return HttpResponse::text(200, body + "more"); });
    const auto [failure, message] = failureOfFetch();
    EXPECT_EQ(failure, DownloadFailure::integrity);
    EXPECT_EQ(message, QStringLiteral("p.zorvapack is larger than the catalog says"));
    // An upper bound and not an exact size, because it depends on how the body was split: the
    // chunk that crosses the limit is dropped whole.
    EXPECT_LE(QFileInfo(partialPath()).size(), body.size());
    EXPECT_TRUE(clock.pauses.isEmpty());
}

TEST_F(ContentDownloaderTest, WrongBytesFailTheDigest)
{
    QByteArray wrong = body;
    // The length stays right, so the transfer completes and only the digest finds the changed bit.
    wrong[100] = char(wrong[100] ^ 4);
    server.route("/packs/p.zorvapack", [wrong](const HttpRequest& r) { return serveRanges(r, wrong); });
    const auto [failure, message] = failureOfFetch();
    EXPECT_EQ(failure, DownloadFailure::integrity);
    EXPECT_EQ(message, QStringLiteral("p.zorvapack does not match its signed list"));
    // The bad partial file must be gone; resuming it would only lead to the same mismatch again.
    EXPECT_FALSE(QFileInfo::exists(partialPath()));
    EXPECT_FALSE(QFileInfo::exists(finishedPath()));
}

TEST_F(ContentDownloaderTest, ADroppedConnectionResumesWhereItStopped)
{
    int calls = 0;
    server.route("/packs/p.zorvapack", [this, &calls](const HttpRequest& r) {
        HttpResponse response = serveRanges(r, body);
        if (++calls == 1)
            response.cutAfter = 150000;
        return response;
    });
    EXPECT_EQ(fetch(), finishedPath());
    // The HTTP client may send the cut request once more on its own before it
    // reports the broken connection; either way the next attempt asks for the rest.
    ASSERT_GE(calls, 2);
    const QByteArray range = server.requests().last().header("range");
    ASSERT_TRUE(range.startsWith("bytes=")) << range.toStdString();
    // Takes the number out of "bytes=N-" by dropping six characters in front and the dash behind.
    // How many bytes arrived before the cut is not fixed, so only a resume past the start is
    // required.
    EXPECT_GT(range.mid(6).chopped(1).toLongLong(), 0);
    EXPECT_EQ(clock.pauses, QList<qint64>{2000});
    EXPECT_EQ(dir.read(QStringLiteral("downloads/p.zorvapack")), body);
}

TEST_F(ContentDownloaderTest, CancellingDuringAPauseEndsWhenThePauseEnds)
{
    // Prepared so that the last check can show a cancelled fetch leaves earlier progress alone.
    dir.write(QStringLiteral("downloads/p.zorvapack.part"), body.left(7000));
    server.route("/packs/p.zorvapack", [](const HttpRequest&) { return HttpResponse::text(503, "busy"); });
    // Cancels as the first pause begins. There is no request to abort by then, so only the flag is
    // set; the pause runs out, and the check before the second attempt ends the fetch.
    clock.onPause = [this] { token.cancel(); };
    EXPECT_THROW(fetch(), DownloadCancelled);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(clock.pauses, QList<qint64>{2000});
    EXPECT_EQ(dir.read(QStringLiteral("downloads/p.zorvapack.part")), body.left(7000));
}

TEST_F(ContentDownloaderTest, CancellingDuringTheTransferKeepsThePartialFile)
{
    server.route("/packs/p.zorvapack", [this](const HttpRequest& r) {
        HttpResponse response = serveRanges(r, body);
        // The answer is held back so that the cancel, sent when the request arrives, finds the
        // request still open.
        response.delayMs = 200;
        return response;
    });
    QObject::connect(&server, &test::HttpTestServer::requestReceived, &server, [this] { token.cancel(); });
    EXPECT_THROW(fetch(), DownloadCancelled);
    // The aborted request looks like a network failure, but with a cancelled token it must end the
    // fetch without a pause or a retry.
    EXPECT_TRUE(clock.pauses.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(finishedPath()));
}

TEST_F(ContentDownloaderTest, NotEnoughSpaceFailsBeforeAnyRequest)
{
    dir.write(QStringLiteral("downloads/p.zorvapack.part"), body.left(1000));
    // Comes to 600000 - 1000 + 268435456 = 269034456 bytes: room for both files, less what is
    // already on disk, plus the margin.
    const qint64 need = 2 * body.size() - 1000 + ContentDownloader::kSpaceMargin;
    // One byte short, to test the exact limit; the second half sets exactly the needed amount,
    // which must pass.
    freeSpace = need - 1;
    const auto [failure, message] = failureOfFetch();
    EXPECT_EQ(failure, DownloadFailure::insufficientSpace);
    EXPECT_EQ(message, QStringLiteral("needs %1 bytes, %2 free").arg(need).arg(need - 1));
    EXPECT_TRUE(server.requests().isEmpty());

    freeSpace = need;
    server.route("/packs/p.zorvapack", [this](const HttpRequest& r) { return serveRanges(r, body); });
    EXPECT_EQ(fetch(), finishedPath());
}

TEST_F(ContentDownloaderTest, AFullDiskIsInsufficientSpace)
{
    // On Linux, every write to this device fails with the error of a full disk, so no real volume
    // has to be filled.
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral("/dev/full")));
    QDir().mkpath(dir.path(QStringLiteral("downloads")));
    // The partial path leads to the device, so the download fails at writing, after the server has
    // already answered.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), partialPath()));
    server.route("/packs/p.zorvapack", [this](const HttpRequest&) { return HttpResponse::text(200, body); });
    const auto [failure, message] = failureOfFetch();
    EXPECT_EQ(failure, DownloadFailure::insufficientSpace) << message.toStdString();
    // A storage failure is final: trying again would not make room.
    EXPECT_TRUE(clock.pauses.isEmpty());
}

TEST_F(ContentDownloaderTest, OperatingSystemErrorCodes)
{
    EXPECT_EQ(ContentDownloader::failureForOsError(ENOSPC), DownloadFailure::insufficientSpace);
    EXPECT_EQ(ContentDownloader::failureForOsError(EDQUOT), DownloadFailure::insufficientSpace);
    // Anything other than the two codes for lack of room is a plain storage failure, 0 included.
    for (int code : {0, EACCES, EIO, EROFS, 39, 112})
        EXPECT_EQ(ContentDownloader::failureForOsError(code), DownloadFailure::storage) << code;
}

TEST_F(ContentDownloaderTest, NoServerMeansOfflineAfterFourAttempts)
{
    // Gives a local port on which connections are refused, so the failure comes from the network
    // and not from an HTTP status.
    const test::RefusedPort refused;
    const quint16 port = refused.port();
    ASSERT_NE(port, 0);
    // Built without a way to ask for free space, so the space check is skipped here.
    ContentDownloader offline(dir.path(QStringLiteral("downloads")), QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)),
                              std::chrono::milliseconds(2000), loopbackClients(), {}, clock);
    try {
        test::wait(offline.fetchTarget(target, token));
        ADD_FAILURE() << "fetched from nowhere";
    } catch (const DownloadException& error) {
        EXPECT_EQ(error.failure(), DownloadFailure::offline);
    }
    // The refused connection is treated as passing trouble, with the same growing pauses as a busy
    // server.
    EXPECT_EQ(clock.pauses, (QList<qint64>{2000, 4000, 6000}));
    try {
        // Small documents go through the same mapping of failures, but in a single attempt without
        // pauses.
        test::wait(offline.fetchCatalog());
        ADD_FAILURE() << "fetched from nowhere";
    } catch (const DownloadException& error) {
        EXPECT_EQ(error.failure(), DownloadFailure::offline);
    }
}

TEST_F(ContentDownloaderTest, SignedDocumentsAreCapped)
{
    // Exactly the cap of 4194304 bytes, and the signature below has exactly its 64, so both limits
    // are shown to be inclusive.
    const QByteArray catalog(4 * 1024 * 1024, 'c');
    server.route("/catalog.json", [&catalog](const HttpRequest&) { return HttpResponse::text(200, catalog); });
    server.route("/catalog.json.sig", [](const HttpRequest&) { return HttpResponse::text(200, QByteArray(64, 's')); });
    const SignedDocument fetched = test::wait(downloader.fetchCatalog());
    EXPECT_EQ(fetched.body.size(), catalog.size());
    EXPECT_EQ(fetched.signature, QByteArray(64, 's'));

    const auto failureOf = [this]() -> QString {
        try {
            test::wait(downloader.fetchCatalog());
        } catch (const DownloadException& error) {
            EXPECT_EQ(error.failure(), DownloadFailure::server);
            return error.message();
        }
        // Returned when the fetch unexpectedly succeeds, so that the comparison fails with a
        // readable text.
        return QStringLiteral("<fetched>");
    };
    // One byte over the cap. The signature is still fine here, so the failure comes from the body.
    server.route("/catalog.json", [&catalog](const HttpRequest&) { return HttpResponse::text(200, catalog + 'x'); });
    EXPECT_EQ(failureOf(), server.url(QStringLiteral("/catalog.json")).toString() + QStringLiteral(" exceeds 4194304 bytes"));

    server.route("/catalog.json", [](const HttpRequest&) { return HttpResponse::text(200, "{}"); });
    // Now the body is small and the signature one byte too long, which shows that each document is
    // held to its own cap.
    server.route("/catalog.json.sig", [](const HttpRequest&) { return HttpResponse::text(200, QByteArray(65, 's')); });
    EXPECT_EQ(failureOf(), server.url(QStringLiteral("/catalog.json.sig")).toString() + QStringLiteral(" exceeds 64 bytes"));

    server.route("/catalog.json.sig", [](const HttpRequest&) { return HttpResponse::text(404, ""); });
    // The body arrives, yet the fetch as a whole fails: a document without its signature is not
    // handed out. The message names the address, where a pack's names the file.
    EXPECT_EQ(failureOf(), QStringLiteral("HTTP 404 for ") + server.url(QStringLiteral("/catalog.json.sig")).toString());
}

TEST_F(ContentDownloaderTest, PackTargetsAndDiscard)
{
    CatalogPack pack;
    pack.id = QStringLiteral("p");
    pack.file = QStringLiteral("p.zorvapack");
    pack.bytes = body.size();
    pack.sha256 = target.sha256;
    EXPECT_EQ(ContentDownloader::targetOf(pack), target);
    server.route("/packs/p.zorvapack", [this](const HttpRequest& r) { return serveRanges(r, body); });
    EXPECT_EQ(test::wait(downloader.fetchPack(pack, token)), finishedPath());
    // The successful fetch renamed its partial file away, so one is made here to give discard both
    // files to delete.
    dir.write(QStringLiteral("downloads/p.zorvapack.part"), "x");
    downloader.discard(pack);
    EXPECT_FALSE(QFileInfo::exists(finishedPath()));
    EXPECT_FALSE(QFileInfo::exists(partialPath()));
}

} // namespace
} // namespace zorva
