/*
 * Runs the pack download queue end to end: signed packs and a signed catalog come from a test HTTP
 * server, pass through a real downloader and are installed by a content root inside a temporary
 * folder. Tests usually put a pack on the server with publish(), start it with download(), and let
 * settle() spin the event loop until the pack has no state left or a failed one. They then compare
 * the state, the availability, the files on disk, the log lines and the number of requests the
 * server saw. The fake clock is shared by the downloader and the queue, so time moves only when a
 * test moves it.
 */
#include "content/download/content_downloads.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/pack_signature.h"
#include "support/fake_clock.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::HttpRequest;
using test::HttpResponse;

// An installer that raises instead of answering.
class RaisingRoot : public ContentRoot {
public:
    using ContentRoot::ContentRoot;
    // Read on each installPack() call, so a test can let one pack fail and the next one through.
    bool raise = false;

    // Because this is a coroutine, the exception does not leave the call itself: it is kept in the
    // returned task and comes out where the caller awaits it.
    QCoro::Task<PackInstallResult> installPack(QString file, QString appVersion, bool force,
                                               PackInstallProgressCallback onProgress) override
    {
        if (raise)
            throw std::runtime_error("the disk went away");
        QCoro::Task<PackInstallResult> installing = ContentRoot::installPack(file, appVersion, force, std::move(onProgress));
        PackInstallResult result = co_await std::move(installing);
        co_return result;
    }
};

// The members are built in the order written and destroyed in reverse, and later ones hold on to
// earlier ones: paths needs dir, root needs registry and key, downloads needs root and downloader.
// Keep that order when adding a member.
class ContentDownloadsTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::HttpTestServer server;
    test::FakeClock clock;
    // A fresh pair for each test. The root gets only the public half, so a pack signed with
    // another pair serves as a foreign one.
    test::TestKeyPair key = test::TestKeyPair::generate();
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    RaisingRoot root{paths, registry, key.publicHex, dir.path(QStringLiteral("assets"))};
    ContentDownloader downloader{paths.downloads, server.url(QStringLiteral("/")), std::chrono::milliseconds(2000),
                                 &test::directClient,
                                 {}, clock};
    ContentDownloads downloads{root, downloader, [] { return QStringLiteral("1.4.2+57"); }, clock};
    // Grows with each publish(), and the whole list is served again each time. Publishing an id
    // twice adds a second entry and leaves the first in place.
    QList<Json> catalogEntries;

    // A signed pack served at /packs/<id>.zorvapack and listed in the catalog.
    CatalogPack publish(const QString& id, const QString& version, int fileSize = 1000)
    {
        // The pack holds one file of fileSize bytes, all 'd', under a folder named after the id,
        // so two packs never claim the same path and a test can predict what root.read() returns.
        const QList<test::TestPackFile> files = {{QStringLiteral("quran/") + id + QStringLiteral("/data.bin"), QByteArray(fileSize, 'd')}};
        const QByteArray pack =
            test::signedPack(key, test::manifestJson(id, version, {QStringLiteral("quran/") + id}, files), files);
        const QString file = id + QStringLiteral(".zorvapack");
        // The handler keeps its own copy of the bytes, since it answers requests long after
        // publish() has returned.
        server.route("/packs/" + file.toUtf8(), [pack](const HttpRequest&) { return HttpResponse::text(200, pack); });
        catalogEntries.append(test::catalogEntry(id, version, file, pack));
        serveCatalog();
        // Built from the same entry the catalog lists, so a test can hand it to download() without
        // loading the catalog first.
        return CatalogPack::fromJson(catalogEntries.last());
    }

    // Without a signer the fixture's own key signs. Another private key gives a well-formed
    // signature over the same entries that does not belong to the expected key.
    void serveCatalog(const QString& signer = {})
    {
        Json packs = Json::array();
        for (const Json& entry : catalogEntries)
            packs.push_back(entry);
        // The signature covers these exact bytes, so one array is both signed and served;
        // serialising the JSON a second time could change it.
        const QByteArray catalog = jsonBytes(Json{{"formatVersion", 1}, {"packs", packs}});
        const QByteArray signature = PackSignature::sign(catalog, signer.isEmpty() ? key.privateHex : signer);
        server.route("/catalog.json", [catalog](const HttpRequest&) { return HttpResponse::text(200, catalog); });
        server.route("/catalog.json.sig", [signature](const HttpRequest&) { return HttpResponse::text(200, signature); });
    }

    // Runs the event loop until the pack has no state or a failed one.
    void settle(const QString& id)
    {
        // No state also describes a pack that was never started, so settle() returns at once
        // unless download() was called before it. Success and cancellation look the same here;
        // tests tell them apart by availability.
        const auto settled = [this, &id] {
            const auto state = downloads.stateOf(id);
            return !state || state->phase == PackDownloadPhase::failed;
        };
        runUntil(&downloads, &Observable::changed, settled);
        // A fatal assertion inside a helper leaves only the helper. The test goes on and its own
        // checks run against the unsettled pack.
        ASSERT_TRUE(settled()) << "pack " << id.toStdString() << " did not settle";
    }

    // Runs the event loop until the condition holds after a signal, or 20 s pass.
    template <typename Sender, typename Signal>
    static void runUntil(Sender* sender, Signal signal, const std::function<bool()>& condition)
    {
        // The signal may have come before this call. Without this check the loop would wait for
        // another one and sit out the full 20 s.
        if (condition())
            return;
        QEventLoop loop;
        // The loop is the context object, so the connection ends with it and the lambda cannot run
        // after its captured references are gone.
        QObject::connect(sender, signal, &loop, [&] {
            if (condition())
                loop.quit();
        });
        // Running out of time is not reported: the function just returns, and the caller has to
        // test its condition again.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

TEST_F(ContentDownloadsTest, LoadsTheCatalogOnceUnlessRefreshed)
{
    publish(QStringLiteral("a.pack"), QStringLiteral("1.0"));
    // Before the first load nothing is known about what is published, so even an unknown id is not
    // called unpublished. Once the catalog is ready, b.pack is, because the list lacks it.
    EXPECT_EQ(downloads.catalogStatus(), CatalogStatus::idle);
    EXPECT_FALSE(downloads.isUnpublished(QStringLiteral("anything")));
    EXPECT_FALSE(downloads.packById(QStringLiteral("a.pack")));

    test::wait(downloads.loadCatalog());
    EXPECT_EQ(downloads.catalogStatus(), CatalogStatus::ready);
    EXPECT_TRUE(downloads.packById(QStringLiteral("a.pack")));
    EXPECT_FALSE(downloads.isUnpublished(QStringLiteral("a.pack")));
    EXPECT_TRUE(downloads.isUnpublished(QStringLiteral("b.pack")));
    EXPECT_EQ(server.requestCount("/catalog.json"), 1);

    // A plain call with a catalog already loaded sends nothing, so the count stays at 1.
    test::wait(downloads.loadCatalog());
    EXPECT_EQ(server.requestCount("/catalog.json"), 1);

    // Two refreshes at once share one load.
    auto both = [this]() -> QCoro::Task<> {
        // A QCoro task starts running when it is called, not when it is awaited, so the first
        // refresh is already under way when the second is asked for. Together they raise the count
        // from 1 to 2, not to 3.
        QCoro::Task<> first = downloads.loadCatalog(true);
        QCoro::Task<> second = downloads.loadCatalog(true);
        co_await std::move(first);
        co_await std::move(second);
    };
    test::wait(both());
    EXPECT_EQ(server.requestCount("/catalog.json"), 2);
}

TEST_F(ContentDownloadsTest, CatalogFailuresKeepTheOldCatalog)
{
    test::LogCapture log;
    publish(QStringLiteral("a.pack"), QStringLiteral("1.0"));
    test::wait(downloads.loadCatalog());

    // The entries are unchanged and only the signer differs, so the refusal can come from nothing
    // but the signature.
    serveCatalog(test::TestKeyPair::generate().privateHex);
    test::wait(downloads.loadCatalog(true));
    EXPECT_EQ(downloads.catalogStatus(), CatalogStatus::failed);
    // A failed refresh changes the status but not the packs already known.
    EXPECT_TRUE(downloads.packById(QStringLiteral("a.pack")));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Zorva downloads: catalog refused — ")),
              QStringList{QStringLiteral("Zorva downloads: catalog refused — CatalogException: the catalog is not signed by the release key")});

    // The server does answer here, so the status is failed and not offline. The log also tells the
    // cases apart: a bad signature is "refused", an HTTP error is "not fetched".
    server.route("/catalog.json", [](const HttpRequest&) { return HttpResponse::text(500, ""); });
    test::wait(downloads.loadCatalog(true));
    EXPECT_EQ(downloads.catalogStatus(), CatalogStatus::failed);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Zorva downloads: catalog not fetched — ")).size(), 1);
}

// A connection that cannot be made gives offline. This needs its own downloader and queue, because
// the fixture's are tied to the running test server.
TEST_F(ContentDownloadsTest, NoServerIsOffline)
{
    ContentDownloader nowhere{paths.downloads, QUrl(QStringLiteral("http://127.0.0.1:1/")), std::chrono::milliseconds(2000),
                              ContentDownloader::standardClientFactory(), {}, clock};
    ContentDownloads offline{root, nowhere, [] { return QStringLiteral("1.0"); }, clock};
    test::wait(offline.loadCatalog());
    EXPECT_EQ(offline.catalogStatus(), CatalogStatus::offline);
}

// A build without a content server must not pass for a machine without a
// connection: the user is told the server is not set, and nothing is asked.
TEST_F(ContentDownloadsTest, AnUnsetServerIsNotOffline)
{
    // The pack is really published, so the zero request counts at the end mean that nothing was
    // asked, not that there was nothing to find.
    const CatalogPack pack = publish(QStringLiteral("a.pack"), QStringLiteral("1.0"));
    ContentDownloader unset{paths.downloads, QUrl(), std::chrono::milliseconds(2000), &test::directClient, {}, clock};
    ContentDownloads downloadsWithoutServer{root, unset, [] { return QStringLiteral("1.0"); }, clock};

    test::wait(downloadsWithoutServer.loadCatalog());
    EXPECT_EQ(downloadsWithoutServer.catalogStatus(), CatalogStatus::noServer);

    downloadsWithoutServer.download(pack);
    // settle() watches the fixture's own queue, so this second queue needs its own condition.
    const auto failed = [&] {
        const auto state = downloadsWithoutServer.stateOf(pack.id);
        return state && state->phase == PackDownloadPhase::failed;
    };
    runUntil(&downloadsWithoutServer, &Observable::changed, failed);
    ASSERT_TRUE(failed());
    EXPECT_EQ(downloadsWithoutServer.stateOf(pack.id)->failure, DownloadFailure::noServer);
    EXPECT_EQ(server.requestCount("/catalog.json"), 0);
    EXPECT_EQ(server.requestCount("/packs/a.pack.zorvapack"), 0);
}

TEST_F(ContentDownloadsTest, DownloadsAndInstallsOnePackAtATime)
{
    const CatalogPack a = publish(QStringLiteral("a.pack"), QStringLiteral("1.0"));
    const CatalogPack b = publish(QStringLiteral("b.pack"), QStringLiteral("1.0"));
    test::wait(downloads.loadCatalog());
    EXPECT_EQ(downloads.availabilityOf(a), PackAvailability::notInstalled);

    QList<QPair<QString, QString>> seen; // (a's phase, b's phase) at each notification
    // Records both phases at every notice, with "-" for no state, so the order of events can be
    // checked after the loop has finished.
    QObject::connect(&downloads, &Observable::changed, &downloads, [&] {
        const auto phaseOf = [this](const QString& id) {
            const auto state = downloads.stateOf(id);
            return state ? toName(state->phase) : QStringLiteral("-");
        };
        seen.append({phaseOf(QStringLiteral("a.pack")), phaseOf(QStringLiteral("b.pack"))});
    });
    downloads.download(a);
    downloads.download(b);
    // Asking again for a pack that is already under way must not add it twice; the request count
    // of 1 below checks this.
    downloads.download(a);
    EXPECT_EQ(downloads.stateOf(QStringLiteral("b.pack"))->phase, PackDownloadPhase::queued);
    settle(QStringLiteral("a.pack"));
    settle(QStringLiteral("b.pack"));

    EXPECT_FALSE(downloads.stateOf(QStringLiteral("a.pack")));
    EXPECT_FALSE(downloads.stateOf(QStringLiteral("b.pack")));
    EXPECT_EQ(downloads.availabilityOf(a), PackAvailability::installed);
    EXPECT_EQ(downloads.availabilityOf(b), PackAvailability::installed);
    EXPECT_EQ(server.requestCount("/packs/a.pack.zorvapack"), 1);
    // b waited in the queue until a was done.
    bool bStarted = false;
    // While a is active, b may be queued, or "-" in notices sent before download(b) was called.
    // Any other phase would mean that two packs ran at once.
    for (const auto& [phaseA, phaseB] : seen) {
        if (phaseA == QStringLiteral("downloading") || phaseA == QStringLiteral("installing")) {
            EXPECT_TRUE(phaseB == QStringLiteral("queued") || phaseB == QStringLiteral("-")) << phaseB.toStdString();
        }
        // Only the first downloading notice of b matters: by then a must have no state left, which
        // covers its install as well as its download.
        if (phaseB == QStringLiteral("downloading") && !bStarted) {
            bStarted = true;
            EXPECT_EQ(phaseA, QStringLiteral("-"));
        }
    }
    EXPECT_TRUE(bStarted);
    // Guards against an empty proof: the loop above would also pass if no notice had ever shown a
    // installing while b waited.
    EXPECT_TRUE(seen.contains(QPair<QString, QString>{QStringLiteral("installing"), QStringLiteral("queued")}));
    // The downloaded files are gone once installed.
    EXPECT_TRUE(QDir(paths.downloads).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(test::wait(root.read(QStringLiteral("quran/b.pack/data.bin"))), QByteArray(1000, 'd'));
}

TEST_F(ContentDownloadsTest, AvailabilityFollowsVersions)
{
    const CatalogPack v1 = publish(QStringLiteral("a.pack"), QStringLiteral("1.0"));
    downloads.download(v1);
    settle(QStringLiteral("a.pack"));
    // Copies that differ only in the version. With 1.0 installed, 1.1 is an update, while 0.9
    // still counts as installed, so an older listing is not offered as a downgrade.
    CatalogPack newer = v1;
    newer.version = QStringLiteral("1.1");
    CatalogPack older = v1;
    older.version = QStringLiteral("0.9");
    EXPECT_EQ(downloads.availabilityOf(v1), PackAvailability::installed);
    EXPECT_EQ(downloads.availabilityOf(newer), PackAvailability::updateAvailable);
    EXPECT_EQ(downloads.availabilityOf(older), PackAvailability::installed);

    // Installing the same version again ends like a success, files deleted.
    downloads.download(v1);
    settle(QStringLiteral("a.pack"));
    EXPECT_FALSE(downloads.stateOf(QStringLiteral("a.pack")));
    EXPECT_TRUE(QDir(paths.downloads).entryList(QDir::Files).isEmpty());

    // Created after the second install has settled, so it counts only what remove() causes.
    QSignalSpy changed(&downloads, &Observable::changed);
    const PackInstallResult removed = test::wait(downloads.remove(QStringLiteral("a.pack")));
    // A removal reports success with the same result type as an install.
    EXPECT_TRUE(std::holds_alternative<PackInstalled>(removed));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(downloads.availabilityOf(v1), PackAvailability::notInstalled);
}

TEST_F(ContentDownloadsTest, FailedDownloadsCanBeRetriedOrDismissed)
{
    test::LogCapture log;
    const CatalogPack a = publish(QStringLiteral("a.pack"), QStringLiteral("1.0"));
    // Takes the place of the route publish() has just set, while the descriptor in `a` stays
    // valid.
    server.route("/packs/a.pack.zorvapack", [](const HttpRequest&) { return HttpResponse::text(404, ""); });
    downloads.download(a);
    settle(QStringLiteral("a.pack"));
    const PackDownloadState failed = *downloads.stateOf(QStringLiteral("a.pack"));
    // A failed download carries a failure kind and no message, and its byte counts are back at 0.
    // A failed install is the reverse: a message and no kind.
    EXPECT_EQ(failed, (PackDownloadState{PackDownloadPhase::failed, 0, 0, DownloadFailure::server, {}}));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Zorva downloads: a.pack failed — ")),
              QStringList{QStringLiteral("Zorva downloads: a.pack failed — DownloadException(server: HTTP 404 for a.pack.zorvapack)")});

    // The partial file is planted by hand, so that dismiss() is sure to have one to delete.
    dir.write(QDir(paths.downloads).filePath(QStringLiteral("a.pack.zorvapack.part")), "partial");
    test::wait(downloads.dismiss(a));
    EXPECT_FALSE(downloads.stateOf(QStringLiteral("a.pack")));
    EXPECT_FALSE(QFileInfo::exists(QDir(paths.downloads).filePath(QStringLiteral("a.pack.zorvapack.part"))));

    // Puts the good pack back in place of the 404 answer, so the same descriptor can be tried
    // again.
    publish(QStringLiteral("a.pack"), QStringLiteral("1.0"));
    downloads.download(a);
    settle(QStringLiteral("a.pack"));
    EXPECT_EQ(downloads.availabilityOf(a), PackAvailability::installed);
}

TEST_F(ContentDownloadsTest, CancelQueuedAndActivePacks)
{
    const CatalogPack a = publish(QStringLiteral("a.pack"), QStringLiteral("1.0"), 400000);
    const CatalogPack b = publish(QStringLiteral("b.pack"), QStringLiteral("1.0"));
    // The answer is held back for 5 s, which leaves time to cancel while the pack is still
    // downloading. Its 100 bytes are not the listed pack, so they could not be installed either.
    server.route("/packs/a.pack.zorvapack", [](const HttpRequest&) {
        HttpResponse response = HttpResponse::text(200, QByteArray(100, 'x'));
        response.delayMs = 5000;
        return response;
    });
    downloads.download(a);
    downloads.download(b);
    // A queued pack has nothing running, so its state is gone as soon as cancel() returns, before
    // the event loop has run.
    downloads.cancel(QStringLiteral("b.pack"));
    EXPECT_FALSE(downloads.stateOf(QStringLiteral("b.pack")));

    // Cancelling only after the server has seen the request makes sure that a transfer is really
    // open.
    runUntil(&server, &test::HttpTestServer::requestReceived,
             [this] { return server.requestCount("/packs/a.pack.zorvapack") > 0; });
    EXPECT_EQ(downloads.stateOf(QStringLiteral("a.pack"))->phase, PackDownloadPhase::downloading);
    downloads.cancel(QStringLiteral("a.pack"));
    // An active pack has to wind down first, so this one needs the event loop. settle() would
    // accept a failed state too, hence the check that no state is left.
    settle(QStringLiteral("a.pack"));
    EXPECT_FALSE(downloads.stateOf(QStringLiteral("a.pack")));
    EXPECT_EQ(server.requestCount("/packs/b.pack.zorvapack"), 0);
    EXPECT_EQ(downloads.availabilityOf(a), PackAvailability::notInstalled);
}

TEST_F(ContentDownloadsTest, ARefusedInstallIsFailedWithItsMessage)
{
    const QList<test::TestPackFile> files = {{QStringLiteral("quran/x/data.bin"), "data"}};
    // The catalog entry is made from these same bytes, so the download itself matches its listing,
    // and the foreign signature is only met at the install.
    const QByteArray otherSigner = test::signedPack(test::TestKeyPair::generate(),
                                                    test::manifestJson(QStringLiteral("x.pack"), QStringLiteral("1"), {QStringLiteral("quran/x")}, files),
                                                    files);
    server.route("/packs/x.zorvapack", [otherSigner](const HttpRequest&) { return HttpResponse::text(200, otherSigner); });
    const CatalogPack x = CatalogPack::fromJson(test::catalogEntry(QStringLiteral("x.pack"), QStringLiteral("1"),
                                                                   QStringLiteral("x.zorvapack"), otherSigner));
    downloads.download(x);
    settle(QStringLiteral("x.pack"));
    // The installer's own text reaches the state as the message, and the failure kind stays empty
    // because the download succeeded.
    EXPECT_EQ(*downloads.stateOf(QStringLiteral("x.pack")),
              (PackDownloadState{PackDownloadPhase::failed, 0, 0, {},
                                 QStringLiteral("this pack is not signed by Zorva, or it has been modified")}));
    EXPECT_TRUE(QDir(paths.downloads).entryList(QDir::Files).isEmpty());
}

TEST_F(ContentDownloadsTest, AnInstallerThatRaisesFailsThePackAndTheQueueGoesOn)
{
    test::LogCapture log;
    const CatalogPack a = publish(QStringLiteral("a.pack"), QStringLiteral("1.0"));
    const CatalogPack b = publish(QStringLiteral("b.pack"), QStringLiteral("1.0"));
    root.raise = true;
    // Lets the installer work again at the first notice that a has failed. This relies on that
    // notice coming before b is installed, which holds because packs run one at a time.
    QObject::connect(&downloads, &Observable::changed, &downloads, [this] {
        if (downloads.stateOf(QStringLiteral("a.pack")) && downloads.stateOf(QStringLiteral("a.pack"))->phase == PackDownloadPhase::failed)
            root.raise = false;
    });
    downloads.download(a);
    downloads.download(b);
    settle(QStringLiteral("a.pack"));
    settle(QStringLiteral("b.pack"));
    // The message is the what() text of the exception thrown by RaisingRoot.
    EXPECT_EQ(*downloads.stateOf(QStringLiteral("a.pack")),
              (PackDownloadState{PackDownloadPhase::failed, 0, 0, {}, QStringLiteral("the disk went away")}));
    EXPECT_EQ(downloads.availabilityOf(b), PackAvailability::installed);
    EXPECT_FALSE(downloads.stateOf(QStringLiteral("b.pack")));
    EXPECT_FALSE(QFileInfo::exists(QDir(paths.downloads).filePath(QStringLiteral("a.pack.zorvapack"))));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Zorva downloads: a.pack failed — ")).size(), 1);
}

TEST_F(ContentDownloadsTest, ProgressIsThrottled)
{
    // 2 MB arrive in many chunks while the clock stands still: the first report
    // shows (the last notice was at the epoch), the ones within 120 ms of it are
    // stored silently, and the one that completes the phase always shows.
    const CatalogPack a = publish(QStringLiteral("a.pack"), QStringLiteral("1.0"), 2000000);
    QList<qint64> shownWhileDownloading;
    QObject::connect(&downloads, &Observable::changed, &downloads, [&] {
        const auto state = downloads.stateOf(QStringLiteral("a.pack"));
        if (state && state->phase == PackDownloadPhase::downloading)
            shownWhileDownloading.append(state->done);
    });
    downloads.download(a);
    settle(QStringLiteral("a.pack"));
    // The first 0 is the phase beginning, the second the first progress report, and the last value
    // the report that completes it. That value is the size listed for the pack, not the 2,000,000
    // bytes of the file inside it.
    EXPECT_EQ(shownWhileDownloading, (QList<qint64>{0, 0, a.bytes}));
    EXPECT_EQ(downloads.availabilityOf(a), PackAvailability::installed);
}

TEST_F(ContentDownloadsTest, RegistryChangesAreHandedOn)
{
    QSignalSpy changed(&downloads, &Observable::changed);
    test::wait(registry.scan());
    EXPECT_EQ(changed.count(), 1);
    // After dispose() the registry still scans, but its changes are no longer passed on, so the
    // count stays at 1.
    downloads.dispose();
    test::wait(registry.scan());
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace zorva
