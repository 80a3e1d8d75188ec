#include "features/zorva_library/book_reader_screen.h"
#include "features/zorva_library/library_highlights.h"

#include "base_ui/zorva_dialog.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/temp_dir.h"
#include "support/tiny_pdf.h"
#include "support/window_screen_test.h"
#include "mushafcore/ui/mushaf_book_surface.h"
#include "widgets/zorva_page_gallery.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;

class LibraryBookReaderTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        // Turns jump at once: the slide's own timing is not what these tests look at.
        Motion::instance().setReduceMotion(true);
        profiles.active = u"p1"_qs;
        file = dir.path(u"book.pdf"_qs);
        ASSERT_TRUE(test::writeTinyPdf(file, test::tinyPdfPages(7)));
    }
    void TearDown() override
    {
        window.reset();
        test::drain();
        WindowScreenTest::TearDown();
    }
    void storeEntry(Json entry) { profiles.sections[{u"p1"_qs, LibraryReaderStore::kSection}] = Json{{"b/p", std::move(entry)}}; }
    Json storedEntry() const { return profiles.stored(u"p1"_qs, LibraryReaderStore::kSection).value("b/p", Json()); }

    LibraryBookReaderScreen* openReader()
    {
        LibraryBookReaderServices services;
        services.profiles = &profiles;
        services.clock = &clock;
        services.setFullScreen = [this](bool on) { fullScreenCalls.append(on); };
        auto* reader = new LibraryBookReaderScreen(u"b/p"_qs, u"Book"_qs, file, services);
        showInWindow(reader);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reader->isLoaded() || reader->loadFailed(); }, 20000));
        test::settle();
        return reader;
    }
    // The page view of `page`, once its image is there.
    LibraryPdfPage* pageView(LibraryBookReaderScreen* reader, int page)
    {
        LibraryPdfPage* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (LibraryPdfPage* view : reader->pageViews())
                    if (view->page() == page && view->hasImage() && view->isVisible())
                        found = view;
                return found != nullptr;
            },
            20000);
        return found;
    }
    void drag(LibraryPdfPage* view, QPointF from, QPointF to, Qt::MouseButton button = Qt::LeftButton)
    {
        const QRectF box = view->pageBox();
        auto at = [&](QPointF share) { return (box.topLeft() + QPointF(share.x() * box.width(), share.y() * box.height())).toPoint(); };
        QTest::mousePress(view, button, {}, at(from));
        QTest::mouseMove(view, at((from + to) / 2));
        QTest::mouseMove(view, at(to));
        QTest::mouseRelease(view, button, {}, at(to));
    }

    test::TempDir dir;
    test::FakeClock clock;
    test::FakeToolData profiles;
    QString file;
    QList<bool> fullScreenCalls;
};

TEST_P(LibraryBookReaderTest, TurnsByKeysAndWheelInTwoPageViewsAndSavesAfterQuiet)
{
    storeEntry(Json{{"page", 500}, {"bookmarks", {3}}});
    LibraryBookReaderScreen* reader = openReader();
    ASSERT_TRUE(reader->isLoaded());
    EXPECT_EQ(reader->state().page, 7); // clamped to the book
    EXPECT_EQ(reader->gallery()->count(), 4);
    EXPECT_EQ(reader->gallery()->currentIndex(), 3);
    ASSERT_NE(pageView(reader, 7), nullptr);
    shoot(u"library_reader_spread"_qs);

    QTest::keyClick(reader, Qt::Key_Home);
    EXPECT_EQ(reader->state().page, 1);
    EXPECT_FALSE(reader->findChild<QAbstractButton*>(u"previous"_qs)->isEnabled());
    QTest::keyClick(reader, Qt::Key_Left); // onwards in a right-to-left book
    EXPECT_EQ(reader->state().page, 3);
    QTest::keyClick(reader, Qt::Key_Space);
    EXPECT_EQ(reader->state().page, 5);
    QTest::keyClick(reader, Qt::Key_Right);
    EXPECT_EQ(reader->state().page, 3);
    EXPECT_EQ(reader->gallery()->currentIndex(), 1);

    // The page is written 500 ms after the last turn, not before.
    const int writes = profiles.updates;
    clock.advanceAndSettle(400ms);
    EXPECT_EQ(profiles.updates, writes);
    clock.advanceAndSettle(200ms);
    test::settle();
    EXPECT_EQ(storedEntry().value("page", 0), 3);

    // Wheel turns at most once per 180 ms.
    auto wheel = [&] {
        QWheelEvent event(QPointF(100, 100), reader->mapToGlobal(QPointF(100, 100)), {}, QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(reader, &event);
    };
    clock.advance(1s);
    wheel();
    EXPECT_EQ(reader->state().page, 5);
    clock.advance(100ms);
    wheel();
    EXPECT_EQ(reader->state().page, 5);
    clock.advance(100ms);
    wheel();
    EXPECT_EQ(reader->state().page, 7);

    // A bookmark saves at once; Escape leaves full screen before it closes anything.
    reader->toggleBookmark();
    test::settle();
    EXPECT_EQ(storedEntry().at("bookmarks"), Json::array({3, 7}));
    QTest::keyClick(reader, Qt::Key_F11);
    test::settle();
    EXPECT_TRUE(reader->fullScreen());
    QTest::keyClick(reader, Qt::Key_Escape);
    test::settle();
    EXPECT_FALSE(reader->fullScreen());
    EXPECT_EQ(fullScreenCalls, (QList<bool>{true, false}));
}

TEST_P(LibraryBookReaderTest, DrawsNamesAndErasesMarksAndReturnsFromAHighlight)
{
    storeEntry(Json{{"page", 1}});
    LibraryBookReaderScreen* reader = openReader();
    ASSERT_TRUE(reader->isLoaded());
    LibraryPdfPage* first = pageView(reader, 1);
    ASSERT_NE(first, nullptr);

    // Outside annotation mode a drag draws nothing.
    drag(first, {0.2, 0.3}, {0.6, 0.3});
    EXPECT_TRUE(reader->state().marks.empty());

    reader->toggleAnnotation();
    EXPECT_FALSE(reader->bottomBar()->isVisible());
    EXPECT_TRUE(reader->annotationBar()->isVisible());
    reader->setAnnotationMode(LibraryAnnotationMode::pen);
    // A pen stroke dragged past the page's edge runs along it.
    drag(first, {0.5, 0.5}, {1.4, 0.5});
    ASSERT_EQ(reader->state().marks.at(1).size(), 1);
    const LibraryPageStroke pen = *reader->state().marks.at(1).first();
    EXPECT_EQ(pen.tool, LibraryMarkTool::pen);
    EXPECT_EQ(pen.color, LibraryInk::pens[0]);
    EXPECT_DOUBLE_EQ(pen.points.last().x(), 1.0);
    EXPECT_EQ(ZorvaDialog::openOver(window.get()).size(), 0); // a pen stroke asks no name

    // A highlighter stroke asks for its name; the name is cleaned and stored with it.
    reader->setAnnotationMode(LibraryAnnotationMode::highlighter);
    drag(first, {0.1, 0.7}, {0.8, 0.7});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ZorvaDialog::openOver(window.get()).size() == 1; }, 20000));
    auto* naming = qobject_cast<LibraryHighlightNameDialog*>(ZorvaDialog::openOver(window.get()).last()->content());
    ASSERT_NE(naming, nullptr);
    shoot(u"library_highlight_name"_qs);
    naming->field()->setText(u"  Key line  "_qs);
    QTest::keyClick(naming->field(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->state().marks.at(1).size() == 2 && reader->state().marks.at(1)[1]->name; }, 20000));
    EXPECT_EQ(reader->state().marks.at(1)[1]->name, u"Key line"_qs);
    clock.advanceAndSettle(600ms);
    test::settle();
    EXPECT_EQ(storedEntry().at("marks").at("1").size(), 2u);
    EXPECT_EQ(storedEntry().at("marks").at("1")[1].value("name", std::string()), "Key line");

    // Escape ends annotation mode; a secondary press on the highlight removes it and saves at once.
    QTest::keyClick(reader, Qt::Key_Escape);
    EXPECT_FALSE(reader->annotating());
    const QRectF box = first->pageBox();
    QTest::mouseClick(first, Qt::RightButton, {}, (box.topLeft() + QPointF(0.4 * box.width(), 0.7 * box.height())).toPoint());
    test::settle();
    ASSERT_EQ(reader->state().marks.at(1).size(), 1);
    EXPECT_EQ(reader->state().marks.at(1).first()->tool, LibraryMarkTool::pen);
    EXPECT_EQ(storedEntry().at("marks").at("1").size(), 1u);

    // From page 1, a highlight on page 6 shows the way back; leaving that view drops it.
    reader->jumpToHighlight(6);
    EXPECT_EQ(reader->state().page, 6);
    EXPECT_EQ(reader->returnPage(), 1);
    EXPECT_TRUE(reader->returnButton()->isVisible());
    shoot(u"library_reader_return"_qs);
    reader->returnToSavedPage();
    EXPECT_EQ(reader->state().page, 1);
    EXPECT_FALSE(reader->returnButton()->isVisible());
    reader->jumpToHighlight(6);
    QTest::keyClick(reader, Qt::Key_Right);
    EXPECT_EQ(reader->returnPage(), std::nullopt);
}

TEST_P(LibraryBookReaderTest, LayoutsChangeTheViewsAndDrawingComesBackToTwoPages)
{
    storeEntry(Json{{"page", 4}});
    LibraryBookReaderScreen* reader = openReader();
    ASSERT_TRUE(reader->isLoaded());
    reader->applyComfort(LibraryReadMode::single, 0.9, 0.5);
    EXPECT_EQ(reader->gallery()->count(), 7);
    EXPECT_EQ(reader->gallery()->currentIndex(), 3);
    EXPECT_DOUBLE_EQ(reader->state().dim, 0.75);
    QTest::keyClick(reader, Qt::Key_Left);
    EXPECT_EQ(reader->state().page, 5);

    reader->applyComfort(LibraryReadMode::vertical, 0.0, 0.0);
    EXPECT_EQ(reader->gallery()->orientation(), Qt::Vertical);
    reader->gallery()->scrollBy(reader->gallery()->height() * 0.6);
    EXPECT_EQ(reader->state().page, 6); // past half a view
    ASSERT_NE(pageView(reader, 6), nullptr);
    shoot(u"library_reader_vertical"_qs);
    reader->toggleAnnotation();
    EXPECT_EQ(reader->state().mode, LibraryReadMode::spread);
    EXPECT_TRUE(reader->annotating());
    EXPECT_EQ(reader->gallery()->currentIndex(), 2);
}

// Each leaf of the two-page book is the reader's book surface: around the page it
// shows, pixel for pixel, what a surface of the same side, progress, page shape
// and white paper draws. Its stack of leaves shows where the reader is: thick on
// the left at the start of the book, on the right at its end.
TEST_P(LibraryBookReaderTest, TheSpreadIsDrawnOnTheBookSurface)
{
    storeEntry(Json{{"page", 3}});
    LibraryBookReaderScreen* reader = openReader();
    ASSERT_TRUE(reader->isLoaded());
    // What a leaf draws itself, over nothing: no background of its own or of the window.
    const auto drawn = [](QWidget* leaf) {
        const double dpr = leaf->devicePixelRatioF();
        QImage image(leaf->size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        leaf->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image.convertToFormat(QImage::Format_ARGB32);
    };
    const auto leafOf = [reader](int page) {
        return reader->gallery()->findChild<mushafcore::MushafBookSurface*>(u"leaf%1"_qs.arg(page));
    };
    ASSERT_NE(pageView(reader, 3), nullptr);
    ASSERT_NE(pageView(reader, 4), nullptr);
    for (const int page : {3, 4}) {
        SCOPED_TRACE(page);
        mushafcore::MushafBookSurface* leaf = leafOf(page);
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(leaf->child(), pageView(reader, page)) << "the page lies on the leaf";
        // Pages 3 and 4 of 7: two sixths of the way through.
        mushafcore::MushafBookSurface reference(page == 3, 2.0 / 6.0, reader->document()->aspectRatio(), Qt::white,
                                                false, new QWidget);
        reference.resize(leaf->size());
        reference.show();
        test::settle();
        ASSERT_EQ(reference.pageRect(), leaf->pageRect());
        ASSERT_FALSE(leaf->pageRect().isEmpty());
        const QImage shown = drawn(leaf);
        const QImage expected = drawn(&reference);
        ASSERT_EQ(shown.size(), expected.size());
        const QRect onPage(leaf->pageRect().topLeft() * shown.devicePixelRatio(),
                           leaf->pageRect().size() * shown.devicePixelRatio());
        int differing = 0;
        int stack = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                if (onPage.contains(x, y))
                    continue;
                differing += shown.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
                stack += qAlpha(expected.pixel(x, y)) > 0 ? 1 : 0;
            }
        EXPECT_GT(stack, 0) << "the surface draws leaves and shadows around its page";
        EXPECT_EQ(differing, 0);
    }

    // How far the leaves stand out beyond a page's outer edge, along its middle row.
    const auto reach = [&](int page) {
        mushafcore::MushafBookSurface* leaf = leafOf(page);
        const QImage shown = drawn(leaf);
        const double dpr = shown.devicePixelRatio();
        const QRect onPage = leaf->pageRect();
        const int y = int((onPage.center().y()) * dpr);
        const bool outerOnRight = page % 2 == 1;
        int pixels = 0;
        for (int x = 0; x < shown.width(); ++x) {
            const bool beyond = outerOnRight ? x >= int((onPage.right() + 1) * dpr) : x < int(onPage.left() * dpr);
            const QColor c = shown.pixelColor(x, y);
            pixels += beyond && c.alpha() == 255 && c.lightness() > 200 ? 1 : 0;
        }
        return pixels;
    };
    reader->go(1, false);
    ASSERT_NE(pageView(reader, 1), nullptr);
    test::settle();
    EXPECT_GT(reach(2), reach(1)) << "at the start the unread leaves stand on the left";
    reader->go(7, false);
    ASSERT_NE(pageView(reader, 7), nullptr);
    test::settle();
    ASSERT_NE(leafOf(8), nullptr) << "a blank left leaf after the last odd page";
    const QImage blank = drawn(leafOf(8));
    const QPoint blankMiddle = leafOf(8)->pageRect().center() * blank.devicePixelRatio();
    EXPECT_EQ(blank.pixelColor(blankMiddle), QColor(Qt::white)) << "the blank leaf is white paper";
    EXPECT_GT(reach(7), reach(8)) << "at the end the read leaves stand on the right";
    shoot(u"library_reader_spread_end"_qs);
}

// Zoomed, a drag on the page moves it with the pointer, no further than its edges;
// at rest the same gesture turns the page.
TEST_P(LibraryBookReaderTest, AZoomedPageIsPannedByADragAndAPageAtRestTurns)
{
    storeEntry(Json{{"page", 3}});
    LibraryBookReaderScreen* reader = openReader();
    ASSERT_TRUE(reader->isLoaded());
    ZorvaPageGallery* gallery = reader->gallery();
    LibraryPdfPage* page = pageView(reader, 3);
    ASSERT_NE(page, nullptr);
    QWidget* view = gallery->viewAt(gallery->currentIndex());
    ASSERT_NE(view, nullptr);
    const QRect rest = view->geometry();
    EXPECT_EQ(rest, gallery->rect());

    const auto zoom = [&](int delta) {
        const QPointF middle = QRectF(gallery->rect()).center();
        QWheelEvent event(middle, gallery->mapToGlobal(middle), {}, QPoint(0, delta), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(gallery, &event);
    };
    // A press and moves on the page, at points given in the gallery: the page moves
    // under a pointer that stays where it is on the screen.
    const auto dragOnPage = [&](QWidget* on, QPoint from, QPoint to) {
        QTest::mousePress(on, Qt::LeftButton, {}, on->mapFrom(gallery, from));
        QTest::mouseMove(on, on->mapFrom(gallery, (from + to) / 2));
        QTest::mouseMove(on, on->mapFrom(gallery, to));
        QTest::mouseRelease(on, Qt::LeftButton, {}, on->mapFrom(gallery, to));
        test::settle();
    };

    zoom(480);
    const double scale = gallery->scale();
    ASSERT_GT(scale, 1.9);
    const QRect zoomed = view->geometry();
    EXPECT_NEAR(zoomed.center().x(), rest.center().x(), 1);
    EXPECT_NEAR(zoomed.width(), rest.width() * scale, 2);
    // On page 3, the right-hand one, a little way from the spine.
    const QPoint onPage = gallery->rect().center() + QPoint(100, 0);
    dragOnPage(page, onPage, onPage + QPoint(-60, -40));
    EXPECT_EQ(view->geometry(), zoomed.translated(-60, -40)) << "the page follows the drag";
    EXPECT_EQ(gallery->pan(), QPointF(-60, -40));
    EXPECT_EQ(reader->state().page, 3) << "a pan turns no page";
    EXPECT_EQ(gallery->currentIndex(), 1);

    // Far past the edge: the page's corner meets the gallery's, and it covers it still.
    dragOnPage(page, onPage, onPage + QPoint(2000, 2000));
    EXPECT_TRUE(view->geometry().contains(gallery->rect()));
    EXPECT_EQ(view->geometry().topLeft(), QPoint(0, 0));
    shoot(u"library_reader_zoomed"_qs);

    // Back at rest, the page is in its place and a drag toward the start turns onwards.
    zoom(-2000);
    EXPECT_DOUBLE_EQ(gallery->scale(), 1.0);
    EXPECT_EQ(gallery->pan(), QPointF());
    EXPECT_EQ(view->geometry(), rest);
    const QPoint onLeftPage = gallery->rect().center() - QPoint(150, 0);
    LibraryPdfPage* left = pageView(reader, 4);
    ASSERT_NE(left, nullptr);
    dragOnPage(left, onLeftPage, onLeftPage + QPoint(gallery->width() * 2 / 5, 0));
    EXPECT_EQ(reader->state().page, 5);
}

TEST_P(LibraryBookReaderTest, AnUnreadableFileShowsRetryAndStoresNothing)
{
    storeEntry(Json{{"page", 2}});
    file = dir.write(u"broken.pdf"_qs, "%PDF-1.4 cut short");
    LibraryBookReaderScreen* reader = openReader();
    EXPECT_TRUE(reader->loadFailed());
    EXPECT_TRUE(reader->findChild<QAbstractButton*>(u"retry"_qs)->isVisible());
    window.reset();
    test::drain();
    EXPECT_EQ(storedEntry(), (Json{{"page", 2}}));
}

ZORVA_IN_BOTH_DIRECTIONS(LibraryBookReaderTest);

} // namespace
} // namespace zorva
