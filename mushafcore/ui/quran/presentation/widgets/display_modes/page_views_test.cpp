#include "mushafcore/ui/default_page_view.h"
#include "quran/presentation/widgets/display_modes/dual_page_view.h"
#include "quran/presentation/widgets/display_modes/mushaf_sheet.h"
#include "quran/presentation/widgets/display_modes/mushaf_spread_scroll_physics.h"
#include "quran/presentation/widgets/display_modes/single_scrollable_page.h"
#include "quran/render/band_painting.h"

#include "mushafcore/bookmarks_ctrl.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/page_frames.h"
#include "mushafcore/qpc_v4_assets.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_reader_theme.h"
#include "mushafcore/quran_repository.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/reader_overlays.h"
#include "mushafcore/reader_selection.h"
#include "mushafcore/testing/generated_reader.h"
#include "mushafcore/ui/page_view_build.h"
#include "mushafcore/ui/patched_preload_page_view.h"

#include "support/pictures.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <map>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using zorva::test::settle;
using zorva::test::wait;


// A reader controller over the generated text and built-in print, with the
// widgets' page controllers.
class PageViewsTest : public test::GeneratedReaderFixture {
protected:
    void SetUp() override
    {
        test::GeneratedReaderFixture::SetUp();
        ReaderMotion::setAnimationsDisabled(true);
        loadReader(ViewPageController::factory());
        if (HasFatalFailure())
            return;
        m_args.ctrl = m_ctrl.get();
        m_args.textColor = QColor(0xFF2B1D0Eu);
        m_args.ayahNumberColor = QColor(0xFF907339u);
        m_args.onPageChanged = [this](int index) { m_reports.push_back(index); };
        m_args.onPageTapped = [this] { ++m_taps; };
    }
    void TearDown() override
    {
        m_views.clear();
        settle();
        ReaderMotion::setAnimationsDisabled(false);
        test::GeneratedReaderFixture::TearDown();
    }

    template <typename View, typename... Extra>
    View& show(int currentPage, QSize size, Extra... extra)
    {
        m_ctrl->state().currentPage.set(currentPage);
        m_ctrl->jumpToPage(currentPage - 1);
        auto view = std::make_unique<View>(m_args, extra...);
        view->resize(size);
        view->show();
        settle();
        View& shown = *view;
        m_views.push_back(std::move(view));
        return shown;
    }

    void drag(QWidget* target, QPointF from, QPointF to)
    {
        auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons, quint64 ms) {
            QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            event.setTimestamp(ms);
            QApplication::sendEvent(target, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, 0);
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, 500);
        send(QEvent::MouseMove, to, Qt::LeftButton, 1000);
    }
    void key(QWidget* target, int code)
    {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        settle();
    }
    void wheel(QWidget* target, QPoint pixels, QPoint angle)
    {
        QWheelEvent event(QPointF(100, 100), target->mapToGlobal(QPointF(100, 100)), pixels, angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
        settle();
    }

    // A wheel notch at `at` (in `window`) as a mouse's reaches the widgets: the one
    // under the pointer first, then each parent in turn while none takes it.
    static void wheelNotchAt(QWidget* window, QPoint at, int angle)
    {
        for (QWidget* w = window->childAt(at) ? window->childAt(at) : window; w; w = w->parentWidget()) {
            const QPointF local = w->mapFrom(window, at);
            QWheelEvent notch(local, w->mapToGlobal(local), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            notch.ignore();
            QApplication::sendEvent(w, &notch);
            if (notch.isAccepted() || w == window)
                break;
        }
        settle();
    }

    // One page of the default view at 700 x 1100, shown and painted.
    std::unique_ptr<PageViewBuild> shownPageView(int pageIndex)
    {
        auto page = std::make_unique<PageViewBuild>(m_args, pageIndex, false);
        page->resize(700, 1100);
        page->show();
        settle();
        return page;
    }

    ReaderViewArgs m_args;
    std::vector<std::unique_ptr<QWidget>> m_views;
    std::vector<int> m_reports;
    int m_taps = 0;
};

TEST_F(PageViewsTest, TheDualViewOpensOnTheSpreadThatHoldsTheCurrentPage)
{
    struct Case {
        int page;
        int rightIndex;
    };
    for (const Case c : {Case{5, 4}, Case{6, 4}, Case{1, 0}, Case{604, 602}}) {
        DualPageView& view = show<DualPageView>(c.page, QSize(1200, 800), false);
        PatchedPreloadPageView* list = view.pageView();
        EXPECT_EQ(m_ctrl->quranPagesController()->viewportFraction(), 0.5);
        EXPECT_EQ(m_ctrl->quranPagesController().get(), list->controller().get());
        // Right to left: the even index is the right-hand half.
        EXPECT_EQ(list->itemRect(c.rightIndex), QRectF(600, 0, 600, 800)) << "page " << c.page;
        EXPECT_EQ(list->itemRect(c.rightIndex + 1), QRectF(0, 0, 600, 800)) << "page " << c.page;
        EXPECT_TRUE(m_reports.empty());
        m_views.clear();
        settle();
    }
}

TEST_F(PageViewsTest, TheDualViewMovesTheReaderOnlyOnTheEvenIndexThatOpensASpread)
{
    DualPageView& view = show<DualPageView>(5, QSize(1200, 800), false);
    // Half-way into the next spread passes index 5's middle: an odd index, dropped.
    drag(view.pageView(), {100, 400}, {500, 400});
    settle();
    EXPECT_TRUE(m_reports.empty());
    drag(view.pageView(), {100, 400}, {800, 400});
    settle();
    EXPECT_EQ(m_reports, std::vector<int>({6}));
}

TEST_F(PageViewsTest, SpreadsSettleOnTheNearestOrAtMostTheNextSpread)
{
    // A 1000-pixel spread; the tolerance velocity is 20 px/s.
    struct Case {
        double pixels, velocity;
        MushafSpreadScrollPhysics::Ballistic::Kind kind;
        double target;
    };
    using Kind = MushafSpreadScrollPhysics::Ballistic::Kind;
    const double max = 301000;
    const Case cases[] = {
        {2300, 0, Kind::spring, 2000},     // still: nearest
        {2300, 15, Kind::spring, 2000},    // slower than the tolerance: nearest
        {2700, -15, Kind::spring, 3000},
        {2300, 500, Kind::spring, 3000},   // fast: the next spread
        {2700, 5000, Kind::spring, 3000},  // never more than one
        {2300, -500, Kind::spring, 2000},
        {2000, 0, Kind::none, 2000},       // already settled
        {2000, 5000, Kind::spring, 3000},
        {0, -900, Kind::parent, 0},        // the first spread, flung backwards: the edge holds
        {0, 0, Kind::parent, 0},
        {max, 900, Kind::parent, max},
        {300500, 900, Kind::spring, max},  // clamped to the last spread
    };
    for (const Case& c : cases) {
        const auto got = MushafSpreadScrollPhysics::createBallisticSimulation({c.pixels, 0, max, 1000}, c.velocity);
        EXPECT_EQ(got.kind, c.kind) << c.pixels << " at " << c.velocity;
        EXPECT_DOUBLE_EQ(got.target, c.target) << c.pixels << " at " << c.velocity;
    }
}

TEST_F(PageViewsTest, AFlingInTheDualViewTurnsOneSpreadAndABackwardFlingAtTheStartStays)
{
    DualPageView& view = show<DualPageView>(1, QSize(1200, 800), false);
    PatchedPreloadPageView* list = view.pageView();
    list->goBallistic(-3000);
    EXPECT_DOUBLE_EQ(list->pixels(), 0);
    list->jumpTo(300);
    list->goBallistic(40000);
    EXPECT_DOUBLE_EQ(list->pixels(), 1200);
}

// Luminance as WCAG 2 defines it, from sRGB channels linearised.
double pageViewsLuminance(const QColor& c)
{
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

TEST_F(PageViewsTest, AtNightTheLampLightsLightPaperWithDarkInkOnTheDeskAndFillingTheWindowStaysDark)
{
    wait(QuranFontsService::ensurePagesLoaded(50, 3));
    for (int page = 48; page <= 51; ++page)
        wait(m_ctrl->prewarmQpcV4Pages(page - 1));
    // The reader's night palette is in force, as the application applies it.
    QuranReaderTheme& palettes = QuranReaderTheme::instance();
    const std::vector<ReaderSwatch> before = palettes.swatches();
    const int mode = palettes.mode();
    palettes.setSwatches({ReaderSwatch{QColor(0xFF1E1E1Eu), QColor(0xFF1E1E1Eu), QColor(0xFFE8E2D6u),
                                       QColor(0xFFD8B86Au), QStringLiteral("night"), true}});
    palettes.setMode(0);
    m_args.isDark = true;
    m_args.textColor = QColor(0xFFE8E2D6u);
    const QColor lampPaper(0xFFF2E2C4u);
    for (const bool fills : {false, true}) {
        SCOPED_TRACE(fills ? "filling the window" : "on the desk");
        DualPageView& view = show<DualPageView>(49, QSize(1400, 1000), fills);
        QWidget* leaf = view.findChild<QWidget*>(QStringLiteral("dual_page_48"));
        ASSERT_TRUE(leaf);
        const QImage shot = leaf->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        if (const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            view.grab().save(QDir(shots).filePath(fills ? QStringLiteral("book_night_filling.png")
                                                        : QStringLiteral("book_night_desk.png")));
        }
        // The page's paper: the commonest colour of its middle band.
        std::map<QRgb, int> counts;
        for (int y = shot.height() / 3; y < shot.height() * 2 / 3; y += 3)
            for (int x = shot.width() / 4; x < shot.width() * 3 / 4; x += 3)
                ++counts[shot.pixel(x, y)];
        const QColor paper = QColor::fromRgb(
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
        const double paperLight = pageViewsLuminance(paper);
        if (fills) {
            EXPECT_LT(paperLight, 0.05) << "no desk, no lamp: the night page " << qPrintable(paper.name());
        } else {
            EXPECT_LE(std::abs(paper.red() - lampPaper.red()) + std::abs(paper.green() - lampPaper.green())
                          + std::abs(paper.blue() - lampPaper.blue()),
                      6)
                << "the lamp's paper, not " << qPrintable(paper.name());
        }
        // Ink: pixels far from the paper; under the lamp darker than it, at night lighter.
        int ink = 0;
        for (int y = shot.height() / 4; y < shot.height() * 3 / 4; ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const double l = pageViewsLuminance(shot.pixelColor(x, y));
                ink += fills ? l > paperLight + 0.3 : l < paperLight - 0.3;
            }
        EXPECT_GT(ink, 2000) << (fills ? "light ink on the night page" : "dark ink on the lamp's paper");
        m_views.clear();
        settle();
    }
    palettes.setSwatches(before);
    palettes.setModeIndex(mode);
}

TEST_F(PageViewsTest, ArrowKeysTurnOnePageTheLeftArrowForwards)
{
    for (const bool single : {false, true}) {
        m_reports.clear();
        ReaderPagedView* view = single ? static_cast<ReaderPagedView*>(&show<SingleScrollablePage>(11, QSize(700, 900)))
                                       : static_cast<ReaderPagedView*>(&show<DefaultPageView>(11, QSize(700, 900), false));
        key(view, Qt::Key_Left);
        EXPECT_DOUBLE_EQ(*view->pageView()->page(), 11.0);
        key(view, Qt::Key_Left);
        key(view, Qt::Key_Right);
        EXPECT_DOUBLE_EQ(*view->pageView()->page(), 11.0);
        EXPECT_EQ(m_reports, std::vector<int>({11, 12, 11})) << (single ? "single scrollable" : "default");
        m_views.clear();
        settle();
    }
}

// While a turn by key slides the pages no page is typeset ahead (a piece of that
// between two frames holds the next one up); once the pages turned to are
// painted, the waiting pages are.
TEST_F(PageViewsTest, PagesWaitForTheirTypesettingAheadUntilTheSlideHasLanded)
{
    m_ctrl->setPageCurl(false);
    DefaultPageView& view = show<DefaultPageView>(11, QSize(700, 900), false);
    ASSERT_EQ(PageViewBuild::pagesAheadWaiting(), 0);
    // A built page out of view, typeset ahead of its turn.
    PageViewBuild* page = nullptr;
    for (const int index : view.pageView()->builtIndexes())
        if (index > 11 && !page)
            page = view.pageView()->builtItem(index)->findChild<PageViewBuild*>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->isReady());
    const int painted = page->paintedPictures();

    ReaderMotion::setAnimationsDisabled(false);
    QTest::keyClick(&view, Qt::Key_Left);
    ASSERT_TRUE(view.pageView()->isScrolling()) << "the key slides the pages";
    // Everything is to be painted again, as a change of the reader's look asks.
    emit m_ctrl->notified({QStringLiteral("_pageViewBuild")});
    int passesWhileSliding = 0;
    bool waited = false;
    while (view.pageView()->isScrolling()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!view.pageView()->isScrolling())
            break;
        ++passesWhileSliding;
        waited = waited || PageViewBuild::pagesAheadWaiting() > 0;
        ASSERT_EQ(page->paintedPictures(), painted) << "typeset while the pages slid, pass " << passesWhileSliding;
    }
    ReaderMotion::setAnimationsDisabled(true);
    EXPECT_GT(passesWhileSliding, 2);
    EXPECT_TRUE(waited);
    EXPECT_DOUBLE_EQ(*view.pageView()->page(), 11.0);
    EXPECT_TRUE(QTest::qWaitFor([] { return PageViewBuild::pagesAheadWaiting() == 0; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->paintedPictures() > painted && page->isReady(); }, 5000));
}

// A key pressed again while the pages slide turns once more as soon as they land:
// that second slide does not wait for the pages ahead, which it would otherwise
// bring into view untypeset.
TEST_F(PageViewsTest, InARunOfTurnsThePagesAheadAreTypesetWhileThePagesSlide)
{
    m_ctrl->setPageCurl(false);
    DefaultPageView& view = show<DefaultPageView>(11, QSize(700, 900), false);
    PatchedPreloadPageView& pages = *view.pageView();
    ReaderMotion::setAnimationsDisabled(false);
    QTest::keyClick(&view, Qt::Key_Left);
    ASSERT_TRUE(pages.isScrolling());
    emit m_ctrl->notified({QStringLiteral("_pageViewBuild")});
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QTest::keyClick(&view, Qt::Key_Left);
    // The first slide, then the second, which starts as the first lands.
    const auto secondUnderWay = [&] { return pages.isScrolling() && *pages.page() > 11.05; };
    EXPECT_TRUE(QTest::qWaitFor(secondUnderWay, 5000));
    const int waitingAtSecond = PageViewBuild::pagesAheadWaiting();
    int fewestWaiting = waitingAtSecond;
    while (secondUnderWay()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (secondUnderWay())
            fewestWaiting = std::min(fewestWaiting, PageViewBuild::pagesAheadWaiting());
    }
    ReaderMotion::setAnimationsDisabled(true);
    EXPECT_GT(waitingAtSecond, 0) << "the pages waited through the first slide";
    EXPECT_LT(fewestWaiting, waitingAtSecond) << "no page was typeset while the second slide ran";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pages.isScrolling(); }, 5000));
    EXPECT_DOUBLE_EQ(*pages.page(), 12.0);
    EXPECT_TRUE(QTest::qWaitFor([] { return PageViewBuild::pagesAheadWaiting() == 0; }, 5000));
}

TEST_F(PageViewsTest, InTheVerticalChainAWheelNotchTurnsOnePageAndFineScrollsMoveTheColumn)
{
    m_ctrl->rebaseOnViewChange(QuranDisplayMode::defaultMode, true);
    DefaultPageView& view = show<DefaultPageView>(11, QSize(700, 900), true);
    PatchedPreloadPageView* list = view.pageView();
    ASSERT_EQ(list->scrollDirection(), Qt::Vertical);
    EXPECT_DOUBLE_EQ(list->pixels(), 10 * 900);
    wheel(list, QPoint(), QPoint(0, -120));
    EXPECT_DOUBLE_EQ(list->pixels(), 11 * 900);
    EXPECT_EQ(m_reports, std::vector<int>({11}));
    for (int i = 0; i < 10; ++i)
        wheel(list, QPoint(0, -3), QPoint(0, -12));
    EXPECT_DOUBLE_EQ(list->pixels(), 11 * 900 + 30);
    wheel(list, QPoint(0, 8), QPoint(0, 32));
    EXPECT_DOUBLE_EQ(list->pixels(), 11 * 900) << "a notch back returns to the top of the half-shown page";
    EXPECT_EQ(m_reports, std::vector<int>({11}));
}

TEST_F(PageViewsTest, APageOfTheChainHandsItsOverScrollOnToTheColumn)
{
    m_ctrl->rebaseOnViewChange(QuranDisplayMode::defaultMode, true);
    DefaultPageView& view = show<DefaultPageView>(11, QSize(700, 900), true);
    PatchedPreloadPageView* list = view.pageView();
    auto* page = qobject_cast<ChainedPage*>(list->builtItem(10));
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->handOn(Qt::Horizontal, 50));
    EXPECT_TRUE(page->handOn(Qt::Vertical, 50));
    EXPECT_DOUBLE_EQ(list->pixels(), 10 * 900 + 50);
    EXPECT_TRUE(page->handOn(Qt::Vertical, -100000));
    EXPECT_DOUBLE_EQ(list->pixels(), 0) << "clamped to the column's start";
    EXPECT_FALSE(page->handOn(Qt::Vertical, 0, 0.0));
    EXPECT_TRUE(page->handOn(Qt::Vertical, 0, 2000.0));
    EXPECT_GT(list->pixels(), 0) << "a fling into the page's end carries the column on";

    DefaultPageView& sideways = show<DefaultPageView>(11, QSize(700, 900), false);
    auto* unchained = qobject_cast<ChainedPage*>(sideways.pageView()->builtItem(10));
    ASSERT_TRUE(unchained);
    EXPECT_FALSE(unchained->handOn(Qt::Vertical, 50));
}

TEST_F(PageViewsTest, AZoomedSinglePageGrowsItsSheetScrollsUnderTheWheelAndTurnsWithoutTheCurl)
{
    // The window the reader opens in, with bars above and below.
    m_args.chrome = QMarginsF(0, 56, 0, 64);
    m_ctrl->setPageCurl(true);
    ReaderMotion::setAnimationsDisabled(false);
    const auto faceOf = [](DefaultPageView& view) -> QWidget* {
        QWidget* item = view.pageView()->builtItem(10);
        auto* sheet = item ? item->findChild<MushafSheetLeaf*>() : nullptr;
        return sheet ? sheet->face() : nullptr;
    };
    struct Shown {
        QRect face;
        QSize text;
        bool curl;
        ZoomedSheetScroll* scroll;
    };
    const auto showAt = [&](double zoom) {
        m_ctrl->setPageZoom(zoom);
        DefaultPageView& view = show<DefaultPageView>(11, QSize(1280, 800), false);
        QWidget* face = faceOf(view);
        EXPECT_TRUE(face);
        auto* text = face ? face->findChild<PageViewBuild*>() : nullptr;
        EXPECT_TRUE(text);
        return Shown{face ? QRect(face->mapTo(&view, QPoint()), face->size()) : QRect(), text ? text->size() : QSize(),
                     view.pageView()->physics() == PagePhysics::neverScrollable,
                     view.pageView()->builtItem(10)->findChild<ZoomedSheetScroll*>()};
    };
    const Shown fit = showAt(1.0);
    EXPECT_TRUE(fit.curl);
    EXPECT_FALSE(fit.scroll);
    EXPECT_GE(fit.face.top(), 56) << "the fitted sheet keeps clear of the bars";
    EXPECT_LE(fit.face.bottom(), 800 - 64);

    const Shown zoomed = showAt(2.0);
    EXPECT_FALSE(zoomed.curl) << "the curl is off while zoomed";
    ASSERT_TRUE(zoomed.scroll);
    EXPECT_NEAR(zoomed.face.height(), 2 * fit.face.height(), 2);
    EXPECT_NEAR(zoomed.text.height(), 2 * fit.text.height(), 4) << "the page's text grows with the sheet";
    EXPECT_NEAR(double(zoomed.face.width()) / zoomed.face.height(), double(fit.face.width()) / fit.face.height(), 0.01);
    EXPECT_EQ(zoomed.face.top(), fit.face.top()) << "a zoomed page opens at its head";
    EXPECT_GT(zoomed.scroll->maxOffset(), 0);
    // Plain wheel steps scroll the page down to its foot and stop there; none turns it.
    const std::vector<int> reportsBefore = m_reports;
    for (int i = 0; i < 40; ++i)
        wheel(zoomed.scroll, QPoint(), QPoint(0, -120));
    EXPECT_DOUBLE_EQ(zoomed.scroll->offset(), zoomed.scroll->maxOffset());
    auto* sheet = zoomed.scroll->findChild<MushafSheetLeaf*>();
    ASSERT_TRUE(sheet);
    EXPECT_LE(sheet->face()->mapTo(zoomed.scroll, QPoint(0, sheet->face()->height())).y(), 800 - 64)
        << "at its end the page's foot shows above the lower bar";
    wheel(zoomed.scroll, QPoint(), QPoint(0, 240));
    EXPECT_DOUBLE_EQ(zoomed.scroll->offset(), zoomed.scroll->maxOffset() - 200) << "two notches back up";
    EXPECT_EQ(m_reports, reportsBefore) << "no wheel step turned the page";
    // Ctrl and the wheel are the screen's: the page leaves them alone.
    const double before = zoomed.scroll->offset();
    QWheelEvent withCtrl(QPointF(100, 100), zoomed.scroll->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    withCtrl.setAccepted(true);
    QApplication::sendEvent(zoomed.scroll, &withCtrl);
    EXPECT_DOUBLE_EQ(zoomed.scroll->offset(), before);

    const Shown back = showAt(1.0);
    EXPECT_EQ(back.face, fit.face);
    EXPECT_TRUE(back.curl);
    ReaderMotion::setAnimationsDisabled(true);
}

TEST_F(PageViewsTest, TheWidgetsControllersReplaceADetachedOneOnItsPage)
{
    QuranCtrl::Dependencies deps;
    deps.loadQuranText = test::loadGeneratedSurahs;
    QuranCtrl plain(std::move(deps));
    plain.jumpToPage(33);
    ASSERT_FALSE(std::dynamic_pointer_cast<ViewPageController>(plain.quranPagesController()));
    plain.setPageControllerFactory(ViewPageController::factory());
    const auto made = std::dynamic_pointer_cast<ViewPageController>(plain.quranPagesController());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->initialPage(), 33);
    plain.jumpToPage(70);
    EXPECT_TRUE(std::dynamic_pointer_cast<ViewPageController>(plain.quranPagesController()));
    EXPECT_EQ(plain.quranPagesController()->initialPage(), 70);
}

TEST_F(PageViewsTest, ATapOnAPageTellsTheScreen)
{
    DefaultPageView& view = show<DefaultPageView>(3, QSize(700, 900), false);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(300, 300), view.mapToGlobal(QPointF(300, 300)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(300, 300), view.mapToGlobal(QPointF(300, 300)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.pageView(), &press);
    QApplication::sendEvent(view.pageView(), &release);
    EXPECT_EQ(m_taps, 1);
}

// Pixels that differ between two pictures of one size (all of them when the sizes differ).
qint64 differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return qint64(std::max(a.width() * a.height(), b.width() * b.height()));
    const QImage one = a.convertToFormat(QImage::Format_ARGB32);
    const QImage two = b.convertToFormat(QImage::Format_ARGB32);
    qint64 count = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            count += one.pixel(x, y) != two.pixel(x, y);
    return count;
}

// Ink pixels: those far from the page's background.
int inkPixels(const QImage& image, QColor background)
{
    int count = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                    + std::abs(c.blue() - background.blue()) > 120)
                ++count;
        }
    }
    return count;
}

TEST_F(PageViewsTest, APageIsPaintedOnceAndAgainOnlyWhenItsOwnChannelSaysSo)
{
    wait(QuranFontsService::ensurePagesLoaded(3, 0));
    wait(m_ctrl->prewarmQpcV4Pages(2));
    PageViewBuild page(m_args, 2, false);
    page.resize(700, 1100);
    page.show();
    settle();
    EXPECT_TRUE(page.isReady());
    EXPECT_EQ(page.paintedPictures(), 1);
    const QImage shot = page.grab().toImage();
    EXPECT_GT(inkPixels(shot, shot.pixelColor(2, 2)), 2000) << "the page's words are drawn";
    EXPECT_EQ(page.paintedPictures(), 1) << "showing the page only copies its picture";
    emit m_ctrl->notified({QStringLiteral("qpc_page_7"), QStringLiteral("selection_page_3"), QStringLiteral("qpc_page_2")});
    page.grab();
    EXPECT_EQ(page.paintedPictures(), 1);
    emit m_ctrl->notified({QStringLiteral("selection_page_2")});
    page.grab();
    EXPECT_EQ(page.paintedPictures(), 2);
    emit m_ctrl->notified({QStringLiteral("_pageViewBuild")});
    page.grab();
    EXPECT_EQ(page.paintedPictures(), 3);
}

TEST_F(PageViewsTest, ABookmarkPlacedOnAnAyahTintsItOnItsPage)
{
    wait(QuranFontsService::ensurePagesLoaded(3, 0));
    wait(m_ctrl->prewarmQpcV4Pages(2));
    BookmarksCtrl bookmarks;
    bookmarks.initBookmarks(false);
    m_args.bookmarks = &bookmarks;
    PageViewBuild page(m_args, 2, false);
    page.resize(700, 1100);
    page.show();
    settle();
    const QImage before = page.grab().toImage();
    // Al-Baqarah 6 is on page 3 of the print.
    const int uq = m_ctrl->resolveAyahUq(6, 2);
    constexpr QRgb kRed = 0xFFE53935;
    bookmarks.placeBookmark(uq, 6, kRed, 3, std::nullopt, QStringLiteral("البقرة"));
    settle();
    const QImage after = page.grab().toImage();
    EXPECT_EQ(page.paintedPictures(), 2) << "the bookmark repaints the page";
    // The tint is red laid over the paper: pixels where red clearly leads appear.
    const auto reddish = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() - c.blue() > 40 && c.red() - c.green() > 30;
            }
        return count;
    };
    EXPECT_GT(reddish(after), reddish(before) + 500);
}

// A page shown keeps its picture; a change of the highlighted ayah paints it
// again, to the pixel as a page made after the change draws itself, and the
// highlight taken away gives back the first picture.
TEST_F(PageViewsTest, AMovedHighlightRepaintsThePageAsANewPageDrawsIt)
{
    wait(QuranFontsService::ensurePagesLoaded(3, 0));
    wait(m_ctrl->prewarmQpcV4Pages(2));
    const auto shownPage = [this] {
        auto page = std::make_unique<PageViewBuild>(m_args, 2, false);
        page->resize(700, 1100);
        page->show();
        settle();
        return page;
    };
    const auto kept = shownPage();
    const QImage plain = kept->grab().toImage();
    // Al-Baqarah 6, then 7 (both on page 3 of the print), as a recitation moves on.
    for (const int ayah : {6, 7}) {
        SCOPED_TRACE(ayah);
        m_ctrl->selection().toggleAyahSelection(m_ctrl->resolveAyahUq(ayah, 2));
        settle();
        const QImage highlighted = kept->grab().toImage();
        EXPECT_FALSE(highlighted == plain) << "the highlight shows";
        const QImage fresh = shownPage()->grab().toImage();
        EXPECT_TRUE(highlighted == fresh) << "the kept page draws as a new one";
    }
    m_ctrl->selection().clearSelection();
    settle();
    EXPECT_TRUE(kept->grab().toImage() == plain);
}

// A highlight moving on paints again only the lines of the ayah it leaves and
// the ayah it reaches, into the page's kept picture: the page must still be the
// page a new view draws after the move, to the pixel, on the page's first line
// (under the header, or under a banner), on an ayah across two lines and on the
// last line (above the footer), with and without an ornament frame round the page.
TEST_F(PageViewsTest, AHighlightMovedOnRepaintsOnlyItsLinesAndMatchesAFreshPage)
{
    struct Case {
        int pageIndex;
        PageFrameStyle frame;
    };
    for (const Case c : {Case{2, PageFrameStyle::none}, Case{49, PageFrameStyle::none}, Case{2, PageFrameStyle::madinah1405}}) {
        const int pageIndex = c.pageIndex;
        SCOPED_TRACE(::testing::Message() << "page index " << pageIndex << ", frame " << int(c.frame));
        PageFrameChoice::instance().select(c.frame);
        wait(QuranFontsService::ensurePagesLoaded(pageIndex + 1, 0));
        wait(m_ctrl->prewarmQpcV4Pages(pageIndex));
        // The ayahs of each printed line, from the page's blocks.
        std::vector<std::vector<int>> lines;
        for (const QpcV4RenderBlock& block : m_ctrl->getQpcV4BlocksForPageSync(pageIndex + 1)) {
            if (const auto* line = std::get_if<QpcV4AyahLineBlock>(&block)) {
                lines.emplace_back();
                for (const QpcV4WordSegment& segment : line->segments)
                    if (lines.back().empty() || lines.back().back() != segment.ayahUq)
                        lines.back().push_back(segment.ayahUq);
            }
        }
        ASSERT_GT(lines.size(), 3u);
        std::optional<int> across;
        for (size_t i = 1; i + 1 < lines.size() && !across; ++i)
            if (lines[i].back() == lines[i + 1].front())
                across = lines[i].back();
        ASSERT_TRUE(across) << "an ayah runs on to the next line";
        const auto shownPage = [this, pageIndex] { return shownPageView(pageIndex); };
        // A first page drawn settles what the reader makes on first use (the
        // ayah numbers' tint), a change that rightly paints a page whole.
        shownPage()->grab();
        const auto kept = shownPage();
        QImage before = kept->grab().toImage();
        const QImage plain = before;
        for (const int uq : {lines.front().front(), *across, lines.back().back()}) {
            SCOPED_TRACE(uq);
            const int recomposed = kept->recomposedPictures();
            m_ctrl->selection().toggleAyahSelection(uq);
            settle();
            EXPECT_EQ(kept->recomposedPictures(), recomposed + 1) << "only the lines were painted again";
            const QImage highlighted = kept->grab().toImage();
            EXPECT_FALSE(highlighted == before) << "the highlight moved";
            const QImage fresh = shownPage()->grab().toImage();
            EXPECT_EQ(differingPixels(highlighted, fresh), 0) << "the kept page draws as a new one";
            before = highlighted;
        }
        m_ctrl->selection().clearSelection();
        settle();
        EXPECT_EQ(differingPixels(kept->grab().toImage(), plain), 0) << "the highlight taken away leaves the plain page";
    }
    PageFrameChoice::instance().resetForTests();
}

// When more than the selection changed at once (here the tajweed colours), the
// lines of the selection are not enough: the whole page is painted again.
TEST_F(PageViewsTest, AHighlightMovedWithAnotherChangeRepaintsTheWholePage)
{
    wait(QuranFontsService::ensurePagesLoaded(3, 0));
    wait(m_ctrl->prewarmQpcV4Pages(2));
    const auto shownPage = [this] { return shownPageView(2); };
    const bool tajweed = m_ctrl->state().isTajweed.get();
    const auto kept = shownPage();
    const int recomposed = kept->recomposedPictures();
    m_ctrl->state().isTajweed.set(!tajweed);
    m_ctrl->selection().toggleAyahSelection(m_ctrl->resolveAyahUq(6, 2));
    settle();
    EXPECT_EQ(kept->recomposedPictures(), recomposed);
    const QImage fresh = shownPage()->grab().toImage();
    EXPECT_EQ(differingPixels(kept->grab().toImage(), fresh), 0);
    m_ctrl->state().isTajweed.set(tajweed);
    m_ctrl->selection().clearSelection();
    settle();
}

// A surah banner does not draw again over part of the page exactly as it drew
// over the whole: a highlight on the line just above one paints the whole page.
TEST_F(PageViewsTest, AHighlightNextToASurahBannerRepaintsTheWholePage)
{
    // Page 106 of the print: the last ayah of a surah, then the next surah's banner.
    const int pageIndex = 105;
    wait(QuranFontsService::ensurePagesLoaded(pageIndex + 1, 0));
    wait(m_ctrl->prewarmQpcV4Pages(pageIndex));
    std::optional<int> aboveBanner;
    std::optional<int> previousLineAyah;
    for (const QpcV4RenderBlock& block : m_ctrl->getQpcV4BlocksForPageSync(pageIndex + 1)) {
        if (const auto* line = std::get_if<QpcV4AyahLineBlock>(&block))
            previousLineAyah = line->segments.back().ayahUq;
        else if (std::holds_alternative<QpcV4SurahHeaderBlock>(block) && previousLineAyah && !aboveBanner)
            aboveBanner = previousLineAyah;
    }
    ASSERT_TRUE(aboveBanner) << "a line stands right above a banner";
    const auto shownPage = [this] { return shownPageView(pageIndex); };
    shownPage()->grab();
    const auto kept = shownPage();
    const int recomposed = kept->recomposedPictures();
    m_ctrl->selection().toggleAyahSelection(*aboveBanner);
    settle();
    EXPECT_EQ(kept->recomposedPictures(), recomposed);
    EXPECT_EQ(differingPixels(kept->grab().toImage(), shownPage()->grab().toImage()), 0);
    m_ctrl->selection().clearSelection();
    settle();
}

// A page wanted now is painted in bands on several threads, its page font's
// glyphs through engines of each thread's own and the rest (banners, basmalahs,
// ayah marks, the opening frame) handed back to the reader's thread: it must be
// the page the reader's thread paints ahead band by band, to the pixel, light
// and dark, with and without tajweed colours and an ornament frame. (Painted in
// one pass, unclipped, the opening pages' banner blends up to 2 levels apart.)
TEST_F(PageViewsTest, APagePaintedInBandsOnSeveralThreadsIsThePageOneThreadPaints)
{
    struct Case {
        int pageIndex;
        bool dark;
        bool tajweed;
        PageFrameStyle frame;
    };
    const bool tajweed = m_ctrl->state().isTajweed.get();
    // Page 1 (its opening frame), 2 (a banner and a basmalah at the top), 50
    // (a surah opening mid-page), 106 (a banner under a line), and 78 and 79 (no
    // banner: the caller's thread paints a band of them too).
    for (const Case c : {Case{0, false, true, PageFrameStyle::none}, Case{1, true, true, PageFrameStyle::none},
                         Case{49, false, false, PageFrameStyle::madinah1405}, Case{105, true, false, PageFrameStyle::none},
                         Case{77, false, false, PageFrameStyle::none}, Case{78, true, true, PageFrameStyle::madinah1405}}) {
        SCOPED_TRACE(::testing::Message() << "page index " << c.pageIndex << (c.dark ? ", dark" : ", light")
                                          << (c.tajweed ? ", tajweed" : ", plain") << ", frame " << int(c.frame));
        PageFrameChoice::instance().select(c.frame);
        m_ctrl->state().isTajweed.set(c.tajweed);
        m_args.isDark = c.dark;
        m_args.textColor = c.dark ? QColor(0xFFE8E2D6u) : QColor(0xFF2B1D0Eu);
        wait(QuranFontsService::ensurePagesLoaded(c.pageIndex + 1, 0));
        wait(m_ctrl->prewarmQpcV4Pages(c.pageIndex));
        settle();
        enum class Way { ahead, onePass, bands3, bands8 };
        const auto painted = [&](Way way) {
            BandPainting::setBandCount(way == Way::bands3 ? 3 : way == Way::bands8 ? 8 : 1);
            PageViewBuild page(m_args, c.pageIndex, false);
            page.setAttribute(Qt::WA_DontShowOnScreen);
            page.resize(900, 1400);
            page.show();
            if (way == Way::ahead)
                while (page.prepareStep()) {
                }
            else
                page.prepare();
            EXPECT_TRUE(page.isReady());
            EXPECT_EQ(page.bandedPictures(), way == Way::bands3 || way == Way::bands8 ? 1 : 0);
            return page.grab().toImage();
        };
        const QImage ahead = painted(Way::ahead);
        EXPECT_GT(inkPixels(ahead, ahead.pixelColor(2, 2)), 2000) << "the page shows its text";
        EXPECT_EQ(::test::differingPixels(painted(Way::onePass), ahead, 2), 0);
        for (const Way way : {Way::bands3, Way::bands8}) {
            SCOPED_TRACE(way == Way::bands3 ? "3 bands" : "8 bands");
            EXPECT_EQ(differingPixels(painted(way), ahead), 0);
        }
    }
    BandPainting::setBandCount(0);
    PageFrameChoice::instance().resetForTests();
    m_ctrl->state().isTajweed.set(tajweed);
}

// The running head's juz name carries marks above its letters: the window's top
// edge must not cut them. In portrait and landscape, the picture's first rows
// hold no ink of the head, which stands just below them.
TEST_F(PageViewsTest, APagesHeadStandsWhollyInsideThePicture)
{
    wait(QuranFontsService::ensurePagesLoaded(77, 0));
    wait(m_ctrl->prewarmQpcV4Pages(76));
    settle();
    for (const QSize size : {QSize(900, 1400), QSize(1400, 900)}) {
        SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height());
        PageViewBuild page(m_args, 76, false);
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(size);
        page.show();
        page.prepare();
        ASSERT_TRUE(page.isReady());
        const QImage shot = page.grab().toImage();
        const QColor paper = shot.pixelColor(shot.width() / 2, 1);
        const auto inkIn = [&](int from, int to) {
            int count = 0;
            for (int y = from; y < to; ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    count += std::abs(c.red() - paper.red()) + std::abs(c.green() - paper.green())
                            + std::abs(c.blue() - paper.blue()) > 24;
                }
            return count;
        };
        EXPECT_EQ(inkIn(0, 2), 0) << "the head is cut by the picture's edge";
        EXPECT_GT(inkIn(2, 40), 200) << "the head is drawn";
    }
}

TEST_F(PageViewsTest, APageWaitsWithAProgressIndicatorUntilTheReaderHasItsText)
{
    QuranCtrl::Dependencies deps;
    deps.loadQuranText = test::loadGeneratedSurahs;
    QuranCtrl unloaded(std::move(deps));
    ReaderViewArgs args = m_args;
    args.ctrl = &unloaded;
    PageViewBuild page(args, 2, false);
    page.resize(400, 600);
    const QImage shot = page.grab().toImage();
    EXPECT_FALSE(page.isReady());
    const QColor background = shot.pixelColor(2, 2);
    EXPECT_GT(inkPixels(shot, background), 0) << "the indicator is drawn";
    EXPECT_EQ(inkPixels(shot.copy(0, 0, 400, 200), background), 0) << "and only in the middle";
}

TEST_F(PageViewsTest, APageWhoseFontCannotLoadWaitsInsteadOfBuildingAgainAndAgain)
{
    // No packaged fonts and nothing cached: page 3's font fails to load.
    QuranFontsService::resetForTests();
    zorva::test::TempDir noFonts;
    PackagedAssets::setRoot(noFonts.path());
    PageViewBuild page(m_args, 2, false);
    page.resize(700, 1100);
    page.show();
    // A page that kept asking would keep work posted on every turn of the loop.
    bool quiet = false;
    for (int turn = 0; turn < 200 && !quiet; ++turn)
        quiet = !QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
    EXPECT_TRUE(quiet) << "the page keeps rebuilding";
    EXPECT_TRUE(QuranFontsService::hasPageFailed(3));
    EXPECT_FALSE(page.isReady());
    EXPECT_EQ(page.paintedPictures(), 0);
    QuranFontsService::resetForTests();
}

// Pictures of the views for looking at (in ZORVA_SHOTS or the build's screenshots).
// Where a picture of a page holds ink, row by row: the rows that differ from its paper.
std::vector<int> inkRowsOf(const QImage& shot)
{
    const QColor paper = shot.pixelColor(2, 2);
    std::vector<int> rows;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - paper.red()) + std::abs(c.green() - paper.green()) + std::abs(c.blue() - paper.blue())
                > 60) {
                rows.push_back(y);
                break;
            }
        }
    return rows;
}

// The widest run of blank rows between two rows of ink: [last ink above, first ink below].
std::pair<int, int> widestBlankRun(const std::vector<int>& rows)
{
    std::pair<int, int> widest{0, 0};
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i] - rows[i - 1] > widest.second - widest.first)
            widest = {rows[i - 1], rows[i]};
    return widest;
}

// In a landscape window a page outside the book look stands as tall as its content,
// with its head above, room below it and its foot after that, and its scroll view
// scrolls it under the wheel. A tasmee session or a child's path keeps the page
// fitted to the window, without the room and without scrolling; an upright window
// keeps it fitted too.
TEST_F(PageViewsTest, InALandscapeWindowThePageStandsAtItsOwnHeightWithRoomBelowAndScrolls)
{
    wait(QuranFontsService::ensurePagesLoaded(50, 0));
    wait(m_ctrl->prewarmQpcV4Pages(49));
    enum class Session { none, tasmee, childsPath };
    const struct {
        const char* name;
        QSize window;
        Session session;
        bool column;
    } cases[] = {
        {"landscape", QSize(1400, 900), Session::none, true},
        {"landscape in tasmee", QSize(1400, 900), Session::tasmee, false},
        {"landscape on a child's path", QSize(1400, 900), Session::childsPath, false},
        {"upright", QSize(700, 1000), Session::none, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_ctrl->overlays().setTasmeeEnabled(c.session == Session::tasmee, 50);
        m_ctrl->braemActive = c.session == Session::childsPath;
        SingleScrollablePage& view = show<SingleScrollablePage>(50, c.window);
        PageViewBuild* page = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (PageViewBuild* shown : view.findChildren<PageViewBuild*>())
                    if (shown->pageIndex() == 49 && shown->isVisible() && shown->isReady())
                        page = shown;
                return page != nullptr;
            },
            10000));
        settle();
        auto* scroll = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
        ASSERT_NE(scroll, nullptr);
        const int viewport = scroll->viewport()->height();
        const QImage shot = page->grab().toImage();
        const std::vector<int> ink = inkRowsOf(shot);
        ASSERT_FALSE(ink.empty());
        const auto [pageEnd, footStart] = widestBlankRun(ink);
        if (c.column) {
            ASSERT_TRUE(page->columnHeight());
            EXPECT_EQ(page->height(), int(std::ceil(*page->columnHeight())));
            EXPECT_GT(page->height(), viewport) << "the page is taller than the window shows";
            // The page's box: the full width, its own height below the head.
            EXPECT_EQ(page->width(), scroll->viewport()->width());
            EXPECT_GE(footStart - pageEnd, PageViewBuild::kLandscapeRoomBelow) << "the room below the page";
            EXPECT_LT(footStart - pageEnd, PageViewBuild::kLandscapeRoomBelow + 40);
            EXPECT_GE(footStart, page->height() - 40) << "after the room only the foot follows";
            EXPECT_LT(ink.back(), page->height());
        } else {
            EXPECT_FALSE(page->columnHeight());
            EXPECT_EQ(page->height(), viewport) << "the page is fitted to the window";
            // Tasmee hides the page's ayahs: only the head and foot have ink to measure.
            if (c.session != Session::tasmee)
                EXPECT_LT(footStart - pageEnd, PageViewBuild::kLandscapeRoomBelow) << "no room below the page";
        }

        // Wheel notches down as the window hands them on: to the widget under the pointer.
        const QPoint at(view.width() / 2, view.height() / 2);
        const int topBefore = page->mapTo(&view, QPoint(0, 0)).y();
        const std::vector<int> reportsBefore = m_reports;
        ASSERT_EQ(view.childAt(at), page);
        for (int i = 0; i < 60; ++i)
            wheelNotchAt(&view, at, -120);
        EXPECT_EQ(m_reports, reportsBefore) << "no wheel notch turned the page";
        const int topAfter = page->mapTo(&view, QPoint(0, 0)).y();
        if (c.column) {
            EXPECT_LT(topAfter, topBefore) << "the page scrolled up";
            EXPECT_EQ(page->mapTo(scroll->viewport(), QPoint(0, page->height())).y(), viewport)
                << "at the end the foot stands at the window's bottom";
        } else {
            EXPECT_EQ(topAfter, topBefore) << "a fitted page does not scroll";
        }
        if (c.column) {
            // A click on an ayah's number where the scrolled page now shows it sets its stop mark.
            std::optional<std::pair<QPoint, int>> mark;
            for (int y = 0; y < page->height() && !mark; y += 3)
                for (int x = 0; x < page->width() && !mark; x += 3) {
                    const QPoint inView = page->mapTo(&view, QPoint(x, y));
                    if (!view.rect().contains(inView) || view.childAt(inView) != page)
                        continue;
                    const std::optional<WordHit> hit = page->hitAt(QPointF(x, y));
                    if (hit && hit->role == PieceRole::mark)
                        mark = std::pair{QPoint(x, y), hit->ayahUq};
                }
            ASSERT_TRUE(mark) << "the scrolled page shows an ayah's number";
            ASSERT_FALSE(m_ctrl->selection().isAyahStopped(mark->second));
            QTest::mouseClick(page, Qt::LeftButton, {}, mark->first);
            settle();
            EXPECT_TRUE(m_ctrl->selection().isAyahStopped(mark->second));
            m_ctrl->selection().toggleStoppedAyah(mark->second);
            // The arrow keys still turn the page.
            key(&view, Qt::Key_Left);
            ASSERT_FALSE(m_reports.empty());
            EXPECT_EQ(m_reports.back(), 50);
        }
        m_views.clear();
        settle();
    }
    m_ctrl->overlays().setTasmeeEnabled(false);
    m_ctrl->braemActive = false;
}

TEST_F(PageViewsTest, Shots)
{
    const QString folder = ::test::shotsFolder(QStringLiteral("page-views"));
    wait(QuranFontsService::ensurePagesLoaded(50, 3));
    for (int page = 48; page <= 53; ++page)
        wait(m_ctrl->prewarmQpcV4Pages(page - 1));
    for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
        for (const bool dark : {false, true}) {
            m_args.languageCode = language;
            m_args.isDark = dark;
            m_args.textColor = dark ? QColor(0xFFE8E2D6u) : QColor(0xFF2B1D0Eu);
            const QString suffix = QStringLiteral("_%1_%2.png").arg(language, dark ? QStringLiteral("dark") : QStringLiteral("light"));
            auto save = [&](QWidget& view, const QString& name) {
                settle();
                const QImage shown = view.grab().toImage();
                EXPECT_TRUE(::test::showsContent(shown)) << (name + suffix).toStdString();
                EXPECT_TRUE(shown.save(QDir(folder).filePath(name + suffix)));
            };
            save(show<DefaultPageView>(50, QSize(700, 1000), false), QStringLiteral("default"));
            save(show<SingleScrollablePage>(50, QSize(700, 1000)), QStringLiteral("single_scrollable"));
            // In a landscape window: what the window shows, and the whole column it scrolls.
            SingleScrollablePage& wide = show<SingleScrollablePage>(50, QSize(1400, 900));
            save(wide, QStringLiteral("single_scrollable_landscape"));
            for (PageViewBuild* page : wide.findChildren<PageViewBuild*>())
                if (page->pageIndex() == 49)
                    save(*page, QStringLiteral("single_scrollable_landscape_column"));
            m_ctrl->rebaseOnViewChange(QuranDisplayMode::defaultMode, true);
            DefaultPageView& chain = show<DefaultPageView>(50, QSize(700, 1000), true);
            chain.pageView()->scrollBy(600);
            save(chain, QStringLiteral("vertical_chain"));
            save(show<DualPageView>(49, QSize(1400, 1000), false), QStringLiteral("dual"));
            m_views.clear();
            settle();
        }
    }
}

} // namespace
} // namespace mushafcore
