/*
 * Draws picture layers over a B, G, R, A frame and turns the finished frame into NV12 planes. The
 * constructor loads the pixels once and notes where each row has ink; after that, drawing only
 * reads the layers. drawSteady puts down the leading layers that do not change and returns their
 * count, which compose can take as its starting index so that they are not blended twice. Both go
 * through draw, which clips a layer to the frame and hands its rows to the pool, where blendRow
 * does the arithmetic. The bgraToNv12 functions share no state with the class.
 */
#include "compositor.h"

#include "stripe_pool.h"
#include "video_failure.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace zorva::video {

double ease(double x)
{
    // The clamp lets layerLookAt pass the plain quotient, which exceeds 1 at times outside a fade.
    x = std::clamp(x, 0.0, 1.0);
    if (x < 0.5)
        return 4.0 * x * x * x;
    const double rest = 2.0 - 2.0 * x;
    return 1.0 - rest * rest * rest / 2.0;
}

LayerLook layerLookAt(const LayerSpec& layer, int64_t timeMs)
{
    // The end is exclusive: a layer ending at 2000 and one starting at 2000 never show at the same
    // time.
    if (timeMs < layer.startMs || timeMs >= layer.endMs)
        return {};
    // A fade of 0 ms counts as complete, which also avoids a division by zero.
    const double in =
        layer.fadeInMs > 0 ? ease(static_cast<double>(timeMs - layer.startMs) / layer.fadeInMs) : 1.0;
    const double out = layer.fadeOutMs > 0 ? ease(static_cast<double>(layer.endMs - timeMs) / layer.fadeOutMs) : 1.0;
    LayerLook look;
    look.alpha = static_cast<int32_t>(std::lround(std::min(in, out) * 256.0));
    // Rows count downwards, so a positive rise brings the layer up from below and lets it leave
    // upwards. With a rise of 40, halfway through the fade in gives 20, halfway through the fade
    // out gives −20, and between the fades it is 0.
    look.offsetY = static_cast<int32_t>(std::lround((1.0 - in) * layer.rise - (1.0 - out) * layer.rise));
    return look;
}

namespace {

// Source over, premultiplied, the layer scaled by alpha / 256; a pixel whose scaled
// coverage is below one step is left as it is. Written apart so that it vectorises.
void blendRow(uint8_t* __restrict out, const uint8_t* __restrict in, int64_t pixels, int32_t alpha)
{
    for (int64_t column = 0; column < pixels; ++column, out += 4, in += 4) {
        const int32_t coverage = in[3] * alpha;
        // For an opaque pixel at alpha 128, coverage is 255 × 128 = 32640, which shifts to 127, so
        // keep is 128. A layer value of 100 over a frame value of 200 then gives 50 + 100 = 150.
        const int32_t keep = 255 - (coverage >> 8);
        for (int channel = 0; channel < 3; ++channel) {
            const int32_t value = ((in[channel] * alpha) >> 8) + (out[channel] * keep + 127) / 255;
            // The cap matters only for input whose colour exceeds its own alpha; properly
            // premultiplied pixels cannot sum past 255. The frame's fourth byte is never written.
            out[channel] = coverage < 256 ? out[channel] : static_cast<uint8_t>(std::min(value, 255));
        }
    }
}

} // namespace

Compositor::Compositor(const std::vector<LayerSpec>& layers, int32_t width, int32_t height)
    : m_width(width), m_height(height)
{
    m_layers.reserve(layers.size());
    for (const LayerSpec& spec : layers) {
        std::ifstream file(spec.path, std::ios::binary);
        if (!file)
            throw Failure("a picture layer could not be opened");
        const auto expected = static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(spec.height) * 4;
        Layer layer{spec, {}, {}};
        // One byte more than expected is requested so that a file that is too long also fails the
        // count below, not just one that is too short.
        layer.pixels.resize(expected + 1);
        file.read(reinterpret_cast<char*>(layer.pixels.data()), static_cast<std::streamsize>(expected + 1));
        if (static_cast<std::size_t>(file.gcount()) != expected)
            throw Failure("a picture layer is not the size it says");
        layer.pixels.resize(expected);
        // Swaps the first and third byte of each pixel, so the file holds R, G, B, A. Colours are
        // not multiplied by alpha here; the file must already be premultiplied.
        for (std::size_t i = 0; i < expected; i += 4)
            std::swap(layer.pixels[i], layer.pixels[i + 2]);
        layer.inked.resize(static_cast<std::size_t>(std::max(spec.height, 0)));
        for (int32_t row = 0; row < spec.height; ++row) {
            const uint8_t* line = layer.pixels.data() + static_cast<std::size_t>(row) * spec.width * 4;
            int32_t first = 0;
            while (first < spec.width && line[first * 4 + 3] == 0)
                ++first;
            int32_t last = spec.width;
            while (last > first && line[(last - 1) * 4 + 3] == 0)
                --last;
            // The range is half open: ink in columns 1 to 3 gives {1, 4}. A clear row gives
            // {width, width}, which draw skips.
            layer.inked[static_cast<std::size_t>(row)] = {first, last};
        }
        m_layers.push_back(std::move(layer));
    }
}

void Compositor::compose(int64_t timeMs, uint8_t* frame, StripePool& pool, std::size_t first) const
{
    // Vector order is stacking order, later layers on top. With first above 0, the frame must
    // already hold the layers before it.
    for (std::size_t index = first; index < m_layers.size(); ++index) {
        const Layer& layer = m_layers[index];
        const LayerLook look = layerLookAt(layer.spec, timeMs);
        if (look.alpha == 0)
            continue;
        draw(layer, look.alpha, look.offsetY, frame, pool);
    }
}

std::size_t Compositor::drawSteady(int64_t lastMs, uint8_t* frame, StripePool& pool) const
{
    std::size_t steady = 0;
    for (const Layer& layer : m_layers) {
        const LayerSpec& spec = layer.spec;
        // Stops at the first layer that changes, even if later ones are steady, because drawing
        // those now would put them beneath it. The end is exclusive, so a layer must end after
        // lastMs to show at lastMs itself.
        if (spec.startMs > 0 || spec.endMs <= lastMs || spec.fadeInMs != 0 || spec.fadeOutMs != 0)
            break;
        draw(layer, 256, 0, frame, pool);
        ++steady;
    }
    return steady;
}

void Compositor::draw(const Layer& layer, int32_t alpha, int32_t offsetY, uint8_t* frame, StripePool& pool) const
{
    const LayerSpec& spec = layer.spec;
    // Widened before adding, so the sum cannot overflow. A layer of height 50 at y −10 covers
    // frame rows 0 to 39, and frame row 0 reads layer row 10.
    const int64_t top = static_cast<int64_t>(spec.y) + offsetY;
    const int64_t rowBegin = std::max<int64_t>(top, 0);
    const int64_t rowEnd = std::min<int64_t>(top + spec.height, m_height);
    const int64_t columnBegin = std::max<int32_t>(spec.x, 0);
    const int64_t columnEnd = std::min<int64_t>(static_cast<int64_t>(spec.x) + spec.width, m_width);
    if (rowBegin >= rowEnd || columnBegin >= columnEnd)
        return;
    const int64_t frameStride = static_cast<int64_t>(m_width) * 4;
    const int64_t layerStride = static_cast<int64_t>(spec.width) * 4;
    const uint8_t* source = layer.pixels.data();
    // Each index writes its own frame row, so rows need no locking and may run in any order. The
    // lambda refers to locals of this call, so all rows must be finished before parallelFor
    // returns.
    pool.parallelFor(static_cast<int32_t>(rowEnd - rowBegin), [&](int32_t index) {
        const int64_t row = rowBegin + index;
        const auto [inkFirst, inkLast] = layer.inked[static_cast<std::size_t>(row - top)];
        const int64_t first = std::max<int64_t>(columnBegin, static_cast<int64_t>(spec.x) + inkFirst);
        const int64_t last = std::min<int64_t>(columnEnd, static_cast<int64_t>(spec.x) + inkLast);
        // The ink may lie wholly outside the clipped columns, which leaves last at or below first.
        if (first < last)
            blendRow(frame + row * frameStride + first * 4, source + (row - top) * layerStride + (first - spec.x) * 4,
                     last - first, alpha);
    });
}

namespace {

// One frame row's luma, and one row pair's chroma; apart, so that they vectorise.
void lumaRow(const uint8_t* __restrict in, uint8_t* __restrict luma, int32_t width)
{
    for (int32_t column = 0; column < width; ++column) {
        const uint8_t* pixel = in + 4 * static_cast<int64_t>(column);
        // The weights sum to 56284, so white gives 219 + 16 = 235 and black gives 16; the cast
        // never loses bits.
        const int32_t y = ((11966 * pixel[2] + 40254 * pixel[1] + 4064 * pixel[0] + 32768) >> 16) + 16;
        luma[column] = static_cast<uint8_t>(y);
    }
}

void chromaRow(const uint8_t* __restrict upper, const uint8_t* __restrict lower, uint8_t* __restrict out, int32_t width)
{
    for (int32_t pair = 0; pair < width / 2; ++pair) {
        const uint8_t* a = upper + 8 * static_cast<int64_t>(pair);
        const uint8_t* b = lower + 8 * static_cast<int64_t>(pair);
        // Averages a 2 × 2 block, rounded to nearest, since both rows share one chroma pair.
        const int32_t blue = (a[0] + a[4] + b[0] + b[4] + 2) >> 2;
        const int32_t green = (a[1] + a[5] + b[1] + b[5] + 2) >> 2;
        const int32_t red = (a[2] + a[6] + b[2] + b[6] + 2) >> 2;
        // Arithmetic shifts: the sums go below zero and must round down.
        const int32_t cb = 128 + ((-6594 * red - 22189 * green + 28784 * blue + 32768) >> 16);
        // The weights sum to 0 here, so greys land on 128; the extremes are 16 and 240.
        const int32_t cr = 128 + ((28784 * red - 26145 * green - 2639 * blue + 32768) >> 16);
        out[2 * static_cast<int64_t>(pair)] = static_cast<uint8_t>(cb);
        out[2 * static_cast<int64_t>(pair) + 1] = static_cast<uint8_t>(cr);
    }
}

} // namespace

void bgraToNv12(const uint8_t* bgra, int32_t width, int32_t height, uint8_t* out, StripePool& pool)
{
    // Packed form: chroma follows luma directly, so out needs width × height × 3 / 2 bytes,
    // 1382400 for 1280 × 720.
    bgraToNv12(bgra, width, height, out, width, out + static_cast<int64_t>(width) * height, width, pool);
}

void bgraToNv12(const uint8_t* bgra, int32_t width, int32_t height, uint8_t* luma, int64_t lumaStride, uint8_t* chroma,
                int64_t chromaStride, StripePool& pool)
{
    if (height < 2)
        return;
    const int64_t stride = static_cast<int64_t>(width) * 4;
    // The unit of work is a row pair, because two luma rows share one chroma row; no two indexes
    // write the same row as long as the strides are at least width.
    pool.parallelFor(height / 2, [&](int32_t pair) {
        const uint8_t* upper = bgra + 2 * static_cast<int64_t>(pair) * stride;
        const uint8_t* lower = upper + stride;
        lumaRow(upper, luma + 2 * static_cast<int64_t>(pair) * lumaStride, width);
        lumaRow(lower, luma + (2 * static_cast<int64_t>(pair) + 1) * lumaStride, width);
        chromaRow(upper, lower, chroma + static_cast<int64_t>(pair) * chromaStride, width);
    });
}

} // namespace zorva::video
