// The book library as a user meets it, against a loopback catalogue function and a
// loopback https book server that serves a PDF written at the start: "Zorva Islamic
// Library" on the home screen lists the books, a search narrows them, a tap
// downloads the book with progress and opens it in two pages; keys and the wheel
// turn pages, a bookmark is kept, Single page and Vertical scrolling are chosen in
// the reading settings, the pen draws, a highlight is named and found again from
// "My highlights", and full screen is left with Escape. In Arabic, then English.

#include "flows/flow_support.h"

#include "base/async.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/zorva_library/book_reader_screen.h"
#include "features/zorva_library/library_highlights.h"
#include "features/zorva_library/library_screen.h"
#include "support/http_test_server.h"
#include "support/live_gateway_server.h"
#include "support/placed_pack.h"
#include "support/tiny_pdf.h"
#include "widgets/zorva_page_gallery.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QWheelEvent>

namespace books99_flow {

using namespace zorva;

namespace {

struct Books99World {
    test::TestCertificate certificate = test::TestCertificate::generate();
    test::LiveGatewayServer gateway;
    std::unique_ptr<test::HttpTestServer> books;
    QByteArray pdf = test::tinyPdf(test::tinyPdfPages(9));
};

void books99Serve(Books99World& world)
{
    world.certificate.trustInThisProcess();
    world.books = std::make_unique<test::HttpTestServer>(world.certificate);
    world.books->route("/flow/book.pdf", [&world](const test::HttpRequest&) {
        test::HttpResponse response = test::HttpResponse::text(200, world.pdf, "application/pdf");
        response.pieceBytes = 256; // a download that shows its progress
        response.pieceDelayMs = 40;
        return response;
    });
    const std::string address = toStd(world.books->url(u"/flow/book.pdf"_qs, u"localhost"_qs).toString());
    const Json items = Json::array({
        {{"id", "flow-book"}, {"order", 1}, {"titleAr", "كتاب تجريبي"}, {"titleEn", "A trial book"},
         {"authorAr", "مؤلف"}, {"authorEn", "An author"}, {"category", "fiqh"}, {"pdfUrl", address}},
        {{"id", "other-book"}, {"order", 2}, {"titleAr", "كتاب آخر"}, {"titleEn", "Another book"},
         {"category", "quran"}, {"pdfUrl", address}},
    });
    world.gateway.addFunction(LibraryCatalog::kFunction, [items](const auto&, auto) {
        return test::LiveGatewayServer::Answer::result(Json{{"items", items}});
    });
    ZorvaLibraryServices services;
    services.gateway.emplace(world.gateway.base(), LibraryCatalog::kTimeout, world.gateway.clients());
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/library"_qs;
    services.downloads = std::make_shared<LibraryBookDownloads>(folder, QStringList{u"localhost"_qs}, &test::directClient);
    ZorvaLibraryScreen::setDefaultServices(std::move(services));
}

// The home screen lists the library once some "library" content is installed, as a
// downloaded library pack brings it; a placeholder file stands for that pack here.
bool books99PlaceLibraryPack()
{
    ContentRoot* root = flow::contentRoot();
    if (!root)
        return false;
    const bool placed = test::placeInstalledPack(*root, u"library.placeholder"_qs, {u"library"_qs},
                                                 {{u"library/placeholder.json"_qs, QByteArray("{}")}});
    fireAndForget(root->registry().scan(), u"flow scan"_qs);
    flow::check(placed && flow::waitFor([root] { return root->providesPrefix(u"library"_qs); }),
                u"the registry finds the library pack"_qs);
    flow::settle();
    return placed;
}

void books99Drag(LibraryPdfPage* view, QPointF from, QPointF to)
{
    const QRectF box = view->pageBox();
    auto at = [&](QPointF share) {
        return (box.topLeft() + QPointF(share.x() * box.width(), share.y() * box.height())).toPoint();
    };
    QTest::mousePress(view, Qt::LeftButton, {}, at(from));
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(view, at(from + (to - from) * step / 6.0));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(to));
    flow::settle(200);
}

LibraryPdfPage* books99Page(LibraryBookReaderScreen* reader, int page)
{
    LibraryPdfPage* found = nullptr;
    flow::waitFor([&] {
        for (LibraryPdfPage* view : reader->pageViews())
            if (view->page() == page && view->hasImage() && view->isVisible())
                found = view;
        return found != nullptr;
    });
    return found;
}

void books99Round(const QString& lang, bool firstRound)
{
    auto* library = flow::openFromHome<ZorvaLibraryScreen>(u"zorva_library"_qs);
    flow::check(library != nullptr, u"the home tile opens the library"_qs);
    if (!library)
        return;
    flow::check(flow::waitFor([&] { return !library->failure() && library->books().size() == 2; }),
                u"the library lists the two books of the catalogue"_qs);
    flow::settle();
    flow::picture(u"library-"_qs + lang);
    library->searchField()->setFocus();
    // QTest types ASCII only; Arabic letters arrive as key events carrying their text.
    for (const QChar c : lang == u"ar" ? u"تجريبي"_qs : u"TRIAL"_qs) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(library->searchField(), &press);
    }
    flow::check(flow::waitFor([&] { return library->cards().size() == 1; }), u"a search narrows to one book"_qs);
    flow::settle();
    flow::picture(u"library-search-"_qs + lang);

    QWidget* card = library->cards().value(0);
    if (!card)
        return;
    bool sawProgress = false;
    QObject::connect(library, &ZorvaLibraryScreen::updated, library, [&] { sawProgress = sawProgress || !library->progress().isEmpty(); });
    QTest::mouseClick(card, Qt::LeftButton);
    if (firstRound) {
        flow::waitFor([&] { return !library->progress().isEmpty(); }, 10000);
        flow::picture(u"library-downloading-"_qs + lang);
        flow::check(sawProgress, u"the card shows the download's progress"_qs);
    }
    auto* reader = flow::awaitWidget<LibraryBookReaderScreen>();
    flow::check(reader != nullptr && flow::waitFor([&] { return reader->isLoaded(); }), u"the book opens in the reader"_qs);
    if (!reader)
        return;
    flow::check(reader->state().mode == LibraryReadMode::spread, u"it opens on two pages"_qs);
    books99Page(reader, 1);
    flow::settle(400);
    flow::picture(u"reader-spread-"_qs + lang);

    const int start = reader->state().page;
    QTest::keyClick(reader, Qt::Key_Left);
    flow::check(flow::waitFor([&] { return reader->state().page == start + 2; }), u"the left arrow turns to the next two pages"_qs);
    flow::settle(400);
    QWheelEvent wheel(QPointF(200, 200), reader->mapToGlobal(QPointF(200, 200)), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(reader, &wheel);
    flow::check(flow::waitFor([&] { return reader->state().page == start + 4; }), u"the wheel turns two pages on"_qs);
    flow::settle(400);
    flow::click(reader->action(u"bookmark"_qs), u"Bookmark this page"_qs);
    flow::check(reader->state().bookmarks.contains(reader->state().page), u"the page is bookmarked"_qs);
    flow::settle(300);
    flow::picture(u"reader-bookmarked-"_qs + lang);

    // Reading settings: Single page, then Vertical scrolling.
    flow::click(reader->action(u"settings"_qs), u"Reading settings"_qs);
    flow::settle();
    if (ZorvaDialog* settings = flow::topDialog()) {
        flow::click(flow::shownButton(settings, u"modeSingle"_qs), u"Single page"_qs);
        flow::check(reader->state().mode == LibraryReadMode::single, u"Single page shows one page at a time"_qs);
        flow::picture(u"settings-"_qs + lang);
        flow::click(flow::shownButton(settings, u"modeVertical"_qs), u"Vertical scrolling"_qs);
        flow::check(reader->state().mode == LibraryReadMode::vertical, u"Vertical scrolling is chosen"_qs);
        flow::click(flow::shownButton(settings, u"settingsDone"_qs), u"Done"_qs);
    }
    flow::settle(500);
    books99Page(reader, reader->state().page);
    flow::picture(u"reader-vertical-"_qs + lang);

    // Drawing takes the book back to two pages; the pen draws, the highlighter asks a name.
    flow::click(reader->action(u"annotate"_qs), u"Highlight and write"_qs);
    flow::check(reader->annotating() && reader->state().mode == LibraryReadMode::spread, u"drawing turns to two pages"_qs);
    LibraryPdfPage* page = books99Page(reader, reader->state().page);
    if (!page)
        return;
    flow::click(flow::shownButton(reader->annotationBar(), u"toolPen"_qs), u"Pen"_qs);
    books99Drag(page, {0.15, 0.2}, {0.85, 0.25});
    flow::click(flow::shownButton(reader->annotationBar(), u"toolHighlighter"_qs), u"Highlighter"_qs);
    books99Drag(page, {0.1, 0.8}, {0.9, 0.8});
    auto* naming = flow::waitShown<LibraryHighlightNameDialog>(u"the highlight's name dialog"_qs);
    if (naming) {
        QTest::keyClicks(naming->field(), u"Flow mark"_qs);
        flow::picture(u"highlight-name-"_qs + lang);
        flow::click(static_cast<QAbstractButton*>(naming->saveButton()), u"Save"_qs);
    }
    flow::settle(400);
    flow::picture(u"reader-marks-"_qs + lang);
    flow::click(flow::shownButton(reader->annotationBar(), u"toolDone"_qs), u"Done"_qs);
    const int markedPage = page->page();

    // From the first page, "My highlights" finds the highlight and jumps back to it.
    QTest::keyClick(reader, Qt::Key_Home);
    flow::settle(300);
    flow::click(reader->action(u"highlights"_qs), u"My highlights"_qs);
    auto* panel = flow::waitShown<LibraryHighlightsPanel>(u"the highlights panel"_qs);
    if (panel && !panel->rows().isEmpty()) {
        flow::picture(u"highlights-"_qs + lang);
        flow::click(static_cast<QAbstractButton*>(panel->rows().first()), u"the yellow ink"_qs);
        flow::settle(300);
        flow::check(!panel->rows().isEmpty(), u"the yellow ink lists the highlight"_qs);
        flow::picture(u"highlights-yellow-"_qs + lang);
        // Pages ascending: the last row is the highlight just drawn (an earlier round marked an earlier page).
        if (!panel->rows().isEmpty())
            flow::click(static_cast<QAbstractButton*>(panel->rows().last()), u"the named highlight"_qs);
    }
    flow::check(flow::waitFor([&] { return libraryViewIndex(reader->state().page, LibraryReadMode::spread)
                                           == libraryViewIndex(markedPage, LibraryReadMode::spread); }),
                u"choosing the highlight opens its page"_qs);
    flow::settle(400);
    flow::picture(u"reader-highlight-jump-"_qs + lang);

    // Full screen and back with Escape; a second Escape closes the reader.
    QTest::keyClick(reader, Qt::Key_F11);
    flow::check(flow::waitFor([&] { return reader->fullScreen() && flow::mainWindow()->isFullScreen(); }),
                u"F11 puts the window in full screen"_qs);
    flow::settle(600);
    flow::picture(u"reader-full-screen-"_qs + lang);
    QTest::keyClick(reader, Qt::Key_Escape);
    flow::check(flow::waitFor([&] { return !reader->fullScreen() && !flow::mainWindow()->isFullScreen(); }),
                u"Escape leaves full screen"_qs);
    flow::settle(400);
    flow::homeNavigator()->popToHome();
    flow::settle();
}

void books99()
{
    flow::waitForHome();
    Books99World world;
    books99Serve(world);
    if (!books99PlaceLibraryPack())
        return flow::quitFromTheMenu();
    flow::useLanguage(u"ar"_qs);
    books99Round(u"ar"_qs, true);
    flow::useLanguage(u"en"_qs);
    books99Round(u"en"_qs, false);
    flow::useLanguage(u"ar"_qs);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("books99", books99);

} // namespace books99_flow
