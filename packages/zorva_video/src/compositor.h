#pragma once
// The picture layers of a job drawn over a frame's background, and the frame's
// conversion to the NV12 form the H.264 encoder takes.

#include "job_file.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zorva::video {

class StripePool;

// Eases in and out: 4x³ below 0.5, 1 − (2 − 2x)³ / 2 from there, x clamped to [0, 1].
double ease(double x);

// A layer's strength (0..256) and its vertical offset at one time, or strength 0 when
// it does not show.
struct LayerLook {
    int32_t alpha = 0;
    int32_t offsetY = 0;
};
LayerLook layerLookAt(const LayerSpec& layer, int64_t timeMs);

class Compositor {
public:
    struct Layer {
        LayerSpec spec;
        std::vector<uint8_t> pixels; // B, G, R, A, premultiplied
        // Per row, the columns from the first to past the last pixel with any alpha:
        // text layers are mostly clear, and a clear pixel never changes the frame.
        std::vector<std::pair<int32_t, int32_t>> inked;
    };

    // Loads every layer picture; throws Failure on a missing or wrong-sized file.
    Compositor(const std::vector<LayerSpec>& layers, int32_t width, int32_t height);

    // Draws every layer visible at timeMs, from layer `first` on, into the B, G, R, A frame.
    void compose(int64_t timeMs, uint8_t* frame, StripePool& pool, std::size_t first = 0) const;
    // Draws the leading layers that look the same in every frame up to lastMs (shown
    // from the start to past it, without fades) and gives how many: a background that
    // does not move is drawn once, and each frame starts from it.
    std::size_t drawSteady(int64_t lastMs, uint8_t* frame, StripePool& pool) const;
    void draw(const Layer& layer, int32_t alpha, int32_t offsetY, uint8_t* frame, StripePool& pool) const;

    const std::vector<Layer>& layers() const { return m_layers; }

private:
    std::vector<Layer> m_layers;
    int32_t m_width;
    int32_t m_height;
};

// BT.709, limited range, 16-bit fixed point: width × height luma bytes, then
// height / 2 rows of interleaved Cb, Cr.
void bgraToNv12(const uint8_t* bgra, int32_t width, int32_t height, uint8_t* out, StripePool& pool);
// The same into two planes of any row stride, such as an encoder's own picture.
void bgraToNv12(const uint8_t* bgra, int32_t width, int32_t height, uint8_t* luma, int64_t lumaStride, uint8_t* chroma,
                int64_t chromaStride, StripePool& pool);

} // namespace zorva::video
