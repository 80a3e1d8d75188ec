/*
 * Checks the three menu rules through tables and single calls, with no window or fixture. Each
 * table row carries a label that is printed when it fails, so a broken case can be found without
 * counting rows.
 */
#include "mushafcore/ayah_menu_rules.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

// The corner cases pass through both the side choice and the clamp. For the tap at (998, 798),
// left of it is 652, which the clamp brings to 650; below it would be 804, past 390, so the card
// flips to 392 and is then clamped to 390.
TEST(AyahMenuRules, CardStandsBesideTheTapInsideTheSafeArea)
{
    struct Case {
        const char* what;
        QSizeF window;
        QMarginsF insets;
        QPointF tap;
        // The height the content asks for; the expected height is smaller when the window cannot
        // hold it, as with 1000 in a 500 high window, which gives 480.
        qreal content;
        QRectF expected;
    };
    // Worked by hand from the placement rule: width min(340, W - L - R - 20), a
    // 6 px gap to the tap, 10 px inside the safe area.
    const Case cases[] = {
        {"room left and below", {1000, 800}, {}, {500, 300}, 400, {154, 306, 340, 400}},
        {"near the left edge: to the right", {1000, 800}, {}, {100, 300}, 400, {106, 306, 340, 400}},
        {"near the bottom: above", {1000, 800}, {}, {500, 700}, 400, {154, 294, 340, 400}},
        {"top-left corner: clamped", {1000, 800}, {}, {2, 2}, 400, {10, 10, 340, 400}},
        {"corner with insets", {1000, 800}, {20, 30, 0, 0}, {2, 2}, 400, {30, 40, 340, 400}},
        {"bottom-right corner", {1000, 800}, {}, {998, 798}, 400, {650, 390, 340, 400}},
        {"right inset pushes it in", {1000, 800}, {0, 0, 100, 0}, {80, 100}, 200, {86, 106, 340, 200}},
        {"narrow window", {300, 800}, {}, {150, 100}, 400, {10, 106, 280, 400}},
        {"narrow with insets", {400, 800}, {30, 0, 30, 0}, {200, 100}, 100, {40, 106, 320, 100}},
        {"no width left", {15, 800}, {}, {5, 100}, 100, {10, 106, 0, 100}},
        {"taller than the window: scrolls", {1000, 500}, {}, {500, 300}, 1000, {154, 10, 340, 480}},
        {"bottom inset", {1000, 800}, {0, 0, 0, 100}, {500, 500}, 300, {154, 194, 340, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ayahMenuPlacement(c.window, c.insets, c.tap, c.content), c.expected) << c.what;
}

TEST(AyahMenuRules, VideoCoversOneSurahFromItsSmallestToItsLargestAyah)
{
    // The largest ayah stands in the middle, so taking the last entry as the end would give 5
    // instead of 7.
    EXPECT_EQ(videoRangeOf({{2, 3}, {2, 7}, {2, 5}}, true), (VideoRange{2, 3, 7}));
    EXPECT_EQ(videoRangeOf({{36, 12}}, true), (VideoRange{36, 12, 12}));
    // Neighbouring ayahs across a surah boundary still give no range.
    EXPECT_EQ(videoRangeOf({{2, 286}, {3, 1}}, true), std::nullopt);
    // The first and last entries share surah 3; only a check of every entry finds the 2 between
    // them.
    EXPECT_EQ(videoRangeOf({{3, 1}, {2, 286}, {3, 2}}, true), std::nullopt);
    EXPECT_EQ(videoRangeOf({}, true), std::nullopt);
    // A valid selection is still turned down while the video slots are not filled.
    EXPECT_EQ(videoRangeOf({{2, 3}, {2, 7}}, false), std::nullopt);
}

// Pending, failed and zero counts run with the flag both ways, which shows that it changes the
// zero row and leaves the other two alone.
TEST(AyahMenuRules, CountedRowFollowsItsCount)
{
    using B = CountedRowLook::Badge;
    using T = CountedRowLook::Title;
    struct Case {
        const char* what;
        // Written in the order complete, failed, value.
        CountOutcome count;
        bool hideWhenNone;
        CountedRowLook expected;
    };
    const Case cases[] = {
        {"pending", {false, false, std::nullopt}, false, {true, B::spinner, T::loading, false}},
        {"pending, hidden when none", {false, false, std::nullopt}, true, {true, B::spinner, T::loading, false}},
        {"failed", {true, true, std::nullopt}, false, {true, B::icon, T::plain, true}},
        {"failed, hidden when none", {true, true, std::nullopt}, true, {true, B::icon, T::plain, true}},
        {"no value", {true, false, std::nullopt}, true, {true, B::icon, T::plain, true}},
        {"zero", {true, false, 0}, false, {true, B::icon, T::none, false}},
        {"zero, hidden when none", {true, false, 0}, true, {false, B::icon, T::none, false}},
        {"some", {true, false, 4}, false, {true, B::icon, T::count, true}},
        {"some, hidden when none", {true, false, 1}, true, {true, B::icon, T::count, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countedRowLook(c.count, c.hideWhenNone), c.expected) << c.what;
}

} // namespace
} // namespace mushafcore
