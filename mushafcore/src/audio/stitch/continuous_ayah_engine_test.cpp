/*
 * Feeds the engine positions by hand and checks the decisions, with no audio played. The first
 * chunk lasts 3500 ms: an entry numbered 0 for 500 ms, then ayahs 1, 2 and 3 of one second each;
 * the second chunk holds ayahs 4 and 5. The engine remembers what it announced, so the order of
 * calls within a test matters.
 */
#include "audio/stitch/continuous_ayah_engine.h"

#include <gtest/gtest.h>

using namespace mushafcore;
using namespace std::chrono_literals;

namespace {

// Rows at 1000 Hz so that one sample is one millisecond.
StitchedClip clipOf(std::initializer_list<std::pair<int, int>> rows)
{
    StitchedClip clip{QStringLiteral("/x.mp3"), {}, 1000, 1, QStringLiteral("fp")};
    // Each row starts where the one before ended: {0, 500}, {1, 1000} become samples 0 to 500 and
    // 500 to 1500.
    qint64 at = 0;
    for (const auto& [uq, ms] : rows) {
        clip.ayat.append({uq, at, at + ms, 1000});
        at += ms;
    }
    return clip;
}

// Ayahs 1, 2 on page 1; 3 on page 2; ayahs 4, 5 (second chunk) on page 3.
int pageOf(int uq)
{
    return uq <= 2 ? 1 : uq == 3 ? 2 : 3;
}

// With lastPage 1 the engine takes page 1 as already shown, so ayahs 1 and 2 bring no page.
ContinuousAyahEngine twoChunks(int lastPage = 1)
{
    auto set = std::make_shared<StitchedTimelineSet>(StitchedTimelineSet::ofClips(
        {clipOf({{0, 500}, {1, 1000}, {2, 1000}, {3, 1000}}), clipOf({{4, 1000}, {5, 1000}})}));
    return ContinuousAyahEngine(set, pageOf, 0, lastPage);
}

TEST(ContinuousAyahEngine, HighlightsEachAyahOnceAndPagesOnlyWhenTheyChange)
{
    ContinuousAyahEngine engine = twoChunks();
    EXPECT_TRUE(engine.onPosition(100ms).isEmpty()) << "the entry that is no ayah";

    ContinuousDecision d = engine.onPosition(600ms);
    EXPECT_EQ(d.highlight, 1);
    EXPECT_FALSE(d.page) << "page 1 is already shown";
    EXPECT_TRUE(engine.onPosition(700ms).isEmpty()) << "the same ayah again";

    d = engine.onPosition(1500ms);
    EXPECT_EQ(d.highlight, 2);
    EXPECT_FALSE(d.page);

    d = engine.onPosition(2600ms);
    EXPECT_EQ(d.highlight, 3);
    EXPECT_EQ(d.page, 2);
    EXPECT_EQ(engine.lastPage(), 2);

    // Only the ayah is forgotten, not the page, so the next decision names ayah 3 without page 2.
    engine.forgetHighlight();
    d = engine.onPosition(2700ms);
    EXPECT_EQ(d.highlight, 3) << "announced again after a seek";
    EXPECT_FALSE(d.page);
}

TEST(ContinuousAyahEngine, ChunkEndsLeadToTheNextChunkAndThenToDone)
{
    ContinuousAyahEngine engine = twoChunks();
    // Announces ayah 3 beforehand, so the decision at the chunk's end is about the end alone.
    engine.onPosition(2600ms);
    ContinuousDecision d = engine.onPosition(engine.timeline().duration(), true);
    EXPECT_TRUE(d.chunkEnd);
    EXPECT_EQ(d.chunk, 1);
    EXPECT_FALSE(d.done);

    // The engine still stands on chunk 0 after proposing chunk 1; positions count from the new
    // chunk's start only once it is set.
    engine.setChunk(1);
    engine.forgetHighlight();
    d = engine.onPosition(0ms);
    EXPECT_EQ(d.highlight, 4);
    EXPECT_EQ(d.page, 3);
    // A position equal to the duration still belongs to the last ayah, so highlight and chunk end
    // arrive in one decision.
    d = engine.onPosition(engine.timeline().duration(), true);
    EXPECT_EQ(d.highlight, 5);
    EXPECT_TRUE(d.chunkEnd);
    EXPECT_TRUE(d.done);
    EXPECT_FALSE(d.chunk);
    EXPECT_EQ(d.toString(), QStringLiteral("ContinuousDecision(highlight: 5, page: null, chunk: null, seek: null, "
                                           "rounds: null, chunkEnd: true, loopEnd: false, done: true)"));
}

TEST(ContinuousAyahEngine, LoopOfThreeRoundsJumpsBackTwiceThenEnds)
{
    ContinuousAyahEngine engine = twoChunks();
    // The arguments are first ayah, rounds, last ayah. The ayahs are given backwards here, and 2
    // to 1 must span the same 500..2500 ms as 1 to 2.
    ASSERT_TRUE(engine.armLoopOverAyat(2, 3, 1));
    EXPECT_EQ(engine.loop()->start, 500ms);
    EXPECT_EQ(engine.loop()->end, 2500ms);
    EXPECT_EQ(engine.loop()->toString(), QStringLiteral("ContinuousLoop(500..2500ms, rounds: 3, left: 3)"));

    engine.onPosition(1500ms);
    // 2500 ms is both the loop's end and the start of ayah 3, which is why the jump back comes
    // with a highlight.
    ContinuousDecision d = engine.onPosition(2500ms);
    EXPECT_EQ(d.seek, 500ms);
    EXPECT_EQ(d.rounds, 2);
    EXPECT_EQ(d.highlight, 3) << "the ayah under the position is still announced";
    EXPECT_FALSE(engine.lastHighlight()) << "a jump forgets the highlight";
    EXPECT_EQ(d.toString(), QStringLiteral("ContinuousDecision(highlight: 3, page: 2, chunk: null, "
                                           "seek: 0:00:00.500000, rounds: 2, chunkEnd: false, loopEnd: false, "
                                           "done: false)"));

    // Positions need not hit the end exactly: 100 ms past it finishes the round just the same.
    d = engine.onPosition(2600ms);
    EXPECT_EQ(d.seek, 500ms);
    EXPECT_EQ(d.rounds, 1);

    d = engine.onPosition(2500ms);
    EXPECT_FALSE(d.seek);
    EXPECT_TRUE(d.loopEnd);
    EXPECT_FALSE(d.chunkEnd);
    EXPECT_FALSE(engine.loop());
    EXPECT_FALSE(engine.onPosition(2500ms).loopEnd) << "a disarmed loop stays disarmed";
}

TEST(ContinuousAyahEngine, LoopEndingWithTheChunkRestartsOrMovesOn)
{
    ContinuousAyahEngine endless = twoChunks();
    // Ayah 3 is the last of its chunk, so the loop's end and the chunk's end fall on the same
    // position.
    ASSERT_TRUE(endless.armLoopOverAyat(3, -1, 3));
    for (int round = 0; round < 5; ++round) {
        const ContinuousDecision d = endless.onPosition(endless.timeline().duration(), true);
        EXPECT_EQ(d.seek, 2500ms);
        EXPECT_EQ(d.rounds, -1);
        EXPECT_FALSE(d.chunkEnd) << "a jump back is no chunk end";
    }

    ContinuousAyahEngine once = twoChunks();
    ASSERT_TRUE(once.armLoopOverAyat(3, 1, 3));
    const ContinuousDecision d = once.onPosition(once.timeline().duration(), true);
    EXPECT_TRUE(d.loopEnd);
    EXPECT_TRUE(d.chunkEnd);
    EXPECT_EQ(d.chunk, 1);
    EXPECT_FALSE(d.done);
}

TEST(ContinuousAyahEngine, EmptyLoopsAreNotArmed)
{
    ContinuousAyahEngine engine = twoChunks();
    engine.armLoop(5s, 9s, 2); // both clamp to the end
    EXPECT_FALSE(engine.loop());
    engine.armLoop(1s, 1s, 2);
    EXPECT_FALSE(engine.loop());
    EXPECT_FALSE(engine.armLoopOverAyat(40, 2, 41));
    // Arms a real loop so that the reversed span below has something to disarm.
    EXPECT_TRUE(engine.armLoopOverAyat(1, 2, 1));
    engine.armLoop(2s, 1s, 2);
    EXPECT_FALSE(engine.loop()) << "an empty span disarms the loop";
}

TEST(ContinuousLoop, RoundsCountDown)
{
    // left includes the round being played: at 2 another follows, at 1 none does.
    ContinuousLoop loop{0us, 1us, 2, 2};
    EXPECT_TRUE(loop.hasAnotherRound());
    loop.consumeRound();
    EXPECT_EQ(loop.roundsLeft(), 1);
    EXPECT_FALSE(loop.hasAnotherRound());
    loop.consumeRound();
    // One call more than there are rounds: the count must stop at 0, since -1 would read as
    // endless.
    loop.consumeRound();
    EXPECT_EQ(loop.roundsLeft(), 0);
    ContinuousLoop endless{0us, 1us, -1, -1};
    endless.consumeRound();
    EXPECT_EQ(endless.roundsLeft(), -1);
    EXPECT_TRUE(endless.hasAnotherRound());
}

} // namespace
