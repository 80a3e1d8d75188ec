/*
 * Exercises a scrolling Qur'an text view without real time: a fixture builds the view on a fake
 * core, and the tests advance a manual clock, fire frame ticks by hand and send mouse events
 * straight to the widget. The view answers through callbacks, which the fixture records in vectors
 * and counters for the checks. Work the view defers runs when the event loop is pumped, so a step
 * that changes parameters or time is followed by processEvents before its result is read. blockTop
 * and paragraphTop are measured from the view's top edge, so adding pixels(), the scroll offset,
 * gives a position that jumpTo accepts.
 */
#include "mushafcore/ui/qiyam_flow_view.h"

#include "mushafcore/packaged_assets.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/reader_selection.h"
#include "mushafcore/testing/manual_reader_clock.h"
#include "mushafcore/testing/quran_fixture.h"
#include "tests/fake_auto_scroll.h"
#include "tests/fake_reader_core.h"

#include "support/test_paths.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using namespace std::chrono_literals;

// The first unique number of a surah, counted from the model's ayah counts.
int firstUqOf(const test::FakeReaderCore& core, int surah)
{
    // Unique numbers run on across surahs and start at 1. For surah 2 the loop adds the 7 ayahs of
    // surah 1 and returns 8; a surah the model lacks gives 0, which is no ayah's number.
    int uq = 1;
    for (const SurahModel& s : core.surahs()) {
        if (s.number == surah)
            return uq;
        uq += int(s.ayahs.size());
    }
    return 0;
}

// Holds the collaborators the view points to, so they must outlive it. Setup also changes
// process-wide state (asset root, current box, animation switch), which teardown has to put back
// for the tests that follow.
class QiyamViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousRoot = PackagedAssets::root();
        PackagedAssets::setRoot(test::generatedAssets());
        ReaderBox::setCurrent(&m_box);
        // With animations off, moves land at once; a test that checks animation turns them on
        // again itself.
        ReaderMotion::setAnimationsDisabled(true);
    }
    void TearDown() override
    {
        // The view goes first, while the globals it was built under are still in place. It also
        // has to go before the members are destroyed: the vectors its callbacks write to are
        // declared after m_view, so they would otherwise die before it.
        m_view.reset();
        ReaderMotion::setAnimationsDisabled(false);
        ReaderBox::setCurrent(nullptr);
        PackagedAssets::setRoot(m_previousRoot);
    }

    // Builds, shows and loads a view, replacing the one in m_view; references and paragraph
    // pointers taken from the earlier view dangle afterwards. params is a copy, so the caller's
    // own object does not receive the callbacks set here and must be refreshed from the view's
    // params() before it is passed to setParams.
    QuranQiyamView& view(QuranQiyamView::Params params, QSize size = {600, 800})
    {
        QiyamSource source;
        source.core = &m_core;
        source.selection = &m_selection;
        params.onAyahChanged = [this](int uq) { m_reported.push_back(uq); };
        params.onReachedEnd = [this] { ++m_reachedEnd; };
        params.onUserScroll = [this] { ++m_userScrolls; };
        params.onEditRakaa = [this](int uq) { m_edited.push_back(uq); };
        params.onRecitationOutOfReach = [this](int uq) { m_outOfReach.push_back(uq); };
        // The view owns the ticker this factory returns. m_ticker is a bare pointer kept so that
        // tests can fire frames, and it is valid only as long as that view lives.
        m_view = std::make_unique<QuranQiyamView>(source, params, nullptr, &m_clock, [this](FrameTicker::Tick tick) {
            auto ticker = std::make_unique<test::FakeFrameTicker>(std::move(tick));
            m_ticker = ticker.get();
            return ticker;
        });
        m_view->resize(size);
        m_view->show();
        // The load and the first jump run after the frame.
        QApplication::processEvents();
        // A second pass handles work that was queued while the first one ran.
        QApplication::processEvents();
        return *m_view;
    }
    // sendEvent delivers synchronously, so the effect of a press or release can be checked on
    // return. button is the one that changed and buttons the ones held after the event: a move
    // passes NoButton with the left button held, a release passes the left button with none held.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, m_view->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_view.get(), &event);
    }
    // Goes through the midpoint so that the view sees more than one move: drag(600, 300) presses
    // at 600, moves to 450 and 300, then releases at 300.
    void drag(double fromY, double toY)
    {
        mouse(QEvent::MouseButtonPress, {300, fromY}, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, {300, (fromY + toY) / 2}, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, {300, toY}, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, {300, toY}, Qt::LeftButton, Qt::NoButton);
    }
    // Advances exactly the quarter second the view waits before reporting its top ayah, then lets
    // the report run.
    void settleReport()
    {
        m_clock.advance(250ms);
        QApplication::processEvents();
    }

    QString m_previousRoot;
    MemoryReaderBox m_box;
    test::FakeReaderCore m_core;
    // Built from m_core, so it must stay declared after it.
    ReaderSelection m_selection{m_core};
    testing::ManualReaderClock m_clock;
    test::FakeFrameTicker* m_ticker = nullptr;
    std::unique_ptr<QuranQiyamView> m_view;
    std::vector<int> m_reported, m_edited, m_outOfReach;
    int m_reachedEnd = 0;
    int m_userScrolls = 0;
};

TEST_F(QiyamViewTest, StartAyahIsClampedToTheQuran)
{
    // Numbers below 1 open at ayah 1 and numbers past the end at 6236, so 7000 lands in surah 114.
    // The 8 checks the first number after a surah boundary, and 6236 the last valid one.
    const struct {
        int start, ayah, surah;
    } cases[] = {{0, 1, 1}, {-4, 1, 1}, {7000, 6236, 114}, {8, 8, 2}, {6236, 6236, 114}};
    for (const auto& c : cases) {
        QuranQiyamView::Params params;
        params.startAyah = c.start;
        QuranQiyamView& v = view(params);
        EXPECT_TRUE(v.isReady());
        EXPECT_EQ(v.currentAyah(), c.ayah) << c.start;
        EXPECT_EQ(v.firstSurah(), c.surah) << c.start;
        EXPECT_TRUE(v.isLaidOut(c.surah));
        m_view.reset();
    }
}

TEST_F(QiyamViewTest, OpeningAtASurahStartKeepsItsHeaderAtTheTop)
{
    QuranQiyamView::Params params;
    params.startAyah = firstUqOf(m_core, 3);
    QuranQiyamView& v = view(params);
    EXPECT_TRUE(v.centred());
    // The scroll offset is zero at the header of the surah the view opened on, not at the start of
    // the Qur'an.
    EXPECT_DOUBLE_EQ(v.pixels(), 0);
    EXPECT_DOUBLE_EQ(v.blockTop(3), 0);
}

TEST_F(QiyamViewTest, OpeningMidSurahPutsTheStartAyahLineAtTheTop)
{
    QuranQiyamView::Params params;
    // The first number is 2:1, so adding 29 gives 2:30.
    params.startAyah = firstUqOf(m_core, 2) + 29; // 2:30
    QuranQiyamView& v = view(params);
    ASSERT_TRUE(v.centred());
    const _QiyamParagraph* p = v.paragraph(2);
    ASSERT_NE(p, nullptr);
    // ayahRects are relative to the paragraph and are shifted here into view coordinates. The
    // checks read just the vertical position, so the horizontal shift does not affect them.
    const QRectF first = p->ayahRects(params.startAyah).front().translated(20, v.paragraphTop(2));
    // The ayah's first line box lies at the top edge, within the line's leading.
    EXPECT_GE(first.top(), -0.5);
    EXPECT_LT(first.top(), params.fontSize);
}

TEST_F(QiyamViewTest, FatihaAndTawbaHaveNoBasmalaLine)
{
    // The two surahs without the line are paired with two that have it, so a view that always or
    // never drew it would fail.
    for (const int surah : {1, 9, 2, 10}) {
        QuranQiyamView::Params params;
        params.startAyah = firstUqOf(m_core, surah);
        QuranQiyamView& v = view(params);
        ASSERT_TRUE(v.isLaidOut(surah));
        const double bannerToText = v.paragraphTop(surah) - v.blockTop(surah);
        const bool withBasmala = surah != 1 && surah != 9;
        EXPECT_EQ(v.hasBasmala(surah), withBasmala) << surah;
        // The gap is the banner alone, or the banner and a basmala line with its padding.
        if (withBasmala)
            EXPECT_GT(bannerToText, 40 + 8) << surah;
        else
            EXPECT_LT(bannerToText, 70) << surah;
        m_view.reset();
    }
}

TEST_F(QiyamViewTest, AyahAtCharacterFindsTheAyahHoldingTheOffset)
{
    const SurahModel& fatiha = m_core.surahs().front();
    const auto flow = _QiyamSurahFlow::build(&fatiha);
    // Starts counted here from the texts: text, space, number, space per ayah.
    std::vector<int> starts;
    // The digits counted here are Western, but the flow's Arabic-Indic ones take the same number
    // of characters. With one-digit numbers each ayah adds its text plus 3: a 20-character first
    // ayah puts the second at 23.
    int counter = 0;
    for (const AyahModel& ayah : fatiha.ayahs) {
        starts.push_back(counter);
        counter += int(ayah.text.size()) + 1 + int(QString::number(ayah.numberInSurah).size()) + 1;
    }
    ASSERT_EQ(starts.size(), 7u);
    EXPECT_EQ(flow->text.size(), counter);
    const struct {
        int offset, uq;
    } cases[] = {
        {-5, 1}, {0, 1}, {starts[1] - 1, 1}, {starts[1], 2}, {starts[3] + 2, 4}, {starts[6], 7}, {counter + 100, 7},
    };
    // Offsets outside the text clamp to the first or last ayah. The space after a number still
    // belongs to that ayah, so starts[1] - 1 gives 1 and starts[1] gives 2.
    for (const auto& c : cases)
        EXPECT_EQ(flow->ayahUqAtChar(c.offset), c.uq) << c.offset;
    EXPECT_EQ(flow->charStartOf(5), starts[4]);
    // Unique number 8 is in the next surah, so this flow has no start for it.
    EXPECT_EQ(flow->charStartOf(8), -1);
    // Numbers are Arabic-Indic digits in their own range.
    const auto [from, to] = flow->numberRanges[6];
    EXPECT_EQ(flow->text.mid(from, to - from), QString::fromUtf8("٧"));
    // A null surah builds an empty flow, where lookups give 0 for the ayah and -1 for the start.
    const auto empty = _QiyamSurahFlow::build(nullptr);
    EXPECT_EQ(empty->ayahUqAtChar(0), 0);
    EXPECT_EQ(empty->charStartOf(1), -1);
}

TEST_F(QiyamViewTest, TappingANumberTwiceRestoresItsStop)
{
    QuranQiyamView::Params params;
    params.startAyah = 1;
    QuranQiyamView& v = view(params);
    const std::optional<QRectF> number = v.numberRectInView(3);
    ASSERT_TRUE(number.has_value());
    ASSERT_TRUE(v.rect().contains(number->center().toPoint()));
    // The revision counts changes, not stops: the first tap sets the stop and gives 1, the second
    // clears it and gives 2.
    for (int tap = 1; tap <= 2; ++tap) {
        mouse(QEvent::MouseButtonPress, number->center(), Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, number->center(), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(m_selection.isAyahStopped(3), tap == 1) << tap;
        EXPECT_EQ(v.stopsRevision(), tap);
    }
    EXPECT_FALSE(m_selection.isAyahStopped(2));
    // A right click on the text asks to edit that ayah's rak'ah mark.
    mouse(QEvent::MouseButtonPress, number->center(), Qt::RightButton, Qt::RightButton);
    // The press alone triggers the request; no release has been sent.
    EXPECT_EQ(m_edited, std::vector<int>{3});
}

TEST_F(QiyamViewTest, AutoScrollStopsOnceAtTheEnd)
{
    QuranQiyamView::Params params;
    params.startAyah = 6230;
    params.autoScroll = true;
    params.scrollSpeed = 40; // 2,400 px a second
    QuranQiyamView& v = view(params, {600, 400});
    ASSERT_TRUE(v.autoScrolling());
    ASSERT_GT(v.maxScrollExtent(), 0);
    std::chrono::microseconds at{0};
    // The frame limit keeps a view that never reaches its end from hanging the test. At 2,400 px a
    // second a 16 ms frame is worth 38.4 px, so the whole-pixel check below exercises rounding.
    for (int frame = 0; frame < 600 && v.autoScrolling(); ++frame) {
        at += 16ms;
        const double before = v.pixels();
        // tick takes the running time, not the length of the frame, so at must keep growing.
        m_ticker->tick(at);
        // Moves land on whole device pixels, short of the end.
        if (v.autoScrolling() && v.pixels() != before) {
            EXPECT_DOUBLE_EQ(v.pixels(), std::round(v.pixels())) << frame;
        }
    }
    EXPECT_FALSE(v.autoScrolling());
    EXPECT_FALSE(m_ticker->running);
    EXPECT_EQ(m_reachedEnd, 1);
    EXPECT_DOUBLE_EQ(v.pixels(), v.maxScrollExtent());
    // Later frames must not report the end a second time.
    m_ticker->tick(at + 16ms);
    m_ticker->tick(at + 32ms);
    EXPECT_EQ(m_reachedEnd, 1);
}

TEST_F(QiyamViewTest, DragsCallTheHostOnceEachAndPauseAutoScroll)
{
    QuranQiyamView::Params params;
    params.startAyah = firstUqOf(m_core, 2);
    params.autoScroll = true;
    params.scrollSpeed = 1;
    QuranQiyamView& v = view(params);
    drag(600, 300);
    EXPECT_EQ(m_userScrolls, 1);
    // No frame has been ticked yet, so auto-scroll adds nothing and the offset is the drag
    // distance alone.
    EXPECT_NEAR(v.pixels(), 300, 1e-9);
    drag(600, 500);
    EXPECT_EQ(m_userScrolls, 2);
    // Frames during a drag move nothing.
    mouse(QEvent::MouseButtonPress, {300, 600}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {300, 580}, Qt::NoButton, Qt::LeftButton);
    const double held = v.pixels();
    m_ticker->tick(16ms);
    // The jump of nearly a second would show clearly if auto-scroll still ran under the held
    // button.
    m_ticker->tick(1s);
    EXPECT_DOUBLE_EQ(v.pixels(), held);
    mouse(QEvent::MouseButtonRelease, {300, 580}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m_userScrolls, 3);
}

TEST_F(QiyamViewTest, RevealAnimatesNearbyAndJumpsFar)
{
    ReaderMotion::setAnimationsDisabled(false);
    QuranQiyamView::Params params;
    params.startAyah = firstUqOf(m_core, 2);
    params.followRecitation = true;
    QuranQiyamView& v = view(params);
    // The host rebuilds the view with all its values, callbacks included.
    params = v.params();
    const int baqarah = firstUqOf(m_core, 2);
    const double view = v.height();

    // Where an ayah's first line lands: 28% down the view.
    auto targetOf = [&](int uq) {
        const _QiyamParagraph* p = v.paragraph(2);
        // The first three terms give the line's place in the content, whatever the current scroll
        // offset. In a view 800 high, 0.28 leaves 224 px above the line, so a line at 1000 gives a
        // target of 776.
        return v.pixels() + v.paragraphTop(2) + p->caretTop(p->flow().charStartOf(uq)) - 0.28 * view;
    };
    const int near = baqarah + 5;
    const double nearTarget = targetOf(near);
    // Two view heights is the limit between animating and jumping. The next check makes sure there
    // is some distance to animate.
    ASSERT_LE(std::abs(nearTarget - v.pixels()), 2 * view);
    ASSERT_GE(std::abs(nearTarget - v.pixels()), 1);
    params.recitingAyah = near;
    v.setParams(params);
    QApplication::processEvents();
    ASSERT_TRUE(v.isAnimating());
    EXPECT_NEAR(*v.animationTarget(), nearTarget, 1e-6);

    const int far = baqarah + 200;
    const double farTarget = targetOf(far);
    // The far reveal arrives while the near animation is still under way, so it must also end that
    // animation.
    ASSERT_GT(std::abs(farTarget - v.pixels()), 2 * view);
    params.recitingAyah = far;
    v.setParams(params);
    QApplication::processEvents();
    EXPECT_FALSE(v.isAnimating());
    EXPECT_NEAR(v.pixels(), farTarget, 1e-6);

    // Already in place: nothing moves.
    params.followRecitation = false;
    v.setParams(params);
    params.followRecitation = true;
    v.setParams(params);
    QApplication::processEvents();
    EXPECT_FALSE(v.isAnimating());
    EXPECT_NEAR(v.pixels(), farTarget, 1e-6);

    // A surah far off is not laid out: the host is told instead.
    params.recitingAyah = firstUqOf(m_core, 60);
    v.setParams(params);
    QApplication::processEvents();

    EXPECT_EQ(m_outOfReach, std::vector<int>{firstUqOf(m_core, 60)});
}

TEST_F(QiyamViewTest, TopAyahIsReportedAQuarterSecondAfterScrollingStops)
{
    QuranQiyamView::Params params;
    params.startAyah = firstUqOf(m_core, 2);
    QuranQiyamView& v = view(params);
    const int baqarah = firstUqOf(m_core, 2);
    const _QiyamParagraph* p = v.paragraph(2);
    const int target = baqarah + 9;
    // The view's top two pixels into the line where 2:10 begins.
    v.jumpTo(v.pixels() + v.paragraphTop(2) + p->caretTop(p->flow().charStartOf(target)) + 2);
    // The two waits add up to 400 ms, beyond the 250 ms delay, yet neither reaches it alone. A
    // report here would mean the half-pixel move had not restarted the wait.
    m_clock.advance(200ms);
    QApplication::processEvents();
    v.jumpTo(v.pixels() + 0.5);
    m_clock.advance(200ms);
    QApplication::processEvents();
    // Re-armed by the second move: nothing yet.
    EXPECT_TRUE(m_reported.empty());
    settleReport();
    ASSERT_EQ(m_reported.size(), 1u);
    // The line's right end holds 2:10 or the end of 2:9 before it.
    EXPECT_TRUE(m_reported[0] == target || m_reported[0] == target - 1) << m_reported[0];

    // With the top inside the next surah's header, the report names its first ayah.
    QuranQiyamView::Params end;
    end.startAyah = firstUqOf(m_core, 112);
    m_reported.clear();
    // This replaces the first view, so v and p must not be used from here on. The low height needs
    // less text below surah 113 for its header to reach the top.
    QuranQiyamView& w = view(end, {600, 200});
    w.jumpTo(w.blockTop(113) + w.pixels() + 5);
    settleReport();
    EXPECT_EQ(m_reported, std::vector<int>{firstUqOf(m_core, 113)});
}

TEST_F(QiyamViewTest, OpeningAtAnAyahThatBeginsMidLineKeepsItAsTheTopAyah)
{
    // Each ayah of al-Baqarah that begins mid-line: the top line then starts with
    // the end of the ayah before, and opening there again and again must not walk
    // the place back.
    const int baqarah = firstUqOf(m_core, 2);
    QuranQiyamView::Params probe;
    probe.startAyah = baqarah;
    const _QiyamParagraph* p = view(probe).paragraph(2);
    ASSERT_NE(p, nullptr);
    std::vector<int> midLine;
    for (int uq = baqarah + 1; uq < baqarah + 40 && midLine.size() < 3; ++uq) {
        const int c = p->flow().charStartOf(uq);
        // Equal caret tops mean the character before the ayah is on the same line. c > 0 rules out
        // the surah's first character and the -1 of an ayah not found.
        if (c > 0 && p->caretTop(c) == p->caretTop(c - 1))
            midLine.push_back(uq);
    }
    ASSERT_FALSE(midLine.empty());
    // p belongs to the probe view and dies here; just the collected numbers are carried on.
    m_view.reset();
    for (const int start : midLine) {
        QuranQiyamView::Params params;
        params.startAyah = start;
        m_reported.clear();
        QuranQiyamView& v = view(params);
        settleReport();
        // The message is evaluated only if the check fails, so front() is not called on an empty
        // vector.
        EXPECT_TRUE(m_reported.empty()) << start << " reported " << m_reported.front();
        EXPECT_EQ(v.currentAyah(), start);
        // One line up, the top line no longer holds its start: the report moves on.
        const _QiyamParagraph* q = v.paragraph(2);
        const int c = q->flow().charStartOf(start);
        // Lands two font sizes less 2 px above the ayah's line; at a font size of 26 that is 50
        // px.
        v.jumpTo(v.pixels() + v.paragraphTop(2) + q->caretTop(c) - 2.0 * params.fontSize + 2);
        settleReport();
        ASSERT_EQ(m_reported.size(), 1u) << start;
        EXPECT_LT(m_reported[0], start) << start;
        m_view.reset();
    }
}

// Pictures for a person to look at: a recited ayah, a stop and a rak'ah mark.
TEST_F(QiyamViewTest, MarkedTextPictures)
{
    for (const bool dark : {false, true}) {
        QuranQiyamView::Params params;
        params.startAyah = firstUqOf(m_core, 1);
        params.fontSize = 26;
        params.isDark = dark;
        params.textColor = dark ? QColor(0xEEEEEE) : QColor(0x202020);
        params.recitingAyah = 3;
        params.rakaaMarks = {{6, 2}};
        // The selection outlives each view, so an unguarded toggle would clear the stop again on
        // the dark pass.
        if (!m_selection.isAyahStopped(5))
            m_selection.toggleStoppedAyah(5);
        QuranQiyamView& v = view(params, {700, 800});
        v.setAutoFillBackground(true);
        QPalette palette = v.palette();
        palette.setColor(QPalette::Window, dark ? QColor(0x1e1e1e) : QColor(0xfbf7ee));
        v.setPalette(palette);
        // Checks that the picture was written; its content is not compared with anything.
        EXPECT_TRUE(v.grab().save(
            ::test::screenshotPath(QStringLiteral("qiyam_flow_ar_%1.png").arg(dark ? "dark" : "light"))));
        m_view.reset();
    }
}

} // namespace
} // namespace mushafcore
