#pragma once
// The player's ring of PCM bytes: a fixed capacity, filled at the back and drained at
// the front. When a write does not fit, the oldest audio goes, in whole frames so the
// channels stay in step: a live stream plays late audio never, not late.

#include <cstdint>
#include <vector>

namespace zorva::pcm {

class ByteRing {
public:
    // An empty ring of no capacity, which stores nothing: the player's before its first start.
    ByteRing() = default;
    // `capacity` zero bytes; `alignment` bytes to a frame (channels x 2).
    ByteRing(int capacity, int alignment);

    int capacity() const { return static_cast<int>(m_storage.size()); }
    int alignment() const { return m_alignment; }
    int head() const { return m_head; }
    int count() const { return m_count; }

    // Appends `length` bytes. More than the capacity: only the last `capacity` bytes.
    // No room: the oldest whole frames make it.
    void append(const std::uint8_t* bytes, int length);
    // The oldest byte, taken out of the ring. The ring must hold one.
    std::uint8_t take();
    // Holds nothing again; the storage stays.
    void clear();

private:
    std::vector<std::uint8_t> m_storage;
    int m_alignment = 1;
    int m_head = 0;
    int m_count = 0;
};

// The bytes of 500 ms of `channels` channels of 16-bit samples at `sampleRate` Hz:
// 16,000 for 16,000 Hz mono. 0 when either is not above 0 or the size passes 2^31.
int ringCapacity(std::int64_t sampleRate, std::int64_t channels);

} // namespace zorva::pcm
