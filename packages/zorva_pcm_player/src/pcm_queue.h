#pragma once
// What the application's thread and the audio thread share: the ring and the stream's
// channel count behind one lock. The application's side takes the lock and waits, for
// short copies only; the audio thread only tries it and plays silence when it is busy,
// so a late writer never makes the speaker stall.

#include "byte_ring.h"

#include <cstdint>
#include <mutex>

namespace zorva::pcm {

class PcmQueue {
public:
    // A new empty ring of 500 ms for this format.
    void reset(int sampleRate, int channels);
    // Appends the bytes: how many the ring holds afterwards.
    int write(const std::uint8_t* bytes, int length);
    // Empties the ring; its storage stays.
    void flush();
    int queuedBytes();
    int channels();

    // The audio thread's step: `frames` frames of `outputChannels` interleaved floats
    // into `out`, each sample v of the ring as v / 32768, and silence from the first
    // frame the ring could not give. The frames taken from the ring: 0 when it was dry
    // or its lock busy. Allocates nothing and never waits.
    int render(float* out, int frames, int outputChannels);

    // For tests that make the lock busy as the application's thread would.
    std::mutex& lockForTesting() { return m_lock; }

private:
    std::mutex m_lock;
    ByteRing m_ring;
    int m_channels = 1;
};

} // namespace zorva::pcm
