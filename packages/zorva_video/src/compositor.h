#pragma once
// The picture layers of a job drawn over a frame's background, and the frame's
// conversion to the NV12 form the H.264 encoder takes.

#include "job_file.h"

#include <cstdint>
#include <string>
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
    };

    // Loads every layer picture; throws Failure on a missing or wrong-sized file.
    Compositor(const std::vector<LayerSpec>& layers, int32_t width, int32_t height);

    // Draws every layer visible at timeMs into the B, G, R, A frame.
    void compose(int64_t timeMs, uint8_t* frame, StripePool& pool) const;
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

} // namespace zorva::video
