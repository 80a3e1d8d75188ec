/*
 * Drives a paged view through its controller and through synthetic mouse and wheel events, then
 * checks which page it shows, which page changes it reports and which items it builds. The fixture
 * owns the view and gathers its callbacks in m_reports and m_builds, which pile up until a test
 * clears them. A test that runs several cases therefore clears whichever of the two it compares
 * before it makes the next view. Animations are off unless a test turns them on, so the result of
 * a move can be checked without letting it play out.
 */
#include "mushafcore/ui/patched_preload_page_view.h"

#include "mushafcore/reader_motion.h"

#include "support/wait.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using zorva::test::settle;
using zorva::test::wait;

// Plain items, counted as they are built; the list under test draws nothing itself.
class PagedListTest : public ::testing::Test {
protected:
    void SetUp() override { ReaderMotion::setAnimationsDisabled(true); }
    void TearDown() override
    {
        // The view goes first because its callbacks write to m_reports and m_builds. Those members
        // are declared after m_view, so the fixture's own destructor would destroy them before it.
        m_view.reset();
        ReaderMotion::setAnimationsDisabled(false);
    }

    PatchedPreloadPageView& make(int initialPage, Qt::Orientation axis = Qt::Horizontal,
                                 Qt::LayoutDirection direction = Qt::RightToLeft, double fraction = 1.0,
                                 int preload = 2, QSize size = QSize(1000, 800))
    {
        // Kept in the fixture too, so that a test can move the view through it. The fraction is
        // the share of the window one item takes along the axis: 0.5 shows two at once.
        m_controller = std::make_shared<ViewPageController>(initialPage, fraction);
        return makeOn(m_controller, axis, direction, preload, size);
    }
    PatchedPreloadPageView& makeOn(std::shared_ptr<ViewPageController> controller, Qt::Orientation axis,
                                   Qt::LayoutDirection direction, int preload = 2, QSize size = QSize(1000, 800))
    {
        PatchedPreloadPageView::Options options;
        options.controller = std::move(controller);
        options.scrollDirection = axis;
        options.preloadPages = preload;
        options.pageSnapping = true;
        options.onPageChanged = [this](int index) { m_reports.push_back(index); };
        options.itemBuilder = [this](int index) {
            ++m_builds[index];
            return new QWidget;
        };
        // Takes ownership and deletes the view of an earlier case, but only after the new one has
        // been made.
        m_view.reset(PatchedPreloadPageView::builder(std::move(options)));
        m_view->setLayoutDirection(direction);
        // Direction and size are set before show, so the first layout already works with the final
        // values.
        m_view->resize(size);
        m_view->show();
        return *m_view;
    }

    // The buttons argument is the state after the event, as Qt defines it: still down through
    // press and move, none at release.
    void press(QPointF at, qint64 ms = 0) { send(QEvent::MouseButtonPress, at, Qt::LeftButton, ms); }
    void moveTo(QPointF at, qint64 ms = 0) { send(QEvent::MouseMove, at, Qt::LeftButton, ms); }
    void release(QPointF at, qint64 ms = 0) { send(QEvent::MouseButtonRelease, at, Qt::NoButton, ms); }
    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons, qint64 ms)
    {
        QMouseEvent event(type, at, m_view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        // The test gives the time, so a drag can be slow or fast without any real waiting.
        event.setTimestamp(static_cast<quint64>(ms));
        // Delivered before the call returns, so a test can check the outcome on its next line.
        QApplication::sendEvent(m_view.get(), &event);
    }

    std::shared_ptr<ViewPageController> m_controller;
    std::unique_ptr<PatchedPreloadPageView> m_view;
    // Page numbers in the order they were reported, repeats included.
    std::vector<int> m_reports;
    std::map<int, int> m_builds;
};

TEST_F(PagedListTest, TheFirstLayoutOnTheInitialPageReportsNothingAndShowsThatPage)
{
    PatchedPreloadPageView& view = make(5);
    settle();
    EXPECT_TRUE(m_reports.empty());
    // ASSERT, not EXPECT: the next line reads the value and must not run when there is none.
    ASSERT_TRUE(view.page());
    EXPECT_DOUBLE_EQ(*view.page(), 5.0);
    EXPECT_EQ(view.itemRect(5), QRectF(0, 0, 1000, 800));
    EXPECT_EQ(m_controller->positionCount(), 1);
}

TEST_F(PagedListTest, ADragReportsOnlyOnceItPassesHalfWayAndAgainWhenItComesBack)
{
    make(10);
    // Right to left: the content dragged to the right brings the next page.
    press({200, 400});
    // Distances count from the press at 200 in a window 1000 wide: 600 is 0.4 of a page on, 750 is
    // 0.55 and gives 11, and 550 is back at 0.35 and gives 10.
    moveTo({600, 400});
    EXPECT_TRUE(m_reports.empty()) << "0.4 of a page";
    // Exactly half-way. The check waits for the next move, so it holds whichever of the two makes
    // the report but fails if both do.
    moveTo({700, 400});
    moveTo({750, 400});
    EXPECT_EQ(m_reports, std::vector<int>({11}));
    moveTo({550, 400});
    EXPECT_EQ(m_reports, std::vector<int>({11, 10}));
}

TEST_F(PagedListTest, TheNextPageLiesInTheDirectionTheAxisAndTextDirectionGive)
{
    struct Case {
        Qt::Orientation axis;
        Qt::LayoutDirection direction;
        QPointF from, to;
        int reported;
    };
    // Every drag covers more than half a page, 600 of 1000 pixels across or 500 of 800 down, so a
    // single move changes the page. The vertical cases keep right to left to show that text
    // direction does not turn that axis.
    const Case cases[] = {
        {Qt::Horizontal, Qt::RightToLeft, {100, 400}, {700, 400}, 11},
        {Qt::Horizontal, Qt::RightToLeft, {700, 400}, {100, 400}, 9},
        {Qt::Horizontal, Qt::LeftToRight, {700, 400}, {100, 400}, 11},
        {Qt::Horizontal, Qt::LeftToRight, {100, 400}, {700, 400}, 9},
        {Qt::Vertical, Qt::RightToLeft, {500, 700}, {500, 200}, 11},
        {Qt::Vertical, Qt::RightToLeft, {500, 100}, {500, 600}, 9},
    };
    for (const Case& c : cases) {
        m_reports.clear();
        make(10, c.axis, c.direction);
        press(c.from);
        moveTo(c.to);
        EXPECT_EQ(m_reports, std::vector<int>({c.reported}))
            << "axis " << c.axis << " direction " << c.direction << " to " << c.to.x() << "," << c.to.y();
    }
}

TEST_F(PagedListTest, ItemsAreBuiltAsFarBeyondEachEdgeAsPreloadingReaches)
{
    // Window 1000 wide on page 10: items beginning under 1999 pixels beyond an edge are built.
    struct Case {
        int preload;
        double fraction;
        std::vector<int> built;
    };
    // With preload 2 on page 10, page 12 begins 1000 pixels past the edge and is built, while page
    // 13 would begin at 2000, past the limit of 1999. At fraction 0.5 items are 500 wide and 20
    // and 21 fill the window; 25 begins 1500 pixels beyond it and is built, 26 would begin at 2000
    // and is not.
    const Case cases[] = {
        {0, 1.0, {10}},
        {1, 1.0, {9, 10, 11}},
        {2, 1.0, {8, 9, 10, 11, 12}},
        {3, 1.0, {7, 8, 9, 10, 11, 12, 13}},
        // Two spreads each side of the shown one.
        {2, 0.5, {16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
    };
    for (const Case& c : cases) {
        m_builds.clear();
        PatchedPreloadPageView& view = make(c.fraction == 1.0 ? 10 : 20, Qt::Horizontal, Qt::RightToLeft, c.fraction,
                                            c.preload);
        std::vector<int> built;
        // A map walks its keys in ascending order, so the result compares directly with the sorted
        // lists above.
        for (const auto& [index, count] : m_builds)
            built.push_back(index);
        EXPECT_EQ(built, c.built) << "preload " << c.preload << " fraction " << c.fraction;
        // One pixel short of whole pages, so that the page beginning just there stays out: preload
        // 3 gives 2999. Preload 1 needs a single pixel to reach the neighbour that touches the
        // edge.
        EXPECT_DOUBLE_EQ(view.cacheExtent(), c.preload < 1 ? 0 : c.preload == 1 ? 1 : c.preload * 1000 - 1);
    }
}

TEST_F(PagedListTest, VisitedPagesStayBuiltAndAreNotBuiltAgain)
{
    PatchedPreloadPageView& view = make(10);
    // A QPointer turns null when its widget is deleted, which tells an item that is merely hidden
    // from one that was released.
    QPointer<QWidget> page10 = view.builtItem(10);
    ASSERT_TRUE(page10);
    m_controller->jumpToPage(100);
    EXPECT_EQ(m_reports, std::vector<int>({100}));
    EXPECT_TRUE(page10) << "kept alive out of view";
    EXPECT_TRUE(page10->isHidden());
    m_controller->jumpToPage(10);
    // The same pointer and a count still at 1 show that the item was brought back, not rebuilt.
    EXPECT_EQ(view.builtItem(10), page10.data());
    EXPECT_EQ(m_builds[10], 1);
    // Bounded: a long trip releases the pages visited first.
    for (int page = 200; page < 600; page += 20)
        m_controller->jumpToPage(page);
    // The twenty stops from 200 to 580 lie 20 pages apart, so the items around one are never
    // shared with the next and the older ones are pushed out.
    EXPECT_FALSE(view.builtItem(100));
    // Five are the shown page and two preloaded on either side; up to 16 others may stay alive.
    EXPECT_LE(view.builtIndexes().size(), 16 + 5);
}

TEST_F(PagedListTest, AReleasedDragSettlesOnTheNearestPageOrTheNextOneWhenFlung)
{
    struct Case {
        double dragged;  // pixels, to the right (forward, right to left)
        qint64 lastMoveMs;  // the release comes 10 ms after the last move
        int settled;
    };
    const Case cases[] = {
        {300, 1000, 10},  // slow, short of half-way: back
        {600, 1000, 11},  // slow, past half-way: on
        {200, 20, 11},    // fast forward fling from 0.2 of the way
        {-200, 20, 9},    // fast backward fling
    };
    for (const Case& c : cases) {
        PatchedPreloadPageView& view = make(10);
        const QPointF start(500, 400);
        press(start, 0);
        moveTo(start + QPointF(c.dragged / 2, 0), c.lastMoveMs / 2);
        moveTo(start + QPointF(c.dragged, 0), c.lastMoveMs);
        // A slow drag rests before it ends: a last move at 1000 ms is released at 2000 ms. In a
        // fast one the added term is 0, so the release carries the time of the last move, 20 ms.
        release(start + QPointF(c.dragged, 0), c.lastMoveMs + 1000 * (c.lastMoveMs > 100));
        ASSERT_TRUE(view.page());
        EXPECT_DOUBLE_EQ(*view.page(), c.settled) << "dragged " << c.dragged;
    }
}

TEST_F(PagedListTest, ATapWithoutDragTellsTheItem)
{
    PatchedPreloadPageView& view = make(3);
    std::vector<int> taps;
    QObject::connect(&view, &PatchedPreloadPageView::itemTapped, [&](int index) { taps.push_back(index); });
    press({500, 400});
    // One pixel between press and release still counts as a tap.
    release({501, 400});
    EXPECT_EQ(taps, std::vector<int>({3}));
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(PagedListTest, TheControllerMovesItsViewAndKeepsThePageForTheNextView)
{
    // Made here, not through make(), so that it can be checked before a view is attached and after
    // it has gone.
    auto controller = std::make_shared<ViewPageController>(5, 1.0);
    EXPECT_EQ(controller->positionCount(), 0);
    EXPECT_FALSE(controller->page());
    makeOn(controller, Qt::Horizontal, Qt::RightToLeft);
    wait(controller->animateToPage(42, QEasingCurve::OutCubic, std::chrono::milliseconds(420)));
    // The turn from 5 to 42 makes one report; the pages passed on the way make none.
    EXPECT_EQ(m_reports, std::vector<int>({42}));
    EXPECT_DOUBLE_EQ(*controller->page(), 42.0);
    m_view.reset();
    EXPECT_EQ(controller->positionCount(), 0);
    m_reports.clear();
    PatchedPreloadPageView& again = makeOn(controller, Qt::Horizontal, Qt::RightToLeft);
    // The second view opens where the first one ended, not on the initial page, which is still 5.
    EXPECT_DOUBLE_EQ(*again.page(), 42.0);
    EXPECT_TRUE(m_reports.empty());
    EXPECT_EQ(controller->initialPage(), 5);
}

TEST_F(PagedListTest, AnAnimatedTurnEndsWhenItsViewGoes)
{
    // Undoes SetUp, since the turn must still be running when the view goes. Its 5000 ms keep it
    // from finishing by itself first.
    ReaderMotion::setAnimationsDisabled(false);
    auto controller = std::make_shared<ViewPageController>(5, 1.0);
    makeOn(controller, Qt::Horizontal, Qt::RightToLeft);
    bool ended = false;
    // The coroutine's captures live in the lambda, which must outlive the turn.
    const auto waitForTurn = [&]() -> QCoro::Task<> {
        co_await controller->animateToPage(6, QEasingCurve::OutCubic, std::chrono::milliseconds(5000));
        ended = true;
    };
    // A QCoro task starts at the call and runs up to its first wait, so the turn is already under
    // way on the next line.
    auto turn = waitForTurn();
    EXPECT_TRUE(controller->isScrolling());
    m_view.reset();
    settle();
    EXPECT_TRUE(ended);
}

// The end of a move can be told twice before the loop turns: a stop, then the
// controller's disposal at a quit. The turn ends once, and nothing reaches its wait
// after it is over (the sanitizers would see a freed wait touched).
TEST_F(PagedListTest, AnAnimatedTurnToldItsEndTwiceEndsOnce)
{
    ReaderMotion::setAnimationsDisabled(false);
    auto controller = std::make_shared<ViewPageController>(5, 1.0);
    makeOn(controller, Qt::Horizontal, Qt::RightToLeft);
    // A count, because a flag would look the same after a second ending.
    int ended = 0;
    const auto waitForTurn = [&]() -> QCoro::Task<> {
        co_await controller->animateToPage(6, QEasingCurve::OutCubic, std::chrono::milliseconds(5000));
        ++ended;
    };
    auto turn = waitForTurn();
    ASSERT_TRUE(controller->isScrolling());
    m_view->stopMotion();
    controller->dispose();
    EXPECT_EQ(ended, 0) << "the turn ends on a later turn of the loop";
    settle();
    EXPECT_EQ(ended, 1);
}

TEST_F(PagedListTest, WheelScrollsMoveAFreeColumnContinuously)
{
    // Set up by hand because makeOn always asks for page snapping.
    PatchedPreloadPageView::Options options;
    m_controller = std::make_shared<ViewPageController>(3, 1.0);
    options.controller = m_controller;
    options.scrollDirection = Qt::Vertical;
    options.pageSnapping = false;
    options.itemBuilder = [](int) { return new QWidget; };
    m_view.reset(PatchedPreloadPageView::builder(std::move(options)));
    m_view->resize(600, 1000);
    m_view->show();
    const double start = m_view->pixels();
    for (int i = 0; i < 5; ++i) {
        // Each event carries a pixel delta of 3 and an angle delta of 12. Five of them move the
        // view by 15, so it is the pixel delta that counts, and a negative one scrolls forward.
        QWheelEvent wheel(QPointF(300, 500), m_view->mapToGlobal(QPointF(300, 500)), QPoint(0, -3), QPoint(0, -12),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view.get(), &wheel);
    }
    EXPECT_DOUBLE_EQ(m_view->pixels(), start + 15);
}

} // namespace
} // namespace mushafcore
