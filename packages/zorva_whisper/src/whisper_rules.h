#pragma once
// The decisions of the speech plug-in that do not need the engine: the decoding limits
// taken from the sample count, the repetition stopper applied to the scores, and the
// growing text buffer the segments are joined into. Plain C++, so the tests drive
// them with fake scores and texts.

#include <cstddef>
#include <cstdint>

namespace zorva::whisper {

// 30 tokens per second of audio, rounded up, plus 8.
int32_t maxTokensFor(uint32_t samples);
// Encoder frames of 20 ms for the audio, kept between 462 and 1,450, plus 50.
int32_t audioContextFor(uint32_t samples);

// When the last 3p token ids are one block of p ids said three times (p from 1 to 16),
// every score but the end-of-text one becomes minus infinity. True when it did.
bool stopRepeats(const int32_t* tokens, int count, float* logits, int vocabulary, int32_t endOfText);

using Reallocate = void* (*)(void*, std::size_t);

// A NUL-terminated text buffer that starts at 256 bytes and doubles. Its allocator is
// realloc unless one is given (a failing one shows what a full memory does).
struct TextBuffer {
    static constexpr std::size_t kFirstCapacity = 256;

    char* data = nullptr;
    std::size_t capacity = 0;
    std::size_t length = 0;
    Reallocate reallocate;

    explicit TextBuffer(Reallocate allocator = nullptr);
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    ~TextBuffer();

    // Room for `need` bytes of text and its NUL; false (buffer unchanged) when
    // allocation failed.
    bool reserve(std::size_t need);
    // Empties the text; false when not even one byte could be had.
    bool clear();
    // Adds one segment, after a space when text is already there; empty segments add
    // nothing. False when the buffer could not grow (what was there stays, terminated).
    bool appendSegment(const char* segment);
};

} // namespace zorva::whisper
