/*
 * Checks the auto-scroll controller with a fake reader, column and ticker, so that time and layout
 * advance only when a test says so. The first tests cover the pure arithmetic of speed, pixel
 * steps and column geometry. The fixture then makes controllers over an in-memory settings box and
 * plays ticks by hand. A tick at a nonzero time is needed first, because it only sets the starting
 * point for the next one. Callbacks put off to after the frame run when a test calls runFrame().
 */
#include "mushafcore/auto_scroll_ctrl.h"
#include "quran/presentation/controllers/auto_scroll/pixel_snapped_step.h"

#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_box.h"
#include "tests/fake_auto_scroll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace mushafcore {
namespace {

using namespace std::chrono_literals;

// A column whose position the tests set directly. Jumps take effect at once, while an animation is
// only noted until finishAnimation() is called, so tests can look at the controller halfway
// through a step.
class FakeColumn final : public AutoScrollColumn {
public:
    double pixels() const override { return position; }
    double minScrollExtent() const override { return 0; }
    double maxScrollExtent() const override { return maxExtent; }
    double viewportExtent() const override { return viewport; }
    void jumpTo(double to) override
    {
        position = to;
        jumps.push_back(to);
    }
    void animateTo(double to, std::chrono::milliseconds duration, const QEasingCurve& curve, std::function<void()> done) override
    {
        animations.push_back({to, duration, curve.type()});
        finish = std::move(done);
    }
    // Ends the latest animation, so one must have been started. The position is set before the
    // callback runs, as it would be at the end of a real movement.
    void finishAnimation()
    {
        position = animations.back().to;
        auto done = std::move(finish);
        done();
    }

    struct Animation {
        double to;
        std::chrono::milliseconds duration;
        QEasingCurve::Type curve;
    };
    double position = 0;
    // Room for 604 pages at the viewport's height of 1000, so offsets in the tests are easy to
    // read as pages.
    double maxExtent = 604 * 1000.0;
    double viewport = 1000;
    std::vector<double> jumps;
    std::vector<Animation> animations;
    std::function<void()> finish;
};

using FakeReader = test::FakeAutoScrollReader;
using FakeTicker = test::FakeFrameTicker;

class AutoScrollTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before a test makes a controller, because the constructor reads its settings from
        // the current box.
        ReaderBox::setCurrent(&m_box);
        // The print instance is shared by the whole process, so a test would otherwise start with
        // what an earlier one left in it.
        Mushaf1405::instance().resetForTests();
    }
    void TearDown() override { ReaderBox::setCurrent(nullptr); }

    // The factory keeps a plain pointer to the ticker it hands over. The controller owns the
    // ticker and asks for a new one on each start or resume, so m_ticker refers to the latest and
    // is valid until the controller drops it.
    std::unique_ptr<AutoScrollCtrl> make()
    {
        return std::make_unique<AutoScrollCtrl>(m_reader, [this](FrameTicker::Tick tick) {
            auto ticker = std::make_unique<FakeTicker>(std::move(tick));
            m_ticker = ticker.get();
            return ticker;
        });
    }
    // Starts on a page with the column laid out and the ticker running.
    std::unique_ptr<AutoScrollCtrl> started(int page, AutoScrollStopCondition stop = AutoScrollStopCondition::manual)
    {
        // Stored before make(), since the stop condition is read in the constructor.
        m_box.put(QString::fromLatin1(StorageConstants::kAutoScrollStopCondition), static_cast<int>(stop));
        auto ctrl = make();
        ctrl->startAutoScroll(page);
        // Attached after the start, which replaces the scroll controller, and before the frame
        // that sets the ticker going.
        ctrl->scrollController()->attach(&m_column);
        m_reader.runFrame();
        return ctrl;
    }
    void tick(std::chrono::microseconds at) { m_ticker->tick(at); }

    MemoryReaderBox m_box;
    FakeReader m_reader;
    FakeColumn m_column;
    FakeTicker* m_ticker = nullptr;
};

TEST(AutoScrollMaths, SpeedMakesEveryPageOfAJuzTakeTheSameTime)
{
    // The third row has 23 pages in 900 s, about 39 s a page; the fourth has 120 s for 20 pages, 6
    // s each. In the last four rows a missing span, time or height has to give 0 rather than a
    // division by zero or a backward speed.
    const struct {
        int juzPages, minutes;
        double extent, expected;
    } cases[] = {
        {20, 15, 1200, 1200.0 / 45}, // 45 s a page
        {20, 15, 600, 600.0 / 45},
        {23, 15, 1200, 1200.0 * 23 / 900},
        {20, 2, 1000, 1000.0 / 6},
        {0, 15, 1200, 0},
        {20, 0, 1200, 0},
        {20, 15, 0, 0},
        {20, 15, -5, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(AutoScrollCtrl::pixelsPerSecondFor(c.juzPages, c.minutes, c.extent), c.expected, 1e-9)
            << c.juzPages << " " << c.minutes << " " << c.extent;
    EXPECT_NEAR(AutoScrollCtrl::pixelsPerSecondFor(20, 15, 1200), 26.67, 0.005);
}

TEST(AutoScrollMaths, StepsMoveOnlyWholeDevicePixels)
{
    // In the third row 0.6 at ratio 2 is 1.2 device pixels, so one is moved and 0.6 - 0.5 = 0.1
    // stays. The position 10.3 is 20.6 device pixels, snapped to 21, and one more makes 22, which
    // is 11.0 logical.
    const struct {
        double carry, pixels, ratio;
        double newCarry;
        std::optional<double> target;
    } cases[] = {
        {0.3, 0, 2, 0.3, std::nullopt},     // 0.6 device pixels: nothing yet
        {0.6, 0, 2, 0.1, 0.5},              // one device pixel is half a logical one
        {0.6, 10.3, 2, 0.1, 11.0},          // from the snapped position 10.5 (21 device pixels)
        {0.6, 10.25, 2, 0.1, 11.0},         // 20.5 rounds away from zero to 21
        {2.4, 100, 1, 0.4, 102},
        {0.99, 5, 1, 0.99, std::nullopt},
        {1.5, 7, std::nan(""), 0.5, 8},     // a ratio that is no number counts as 1
        {1.5, 7, 0, 0.5, 8},
        {1.5, 7, -2, 0.5, 8},
        {0.5, 0, 3, 0.5 - 1.0 / 3, 1.0 / 3},
    };
    for (const auto& c : cases) {
        const PixelSnappedStep::Step step = PixelSnappedStep::advance(c.carry, c.pixels, c.ratio);
        EXPECT_NEAR(step.carry, c.newCarry, 1e-9) << c.carry << " " << c.pixels << " " << c.ratio;
        // An assertion rather than an expectation, because the target is dereferenced below.
        ASSERT_EQ(step.target.has_value(), c.target.has_value()) << c.carry << " " << c.pixels;
        if (c.target) {
            EXPECT_NEAR(*step.target, *c.target, 1e-9) << c.carry << " " << c.pixels << " " << c.ratio;
        }
    }
}

TEST(AutoScrollMaths, ColumnGeometryWalksTheMeasuredPages)
{
    // Pages 10, 11 and 12 measured; the others take the viewport's 1000.
    const std::map<int, double> measured{{10, 800}, {11, 1200}, {12, 0}};
    const AutoScrollCtrl::ExtentOf extent = [&measured](int page) {
        const auto found = measured.find(page);
        return found == measured.end() ? 1000.0 : found->second;
    };
    // Page 12 from 10 is 800 + 1200 = 2000. Page 7 from 10 takes off three pages of 1000. The last
    // pair swaps the start, so the same 800 turns negative.
    const struct {
        int page, first;
        double offset;
    } offsets[] = {{10, 10, 0}, {11, 10, 800}, {12, 10, 2000}, {9, 10, -1000}, {7, 10, -3000}, {10, 11, -800}};
    for (const auto& c : offsets)
        EXPECT_DOUBLE_EQ(AutoScrollCtrl::offsetOf(extent, c.page, c.first), c.offset) << c.page << " from " << c.first;

    // Offset -1000 is exactly the top of page 9 and still belongs to it; one pixel further is page
    // 8. First pages of 0 and 700 are clamped to 1 and 604, and a walk backwards ends at page 1.
    const struct {
        int first;
        double pixels;
        int page;
    } pages[] = {
        {10, 0, 10},      {10, 799, 10},  {10, 800, 11}, {10, 1999, 11},
        {10, 5000, 12},   // an unmeasured-as-zero page stops the walk
        {10, -1, 9},      {10, -1000, 9}, {10, -1001, 8},
        {600, 1e9, 604},  // the walk ends at the last page
        {0, 0, 1},        {700, 0, 604},  {2, -5000, 1},
    };
    for (const auto& c : pages)
        EXPECT_EQ(AutoScrollCtrl::pageAt(extent, c.first, c.pixels), c.page) << c.first << " at " << c.pixels;
}

// Pages and quarters of the generated Madinah print, checked against its own data:
// juz 2 begins on page 22, juz 30 on page 582; hizb 2 (quarter 5) on page 11,
// hizb 3 (quarter 9) on page 22; pages 14-16 end in quarter 6; pages 594-595 in quarter 238.
TEST_F(AutoScrollTest, JuzSpansAndStopTargetsOnTheRealText)
{
    auto ctrl = make();
    // Page 1 gives 22 - 1 = 21, and pages in juz 30 give 605 - 582 = 23. Pages 0 and 900 are
    // clamped to 1 and 604 before the lookup.
    const struct {
        int page, span;
    } spans[] = {{1, 21}, {21, 21}, {22, 20}, {590, 23}, {604, 23}, {0, 21}, {900, 23}};
    for (const auto& c : spans)
        EXPECT_EQ(ctrl->juzPageSpan(c.page), c.span) << c.page;

    // From page 15 the highest quarter is 6, so the next hizb starts at quarter 9 on page 22. From
    // page 594 the next would be quarter 241, so the run goes to the end. Ten pages from 600 would
    // be 610, cut to 604.
    const struct {
        AutoScrollStopCondition stop;
        int pageCount, page, target;
    } targets[] = {
        {AutoScrollStopCondition::nextHizb, 10, 1, 11},   {AutoScrollStopCondition::nextHizb, 10, 15, 22},
        {AutoScrollStopCondition::nextHizb, 10, 594, 604}, {AutoScrollStopCondition::nextHizb, 10, 604, 604},
        {AutoScrollStopCondition::nextJuz, 10, 1, 22},    {AutoScrollStopCondition::nextJuz, 10, 581, 582},
        {AutoScrollStopCondition::nextJuz, 10, 590, 604}, {AutoScrollStopCondition::pageCount, 10, 600, 604},
        {AutoScrollStopCondition::pageCount, 10, 1, 11},  {AutoScrollStopCondition::pageCount, 604, 1, 604},
        {AutoScrollStopCondition::manual, 10, 300, 0},
    };
    for (const auto& c : targets) {
        // Changed on the state itself, which leaves the stored settings as they were.
        ctrl->state().setStopCondition(c.stop);
        ctrl->state().setPageCount(c.pageCount);
        EXPECT_EQ(ctrl->stopTargetFor(c.page), c.target) << toName(c.stop).toStdString() << " from " << c.page;
    }
}

TEST_F(AutoScrollTest, IncompleteDataFallsBackToTwentyPagesAndTheEnd)
{
    // A model that knows only al-Fatihah: no juz 2, no second hizb.
    std::vector<SurahModel> surahs{test::generatedQuranModel()->surahs().front()};
    // Declared before the controller so that it outlives it; the reader holds just a pointer to
    // it.
    const QuranGetters partial(std::move(surahs));
    m_reader.model = &partial;
    auto ctrl = make();
    EXPECT_EQ(ctrl->juzPageSpan(1), 20);
    EXPECT_EQ(ctrl->juzPageSpan(300), 20) << "a page without ayahs has no juz";
    ctrl->state().setStopCondition(AutoScrollStopCondition::nextHizb);
    EXPECT_EQ(ctrl->stopTargetFor(1), 604);
    EXPECT_EQ(ctrl->stopTargetFor(300), 604);
    ctrl->state().setStopCondition(AutoScrollStopCondition::nextJuz);
    EXPECT_EQ(ctrl->stopTargetFor(1), 604);
    // Without a model the span must still be usable, as ticks divide the juz time by it.
    m_reader.model = nullptr;
    EXPECT_EQ(ctrl->juzPageSpan(1), 20);
}

TEST_F(AutoScrollTest, StoredSettingsAreReadInRangeAndWrittenBackTogether)
{
    using Json = nlohmann::ordered_json;
    // The second and third rows pass both ends: minutes 1 and 120 become 2 and 90, counts 0 and
    // 700 become 1 and 604, and indexes 7 and -1 name no condition. In the fifth row a string, a
    // bool and a fraction count as missing, so the defaults apply.
    const struct {
        std::optional<Json> minutes, stop, count;
        int expectMinutes;
        AutoScrollStopCondition expectStop;
        int expectCount;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, 15, AutoScrollStopCondition::manual, 10},
        {Json(1), Json(7), Json(0), 2, AutoScrollStopCondition::manual, 1},
        {Json(120), Json(-1), Json(700), 90, AutoScrollStopCondition::manual, 604},
        {Json(30), Json(1), Json(25), 30, AutoScrollStopCondition::nextJuz, 25},
        {Json("30"), Json(true), Json(2.5), 15, AutoScrollStopCondition::manual, 10},
        {Json(45), Json(0), Json(3), 45, AutoScrollStopCondition::nextHizb, 3},
    };
    using namespace StorageConstants;
    for (const auto& c : cases) {
        MemoryReaderBox box;
        ReaderBox::setCurrent(&box);
        if (c.minutes)
            box.put(QString::fromLatin1(kAutoScrollMinutesPerJuz), *c.minutes);
        if (c.stop)
            box.put(QString::fromLatin1(kAutoScrollStopCondition), *c.stop);
        if (c.count)
            box.put(QString::fromLatin1(kAutoScrollPageCount), *c.count);
        // Made after the box is filled, and destroyed before it at the end of the pass.
        auto ctrl = make();
        EXPECT_EQ(ctrl->state().minutesPerJuz(), c.expectMinutes);
        EXPECT_EQ(ctrl->state().stopCondition(), c.expectStop);
        EXPECT_EQ(ctrl->state().pageCount(), c.expectCount);

        // Out of range on purpose: 200 is cut to 90. The update writes the other two settings as
        // well, including those that were absent or held a wrong type.
        ctrl->updateMinutesPerJuz(200);
        EXPECT_EQ(ctrl->state().minutesPerJuz(), 90);
        EXPECT_EQ(box.get(QString::fromLatin1(kAutoScrollMinutesPerJuz)), Json(90));
        EXPECT_EQ(box.get(QString::fromLatin1(kAutoScrollStopCondition)), Json(static_cast<int>(c.expectStop)));
        EXPECT_EQ(box.get(QString::fromLatin1(kAutoScrollPageCount)), Json(c.expectCount));
    }
    // The box of the last pass is gone by now, so the fixture's own is made current again.
    ReaderBox::setCurrent(&m_box);
}

TEST_F(AutoScrollTest, TicksMoveTheColumnAtTheJuzPaceInWholeDevicePixels)
{
    m_box.put(QString::fromLatin1(StorageConstants::kAutoScrollMinutesPerJuz), 15);
    auto ctrl = started(30); // juz 2: pages 22..41, 20 pages: 45 s a page
    ASSERT_TRUE(m_ticker && m_ticker->running);
    ASSERT_EQ(m_reader.chrome.front(), std::make_pair(false, false)) << "the chrome hides without a notice";
    ctrl->setPixelRatio(2);
    ctrl->recordPageExtent(30, 1200); // 26.67 px/s

    // A tick at time 0 leaves the last time at zero, so the tick at 16 ms still counts as the
    // first and movement is measured from there.
    tick(0us);
    tick(16'000us);
    EXPECT_TRUE(m_column.jumps.empty()) << "the first tick only records the time";
    tick(32'000us); // 0.4267 px: 0.85 device pixels
    EXPECT_TRUE(m_column.jumps.empty());
    tick(48'000us); // 0.853 px: one device pixel
    ASSERT_EQ(m_column.jumps.size(), 1u);
    EXPECT_DOUBLE_EQ(m_column.jumps[0], 0.5);
    // Two moving ticks make 32 ms, or 0.853 pixels; after the jump of 0.5 about 0.353 is left
    // over.
    EXPECT_NEAR(ctrl->carry(), 1200.0 / 45 * 0.032 - 0.5, 1e-9);

    // A whole second later the column has moved the second's worth, in half pixels.
    tick(1'048'000us);
    // Moving time is 1.048 - 0.016 = 1.032 s, about 27.5 pixels. The tolerance is one device
    // pixel, the most that can still wait in the carry.
    EXPECT_NEAR(m_column.position, 1200.0 / 45 * 1.032, 0.5);
    EXPECT_DOUBLE_EQ(std::fmod(m_column.position * 2, 1.0), 0.0);

    // While the reader drags, ticks follow the page but do not move.
    ctrl->beginUserScroll();
    // Past the 1200 pixels recorded for page 30, so page 31 is being read.
    m_column.position = 1500;
    const size_t jumps = m_column.jumps.size();
    tick(1'100'000us);
    EXPECT_EQ(ctrl->state().currentPage(), 31);
    EXPECT_EQ(m_column.jumps.size(), jumps);
    ctrl->endUserScroll();
    EXPECT_EQ(ctrl->carry(), 0);
}

TEST_F(AutoScrollTest, PausesAtTheTargetAndAtTheEndAndResumesTowardsTheNextTarget)
{
    m_box.put(QString::fromLatin1(StorageConstants::kAutoScrollPageCount), 10);
    auto ctrl = started(1, AutoScrollStopCondition::pageCount);
    EXPECT_EQ(ctrl->state().targetPage(), 11);
    // Sets the starting time, so the tick at 20 ms has a positive interval and is not skipped.
    tick(1us);
    m_column.position = 9999; // page 10 still at the top
    tick(20'000us);
    EXPECT_FALSE(ctrl->state().isPaused());
    m_column.position = 10000; // page 11 reaches the top
    tick(40'000us);
    EXPECT_TRUE(ctrl->state().isPaused());
    // The pointer can still be read here because a pause stops the ticker without destroying it.
    EXPECT_FALSE(m_ticker->running);
    EXPECT_EQ(m_reader.chrome.back(), std::make_pair(true, true)) << "paused shows the chrome and says so";

    ctrl->togglePause();
    EXPECT_FALSE(ctrl->state().isPaused());
    EXPECT_EQ(ctrl->state().targetPage(), 21) << "the target is worked out again from the page reached";
    EXPECT_EQ(m_reader.chrome.back(), std::make_pair(false, true));

    // Puts the end of the column in the middle of page 11, well before target 21, so that the end
    // alone can cause the pause.
    m_column.maxExtent = 10500;
    m_column.position = 10500;
    // Resuming made a new ticker and reset the last time, so a starting tick is needed again.
    tick(1us);
    tick(20'000us);
    EXPECT_TRUE(ctrl->state().isPaused()) << "the end of the column pauses";
}

TEST_F(AutoScrollTest, SteppingBackReturnsToThePageTopFirstThenToThePageBefore)
{
    auto ctrl = started(40);
    // The column starts at page 40 with pages of 1000, so page 42 has its top at 2000.
    m_column.position = 2300; // 300 px into page 42
    ASSERT_TRUE(ctrl->stepPages(-1));
    ASSERT_EQ(m_column.animations.size(), 1u);
    EXPECT_DOUBLE_EQ(m_column.animations[0].to, 2000);
    EXPECT_EQ(m_column.animations[0].duration, 420ms);
    EXPECT_EQ(m_column.animations[0].curve, QEasingCurve::OutCubic);
    EXPECT_FALSE(ctrl->stepPages(-1)) << "one step at a time";
    m_column.finishAnimation();
    EXPECT_FALSE(ctrl->isUserScrolling());

    // Now exactly at the top of page 42, so the same step goes on to page 41 at 1000.
    ASSERT_TRUE(ctrl->stepPages(-1));
    EXPECT_DOUBLE_EQ(m_column.animations.back().to, 1000);
    m_column.finishAnimation();
    // Two pages on from page 41 is page 43, whose top is at 3000.
    ASSERT_TRUE(ctrl->stepPages(2));
    EXPECT_DOUBLE_EQ(m_column.animations.back().to, 3000);
    m_column.finishAnimation();

    // Back past the column's first page the destination is clamped to its start.
    m_column.position = 0;
    // The goal, page 39, would lie at -1000; clamped to 0 it is where the column already stands,
    // so no animation starts.
    EXPECT_FALSE(ctrl->stepPages(-1)) << "already at the top of the column";
    EXPECT_FALSE(ctrl->stepPages(0));
    ctrl->scrollController()->detach(&m_column);
    EXPECT_FALSE(ctrl->stepPages(1)) << "no column laid out";
}

TEST_F(AutoScrollTest, StoppingLandsTheReaderOnThePageReached)
{
    auto ctrl = started(30);
    tick(1us);
    m_column.position = 7 * 1000 + 10; // page 37 at the top
    // The current page is worked out in a tick, so moving the column alone would leave it at 30.
    tick(20'000us);
    EXPECT_EQ(ctrl->state().currentPage(), 37);
    ctrl->stopAutoScroll();
    EXPECT_FALSE(ctrl->state().isRunning());
    EXPECT_EQ(m_reader.page, 37);
    EXPECT_EQ(m_reader.saved, (std::vector<int>{37}));
    EXPECT_TRUE(m_reader.jumpedTo.empty()) << "the normal view is put on the page after the frame";
    m_reader.runFrame();
    // Page 37 as a zero-based index.
    EXPECT_EQ(m_reader.jumpedTo, (std::vector<int>{36}));

    ctrl->stopAutoScroll();
    m_reader.runFrame();
    EXPECT_EQ(m_reader.saved.size(), 1u) << "stopping again lands nowhere";
}

TEST_F(AutoScrollTest, ARestartMakesANewScrollControllerAndForgetsMeasuredPages)
{
    auto ctrl = started(5);
    AutoScrollScrollController* first = ctrl->scrollController();
    ctrl->recordPageExtent(5, 400);
    // A negative height must be ignored, leaving page 6 at the viewport's height.
    ctrl->recordPageExtent(6, -1);
    // Beyond the 400 pixels recorded for page 5, so the page being read is 6.
    m_column.position = 450;
    tick(1us);
    tick(20'000us);
    EXPECT_EQ(ctrl->state().currentPage(), 6);

    ctrl->stopAutoScroll();
    ctrl->startAutoScroll(5);
    // The old controller is still alive when the new one is made, so the two addresses cannot be
    // the same by chance.
    EXPECT_NE(ctrl->scrollController(), first);
    // The column was attached to the old controller, so the new one has no position until this
    // call.
    ctrl->scrollController()->attach(&m_column);
    m_reader.runFrame();
    tick(1us);
    tick(20'000us);
    EXPECT_EQ(ctrl->state().currentPage(), 5) << "page 5 is the viewport's 1000 again";
}

} // namespace
} // namespace mushafcore

namespace mushafcore {
namespace {

TEST_F(AutoScrollTest, TheControllerIsMadeOnFirstUseAndStoppedOnRelease)
{
    // The registration is static and may hold something from elsewhere in the process, so the test
    // starts by clearing it.
    AutoScrollCtrl::release();
    EXPECT_FALSE(AutoScrollCtrl::isRegistered());
    EXPECT_THROW(AutoScrollCtrl::instance(), std::logic_error);

    int made = 0;
    // Captures the fixture and a local counter, so the registration must be released before this
    // test ends.
    AutoScrollCtrl::registerLazily([this, &made] {
        ++made;
        return make();
    });
    EXPECT_EQ(made, 0);
    AutoScrollCtrl& ctrl = AutoScrollCtrl::instance();
    EXPECT_EQ(&AutoScrollCtrl::instance(), &ctrl);
    EXPECT_EQ(made, 1);

    ctrl.startAutoScroll(3);
    m_reader.runFrame();
    ASSERT_TRUE(m_ticker && m_ticker->running);
    // A QPointer turns null when its object is destroyed, which makes the deletion visible after
    // the release.
    QPointer<AutoScrollScrollController> scroller = ctrl.scrollController();
    AutoScrollCtrl::release();
    EXPECT_TRUE(scroller.isNull()) << "the scroll controller goes with the controller";
    EXPECT_FALSE(AutoScrollCtrl::isRegistered());
}

} // namespace
} // namespace mushafcore
