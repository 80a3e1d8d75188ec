#include "byte_ring.h"
#include "pcm_queue.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>

using zorva::pcm::ByteRing;
using zorva::pcm::PcmQueue;
using zorva::pcm::ringCapacity;

namespace {

// Bytes 0, 1, 2, ... (mod 251) so that any byte's place in the written stream is known.
std::vector<uint8_t> ringStreamBytes(int first, int length)
{
    std::vector<uint8_t> bytes(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<uint8_t>((first + i) % 251);
    return bytes;
}

} // namespace

TEST(ByteRingTest, HoldsHalfASecondOfTheStream)
{
    struct Case {
        int rate, channels, bytes;
    };
    for (const Case c : {Case{16000, 1, 16000}, Case{48000, 2, 96000}, Case{44100, 1, 44100}, Case{8000, 2, 16000},
                         Case{11025, 1, 11024}, Case{0, 1, 0}, Case{16000, 0, 0}}) {
        EXPECT_EQ(ringCapacity(c.rate, c.channels), c.bytes) << c.rate << " Hz x " << c.channels;
    }
}

TEST(ByteRingTest, KeepsTheNewestBytesAndDropsWholeFrames)
{
    // Writes of the given sizes, one after another; a negative size takes that many
    // bytes out, as playing does. Whatever the drops, the ring holds the newest part
    // of what was written, oldest first.
    struct Case {
        const char* what;
        int capacity, alignment;
        std::vector<int> steps;
        int count;
    };
    const Case cases[] = {
        {"more than the capacity keeps the last 16,000 bytes", 16000, 2, {20000}, 16000},
        {"a 20 ms frame into a full ring drops the oldest 640", 16000, 2, {16000, 640}, 16000},
        {"three bytes too many in stereo drop one 4-byte frame", 16, 4, {16, 3}, 15},
        {"five too many in stereo drop two frames", 16, 4, {14, 7}, 13},
        {"a drop never passes what is held", 8, 4, {2, 8}, 8},
        {"a write that wraps round the end", 10, 2, {6, -4, 6}, 8},
        {"playing to empty and writing again", 10, 2, {10, -10, 3}, 3},
        {"an empty write", 10, 2, {4, 0}, 4},
        {"no capacity stores nothing", 0, 1, {10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ByteRing ring(c.capacity, c.alignment);
        int written = 0;
        for (const int step : c.steps) {
            if (step >= 0) {
                const std::vector<uint8_t> bytes = ringStreamBytes(written, step);
                ring.append(bytes.data(), step);
                written += step;
            } else {
                for (int i = 0; i < -step; ++i)
                    ring.take();
            }
            ASSERT_LE(ring.count(), c.capacity);
        }
        EXPECT_EQ(ring.count(), c.count);
        EXPECT_EQ(ring.capacity(), c.capacity);
        const std::vector<uint8_t> newest = ringStreamBytes(written - c.count, c.count);
        std::vector<uint8_t> held;
        while (ring.count() > 0)
            held.push_back(ring.take());
        EXPECT_EQ(held, newest);
    }
}

TEST(ByteRingTest, DropsKeepTheChannelsInStep)
{
    // Stereo frames of left 0x11.. and right 0x22..: after any drop, the oldest byte
    // held is still a frame's first.
    ByteRing ring(16, 4);
    for (int frame = 0; frame < 7; ++frame) {
        const uint8_t bytes[] = {0x11, static_cast<uint8_t>(frame), 0x22, static_cast<uint8_t>(frame)};
        ring.append(bytes, 3); // a write cut short by one byte...
        ring.append(bytes + 3, 1); // ...and the rest of it
    }
    EXPECT_EQ(ring.count() % 4, 0);
    EXPECT_EQ(ring.take(), 0x11);
}

TEST(PcmQueueRenderTest, SamplesBecomeFloatsOfFullScale)
{
    struct Case {
        uint8_t low, high;
        float expected;
    };
    for (const Case c : {Case{0x00, 0x80, -1.0f}, Case{0xFF, 0x7F, 32767.0f / 32768.0f}, Case{0x00, 0x00, 0.0f},
                         Case{0x01, 0x00, 1.0f / 32768.0f}, Case{0xFF, 0xFF, -1.0f / 32768.0f},
                         Case{0x00, 0x40, 0.5f}}) {
        PcmQueue queue;
        queue.reset(16000, 1);
        const uint8_t bytes[] = {c.low, c.high};
        ASSERT_EQ(queue.write(bytes, 2), 2);
        float out = 7.0f;
        EXPECT_EQ(queue.render(&out, 1, 1), 1);
        EXPECT_EQ(out, c.expected) << int(c.low) << " " << int(c.high);
    }
}

TEST(PcmQueueRenderTest, ARingRunDryPlaysSilenceUntilTheNextByte)
{
    PcmQueue queue;
    queue.reset(16000, 2);
    // Three stereo frames and a frame's odd half, which waits for the rest.
    const uint8_t bytes[] = {0x00, 0x40, 0x00, 0xC0, 0x00, 0x20, 0x00, 0xE0, 0x00, 0x10, 0x00, 0xF0, 0x00, 0x08};
    ASSERT_EQ(queue.write(bytes, sizeof bytes), 14);
    std::vector<float> out(10, 7.0f);
    EXPECT_EQ(queue.render(out.data(), 5, 2), 3);
    EXPECT_EQ(out, (std::vector<float>{0.5f, -0.5f, 0.25f, -0.25f, 0.125f, -0.125f, 0, 0, 0, 0}));
    EXPECT_EQ(queue.queuedBytes(), 2);

    std::fill(out.begin(), out.end(), 7.0f);
    EXPECT_EQ(queue.render(out.data(), 5, 2), 0);
    EXPECT_EQ(out, std::vector<float>(10, 0.0f));

    // No threshold to refill to: the next whole frame plays at once.
    const uint8_t rest[] = {0x00, 0xF8};
    queue.write(rest, 2);
    EXPECT_EQ(queue.render(out.data(), 5, 2), 1);
    EXPECT_EQ(out[0], 0.0625f);
    EXPECT_EQ(out[1], -0.0625f);
}

TEST(PcmQueueRenderTest, ABusyLockCostsOnePeriodOfSilenceAndNoAudio)
{
    PcmQueue queue;
    queue.reset(16000, 1);
    const uint8_t bytes[] = {0x00, 0x40, 0x00, 0x40};
    queue.write(bytes, 4);
    std::vector<float> out(4, 7.0f);
    int rendered = -1;
    {
        const std::lock_guard busy(queue.lockForTesting());
        // The render thread only tries the lock: it comes back without waiting for us.
        std::thread audio([&] { rendered = queue.render(out.data(), 4, 1); });
        audio.join();
    }
    EXPECT_EQ(rendered, 0);
    EXPECT_EQ(out, std::vector<float>(4, 0.0f));
    EXPECT_EQ(queue.queuedBytes(), 4);
    EXPECT_EQ(queue.render(out.data(), 4, 1), 2);
    EXPECT_EQ(out, (std::vector<float>{0.5f, 0.5f, 0, 0}));
}

TEST(PcmQueueRenderTest, FlushEmptiesTheRingAndTheNextPeriodIsSilent)
{
    PcmQueue queue;
    queue.reset(16000, 1);
    const std::vector<uint8_t> bytes(640, 0x40);
    queue.write(bytes.data(), 640);
    queue.flush();
    EXPECT_EQ(queue.queuedBytes(), 0);
    std::vector<float> out(320, 7.0f);
    EXPECT_EQ(queue.render(out.data(), 320, 1), 0);
    EXPECT_EQ(out, std::vector<float>(320, 0.0f));
    // The storage stays: a write after the flush is kept.
    EXPECT_EQ(queue.write(bytes.data(), 640), 640);
}

TEST(PcmQueueRenderTest, EachStartMakesTheRingOfItsFormat)
{
    PcmQueue queue;
    // Before any start the ring has no room.
    const std::vector<uint8_t> bytes(20000, 0);
    EXPECT_EQ(queue.write(bytes.data(), 20000), 0);
    queue.reset(16000, 1);
    EXPECT_EQ(queue.write(bytes.data(), 20000), 16000);
    queue.reset(48000, 2);
    EXPECT_EQ(queue.queuedBytes(), 0);
    EXPECT_EQ(queue.channels(), 2);
    EXPECT_EQ(queue.write(bytes.data(), 20000), 20000);
}
