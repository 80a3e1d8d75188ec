/*
 * Stores bytes in a fixed vector addressed by a head index and a count, so a full ring and an
 * empty one stay distinct even though the write position is the same. Nothing here locks; PcmQueue
 * holds its lock around its calls on the shared ring.
 */
#include "byte_ring.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zorva::pcm {

ByteRing::ByteRing(int capacity, int alignment)
    : m_storage(static_cast<std::size_t>(std::max(capacity, 0)), 0), m_alignment(std::max(alignment, 1))
{
}

void ByteRing::append(const std::uint8_t* bytes, int length)
{
    const int capacity = this->capacity();
    if (capacity == 0 || length <= 0 || !bytes)
        return;
    if (length > capacity) {
        bytes += length - capacity;
        length = capacity;
    }
    const int excess = m_count + length - capacity;
    if (excess > 0) {
        // Rounds up to whole frames: 3 bytes too many at alignment 4 drop 4. The min keeps the
        // count from going negative when less than that is held.
        const int frames = (excess + m_alignment - 1) / m_alignment;
        const int dropped = std::min(frames * m_alignment, m_count);
        m_head = (m_head + dropped) % capacity;
        m_count -= dropped;
    }
    const int tail = (m_head + m_count) % capacity;
    // Copies up to the storage's end, then the rest from index 0: capacity 10, tail 6 and length 6
    // give 4 and 2.
    const int first = std::min(length, capacity - tail);
    std::memcpy(m_storage.data() + tail, bytes, static_cast<std::size_t>(first));
    std::memcpy(m_storage.data(), bytes + first, static_cast<std::size_t>(length - first));
    m_count += length;
}

std::uint8_t ByteRing::take()
{
    const std::uint8_t byte = m_storage[static_cast<std::size_t>(m_head)];
    m_head = (m_head + 1) % capacity();
    --m_count;
    return byte;
}

void ByteRing::clear()
{
    m_head = 0;
    m_count = 0;
}

int ringCapacity(std::int64_t sampleRate, std::int64_t channels)
{
    if (sampleRate <= 0 || channels <= 0 || sampleRate > std::numeric_limits<std::int32_t>::max() ||
        channels > std::numeric_limits<std::int32_t>::max())
        return 0;
    // Halving before multiplying keeps whole frames: 11025 Hz mono gives 5512 frames, 11024 bytes.
    const std::int64_t bytes = (sampleRate * 500 / 1000) * channels * 2;
    return bytes > std::numeric_limits<int>::max() ? 0 : static_cast<int>(bytes);
}

} // namespace zorva::pcm
