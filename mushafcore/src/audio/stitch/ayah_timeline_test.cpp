/*
 * Checks the lookups by position and by uq on small tables written by hand, so no sound is
 * decoded. The expected times follow from sample numbers and rate alone. The borders between rows
 * get the closest look, since one sample of rounding there picks the wrong ayah.
 */
#include "mushafcore/ayah_timeline.h"

#include <gtest/gtest.h>

using namespace mushafcore;
using namespace std::chrono_literals;

namespace {

// Rows at 44100 Hz: a basmalah entry (uq 0), then ayahs 10, 11, 12 tiling the file.
StitchedClip clip44k()
{
    // A row holds uq, first sample, end sample and rate, and its end is the next row's start. The
    // starts are 0, 1, 2 and 2.5 s and the clip ends at 3.5 s.
    return StitchedClip{QStringLiteral("/c.mp3"),
                        {{0, 0, 44100, 44100}, {10, 44100, 88200, 44100}, {11, 88200, 110250, 44100},
                         {12, 110250, 154350, 44100}},
                        44100,
                        2,
                        QStringLiteral("v1:4")};
}

TEST(AyahTimeline, PositionsMapToTheRowThatStartsAtOrBeforeThem)
{
    const AyahTimeline timeline(clip44k());
    struct Case {
        Micros position;
        int uq;
    };
    const Case cases[] = {
        {-5s, 0},          // before the file: the first row
        {0us, 0},
        {999977us, 0},     // sample 44099
        {1000000us, 10},   // the exact first sample of ayah 10
        {999989us, 10},    // 44099.5 rounds up to 44100
        {2499980us, 11},   // sample 110249
        {2500000us, 12},   // 110250 exactly
        {3500000us, 12},   // the end
        {60s, 12},         // past the end: the last row
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeline.ayahAt(c.position).uq, c.uq) << c.position.count();

    // At 44100 Hz, 22 µs is sample 1 (0.97 rounds up) and 11 µs is sample 0.
    const AyahTimeline fine(StitchedClip{QString(), {{1, 0, 1, 44100}, {2, 1, 10, 44100}}, 44100, 1, QString()});
    // The first row is a single sample long, so rounding the wrong way lands in the other row.
    EXPECT_EQ(fine.ayahAt(22us).uq, 2);
    EXPECT_EQ(fine.ayahAt(11us).uq, 1);
}

TEST(AyahTimeline, AyahBoundsNeighboursAndClamping)
{
    const AyahTimeline timeline(clip44k());
    EXPECT_EQ(timeline.duration(), 3500000us);
    EXPECT_EQ(timeline.clampPosition(-1us), 0us);
    EXPECT_EQ(timeline.clampPosition(1234us), 1234us);
    EXPECT_EQ(timeline.clampPosition(4s), 3500000us);
    EXPECT_EQ(timeline.remainingAfter(3s), 500000us);
    // A position before the clip counts as its start, so 3.5 s remain and not 6.5 s.
    EXPECT_EQ(timeline.remainingAfter(-3s), 3500000us);

    EXPECT_EQ(timeline.startOf(11), 2000000us);
    EXPECT_EQ(timeline.endOf(11), 2500000us);
    EXPECT_EQ(timeline.seekTargetFor(12), 2500000us);
    EXPECT_FALSE(timeline.startOf(0)) << "entries that are not ayahs have no lookup";
    EXPECT_FALSE(timeline.startOf(99));

    EXPECT_EQ(timeline.nextAyahUQ(10), 11);
    EXPECT_EQ(timeline.previousAyahUQ(11), 10);
    EXPECT_FALSE(timeline.previousAyahUQ(10)) << "the basmalah entry before it is no ayah";
    EXPECT_FALSE(timeline.nextAyahUQ(12));
    EXPECT_FALSE(timeline.nextAyahUQ(99));

    const auto forward = timeline.boundsOf(10, 12);
    ASSERT_TRUE(forward);
    EXPECT_EQ(forward->first, 1000000us);
    EXPECT_EQ(forward->second, 3500000us);
    // The two ends may be given in either order.
    EXPECT_EQ(timeline.boundsOf(12, 10), forward);
    EXPECT_EQ(timeline.boundsOf(11, 11), (std::pair<Micros, Micros>(2000000us, 2500000us)));
    EXPECT_FALSE(timeline.boundsOf(20, 30));
    EXPECT_FALSE(timeline.boundsOf(-3, 0)) << "only ayahs count";

    // The count covers all four rows, and the first number is the basmalah's 0.
    EXPECT_EQ(timeline.toString(), QStringLiteral("AyahTimeline(0..12, 4 آية, 3500ms)"));
}

TEST(AyahTimeline, RepeatedUqMapsToItsLaterRow)
{
    const AyahTimeline timeline(
        StitchedClip{QString(), {{5, 0, 100, 1000}, {6, 100, 200, 1000}, {5, 200, 300, 1000}}, 1000, 1, QString()});
    // At 1000 Hz a sample is 1 ms, so the last row's start at 200 is 200000 µs. Nothing follows
    // that row, and the one before it is 6.
    EXPECT_EQ(timeline.startOf(5), 200000us);
    EXPECT_FALSE(timeline.nextAyahUQ(5));
    EXPECT_EQ(timeline.previousAyahUQ(5), 6);
}

TEST(AyahTimeline, ClipWithoutRowsHasNoTimeline)
{
    EXPECT_THROW(AyahTimeline(StitchedClip{}), std::invalid_argument);
}

TEST(AyahTimeline, SpanMeasuresWithinItself)
{
    const AyahSpan span{2s, 5s};
    EXPECT_EQ(span.length(), 3s);
    // Time into the span, held between 0 and its length: 1 s is before it and gives 0, 3 s is 1 s
    // in, and 9 s stops at 3 s.
    EXPECT_EQ(span.within(1s), 0s);
    EXPECT_EQ(span.within(3s), 1s);
    EXPECT_EQ(span.within(9s), 3s);
}

TEST(StitchedTimelineSet, ChunksAreAppendedInOrder)
{
    StitchedClip second = clip44k();
    // These rows start at sample 0 again, because a timeline counts within its own clip.
    second.ayat = {{13, 0, 100, 44100}, {14, 100, 200, 44100}};
    StitchedTimelineSet set = StitchedTimelineSet::ofClips({clip44k()});
    EXPECT_EQ(set.lastAyahUQ(), 12);
    set.appendClip(second);
    ASSERT_EQ(set.timelines().size(), 2u);
    EXPECT_EQ(set.timelines()[1].firstAyahUQ(), 13);
    // The last ayah of the set moves on with the clip just appended.
    EXPECT_EQ(set.lastAyahUQ(), 14);
}

} // namespace
