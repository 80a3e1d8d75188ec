/*
 * Pins the timeline arithmetic to worked numbers: windows that meet and share a fade, a span
 * divided by weight, a whole plan built from both, and the ayah timings and total length that feed
 * it.
 */
#include "features/ayah_video/ayah_video_timeline.h"

#include <gtest/gtest.h>

using namespace zorva;

namespace {

// Joined into text so that a failing comparison prints readable windows.
std::string shownWindows(const QList<VideoWindow>& windows)
{
    QStringList texts;
    for (const VideoWindow& window : windows)
        texts.append(window.toString());
    return texts.join(u"; ").toStdString();
}

AyahVideoPart timelinePart(std::optional<int> number, std::map<AyahVideoCommentary, QList<QString>> pages = {})
{
    return {number, QStringLiteral("text"), std::move(pages)};
}

} // namespace

TEST(AyahVideoTimelineTest, SequenceWindowsTable)
{
    struct Case {
        const char* what;
        QList<int64_t> starts;
        int64_t end;
        int64_t cap;
        int64_t from;
        QList<VideoWindow> expected;
    };
    // After the name come the starts, end, cap and from. In the first row the fade-in is min(320,
    // 800 - 0) = 320, which opens the window at 480, and the fade-out, 5900 / 3, is capped to 320.
    // In the row that starts before its own window, 100 - 200 is negative, so there is no fade-in,
    // and the fade-out is 400 / 3 = 133.
    const Case cases[] = {
        {"one ayah of 5000 ms", {800}, 6700, 320, 0, {{480, 6700, 320, 320}}},
        {"two ayat, the second from where the first ends", {800, 3800}, 5300, 320, 0,
         {{480, 3480, 320, 320}, {3480, 5300, 320, 320}}},
        {"600 ms apart fades over 200", {800, 1400}, 3000, 320, 0, {{480, 1200, 320, 200}, {1200, 3000, 200, 320}}},
        {"2 ms apart fades over nothing", {800, 802}, 2000, 320, 0, {{480, 802, 320, 0}, {802, 2000, 0, 320}}},
        {"a negative gap fades over nothing", {900, 800}, 2000, 320, 0, {{580, 800, 320, 0}, {800, 2000, 0, 320}}},
        {"a start before the window's own start", {100}, 500, 320, 200, {{100, 500, 0, 133}}},
        {"nothing to place", {}, 500, 320, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownWindows(sequenceWindows(c.starts, c.end, c.cap, c.from)), shownWindows(c.expected)) << c.what;
    EXPECT_EQ((VideoWindow{480, 3480, 320, 320}.toString()), u"VideoWindow(480\u20133480, in 320, out 320)"_qs);
}

TEST(AyahVideoTimelineTest, SettleTimesShareTheSpanByWeight)
{
    // The span is 2680 and the weights sum to 400: the second start is 800 + 2680 * 200 / 400 =
    // 2140, the third 800 + 2680 * 300 / 400 = 2810.
    EXPECT_EQ(settleTimes(800, 3480, {200, 100, 100}), (QList<int64_t>{800, 2140, 2810}));
    EXPECT_EQ(settleTimes(800, 3480, {0, 0}), (QList<int64_t>{800, 800}));
    // An end before the start counts as an empty span.
    EXPECT_EQ(settleTimes(800, 700, {5, 5}), (QList<int64_t>{800, 800}));
}

TEST(AyahVideoTimelineTest, PlanPutsPagesUnderTheirAyah)
{
    const QList<AyahTiming> timings{{800, 3800}, {3800, 4400}};
    const QList<QString> pages{QString(200, u'a'), QString(100, u'b'), QString(100, u'c')};
    // The request asked muyassar first; the plan still lists english first.
    const AyahVideoPlan plan = planAyahVideo(
        timings, 5300,
        {timelinePart(1, {{AyahVideoCommentary::muyassar, {u"m"_qs}}, {AyahVideoCommentary::english, pages}}),
         timelinePart(2, {{AyahVideoCommentary::muyassar, {}}})});
    ASSERT_EQ(plan.ayat.size(), 2);
    EXPECT_EQ(plan.ayat[0].window, (VideoWindow{480, 3480, 320, 320}));
    EXPECT_EQ(plan.ayat[1].window, (VideoWindow{3480, 5300, 320, 320}));
    // Three english pages and one muyassar; the second ayah's empty page list adds none.
    ASSERT_EQ(plan.pages.size(), 4);
    // The pages settle at 800, 2140 and 2810. The first gap, 1340 / 3 = 446, is capped to 420, so
    // two windows meet at 1720; the next, 670 / 3 = 223, makes them meet at 2587. The first
    // fade-in is 320, not 420, because the ayah's window opens only 320 ms before its start.
    EXPECT_EQ(shownWindows({plan.pages[0].window, plan.pages[1].window, plan.pages[2].window}),
              shownWindows({{480, 1720, 320, 420}, {1720, 2587, 420, 223}, {2587, 3480, 223, 223}}));
    EXPECT_EQ(plan.pages[2].text, pages[2]);
    EXPECT_EQ(plan.pages[3].commentary, AyahVideoCommentary::muyassar);
    EXPECT_EQ(plan.pages[3].ayahIndex, 0);
    // A lone page fills its ayah's whole window; its fade-out, 2680 / 3 = 893, is capped to 420.
    EXPECT_EQ(plan.pages[3].window, (VideoWindow{480, 3480, 320, 420}));
}

TEST(AyahVideoTimelineTest, BasmalaAndMissingKindsGetNoPages)
{
    const AyahVideoPlan plan = planAyahVideo(
        reciterAyahTimings({1000, 1000, 1000}), 4700,
        {timelinePart(std::nullopt), timelinePart(1), timelinePart(2, {{AyahVideoCommentary::english, {u"e"_qs}}})});
    EXPECT_EQ(plan.ayat.size(), 3);
    EXPECT_FALSE(plan.ayat[0].number.has_value());
    ASSERT_EQ(plan.pages.size(), 1);
    // The index counts every ayah in the plan, those without pages included.
    EXPECT_EQ(plan.pages[0].ayahIndex, 2);
}

TEST(AyahVideoTimelineTest, AyahTimingsFromClipsAndMarks)
{
    EXPECT_EQ(reciterAyahTimings({3000, 600}), (QList<AyahTiming>{{800, 3800}, {3800, 4400}}));
    // Two marks give the bounds 0, 1200, 2500 and 4000, so three parts, each shifted by the 800 ms
    // lead-in.
    EXPECT_EQ(ownVoiceAyahTimings({1200, 2500}, 4000), (QList<AyahTiming>{{800, 2000}, {2000, 3300}, {3300, 4800}}));
    EXPECT_EQ(ayahVideoTotalMs({{800, 4400}}), 5300);
    // The limit's edge: a recitation ending at 599,100 ms makes exactly ten minutes.
    EXPECT_EQ(ayahVideoTotalMs({{800, 599100}}), kAyahVideoLongestMs);
    EXPECT_GT(ayahVideoTotalMs({{800, 599101}}), kAyahVideoLongestMs);
}
