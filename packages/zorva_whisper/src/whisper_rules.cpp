/*
 * Derives decoding limits from a count of 16 kHz samples, stops a decoder that repeats itself, and
 * joins segments into one C string. The limits and the repeat check keep no state. The text
 * buffer's data is null until clear or an append allocates it, so clear comes before the text is
 * read.
 */
#include "whisper_rules.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace zorva::whisper {

namespace {

constexpr uint64_t kRulesSampleRate = 16000;
constexpr int kLongestRepeatedBlock = 16;

uint64_t ceilPerSecond(uint64_t perSecond, uint32_t samples)
{
    // Adding 15,999 before dividing rounds up: at 30 per second, 1 sample gives 1 and 480,000 give
    // 900. The 64-bit product cannot wrap.
    return (perSecond * samples + kRulesSampleRate - 1) / kRulesSampleRate;
}

} // namespace

int32_t maxTokensFor(uint32_t samples) { return int32_t(ceilPerSecond(30, samples) + 8); }

int32_t audioContextFor(uint32_t samples)
{
    uint64_t frames = ceilPerSecond(50, samples);
    // One second gives 50 frames, raised to 462, so 512 in the end; 30 s give 1,500, lowered to
    // 1,450, so 1,500.
    if (frames < 462)
        frames = 462;
    if (frames > 1450)
        frames = 1450;
    return int32_t(frames + 50);
}

bool stopRepeats(const int32_t* tokens, int count, float* logits, int vocabulary, int32_t endOfText)
{
    if (count < 3)
        return false;
    for (int period = 1; period <= kLongestRepeatedBlock && 3 * period <= count; ++period) {
        bool repeated = true;
        // Matching 2p ids with those p places earlier proves three equal blocks: for 7 9 7 9 7 9
        // and p = 2, four comparisons.
        for (int k = 0; k < 2 * period && repeated; ++k)
            repeated = tokens[count - 1 - k] == tokens[count - 1 - k - period];
        if (!repeated)
            continue;
        for (int token = 0; token < vocabulary; ++token) {
            if (token != endOfText)
                logits[token] = -std::numeric_limits<float>::infinity();
        }
        return true;
    }
    return false;
}

TextBuffer::TextBuffer(Reallocate allocator) : reallocate(allocator ? allocator : &std::realloc) {}

TextBuffer::~TextBuffer() { std::free(data); }

bool TextBuffer::reserve(std::size_t need)
{
    if (capacity >= need + 1)
        return true;
    std::size_t grown = capacity ? capacity : kFirstCapacity;
    while (grown < need + 1)
        grown *= 2;
    // Kept apart from data, because a failed realloc leaves the old block allocated and still
    // owned here.
    void* moved = reallocate(data, grown);
    if (!moved)
        return false;
    data = static_cast<char*>(moved);
    capacity = grown;
    return true;
}

bool TextBuffer::clear()
{
    if (!reserve(0))
        return false;
    data[0] = '\0';
    length = 0;
    return true;
}

bool TextBuffer::appendSegment(const char* segment)
{
    if (!segment || !*segment)
        return true;
    const std::size_t size = std::strlen(segment);
    const std::size_t separator = length > 0 ? 1 : 0;
    // Room for a separator whether or not one is written: the rule stays one line.
    if (!reserve(length + 1 + size))
        return false;
    if (separator)
        data[length++] = ' ';
    std::memcpy(data + length, segment, size);
    length += size;
    data[length] = '\0';
    return true;
}

} // namespace zorva::whisper
