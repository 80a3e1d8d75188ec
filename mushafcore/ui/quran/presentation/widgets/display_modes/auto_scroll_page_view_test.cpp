/*
 * Drives the auto-scrolling page column, the place that holds each page in it, and the speed panel
 * with a hand-run clock and reader, so no test waits on real time. The fixtures build a controller
 * first and then the widgets that refer to it, and tear them down in the opposite order. Tests
 * then move the column by jumps, mouse events or page steps, run ticks by hand, and compare widget
 * geometry with the controller's state. Page numbers count from 1 in the controller's state, while
 * the indexes reported to the host count from 0.
 */
#include "quran/presentation/widgets/display_modes/auto_scroll_page_view.h"

#include "core/widgets/desktop_tappable.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/ui/page_view_build.h"
#include "quran/presentation/widgets/auto_scroll/auto_scroll_speed_slider.h"
#include "tests/fake_auto_scroll.h"

#include "support/test_paths.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using namespace std::chrono_literals;

class AutoScrollColumnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An in-memory box, new for each test, receives what the reader saves, so a speed saved by
        // one test cannot become the starting speed of another.
        ReaderBox::setCurrent(&m_box);
        Mushaf1405::instance().resetForTests();
        ReaderMotion::setAnimationsDisabled(true);
        m_ctrl = std::make_unique<AutoScrollCtrl>(m_reader, [this](FrameTicker::Tick tick) {
            auto ticker = std::make_unique<test::FakeFrameTicker>(std::move(tick));
            // The raw pointer is taken before ownership passes to the controller. It is good only
            // while the controller keeps that ticker.
            m_ticker = ticker.get();
            return ticker;
        });
    }
    void TearDown() override
    {
        // The view was built with a reference to the controller, so it has to go first.
        m_view.reset();
        m_ctrl.reset();
        ReaderMotion::setAnimationsDisabled(false);
        ReaderBox::setCurrent(nullptr);
    }

    // Starts scrolling at startPage and shows a view of the given size. Assigning to m_view builds
    // the new view before the old one is destroyed, so loops reset m_view themselves at the end of
    // each round to keep two views from sharing the controller.
    AutoScrollPageView& column(int startPage, QSize size)
    {
        m_ctrl->startAutoScroll(startPage);
        ReaderViewArgs args;
        args.onPageChanged = [this](int index) { m_reported.push_back(index); };
        args.textColor = Qt::black;
        m_view = std::make_unique<AutoScrollPageView>(args, *m_ctrl);
        m_view->resize(size);
        m_view->show();
        m_reader.runFrame();
        return *m_view;
    }
    // Two ticks: the first only sets the clock, the second places the top page.
    void settle()
    {
        // The clock carries on from the last call, so time never runs backwards when a test
        // settles more than once.
        m_clock += 16ms;
        m_ticker->tick(m_clock);
        m_clock += 16ms;
        m_ticker->tick(m_clock);
    }
    // Sends the event straight to the view and returns once it is handled, so a test can check the
    // result on the next line. The `buttons` argument is what is still held after the event, hence
    // NoButton for a release.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, m_view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_view.get(), &event);
    }

    MemoryReaderBox m_box;
    test::FakeAutoScrollReader m_reader;
    std::unique_ptr<AutoScrollCtrl> m_ctrl;
    // Borrowed from the controller, and null until the controller asks for a ticker.
    test::FakeFrameTicker* m_ticker = nullptr;
    std::unique_ptr<AutoScrollPageView> m_view;
    std::vector<int> m_reported;
    std::chrono::microseconds m_clock{0};
};

// The start page counts among the items after the centre: starting at 37 leaves 36 pages before it
// and 604 - 36 = 568 from it onwards. The two counts add up to 604 in each case.
TEST_F(AutoScrollColumnTest, StartPageSplitsTheColumnAroundItsCentre)
{
    const struct {
        int start, before, after;
    } cases[] = {{1, 0, 604}, {37, 36, 568}, {604, 603, 1}};
    for (const auto& c : cases) {
        AutoScrollPageView& view = column(c.start, {400, 800});
        EXPECT_EQ(view.itemsBefore(), c.before) << c.start;
        EXPECT_EQ(view.itemsAfter(), c.after) << c.start;
        // Offset 0 is the start page's top, drawn at the top edge.
        ASSERT_NE(view.reporterOf(c.start), nullptr) << c.start;
        EXPECT_EQ(view.reporterOf(c.start)->y(), 0) << c.start;
        auto* page = qobject_cast<PageViewBuild*>(view.reporterOf(c.start)->child());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->pageIndex(), c.start - 1);
        EXPECT_FALSE(page->bookLeaf());
        EXPECT_EQ(page->objectName(), QStringLiteral("auto_scroll_page_%1").arg(c.start - 1));
        // The earliest page can be reached by scrolling up, and no further.
        view.jumpTo(-1e9);
        // A jump far out of range is held at the first page's top. For a start at 37 that is -36
        // page heights, and for a start at 1 it is 0.
        EXPECT_DOUBLE_EQ(view.pixels(), -c.before * view.pageHeight()) << c.start;
        EXPECT_NE(view.reporterOf(1), nullptr) << c.start;
        view.jumpTo(1e9);
        EXPECT_NE(view.reporterOf(604), nullptr) << c.start;
        m_view.reset();
    }
}

// The page takes the smaller of the column's width and height × 375 / 752. At 1000 high the limit
// is 498.67, so a column 499 wide just reaches it, while one 300 wide gives a page 300 wide and
// 300 × 752 / 375 = 601.6 high.
TEST_F(AutoScrollColumnTest, PagesKeepThePrintedProportionAtFullHeight)
{
    const struct {
        double width, height, pageWidth;
    } cases[] = {
        {2000, 1000, 1000.0 * 375 / 752}, // 498.67, with empty margins
        {300, 1000, 300},
        {499, 1000, 1000.0 * 375 / 752},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(AutoScrollPageView::pageWidthFor(c.width, c.height, c.height), c.pageWidth, 1e-9);
        AutoScrollPageView& view = column(5, QSize(int(c.width), int(c.height)));
        QWidget* page = view.reporterOf(5)->child();
        // Widgets have whole-pixel sizes, so the geometry is allowed to be one pixel off the exact
        // figure.
        EXPECT_NEAR(page->width(), c.pageWidth, 1.0) << c.width << "x" << c.height;
        EXPECT_NEAR(page->height(), c.pageWidth * 752 / 375, 1.0);
        // Centred across the column.
        EXPECT_NEAR(page->x() + page->width() / 2.0, c.width / 2, 1.0);
        m_view.reset();
    }
    // An unbounded height takes the window's.
    EXPECT_NEAR(AutoScrollPageView::pageWidthFor(2000, std::numeric_limits<double>::infinity(), 752), 375, 1e-9);
}

TEST_F(AutoScrollColumnTest, HostHearsOfTheTopPageOnlyWhenItChanges)
{
    // Pages 601.6 high in a view 1000 high: only the measured heights place 38 below 601.6.
    AutoScrollPageView& view = column(37, {300, 1000});
    ASSERT_NEAR(view.pageHeight(), 601.6, 1e-9);
    // This leaves 0.6 before page 38 reaches the top edge, so the two ticks must move the column
    // by less than that.
    view.jumpTo(601);
    settle();
    EXPECT_EQ(m_ctrl->state().currentPage(), 37);
    EXPECT_TRUE(m_reported.empty());

    view.jumpTo(602);
    settle();
    EXPECT_EQ(m_ctrl->state().currentPage(), 38);
    // Page 38 is reported as index 37.
    EXPECT_EQ(m_reported, std::vector<int>{37});

    // Just above offset 0 lies page 36, index 35. Page 37 is passed without a tick in between, so
    // it is not reported on the way.
    view.jumpTo(-1);
    settle();
    EXPECT_EQ(m_reported, (std::vector<int>{37, 35}));
}

TEST_F(AutoScrollColumnTest, DraggingHandsTheColumnToTheReader)
{
    AutoScrollPageView& view = column(10, {400, 800});
    mouse(QEvent::MouseButtonPress, {200, 400}, Qt::LeftButton);
    // A press alone is not yet a drag; the reader takes over with the first move.
    EXPECT_FALSE(m_ctrl->isUserScrolling());
    mouse(QEvent::MouseMove, {200, 300}, Qt::LeftButton);
    EXPECT_TRUE(m_ctrl->isUserScrolling());
    // The pointer went up by 100, so the column moves on by the full 100, with nothing taken off
    // for the distance at which a drag begins.
    EXPECT_NEAR(view.pixels(), 100, 1e-9);
    // Ticks while dragging follow the page but never move the column.
    settle();
    EXPECT_NEAR(view.pixels(), 100, 1e-9);
    mouse(QEvent::MouseButtonRelease, {200, 300}, Qt::NoButton);
    EXPECT_FALSE(m_ctrl->isUserScrolling());
}

TEST_F(AutoScrollColumnTest, SteppedMoveLandsOnPageTops)
{
    AutoScrollPageView& view = column(10, {400, 800});
    view.jumpTo(300);
    // From 300 into page 10, one step back goes to the top of page 10 itself, not to page 9. With
    // animations off the column is already there when the call returns.
    EXPECT_TRUE(m_ctrl->stepPages(-1));
    EXPECT_DOUBLE_EQ(view.pixels(), 0);
    EXPECT_FALSE(m_ctrl->isUserScrolling());
    EXPECT_TRUE(m_ctrl->stepPages(2));
    EXPECT_NEAR(view.pixels(), 2 * view.pageHeight(), 1e-9);
}

// A child that stands taller than its place, as a page standing as a column does in
// a landscape window.
class TallChild : public QWidget {
public:
    explicit TallChild(int tall) : m_tall(tall)
    {
        QSizePolicy policy = sizePolicy();
        // Height-for-width has to be set in the size policy as well as in the override below,
        // since Qt's layouts look at the policy to see whether a widget's height depends on its
        // width.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // The width is ignored, so a test sets the wanted height exactly.
    int heightForWidth(int) const override { return m_tall; }
    void setTall(int tall)
    {
        m_tall = tall;
        // Tells the parent that the wanted height has changed. The parent hears of it through a
        // posted event, so tests process events before they look at the new geometry.
        updateGeometry();
    }

private:
    int m_tall;
};

// The column under the places: counts the wheel notches that reach it.
class NotchCounter : public QWidget {
public:
    int notches = 0;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        ++notches;
        // Accepting the event marks the notch as taken.
        event->accept();
    }
};

TEST(PageExtentReporterTest, APageTallerThanItsPlaceScrollsInsideItAndHandsTheEndsOnToTheColumn)
{
    NotchCounter column;
    column.resize(400, 800);
    auto* page = new TallChild(1000);
    std::vector<double> extents;
    // The column owns the place, and the page's chain of parents leads through the place to the
    // column, which is the path the notches below follow.
    auto* place = new _PageExtentReporter(page, [&extents](double height) { extents.push_back(height); }, &column);
    place->setGeometry(0, 0, 400, 800);
    column.show();
    QApplication::processEvents();
    EXPECT_EQ(page->height(), 1000);
    ASSERT_FALSE(extents.empty());
    EXPECT_EQ(extents.back(), 800) << "the place tells its own height, not its page's";

    // A notch as a mouse's reaches the widgets: the page under the pointer, then each
    // parent in turn while none takes it.
    const auto notch = [&](int angle) {
        for (QWidget* w = page; w; w = w->parentWidget()) {
            QWheelEvent event(QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, angle), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // Events start out accepted. Without this, a widget that leaves the event alone would
            // seem to have taken it and the notch would go no further.
            event.ignore();
            QApplication::sendEvent(w, &event);
            if (event.isAccepted())
                break;
        }
    };
    const struct {
        const char* step;
        int angle;
        int offset;
        // A running total over all the steps, not the count for one step.
        int columnNotches;
    } steps[] = {
        {"up at the page's head: the column", 120, 0, 1},
        {"down: the page", -120, 100, 1},
        {"down to the page's foot", -120, 200, 1},
        {"down at the foot: the column", -120, 200, 2},
        {"back up: the page", 120, 100, 2},
    };
    // A page 1000 high in a place 800 high has 200 to travel, and each notch of 120 moves it by
    // 100. So two notches down reach the foot, and the third leaves the offset at 200 and goes to
    // the column.
    for (const auto& s : steps) {
        notch(s.angle);
        EXPECT_EQ(place->childOffset(), s.offset) << s.step;
        EXPECT_EQ(page->y(), -s.offset) << s.step;
        EXPECT_EQ(column.notches, s.columnNotches) << s.step;
    }
    // The page grows shorter: its place keeps it within reach.
    page->setTall(850);
    QApplication::processEvents();
    EXPECT_EQ(page->height(), 850);
    // The page can now travel only 850 - 800 = 50, so the offset of 100 left by the last step is
    // brought back to 50.
    EXPECT_EQ(place->childOffset(), 50);
    // Shorter than its place, it fills the place and the wheel is the column's.
    page->setTall(500);
    QApplication::processEvents();
    EXPECT_EQ(page->y(), 0);
    EXPECT_EQ(page->height(), 800);
    notch(-120);
    EXPECT_EQ(place->childOffset(), 0);
    EXPECT_EQ(column.notches, 3);
}

class SpeedPanelTest : public AutoScrollColumnTest {
protected:
    // Builds the panel as a child of a 400 x 600 host and shows the host. A child's isVisible() is
    // false while its parent is hidden, so only with the host shown does it tell whether the panel
    // itself chose to show.
    AutoScrollSpeedSlider& panel(const QString& language)
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(400, 600);
        m_panel = new AutoScrollSpeedSlider(false, AutoScrollStyle::defaults(m_host.get(), false, language), language,
                                            m_ctrl.get(), m_host.get());
        m_host->show();
        return *m_panel;
    }
    void TearDown() override
    {
        // The host deletes the panel, which holds a pointer to the controller, so this comes
        // before the base class destroys the controller.
        m_host.reset();
        AutoScrollColumnTest::TearDown();
    }
    std::unique_ptr<QWidget> m_host;
    // Owned by m_host.
    AutoScrollSpeedSlider* m_panel = nullptr;
};

TEST_F(SpeedPanelTest, ShowsOnlyWhileRunningAndPaused)
{
    AutoScrollSpeedSlider& p = panel(QStringLiteral("en"));
    EXPECT_FALSE(p.isVisible());
    m_ctrl->startAutoScroll(3);
    m_reader.runFrame();
    EXPECT_FALSE(p.isVisible());
    m_ctrl->pauseAutoScroll();
    EXPECT_TRUE(p.isVisible());
    // At the centre of the left edge.
    EXPECT_EQ(p.x(), 0);
    // The host is 600 high, so the panel's middle belongs at 300, give or take the rounding to
    // whole pixels.
    EXPECT_NEAR(p.y() + p.height() / 2.0, 300, 1);
    EXPECT_EQ(p.width(), 65);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(p.resumeButton(), &press);
    QApplication::sendEvent(p.resumeButton(), &release);
    EXPECT_FALSE(m_ctrl->state().isPaused());
    EXPECT_FALSE(p.isVisible());
    m_ctrl->pauseAutoScroll();
    EXPECT_TRUE(p.isVisible());
    p.stopButton()->click();
    EXPECT_FALSE(m_ctrl->state().isRunning());
    EXPECT_FALSE(p.isVisible());
}

// The slider's value is 92 minus the minutes per juz, so a larger value means faster scrolling: 90
// gives 2 minutes and 2 gives 90.
TEST_F(SpeedPanelTest, SliderRunsFromSlowestToFastest)
{
    AutoScrollSpeedSlider& p = panel(QStringLiteral("ar"));
    // With nothing saved yet, the speed starts at 15 minutes, which is value 77.
    EXPECT_EQ(p.slider()->value(), 92 - 15);
    const struct {
        int value, minutes;
        const char* arabicDigits;
    } cases[] = {{90, 2, "٢"}, {2, 90, "٩٠"}, {77, 15, "١٥"}, {60, 32, "٣٢"}};
    for (const auto& c : cases) {
        p.slider()->setValue(c.value);
        EXPECT_EQ(m_ctrl->state().minutesPerJuz(), c.minutes) << c.value;
        // Saved at once.
        EXPECT_EQ(m_box.get(QStringLiteral("AUTO_SCROLL_MINUTES_PER_JUZ")).value_or(0), c.minutes);
        EXPECT_EQ(p.valueLabel()->text(), QString::fromUtf8(c.arabicDigits));
    }
    // The slowest end is the top of the track.
    EXPECT_TRUE(p.slider()->invertedAppearance());
    EXPECT_EQ(p.slider()->orientation(), Qt::Vertical);
    // A fractional value must round rather than truncate: 76.6 gives 15, while cutting it to 76
    // would give 16.
    EXPECT_EQ(AutoScrollSpeedSlider::minutesFor(76.6), 15);
    EXPECT_EQ(AutoScrollSpeedSlider::spokenValue(QStringLiteral("en"), 77), QStringLiteral("Minutes per juz, 15"));
    EXPECT_EQ(AutoScrollSpeedSlider::spokenValue(QStringLiteral("ar"), 77),
              QString::fromUtf8("دقائق للجزء الواحد, 15"));
    EXPECT_EQ(p.stopButton()->accessibleName(), QString::fromUtf8("إيقاف التمرير التلقائي"));
    EXPECT_EQ(p.resumeButton()->toolTip(), QString::fromUtf8("متابعة التمرير"));
}

// The nearest enclosing theme wins over the style given to the panel's constructor. The panel must
// also take up a new style when the theme's is replaced, without being built again.
TEST_F(SpeedPanelTest, ThemeScopeStyleWinsAndFollowsReplacement)
{
    auto first = std::make_shared<AutoScrollStyle>(AutoScrollStyle::defaults(nullptr, false));
    first->panelBackground = QColor(1, 2, 3);
    auto scopeChild = new QWidget;
    AutoScrollTheme theme(first, scopeChild);
    auto* p = new AutoScrollSpeedSlider(false, AutoScrollStyle::defaults(nullptr, false), QStringLiteral("en"),
                                        m_ctrl.get(), scopeChild);
    EXPECT_EQ(AutoScrollTheme::of(p), &theme);
    EXPECT_EQ(p->effectiveStyle().panelBackground, QColor(1, 2, 3));
    // A separate copy, so the new colour can reach the panel only through setStyle and not through
    // the object it already uses.
    auto second = std::make_shared<AutoScrollStyle>(*first);
    second->panelBackground = QColor(4, 5, 6);
    theme.setStyle(second);
    EXPECT_EQ(p->effectiveStyle().panelBackground, QColor(4, 5, 6));
    EXPECT_EQ(AutoScrollTheme::of(scopeChild), &theme);
    QWidget outside;
    EXPECT_EQ(AutoScrollTheme::of(&outside), nullptr);
}

// Pictures for a person to look at: the column paused with its speed panel.
TEST_F(SpeedPanelTest, PausedColumnPictures)
{
    ReaderIcons::setMaterialFolder(::test::buildDir() + QStringLiteral("/npm/node_modules/@material-design-icons/svg/round"));
    for (const bool dark : {false, true}) {
        for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
            m_ctrl->startAutoScroll(37);
            // Owns the view and the panel made below, so each round's widgets are gone before the
            // next round starts and before the fixture destroys the controller.
            QWidget host;
            host.resize(900, 640);
            host.setAutoFillBackground(true);
            QPalette palette = host.palette();
            palette.setColor(QPalette::Window, dark ? QColor(0x1e1e1e) : QColor(0xf5efe0));
            host.setPalette(palette);
            ReaderViewArgs args;
            args.isDark = dark;
            args.languageCode = language;
            args.textColor = dark ? Qt::white : Qt::black;
            auto* view = new AutoScrollPageView(args, *m_ctrl, &host);
            view->setGeometry(host.rect());
            auto* speed = new AutoScrollSpeedSlider(dark, AutoScrollStyle::defaults(&host, dark, language), language,
                                                    m_ctrl.get(), &host);
            host.show();
            m_reader.runFrame();
            // At 900 x 640 a page is 640 high, so this offset shows the lower 390 of page 37 with
            // the top 250 of page 38 under it.
            view->jumpTo(250);
            m_ctrl->pauseAutoScroll();
            ASSERT_TRUE(speed->isVisible());
            const QString name = QStringLiteral("auto_scroll_paused_%1_%2.png")
                                     .arg(language, dark ? QStringLiteral("dark") : QStringLiteral("light"));
            // Only the saving is checked; how the picture looks is left to the person viewing it.
            EXPECT_TRUE(host.grab().save(::test::screenshotPath(name)));
            // Stops the run so that the next look and language start again from page 37, neither
            // running nor paused.
            m_ctrl->stopAutoScroll();
        }
    }
}

} // namespace
} // namespace mushafcore
