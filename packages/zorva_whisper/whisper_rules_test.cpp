/*
 * Pins down the small rules around decoding: how many tokens and encoder frames a sample count
 * earns, when a repeating tail of tokens is cut off, and how segments are gathered into one text.
 * The first three tests call free functions on plain values and arrays, so no model is loaded. The
 * last two drive a TextBuffer, which is cleared before the first segment goes in and is then
 * checked through its data, length and capacity. An allocator with a countdown plays out the loss
 * of memory.
 */
#include "whisper_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zorva::whisper;

namespace {

TEST(WhisperRulesTest, DecodingLimitsFollowTheSampleCount)
{
    struct Case {
        uint32_t samples;
        int32_t maxTokens;
        int32_t audioContext;
    };
    // 30 tokens and 50 encoder frames per second, both rounded up; the frames kept
    // between 462 and 1,450, then 50 more.
    for (const Case& c : {Case{1, 9, 512}, Case{16000, 38, 512}, Case{147840, 286, 512}, Case{147841, 286, 513},
                          Case{160000, 308, 550}, Case{480000, 908, 1500}}) {
        // The token limit carries 8 on top of the rounded-up rate: 1 sample gives 1 + 8 = 9, and
        // 16,000 give 30 + 8 = 38. 147,840 samples are exactly 462 frames, the lower bound, so one
        // sample more moves the context from 512 to 513.
        EXPECT_EQ(maxTokensFor(c.samples), c.maxTokens) << c.samples;
        EXPECT_EQ(audioContextFor(c.samples), c.audioContext) << c.samples;
    }
}

// Scores of a five-entry vocabulary whose end-of-text token is 3.
struct StopperCase {
    std::vector<int32_t> tokens;
    bool stops;
};

TEST(WhisperRulesTest, ABlockSaidThreeTimesLeavesOnlyEndOfText)
{
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<StopperCase> cases = {
        {{7, 7, 7}, true},                       // x x x
        {{1, 2, 1, 2, 1, 2}, true},              // x y x y x y
        {{1, 2, 1, 2}, false},                   // twice is not yet a loop
        {{7, 7}, false},                         // fewer than three tokens
        {{5, 1, 2, 1, 2, 1, 2}, true},           // the loop only at the end counts
        {{1, 2, 1, 2, 1, 2, 5}, false},          // ... and it has been left
        {{1, 2, 3, 1, 2, 4, 1, 2, 3}, false},    // near misses
    };
    for (const StopperCase& c : cases) {
        std::vector<float> logits = {0.5f, 1.5f, -2.0f, 0.25f, 3.0f};
        // stopRepeats edits the scores in place, so the comparison needs a copy.
        const std::vector<float> before = logits;
        EXPECT_EQ(stopRepeats(c.tokens.data(), int(c.tokens.size()), logits.data(), 5, 3), c.stops);
        for (int token = 0; token < 5; ++token) {
            // Token 3 keeps its 0.25 although token 4 had 3.0: with the others at minus infinity
            // it is the only choice left.
            if (c.stops && token != 3)
                EXPECT_EQ(logits[size_t(token)], -inf) << token;
            else
                EXPECT_EQ(logits[size_t(token)], before[size_t(token)]) << token;
        }
    }
}

TEST(WhisperRulesTest, BlocksUpToSixteenTokensAreCaughtButNotLonger)
{
    for (int period : {16, 17}) {
        std::vector<int32_t> tokens;
        // The ids within a block all differ, so no shorter block repeats; three rounds make 48
        // tokens for 16 and 51 for 17.
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < period; ++i)
                tokens.push_back(100 + i);
        std::vector<float> logits(200, 1.0f);
        EXPECT_EQ(stopRepeats(tokens.data(), int(tokens.size()), logits.data(), 200, 0), period == 16) << period;
        EXPECT_EQ(logits[0], 1.0f) << "end of text keeps its score";
    }
}

TEST(WhisperRulesTest, SegmentsJoinWithOneSpaceAndEmptyOnesAddNothing)
{
    TextBuffer text;
    ASSERT_TRUE(text.clear());
    EXPECT_EQ(text.capacity, 256u);
    // The cast gives the list one element type; a bare nullptr would stop its deduction.
    for (const char* segment : {"A", "", static_cast<const char*>(nullptr), "B"})
        ASSERT_TRUE(text.appendSegment(segment));
    EXPECT_EQ(std::string(text.data), "A B");
    EXPECT_EQ(text.length, 3u);
    // Segments keep their own spaces: nothing is trimmed.
    ASSERT_TRUE(text.appendSegment(" c "));
    EXPECT_EQ(std::string(text.data), "A B  c ");
}

TEST(WhisperRulesTest, TheBufferDoublesAndKeepsItsTextWhenMemoryRunsOut)
{
    TextBuffer text;
    ASSERT_TRUE(text.clear());
    const std::string segment(300, 'x');
    ASSERT_TRUE(text.appendSegment(segment.c_str()));
    EXPECT_EQ(text.capacity, 512u);
    ASSERT_TRUE(text.appendSegment(segment.c_str()));
    EXPECT_EQ(text.capacity, 1024u) << "601 bytes and a NUL after doubling twice";

    // Static, so that the captureless lambdas can reach it.
    static int allowed = 0;
    allowed = 1;
    // The first call reaches realloc and later ones get null, with the old block left untouched as
    // after a failed realloc.
    TextBuffer tight([](void* old, std::size_t size) -> void* { return allowed-- > 0 ? std::realloc(old, size) : nullptr; });
    ASSERT_TRUE(tight.clear());
    ASSERT_TRUE(tight.appendSegment("first"));
    // 5 + 1 + 300 bytes and a NUL make 307.
    EXPECT_FALSE(tight.appendSegment(segment.c_str())) << "growing past 256 bytes fails";
    EXPECT_EQ(std::string(tight.data), "first");
    EXPECT_EQ(tight.capacity, 256u);

    allowed = 0;
    TextBuffer none([](void* old, std::size_t size) -> void* { return allowed-- > 0 ? std::realloc(old, size) : nullptr; });
    EXPECT_FALSE(none.clear()) << "not even the first byte";
}

} // namespace
