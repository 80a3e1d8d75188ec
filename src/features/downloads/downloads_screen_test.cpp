/*
 * Runs the downloads screen inside a window against a local HTTP server that serves a signed
 * catalog and signed packs. A test publishes packs, shapes what the server answers, opens the
 * screen and waits for the named view. It then clicks the real controls and checks the queue, the
 * registry and the widgets. Loading, downloading and dialogs finish on later turns of the event
 * loop, so results are polled with a time limit instead of being read straight after a click. The
 * last test leaves the screen out and builds a lone pack button with no queue behind it.
 */
#include "features/downloads/downloads_screen.h"

#include "features/lan/lan_receive_screen.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_navigator.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/download/content_downloads.h"
#include "content/download/shared_content_downloads.h"
#include "content/pack_signature.h"
#include "features/downloads/pack_download_button.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/http_test_server.h"
#include "support/pack_builder.h"
#include "support/window_screen_test.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/format_size.h"
#include "l10n/app_localizations.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_text.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zorva {
namespace {

using test::HttpRequest;
using test::HttpResponse;

// The order of the members matters, because C++ initialises them as declared and destroys them in
// reverse. The paths need the temporary directory, the root needs paths, registry and key, and
// each downloader needs the paths and the clock. Moving one above something it is built from would
// hand it an object that does not exist yet.
class DownloadsScreenTest : public test::WindowScreenTest {
protected:
    // A signed pack served at /packs/<id>.zorvapack and listed in the signed catalog.
    void publish(const QString& id, const QString& version, int fileSize)
    {
        // The payload is a run of 'd' bytes under the pack's own folder, so a test can rebuild the
        // expected content from the size alone once the pack is installed.
        const QList<test::TestPackFile> files = {{QStringLiteral("quran/") + id + QStringLiteral("/data.bin"), QByteArray(fileSize, 'd')}};
        Json manifest = test::manifestJson(id, version, {QStringLiteral("quran/") + id}, files);
        manifest["name"] = Json{{"ar", "حزمة " + id.toStdString()}, {"en", "Pack " + id.toStdString()}};
        const QByteArray pack = test::signedPack(key, manifest, files);
        const QString file = id + QStringLiteral(".zorvapack");
        server.route("/packs/" + file.toUtf8(), [pack](const HttpRequest&) {
            HttpResponse response = HttpResponse::text(200, pack);
            // Small delayed pieces keep a large pack in transit long enough to be seen. A payload
            // of 3 * 1024 * 1024 bytes is 12 pieces of 256 KiB, while one of 1000 bytes fits in a
            // single piece.
            response.pieceBytes = 256 * 1024;
            response.pieceDelayMs = 5;
            return response;
        });
        Json entry = test::catalogEntry(id, version, file, pack);
        entry["name"] = manifest["name"];
        entries.append(entry);
        // The catalog is served anew after each pack, so it lists everything published so far and
        // carries a signature by the key that the content root was given.
        serveCatalog(key.privateHex);
    }

    // Signs the list of all published entries with the given private key and serves both files.
    // Calling it again replaces the routes, which lets a test swap a catalog signed by a foreign
    // key for a proper one while the screen is open.
    void serveCatalog(const QString& signer)
    {
        Json packs = Json::array();
        for (const Json& entry : entries)
            packs.push_back(entry);
        // The bytes are made once, then both signed and served. Serialising a second time for the
        // route would risk a difference that breaks the signature.
        const QByteArray catalog = jsonBytes(Json{{"formatVersion", 1}, {"packs", packs}});
        const QByteArray signature = PackSignature::sign(catalog, signer);
        server.route("/catalog.json", [catalog](const HttpRequest&) { return HttpResponse::text(200, catalog); });
        server.route("/catalog.json.sig", [signature](const HttpRequest&) { return HttpResponse::text(200, signature); });
    }

    void open()
    {
        screen = new DownloadsScreen(downloads);
        showInWindow(screen);
    }

    // Returns false when the view has not appeared within 20 seconds, so callers assert on it
    // before they look up any widget of that view.
    bool waitForView(const QString& view)
    {
        const bool shown = QTest::qWaitFor([&] { return screen->view() == view; }, 20000);
        // Widgets put into a shown layout appear once the loop turns.
        test::settle();
        return shown;
    }

    // Gives null when no tile has this id. status() and removeButton() use the result unchecked,
    // so they may be called only once the list is shown and holds the pack.
    QWidget* tile(const QString& id) const { return screen->findChild<QWidget*>(QStringLiteral("downloadTile:") + id); }
    ZorvaText* status(const QString& id) const { return tile(id)->findChild<ZorvaText*>(QStringLiteral("packStatus")); }
    QPushButton* removeButton(const QString& id) const
    {
        return tile(id)->findChild<QPushButton*>(QStringLiteral("removePack"));
    }

    test::TempDir dir;
    test::HttpTestServer server;
    test::FakeClock clock;
    test::TestKeyPair key = test::TestKeyPair::generate();
    QList<Json> entries;
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, key.publicHex, dir.path(QStringLiteral("assets"))};
    // The base address ends in a slash, so relative names such as catalog.json resolve directly to
    // the routes of the test server.
    ContentDownloader downloader{paths.downloads, server.url(QStringLiteral("/")), std::chrono::milliseconds(10),
                                 &test::directClient,
                                 {}, clock};
    ContentDownloads downloads{root, downloader, [] { return QStringLiteral("1.4.2+57"); }, clock};
    // A build with no content server address.
    ContentDownloader unsetDownloader{paths.downloads, QUrl(), std::chrono::milliseconds(10), &test::directClient, {}, clock};
    ContentDownloads withoutServer{root, unsetDownloader, [] { return QStringLiteral("1.4.2+57"); }, clock};
    DownloadsScreen* screen = nullptr;
};

TEST_P(DownloadsScreenTest, ListsTheCatalogDownloadsInstallsAndRemovesAPack)
{
    // Only this pack is large enough to show progress midway. The small second one makes the
    // catalog a list of more than one pack.
    publish(QStringLiteral("alpha"), QStringLiteral("1.0"), 3 * 1024 * 1024);
    publish(QStringLiteral("beta"), QStringLiteral("2.1"), 1000);
    open();
    ASSERT_TRUE(waitForView(QStringLiteral("list")));
    // Opening the screen must cost a single catalog request, although both showing it and building
    // its tiles deal with the queue.
    EXPECT_EQ(server.requestCount("/catalog.json"), 1);
    PackDownloadButton* button = screen->buttonFor(QStringLiteral("alpha"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->mode(), QStringLiteral("download"));
    EXPECT_EQ(button->actionButton()->text(), en("Download", "تنزيل"));
    // isVisibleTo asks whether the widget itself would show with its window, so this checks that
    // the tile hid the label on purpose, whatever state the window is in.
    EXPECT_FALSE(status(QStringLiteral("alpha"))->isVisibleTo(window.get()));
    EXPECT_FALSE(removeButton(QStringLiteral("alpha"))->isVisibleTo(window.get()));
    QStringList texts;
    for (ZorvaText* text : tile(QStringLiteral("alpha"))->findChildren<ZorvaText*>())
        texts << text->text();
    EXPECT_TRUE(texts.contains(en("Pack alpha", "حزمة alpha")));
    EXPECT_TRUE(texts.contains(en("3 MB · version 1.0", "٣ ميغابايت، الإصدار ١.٠")));
    shoot(QStringLiteral("downloads_list"));

    // What the button shows while the pack moves through the queue.
    QStringList modes;
    QList<qint64> received;
    qint64 total = 0;
    bool sawShot = false;
    // The button connected to the same signal when it was built, and Qt runs direct connections in
    // the order they were made. Its text and bar are therefore already up to date when this
    // handler compares them with the state.
    QObject::connect(&downloads, &Observable::changed, screen, [&] {
        const auto state = downloads.stateOf(QStringLiteral("alpha"));
        // States with no bytes yet are left out, so the first recorded value is real progress and
        // not the starting zero.
        if (state && state->phase == PackDownloadPhase::downloading && state->done > 0) {
            received << state->done;
            total = state->total;
            EXPECT_EQ(button->statusText()->text(),
                      formatContentSize(AppLocalizations::of(), rtl(), state->done) + u" / "_qs
                          + formatContentSize(AppLocalizations::of(), rtl(), state->total));
            EXPECT_EQ(button->progressBar()->maximum() > 0, true);
            if (!sawShot && state->done < state->total) {
                sawShot = true;
                shoot(QStringLiteral("downloads_progress"));
            }
        }
        // Records a mode only when it differs from the last one, which keeps the list to the
        // sequence of changes however many notices arrive.
        if (modes.isEmpty() || modes.last() != button->mode())
            modes << button->mode();
    });
    // Progress notices are at most one per 120 ms of the queue's clock: let it run.
    QTimer ticker;
    // Each tick moves the fake clock by 200 ms, more than the 120 ms between notices, so every
    // tick makes room for another notice. With the clock standing still the progress in between
    // would be held back.
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [this] { clock.advance(std::chrono::milliseconds(200)); });
    ticker.start(1);
    button->actionButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return registry.packById(QStringLiteral("alpha")).has_value(); }, 30000));
    ticker.stop();
    // The registry can know the pack before the button has heard of it, so the change of mode is
    // waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->mode() == QStringLiteral("none"); }, 20000));
    EXPECT_TRUE(modes.contains(QStringLiteral("progress")));
    ASSERT_FALSE(received.isEmpty());
    EXPECT_EQ(total, downloads.packById(QStringLiteral("alpha"))->bytes);
    // A first value below the total proves that progress arrived during the transfer, and the last
    // value equal to it proves that the end was reported too.
    EXPECT_LT(received.first(), total) << "no progress before the end";
    EXPECT_EQ(received.last(), total);
    EXPECT_EQ(status(QStringLiteral("alpha"))->text(), en("Installed", "مثبَّت"));
    EXPECT_TRUE(removeButton(QStringLiteral("alpha"))->isVisibleTo(window.get()));
    // Reads the file back through the content root, which shows that the installed pack is really
    // in use and not merely registered.
    EXPECT_EQ(test::wait(root.read(QStringLiteral("quran/alpha/data.bin"))), QByteArray(3 * 1024 * 1024, 'd'));
    shoot(QStringLiteral("downloads_installed"));

    removeButton(QStringLiteral("alpha"))->click();
    ZorvaDialog* dialog = nullptr;
    // The click only starts the removal. Its confirmation dialog opens later, so the search is
    // repeated until a dialog is on top.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = test::topDialog(window.get())) != nullptr; }, 20000));
    // The confirming button is found by its visible label, so the expected word has to follow the
    // language of the run.
    for (QPushButton* choice : dialog->content()->findChildren<QPushButton*>())
        if (choice->text() == en("Remove", "إزالة"))
            choice->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !registry.packById(QStringLiteral("alpha")).has_value(); }, 20000));
    // The catalog still lists the pack, so once it is gone from the registry the button offers it
    // for download again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->mode() == QStringLiteral("download"); }, 20000));
    EXPECT_FALSE(removeButton(QStringLiteral("alpha"))->isVisibleTo(window.get()));
}

TEST_P(DownloadsScreenTest, OfflineAndFailedViews)
{
    publish(QStringLiteral("alpha"), QStringLiteral("1.0"), 1000);
    // The downloader keeps its address and only the connection fails. That is what separates the
    // offline view from the one for a build without a server.
    server.stop();
    open();
    ASSERT_TRUE(waitForView(QStringLiteral("offline")));
    auto* paths = screen->findChild<OfflinePaths*>();
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(screen->findChild<ZorvaText*>(QStringLiteral("offlineTitle"))->text(),
              en("No internet connection", "لا يوجد اتصال بالإنترنت"));
    EXPECT_EQ(paths->fromFileButton()->text(), en("Install from a file", "تثبيت من ملف"));
    EXPECT_EQ(paths->fromTeacherButton()->text(), en("Receive from the teacher's computer", "استلام من جهاز المعلم"));
    auto* retry = screen->findChild<QPushButton*>(QStringLiteral("downloadsTryAgain"));
    ASSERT_NE(retry, nullptr);
    shoot(QStringLiteral("downloads_offline"));

    // "Receive from the teacher's computer" opens the receiving screen, listening on this machine alone.
    // The window's page stack takes it.
    auto* pages = new ZorvaNavigator(window.get());
    pages->setHome(new QWidget, QString());
    // These options must be in place before the click below, because the click is what creates the
    // receiving screen.
    new HandedDown<LanDiscoveryOptions>(LanDiscoveryOptions{.group = QHostAddress(), .port = 0}, window.get());
    paths->fromTeacherButton()->click();
    test::settle();
    // The cast gives null for any other page, so the next check covers both a missing page and a
    // wrong one.
    auto* receive = qobject_cast<LanReceiveScreen*>(pages->top());
    ASSERT_NE(receive, nullptr);
    EXPECT_EQ(pages->routeName(receive), u"lan-receive");
    pages->removeRoute(receive);
    test::settle();

    // "Try again" loads again, and is offline again while the server stays away.
    retry->click();
    // Read with no turn of the event loop in between: the click must switch to the progress view
    // at once, before the new request has an answer.
    EXPECT_EQ(screen->view(), QStringLiteral("progress"));
    ASSERT_TRUE(waitForView(QStringLiteral("offline")));
}

TEST_P(DownloadsScreenTest, ABuildWithoutAContentServerSaysSoAndNotThatItIsOffline)
{
    // Built by hand because open() always uses the queue that has a server address.
    screen = new DownloadsScreen(withoutServer);
    showInWindow(screen);
    ASSERT_TRUE(waitForView(QStringLiteral("noServer")));
    auto* title = screen->findChild<ZorvaText*>(QStringLiteral("offlineTitle"));
    auto* text = screen->findChild<ZorvaText*>(QStringLiteral("offlineText"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(title->text(), en("The content server is not set", "لم يُضبط خادم المحتوى"));
    // What the user can do, in the user's words: no developer's file or build step.
    EXPECT_EQ(text->text(), en("No content server is set for this copy of the program, so nothing can be downloaded. "
                               "Content can still be installed from a pack file.",
                               "لم يُضبط خادم محتوى لهذه النسخة من البرنامج، فلا يمكن تنزيل شيء. ويمكن مع ذلك تثبيت "
                               "المحتوى من ملف حزمة."));
    // Trying again cannot help; a pack file still can.
    EXPECT_EQ(screen->findChild<QPushButton*>(QStringLiteral("downloadsTryAgain")), nullptr);
    auto* offered = screen->findChild<OfflinePaths*>();
    ASSERT_NE(offered, nullptr);
    EXPECT_TRUE(offered->fromFileButton()->isVisibleTo(window.get()));
    shoot(QStringLiteral("downloads_no_server"));
}

TEST_P(DownloadsScreenTest, ACatalogThatFailsVerificationShowsTheFailedMessage)
{
    publish(QStringLiteral("alpha"), QStringLiteral("1.0"), 1000);
    // The signature is well formed but made with a key the content root does not know, so the
    // catalog arrives and is then rejected. This must lead to "failed" and not to "offline".
    serveCatalog(test::TestKeyPair::generate().privateHex);
    open();
    ASSERT_TRUE(waitForView(QStringLiteral("failed")));
    auto* message = screen->findChild<ZorvaMessage*>(QStringLiteral("downloadsFailed"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->messageText()->text(), en("The content list could not be read.", "تعذّرت قراءة قائمة المحتوى."));
    // Signed properly now: "Try again" shows the list.
    serveCatalog(key.privateHex);
    message->actionButton()->click();
    ASSERT_TRUE(waitForView(QStringLiteral("list")));
}

TEST_P(DownloadsScreenTest, AFailedDownloadShowsItsTextWithRetryAndDismiss)
{
    publish(QStringLiteral("alpha"), QStringLiteral("1.0"), 1000);
    // The pack file is gone from the server.
    server.route("/packs/alpha.zorvapack", [](const HttpRequest&) { return HttpResponse::text(404, "gone"); });
    open();
    ASSERT_TRUE(waitForView(QStringLiteral("list")));
    PackDownloadButton* button = screen->buttonFor(QStringLiteral("alpha"));
    button->actionButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->mode() == QStringLiteral("failed"); }, 20000));
    EXPECT_EQ(button->statusText()->text(), en("The server could not provide this download.", "تعذّر التنزيل من الخادم."));
    EXPECT_EQ(button->actionButton()->text(), en("Try again", "إعادة المحاولة"));
    ASSERT_NE(button->dismissButton(), nullptr);
    button->dismissButton()->click();
    // Dismissing drops the failed state from the queue. With no state left, the mode comes from
    // the catalog again, where the pack is listed but not installed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->mode() == QStringLiteral("download"); }, 20000));
    EXPECT_FALSE(downloads.stateOf(QStringLiteral("alpha")));
}

// Parameterised tests run only when instantiated. This runs each TEST_P above in both text
// directions, which is why expected texts come in pairs.
ZORVA_IN_BOTH_DIRECTIONS(DownloadsScreenTest);

TEST(PackDownloadButtonWithoutQueueTest, ShowsNothingWhenNoQueueCanBeMade)
{
    // No content folders were resolved, so the interface has no queue to offer packs from.
    SharedContentDownloads::setMaker({});
    PackDownloadButton button(QStringLiteral("quran.warsh"));
    EXPECT_EQ(button.mode(), QStringLiteral("none"));
    EXPECT_EQ(button.actionButton(), nullptr);
    // With no queue start() returns at once. Waiting for it shows that the call completes without
    // touching the missing queue.
    test::wait(button.start());
}

} // namespace
} // namespace zorva
