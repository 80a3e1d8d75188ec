/*
 * Checks the reader screen at three depths: the view choice as a plain function, the screen over a
 * bare controller with storage in memory, and the screen over generated pages driven by real key
 * and mouse events. Much of what the screen does is queued on the event loop, so the tests call
 * settle() before looking at page reports, released pages or dialogs. Effects that arrive through
 * direct signals, such as the view choice and the overlay, are checked straight away. Both
 * fixtures take the screen down before the controllers it refers to.
 */
#include "mushafcore/ui/quran_library_screen.h"

#include "core/widgets/toast_utils.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/ui/ayah_menu_dialog.h"
#include "mushafcore/ui/style_holder.h"
#include "mushafcore/ui/tajweed_menu_style.h"
#include "quran/data/models/styles_models/display_mode_bar_style.h"
#include "quran/data/models/styles_models/quran_top_bar_style.h"
#include "quran/data/models/styles_models/top_bottom_quran_style.h"
#include "quran/presentation/widgets/auto_scroll/auto_scroll_style.h"

#include "mushafcore/auto_scroll_ctrl.h"
#include "mushafcore/auto_scroll_state.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/qpc_v4_assets.h"
#include "mushafcore/quran_auto_scroll_reader.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/testing/generated_reader.h"
#include "mushafcore/ui/default_page_view.h"
#include "mushafcore/ui/page_view_build.h"
#include "mushafcore/ui/patched_preload_page_view.h"
#include "mushafcore/ui/surah_info_window.h"
#include "mushafcore/word_info_ctrl.h"
#include "quran/presentation/widgets/auto_scroll/auto_scroll_speed_slider.h"
#include "quran/presentation/widgets/word_info/word_info_sheet.h"
#include "tests/reader_widget_fixture.h"

#include "support/wait.h"
#include "mushafcore/testing/word_info_reset.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using zorva::test::settle;

// One row of the table: the five inputs of ReaderViewChoice::of in their order, then the expected
// kind and chain flag. The effective mode in the result is not compared.
struct ChoiceCase {
    bool autoScroll;
    PageFlow flow;
    bool forced;
    QSizeF window;
    QuranDisplayMode chosen;
    ReaderViewKind kind;
    bool verticalChain;
};

// Walks the default mode through the flows and window shapes. In the last row auto-scroll is
// running over a spread with dualPage chosen, to show that it beats both.
TEST(ReaderViewChoiceTest, TheViewFollowsTheFlowTheWindowAndTheForcedFlag)
{
    // 700 x 1100 is just short of 720 in width though far over 600 in height, so it shows that a
    // narrow portrait window is enough to lose the spread. 500 x 400 is smaller both ways but
    // wider than high, and keeps it.
    const QSizeF wide(1600, 1000), tall(700, 1100), small(500, 700), landscape(500, 400);
    const ChoiceCase cases[] = {
        {false, PageFlow::spread, false, wide, QuranDisplayMode::defaultMode, ReaderViewKind::dualPage, false},
        // Narrower than high and under 720 x 600: no spread.
        {false, PageFlow::spread, false, tall, QuranDisplayMode::defaultMode, ReaderViewKind::defaultPaged, false},
        {false, PageFlow::spread, false, small, QuranDisplayMode::defaultMode, ReaderViewKind::defaultPaged, false},
        // A landscape window shows the spread however small.
        {false, PageFlow::spread, false, landscape, QuranDisplayMode::defaultMode, ReaderViewKind::dualPage, false},
        {false, PageFlow::horizontal, false, wide, QuranDisplayMode::defaultMode, ReaderViewKind::defaultPaged, false},
        {false, PageFlow::vertical, false, wide, QuranDisplayMode::defaultMode, ReaderViewKind::verticalChain, true},
        {false, PageFlow::vertical, false, small, QuranDisplayMode::defaultMode, ReaderViewKind::verticalChain, true},
        // Tasmee turns page by page even in the vertical flow.
        {false, PageFlow::vertical, true, wide, QuranDisplayMode::defaultMode, ReaderViewKind::defaultPaged, false},
        {false, PageFlow::spread, true, wide, QuranDisplayMode::defaultMode, ReaderViewKind::defaultPaged, false},
        {true, PageFlow::spread, false, wide, QuranDisplayMode::dualPage, ReaderViewKind::autoScroll, false},
    };
    for (const ChoiceCase& c : cases) {
        const ReaderViewChoice choice = ReaderViewChoice::of(c.autoScroll, c.flow, c.forced, c.window, c.chosen);
        // The loop checks each row from the same place, so the message carries the flow, window
        // and forced flag to tell which one failed.
        EXPECT_EQ(choice.kind, c.kind) << toName(c.flow).toStdString() << " " << c.window.width() << "x"
                                       << c.window.height() << " forced " << c.forced;
        EXPECT_EQ(choice.verticalChain, c.verticalChain) << toName(c.flow).toStdString();
    }
}

// Gives the screen a controller with no reader text loaded, enough for page reports, the overlay,
// the view choice and the theme records.
class QuranLibraryScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The storage is put in place before the controller exists, so whatever the controller
        // reads or saves stays in this fixture's memory.
        ReaderBox::setCurrent(&m_box);
        // With animations off, refreshOverlay() sets the opacity directly and no test has to wait
        // for a fade.
        ReaderMotion::setAnimationsDisabled(true);
        m_ctrl = std::make_unique<QuranCtrl>();
        m_reader = std::make_unique<QuranAutoScrollReader>(*m_ctrl);
        m_autoScroll = std::make_unique<AutoScrollCtrl>(*m_reader);
    }
    void TearDown() override
    {
        // Taken down in reverse order of creation, since each object holds a reference to one made
        // before it: the screen to the auto-scroll controller, that to the reader, the reader to
        // the QuranCtrl.
        m_screen.reset();
        m_autoScroll.reset();
        m_reader.reset();
        m_ctrl.reset();
        // Runs the timer that the screen's destructor queued. The controller is already gone, so
        // its guarded pointer is null and no pages are released.
        settle();
        ReaderMotion::setAnimationsDisabled(false);
        ReaderBox::setCurrent(nullptr);
    }
    // Builds the screen on demand, so a test can set the flow or other state first and have the
    // first view chosen from it. The reference lasts until m_screen is reset or replaced.
    QuranLibraryScreen& screen()
    {
        QuranLibraryScreen::Options options;
        options.onPageChanged = [this](int index) { m_reported.push_back(index); };
        m_screen = std::make_unique<QuranLibraryScreen>(*m_ctrl, *m_autoScroll, options);
        m_screen->resize(1200, 800);
        m_screen->show();
        return *m_screen;
    }

    // Declared ahead of the controllers, so it is destroyed after them.
    MemoryReaderBox m_box;
    std::unique_ptr<QuranCtrl> m_ctrl;
    std::unique_ptr<QuranAutoScrollReader> m_reader;
    std::unique_ptr<AutoScrollCtrl> m_autoScroll;
    std::unique_ptr<QuranLibraryScreen> m_screen;
    // The zero-based indices passed to the host's callback, in order of arrival.
    std::vector<int> m_reported;
};

// Index 41 must reach the host as 41 and the state and storage as 42. The second, identical report
// is there to show that a repeated page is not filtered out.
TEST_F(QuranLibraryScreenTest, APageReportRunsAfterTheFrameEveryTimeAndStoresTheLastPage)
{
    QuranLibraryScreen& reader = screen();
    // The plain widget stands in for a reporting view; reportPage() needs it just to know whether
    // the reporter still lives when the timer runs.
    QWidget view;
    reader.reportPage(41, &view);
    EXPECT_TRUE(m_reported.empty()) << "the work waits for the end of the frame";
    settle();
    reader.reportPage(41, &view);
    settle();
    // The view on screen may report pages of its own meanwhile; both of these came through.
    EXPECT_EQ(std::count(m_reported.begin(), m_reported.end(), 41), 2);
    EXPECT_EQ(m_reported.back(), 41);
    EXPECT_EQ(m_ctrl->state().currentPage.get(), 42);
    EXPECT_EQ(m_box.get(QLatin1String(StorageConstants::kLastPage)), nlohmann::ordered_json(42));
}

// The view dies between the report and the timer, so the guarded pointer is null when the timer
// runs: the host hears nothing and no last page is stored.
TEST_F(QuranLibraryScreenTest, AReportFromAViewRemovedBeforeTheFrameEndsIsDropped)
{
    QuranLibraryScreen& reader = screen();
    auto view = std::make_unique<QWidget>();
    reader.reportPage(99, view.get());
    view.reset();
    settle();
    EXPECT_TRUE(m_reported.empty());
    EXPECT_FALSE(m_box.get(QLatin1String(StorageConstants::kLastPage)).has_value());
}

// Goes through the states in turn: controls on with auto-scroll off shows the overlay, running
// hides it, and paused shows it again, now with the speed panel taking clicks.
TEST_F(QuranLibraryScreenTest, TheOverlayShowsWithTheChromeButNotWhileAutoScrollMoves)
{
    QuranLibraryScreen& reader = screen();
    EXPECT_FALSE(reader.overlayShown());
    // The value's change signal reaches refreshOverlay() directly, so the result can be checked on
    // the next line without settling.
    m_ctrl->isShowControl.set(true);
    EXPECT_TRUE(reader.overlayShown());
    EXPECT_TRUE(reader.controlOverlay()->testAttribute(Qt::WA_TransparentForMouseEvents))
        << "nothing on it to click while auto-scroll is off";

    m_autoScroll->state().setRunning(true);
    EXPECT_FALSE(reader.overlayShown()) << "moving: the chrome flag alone does not show it";
    EXPECT_TRUE(reader.controlOverlay()->testAttribute(Qt::WA_TransparentForMouseEvents));
    m_autoScroll->state().setPaused(true);
    EXPECT_TRUE(reader.overlayShown());
    EXPECT_TRUE(reader.speedPanel()->isVisible());
    EXPECT_FALSE(reader.controlOverlay()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Only the panel takes clicks: the middle of the page is outside the overlay's mask.
    EXPECT_FALSE(reader.controlOverlay()->mask().contains(reader.rect().center()));
    // Together with the check above, this shows that the mask has been moved to the panel's
    // geometry and is not merely empty.
    EXPECT_TRUE(reader.controlOverlay()->mask().contains(reader.speedPanel()->geometry().center()));
    m_autoScroll->state().setRunning(false);
}

// The stored mode and flow are untouched by a run, so stopping it leads back to the spread with
// nothing to restore.
TEST_F(QuranLibraryScreenTest, StartingAndStoppingAutoScrollSwapsTheView)
{
    m_ctrl->state().pageFlow.set(PageFlow::spread);
    QuranLibraryScreen& reader = screen();
    reader.resize(1600, 1000);
    EXPECT_EQ(reader.choice().kind, ReaderViewKind::dualPage);
    // The state change calls refresh() directly, and choice() already holds the new answer when
    // setRunning() returns.
    m_autoScroll->state().setRunning(true);
    EXPECT_EQ(reader.choice().kind, ReaderViewKind::autoScroll);
    m_autoScroll->state().setRunning(false);
    EXPECT_EQ(reader.choice().kind, ReaderViewKind::dualPage);
    // A portrait window too small for two pages shows one.
    reader.resize(500, 700);
    // Reached through resizeEvent(), which works out the choice again for the new size.
    EXPECT_EQ(reader.choice().kind, ReaderViewKind::defaultPaged);
}

} // namespace
} // namespace mushafcore

namespace mushafcore {
namespace {

// The screen over the generated text and print, turning pages as a reader does.
class ReaderScreenPagesTest : public test::GeneratedReaderFixture {
protected:
    void SetUp() override
    {
        test::GeneratedReaderFixture::SetUp();
        // The screen gives the reader its views' controllers itself.
        loadReader({}, false);
        // A failed ASSERT inside a helper leaves only that helper, so it is checked here before
        // building on a reader that did not load. TearDown still runs then, and resetting the
        // empty pointers does nothing.
        if (HasFatalFailure())
            return;
        m_reader = std::make_unique<QuranAutoScrollReader>(*m_ctrl);
        m_autoScroll = std::make_unique<AutoScrollCtrl>(*m_reader);
        QuranLibraryScreen::Options options;
        options.onPageChanged = [this](int index) { m_reported.push_back(index); };
        m_screen = std::make_unique<QuranLibraryScreen>(*m_ctrl, *m_autoScroll, options);
        // Wide enough for a spread, so the flow alone decides between two pages and one.
        m_screen->resize(1600, 1000);
        m_screen->show();
        settle();
    }
    void TearDown() override
    {
        m_screen.reset();
        m_autoScroll.reset();
        m_reader.reset();
        // The controller is still alive here, unlike in the fixture above, so the release queued
        // by the closed screen runs now, before the base fixture takes down its own part.
        settle();
        test::GeneratedReaderFixture::TearDown();
    }
    // Null when the current view is not a paged one, which is why the callers test it before use.
    PatchedPreloadPageView* list() const
    {
        auto* view = qobject_cast<ReaderPagedView*>(m_screen->pageView());
        return view ? view->pageView() : nullptr;
    }
    // A key as the focused page view gets it; waits until the turn has settled.
    void key(int code)
    {
        // Sent straight to the view, so the test does not depend on the window having keyboard
        // focus.
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(m_screen->pageView(), &press);
        // Waits for both the controller's turn and the list's movement to finish, at most 20
        // seconds. The settle() after it runs a page report that may still be queued.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_ctrl->turnInProgress() && list() && !list()->isScrolling(); },
                                    20000));
        settle();
    }
    // The page the view shows: the item its scroll position holds.
    int shownPage() const
    {
        // The scroll position is a fractional zero-based index: 4.0 rounds to 4 and gives page 5.
        // With no list or no position the result is 0, which no page number matches.
        const std::optional<double> page = list() ? list()->page() : std::nullopt;
        return page ? int(std::lround(*page)) + 1 : 0;
    }

    std::unique_ptr<QuranAutoScrollReader> m_reader;
    std::unique_ptr<AutoScrollCtrl> m_autoScroll;
    std::unique_ptr<QuranLibraryScreen> m_screen;
    std::vector<int> m_reported;
};

// The Left key goes forward, as in a book read from right to left. A spread turn moves two pages
// and a single-page turn moves one.
TEST_F(ReaderScreenPagesTest, ArrowKeysTurnSpreadsAndTheSinglePageViewOpensWhereTheSpreadWas)
{
    m_ctrl->setPageFlow(PageFlow::spread);
    settle();
    ASSERT_EQ(m_screen->choice().kind, ReaderViewKind::dualPage);
    // Starting from page 1, the three turns lead to pages 3, 5 and 7, the first page of each
    // spread.
    for (int turn = 1; turn <= 3; ++turn) {
        key(Qt::Key_Left);
        EXPECT_EQ(m_ctrl->state().currentPage.get(), 1 + 2 * turn) << "turn " << turn;
        EXPECT_EQ(shownPage(), 1 + 2 * turn) << "turn " << turn;
    }
    key(Qt::Key_Right);
    EXPECT_EQ(m_ctrl->state().currentPage.get(), 5);
    // One report for each key, as indices: 2, 4 and 6 for pages 3, 5 and 7, then 4 for the turn
    // back to page 5. An extra or doubled report would show here.
    EXPECT_EQ(m_reported, (std::vector<int>{2, 4, 6, 4}));

    // Changing the flow replaces the view, and the rebase in refresh() must carry the place over:
    // the new view opens on 5, not on page 1.
    m_ctrl->setPageFlow(PageFlow::horizontal);
    settle();
    ASSERT_EQ(m_screen->choice().kind, ReaderViewKind::defaultPaged);
    EXPECT_EQ(shownPage(), 5);
    key(Qt::Key_Left);
    EXPECT_EQ(m_ctrl->state().currentPage.get(), 6);
    EXPECT_EQ(shownPage(), 6);
}

// Two turns lead to page 5. Switching to dark then forces a new view, which has to open there
// without telling the host of a page change.
TEST_F(ReaderScreenPagesTest, ANewLookRebuildsTheViewOnTheSpreadItShowed)
{
    m_ctrl->setPageFlow(PageFlow::spread);
    settle();
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    ASSERT_EQ(shownPage(), 5);
    // Counted after the turns, so that any growth can come only from the rebuild.
    const std::size_t reports = m_reported.size();
    // The night palette: the old view is still there while the new one is made.
    QuranLibraryScreen::Options dark = m_screen->options();
    dark.isDark = true;
    m_screen->setOptions(dark);
    settle();
    EXPECT_EQ(shownPage(), 5);
    EXPECT_EQ(m_ctrl->state().currentPage.get(), 5);
    EXPECT_EQ(m_reported.size(), reports) << "the rebuilt view reports no page of its own";
    // The same look again (another setting changed): the view stays.
    const QWidget* shown = m_screen->pageView();
    m_screen->setOptions(dark);
    settle();
    // The same pointer shows that setOptions() returned before its forced refresh; the first dark
    // change would have put another widget here.
    EXPECT_EQ(m_screen->pageView(), shown);
}

// Follows the count of live screens through three cases: a new look keeps it at 1, a quick
// replacement takes it 1, 0, 1, and a real close leaves it at 0. Only the last one may release the
// pages.
TEST_F(ReaderScreenPagesTest, TheLastReaderToCloseLetsItsPagesGoAndTheNextLoadsThemAgain)
{
    // Counts calls to the memory trimming hook, which should be called once for the one real
    // release.
    int trims = 0;
    QuranLibrary::services().trimMemory = [&trims] { ++trims; };
    // Waits until a font page and a cached page are really there, or the later checks for their
    // absence would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QuranFontsService::isPageReady(1) && m_ctrl->cachedPageCount() > 0; },
                                20000));
    // A new look rebuilds the view, not the screen: the pages stay.
    QuranLibraryScreen::Options dark = m_screen->options();
    dark.isDark = true;
    m_screen->setOptions(dark);
    settle();
    EXPECT_NE(m_ctrl->qpcStore(), nullptr);
    // A screen made in the turn of the event loop in which the last one closed keeps them too.
    m_screen.reset();
    // No event loop turn passes between the reset and this line, so the queued check finds a live
    // screen and leaves the pages alone.
    m_screen = std::make_unique<QuranLibraryScreen>(*m_ctrl, *m_autoScroll, dark);
    settle();
    EXPECT_NE(m_ctrl->qpcStore(), nullptr);
    EXPECT_TRUE(QuranFontsService::isPageReady(1));
    EXPECT_EQ(trims, 0);

    m_screen.reset();
    // Lets the queued check run while the count is still 0, which is what releases the store, the
    // cached pages and the fonts.
    settle();
    EXPECT_EQ(m_ctrl->qpcStore(), nullptr);
    EXPECT_EQ(m_ctrl->cachedPageCount(), 0);
    EXPECT_EQ(QuranFontsService::loadedPageCount(), 0);
    EXPECT_EQ(trims, 1);
    // The model stays for the screens outside the reader.
    EXPECT_TRUE(m_ctrl->isModelLoaded());

    // Nothing reloads the text by hand: showing a screen over the same controller must be enough
    // to bring the pages back.
    m_screen = std::make_unique<QuranLibraryScreen>(*m_ctrl, *m_autoScroll, dark);
    m_screen->resize(1600, 1000);
    m_screen->show();
    EXPECT_TRUE(QTest::qWaitFor([this] { return QuranFontsService::isPageReady(1) && m_ctrl->cachedPageCount() > 0; },
                                20000));
    // The hook refers to the local counter, so it is removed before that counter goes out of
    // scope.
    QuranLibrary::services().trimMemory = nullptr;
}

// The theme records are placed on the screen and found by going up from a widget below it, so the
// page view serves as the starting point. Widgets outside must not find them.
TEST_F(QuranLibraryScreenTest, AWidgetBelowTheScreenFindsTheScreensRecordsAndFollowsANewLook)
{
    QuranLibraryScreen& reader = screen();
    QWidget* below = reader.pageView();
    ASSERT_NE(below, nullptr);
    auto topBar = QuranTopBarTheme::of(below);
    ASSERT_TRUE(topBar);
    // The screen is light and Arabic.
    EXPECT_EQ(topBar->backgroundColor, AppColors::getBackgroundColor(false));
    EXPECT_EQ(topBar->indexLabel, QStringLiteral("الفهرس"));
    ASSERT_TRUE(SnackBarTheme::of(below));
    ASSERT_TRUE(AyahLongClickTheme::of(below));
    ASSERT_TRUE(TajweedMenuTheme::of(below));
    EXPECT_EQ(TajweedMenuTheme::of(below)->backgroundColor, AppColors::getBackgroundColor(false));
    ASSERT_TRUE(DisplayModeBarTheme::of(below));
    ASSERT_TRUE(StyleHolder<AutoScrollStyle>::of(below));
    // This record is the shared default itself, the same object and not just equal values, so a
    // new look has nothing to change in it.
    EXPECT_EQ(TopBottomTheme::of(below).get(), TopBottomQuranStyle::sharedDefault().get());
    // Nothing above the screen sees them.
    QWidget outside;
    EXPECT_FALSE(QuranTopBarTheme::of(&outside));

    // Two counters, one for a record that follows the look and one for a record that does not, so
    // the same setOptions() call tests both.
    int topBarChanges = 0;
    int headerChanges = 0;
    ASSERT_TRUE(QuranTopBarTheme::watch(below, &outside, [&] { ++topBarChanges; }));
    ASSERT_TRUE(TopBottomTheme::watch(below, &outside, [&] { ++headerChanges; }));
    QuranLibraryScreen::Options dark = reader.options();
    dark.isDark = true;
    dark.languageCode = QStringLiteral("en");
    // The new records are placed before the view is replaced, so the watch set on the old view
    // still hears the change. It arrives within the call, with no settling needed.
    m_screen->setOptions(dark);
    EXPECT_EQ(topBarChanges, 1);
    EXPECT_EQ(headerChanges, 0) << "the page header record never changes";
    // Read from the new view, because `below` is now waiting to be deleted.
    topBar = QuranTopBarTheme::of(m_screen->pageView());
    EXPECT_EQ(topBar->backgroundColor, AppColors::getBackgroundColor(true));
    EXPECT_EQ(topBar->searchLabel, QStringLiteral("Search"));
    // These defaults depend on the window's height as well as the colours, so the expected record
    // is built from the same window.
    EXPECT_EQ(SnackBarTheme::of(m_screen->pageView())->background,
              SnackBarStyle::defaults(m_screen->window()->height(), true).background);
    // The same look again places nothing new.
    m_screen->setOptions(dark);
    EXPECT_EQ(topBarChanges, 1);
}

} // namespace
} // namespace mushafcore

namespace mushafcore {
namespace {

// Follows a word click through the screen's onWordInfo callback: the word is selected, its sheet
// opens, and closing the sheet clears the selection again.
TEST_F(ReaderScreenPagesTest, AClickOnAWordOpensItsSheetAndClosingItClearsTheSelection)
{
    m_ctrl->setPageFlow(PageFlow::horizontal);
    settle();
    ASSERT_EQ(m_screen->choice().kind, ReaderViewKind::defaultPaged);
    PageViewBuild* page = nullptr;
    // The view may hold several page widgets at once, so the one wanted is picked by visibility
    // and by index, which is the current page less 1.
    for (PageViewBuild* candidate : m_screen->findChildren<PageViewBuild*>())
        if (candidate->isVisible() && candidate->pageIndex() == m_ctrl->state().currentPage.get() - 1)
            page = candidate;
    ASSERT_NE(page, nullptr);
    // Prepared explicitly, so that the clicks below do not depend on when the page would have
    // become ready by itself.
    page->prepare();
    ASSERT_TRUE(page->isReady());
    // Looks for the word widget inside the open dialogs, so another kind of dialog is not taken
    // for the sheet.
    const auto openSheet = []() -> zorva::ZorvaDialog* {
        for (zorva::ZorvaDialog* dialog : test::openDialogs())
            if (dialog->isVisible() && dialog->findChild<WordInfoWidget*>())
                return dialog;
        return nullptr;
    };
    // Clicks down the middle of the page until one lands on a word.
    zorva::ZorvaDialog* sheet = nullptr;
    bool chromeBefore = false;
    // Covers the middle third in steps of 12 pixels and stops at the first sheet: on a page 900
    // high it tries 300, 312 and so on, staying below 600. Where the words lie depends on the
    // generated page, so no fixed point is used.
    for (int y = page->height() / 3; y < page->height() * 2 / 3 && !sheet; y += 12) {
        const QPoint at(page->width() / 2, y);
        // Read afresh before each click, since an earlier click that missed the words may have
        // been a page tap and toggled the controls.
        chromeBefore = m_ctrl->isShowControl.get();
        QTest::mousePress(page, Qt::LeftButton, {}, at);
        QTest::mouseRelease(page, Qt::LeftButton, {}, at);
        settle();
        sheet = openSheet();
    }
    ASSERT_NE(sheet, nullptr) << "no click opened a word's sheet";
    ASSERT_TRUE(WordInfoCtrl::hasInstance());
    const std::optional<WordRef> selected = WordInfoCtrl::instance().selectedWord.get();
    ASSERT_TRUE(selected.has_value());
    EXPECT_GE(selected->word, 1);
    EXPECT_EQ(m_ctrl->isShowControl.get(), chromeBefore) << "a word click is not a page tap";
    // Closing the sheet sends the closed signal, and the handler connected in onWordInfo clears
    // the selected word.
    sheet->dismiss();
    settle();
    EXPECT_FALSE(WordInfoCtrl::instance().selectedWord.get().has_value());
    // The word controller is shared beyond this screen, so it is reset to keep its state out of
    // the tests that follow.
    test::WordInfoCtrlReset::reset();
}

TEST_F(ReaderScreenPagesTest, AClickOnASurahBannerOpensTheSurahsInformation)
{
    m_ctrl->setPageFlow(PageFlow::horizontal);
    // The jump takes a zero-based index, so 1 means page 2, as the check below confirms.
    m_ctrl->jumpToPage(1);
    settle();
    ASSERT_EQ(m_ctrl->state().currentPage.get(), 2);
    PageViewBuild* page = nullptr;
    // The index is 1 for page 2; visibility rules out page widgets kept off screen.
    for (PageViewBuild* candidate : m_screen->findChildren<PageViewBuild*>())
        if (candidate->isVisible() && candidate->pageIndex() == 1)
            page = candidate;
    ASSERT_NE(page, nullptr);
    page->prepare();
    ASSERT_TRUE(page->isReady());
    // Returns the information widget inside the dialog and not the dialog itself, so its text can
    // be read directly.
    const auto openInfo = []() -> SurahInfoWindow* {
        for (zorva::ZorvaDialog* dialog : test::openDialogs())
            if (dialog->isVisible())
                if (auto* info = dialog->findChild<SurahInfoWindow*>())
                    return info;
        return nullptr;
    };
    // Page 2 opens Al-Baqarah under its banner, in the top part of the page.
    SurahInfoWindow* info = nullptr;
    // Tries the top third from 6 pixels down in steps of 10, along the middle of the page: 6, 16,
    // 26 and on, below 300 for a page 900 high. It ends with the first click that opens the
    // window.
    for (int y = 6; y < page->height() / 3 && !info; y += 10) {
        const QPoint at(page->width() / 2, y);
        QTest::mousePress(page, Qt::LeftButton, {}, at);
        QTest::mouseRelease(page, Qt::LeftButton, {}, at);
        settle();
        info = openInfo();
    }
    ASSERT_NE(info, nullptr) << "no click on the top of page 2 opened the surah's information";
    // Al-Baqarah's 286 ayahs, in either digit set.
    EXPECT_TRUE(info->ayahCountText().contains(QStringLiteral("286")) || info->ayahCountText().contains(QStringLiteral("٢٨٦")))
        << info->ayahCountText().toStdString();
    // The information widget sits inside a dialog, so the dialog around it is found and dismissed,
    // and settled before the fixture is taken down.
    zorva::ZorvaDialog::of(info)->dismiss();
    settle();
}

} // namespace
} // namespace mushafcore
