/*
 * Checks the book and sheet geometry, leaf counts and colour rules against tables of expected
 * values. Each table row goes through the public functions, and the fixture clears the shared
 * frame choice around each test, because the aspects, and with them the rectangles, depend on it.
 * Pages are asked for in half-window coordinates, while the book and the sheet are asked for in
 * whole-window coordinates.
 */
#include "core/utils/mushaf_book_geometry.h"

#include "mushafcore/page_frames.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

// Expected values were worked out apart from this code, by a short Python
// script written from the layout rules (snap = round(x · dpr) / dpr, halves away
// from zero), with no frame chosen (text-box aspect 0.6195555555555554).
class MushafBookGeometry : public ::testing::Test {
protected:
    // The choice lives in a singleton that outlasts a test, so it is cleared before as well as
    // after; a style left behind would change the aspects and fail the tables below.
    void SetUp() override { PageFrameChoice::instance().resetForTests(); }
    void TearDown() override { PageFrameChoice::instance().resetForTests(); }
};

// Compares origin and size separately, so a failure names the side that is off. The tolerance
// covers table values written with nine decimals, such as 985.333333333 for 1478 / 1.5.
void expectRect(const QRectF& got, double x, double y, double w, double h)
{
    EXPECT_NEAR(got.x(), x, 1e-6);
    EXPECT_NEAR(got.y(), y, 1e-6);
    EXPECT_NEAR(got.width(), w, 1e-6);
    EXPECT_NEAR(got.height(), h, 1e-6);
}

TEST_F(MushafBookGeometry, AspectsWithoutFrame)
{
    EXPECT_DOUBLE_EQ(MushafBook::textBoxAspect(), 0.6195555555555554);
    // The text box plus gutter and margin: 0.61955… + 0.025 + 0.012. The sheet below adds 0.024
    // instead.
    EXPECT_NEAR(MushafBook::pageAspect(), 0.6565555555555554, 1e-12);
    EXPECT_NEAR(MushafBook::sheetAspect(), 0.6435555555555554, 1e-12);
    // A frame inset of 10% of the width: 0.61955… / (1 - 0.2 + 0.2 · 0.72888…) = 0.65598…
    EXPECT_NEAR(MushafBook::textBoxAspect(0.1), 0.6195555555555554 / 0.9457777777777778, 1e-12);
}

TEST_F(MushafBookGeometry, SpreadBookAndSheetRectangles)
{
    struct Case {
        double w, h, dpr;
        // Each array holds x, y, width and height. `right` and `left` are relative to their own
        // half, `book` and `sheet` to the whole window.
        double right[4], left[4], book[4], sheet[4];
    };
    // The first three rows are bound by the height, the last by the width: its half is 350 x 900
    // with a margin of 36, so h = 314 / 0.67636 = 464.25, snapped to 464. The ratios 2 and 1.5
    // show sizes landing on half and two-thirds pixels.
    const Case cases[] = {
        {1280, 800, 1, {0, 32, 479, 730}, {161, 32, 479, 730}, {146.546, 32, 986.908, 735.913}, {390, 11.5, 500, 777}},
        {1280, 800, 2, {0, 32, 479.5, 730}, {160.5, 32, 479.5, 730}, {146.046, 32, 987.908, 735.913},
         {390.25, 11.75, 499.5, 776.5}},
        {1920, 1080, 1.5, {0, 43.333333333, 646.666666667, 985.333333333},
         {313.333333333, 43.333333333, 646.666666667, 985.333333333},
         {293.823733333, 43.333333333, 1332.352533333, 993.314533333},
         {622.666666667, 15.666666667, 674.666666667, 1048.666666667}},
        {700, 900, 1, {0, 216, 305, 464}, {45, 216, 305, 464}, {35.8128, 216, 628.3744, 467.7584}, {69, 13, 562, 874}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 @%3").arg(c.w).arg(c.h).arg(c.dpr).toStdString());
        // spread takes the size of one half, whereas bookIn halves the window itself and so gets
        // the full width below.
        const QSizeF half(c.w / 2, c.h);
        const auto r = MushafBookLayout::spread(half, true, c.dpr);
        EXPECT_TRUE(r.outerOnRight());
        expectRect(r.rect(), c.right[0], c.right[1], c.right[2], c.right[3]);
        const auto l = MushafBookLayout::spread(half, false, c.dpr);
        EXPECT_FALSE(l.outerOnRight());
        expectRect(l.rect(), c.left[0], c.left[1], c.left[2], c.left[3]);
        expectRect(MushafBookLayout::bookIn({c.w, c.h}, c.dpr), c.book[0], c.book[1], c.book[2], c.book[3]);
        expectRect(MushafSheetGeometry::rectIn({c.w, c.h}, c.dpr), c.sheet[0], c.sheet[1], c.sheet[2], c.sheet[3]);
        // The height alone has to agree with the one inside the rectangle, as rectIn gets its
        // height from heightIn.
        EXPECT_NEAR(MushafSheetGeometry::heightIn({c.w, c.h}, c.dpr), c.sheet[3], 1e-6);
    }
}

TEST_F(MushafBookGeometry, UnderBarsTheBookFitsAndCentresBetweenThem)
{
    // The same rules over the height between the bars (window height less the bars'
    // cover), the page's top moved down by the top bar; worked out by the same script.
    struct Case {
        double w, h;
        QMarginsF chrome;
        // No sheet here: these rows cover the two pages and the book only.
        double right[4], left[4], book[4];
    };
    // First row: 820 - 120 leaves 700, the margin is 28, and 644 / 1.0081 = 638.83 snaps to 639.
    // The top is 60 + (700 - 644.1759) / 2 = 87.91, snapped to 88. The second row has unequal
    // bars, which shows that the centre follows the free height and not the window.
    const Case cases[] = {
        {1280, 820, {0, 60, 0, 60}, {0, 88, 420, 639}, {220, 88, 420, 639}, {207.3478, 88, 865.3044, 644.1759}},
        {1280, 820, {0, 60, 0, 64}, {0, 88, 417, 635}, {223, 88, 417, 635}, {210.427, 88, 859.146, 640.1435}},
        {1600, 1000, {0, 72, 0, 60}, {0, 107, 520, 792}, {280, 107, 520, 792}, {264.3184, 107, 1071.3632, 798.4152}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 under %3/%4").arg(c.w).arg(c.h).arg(c.chrome.top()).arg(c.chrome.bottom())
                         .toStdString());
        const QSizeF half(c.w / 2, c.h);
        expectRect(MushafBookLayout::spread(half, true, 1, std::nullopt, c.chrome).rect(), c.right[0], c.right[1],
                   c.right[2], c.right[3]);
        expectRect(MushafBookLayout::spread(half, false, 1, std::nullopt, c.chrome).rect(), c.left[0], c.left[1],
                   c.left[2], c.left[3]);
        const QRectF book = MushafBookLayout::bookIn({c.w, c.h}, 1, c.chrome);
        expectRect(book, c.book[0], c.book[1], c.book[2], c.book[3]);
        // Clear of both bars, the same room above and below.
        EXPECT_GT(book.top(), c.chrome.top());
        EXPECT_LT(book.bottom(), c.h - c.chrome.bottom());
        // Snapping the top and the height makes the two gaps differ slightly, 28 against 27.82 in
        // the first row, so up to one pixel is allowed.
        EXPECT_NEAR(book.top() - c.chrome.top(), c.h - c.chrome.bottom() - book.bottom(), 1.0);
    }
    // Bars taller than the window leave no room for a page.
    EXPECT_EQ(MushafBookLayout::spread({640, 100}, true, 1, std::nullopt, {0, 60, 0, 60}).rect().height(), 0);
}

TEST_F(MushafBookGeometry, EmptyBoxesGiveEmptyPages)
{
    // With no height the margin is 0 too, and the width still available must not bring back a
    // page.
    EXPECT_EQ(MushafBookLayout::spread({50, 0}, true, 1).rect().height(), 0);
    // Narrower than the 4% window margin: no room for a page.
    EXPECT_EQ(MushafBookLayout::spread({30, 1000}, false, 1).rect().height(), 0);
    // A zero width or a zero height each has to win the minimum in the sheet fit.
    EXPECT_EQ(MushafSheetGeometry::heightIn({0, 500}, 1), 0);
    EXPECT_EQ(MushafSheetGeometry::heightIn({500, 0}, 2), 0);
    // Each half is 30 wide but the margin is 4% of 1000 = 40, so both pages and their stacks
    // collapse and the book is empty.
    EXPECT_TRUE(MushafBookLayout::bookIn({60, 1000}, 1).isEmpty());
}

TEST_F(MushafBookGeometry, FillingHasNoMarginAndCentres)
{
    // 640 x 800: h = min(800, 640 / 0.65655…) = 974.79… → 800; w = round(525.24…) = 525; top 0.
    const auto r = MushafBookLayout::filling({640, 800}, false, 1);
    // The outer edge is on the left here, so the page is pushed right against the spine, at x =
    // 115.
    expectRect(r.rect(), 640 - 525, 0, 525, 800);
    // 400 x 800: h = round(400 / 0.65655…) = round(609.24) = 609, w = round(399.84) = 400, top = round(95.5) = 96.
    expectRect(MushafBookLayout::filling({400, 800}, true, 1).rect(), 0, 96, 400, 609);
}

TEST_F(MushafBookGeometry, LeafCountsFollowTheProgress)
{
    struct Case {
        int page, start, right, left, dropping;
        double progress;
    };
    // The rows come in pairs because both pages of a spread must agree. For page 301, 8 * 300 /
    // 603 = 3.98, so the sides round 4.98 and 5.02 to 5 each; for page 603, 8.99 and 1.01 round to
    // 9 and 1.
    const Case cases[] = {
        {1, 1, 1, 9, 1, 0.0},
        {2, 1, 1, 9, 1, 0.0},
        {301, 301, 5, 5, 5, 300.0 / 603},
        {302, 301, 5, 5, 5, 300.0 / 603},
        {603, 603, 9, 1, 1, 602.0 / 603},
        {604, 603, 9, 1, 1, 602.0 / 603},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(MushafBook::spreadStart(c.page), c.start);
        EXPECT_DOUBLE_EQ(MushafBook::progress(c.page), c.progress);
        EXPECT_EQ(MushafBook::rightLeaves(c.page), c.right);
        EXPECT_EQ(MushafBook::leftLeaves(c.page), c.left);
        EXPECT_EQ(MushafBook::droppingLeaves(c.page), c.dropping);
    }
}

TEST_F(MushafBookGeometry, ShiftKeepsHueAndChroma)
{
    // Reference: Python's colorsys (HLS) with the chroma-keeping saturation rule.
    struct Case {
        // Packed as 0xAARRGGBB; the rows are opaque, and the alpha check below expects 255.
        QRgb in;
        double delta;
        QRgb out;
    };
    // The last two rows reach the extremes: white has no chroma and turns into plain grey, and
    // 0xFF102030 falls below lightness 0, is clamped to black and takes the branch that avoids
    // dividing by 0.
    const Case cases[] = {
        {0xFFF2E2C4, -0.3, 0xFFA59578}, {0xFFFFF8E7, -0.16, 0xFFD6CFBE}, {0xFF1E1E1E, 0.1, 0xFF383838},
        {0xFF804020, 0.2, 0xFFB37353},  {0xFFFFFFFF, -0.5, 0xFF808080},  {0xFF102030, -0.5, 0xFF000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QColor(c.in).name().toStdString());
        const QColor got = MushafBook::shift(QColor::fromRgba(c.in), c.delta);
        // One step of tolerance per channel, for rounding in the conversions to HSL and back.
        EXPECT_NEAR(got.red(), qRed(c.out), 1);
        EXPECT_NEAR(got.green(), qGreen(c.out), 1);
        EXPECT_NEAR(got.blue(), qBlue(c.out), 1);
        EXPECT_EQ(got.alpha(), 255);
    }
    // Alpha has to pass through the HSL round trip unchanged, which opaque inputs could not show.
    QColor halfAlpha(0x80, 0x40, 0x20, 100);
    EXPECT_EQ(MushafBook::shift(halfAlpha, 0.2).alpha(), 100);
}

TEST_F(MushafBookGeometry, PaperColourRules)
{
    const QColor paper(0xFFFFF8E7u);
    // Same paper and delta as the -0.16 row of the shift table, so the red channel must come out
    // as 0xD6; the alpha is then set on top.
    const QColor edge = MushafBook::leafEdge(paper, false);
    EXPECT_NEAR(edge.red(), 0xD6, 1);
    EXPECT_NEAR(edge.alphaF(), 0.55, 0.005);
    EXPECT_FALSE(MushafBook::spineLight(true).has_value());
    ASSERT_TRUE(MushafBook::spineLight(false).has_value());
    EXPECT_NEAR(MushafBook::spineLight(false)->alphaF(), 0.25, 0.005);
    // A dark background is returned untouched, so exact equality holds without a tolerance.
    EXPECT_EQ(MushafBook::desk(QColor(0xFF1E1E1Eu), true), QColor(0xFF1E1E1Eu));
    // A light background is darkened by 0.3, which is the first row of the shift table.
    const QColor desk = MushafBook::desk(QColor(0xFFF2E2C4u), false);
    EXPECT_NEAR(desk.red(), 0xA5, 1);
    EXPECT_NEAR(desk.green(), 0x95, 1);
    EXPECT_NEAR(desk.blue(), 0x78, 1);
}

} // namespace
} // namespace mushafcore
