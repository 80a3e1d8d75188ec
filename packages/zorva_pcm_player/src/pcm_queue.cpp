/*
 * Shares one ByteRing between the thread that writes and controls it and the audio thread that
 * renders. The other methods wait for the lock, while render only tries it and fills with silence
 * whatever it could not read. The ring and its channel count change under one lock, because render
 * works out the frame size from that count.
 */
#include "pcm_queue.h"

#include <algorithm>

namespace zorva::pcm {

void PcmQueue::reset(int sampleRate, int channels)
{
    // Allocated before locking, so render's try does not fail for that long.
    ByteRing ring(ringCapacity(sampleRate, channels), channels * 2);
    const std::lock_guard guard(m_lock);
    m_channels = channels;
    m_ring = std::move(ring);
}

int PcmQueue::write(const std::uint8_t* bytes, int length)
{
    const std::lock_guard guard(m_lock);
    m_ring.append(bytes, length);
    return m_ring.count();
}

void PcmQueue::flush()
{
    const std::lock_guard guard(m_lock);
    m_ring.clear();
}

int PcmQueue::queuedBytes()
{
    const std::lock_guard guard(m_lock);
    return m_ring.count();
}

int PcmQueue::channels()
{
    const std::lock_guard guard(m_lock);
    return m_channels;
}

int PcmQueue::render(float* out, int frames, int outputChannels)
{
    if (frames <= 0 || outputChannels <= 0)
        return 0;
    int done = 0;
    // When the lock is busy, done stays 0: the whole period is silent and the queued bytes wait
    // for a later one.
    if (m_lock.try_lock()) {
        const int channels = m_channels;
        const int frameBytes = channels * 2;
        while (done < frames && m_ring.count() >= frameBytes) {
            for (int channel = 0; channel < channels; ++channel) {
                const std::uint8_t low = m_ring.take();
                const std::uint8_t high = m_ring.take();
                // Low byte first: 0x00, 0xC0 becomes -16384, played as -0.5.
                const auto sample = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
                // Channels the output lacks are still taken from the ring, so the next frame
                // starts at its first byte.
                if (channel < outputChannels)
                    out[done * outputChannels + channel] = static_cast<float>(sample) / 32768.0f;
            }
            // An output with more channels than the stream gets silence in the others.
            for (int channel = channels; channel < outputChannels; ++channel)
                out[done * outputChannels + channel] = 0.0f;
            ++done;
        }
        m_lock.unlock();
    }
    std::fill(out + static_cast<std::ptrdiff_t>(done) * outputChannels,
              out + static_cast<std::ptrdiff_t>(frames) * outputChannels, 0.0f);
    return done;
}

} // namespace zorva::pcm
