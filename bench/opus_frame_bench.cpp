// One 20 ms frame of the voice link through the Opus plug-in: 320 samples of 16 kHz
// mono speech settings (24,000 bit/s, 10 % loss expected) encoded, and its packet
// decoded (build/bench/opus_frame_bench).
#include "zorva_opus.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

// Times the two directions of the codec separately over the same second of synthetic sound, 50
// frames of 320 samples. Audio and packets pass through buffers reached from the codec handle: the
// caller copies data in, then calls encode or decode with its length. Inputs are prepared before
// each timed loop, so the loops measure only the copy in and the codec call.
constexpr int kOpusBenchRate = 16000;
constexpr int kOpusBenchFrame = 320;

// A voiced-sounding frame: a 140 Hz fundamental with a few harmonics, so the encoder
// does the work speech costs it, not that of silence.
std::vector<int16_t> opusBenchFrame(int index)
{
    std::vector<int16_t> samples(kOpusBenchFrame);
    for (int i = 0; i < kOpusBenchFrame; ++i) {
        // Time runs on across frames, so frame 1 starts at sample 320, or 0.02 s, 2.8 cycles into
        // the fundamental. Restarting at zero would put a jump at each frame boundary.
        const double t = static_cast<double>(index * kOpusBenchFrame + i) / kOpusBenchRate;
        double value = 0;
        for (int harmonic = 1; harmonic <= 6; ++harmonic)
            value += std::sin(2.0 * std::numbers::pi * 140.0 * harmonic * t) / (harmonic * 2.0);
        // The harmonic weights add up to 1.225, so the peak stays below 14,700 and fits 16 bits
        // without clipping.
        samples[static_cast<std::size_t>(i)] = static_cast<int16_t>(value * 12000.0);
    }
    return samples;
}

void BM_OpusEncodeFrame(benchmark::State& state)
{
    void* handle = zorva_opus_create(kOpusBenchRate, 1, 24000, 10, nullptr);
    std::vector<std::vector<int16_t>> frames;
    for (int i = 0; i < 50; ++i)
        frames.push_back(opusBenchFrame(i));
    std::size_t next = 0;
    for (auto _ : state) {
        std::memcpy(zorva_opus_pcm_in(handle), frames[next].data(), kOpusBenchFrame * sizeof(int16_t));
        // Frame 49 leads back into frame 0 without a break, since one second holds whole cycles of
        // every harmonic.
        next = (next + 1) % frames.size();
        benchmark::DoNotOptimize(zorva_opus_encode(handle, kOpusBenchFrame));
    }
    zorva_opus_destroy(handle);
}
BENCHMARK(BM_OpusEncodeFrame);

void BM_OpusDecodeFrame(benchmark::State& state)
{
    void* handle = zorva_opus_create(kOpusBenchRate, 1, 24000, 10, nullptr);
    std::vector<std::vector<uint8_t>> packets;
    for (int i = 0; i < 50; ++i) {
        const std::vector<int16_t> frame = opusBenchFrame(i);
        std::memcpy(zorva_opus_pcm_in(handle), frame.data(), kOpusBenchFrame * sizeof(int16_t));
        const int32_t length = zorva_opus_encode(handle, kOpusBenchFrame);
        // A length of zero or less is no packet and must not reach the pointer range below. This
        // early return has to free the handle itself.
        if (length <= 0) {
            state.SkipWithError("encode failed");
            zorva_opus_destroy(handle);
            return;
        }
        // Each packet gets its own copy, because every encode writes its output through the same
        // handle.
        packets.emplace_back(zorva_opus_packet_out(handle), zorva_opus_packet_out(handle) + length);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const std::vector<uint8_t>& packet = packets[next];
        next = (next + 1) % packets.size();
        std::memcpy(zorva_opus_packet_in(handle), packet.data(), packet.size());
        benchmark::DoNotOptimize(
            zorva_opus_decode(handle, static_cast<int32_t>(packet.size()), ZORVA_OPUS_MAX_SAMPLES));
    }
    zorva_opus_destroy(handle);
}
BENCHMARK(BM_OpusDecodeFrame);

} // namespace

BENCHMARK_MAIN();
