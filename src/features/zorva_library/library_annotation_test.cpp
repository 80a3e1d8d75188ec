/*
 * Tests the annotation geometry and painting, the grouping of highlights by ink, the highlights
 * panel, and the arithmetic of page views and the return point. The geometry, index and view tests
 * call plain functions and values with hand-made strokes and need no window. The panel tests open
 * the real dialog through a coroutine, wait for it to appear and then drive it with clicks and
 * wheel events. In those tests the rows must be fetched again after the first click, because it
 * changes what the panel lists.
 */
#include "features/zorva_library/library_annotation_layer.h"
#include "features/zorva_library/library_highlights.h"
#include "features/zorva_library/library_reader_views.h"
#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "support/dialogs.h"
#include "support/window_screen_test.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QWheelEvent>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Points are shares of the page, not pixels. Without a name the stroke holds nullopt, which the
// index test expects back unchanged.
LibraryStrokeRef strokeOf(LibraryMarkTool tool, quint32 color, QList<QPointF> points, std::optional<QString> name = {})
{
    return std::make_shared<const LibraryPageStroke>(LibraryPageStroke{tool, color, std::move(points), std::move(name)});
}

TEST(LibraryAnnotationTest, PositionsAreNormalisedAndClampedToThePage)
{
    const QSizeF box(400, 200);
    EXPECT_EQ(libraryNormalized(box, {100, 50}), QPointF(0.25, 0.25));
    EXPECT_EQ(libraryNormalized(box, {-30, 260}), QPointF(0, 1));
    EXPECT_EQ(libraryNormalized(box, {900, -1}), QPointF(1, 0));
}

TEST(LibraryAnnotationTest, EraserTakesTheNearestAndTheNewerAtEqualDistance)
{
    // On a 1000 px square a share of 0.001 is one pixel, so the distances below can be read
    // straight from the points.
    const QSizeF box(1000, 1000);
    const auto older = strokeOf(LibraryMarkTool::pen, 1, {{0.1, 0.5}, {0.9, 0.5}});
    const auto newer = strokeOf(LibraryMarkTool::pen, 1, {{0.1, 0.52}, {0.9, 0.52}});
    // Lies at y = 505. The press at 506 is 1 px from it, 6 px from the older and 14 px from the
    // newer line; all three are within reach, yet the one scanned last wins.
    const auto nearest = strokeOf(LibraryMarkTool::pen, 1, {{0.1, 0.505}, {0.9, 0.505}});
    // 10 px from both: the newer (scanned first) wins.
    EXPECT_EQ(libraryEraseTarget({older, newer}, box, {500, 510}, false), 1);
    // A strictly nearer older one still wins.
    EXPECT_EQ(libraryEraseTarget({nearest, older, newer}, box, {500, 506}, false), 0);
    // Past the threshold of 25 px, nothing.
    EXPECT_EQ(libraryEraseTarget({older}, box, {500, 526}, false), std::nullopt);
    // A one-point stroke is a dot to hit.
    EXPECT_EQ(libraryEraseTarget({strokeOf(LibraryMarkTool::pen, 1, {{0.5, 0.5}})}, box, {510, 500}, false), 0);
}

TEST(LibraryAnnotationTest, SecondaryPressTakesAHighlightAnywhereOnItsBandButNeverAPen)
{
    // The height differs from the width on purpose of the check: y = 0.5 is 700 px, while the
    // reach of 16 px comes from the width.
    const QSizeF box(1000, 1400);
    const auto highlight = strokeOf(LibraryMarkTool::highlighter, LibraryInk::highlighters[0], {{0.2, 0.5}, {0.8, 0.5}});
    const auto pen = strokeOf(LibraryMarkTool::pen, 1, {{0.2, 0.5}, {0.8, 0.5}});
    // The band is 32 px wide: 16 px to either side hits, beyond misses.
    EXPECT_EQ(libraryEraseTarget({highlight}, box, {500, 700 + 16}, true), 0);
    // Half a pixel past the reach is already a miss, while exactly 16 px still counts as a hit.
    EXPECT_EQ(libraryEraseTarget({highlight}, box, {500, 700 - 16.5}, true), std::nullopt);
    // The pen stroke is newer and lies right under the press, but it is passed over and the
    // highlight at index 0 is found.
    EXPECT_EQ(libraryEraseTarget({highlight, pen}, box, {500, 700}, true), 0);
    EXPECT_EQ(libraryEraseTarget({pen}, box, {500, 700}, true), std::nullopt);
}

TEST(LibraryAnnotationTest, HighlighterMultipliesSoPrintStaysBlackAndPaperTakesTheInk)
{
    QImage page(200, 100, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter painter(&page);
    // Black print fills the left half in rows 40 to 59. The highlighter band is 0.032 * 200 = 6.4
    // px high around y = 50, so it crosses the print on the left and bare paper on the right.
    painter.fillRect(QRect(0, 40, 100, 20), Qt::black);
    const QRectF box(0, 0, 200, 100);
    paintLibraryMarks(painter, box, {strokeOf(LibraryMarkTool::highlighter, 0xFFFFE066u, {{0.0, 0.5}, {1.0, 0.5}})},
                      std::nullopt, 1);
    // A live stroke of another page is not drawn here.
    paintLibraryMarks(painter, box, {}, LibraryLiveStroke{2, LibraryMarkTool::pen, 0xFF1565C0u, {{0.9, 0.5}, {1, 0.5}}}, 1);
    painter.end();
    // Black times any ink stays black, and white times the ink gives exactly the ink. The third
    // pixel, at y = 10, lies outside the band and keeps the paper's white.
    EXPECT_EQ(page.pixel(50, 50), qRgb(0, 0, 0));
    EXPECT_EQ(page.pixel(150, 50), qRgb(0xFF, 0xE0, 0x66));
    EXPECT_EQ(page.pixel(150, 10), qRgb(255, 255, 255));
}

TEST(LibraryAnnotationTest, ALiveStrokeGrowsIntoANewValue)
{
    const LibraryLiveStroke start{3, LibraryMarkTool::pen, 1, {{0.1, 0.1}}};
    const LibraryLiveStroke longer = start.extendTo({0.2, 0.3});
    // extendTo() works on a copy, so the earlier value keeps its single point.
    EXPECT_EQ(start.points.size(), 1);
    EXPECT_EQ(longer.points, (QList<QPointF>{{0.1, 0.1}, {0.2, 0.3}}));
}

TEST(LibraryHighlightIndexTest, GroupsHighlightsByInkPagesAscendingInDrawingOrder)
{
    LibraryMarks marks;
    // Page 9 is entered before page 2, yet the index must list page 2 first.
    marks[9] = {strokeOf(LibraryMarkTool::highlighter, LibraryInk::highlighters[0], {{0, 0}}, u"late"_qs)};
    marks[2] = {strokeOf(LibraryMarkTool::highlighter, LibraryInk::highlighters[0], {{0, 0}}, u"first"_qs),
                strokeOf(LibraryMarkTool::pen, LibraryInk::highlighters[0], {{0, 0}}),
                strokeOf(LibraryMarkTool::highlighter, 0xFF123456u, {{0, 0}}),
                strokeOf(LibraryMarkTool::highlighter, LibraryInk::highlighters[0], {{0, 0}}),
                strokeOf(LibraryMarkTool::highlighter, LibraryInk::highlighters[3], {{0, 0}}, u"pink"_qs)};
    // Two strokes of page 2 must drop out: the pen, although it has the yellow highlighter's
    // colour, and the highlighter whose colour is none of the five inks. The unnamed yellow one
    // stays, without a name.
    const LibraryHighlightIndex index = LibraryHighlightIndex::of(marks);
    EXPECT_EQ(index.of(LibraryHighlighterInk::yellow),
              (QList<LibraryHighlight>{{2, u"first"_qs}, {2, std::nullopt}, {9, u"late"_qs}}));
    EXPECT_EQ(index.of(LibraryHighlighterInk::pink), (QList<LibraryHighlight>{{2, u"pink"_qs}}));
    EXPECT_EQ(index.count(LibraryHighlighterInk::green), 0);
    EXPECT_FALSE(index.isEmpty());
    // A page that has only pen strokes adds nothing to the index.
    EXPECT_TRUE(LibraryHighlightIndex::of({{1, {strokeOf(LibraryMarkTool::pen, 1, {{0, 0}})}}}).isEmpty());
}

class LibraryHighlightsPanelTest : public test::WindowScreenTest {};

// A highlight's name, or "Untitled" in the muted colour, takes at most two lines
// and is cut with an ellipsis.
TEST_P(LibraryHighlightsPanelTest, NamesTakeTwoLinesAtMostCutWithAnEllipsis)
{
    showInWindow(new QWidget);
    LibraryMarks marks;
    marks[4] = {strokeOf(LibraryMarkTool::highlighter, LibraryInk::highlighters[0], {{0, 0}},
                         QString(300, u'w')),
                strokeOf(LibraryMarkTool::highlighter, LibraryInk::highlighters[0], {{0, 0}})};
    // The lambda captures nothing and takes its values as parameters, which the coroutine keeps in
    // its own frame. Captures would be gone with the temporary lambda once the coroutine is
    // suspended.
    fireAndForget([](QWidget* context, LibraryHighlightIndex index) -> QCoro::Task<> {
        co_await openLibraryHighlights(context, index);
    }(window.get(), LibraryHighlightIndex::of(marks)), u"highlights"_qs);
    ZorvaDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = test::topDialog(window.get())) != nullptr; }));
    auto* panel = dialog->findChild<LibraryHighlightsPanel*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->rows().isEmpty());
    QTest::mouseClick(panel->rows().first(), Qt::LeftButton);
    test::settle();
    // One row for each highlight of page 4, in drawing order: the long name first, the unnamed one
    // second.
    ASSERT_EQ(panel->rows().size(), 2);
    auto* longName = panel->rows()[0]->findChild<ZorvaText*>(u"highlightName"_qs);
    ASSERT_NE(longName, nullptr);
    // Three hundred letters need far more than two lines at a width of 200, so the limit is really
    // put to work.
    EXPECT_EQ(longName->lineCountAt(200), 2);
    EXPECT_TRUE(longName->shownLinesAt(200).value(1).endsWith(QChar(0x2026)));
    auto* untitled = panel->rows()[1]->findChild<ZorvaText*>(u"highlightName"_qs);
    ASSERT_NE(untitled, nullptr);
    EXPECT_EQ(untitled->text(), en("Untitled", "بلا اسم"));
    EXPECT_EQ(untitled->textStyle().color, ZorvaScheme::of(*untitled).hint);
    shoot(u"library_highlights_panel"_qs);
    dialog->dismiss();
    test::settle();
}

// An ink with more highlights than the dialog has room for scrolls, so that its
// last highlight can be reached and chosen.
TEST_P(LibraryHighlightsPanelTest, EveryHighlightOfALongListCanBeReached)
{
    // A low window, so that thirty rows cannot fit; the check before the scrolling confirms it.
    showInWindow(new QWidget, {}, QSize(600, 420));
    LibraryMarks marks;
    // One highlight on each page, so the page number returned at the end tells which row was
    // chosen.
    for (int page = 1; page <= 30; ++page)
        marks[page] = {strokeOf(LibraryMarkTool::highlighter, LibraryInk::highlighters[0], {{0, 0}},
                                QStringLiteral("placeholder %1").arg(page))};
    // Shared with the opener, which may outlive a failed test.
    auto chosen = std::make_shared<std::optional<int>>();
    fireAndForget([](QWidget* context, LibraryHighlightIndex index, std::shared_ptr<std::optional<int>> chosen) -> QCoro::Task<> {
        *chosen = co_await openLibraryHighlights(context, index);
    }(window.get(), LibraryHighlightIndex::of(marks), chosen), u"highlights"_qs);
    ZorvaDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = test::topDialog(window.get())) != nullptr; }));
    auto* panel = dialog->findChild<LibraryHighlightsPanel*>();
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel->rows().first(), Qt::LeftButton);
    test::settle();
    ASSERT_EQ(panel->rows().size(), 30);
    QWidget* last = panel->rows().last();
    // Both tests are needed: a row cut by the scroll area has a visible region lower than the row
    // itself, and the mapped rectangle must also lie inside the dialog.
    const auto shownInDialog = [&](QWidget* row) {
        const QRect inDialog(row->mapTo(dialog, QPoint(0, 0)), row->size());
        return row->visibleRegion().boundingRect().height() == row->height() &&
               dialog->rect().contains(inDialog);
    };
    EXPECT_FALSE(shownInDialog(last)) << "thirty rows are more than the window holds";
    auto* scroll = panel->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // The wheel, as a user turns it over the list, until the last row is in view.
    for (int turn = 0; turn < 60 && !shownInDialog(last); ++turn) {
        const QPoint at = scroll->viewport()->rect().center();
        // An angle delta of -120 is one notch of a common wheel, turned down. The limit of 60
        // turns ends the loop even if the list does not move.
        QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll->viewport(), &wheel);
        test::settle();
    }
    // Asserted rather than expected, because a click on a row that is out of view would prove
    // nothing.
    ASSERT_TRUE(shownInDialog(last));
    QTest::mouseClick(last, Qt::LeftButton);
    // The choice arrives when the awaiting coroutine resumes, which can be later than the click,
    // so it is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen->has_value(); }));
    EXPECT_EQ(*chosen, std::optional<int>(30));
}

ZORVA_IN_BOTH_DIRECTIONS(LibraryHighlightsPanelTest);

TEST(LibraryReaderViewsTest, SevenPagesMakeFourSpreadsTheLastWithABlankLeaf)
{
    // Seven pages in pairs are 1-2, 3-4, 5-6 and 7 alone.
    EXPECT_EQ(libraryViewCount(7, LibraryReadMode::spread), 4);
    EXPECT_EQ(libraryViewCount(7, LibraryReadMode::single), 7);
    // View by page, counted from 0: (page - 1) / 2 rounded down, so page 7 has view 3 to itself.
    const int spreadViews[] = {0, 0, 1, 1, 2, 2, 3};
    for (int page = 1; page <= 7; ++page) {
        EXPECT_EQ(libraryViewIndex(page, LibraryReadMode::spread), spreadViews[page - 1]) << page;
        EXPECT_EQ(libraryViewIndex(page, LibraryReadMode::vertical), page - 1) << page;
    }
    // View 3 starts after three full pairs, at page 3 * 2 + 1 = 7.
    EXPECT_EQ(libraryFirstPageOfView(3, LibraryReadMode::spread), 7);
    // Next from page 3 or 4 goes to page 5; back from 5 or 6 to 3.
    EXPECT_EQ(libraryTurnTarget(3, +1, LibraryReadMode::spread), 5);
    EXPECT_EQ(libraryTurnTarget(4, +1, LibraryReadMode::spread), 5);
    EXPECT_EQ(libraryTurnTarget(6, -1, LibraryReadMode::spread), 3);
    EXPECT_EQ(libraryTurnTarget(6, -1, LibraryReadMode::single), 5);
}

TEST(LibraryReaderViewsTest, TheReturnPointKeepsTheFirstPageLeftUntilTheTargetViewIsLeft)
{
    LibraryReturnPoint point;
    point.jump(10, 40, LibraryReadMode::spread);
    EXPECT_EQ(point.page(), 10);
    // A second jump before returning does not move the point: 10 stays, not 40.
    point.jump(40, 61, LibraryReadMode::spread);
    EXPECT_EQ(point.page(), 10);
    EXPECT_FALSE(point.follow(62, LibraryReadMode::spread)); // 61 and 62 share a view
    // Page 63 opens the next spread, so the target view has been left; follow() reports true and
    // the point is empty afterwards.
    EXPECT_TRUE(point.follow(63, LibraryReadMode::spread));
    EXPECT_EQ(point.page(), std::nullopt);

    point.jump(5, 6, LibraryReadMode::spread); // same view: nothing to return to
    EXPECT_EQ(point.page(), std::nullopt);
    // The same two pages are separate views in single mode, so this jump does set a point.
    point.jump(5, 6, LibraryReadMode::single);
    // takeBack() hands out the page and clears the point, so it works once for each jump.
    EXPECT_EQ(point.takeBack(), 5);
    EXPECT_EQ(point.page(), std::nullopt);
}

} // namespace
} // namespace zorva
