/*
 * Drives the library screen end to end against loopback servers, checking what its cards, menu,
 * dialogs and notices show. The fixture routes PDFs and a JSON catalogue, and openScreen() builds
 * a screen over them and returns once loading has ended. Tests shape the outcome beforehand by
 * changing the catalogue, the seed path or the gateway, then act on the widgets and read back
 * their texts. Opened books land in a list instead of a real reader. Every test runs once per
 * interface direction, and en(english, arabic) picks the text expected there.
 */
#include "features/zorva_library/library_screen.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/http_test_server.h"
#include "support/live_gateway_server.h"
#include "support/temp_dir.h"
#include "support/tiny_pdf.h"
#include "support/window_screen_test.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;

// The catalogue comes from the loopback gateway, the PDFs from a loopback https
// server whose certificate this process trusts, under the one allowed host "localhost".
class ZorvaLibraryScreenTest : public test::WindowScreenTest {
protected:
    // Static because the books server takes it in a member initializer, which runs before SetUp();
    // SetUpTestSuite() has filled it by then, once for the whole suite.
    static inline test::TestCertificate certificate;
    static void SetUpTestSuite()
    {
        certificate = test::TestCertificate::generate();
        certificate.trustInThisProcess();
    }
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        // The settings must be loaded before openScreen() hands the screen a pointer to them.
        test::wait(settings.ensureLoaded());
        pdf = test::tinyPdf(test::tinyPdfPages(3));
        books.route("/a.pdf", [this](const test::HttpRequest&) {
            test::HttpResponse response = test::HttpResponse::text(200, pdf, "application/pdf");
            // Small delayed pieces stretch the download over many turns of the event loop, so the
            // progress bar can be observed. A 1,000-byte file would go out in five pieces.
            response.pieceBytes = 200;
            response.pieceDelayMs = 5;
            return response;
        });
        books.route("/missing.pdf", [](const test::HttpRequest&) { return test::HttpResponse::text(404, "no"); });
        // The host is given as localhost because that is the one entry in the host lists passed to
        // the downloads and covers.
        const QString a = books.url(u"/a.pdf"_qs, u"localhost"_qs).toString();
        const QString missing = books.url(u"/missing.pdf"_qs, u"localhost"_qs).toString();
        // The gaps are deliberate: alpha has both titles, beta only an English one, gamma only an
        // Arabic one. Alpha and gamma spell one category differently, in Arabic and as an id, and
        // must end up under one menu entry. Beta has parts in place of a single pdfUrl.
        catalogue = Json::array({
            {{"id", "alpha"}, {"order", 1}, {"titleAr", "كتاب ألف"}, {"titleEn", "Alpha Book"}, {"authorEn", "Writer One"},
             {"category", "الفقه"}, {"pdfUrl", toStd(a)}},
            {{"id", "beta"}, {"order", 2}, {"titleEn", "Beta Volumes"}, {"category", "quran"},
             {"parts", {{{"key", "v1"}, {"pdfUrl", toStd(missing)}}, {{"key", "v2"}, {"pdfUrl", toStd(a)}, {"title", "Second"}}}}},
            {{"id", "gamma"}, {"order", 3}, {"titleAr", "كتاب جيم"}, {"category", "fiqh"}, {"pdfUrl", toStd(missing)}},
        });
        // The catalogue is read at each call, so a test may replace it any time before it opens
        // the screen.
        gateway.addFunction(LibraryCatalog::kFunction, [this](const auto&, auto) {
            return test::LiveGatewayServer::Answer::result(Json{{"items", catalogue}});
        });
        seed = dir.write(u"seed.json"_qs, R"([{"id": "seeded", "titleEn": "Seeded", "titleAr": "مزروع", "pdfUrl": "u"}])");
    }
    void TearDown() override
    {
        // The screen holds a pointer to settings and a callback capturing this fixture, so the
        // window goes while those members still exist.
        window.reset();
        test::drain();
        WindowScreenTest::TearDown();
    }

    // The window must outlive any use of the returned pointer; no test deletes the screen itself.
    ZorvaLibraryScreen* openScreen()
    {
        ZorvaLibraryServices services;
        services.gateway.emplace(gateway.base(), 15s, gateway.clients());
        services.settings = &settings;
        services.downloads = std::make_shared<LibraryBookDownloads>(dir.path(u"library"_qs), QStringList{u"localhost"_qs},
                                                                    &test::directClient);
        services.covers = std::make_shared<LibraryCovers>(dir.path(u"library/covers"_qs), QStringList{u"localhost"_qs},
                                                          clock, &test::directClient);
        services.seedFile = seed;
        services.openReader = [this](QWidget*, QString key, QString title, QString file) -> QCoro::Task<> {
            opened.append({key, title, file});
            co_return;
        };
        auto* screen = new ZorvaLibraryScreen(services);
        showInWindow(screen, {}, QSize(1100, 800));
        // Not loading is not enough, as it could also hold before loading begins; a failure or a
        // counted gateway call shows that an attempt was made. With the gateway stopped the count
        // stays at 0 and the failure ends the wait. ASSERT cannot be used here because the
        // function returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->isLoading() && (screen->failure() || gateway.callCount(LibraryCatalog::kFunction) > 0); }, 20000));
        test::settle();
        return screen;
    }
    static QStringList cardIds(const ZorvaLibraryScreen* screen)
    {
        QStringList ids;
        // The book id follows a five-character prefix in the card's object name, and mid(5) drops
        // that prefix.
        for (QWidget* card : screen->cards())
            ids.append(card->objectName().mid(5));
        return ids;
    }
    // A missing label gives an empty string, so the comparison fails in the test instead of
    // crashing on a null pointer.
    static QString cardText(QWidget* card, const char* name)
    {
        auto* label = card->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }

    // Declaration order matters: settings is built from dir and clock, so both must come before
    // it, and they are destroyed after it.
    test::TempDir dir;
    test::FakeClock clock;
    SettingsStore settings{dir.path(), clock};
    test::LiveGatewayServer gateway;
    test::HttpTestServer books{certificate};
    QByteArray pdf;
    Json catalogue;
    QString seed;
    struct Opened {
        QString key, title, file;
    };
    QList<Opened> opened;
};

TEST_P(ZorvaLibraryScreenTest, ListsSearchesAndFiltersBooksByCategory)
{
    ZorvaLibraryScreen* screen = openScreen();
    EXPECT_EQ(screen->failure(), std::nullopt);
    EXPECT_FALSE(screen->failureLine()->isVisible());
    EXPECT_EQ(cardIds(screen), (QStringList{u"alpha"_qs, u"beta"_qs, u"gamma"_qs}));
    EXPECT_EQ(cardText(screen->cards()[0], "bookTitle"), en("Alpha Book", "كتاب ألف"));
    EXPECT_EQ(cardText(screen->cards()[1], "bookVolumes"), en("2 volumes", "2 أجزاء"));
    EXPECT_EQ(cardText(screen->cards()[1], "bookAction"), en("Download", "تنزيل"));
    // Four columns follow from the 1100-pixel window width set in openScreen(); changing that size
    // can change this number.
    EXPECT_EQ(screen->columns(), 4);
    shoot(u"library_screen"_qs);

    // Capitals still match; an English title is found in Arabic only where it is the shown title.
    screen->searchField()->setText(u"BETA"_qs);
    EXPECT_EQ(cardIds(screen), QStringList{u"beta"_qs});
    screen->searchField()->setText(u"alpha"_qs);
    EXPECT_EQ(cardIds(screen), rtl() ? QStringList{} : QStringList{u"alpha"_qs});
    // Both directions expect alpha here, so the Arabic title is searched even when the English one
    // is shown.
    screen->searchField()->setText(u"كتاب"_qs);
    EXPECT_EQ(cardIds(screen), (QStringList{u"alpha"_qs, u"gamma"_qs}));

    // The menu offers all books, then each category present, sorted by id; a search narrows within it.
    QComboBox* menu = screen->categoryMenu();
    // Three books give two categories, since alpha and gamma share fiqh; with the entry for all
    // books that makes three rows.
    ASSERT_EQ(menu->count(), 3);
    EXPECT_EQ(menu->itemData(1).toString(), u"fiqh"_qs);
    EXPECT_EQ(menu->itemData(2).toString(), u"quran"_qs);
    // The previous search text is still in the field, so category and search apply together here.
    screen->setCategory(u"fiqh"_qs);
    EXPECT_EQ(cardIds(screen), (QStringList{u"alpha"_qs, u"gamma"_qs}));
    screen->searchField()->setText(u"جيم"_qs);
    EXPECT_EQ(cardIds(screen), QStringList{u"gamma"_qs});
    screen->searchField()->setText(u"zzz"_qs);
    EXPECT_TRUE(screen->cards().isEmpty());
    EXPECT_TRUE(screen->findChild<QLabel*>(u"libraryNoMatches"_qs)->isVisible());
    // Clearing the search leaves the category in force, which is why beta stays hidden.
    screen->searchField()->clear();
    EXPECT_EQ(cardIds(screen), (QStringList{u"alpha"_qs, u"gamma"_qs}));
}

TEST_P(ZorvaLibraryScreenTest, DownloadsABookWithProgressThenOpensItAndTellsAFailure)
{
    ZorvaLibraryScreen* screen = openScreen();
    bool sawProgress = false;
    // The bar exists only while the download runs, so it is looked for at each update and the
    // sighting is remembered. The list is checked first because cards()[0] needs at least one
    // card.
    QObject::connect(screen, &ZorvaLibraryScreen::updated, screen, [&] {
        sawProgress = sawProgress || (!screen->cards().isEmpty() && screen->cards()[0]->findChild<QProgressBar*>(u"bookProgress"_qs));
    });
    QTest::mouseClick(screen->cards()[0], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 20000));
    EXPECT_TRUE(sawProgress);
    // The key is the book id, a slash and the part key. A book with a single file repeats its id,
    // while beta's first volume below is beta/v1.
    EXPECT_EQ(opened[0].key, u"alpha/alpha"_qs);
    EXPECT_EQ(opened[0].title, en("Alpha Book", "كتاب ألف"));
    QFile file(opened[0].file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), pdf);
    EXPECT_TRUE(screen->installed().contains(u"alpha/alpha"_qs));
    EXPECT_EQ(cardText(screen->cards()[0], "bookAction"), en("Read", "قراءة"));

    // A second open reads the file on disk without fetching it again.
    const int fetched = books.requestCount("/a.pdf");
    QTest::mouseClick(screen->cards()[0], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }, 20000));
    EXPECT_EQ(books.requestCount("/a.pdf"), fetched);

    // Two volumes: the chooser names them; the first is missing on the server and fails with the notice.
    fireAndForget(screen->open(u"beta"_qs), u"test"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ZorvaDialog::openOver(window.get()).size() == 1; }, 20000));
    ZorvaDialog* chooser = ZorvaDialog::openOver(window.get()).last();
    // Volume buttons are numbered from 1 in catalogue order. The second part carries its own
    // title, while the first has none and falls back to its number.
    auto* second = chooser->findChild<QPushButton*>(u"volume2"_qs);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), u"Second"_qs);
    EXPECT_EQ(chooser->findChild<QPushButton*>(u"volume1"_qs)->text(), en("Volume 1", "الجزء 1"));
    shoot(u"library_volumes"_qs);
    chooser->findChild<QPushButton*>(u"volume1"_qs)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->notices.isEmpty(); }, 20000));
    EXPECT_EQ(window->notices.last(), en("The book could not be downloaded.", "تعذّر تنزيل الكتاب."));
    // A failed download must leave neither a progress entry nor an installed mark behind.
    EXPECT_TRUE(screen->progress().isEmpty());
    EXPECT_FALSE(screen->installed().contains(u"beta/v1"_qs));
}

TEST_P(ZorvaLibraryScreenTest, OfflineWithoutSavedCopyShowsTheSeedWithTheNotice)
{
    // Stopped before the screen opens, so its first load already fails and the seed file from
    // SetUp() supplies the one card.
    gateway.stop();
    ZorvaLibraryScreen* screen = openScreen();
    EXPECT_EQ(screen->failure(), LibraryCatalogFailure::offline);
    EXPECT_TRUE(screen->failureLine()->isVisible());
    EXPECT_EQ(cardIds(screen), QStringList{u"seeded"_qs});
}

// With no saved copy and the packaged seed, which holds no book, the screen says
// the library is empty and what brings its books, in place of a search over nothing.
TEST_P(ZorvaLibraryScreenTest, WithNoCatalogueTheScreenSaysSoAndWhatBringsOne)
{
    struct Case {
        const char* what;
        bool offline;
        LibraryCatalogFailure failure;
        const char* english;
        const char* arabic;
    };
    // The offline case must stay last: it stops the gateway, and nothing in the loop starts it
    // again.
    const Case cases[] = {
        {"an answer without books", false, LibraryCatalogFailure::unavailable,
         "The list of books comes from the Zorva library online, which did not answer just now. Open the library "
         "again in a while.",
         "تأتي قائمة الكتب من مكتبة زورفا على الإنترنت، ولم تُجب الآن. افتح المكتبة من جديد بعد قليل."},
        {"offline", true, LibraryCatalogFailure::offline,
         "The list of books comes from the Zorva library online. Connect to the internet and open the library again.",
         "تأتي قائمة الكتب من مكتبة زورفا على الإنترنت. اتصل بالإنترنت ثم افتح المكتبة من جديد."},
    };
    // Without this the seed file from SetUp() would put its one book on the screen.
    seed.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The gateway still answers in the first case, yet an empty list has to count as
        // unavailable, not as a loaded library.
        catalogue = Json::array();
        if (c.offline)
            gateway.stop();
        ZorvaLibraryScreen* screen = openScreen();
        EXPECT_EQ(screen->failure(), c.failure);
        EXPECT_TRUE(screen->books().isEmpty()) << "the packaged seed lists no book";
        EXPECT_TRUE(screen->cards().isEmpty());
        ASSERT_TRUE(screen->noCatalogue()->isVisible());
        EXPECT_EQ(screen->findChild<QLabel*>(u"libraryNoBooks"_qs)->text(),
                  en("No books in the library yet", "لا توجد كتب في المكتبة بعد"));
        EXPECT_EQ(screen->noCatalogueReason()->text(), en(c.english, c.arabic));
        QLabel* reason = screen->noCatalogueReason();
        // heightForWidth() gives the height the wrapped text needs at the label's actual width; a
        // smaller label would cut lines off.
        EXPECT_GE(reason->height(), reason->heightForWidth(reason->width())) << "every line of it shows";
        EXPECT_FALSE(screen->searchField()->isVisible()) << "nothing to search";
        // The failure is set here too, but its line appears only with books to show, as in the
        // offline test with a seed.
        EXPECT_FALSE(screen->failureLine()->isVisible()) << "there is no saved copy to speak of";
        EXPECT_FALSE(screen->findChild<QLabel*>(u"libraryNoMatches"_qs)->isVisible());
        if (c.offline)
            shoot(u"library_no_catalogue"_qs);
        // Each pass opens a fresh screen, so the old window goes first; the screen and reason
        // pointers must not be used after this.
        window.reset();
        test::drain();
    }
}

// TEST_P only defines the test bodies; this instantiation supplies the directions they run with.
ZORVA_IN_BOTH_DIRECTIONS(ZorvaLibraryScreenTest);

} // namespace
} // namespace zorva
