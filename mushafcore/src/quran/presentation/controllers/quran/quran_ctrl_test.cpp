/*
 * Drives the reader controller and the library facade with no window and no real waiting. The
 * fixture hands the controller a clock that a test advances by hand, fake page controllers and
 * gated loaders, so the test decides when a load, an animation or a pause ends. A test then acts
 * on the controller and reads back its state, the ids sent with its notified signal and the values
 * left in an in-memory box. Background work moves on when a test calls settle() or wait(), so
 * checks on caches and load counts usually follow one of them. The current box and the facade's
 * hooks are static and point into the running test, so they must be cleared before it ends.
 */
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_selection.h"

#include "mushafcore/kept_alive_pages.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/page_reader_state.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/testing/manual_reader_clock.h"
#include "mushafcore/testing/quran_fixture.h"
#include "tests/fake_pack_content.h"
#include "tests/fixture_fonts.h"

#include "support/log_capture.h"
#include "support/wait.h"

#include <QCoroSignal>
#include <QKeyEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using namespace std::chrono_literals;
using zorva::test::settle;
using zorva::test::wait;

const std::vector<SurahModel>& readerTestSurahs() { return test::generatedSurahs(); }
std::shared_ptr<const QpcV4AssetsStore> readerTestLayout() { return test::generatedLayout(); }

// Holds awaiting loads until the test opens it.
class ReaderLoadGate : public QObject {
    Q_OBJECT
public:
    // Open by default, so loads pass straight through unless a test closes the gate first. A task
    // that is already past the gate is not held by closing it later.
    bool closed = false;
    QCoro::Task<> pass()
    {
        // A loop rather than a single wait: if the gate is closed again before a waiter resumes,
        // the waiter stays for another round. With the gate open the coroutine ends without
        // suspending at all.
        while (closed)
            co_await qCoro(this, &ReaderLoadGate::opened);
    }
    void open()
    {
        // Cleared before the signal goes out, because a waiter reads the flag again when it wakes.
        // In the other order a waiter resumed during the emit would still see a closed gate and
        // wait for a signal that has already passed.
        closed = false;
        emit opened();
    }
signals:
    void opened();
};

// A view's controller that the test positions by hand.
class ReaderFakePages final : public IPageController {
public:
    ReaderFakePages(int initial, double fraction) : m_initial(initial), m_fraction(fraction) {}
    int initialPage() const override { return m_initial; }
    double viewportFraction() const override { return m_fraction; }
    int positionCount() const override { return positions; }
    std::optional<double> page() const override { return position; }
    bool isScrolling() const override { return scrolling; }
    void jumpToPage(int index) override
    {
        jumps.push_back(index);
        position = index;
    }
    // Records index, curve and duration before it can suspend, so a test may read them right after
    // asking for a turn, without settling first. The position changes only at the end, as it would
    // once an animation has arrived.
    QCoro::Task<> animateToPage(int index, QEasingCurve curve, std::chrono::milliseconds duration) override
    {
        animations.push_back(index);
        curves.push_back(curve.type());
        durations.push_back(duration);
        if (holdAnimations)
            co_await gate.pass();
        position = index;
    }
    void dispose() override { ++disposals; }

    // How many views are attached. It stays 0 for a controller that no view uses yet, attachView()
    // makes it 1, and some tests set 2 for two views sharing one controller, a case in which
    // neither leaf pairing nor jumps apply.
    int positions = 0;
    // Fractional page index, so 10.6 lies between the pages with index 10 and 11. Empty means the
    // view cannot say where it is, and the shown page then comes from state().currentPage.
    std::optional<double> position;
    bool scrolling = false;
    // Has an effect only together with a closed gate, since pass() returns at once while the gate
    // is open. A test that wants a turn to stay in flight sets both.
    bool holdAnimations = false;
    ReaderLoadGate gate;
    std::vector<int> jumps;
    std::vector<int> animations;
    std::vector<QEasingCurve::Type> curves;
    std::vector<std::chrono::milliseconds> durations;
    // A count rather than a flag, because the controller may dispose the same pages twice, once at
    // the swap and once after the frame.
    int disposals = 0;

private:
    int m_initial;
    double m_fraction;
};

// Gives each test its own box, clock and gates, with the controller built on demand. Tests that
// look at ayahs or page blocks start from loadedCtrl(); tests on navigation alone can use
// makeCtrl() with attachView() and need no model.
class ReaderCtrlTest : public test::ReaderFoldersFixture {
protected:
    void SetUp() override
    {
        test::ReaderFoldersFixture::SetUp();
        PackagedAssets::setRoot(test::generatedAssets());
        readerTestSurahs();
        readerTestLayout();
        Mushaf1405::instance().resetForTests();
        ReaderBox::setCurrent(&m_box);
    }
    void TearDown() override
    {
        // Both controllers go first, then settle() lets coroutines that were waiting on them run
        // to their end while the box, the clock and the gates still exist. Clearing the current
        // box before that would take it away from work that is still unwinding.
        QuranCtrl::resetInstance();
        QuranLibrary::resetForTests();
        m_ctrl.reset();
        settle();
        Mushaf1405::instance().resetForTests();
        // m_box dies with the fixture, so the static pointer must be dropped here or the next user
        // of the current box would follow it to freed memory.
        ReaderBox::setCurrent(nullptr);
        test::ReaderFoldersFixture::TearDown();
    }

    // Replaces what the controller would load or wait for with things the test owns. The lambdas
    // capture the fixture, so a controller built from them must be destroyed before the fixture
    // is; TearDown does that for m_ctrl and for the facade's instance alike.
    QuranCtrl::Dependencies dependencies()
    {
        QuranCtrl::Dependencies deps;
        deps.clock = &m_clock;
        deps.pageControllers = [this](int initial, double fraction) {
            auto pages = std::make_shared<ReaderFakePages>(initial, fraction);
            // The list shares ownership of each fake, so a test can go on reading jumps or
            // disposals through a plain reference after the controller has let the fake go.
            // Controllers made here have 0 positions, as no view has attached to them.
            m_made.push_back(pages);
            return pages;
        };
        deps.loadQuranText = [this]() { return loadText(); };
        deps.loadSurahNames = []() { return QuranRepository().getSurahs(); };
        deps.loadLayout = [this]() { return loadLayout(); };
        return deps;
    }
    QCoro::Task<std::vector<SurahModel>> loadText()
    {
        // Counted before the gate, so a load that is still held already shows up. That lets a test
        // tell one shared load from several separate ones.
        ++m_textLoads;
        co_await m_textGate.pass();
        // The number of failures still to come: 1 makes the next load to pass the gate throw and
        // lets the one after it succeed. It is read after the gate, so a held load fails on its
        // release and not when it is started.
        if (m_failText > 0) {
            --m_failText;
            throw FormatError(QStringLiteral("quranV4.json.gz is unreadable"));
        }
        co_return readerTestSurahs();
    }
    QCoro::Task<std::shared_ptr<const QpcV4AssetsStore>> loadLayout()
    {
        // Follows the same order as loadText(): counted first, held by its own gate, then failed
        // if a failure is due. The separate gate lets a test hold the layout while the text loads
        // freely.
        ++m_layoutLoads;
        co_await m_layoutGate.pass();
        if (m_failLayout > 0) {
            --m_failLayout;
            throw FormatError(QStringLiteral("qpc-v4.json.gz is unreadable"));
        }
        co_return readerTestLayout();
    }
    QuranCtrl& makeCtrl()
    {
        // The new controller is built first and the assignment then destroys the one before it, so
        // references from an earlier makeCtrl() or loadedCtrl() dangle after this line. The box,
        // the load counters and m_notified carry on, which is how a test plays a second start on
        // the values stored by the first.
        m_ctrl = std::make_unique<QuranCtrl>(dependencies());
        QObject::connect(m_ctrl.get(), &QuranCtrl::notified, [this](const QStringList& ids) { m_notified << ids; });
        return *m_ctrl;
    }
    // A controller with its model loaded and a view attached at the page index.
    QuranCtrl& loadedCtrl()
    {
        QuranCtrl& ctrl = makeCtrl();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns a reference. After a failed load the test therefore goes on with
        // an empty model. No view is attached here; a test that needs one calls attachView()
        // itself.
        EXPECT_TRUE(wait(ctrl.ensureCoreDataLoaded()));
        return ctrl;
    }
    // Plays a view that has just attached itself. Count and position are set before the controller
    // gets the object, so it does not meet a half-attached view. The initial page is the position
    // cut to a whole index, 10 for 10.6. The returned reference stays valid because m_made holds
    // the object too.
    ReaderFakePages& attachView(QuranCtrl& ctrl, double position, double fraction = 1.0)
    {
        auto pages = std::make_shared<ReaderFakePages>(static_cast<int>(position), fraction);
        pages->positions = 1;
        pages->position = position;
        m_made.push_back(pages);
        ctrl.setQuranPagesController(pages);
        return *pages;
    }
    ReaderFakePages& shared(QuranCtrl& ctrl) { return static_cast<ReaderFakePages&>(*ctrl.quranPagesController()); }
    // Reads the fixture's own box and not whichever box is current. Tests that install a box of
    // their own have to query that one directly. An absent key gives an empty optional, which
    // differs from a stored JSON null.
    std::optional<nlohmann::ordered_json> stored(const char* key) const { return m_box.get(QLatin1String(key)); }

    MemoryReaderBox m_box;
    testing::ManualReaderClock m_clock;
    std::vector<std::shared_ptr<ReaderFakePages>> m_made;
    std::unique_ptr<QuranCtrl> m_ctrl;
    // The ids of the notified signals in order of arrival, flattened into one list. It grows until
    // a test clears it, so a check on what one action announces needs a clear() just before that
    // action.
    QStringList m_notified;
    ReaderLoadGate m_textGate;
    ReaderLoadGate m_layoutGate;
    int m_textLoads = 0;
    int m_layoutLoads = 0;
    int m_failText = 0;
    int m_failLayout = 0;
};

// --- model and loading

TEST_F(ReaderCtrlTest, ConcurrentFirstLoadsFillTheModelOnce)
{
    QuranCtrl& ctrl = makeCtrl();
    m_textGate.closed = true;
    bool firstDone = false;
    bool secondDone = false;
    bool directDone = false;
    // The coroutine lambdas are named locals because their captures live in the lambda object, not
    // in the coroutine. Called as temporaries, they would leave the suspended coroutines with
    // dangling captures.
    auto first = [&]() -> QCoro::Task<> { firstDone = co_await ctrl.ensureCoreDataLoaded(); };
    auto second = [&]() -> QCoro::Task<> { secondDone = co_await ctrl.ensureCoreDataLoaded(); };
    auto direct = [&]() -> QCoro::Task<> { co_await ctrl.loadQuranDataV3(); directDone = true; };
    // QCoro tasks start running when they are called, so after these three lines the requests are
    // under way together, before any of them is awaited. The closed gate keeps the first load from
    // ending before the others have joined it.
    QCoro::Task<> a = first();
    QCoro::Task<> b = second();
    QCoro::Task<> c = direct();
    settle();
    EXPECT_FALSE(firstDone || secondDone || directDone);
    m_textGate.open();
    wait(std::move(a));
    wait(std::move(b));
    wait(std::move(c));
    EXPECT_TRUE(firstDone && secondDone && directDone);
    EXPECT_EQ(m_textLoads, 1);

    // Every ayah on exactly one page list, the page its record names, in text order.
    ASSERT_EQ(ctrl.state().pages.size(), 604u);
    EXPECT_TRUE(ctrl.state().pagesReady);
    // previous runs on across page borders, so the numbers must read 1, 2, 3 and so on over the
    // whole list. A gap and a duplicate both break that chain, and the total then shows that it
    // reaches 6236.
    size_t total = 0;
    int previous = 0;
    for (size_t i = 0; i < ctrl.state().pages.size(); ++i) {
        for (const AyahModel& ayah : ctrl.state().pages[i]) {
            EXPECT_EQ(ayah.storedPage, static_cast<int>(i) + 1);
            EXPECT_EQ(ayah.number, previous + 1);
            previous = ayah.number;
        }
        total += ctrl.state().pages[i].size();
    }
    EXPECT_EQ(total, 6236u);
    EXPECT_EQ(ctrl.state().pages[0].size(), 7u); // al-Fatihah alone on the first page
    EXPECT_EQ(ctrl.surahNames.get().size(), 114u);
    EXPECT_FALSE(ctrl.isLoadingSurahNames.get());

    // Once loaded, later requests neither load again nor wait.
    EXPECT_TRUE(wait(ctrl.ensureCoreDataLoaded()));
    EXPECT_EQ(m_textLoads, 1);

    // A controller that goes away while its load waits: the load ends quietly.
    QuranCtrl& gone = makeCtrl();
    m_textGate.closed = true;
    QCoro::Task<bool> orphan = gone.ensureCoreDataLoaded();
    // Destroys the controller while its coroutine is still suspended. The gate belongs to the
    // fixture, so the load can resume afterwards; it has to notice that its controller is gone and
    // answer false without touching it.
    m_ctrl.reset();
    m_textGate.open();
    EXPECT_FALSE(wait(std::move(orphan)));
}

TEST_F(ReaderCtrlTest, AFailedCoreLoadIsReportedAndTheNextRequestTriesAgain)
{
    QuranCtrl& ctrl = makeCtrl();
    // One failure is enough for both halves of the test: the first request uses it up and the
    // second one loads for real, which brings the load count to 2.
    m_failText = 1;
    QSignalSpy failures(&ctrl, &QuranCtrl::coreDataLoadFailed);
    zorva::test::LogCapture log;
    // The exception does not leave this call. It becomes the answer false, one signal carrying the
    // message and one log line, whereas loadQuranDataV3() further down lets the same exception
    // through to its caller.
    EXPECT_FALSE(wait(ctrl.ensureCoreDataLoaded()));
    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.at(0).at(0).toString(), QStringLiteral("quranV4.json.gz is unreadable"));
    EXPECT_TRUE(log.lines().join(u'\n').contains(
        QStringLiteral("Failed to load core Quran data: quranV4.json.gz is unreadable")));
    EXPECT_TRUE(ctrl.state().pages.empty());
    // Views rebuild after a failed load too, so they can show that nothing is there.
    EXPECT_TRUE(m_notified.contains(QStringLiteral("_pageViewBuild")));

    EXPECT_TRUE(wait(ctrl.ensureCoreDataLoaded()));
    EXPECT_EQ(m_textLoads, 2);
    EXPECT_EQ(ctrl.state().pages.size(), 604u);

    // A direct load hands its failure to the caller.
    QuranCtrl& other = makeCtrl();
    m_failText = 1;
    EXPECT_THROW(wait(other.loadQuranDataV3()), FormatError);
}

TEST_F(ReaderCtrlTest, LookupsByUniqueNumberAndByPositionNeverFail)
{
    QuranCtrl& ctrl = loadedCtrl();
    // Known positions: 2:255 is ayah 262 (7 + 255), 2:286 is 293, 114:6 is the last, 6236.
    const struct {
        // A unique number is the ayah's place in the whole text, counted from 1, so 2:1 is 8
        // because surah 1 has 7 ayahs. A 0 marks a position that does not exist, such as 2:287,
        // one past the end of its surah.
        int surah, ayah, unique;
    } positions[] = {{1, 7, 7}, {2, 1, 8}, {2, 255, 262}, {2, 286, 293}, {3, 1, 294}, {114, 6, 6236},
                     {1, 115, 0}, {115, 1, 0}, {2, 287, 0}, {0, 0, 0}};
    // The call takes the ayah first and the surah second, the reverse of the order in the table.
    for (const auto& p : positions)
        EXPECT_EQ(ctrl.resolveAyahUq(p.ayah, p.surah), p.unique) << p.surah << ":" << p.ayah;
    // Valid numbers run from 1 to 6236, so 6237 is the first one past the end. Outside that range
    // the lookup answers with the empty ayah instead of throwing.
    for (const int unique : {0, -1, 6237, 7000})
        EXPECT_EQ(ctrl.getAyahByUq(unique), AyahModel::empty()) << unique;
    const AyahModel kursi = ctrl.getAyahByUq(262);
    EXPECT_EQ(kursi.surahNumber, 2);
    EXPECT_EQ(kursi.numberInSurah, 255);
    EXPECT_EQ(kursi.storedPage, 42);
    EXPECT_EQ(ctrl.getAyahByUq(6236).surahNumber, 114);
}

TEST_F(ReaderCtrlTest, StartingOpensAtTheStoredPageOrTheFirst)
{
    {
        QuranCtrl& ctrl = makeCtrl();
        ctrl.onInit();
        EXPECT_EQ(ctrl.state().currentPage.get(), 1);
        EXPECT_EQ(ctrl.quranPagesController()->initialPage(), 0);
    }
    // Only a whole JSON number counts as a stored page: 77 opens page 77, while the text "77" and
    // the fraction 7.5 both open page 1. Page numbers start at 1 and controller indexes at 0, so
    // page 77 gives the initial index 76.
    for (const auto& [value, page] : std::vector<std::pair<nlohmann::ordered_json, int>>{{77, 77}, {"77", 1}, {7.5, 1}}) {
        m_box.put(QStringLiteral("last_page"), value);
        QuranCtrl& ctrl = makeCtrl();
        ctrl.onInit();
        EXPECT_EQ(ctrl.state().currentPage.get(), page) << value.dump();
        EXPECT_EQ(ctrl.quranPagesController()->initialPage(), page - 1);
        // Start-up has scheduled the core load; asking again joins it.
        const int loads = m_textLoads;
        EXPECT_TRUE(wait(ctrl.ensureCoreDataLoaded()));
        EXPECT_EQ(m_textLoads, loads + 1);
    }
}

TEST_F(ReaderCtrlTest, ThePageRendererReadsTheReadersChoices)
{
    QuranCtrl& ctrl = makeCtrl();
    ctrl.state().isTajweed.set(true);
    ctrl.state().textScale.set(1.5);
    ctrl.state().fontsSelected.set(2);
    PageReaderState page;
    // Set against the controller's own value, so the first check below can pass only if the fill
    // overwrites the field.
    page.tajweed = false;
    ctrl.fillPageReaderState(page);
    EXPECT_TRUE(page.isTajweedShown());
    EXPECT_TRUE(page.isFlowingLayout());
    EXPECT_FALSE(page.isQpcV4Enabled());
    EXPECT_TRUE(ctrl.isFlowingLayout());
    EXPECT_FALSE(ctrl.isQpcV4Enabled());
    EXPECT_TRUE(ctrl.isTajweedShown());
    // In this font mode 1.5 flows the text and 1.3 still keeps the page layout. The page state has
    // to be filled again to see the change, while the controller's own getters read the new scale
    // directly.
    ctrl.state().textScale.set(1.3);
    ctrl.fillPageReaderState(page);
    EXPECT_FALSE(page.isFlowingLayout());
    EXPECT_FALSE(ctrl.isFlowingLayout());
}

TEST_F(ReaderCtrlTest, ItsOwnSelectionAndStopMarksReachThePagesAndTheFacade)
{
    QuranCtrl& ctrl = loadedCtrl();
    // 5 goes in before 2, so the stored list and the page state below tell the order of marking
    // apart from a sorted one.
    ctrl.selection().toggleStoppedAyah(5);
    ctrl.selection().toggleStoppedAyah(2);
    // Stored through the controller's repository, in the order they were made.
    EXPECT_EQ(stored("STOPPED_AYAHS"), nlohmann::ordered_json::array({5, 2}));

    ctrl.selection().toggleAyahSelection(8);
    PageReaderState page;
    ctrl.fillPageReaderState(page);
    EXPECT_EQ(page.selectedAyahs, std::vector<int>{8});
    EXPECT_EQ(page.stoppedOrder, (std::vector<int>{5, 2}));
    // The components look ayahs up through the controller's read-only face.
    const ReaderCore& core = ctrl;
    EXPECT_EQ(core.getAyahByUq(262).numberInSurah, 255);

    // A page tap first dismisses the controller's own selection.
    ctrl.showControlToggle();
    EXPECT_TRUE(ctrl.selection().selectedAyahs().empty());
    ctrl.fillPageReaderState(page);
    EXPECT_TRUE(page.selectedAyahs.empty());
}

TEST_F(ReaderCtrlTest, APageTapFirstDismissesASelectionUnlessARecitationPlays)
{
    QuranCtrl& ctrl = makeCtrl();
    std::vector<int> selection{3, 4};
    bool playing = false;
    // With these hooks set the toggle asks them about the selection and clears it through them.
    // The test above sets none, and there the controller works on its own selection.
    ctrl.neighbours().hasSelection = [&] { return !selection.empty(); };
    ctrl.neighbours().clearSelection = [&] { selection.clear(); };
    ctrl.neighbours().recitationPlaying = [&] { return playing; };
    ctrl.state().currentPage.set(5);
    ctrl.state().ayahMenuOpen.set(true);

    // The tap that dismisses the selection is used up by it: the ayah menu closes but the controls
    // stay hidden. Only the next tap, with nothing selected, shows them.
    ctrl.showControlToggle();
    EXPECT_TRUE(selection.empty());
    EXPECT_FALSE(ctrl.isShowControl.get());
    EXPECT_FALSE(ctrl.state().ayahMenuOpen.get());
    ctrl.showControlToggle();
    EXPECT_TRUE(ctrl.isShowControl.get());
    EXPECT_TRUE(m_notified.contains(QStringLiteral("isShowControl")));
    // Selection ids use the page index, so current page 5 is announced as selection_page_4.
    EXPECT_TRUE(m_notified.contains(QStringLiteral("selection_page_4")));

    // While a recitation plays, the tap leaves the selection alone and goes to the controls, which
    // were shown by the tap before and are now hidden.
    selection = {9};
    playing = true;
    ctrl.showControlToggle();
    EXPECT_EQ(selection, std::vector<int>{9});
    EXPECT_FALSE(ctrl.isShowControl.get());
}

// --- navigation

TEST_F(ReaderCtrlTest, LeafArithmeticInSingleAndSpreadViews)
{
    QuranCtrl& ctrl = makeCtrl();
    // In a spread with exactly one view attached, pages pair up as indexes 0 and 1, 2 and 3, and
    // so on, and a leaf is named by its even index: 5 gives 4 and 603 gives 602. With no view or
    // with two, the index comes back unchanged. Where a view is attached, a negative index becomes
    // 0.
    const struct {
        double fraction;
        int positions;
        int index, leaf;
    } cases[] = {{0.5, 1, 5, 4}, {0.5, 1, 4, 4}, {0.5, 1, 603, 602}, {0.5, 1, 0, 0}, {0.5, 1, -3, 0},
                 {1.0, 1, 5, 5}, {1.0, 1, -3, 0},  {0.5, 0, 5, 5},     {0.5, 2, 5, 5}};
    for (const auto& c : cases) {
        ReaderFakePages& view = attachView(ctrl, 0, c.fraction);
        view.positions = c.positions;
        EXPECT_EQ(ctrl.leafIndexOf(c.index), c.leaf) << c.fraction << " " << c.positions << " " << c.index;
    }
    // The shown page is the leaf of the rounded position.
    ReaderFakePages& spread = attachView(ctrl, 10.6, 0.5);
    EXPECT_EQ(ctrl.shownPageNumber(), 11);
    spread.position = 9.4;
    EXPECT_EQ(ctrl.shownPageNumber(), 9);
    spread.position.reset();
    ctrl.state().currentPage.set(33);
    EXPECT_EQ(ctrl.shownPageNumber(), 33);
}

TEST_F(ReaderCtrlTest, TurnPagesInSingleSpreadAndChainedViews)
{
    QuranCtrl& ctrl = makeCtrl();
    // A single view adds the page count and clamps, so 601 and 5 give 603 and not 606. A spread
    // counts leaves of two pages: from 10 or 11 the leaf is 10, and one turn goes to 12. A chained
    // view can stand between pages and lands on whole indexes: from 5.5, back goes to 5, the start
    // of the page half scrolled past, and forward goes to 6.
    const struct {
        const char* what;
        double fraction;
        bool chained;
        double position;
        int pages;
        std::optional<int> target; // animated index; none when nothing moves
    } cases[] = {
        {"single forward", 1.0, false, 9, 1, 10},
        {"single back", 1.0, false, 9, -1, 8},
        {"single three", 1.0, false, 9, 3, 12},
        {"last page forward", 1.0, false, 603, 1, std::nullopt},
        {"first page back", 1.0, false, 0, -1, std::nullopt},
        {"near the end clamps", 1.0, false, 601, 5, 603},
        {"spread leaf 11-12 forward", 0.5, false, 10, 1, 12},
        {"spread from the right page", 0.5, false, 11, 1, 12},
        {"spread back", 0.5, false, 10, -1, 8},
        {"spread last leaf: its second page", 0.5, false, 602, 1, 602},
        {"chained half page back", 1.0, true, 5.5, -1, 5},
        {"chained half page forward", 1.0, true, 5.5, 1, 6},
        {"chained aligned forward", 1.0, true, 5.01, 1, 6},
        {"chained aligned back", 1.0, true, 4.99, -1, 4},
        {"chained end", 1.0, true, 603, 1, std::nullopt},
        {"chained start", 1.0, true, 0.0, -1, std::nullopt},
        {"chained from a tiny overshoot back", 1.0, true, 0.5, -1, 0},
    };
    for (const auto& c : cases) {
        // Comes before attachView() because a change of view can make the controller swap its page
        // controller, which would push out the fake that this row is about to check.
        ctrl.rebaseOnViewChange(QuranDisplayMode::defaultMode, c.chained);
        ReaderFakePages& view = attachView(ctrl, c.position, c.fraction);
        const bool turned = ctrl.turnPages(c.pages);
        EXPECT_EQ(turned, c.target.has_value()) << c.what;
        if (c.target) {
            // ASSERT, since the lines below index into these lists and would read past the end of
            // an empty one.
            ASSERT_EQ(view.animations.size(), 1u) << c.what;
            EXPECT_EQ(view.animations[0], *c.target) << c.what;
            EXPECT_EQ(view.curves[0], QEasingCurve::OutCubic);
            EXPECT_EQ(view.durations[0], 420ms);
        } else {
            EXPECT_TRUE(view.animations.empty()) << c.what;
        }
        // Lets the animation task finish. A turn stays in progress until then and would make the
        // controller refuse the next row's turn.
        settle();
        EXPECT_FALSE(ctrl.turnInProgress()) << c.what;
    }
    EXPECT_FALSE(ctrl.turnPages(0));
}

TEST_F(ReaderCtrlTest, ATurnRefusesOthersUntilItEndsAndOneLeafGoesToTheCurl)
{
    QuranCtrl& ctrl = makeCtrl();
    ReaderFakePages& view = attachView(ctrl, 20);
    // Hold flag and closed gate together keep the first turn in flight, so the second request must
    // be refused. Once the gate opens and the task has run out, the controller is free again.
    view.holdAnimations = true;
    view.gate.closed = true;
    EXPECT_TRUE(ctrl.turnPages(1));
    EXPECT_FALSE(ctrl.turnPages(1));
    EXPECT_TRUE(ctrl.turnInProgress());
    view.gate.open();
    settle();
    EXPECT_FALSE(ctrl.turnInProgress());

    // A live curl view takes one-leaf turns; longer turns still animate.
    std::vector<bool> curls;
    ReaderLoadGate curlGate;
    curlGate.closed = true;
    // The hook hands back a task when the curl takes the turn, and the controller treats that task
    // like an animation: it is busy until the task ends. The flag tells the direction, false for
    // the one page back requested below.
    ctrl.neighbours().curlTurn = [&](bool forward) -> std::optional<QCoro::Task<>> {
        curls.push_back(forward);
        return curlGate.pass();
    };
    ReaderFakePages& curlView = attachView(ctrl, 20);
    EXPECT_TRUE(ctrl.turnPages(-1));
    EXPECT_FALSE(ctrl.turnPages(2)); // the curl turn is still running
    curlGate.open();
    settle();
    EXPECT_EQ(curls, std::vector<bool>{false});
    EXPECT_TRUE(curlView.animations.empty());
    EXPECT_TRUE(ctrl.turnPages(2));
    // Readable without settling, because the fake notes the index before its first suspension.
    EXPECT_EQ(curlView.animations, std::vector<int>{22});

    // While auto-scroll runs, it answers.
    settle();
    ctrl.neighbours().autoScrollRunning = [] { return true; };
    std::vector<int> steps;
    // Gets the signed page count, and its answer is what turnPages() returns. The -1 ends up here
    // although the curl hook, which takes turns of one leaf, is still set.
    ctrl.neighbours().autoScrollStepPages = [&](int n) {
        steps.push_back(n);
        return true;
    };
    EXPECT_TRUE(ctrl.turnPages(-1));
    EXPECT_EQ(steps, std::vector<int>{-1});
}

TEST_F(ReaderCtrlTest, ArrowKeysTurnPagesRightToLeftAndModifiersLeaveThem)
{
    QuranCtrl& ctrl = makeCtrl();
    // From index 30, Left goes on to 31 and Right goes back to 29, as pages run from right to
    // left. With a modifier held, on key release or for another key the call answers false and
    // nothing moves, so the event stays free for other handlers.
    const struct {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool handled;
        std::optional<int> target;
    } cases[] = {
        {QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, true, 31},
        {QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, true, 29},
        {QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier, false, std::nullopt},
        {QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier, false, std::nullopt},
        {QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier, false, std::nullopt},
        {QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, false, std::nullopt},
        {QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, false, std::nullopt},
    };
    for (const auto& c : cases) {
        ReaderFakePages& view = attachView(ctrl, 30);
        const QKeyEvent event(c.type, c.key, c.modifiers);
        EXPECT_EQ(ctrl.controlRLByKeyboard(event), c.handled) << c.key << " " << c.modifiers;
        EXPECT_EQ(view.animations.empty(), !c.target.has_value());
        if (c.target && !view.animations.empty()) {
            EXPECT_EQ(view.animations[0], *c.target);
        }
        settle();
    }
    // In the spread the arrow turns a leaf; at the edge nothing moves, yet the key is handled.
    ReaderFakePages& spread = attachView(ctrl, 30, 0.5);
    EXPECT_TRUE(ctrl.controlRLByKeyboard(QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier)));
    EXPECT_EQ(spread.animations, std::vector<int>{28});
    settle();
    attachView(ctrl, 0);
    EXPECT_TRUE(ctrl.controlRLByKeyboard(QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier)));
}

TEST_F(ReaderCtrlTest, JumpsMoveAnAttachedViewOrPrepareTheNextOne)
{
    QuranCtrl& ctrl = makeCtrl();
    // No view is attached yet, so there is nothing to scroll. The jump shows up as the current
    // page, 41 for index 40, and as the initial page of the controller that the next view will
    // pick up.
    ctrl.jumpToPage(40);
    EXPECT_EQ(ctrl.state().currentPage.get(), 41);
    EXPECT_EQ(ctrl.quranPagesController()->initialPage(), 40);

    ReaderFakePages& spread = attachView(ctrl, 10, 0.5);
    // The spread scrolls to the start of the leaf, index 40, while the current page remembers the
    // page that was asked for: index 41, page 42.
    ctrl.jumpToPage(41);
    EXPECT_EQ(spread.jumps, std::vector<int>{40});
    EXPECT_EQ(ctrl.state().currentPage.get(), 42);

    // Two views on one controller: left alone.
    spread.positions = 2;
    ctrl.jumpToPage(99);
    EXPECT_EQ(spread.jumps.size(), 1u);
    EXPECT_EQ(ctrl.quranPagesController().get(), &spread);

    // A single-page view finds the spread controller and gets its own at the shown leaf.
    spread.positions = 1;
    spread.position = 40;
    const std::shared_ptr<IPageController> single = ctrl.getPageController();
    EXPECT_EQ(single->viewportFraction(), 1.0);
    EXPECT_EQ(single->initialPage(), 40);
    EXPECT_EQ(spread.disposals, 1); // at once, while still attached
    settle();
    EXPECT_EQ(spread.disposals, 2); // and after the frame; twice is harmless
    // A second request finds a controller that already fits a single page and returns it
    // unchanged. Otherwise a view that asks on each rebuild would lose its position.
    EXPECT_EQ(ctrl.getPageController(), single);
}

TEST_F(ReaderCtrlTest, ARebaseFollowsAViewChangeOnThePageShown)
{
    QuranCtrl& ctrl = makeCtrl();
    // The rows tell one story: the controller remembers mode and chaining from the row before, so
    // moving or removing a row changes what the next one tests. A rebase makes a new controller
    // only if the old one would open elsewhere: shown at 12.4 but built at 9 it is replaced, built
    // at 12 it stays. The last row is replaced although its initial index 20 is already right,
    // because its fraction is 0.5.
    const struct {
        const char* what;
        QuranDisplayMode mode;
        bool vertical;
        double position;
        double fraction;
        int initial;
        bool rebased;
        int page;
    } cases[] = {
        {"first report only remembers", QuranDisplayMode::defaultMode, false, 9, 1.0, 9, false, 1},
        {"same view again", QuranDisplayMode::defaultMode, false, 12, 1.0, 9, false, 1},
        {"vertical chaining", QuranDisplayMode::defaultMode, true, 12, 1.0, 9, true, 13},
        {"to the tafsir side", QuranDisplayMode::quranWithTafsirSide, false, 12.4, 1.0, 9, true, 13},
        {"already at that page", QuranDisplayMode::ayahWithTafsirInline, false, 12, 1.0, 12, false, 13},
        {"to the spread: its own controller", QuranDisplayMode::dualPage, false, 20, 1.0, 9, false, 21},
        {"back from the spread", QuranDisplayMode::defaultMode, false, 21, 0.5, 20, true, 21},
    };
    for (const auto& c : cases) {
        // The view on screen was built at `initial` and now stands at `position`.
        auto built = std::make_shared<ReaderFakePages>(c.initial, c.fraction);
        built->positions = 1;
        built->position = c.position;
        m_made.push_back(built);
        ctrl.setQuranPagesController(built);
        ctrl.rebaseOnViewChange(c.mode, c.vertical);
        const auto after = ctrl.quranPagesController();
        EXPECT_EQ(after != built, c.rebased) << c.what;
        if (c.rebased) {
            EXPECT_EQ(after->initialPage(), c.page - 1) << c.what;
            EXPECT_EQ(after->viewportFraction(), 1.0) << c.what;
        }
        EXPECT_EQ(ctrl.state().currentPage.get(), c.page) << c.what;
        settle();
    }
}

TEST_F(ReaderCtrlTest, TheLastPageIsStoredUnlessTasmeeOrAnOpeningTargetHoldsIt)
{
    QuranCtrl& ctrl = makeCtrl();
    std::vector<int> reported;
    QuranLibrary::onLastPageChanged() = [&](int page) { reported.push_back(page); };
    bool tasmee = false;
    ctrl.neighbours().tasmeeEnabled = [&] { return tasmee; };
    ctrl.saveLastPage(12);
    tasmee = true;
    ctrl.saveLastPage(13);
    tasmee = false;
    // While the page is held, lastPage still takes the 14 in memory, but neither the box nor the
    // hook hears of it. Both stay at 12, the one save made with nothing in the way.
    ctrl.holdLastPage = true;
    ctrl.saveLastPage(14);
    EXPECT_EQ(ctrl.lastPage, 14);
    EXPECT_EQ(stored("last_page"), nlohmann::ordered_json(12));
    EXPECT_EQ(reported, std::vector<int>{12});
    // The hook is static and refers to a local of this test, so it must be cleared before the test
    // returns.
    QuranLibrary::onLastPageChanged() = nullptr;
}

TEST_F(ReaderCtrlTest, ABookmarksPageFollowsItsAyahInTheActivePrint)
{
    QuranCtrl& ctrl = loadedCtrl();
    // The ayah decides as long as the model knows it: ayah 1 answers page 1 although 300 is
    // stored, and ayah 262 answers 42. With ayah 0 or 9999 there is nothing to look up, and the
    // stored page is the answer.
    BookmarkModel onAyah;
    onAyah.ayahId = 1;
    onAyah.page = 300;
    EXPECT_EQ(ctrl.pageOfBookmark(onAyah), 1);
    onAyah.ayahId = 262;
    EXPECT_EQ(ctrl.pageOfBookmark(onAyah), 42);
    BookmarkModel pageOnly;
    pageOnly.ayahId = 0;
    pageOnly.page = 77;
    EXPECT_EQ(ctrl.pageOfBookmark(pageOnly), 77);
    BookmarkModel unknown;
    unknown.ayahId = 9999;
    unknown.page = 5;
    EXPECT_EQ(ctrl.pageOfBookmark(unknown), 5);
}

// --- display modes

TEST(ReaderDisplayModes, WindowSizesDecideWhatIsOfferedAndShown)
{
    using M = QuranDisplayMode;
    using F = PageFlow;
    // The tafsir goes inline when the window is taller than wide and narrower than 720, as in 719
    // by 1000. At 800 by 900 the width is enough for the side view, and the square 500 by 500 gets
    // it too because it is not taller than wide.
    const struct {
        QSizeF window;
        std::vector<M> offered;
    } offers[] = {
        {{1000, 800}, {M::defaultMode, M::quranWithTafsirSide}},
        {{600, 900}, {M::defaultMode, M::ayahWithTafsirInline}},
        {{800, 900}, {M::defaultMode, M::quranWithTafsirSide}},
        {{719, 1000}, {M::defaultMode, M::ayahWithTafsirInline}},
        {{720, 600}, {M::defaultMode, M::quranWithTafsirSide}},
        {{500, 500}, {M::defaultMode, M::quranWithTafsirSide}},
    };
    for (const auto& o : offers)
        EXPECT_EQ(QuranDisplayModeExtension::availableModes(o.window), o.offered) << o.window.width() << "x" << o.window.height();

    // A mode the window does not offer falls back to the default, and the default turns into two
    // pages when the flow is spread and the window has room. So inline tafsir chosen at 1000 by
    // 800 with spread flow shows dualPage. The forced flag leads to the default mode whatever was
    // chosen.
    const struct {
        QSizeF window;
        F flow;
        bool forced;
        M chosen;
        M shown;
    } shown[] = {
        {{1000, 800}, F::spread, false, M::ayahWithTafsirInline, M::dualPage},
        {{1000, 800}, F::horizontal, false, M::ayahWithTafsirInline, M::defaultMode},
        {{1000, 800}, F::vertical, false, M::defaultMode, M::defaultMode},
        {{1000, 800}, F::spread, false, M::quranWithTafsirSide, M::quranWithTafsirSide},
        {{600, 900}, F::horizontal, false, M::quranWithTafsirSide, M::defaultMode},
        {{600, 900}, F::spread, false, M::defaultMode, M::defaultMode},
        {{600, 900}, F::spread, false, M::ayahWithTafsirInline, M::ayahWithTafsirInline},
        {{800, 900}, F::spread, false, M::defaultMode, M::dualPage},
        {{800, 900}, F::spread, false, M::singleScrollable, M::dualPage},
        {{800, 900}, F::horizontal, false, M::dualPage, M::defaultMode},
        {{1000, 800}, F::spread, true, M::quranWithTafsirSide, M::defaultMode},
        {{600, 900}, F::spread, true, M::ayahWithTafsirInline, M::defaultMode},
    };
    for (const auto& s : shown) {
        EXPECT_EQ(QuranDisplayModeExtension::effectiveMode(s.flow, s.forced, s.window, s.chosen), s.shown)
            << s.window.width() << "x" << s.window.height() << " " << toName(s.flow).toStdString() << " "
            << toName(s.chosen).toStdString() << " forced " << s.forced;
    }
    EXPECT_EQ(QuranDisplayModeExtension::labelFor(M::dualPage, QStringLiteral("ar")), QStringLiteral("صفحتين"));
    EXPECT_EQ(QuranDisplayModeExtension::labelFor(M::quranWithTafsirSide, QStringLiteral("en")), QStringLiteral("Quran & Tafsir"));
}

TEST_F(ReaderCtrlTest, StoredModeAndFlowFallBackToTheirDefaults)
{
    using J = nlohmann::ordered_json;
    // Modes 3 and 4 are read as they are. Stored 1 and 2 open the default mode and are rewritten
    // to 0, while 7 and the text "3" open it too but stay in the box untouched. A flow must be a
    // whole number from 0 to 2, so even 1.0 falls back to spread. The two switches turn on only
    // for a JSON true, not for 1 or "true".
    const struct {
        std::optional<J> mode, flow, book, curl;
        QuranDisplayMode shownMode;
        std::optional<J> modeAfter;
        PageFlow shownFlow;
        bool shownBook, shownCurl;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, QuranDisplayMode::defaultMode, std::nullopt, PageFlow::spread, false, false},
        {J(3), J(1), J(true), J(true), QuranDisplayMode::quranWithTafsirSide, J(3), PageFlow::vertical, true, true},
        {J(4), J(0), J(false), J(false), QuranDisplayMode::ayahWithTafsirInline, J(4), PageFlow::horizontal, false, false},
        {J(2), J(2), std::nullopt, std::nullopt, QuranDisplayMode::defaultMode, J(0), PageFlow::spread, false, false},
        {J(1), J(9), J("yes"), J(1), QuranDisplayMode::defaultMode, J(0), PageFlow::spread, false, false},
        {J(7), J(-1), J(nullptr), J("true"), QuranDisplayMode::defaultMode, J(7), PageFlow::spread, false, false},
        {J("3"), J(1.0), std::nullopt, std::nullopt, QuranDisplayMode::defaultMode, J("3"), PageFlow::spread, false, false},
    };
    for (const auto& c : cases) {
        MemoryReaderBox box;
        ReaderBox::setCurrent(&box);
        const auto put = [&box](const char* key, const std::optional<J>& value) {
            // An empty optional leaves the key out, while J(nullptr) stores a JSON null. The table
            // needs both, since absent and null are different inputs to the reader.
            if (value)
                box.put(QLatin1String(key), *value);
        };
        put("DISPLAY_MODE", c.mode);
        put("PAGE_FLOW", c.flow);
        put("BOOK_FILLS_WINDOW", c.book);
        put("PAGE_CURL", c.curl);
        QuranCtrl& ctrl = makeCtrl();
        ctrl.onInit();
        const std::string what = (c.mode ? c.mode->dump() : "absent") + " " + (c.flow ? c.flow->dump() : "absent");
        EXPECT_EQ(ctrl.state().displayMode.get(), c.shownMode) << what;
        EXPECT_EQ(box.get(QStringLiteral("DISPLAY_MODE")), c.modeAfter) << what;
        EXPECT_EQ(ctrl.state().pageFlow.get(), c.shownFlow) << what;
        EXPECT_EQ(ctrl.state().bookFillsWindow.get(), c.shownBook) << what;
        EXPECT_EQ(ctrl.state().pageCurl.get(), c.shownCurl) << what;
        // The box lives only for this pass of the loop, so the controller has to go and its
        // pending work has to drain before the box leaves scope.
        m_ctrl.reset();
        settle();
    }
    // The current box still points at the last row's box, which no longer exists, so the fixture's
    // own box must be put back before anything reads it.
    ReaderBox::setCurrent(&m_box);
}

TEST_F(ReaderCtrlTest, SwitchingTheModeKeepsTheShownPageAndTellsTheViews)
{
    QuranCtrl& ctrl = makeCtrl();
    ReaderFakePages& spread = attachView(ctrl, 57, 0.5);
    ctrl.setDisplayMode(QuranDisplayMode::quranWithTafsirSide);
    EXPECT_EQ(ctrl.state().currentPage.get(), 57); // the leaf of index 56 and 57
    EXPECT_EQ(stored("last_page"), nlohmann::ordered_json(57));
    EXPECT_EQ(ctrl.quranPagesController()->initialPage(), 56);
    EXPECT_EQ(ctrl.quranPagesController()->viewportFraction(), 1.0);
    EXPECT_EQ(stored("DISPLAY_MODE"), nlohmann::ordered_json(3));
    EXPECT_TRUE(m_notified.contains(QStringLiteral("display_mode")));
    EXPECT_TRUE(m_notified.contains(QStringLiteral("quran_display_content")));
    settle();
    // At least one and not exactly one, because disposal may come both at the swap and after the
    // frame.
    EXPECT_GE(spread.disposals, 1);

    // The same mode, flow or switch again writes nothing.
    m_notified.clear();
    // The 9 is a marker written behind the controller's back. A setter that wrote even for an
    // unchanged value would replace it, which shows a needless write that a check on the
    // controller's state would miss.
    m_box.put(QStringLiteral("DISPLAY_MODE"), 9);
    m_box.put(QStringLiteral("PAGE_FLOW"), 9);
    ctrl.setDisplayMode(QuranDisplayMode::quranWithTafsirSide);
    // Spread flow and a switched-off curl are what the controller starts with, so these calls
    // change nothing either. PAGE_CURL has no marker and must simply stay absent.
    ctrl.setPageFlow(PageFlow::spread);
    ctrl.setPageCurl(false);
    EXPECT_EQ(stored("DISPLAY_MODE"), nlohmann::ordered_json(9));
    EXPECT_EQ(stored("PAGE_FLOW"), nlohmann::ordered_json(9));
    EXPECT_FALSE(stored("PAGE_CURL"));
    EXPECT_TRUE(m_notified.isEmpty());
    ctrl.setPageFlow(PageFlow::vertical);
    ctrl.setPageCurl(true);
    ctrl.setBookFillsWindow(true);
    EXPECT_EQ(stored("PAGE_FLOW"), nlohmann::ordered_json(1));
    EXPECT_EQ(stored("PAGE_CURL"), nlohmann::ordered_json(true));
    EXPECT_EQ(stored("BOOK_FILLS_WINDOW"), nlohmann::ordered_json(true));
}

TEST_F(ReaderCtrlTest, ThePageZoomIsKeptInWholeStepsWithinItsRangeAndReadBackOnTheNextStart)
{
    using J = nlohmann::ordered_json;
    // Zoom moves in steps of 0.25 between 1.0 and 2.5: a stored 1.3 is read as 1.25, 9.0 as 2.5
    // and 0.5 as 1.0. Whole and fractional JSON numbers both count, while a text or a boolean
    // gives 1.0.
    const struct {
        std::optional<J> stored;
        double shown;
    } cases[] = {
        {std::nullopt, 1.0}, {J(2.0), 2.0}, {J(2), 2.0}, {J(1.3), 1.25}, {J(9.0), 2.5},
        {J(0.5), 1.0},       {J("2"), 1.0}, {J(true), 1.0},
    };
    for (const auto& c : cases) {
        MemoryReaderBox box;
        ReaderBox::setCurrent(&box);
        if (c.stored)
            box.put(QLatin1String("PAGE_ZOOM"), *c.stored);
        QuranCtrl& ctrl = makeCtrl();
        ctrl.onInit();
        EXPECT_DOUBLE_EQ(ctrl.state().pageZoom.get(), c.shown) << (c.stored ? c.stored->dump() : "absent");
        m_ctrl.reset();
        settle();
    }
    ReaderBox::setCurrent(&m_box);

    QuranCtrl& ctrl = makeCtrl();
    ctrl.onInit();
    for (const auto& [asked, kept] : std::vector<std::pair<double, double>>{{1.6, 1.5}, {3.0, 2.5}, {-1.0, 1.0}, {2.25, 2.25}}) {
        ctrl.setPageZoom(asked);
        EXPECT_DOUBLE_EQ(ctrl.state().pageZoom.get(), kept) << asked;
        // The box gets the rounded value and not the requested one, so asking for 1.6 stores 1.5.
        // That keeps the shown zoom and the stored zoom equal at the next start.
        EXPECT_EQ(stored("PAGE_ZOOM"), J(kept)) << asked;
    }
    m_ctrl.reset();
    settle();
    QuranCtrl& next = makeCtrl();
    next.onInit();
    EXPECT_DOUBLE_EQ(next.state().pageZoom.get(), 2.25) << "the next start opens at the kept zoom";
}

TEST_F(ReaderCtrlTest, AnotherLanguageStartsOnceWithAyahsAndTafsir)
{
    {
        QuranCtrl& ctrl = makeCtrl();
        ctrl.applyNonArabicFirstRunDisplayMode(QStringLiteral("en"));
        EXPECT_EQ(ctrl.state().displayMode.get(), QuranDisplayMode::ayahWithTafsirInline);
        EXPECT_EQ(stored("DISPLAY_MODE"), nlohmann::ordered_json(4));
        // An explicit choice made after the first-run switch. It leaves a mode in the box, and
        // that entry stops the next controller from applying the first-run mode over it.
        ctrl.setDisplayMode(QuranDisplayMode::defaultMode);
    }
    {
        QuranCtrl& ctrl = makeCtrl();
        ctrl.onInit();
        ctrl.applyNonArabicFirstRunDisplayMode(QStringLiteral("en"));
        EXPECT_EQ(ctrl.state().displayMode.get(), QuranDisplayMode::defaultMode);
    }
    MemoryReaderBox fresh;
    ReaderBox::setCurrent(&fresh);
    QuranCtrl& arabic = makeCtrl();
    arabic.applyNonArabicFirstRunDisplayMode(QStringLiteral("ar"));
    arabic.applyNonArabicFirstRunDisplayMode(QStringLiteral("en")); // acts once per controller
    EXPECT_EQ(arabic.state().displayMode.get(), QuranDisplayMode::defaultMode);
    EXPECT_FALSE(fresh.get(QStringLiteral("DISPLAY_MODE")));
    // The local box is destroyed at the end of this test, before TearDown runs, so the controller
    // goes first and the fixture's box is made current again.
    m_ctrl.reset();
    ReaderBox::setCurrent(&m_box);
}

// --- page-font blocks

TEST_F(ReaderCtrlTest, PrewarmBuildsTheShownPageAndTwoOnEachSide)
{
    QuranCtrl& ctrl = loadedCtrl();
    // The argument is a 0-based index and the cache counts pages from 1, so index 300 is page 301
    // and its neighbours are 299 to 303. At either end the missing side is cut off and three pages
    // remain.
    const struct {
        int index;
        std::vector<int> built;
    } cases[] = {{0, {1, 2, 3}}, {603, {602, 603, 604}}, {300, {299, 300, 301, 302, 303}}};
    for (const auto& c : cases) {
        ctrl.onMushafPrintChanged(); // an empty cache
        // Cleared after the print change, because that change announces page ids of its own, which
        // would blur the exact count checked below.
        m_notified.clear();
        wait(ctrl.prewarmQpcV4Pages(c.index));
        std::vector<int> cached;
        for (int page = 1; page <= 604; ++page) {
            if (ctrl.isPageCached(page))
                cached.push_back(page);
        }
        EXPECT_EQ(cached, c.built) << c.index;
        QStringList channels;
        for (const int page : c.built)
            channels << QStringLiteral("qpc_page_") + QString::number(page - 1);
        for (const QString& channel : channels)
            EXPECT_TRUE(m_notified.contains(channel)) << channel.toStdString();
        // The ids were checked by name above; comparing the counts as well rules out an id sent
        // twice or an extra one.
        EXPECT_EQ(m_notified.size(), channels.size()) << c.index;
    }
    // Nothing new to build: nobody is told.
    m_notified.clear();
    wait(ctrl.prewarmQpcV4Pages(300));
    EXPECT_TRUE(m_notified.isEmpty());

    // A synchronous request never builds: it answers empty and builds for the page's channel.
    EXPECT_TRUE(ctrl.getQpcV4BlocksForPageSync(100).empty());
    // The build asked for by the synchronous call runs in here. Until then the caller holds an
    // empty list, and the page's own id tells it when to ask again.
    settle();
    EXPECT_TRUE(ctrl.isPageCached(100));
    EXPECT_TRUE(m_notified.contains(QStringLiteral("qpc_page_99")));
    const std::vector<QpcV4RenderBlock> blocks = ctrl.getQpcV4BlocksForPageSync(100);
    EXPECT_FALSE(blocks.empty());
    // The flowing view regroups the page's words per ayah: every segment, in order.
    std::vector<int> lineWords;
    std::vector<int> flowWords;
    // Word ids are gathered from the line blocks and from the flow blocks in the order they are
    // stored. Equal lists mean that the regrouping lost, repeated and moved nothing; blocks of
    // other kinds are passed over on both sides.
    for (const QpcV4RenderBlock& block : blocks) {
        if (const auto* line = std::get_if<QpcV4AyahLineBlock>(&block))
            for (const QpcV4WordSegment& s : line->segments)
                lineWords.push_back(s.wordId);
    }
    for (const QpcV4RenderBlock& block : ctrl.getQpcFlowBlocksForPage(100)) {
        if (const auto* flow = std::get_if<QpcV4AyahFlowBlock>(&block))
            for (const QpcV4WordSegment& s : flow->segments)
                flowWords.push_back(s.wordId);
    }
    EXPECT_EQ(flowWords, lineWords);
}

TEST_F(ReaderCtrlTest, AFailedLayoutLoadIsReportedAndTheNextRequestTriesAgain)
{
    QuranCtrl& ctrl = loadedCtrl();
    settle(); // the load the model scheduled
    ctrl.onMushafPrintChanged();
    m_failLayout = 1;
    // Taken after the settle, so a load from before the test's own steps is not counted. The
    // failed request and the retry then add two.
    const int before = m_layoutLoads;
    QSignalSpy failures(&ctrl, &QuranCtrl::layoutLoadFailed);
    zorva::test::LogCapture log;
    wait(ctrl.prewarmQpcV4Pages(10));
    ASSERT_EQ(failures.count(), 1);
    EXPECT_TRUE(log.lines().join(u'\n').contains(QStringLiteral("Failed to load QPC v4 assets: qpc-v4.json.gz is unreadable")));
    // A failed load leaves no page marked as cached. If it did, the next request would skip the
    // page and its blocks would stay missing.
    EXPECT_EQ(ctrl.cachedPageCount(), 0);
    wait(ctrl.prewarmQpcV4Pages(10));
    EXPECT_EQ(m_layoutLoads, before + 2);
    EXPECT_TRUE(ctrl.isPageCached(11));
}

TEST_F(ReaderCtrlTest, TheLayoutWaitsForAPageAndGoesWhenTheReaderLetsItGo)
{
    // The model alone serves the screens outside the reader: no layout until a page asks.
    QuranCtrl& ctrl = loadedCtrl();
    settle();
    EXPECT_EQ(m_layoutLoads, 0);
    EXPECT_EQ(ctrl.qpcStore(), nullptr);
    // A print switch before any page asked loads nothing either.
    ctrl.onMushafPrintChanged();
    settle();
    EXPECT_EQ(m_layoutLoads, 0);

    wait(ctrl.prewarmQpcV4Pages(10));
    EXPECT_EQ(m_layoutLoads, 1);
    EXPECT_TRUE(ctrl.isPageCached(11));

    // Drops the store and the built pages together. The print change that follows finds no layout
    // in use and so starts no load, which keeps the count at 1.
    ctrl.releasePageLayout();
    EXPECT_EQ(ctrl.qpcStore(), nullptr);
    EXPECT_EQ(ctrl.cachedPageCount(), 0);
    ctrl.onMushafPrintChanged();
    settle();
    EXPECT_EQ(m_layoutLoads, 1);

    // A load still running when the reader lets go keeps nothing; the next page loads afresh.
    m_layoutGate.closed = true;
    // This second load is already counted when the layout is released. It must answer false and
    // leave the store empty, since keeping its result would bring back the layout that was just
    // let go.
    QCoro::Task<bool> late = ctrl.ensureQpcV4AssetsLoaded();
    settle();
    ctrl.releasePageLayout();
    m_layoutGate.open();
    EXPECT_FALSE(wait(std::move(late)));
    EXPECT_EQ(ctrl.qpcStore(), nullptr);
    wait(ctrl.prewarmQpcV4Pages(300));
    // The first prewarm, the load that was dropped and the one for index 300 make three. Page 11
    // was built before the release and has not come back.
    EXPECT_EQ(m_layoutLoads, 3);
    EXPECT_TRUE(ctrl.isPageCached(301));
    EXPECT_FALSE(ctrl.isPageCached(11));
}

TEST_F(ReaderCtrlTest, ConcurrentLayoutRequestsLoadOnce)
{
    QuranCtrl& ctrl = loadedCtrl();
    settle();
    ctrl.onMushafPrintChanged();
    m_layoutGate.closed = true;
    const int before = m_layoutLoads;
    // Three requests of two kinds start while the gate is closed and have to share one load. Both
    // prewarms then still build their own pages, 2 for index 1 and 201 for index 200.
    QCoro::Task<> a = ctrl.prewarmQpcV4Pages(1);
    QCoro::Task<> b = ctrl.prewarmQpcV4Pages(200);
    QCoro::Task<bool> c = ctrl.ensureQpcV4AssetsLoaded();
    settle();
    m_layoutGate.open();
    wait(std::move(a));
    wait(std::move(b));
    EXPECT_TRUE(wait(std::move(c)));
    EXPECT_EQ(m_layoutLoads, before + 1);
    EXPECT_TRUE(ctrl.isPageCached(2) && ctrl.isPageCached(201));
}

TEST_F(ReaderCtrlTest, ThePrebuildWaitsForRestThenBuildsInOrderInShortSlices)
{
    QuranCtrl& ctrl = loadedCtrl();
    settle();
    wait(ctrl.prewarmQpcV4Pages(4)); // pages 3..7 already there
    zorva::test::LogCapture log;

    // Two page changes 1 s apart, then rest: one pass, 2 s after the second change.
    ctrl.scheduleQpcV4AllPagesPrebuild();
    m_clock.advance(1s);
    settle();
    ctrl.scheduleQpcV4AllPagesPrebuild();
    // This brings the clock to 2.5 s. The first request would have been due at 2 s but was
    // replaced by the second, made at 1 s, which is due at 3 s, so nothing may have started yet.
    m_clock.advance(1500ms);
    settle();
    EXPECT_FALSE(ctrl.qpcPrebuildStarted());
    // Each request writes its log line even though only one pass will come of them, hence two.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[QPCv4] Scheduling QPC v4 prebuild for all pages after 0:00:02.000000 of idle time")).size(), 2);

    // Each read of the stopwatch takes 1 ms: three pages, then a 4 ms pause.
    m_clock.setTick(1ms);
    m_clock.advance(500ms);
    settle();
    EXPECT_TRUE(ctrl.qpcPrebuildStarted());
    const auto cachedPages = [&ctrl] {
        std::vector<int> pages;
        for (int page = 1; page <= 604; ++page)
            if (ctrl.isPageCached(page))
                pages.push_back(page);
        return pages;
    };
    // The first slice built three pages: 1, 2 and 8. Pages 3 to 7 came from the prewarm and are
    // skipped without using up the slice.
    EXPECT_EQ(cachedPages(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(m_clock.sleepers(), 1);
    m_clock.advance(3ms);
    settle();
    EXPECT_EQ(ctrl.cachedPageCount(), 8); // the pause is not over yet
    m_clock.advance(1ms);
    settle();
    // The prewarmed pages are skipped: 9, 10, 11 next.
    EXPECT_EQ(cachedPages(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    // While the view scrolls the pass waits, looking again every 80 ms.
    ReaderFakePages& view = attachView(ctrl, 10);
    view.scrolling = true;
    // The pause of 4 ms ends here, but the pass sees a scrolling view and builds nothing. It looks
    // again after 80 ms, finds the view still moving and waits once more.
    m_clock.advance(4ms);
    settle();
    EXPECT_EQ(ctrl.cachedPageCount(), 11);
    m_clock.advance(80ms);
    settle();
    EXPECT_EQ(ctrl.cachedPageCount(), 11);
    view.scrolling = false;
    m_clock.advance(80ms);
    settle();
    // One more slice of three pages after the view came to rest: 11 and 3 make 14.
    EXPECT_EQ(ctrl.cachedPageCount(), 14);

    // Runs pause after pause until nobody sleeps on the clock. The settle() inside the loop
    // matters: it lets the pass build its slice and go to sleep again before the condition is
    // read, otherwise the loop would stop too early.
    while (m_clock.sleepers() > 0) {
        m_clock.advance(4ms);
        settle();
    }
    EXPECT_TRUE(ctrl.isQpcV4AllPagesPrebuilt());
    EXPECT_EQ(ctrl.cachedPageCount(), 604);
    // Once done for this print, scheduling does nothing.
    log.clear();
    ctrl.scheduleQpcV4AllPagesPrebuild();
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("[QPCv4] Scheduling")).isEmpty());
}

TEST_F(ReaderCtrlTest, APrintSwitchStopsThePassAndDropsTheOldPrintsBlocks)
{
    QuranCtrl& ctrl = loadedCtrl();
    settle();
    ctrl.scheduleQpcV4AllPagesPrebuild();
    m_clock.setTick(1ms);
    // Exactly the idle time, so one slice runs and the pass then sleeps in its pause. That leaves
    // it partly done, which the two bounds on the page count confirm.
    m_clock.advance(2s);
    settle();
    ASSERT_TRUE(ctrl.qpcPrebuildStarted());
    const int built = ctrl.cachedPageCount();
    EXPECT_GT(built, 0);
    EXPECT_LT(built, 604);
    const int generation = ctrl.printGeneration();

    m_notified.clear();
    ctrl.onMushafPrintChanged();
    EXPECT_EQ(ctrl.printGeneration(), generation + 1);
    EXPECT_EQ(ctrl.cachedPageCount(), 0);
    EXPECT_FALSE(ctrl.qpcPrebuildStarted());
    EXPECT_TRUE(m_notified.contains(QStringLiteral("_pageViewBuild")));
    // Samples both ends of the range: 603 is the index of the last page and 0 that of the first,
    // as a print change concerns the blocks and selections of the whole book.
    EXPECT_TRUE(m_notified.contains(QStringLiteral("qpc_page_603")));
    EXPECT_TRUE(m_notified.contains(QStringLiteral("selection_page_0")));
    EXPECT_EQ(ctrl.state().pages.size(), 604u);

    // The old pass wakes, sees the new print and stops before building anything.
    settle(); // the new print's layout load
    // Taken after the settle, because the new print may have built pages of its own by then. From
    // here on the count may not move, so any growth would come from the old pass.
    const int afterSwitch = ctrl.cachedPageCount();
    // Five steps of 4 ms are more than the pause in which the old pass was left, so it does wake.
    // That no one sleeps afterwards shows that it ended instead of pausing again.
    for (int i = 0; i < 5; ++i) {
        m_clock.advance(4ms);
        settle();
    }
    EXPECT_EQ(ctrl.cachedPageCount(), afterSwitch);
    EXPECT_EQ(m_clock.sleepers(), 0);
}

TEST_F(ReaderCtrlTest, APackPrintRegroupsThePagesAndRebuildsTheBlocksFromItsLayout)
{
    test::FakePackContent content;
    QuranContent::setSource(&content);
    // A scope guard: the deleter ignores its pointer and only clears the static source. Being
    // declared after content, it runs before content is destroyed, also when a failed ASSERT
    // leaves the test early.
    const std::unique_ptr<void, void (*)(void*)> restoreSource(&content, [](void*) { QuranContent::setSource(nullptr); });
    content.install(MushafFontArchive::madinah1421(), {1, 2, 3, 4, 5},
                    test::FixtureFonts::instance().bytes(QStringLiteral("colour.ttf")));
    Mushaf1405& prints = Mushaf1405::instance();
    // The delay hook finishes at once, so the print code does not spend real time waiting during
    // the test.
    prints.hooks().delay = [](int) -> QCoro::Task<> { co_return; };
    prints.load();
    QuranCtrl& ctrl = loadedCtrl();
    // Ties the controller to the prints, so that the select() below reaches it. It must come
    // before the selection, and the counters are read after the settle so that they show the
    // switch alone.
    ctrl.attachToPrints();
    settle();
    wait(ctrl.prewarmQpcV4Pages(0));
    const int generation = ctrl.printGeneration();
    m_notified.clear();

    ASSERT_TRUE(wait(prints.select(MushafPrint::madinah1421)));
    settle();
    EXPECT_EQ(ctrl.printGeneration(), generation + 1);
    EXPECT_TRUE(m_notified.contains(QStringLiteral("_pageViewBuild")));
    // The test pack spreads the 6236 ayahs evenly: page p holds ayahs (p-1)*6236/604+1 .. p*6236/604.
    ASSERT_EQ(ctrl.state().pages.size(), 604u);
    for (int p = 1; p <= 604; ++p) {
        std::vector<int> numbers;
        for (const AyahModel& ayah : ctrl.state().pages[static_cast<size_t>(p - 1)])
            numbers.push_back(ayah.number);
        std::vector<int> expected;
        // Whole-number division sets the borders: page 1 holds 1 to 10, page 2 holds 11 to 20, and
        // page 4 holds 31 to 41, eleven ayahs, as the remainder has added up by then. Page 604
        // ends at 6236.
        for (int n = (p - 1) * 6236 / 604 + 1; n <= p * 6236 / 604; ++n)
            expected.push_back(n);
        ASSERT_EQ(numbers, expected) << p;
    }
    // Settling on the reader's page built it again from the pack's layout: its line holds words 1..10,
    // placed at 1:1..1:10, of which only 1:1..1:7 are ayahs of the model.
    ASSERT_TRUE(ctrl.isPageCached(1));
    std::vector<int> words;
    for (const QpcV4RenderBlock& block : ctrl.getQpcV4BlocksForPageSync(1)) {
        if (const auto* line = std::get_if<QpcV4AyahLineBlock>(&block))
            for (const QpcV4WordSegment& segment : line->segments)
                words.push_back(segment.wordId);
    }
    EXPECT_EQ(words, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // Tajweed colours exist only for the built-in print.
    ctrl.state().isTajweed.set(true);
    EXPECT_FALSE(ctrl.isTajweedShown());
}

TEST_F(ReaderCtrlTest, TextFontModeBuildsNoBlocks)
{
    QuranCtrl& ctrl = loadedCtrl();
    settle();
    ctrl.onMushafPrintChanged();
    // Set after the print change, so that the requests below run in text-font mode with an empty
    // cache. None of the three ways to get blocks, prewarm, scheduled pass or synchronous request,
    // may load the layout or build a page.
    ctrl.state().fontsSelected.set(2);
    const int loads = m_layoutLoads;
    wait(ctrl.prewarmQpcV4Pages(10));
    ctrl.scheduleQpcV4AllPagesPrebuild();
    // Longer than the 2 s of idle time, so a pass that had been scheduled would have started by
    // now.
    m_clock.advance(3s);
    settle();
    EXPECT_TRUE(ctrl.getQpcV4BlocksForPageSync(10).empty());
    settle();
    EXPECT_EQ(ctrl.cachedPageCount(), 0);
    EXPECT_EQ(m_layoutLoads, loads);
    EXPECT_FALSE(ctrl.qpcPrebuildStarted());
}

// --- the facade

class ReaderLibraryTest : public ReaderCtrlTest {
protected:
    void SetUp() override
    {
        ReaderCtrlTest::SetUp();
        // The facade owns this controller and m_ctrl stays empty. Its notified signal is not
        // connected to the fixture, so these tests watch m_hookCalls and the state instead of
        // m_notified.
        QuranCtrl::installInstance(std::make_unique<QuranCtrl>(dependencies()));
        QuranLibrary::onBookmarksChanged() = [this](const QString& json) { m_hookCalls << QStringLiteral("bookmarks ") + json; };
        QuranLibrary::onStoppedAyahsChanged() = [this](const QString& json) { m_hookCalls << QStringLiteral("stopped ") + json; };
        QuranLibrary::onLastPageChanged() = [this](int page) { m_hookCalls << QStringLiteral("page %1").arg(page); };
    }
    void TearDown() override
    {
        // The hooks are static and write into this fixture. They are cleared before the base
        // teardown destroys the controller, so nothing saved on the way out reaches them.
        QuranLibrary::onBookmarksChanged() = nullptr;
        QuranLibrary::onStoppedAyahsChanged() = nullptr;
        QuranLibrary::onLastPageChanged() = nullptr;
        ReaderCtrlTest::TearDown();
    }
    QStringList m_hookCalls;
};

TEST_F(ReaderLibraryTest, AFreshInstallSnapshotsNothingAndStartUpReportsTheStoppedAyahs)
{
    const AccountState fresh = QuranLibrary::accountStateSnapshot();
    // With nothing stored, both lists come as the text [] and the last page as an empty optional,
    // so a fresh install can be told from a reader who stopped on page 1.
    EXPECT_EQ(fresh, (AccountState{QStringLiteral("[]"), std::nullopt, QStringLiteral("[]")}));

    // Names asked for before the metadata is there come back empty, and later in full.
    EXPECT_TRUE(QuranLibrary::getAllSurahs(true).isEmpty());

    // Put in place before init(), which reads them. The boldness value is a text and not a
    // boolean, so it is read as false.
    m_box.put(QStringLiteral("STOPPED_AYAHS"), nlohmann::ordered_json::array({5, 3}));
    m_box.put(QStringLiteral("fontsSelected2"), 3);
    m_box.put(QStringLiteral("IS_BOLD_BOOL"), "yes");
    m_box.put(QStringLiteral("fontsDownloadedList"), nlohmann::ordered_json::array({1, 2}));
    wait(QuranLibrary::init());
    EXPECT_TRUE(QuranLibrary::isInitialized());
    // Start-up reports the stopped ayahs alone, in their stored order, and neither bookmarks nor
    // the last page.
    EXPECT_EQ(m_hookCalls, QStringList{QStringLiteral("stopped [5,3]")});
    const QuranState& state = QuranLibrary::quranCtrl().state();
    EXPECT_EQ(state.fontsSelected.get(), 3);
    EXPECT_FALSE(state.isBold.get());
    EXPECT_EQ(state.fontsDownloadedList.get(), (std::vector<int>{1, 2}));
    EXPECT_EQ(state.pages.size(), 604u);

    // Names, cached per language; the juz names.
    const QStringList arabic = QuranLibrary::getAllSurahs(true);
    const QStringList english = QuranLibrary::getAllSurahs(false);
    ASSERT_EQ(arabic.size(), 114);
    ASSERT_EQ(english.size(), 114);
    EXPECT_EQ(english[1], QStringLiteral("Al-Baqarah"));
    EXPECT_NE(arabic[1], english[1]);
    const QStringList juz = QuranLibrary::allJoz();
    ASSERT_EQ(juz.size(), 30);
    EXPECT_EQ(juz.front(), QStringLiteral("الجزء الأول"));
    EXPECT_EQ(juz.back(), QStringLiteral("الجزء الثلاثون"));
    EXPECT_EQ(QuranLibrary::getPageAyahsByPageNumber(604).back().number, 6236);
    EXPECT_THROW(QuranLibrary::getPageAyahsByPageNumber(0), std::out_of_range);
    EXPECT_THROW(QuranLibrary::getPageAyahsByPageNumber(605), std::out_of_range);
}

TEST_F(ReaderLibraryTest, ApplyingTheAccountStateNeverEchoesAndKeepsWhatItCannotRead)
{
    // The first and third bookmark share a colour and the second has its own. Stored grouped by
    // colour, the sent order 1, 2, 3 becomes 1, 3, 2, which is what the table below expects.
    const QString one = QString::fromStdString(BookmarkModel{1, 7, 7, 1, 0xAAFFD354u, QStringLiteral("الفاتحة"), {}}.toJson().dump());
    const QString two = QString::fromStdString(BookmarkModel{2, 262, 255, 42, 0xAA0000FFu, QStringLiteral("البقرة"), {}}.toJson().dump());
    const QString three = QString::fromStdString(BookmarkModel{3, 8, 1, 2, 0xAAFFD354u, QStringLiteral("البقرة"), {}}.toJson().dump());
    const auto storedIds = [] {
        std::vector<int> ids;
        // Reads through a repository of its own, so the check sees what was stored and not what
        // the controller holds in memory.
        for (const BookmarkModel& b : QuranRepository().getBookmarks())
            ids.push_back(b.id);
        return ids;
    };

    const QString deepList = QString(100000, u'[') + QString(100000, u']');

    // Before start-up nothing happens.
    QuranLibrary::applyAccountState(QStringLiteral("[]"), 9, QStringLiteral("[1]"));
    EXPECT_FALSE(stored("last_page"));
    wait(QuranLibrary::init());
    m_hookCalls.clear();

    // The rows run on one state, so each starts from what the row before left behind. The page is
    // applied in each of them and clamped to 1 to 604: 0 and -5 become 1, 700 becomes 604. Stopped
    // ayahs lose their fraction, 9.9 to 9, and texts, nulls and numbers too large for an int are
    // dropped. A stopped list left with nothing readable, such as ["a"], ends up empty, while
    // bookmarks without one readable entry stay as they were.
    const struct {
        const char* what;
        QString bookmarks;
        int lastPage;
        QString stopped;
        std::vector<int> bookmarkIds; // after, in stored order
        std::vector<int> stoppedAfter;
        int pageAfter;
    } cases[] = {
        {"objects and texts, grouped by colour", QStringLiteral("[%1,%2,%3]").arg(one, two, three), 50,
         QStringLiteral("[7, 8.0, \"x\", null, 9.9]"), {1, 3, 2}, {7, 8, 9}, 50},
        {"an empty text changes nothing", QString(), 0, QString(), {1, 3, 2}, {7, 8, 9}, 1},
        {"bad JSON changes nothing", QStringLiteral("[{"), 700, QStringLiteral("nope"), {1, 3, 2}, {7, 8, 9}, 604},
        {"not a list changes nothing", QStringLiteral("{}"), 3, QStringLiteral("7"), {1, 3, 2}, {7, 8, 9}, 3},
        // Once copied level by level, which overflowed the stack before the window showed.
        {"lists nested 100000 deep change nothing", deepList, 5, deepList, {1, 3, 2}, {7, 8, 9}, 5},
        {"lists nested 257 deep change nothing", QString(257, u'[') + QString(257, u']'), 6,
         QStringLiteral("[[") + QString(256, u'[') + QString(256, u']') + QStringLiteral("]]"), {1, 3, 2}, {7, 8, 9}, 6},
        {"a bookmark text nested too deep is skipped; numbers beyond an int are dropped",
         QStringLiteral("[\"%1\"]").arg(QString(300, u'[') + QString(300, u']')), 7,
         QStringLiteral("[1e300, -1e300, 4294967296, 3.7]"), {1, 3, 2}, {3}, 7},
        {"unreadable elements change nothing", QStringLiteral("[5, \"x\", {\"id\": \"a\"}]"), 4, QStringLiteral("[\"a\"]"),
         {1, 3, 2}, {}, 4},
        {"an empty list clears", QStringLiteral("[]"), -5, QStringLiteral("[]"), {}, {}, 1},
        {"texts holding objects", QStringLiteral("[%1]").arg(QString::fromStdString(nlohmann::json(two.toStdString()).dump())), 2,
         QStringLiteral("[6236]"), {2}, {6236}, 2},
    };
    for (const auto& c : cases) {
        QuranLibrary::applyAccountState(c.bookmarks, c.lastPage, c.stopped);
        EXPECT_EQ(storedIds(), c.bookmarkIds) << c.what;
        EXPECT_EQ(QuranRepository().getStoppedAyahs(), c.stoppedAfter) << c.what;
        EXPECT_EQ(stored("last_page"), nlohmann::ordered_json(c.pageAfter)) << c.what;
        EXPECT_EQ(QuranLibrary::quranCtrl().state().currentPage.get(), c.pageAfter) << c.what;
        EXPECT_EQ(QuranLibrary::quranCtrl().lastPage, c.pageAfter) << c.what;
        EXPECT_FALSE(QuranLibrary::applyingAccountState()) << c.what;
    }
    // Checked once after the last row: none of the applied states came back through a hook. An
    // echo would send the account's own data back to it as if the reader had changed it.
    EXPECT_TRUE(m_hookCalls.isEmpty()) << m_hookCalls.join(u'\n').toStdString();

    // Outside an apply the hooks hear every save.
    QuranLibrary::quranCtrl().saveLastPage(77);
    EXPECT_EQ(m_hookCalls, QStringList{QStringLiteral("page 77")});
    const AccountState snapshot = QuranLibrary::accountStateSnapshot();
    EXPECT_EQ(snapshot.lastPage, 77);
    EXPECT_EQ(snapshot.stoppedAyahs, QStringLiteral("[6236]"));
}

TEST_F(ReaderLibraryTest, JumpsBySurahAndBookmark)
{
    wait(QuranLibrary::init());
    QuranCtrl& ctrl = QuranLibrary::quranCtrl();
    // Where each surah opens in the Madinah print.
    for (const auto& [surah, page] : std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {18, 293}, {36, 440}, {114, 604}}) {
        QuranLibrary::jumpToSurah(surah);
        EXPECT_EQ(ctrl.state().currentPage.get(), page) << surah;
    }
    EXPECT_THROW(QuranLibrary::jumpToSurah(0), std::out_of_range);
    EXPECT_THROW(QuranLibrary::jumpToSurah(115), std::out_of_range);
    BookmarkModel bookmark;
    bookmark.page = 0;
    EXPECT_THROW(QuranLibrary::jumpToBookmark(bookmark), std::out_of_range);
    // Called a second time because EXPECT_THROW checks the type but does not hand out the message.
    // The line before already proves that the call throws, so an empty pass through this block
    // cannot hide a failure.
    try {
        QuranLibrary::jumpToBookmark(bookmark);
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Page number must be between 1 and 604");
    }
    // The page of the ayah in the active print wins over the stored page (placed under another print).
    bookmark.page = 300;
    bookmark.ayahId = 262; // 2:255, on page 42 of the Madinah print
    QuranLibrary::jumpToBookmark(bookmark);
    EXPECT_EQ(ctrl.state().currentPage.get(), 42);
    bookmark.page = 0; // a bad stored page does not matter while the ayah is known
    QuranLibrary::jumpToBookmark(bookmark);
    EXPECT_EQ(ctrl.state().currentPage.get(), 42);
    bookmark.ayahId = -1; // loaded without its ayah: only the stored page is left
    bookmark.page = 300;
    QuranLibrary::jumpToBookmark(bookmark);
    EXPECT_EQ(ctrl.state().currentPage.get(), 300);

    // Continuous scrolling: chained pages in the default mode, or auto-scroll.
    ctrl.rebaseOnViewChange(QuranDisplayMode::defaultMode, false);
    EXPECT_FALSE(QuranLibrary::scrollsContinuously());
    ctrl.rebaseOnViewChange(QuranDisplayMode::defaultMode, true);
    EXPECT_TRUE(QuranLibrary::scrollsContinuously());
    ctrl.rebaseOnViewChange(QuranDisplayMode::quranWithTafsirSide, true);
    EXPECT_FALSE(QuranLibrary::scrollsContinuously());
    // Only the single page zooms: not the chain, the ayah views nor a running auto-scroll.
    EXPECT_FALSE(QuranLibrary::zoomPage(+1));
    // A running auto-scroll counts as continuous scrolling even in the side tafsir view, where
    // chained pages alone did not. It also blocks the zoom for the single page set just below.
    ctrl.neighbours().autoScrollRunning = [] { return true; };
    EXPECT_TRUE(QuranLibrary::scrollsContinuously());
    ctrl.rebaseOnViewChange(QuranDisplayMode::defaultMode, false);
    EXPECT_FALSE(QuranLibrary::zoomPage(+1));
    ctrl.neighbours().autoScrollRunning = nullptr;
    EXPECT_DOUBLE_EQ(ctrl.state().pageZoom.get(), 1.0);
    // Two steps up from 1.0 give 1.5 and one step down gives 1.25. An argument of 0 is no step of
    // zero but a return to 1.0.
    EXPECT_TRUE(QuranLibrary::zoomPage(+2));
    EXPECT_TRUE(QuranLibrary::zoomPage(-1));
    EXPECT_DOUBLE_EQ(ctrl.state().pageZoom.get(), 1.25);
    EXPECT_TRUE(QuranLibrary::zoomPage(0));
    EXPECT_DOUBLE_EQ(ctrl.state().pageZoom.get(), 1.0);
    attachView(ctrl, 10, 0.5);
    ASSERT_TRUE(ctrl.isSpread());
    EXPECT_FALSE(QuranLibrary::zoomPage(+1)) << "the open book has no zoom";
}

TEST_F(ReaderLibraryTest, AJumpToAnAyahSelectsItAndTogglesItAgainThreeSecondsLater)
{
    wait(QuranLibrary::init());
    QuranCtrl& ctrl = QuranLibrary::quranCtrl();
    std::vector<int> toggles;
    ctrl.neighbours().toggleAyahSelection = [&](int unique) { toggles.push_back(unique); };
    // The task runs at once up to its wait, so the page and the first toggle can be checked before
    // the clock moves. The second toggle takes the highlight away again and falls due at exactly 3
    // s.
    QCoro::Task<> jump = QuranLibrary::jumpToAyah(50, 700);
    EXPECT_EQ(ctrl.state().currentPage.get(), 50);
    EXPECT_EQ(toggles, std::vector<int>{700});
    m_clock.advance(2999ms);
    settle();
    EXPECT_EQ(toggles, std::vector<int>{700});
    m_clock.advance(1ms);
    wait(std::move(jump));
    EXPECT_EQ(toggles, (std::vector<int>{700, 700}));

    // A controller closed in the meantime is left alone.
    QCoro::Task<> closing = QuranLibrary::jumpToAyah(60, 800);
    // Closing between the two toggles leaves 800 in the list once. The task still has to end by
    // itself, or the wait below would not return in success.
    ctrl.onClose();
    m_clock.advance(3s);
    wait(std::move(closing));
    EXPECT_EQ(toggles, (std::vector<int>{700, 700, 800}));
}

// --- pages kept alive by a view

TEST(ReaderKeptAlivePages, AReadingSessionKeepsABoundedSetAroundTheShownPage)
{
    // The first number bounds how many pages are kept and the second says how many neighbours on
    // each side come along with the shown page.
    KeptAlivePages kept(8, 2);
    EXPECT_TRUE(kept.show(10).empty());
    EXPECT_EQ(kept.size(), 5); // 8..12
    for (const int page : {8, 9, 10, 11, 12})
        EXPECT_TRUE(kept.keeps(page)) << page;
    EXPECT_TRUE(kept.show(11).empty()); // adds 13: six pages
    // Six pages are held and 18 to 22 add five, which makes eleven, so three must go to get back
    // to eight. The checks require 10 and 11, the pages that were shown themselves, to survive and
    // leave open which third page of the old group stays.
    const std::vector<int> released = kept.show(20);
    // 18..22 come in; the least recently shown of 8..13 go, down to eight pages.
    EXPECT_EQ(kept.size(), 8);
    EXPECT_EQ(released.size(), 3u);
    for (const int page : {18, 19, 20, 21, 22, 11, 10})
        EXPECT_TRUE(kept.keeps(page)) << page;
    for (const int page : released)
        EXPECT_FALSE(kept.keeps(page)) << page;

    // A long session through the whole mushaf never holds more than the bound.
    KeptAlivePages session(16, 2);
    for (int page = 0; page < 604; ++page) {
        // The bound is checked after each single step, so a set that grew for a while and shrank
        // later would be caught too. At the end the last pages are still there and page 0 is long
        // gone.
        session.show(page);
        EXPECT_LE(session.size(), 16);
    }
    for (const int page : {601, 602, 603})
        EXPECT_TRUE(session.keeps(page));
    EXPECT_FALSE(session.keeps(0));
    // The edges have no pages beyond them.
    KeptAlivePages edge(8, 2);
    edge.show(0);
    EXPECT_EQ(edge.size(), 3);
}

} // namespace
} // namespace mushafcore

#include "quran_ctrl_test.moc"
