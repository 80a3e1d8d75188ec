#include "leafcurl/rendering.h"

#include "leafcurl/scene.h"
#include "leafcurl/tunables.h"

#include <algorithm>
#include <chrono>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
#include <cmath>
#include <cstring>
#include <type_traits>

namespace leafcurl {

namespace {

using RenderClock = std::chrono::steady_clock;

double msSince(RenderClock::time_point& mark)
{
    const auto now = RenderClock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
    return ms;
}

// Premultiplied ARGB pixel scaled by k/256 (k in 0..256).
inline uint32_t scalePixel(uint32_t p, uint32_t k)
{
    const uint32_t rb = (((p & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((p >> 8) & 0x00FF00FFu) * k) & 0xFF00FF00u;
    return rb | ag;
}

// Mixes a and b with weight w/256 of b.
inline uint32_t mixPixel(uint32_t a, uint32_t b, uint32_t w)
{
    const uint32_t v = 256 - w;
    const uint32_t rb = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

// Bilinear fetch at 16.16 texel coordinates (texel centres at integers), clamped to the image.
inline uint32_t fetchBilinear(const uint32_t* bits, int stride, int maxX, int maxY, int32_t fx, int32_t fy)
{
    int x0 = fx >> 16, y0 = fy >> 16;
    const uint32_t wx = (uint32_t(fx) >> 8) & 0xFF, wy = (uint32_t(fy) >> 8) & 0xFF;
    x0 = std::clamp(x0, 0, maxX);
    y0 = std::clamp(y0, 0, maxY);
    const int x1 = std::min(x0 + 1, maxX), y1 = std::min(y0 + 1, maxY);
    const uint32_t* r0 = bits + y0 * stride;
    const uint32_t* r1 = bits + y1 * stride;
    const uint32_t top = mixPixel(r0[x0], r0[x1], wx);
    const uint32_t bottom = mixPixel(r1[x0], r1[x1], wx);
    return mixPixel(top, bottom, wy);
}

// Adds a grey to the colour channels, saturating, and makes the pixel opaque.
inline uint32_t addGrey(uint32_t p, uint32_t g)
{
    uint32_t rb = (p & 0x00FF00FFu) + g * 0x00010001u;
    uint32_t over = rb & 0x01000100u;
    rb = (rb | (over - (over >> 8))) & 0x00FF00FFu;
    uint32_t gg = ((p >> 8) & 0xFFu) + g;
    gg = gg > 255 ? 255 : gg;
    return 0xFF000000u | rb | (gg << 8);
}

// The leaf reads its texture in narrow bands down the page (its triangles are
// drawn roughly column by column), so the leaf's copy of the atlas is stored in
// vertical strips: walking down a band then reads memory in order instead of one
// cache miss per texture row. Each strip repeats its right neighbour's first
// column, so a bilinear fetch never leaves its strip.
constexpr int kStripShift = 5;
constexpr int kStripWidth = 1 << kStripShift;
constexpr int kStripPitch = kStripWidth + 1;

// Bilinear fetch from the strips with no bounds checks: the caller keeps (x + 1, y + 1) inside.
inline uint32_t fetchBilinearInside(const uint32_t* strips, size_t stripSize, int32_t fx, int32_t fy)
{
    const int x = fx >> 16;
    const uint32_t* p = strips + size_t(x >> kStripShift) * stripSize + size_t(fy >> 16) * kStripPitch
        + (x & (kStripWidth - 1));
    const int stride = kStripPitch;
    const uint32_t wx = (uint32_t(fx) >> 8) & 0xFF, wy = (uint32_t(fy) >> 8) & 0xFF;
    const uint32_t w11 = (wx * wy) >> 8, w01 = wx - w11, w10 = wy - w11, w00 = 256 - wx - wy + w11;
    const uint32_t a = p[0], b = p[1], c = p[stride], d = p[stride + 1];
    const uint32_t rb = ((a & 0x00FF00FFu) * w00 + (b & 0x00FF00FFu) * w01 + (c & 0x00FF00FFu) * w10
                            + (d & 0x00FF00FFu) * w11) >> 8;
    const uint32_t ag = ((a >> 8) & 0x00FF00FFu) * w00 + ((b >> 8) & 0x00FF00FFu) * w01
        + ((c >> 8) & 0x00FF00FFu) * w10 + ((d >> 8) & 0x00FF00FFu) * w11;
    return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

inline uint32_t overPixel(uint32_t dst, uint32_t src)
{
    const uint32_t a = src >> 24;
    if (a == 255)
        return src;
    return src + scalePixel(dst, 256 - (a + (a >> 7)));
}

// floor and ceil of values well inside the int range, without a library call
// or the long rounding sequence of targets that lack a rounding instruction.
inline int fastFloor(double v)
{
    const int i = int(v);
    return i - (double(i) > v ? 1 : 0);
}
inline int fastCeil(double v)
{
    const int i = int(v);
    return i + (double(i) < v ? 1 : 0);
}

inline int firstCentreAtOrAfter(double x) { return fastCeil(x - 0.5); }

#if defined(__x86_64__) && defined(__GNUC__)
#define LEAFCURL_AVX2_SPAN 1
// Two pixels of the leaf from their texels p, q and their parameters (s, t,
// shade, sheen as 32-bit lanes, one pixel per 128-bit half).
__attribute__((target("avx2"))) inline __m128i leafPairAvx2(const uint32_t* p, const uint32_t* q, __m256i at)
{
    // 16-bit word k of each pixel's parameters broadcast to all eight words of its half.
    const __m256i wyWords = _mm256_set1_epi16(0x0504), wxWords = _mm256_set1_epi16(0x0100);
    const __m256i shadeWords = _mm256_set1_epi16(0x0908), sheenWords = _mm256_set1_epi16(0x0D0C);
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    // Weights are the top seven bits of the texel fraction, light the integer part of its 8.8 value.
    const __m256i shifts = _mm256_setr_epi32(9, 9, 8, 8, 9, 9, 8, 8);
    const __m256i keep = _mm256_setr_epi32(0x7F, 0x7F, 0xFF, 0xFF, 0x7F, 0x7F, 0xFF, 0xFF);
    const __m256i shadeOnly = _mm256_setr_epi32(0, 0, 1, 0, 0, 0, 1, 0);
    const __m128i top8 = _mm_unpacklo_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)));
    const __m128i bottom8 = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + kStripPitch)),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q + kStripPitch)));
    const __m256i top = _mm256_cvtepu8_epi16(top8), bottom = _mm256_cvtepu8_epi16(bottom8);
    __m256i w = _mm256_and_si256(_mm256_srlv_epi32(at, shifts), keep);
    // The shade as a factor of 0..256.
    w = _mm256_add_epi32(w, _mm256_and_si256(_mm256_srli_epi32(w, 7), shadeOnly));
    const __m256i v = _mm256_add_epi16(
        top, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(bottom, top), _mm256_shuffle_epi8(w, wyWords)), 7));
    const __m256i right = _mm256_unpackhi_epi64(v, v);
    const __m256i h = _mm256_add_epi16(
        v, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(right, v), _mm256_shuffle_epi8(w, wxWords)), 7));
    const __m256i lit = _mm256_add_epi16(
        _mm256_srli_epi16(_mm256_mullo_epi16(h, _mm256_shuffle_epi8(w, shadeWords)), 8),
        _mm256_shuffle_epi8(w, sheenWords));
    const __m256i out = _mm256_or_si256(_mm256_packus_epi16(lit, lit), opaque);
    return _mm_unpacklo_epi32(_mm256_castsi256_si128(out), _mm256_extracti128_si256(out, 1));
}

// The steps of a triangle's span set up once: `first` holds no step for the
// first pixel of a pair and one step for the second, `pair` two steps for both.
struct LeafSpanSteps {
    __m256i first, pair;
};

// Twice a step, wrapping as the vector lanes do: a sliver of a triangle can have a
// step near the int range, and then none of its spans is two pixels wide.
constexpr int32_t twiceWrapping(int32_t v) { return int32_t(uint32_t(v) * 2u); }

__attribute__((target("avx2"))) inline LeafSpanSteps leafSpanStepsAvx2(
    int32_t stepS, int32_t stepT, int32_t stepL, int32_t stepG)
{
    const int32_t s2 = twiceWrapping(stepS), t2 = twiceWrapping(stepT);
    const int32_t l2 = twiceWrapping(stepL), g2 = twiceWrapping(stepG);
    return { _mm256_setr_epi32(0, 0, 0, 0, stepS, stepT, stepL, stepG),
        _mm256_setr_epi32(s2, t2, l2, g2, s2, t2, l2, g2) };
}

// The leaf's span two pixels at a time in 256-bit lanes, for processors that
// have AVX2; the same arithmetic as the SSE2 loop, so the pixels are equal.
// Shade and sheen must stay in range over the span. The weights and light of
// both pixels are stepped as one vector; an odd last pixel runs the same code
// with its own texels read twice. Returns the pixels done (all).
__attribute__((target("avx2"))) inline int leafSpanAvx2(uint32_t* row, int xa, int xb, int32_t s, int32_t tt,
    int32_t l, int32_t g, int32_t stepS, int32_t stepT, const LeafSpanSteps& steps, const uint32_t* strips,
    size_t stripSize)
{
    __m256i params = _mm256_add_epi32(_mm256_broadcastsi128_si256(_mm_setr_epi32(s, tt, l, g)), steps.first);
    const __m256i step2 = steps.pair;
    const auto texels = [&](int32_t sx, int32_t ty) {
        const int tx = sx >> 16;
        return strips + size_t(tx >> kStripShift) * stripSize + size_t(ty >> 16) * kStripPitch
            + (tx & (kStripWidth - 1));
    };
    int x = xa;
    // Independent pairs overlap in the pipeline, so whole quads go first.
    for (; x + 4 <= xb; x += 4) {
        const __m128i first = leafPairAvx2(texels(s, tt), texels(s + stepS, tt + stepT), params);
        const __m128i second = leafPairAvx2(texels(s + 2 * stepS, tt + 2 * stepT), texels(s + 3 * stepS, tt + 3 * stepT),
            _mm256_add_epi32(params, step2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_unpacklo_epi64(first, second));
        params = _mm256_add_epi32(params, _mm256_add_epi32(step2, step2));
        s += 4 * stepS, tt += 4 * stepT;
    }
    for (; x < xb; x += 2) {
        const bool pair = x + 1 < xb;
        const uint32_t* p = texels(s, tt);
        const __m128i both = leafPairAvx2(p, pair ? texels(s + stepS, tt + stepT) : p, params);
        if (pair)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x), both);
        else
            row[x] = uint32_t(_mm_cvtsi128_si32(both));
        params = _mm256_add_epi32(params, step2);
        s += 2 * stepS, tt += 2 * stepT;
    }
    return xb - xa;
}

bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

// Darkens pixels [from, to) of a row by a blend of two rows of darkening
// (each 0..256, and small enough that d·256 fits 16 bits): by
// (top·(256 - wy) + bottom·wy) / 2^16 of full.
void darkenRowBlend(uint32_t* row, const uint16_t* top, const uint16_t* bottom, uint32_t wy, int from, int to)
{
    int x = from;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    const __m128i wTop = _mm_set1_epi16(short(256 - wy)), wBottom = _mm_set1_epi16(short(wy));
    for (; x + 4 <= to; x += 4) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + x));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + x));
        const __m128i level = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wTop), _mm_mullo_epi16(b, wBottom)), 8);
        const __m128i keep = _mm_sub_epi16(full, level);
        const __m128i k01 = _mm_unpacklo_epi16(keep, keep);
        const __m128i kLo = _mm_unpacklo_epi32(k01, k01), kHi = _mm_unpackhi_epi32(k01, k01);
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        // Channel × keep stays below 2^16 (255 × 256), so the low product is exact.
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), kLo), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), kHi), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < to; ++x)
        row[x] = scalePixel(row[x], 256u - ((top[x] * (256 - wy) + bottom[x] * wy) >> 8));
}

// Rounded sum / window, as (sum + window / 2) / window truncated: exact for
// sums below 2^16 (the mask's sums stay below 255 · window) and windows up to
// 255, since the float product is within 2^-14 of the true quotient and a
// quotient that is not whole is at least 1/window short of the next one. Being
// 32-bit float arithmetic, the column loop below vectorises.
struct BoxDivide {
    explicit BoxDivide(int window) : half(uint32_t(window / 2)), inverse(1.0f / float(window)) { }
    uint32_t operator()(uint32_t sum) const { return uint32_t(int32_t(float(int32_t(sum + half)) * inverse + 1e-3f)); }
    uint32_t half;
    float inverse;
};

// Three passes of a running box of radius r down every column of a rows ×
// width mask at once: the running sums of all columns move a row at a time, so
// every loop walks memory in order.
#if defined(__x86_64__) && defined(__GNUC__)
// Twice the lanes where the processor has them; the arithmetic is the same.
__attribute__((target_clones("avx2", "default")))
#endif
void boxBlurColumns(uint8_t* data, int width, int rows, int r, uint8_t* copy, uint32_t* sums)
{
    if (r <= 0 || rows <= 1)
        return;
    const BoxDivide divide(2 * r + 1);
    const size_t w = size_t(width);
    for (int pass = 0; pass < 3; ++pass) {
        std::memcpy(copy, data, w * size_t(rows));
        std::fill(sums, sums + w, 0u);
        for (int i = 0; i <= r && i < rows; ++i) {
            const uint8_t* line = copy + size_t(i) * w;
            for (size_t c = 0; c < w; ++c)
                sums[c] += line[c];
        }
        for (int i = 0; i < rows; ++i) {
            uint8_t* out = data + size_t(i) * w;
            for (size_t c = 0; c < w; ++c)
                out[c] = uint8_t(divide(sums[c]));
            if (i - r >= 0) {
                const uint8_t* line = copy + size_t(i - r) * w;
                for (size_t c = 0; c < w; ++c)
                    sums[c] -= line[c];
            }
            if (i + r + 1 < rows) {
                const uint8_t* line = copy + size_t(i + r + 1) * w;
                for (size_t c = 0; c < w; ++c)
                    sums[c] += line[c];
            }
        }
    }
}

// The silhouette's cells are filled a few at a time, far too often for a
// library call each: whole 16-byte blocks, then the rest merged into a block
// read and written back whole, which may reach past the row into the padding
// that follows the mask.
constexpr size_t kMaskPadding = 16;
inline void fillMaskCells(uint8_t* cells, int count)
{
#if defined(__SSE2__)
    const __m128i full = _mm_set1_epi8(char(0xFF));
    for (; count >= 16; count -= 16, cells += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), full);
    if (count > 0) {
        const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i wanted = _mm_cmplt_epi8(lanes, _mm_set1_epi8(char(count)));
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), _mm_or_si128(old, wanted));
    }
#else
    std::fill(cells, cells + count, uint8_t(255));
#endif
}

// rows × width bytes into width × rows, in tiles that stay in the cache.
void transposeBytes(const uint8_t* from, uint8_t* to, int width, int rows)
{
    constexpr int kTile = 32;
    for (int r0 = 0; r0 < rows; r0 += kTile) {
        const int r1 = std::min(rows, r0 + kTile);
        for (int c0 = 0; c0 < width; c0 += kTile) {
            const int c1 = std::min(width, c0 + kTile);
            for (int r = r0; r < r1; ++r) {
                const uint8_t* line = from + size_t(r) * width;
                for (int c = c0; c < c1; ++c)
                    to[size_t(c) * rows + r] = line[c];
            }
        }
    }
}

// Everything the opaque leaf's triangle loop reads, gathered once per frame.
struct OpaqueLeafJob {
    const int32_t* order = nullptr;
    int count = 0;
    const uint16_t* triIdx = nullptr;
    const double* screenX = nullptr;
    const double* screenY = nullptr;
    const double* uNorm = nullptr;
    const double* vNorm = nullptr;
    const float* px = nullptr; // target pixels, x y per vertex
    const float* light = nullptr; // shade and sheen in 0..255, rounded, per vertex
    int side = 1;
    double frontS = 0, frontT = 0, frontW = 0, frontH = 0;
    double backS = 0, backT = 0, backW = 0, backH = 0;
    const uint32_t* bits = nullptr;
    int stride = 0, maxX = 0, maxY = 0;
    const uint32_t* strips = nullptr;
    size_t stripSize = 0;
    uchar* target = nullptr;
    qsizetype targetStride = 0;
    int width = 0, height = 0;
    uint64_t* cover = nullptr; // one bit a target pixel painted
    int coverWords = 0;
};

// Sets bits [from, to) of a row of cover bits.
inline void markCover(uint64_t* words, int from, int to)
{
    const int first = from >> 6, last = (to - 1) >> 6;
    const uint64_t head = ~uint64_t(0) << (from & 63), tail = ~uint64_t(0) >> (63 - ((to - 1) & 63));
    if (first == last) {
        words[first] |= head & tail;
        return;
    }
    words[first] |= head;
    for (int w = first + 1; w < last; ++w)
        words[w] = ~uint64_t(0);
    words[last] |= tail;
}

// Round to nearest in a few instructions; halves of negative values may go
// the other way from llround, a 2^-32 texel at most.
inline int64_t roundToInt64(double v)
{
    const double f = v + 0.5;
    const int64_t i = int64_t(f);
    return i - (double(i) > f ? 1 : 0);
}

// One pixel of the opaque leaf with SSE2: bilinear fetch from the strips,
// shaded and lit. Shade and sheen are clamped when `Clamp`.
template <bool Clamp>
inline void opaqueLeafRun(uint32_t* row, int x, int xb, int32_t& s, int32_t& tt, int32_t& l, int32_t& g,
    int32_t stepS, int32_t stepT, int32_t stepL, int32_t stepG, const uint32_t* strips, size_t stripSize)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; x < xb; ++x, s += stepS, tt += stepT, l += stepL, g += stepG) {
        const int tx = s >> 16;
        const uint32_t* p
            = strips + size_t(tx >> kStripShift) * stripSize + size_t(tt >> 16) * kStripPitch + (tx & (kStripWidth - 1));
        // Seven-bit weights keep (difference × weight) inside 16-bit lanes.
        const uint32_t wx = (uint32_t(s) >> 9) & 0x7F, wy = (uint32_t(tt) >> 9) & 0x7F;
        const __m128i weights = _mm_cvtsi32_si128(int(wy | (wx << 16)));
        const __m128i wyv = _mm_shuffle_epi32(_mm_shufflelo_epi16(weights, 0x00), 0x00);
        // Only the low four lanes (one pixel) matter from here on.
        const __m128i wxv = _mm_shufflelo_epi16(weights, 0x55);
        // Texels a, b above and c, d below, as 16-bit lanes: [a | b] and [c | d].
        const __m128i ab = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        const __m128i cd = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + kStripPitch)), zero);
        // Down: ab + (cd - ab)·wy / 128, then across the same way.
        const __m128i v = _mm_add_epi16(ab, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(cd, ab), wyv), 7));
        const __m128i right = _mm_unpackhi_epi64(v, v);
        const __m128i h = _mm_add_epi16(v, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(right, v), wxv), 7));
        int shadeK = l >> 8, sheenGrey = g >> 8;
        if constexpr (Clamp) {
            shadeK = std::clamp(shadeK, 0, 255);
            sheenGrey = std::clamp(sheenGrey, 0, 255);
        }
        const __m128i light = _mm_cvtsi32_si128(int(uint32_t(shadeK + (shadeK >> 7)) | (uint32_t(sheenGrey) << 16)));
        const __m128i lit = _mm_add_epi16(
            _mm_srli_epi16(_mm_mullo_epi16(h, _mm_shufflelo_epi16(light, 0x00)), 8), _mm_shufflelo_epi16(light, 0x55));
        row[x] = uint32_t(_mm_cvtsi128_si32(_mm_or_si128(_mm_packus_epi16(lit, lit), opaque)));
    }
#else
    for (; x < xb; ++x, s += stepS, tt += stepT, l += stepL, g += stepG) {
        const uint32_t texel = fetchBilinearInside(strips, stripSize, s, tt);
        const uint32_t shadeK = uint32_t(std::clamp(l >> 8, 0, 255));
        row[x] = addGrey(scalePixel(texel, shadeK + (shadeK >> 7)), uint32_t(std::clamp(g >> 8, 0, 255)));
    }
#endif
}

// The leaf over an opaque atlas, triangle by triangle in depth order. Every
// pixel is overwritten, so nothing is read back from the target, and the
// per-triangle and per-row set-up is kept to a few multiply-adds: the leaf's
// triangles are only a few pixels across, so set-up outweighs the pixels.
template <bool Avx2>
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline void opaqueLeafBody(const OpaqueLeafJob& job)
{
    const uint32_t* const strips = job.strips;
    const size_t stripSize = job.stripSize;
    // The strips repeat the atlas's last column and row, so a fetch anywhere in
    // the last texel stays inside and reads what the clamped fetch reads.
    const int32_t sMax = (job.maxX << 16) | 0xFFFF, tMax = (job.maxY << 16) | 0xFFFF;
    for (int n = 0; n < job.count; ++n) {
        const int t = job.order[n];
        const int i0 = job.triIdx[3 * t], i1 = job.triIdx[3 * t + 1], i2 = job.triIdx[3 * t + 2];
        const double* sx = job.screenX;
        const double* sy = job.screenY;
        const double area = (sx[i1] - sx[i0]) * (sy[i2] - sy[i0]) - (sx[i2] - sx[i0]) * (sy[i1] - sy[i0]);
        const bool frontShows = job.side > 0 ? area >= 0 : area < 0;
        const bool mirrored = (job.side > 0) != frontShows;
        const double cs = frontShows ? job.frontS : job.backS, ct = frontShows ? job.frontT : job.backT;
        const double cw = frontShows ? job.frontW : job.backW, ch = frontShows ? job.frontH : job.backH;
        const int idx[3] = { i0, i1, i2 };
        double X[3], Y[3], S[3], T[3], L[3], G[3];
        for (int k = 0; k < 3; ++k) {
            const int i = idx[k];
            X[k] = job.px[2 * i];
            Y[k] = job.px[2 * i + 1];
            const double u = mirrored ? 1.0 - job.uNorm[i] : job.uNorm[i];
            S[k] = cs + u * cw;
            T[k] = ct + job.vNorm[i] * ch;
            L[k] = job.light[2 * i];
            G[k] = job.light[2 * i + 1];
        }
        const double ex1 = X[1] - X[0], ey1 = Y[1] - Y[0], ex2 = X[2] - X[0], ey2 = Y[2] - Y[0];
        const double det = ex1 * ey2 - ex2 * ey1;
        if (std::abs(det) < 1e-9)
            continue;
        const double inv = 1.0 / det;
        const double dSx = ((S[1] - S[0]) * ey2 - (S[2] - S[0]) * ey1) * inv;
        const double dSy = ((S[2] - S[0]) * ex1 - (S[1] - S[0]) * ex2) * inv;
        const double dTx = ((T[1] - T[0]) * ey2 - (T[2] - T[0]) * ey1) * inv;
        const double dTy = ((T[2] - T[0]) * ex1 - (T[1] - T[0]) * ex2) * inv;
        const double dLx = ((L[1] - L[0]) * ey2 - (L[2] - L[0]) * ey1) * inv;
        const double dLy = ((L[2] - L[0]) * ex1 - (L[1] - L[0]) * ex2) * inv;
        const double dGx = ((G[1] - G[0]) * ey2 - (G[2] - G[0]) * ey1) * inv;
        const double dGy = ((G[2] - G[0]) * ex1 - (G[1] - G[0]) * ex2) * inv;
        // Top, middle and bottom vertex (ties broken by x), by three exchanges.
        const auto before = [&](int a, int b) { return Y[a] < Y[b] || (Y[a] == Y[b] && X[a] < X[b]); };
        int a = 0, b = 1, c = 2;
        if (before(b, a))
            std::swap(a, b);
        if (before(c, b))
            std::swap(b, c);
        if (before(b, a))
            std::swap(a, b);
        const int ra = std::max(0, firstCentreAtOrAfter(Y[a]));
        const int rb = std::min(job.height, firstCentreAtOrAfter(Y[c]));
        if (ra >= rb)
            continue;
        const int32_t stepS = int32_t(roundToInt64(dSx * 65536.0)), stepT = int32_t(roundToInt64(dTx * 65536.0));
        const int32_t stepL = int32_t(roundToInt64(dLx * 256.0)), stepG = int32_t(roundToInt64(dGx * 256.0));
#if defined(LEAFCURL_AVX2_SPAN)
        LeafSpanSteps spanSteps;
        if constexpr (Avx2)
            spanSteps = leafSpanStepsAvx2(stepS, stepT, stepL, stepG);
#endif
        // Every pixel centre of a row lies in the triangle, so its texel, shade
        // and sheen lie between the corners' values, give or take the fixed-point
        // stepping (half a unit a pixel). When that holds with room to spare for
        // the whole triangle, no row needs the checks below: the rows would pass
        // them all the same.
        const double reachX = std::max({ X[0], X[1], X[2] }) - std::min({ X[0], X[1], X[2] }) + 2.0;
        const double slackST = (0.5 * reachX + 64.0) / 65536.0, slackLG = (0.5 * reachX + 8.0) / 256.0;
        const auto within = [](const double* v, double lo, double hi, double slack) {
            return std::min({ v[0], v[1], v[2] }) - slack >= lo && std::max({ v[0], v[1], v[2] }) + slack <= hi;
        };
        // A light that is the same at all three corners does not step at all.
        const auto flatOrWithin = [&](const double* v) {
            return (v[0] == v[1] && v[1] == v[2] && v[0] >= 0 && v[0] <= 255) || within(v, 0.0, 255.0, slackLG);
        };
        const bool wholeInside = within(S, 0.0, sMax / 65536.0, slackST) && within(T, 0.0, tMax / 65536.0, slackST);
        const bool wholeLit = flatOrWithin(L) && flatOrWithin(G);
        const double kLong = Y[c] != Y[a] ? (X[c] - X[a]) / (Y[c] - Y[a]) : 0.0;
        const double kTop = Y[b] != Y[a] ? (X[b] - X[a]) / (Y[b] - Y[a]) : 0.0;
        const double kBottom = Y[c] != Y[b] ? (X[c] - X[b]) / (Y[c] - Y[b]) : 0.0;
        // Attributes at the first row's pixel centres as 16.32 fixed point, stepped down the rows.
        const double yc0 = ra + 0.5;
        const auto fixedStart = [&](double v0, double dx, double dy, double scale) {
            return roundToInt64(((v0 - dx * X[0] - dy * Y[0]) * scale + 0.5 * dx * scale + yc0 * dy * scale + 0.5) * 65536.0);
        };
        const auto fixed = [](double v) { return roundToInt64(v * 65536.0); };
        int64_t sRow = fixedStart(S[0], dSx, dSy, 65536.0), tRow = fixedStart(T[0], dTx, dTy, 65536.0);
        int64_t lRow = fixedStart(L[0], dLx, dLy, 256.0), gRow = fixedStart(G[0], dGx, dGy, 256.0);
        const int64_t dsF = fixed(dSx * 65536.0), dtF = fixed(dTx * 65536.0);
        const int64_t dlF = fixed(dLx * 256.0), dgF = fixed(dGx * 256.0);
        const int64_t dsyF = fixed(dSy * 65536.0), dtyF = fixed(dTy * 65536.0);
        const int64_t dlyF = fixed(dLy * 256.0), dgyF = fixed(dGy * 256.0);
        for (int y = ra; y < rb; ++y, sRow += dsyF, tRow += dtyF, lRow += dlyF, gRow += dgyF) {
            const double yc = y + 0.5;
            const double xl0 = X[a] + (yc - Y[a]) * kLong;
            const double xr0 = yc < Y[b] ? X[a] + (yc - Y[a]) * kTop : X[b] + (yc - Y[b]) * kBottom;
            const int xa = std::max(0, firstCentreAtOrAfter(std::min(xl0, xr0)));
            const int xb = std::min(job.width, firstCentreAtOrAfter(std::max(xl0, xr0)));
            if (xa >= xb)
                continue;
            int32_t s = int32_t((sRow + dsF * xa) >> 16);
            int32_t tt = int32_t((tRow + dtF * xa) >> 16);
            int32_t l = int32_t((lRow + dlF * xa) >> 16);
            int32_t g = int32_t((gRow + dgF * xa) >> 16);
            auto* row = reinterpret_cast<uint32_t*>(job.target + y * job.targetStride);
            markCover(job.cover + size_t(y) * job.coverWords, xa, xb);
            const int last = xb - 1 - xa;
            const int32_t sLast = s + stepS * last, tLast = tt + stepT * last;
            const bool inside = wholeInside
                || (std::min(s, sLast) >= 0 && std::max(s, sLast) <= sMax && std::min(tt, tLast) >= 0
                    && std::max(tt, tLast) <= tMax);
            if (!inside) {
                // Near the cell's border: clamped fetches, the atlas being opaque.
                for (int x = xa; x < xb; ++x, s += stepS, tt += stepT, l += stepL, g += stepG) {
                    const uint32_t texel = fetchBilinear(job.bits, job.stride, job.maxX, job.maxY, s, tt);
                    const uint32_t shadeK = uint32_t(std::clamp(l >> 8, 0, 255));
                    row[x] = addGrey(scalePixel(texel, shadeK + (shadeK >> 7)) | 0xFF000000u,
                        uint32_t(std::clamp(g >> 8, 0, 255)));
                }
                continue;
            }
            const int32_t lLast = l + stepL * last, gLast = g + stepG * last;
            // Shade and sheen are linear along the span: when both ends are in
            // range every pixel is, and the loop needs no clamps.
            const bool shadeInRange = wholeLit
                || (std::min(l, lLast) >= 0 && (std::max(l, lLast) >> 8) <= 255 && std::min(g, gLast) >= 0
                    && (std::max(g, gLast) >> 8) <= 255);
            if (!shadeInRange) {
                opaqueLeafRun<true>(row, xa, xb, s, tt, l, g, stepS, stepT, stepL, stepG, strips, stripSize);
                continue;
            }
            int x = xa;
#if defined(LEAFCURL_AVX2_SPAN)
            if constexpr (Avx2) {
                const int done = leafSpanAvx2(row, xa, xb, s, tt, l, g, stepS, stepT, spanSteps, strips, stripSize);
                s += stepS * done, tt += stepT * done, l += stepL * done, g += stepG * done;
                x += done;
            }
#endif
            opaqueLeafRun<false>(row, x, xb, s, tt, l, g, stepS, stepT, stepL, stepG, strips, stripSize);
        }
    }
}

void opaqueLeafPlain(const OpaqueLeafJob& job) { opaqueLeafBody<false>(job); }

#if defined(LEAFCURL_AVX2_SPAN)
__attribute__((target("avx2"))) void opaqueLeafAvx2(const OpaqueLeafJob& job) { opaqueLeafBody<true>(job); }
#endif

} // namespace

void BookRenderer::releaseAtlas()
{
    m_atlasSource = nullptr;
    m_atlas = QImage();
    m_strips = {};
}

const QImage& BookRenderer::atlasFor(const QImage& atlas)
{
    if (m_atlasSource != &atlas) {
        m_atlasSource = &atlas;
        m_atlas = atlas.format() == QImage::Format_ARGB32_Premultiplied
            ? atlas
            : atlas.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const int aw = m_atlas.width(), ah = m_atlas.height();
        const int stripCount = (aw + kStripWidth - 1) / kStripWidth;
        m_stripSize = size_t(kStripPitch) * size_t(ah + 1);
        m_strips.assign(m_stripSize * stripCount, 0);
        for (int y = 0; y <= ah; ++y) {
            const auto* line = reinterpret_cast<const uint32_t*>(m_atlas.constScanLine(std::min(y, ah - 1)));
            for (int strip = 0; strip < stripCount; ++strip) {
                uint32_t* out = m_strips.data() + strip * m_stripSize + size_t(y) * kStripPitch;
                for (int k = 0; k < kStripPitch; ++k)
                    out[k] = line[std::min(strip * kStripWidth + k, aw - 1)];
            }
        }
        m_atlasOpaque = true;
        for (int y = 0; y < m_atlas.height() && m_atlasOpaque; ++y) {
            const auto* line = reinterpret_cast<const uint32_t*>(m_atlas.constScanLine(y));
            uint32_t all = 0xFF000000u;
            for (int x = 0; x < m_atlas.width(); ++x)
                all &= line[x];
            m_atlasOpaque = all == 0xFF000000u;
        }
    }
    return m_atlas;
}

void BookRenderer::paint(QImage& target, FlipScene& scene, double width, double height, const BookPixelMap& map,
    BookFrameStages* stages)
{
    if (!scene.atlas || !(width > 1) || !(height > 1) || target.isNull()
        || target.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    auto mark = RenderClock::now();
    m_scene = &scene;
    m_map = map;
    m_width = width;
    m_height = height;
    atlasFor(*scene.atlas);
    BookFlipMesh& mesh = scene.mesh;
    const bool flat = !(scene.active && scene.side != 0);
    bool drawable = false;
    double lift = 0;
    if (!flat) {
        mesh.computeWorld(scene.side, width, height, scene.progress, scene.grab);
        lift = std::clamp(mesh.maxAbsZ() / (0.365 * width), 0.0, 1.0);
        mesh.project(width, height);
        drawable = mesh.fallbackCount <= 0.3 * mesh.vertexCount();
        m_px.resize(2 * size_t(mesh.vertexCount()));
        for (int i = 0; i < mesh.vertexCount(); ++i) {
            m_px[2 * i] = float(map.sx * mesh.screenX[i] + map.tx);
            m_px[2 * i + 1] = float(map.sy * mesh.screenY[i] + map.ty);
        }
    }
    BookFrameStages local;
    local.geometry = msSince(mark);
    m_shadow.on = false;
    if (!flat && drawable)
        prepareCastShadow(target, lift);
    local.shadow = msSince(mark);
    const bool wake = !flat && drawable && !scene.noLanding;
    // An opaque leaf hides what lies beneath it whatever that is, so it goes
    // first and the base and shadow are drawn only where it left the book
    // bare: early and late in a turn it covers a whole half.
    const bool leafFirst = !flat && drawable && m_atlasOpaque;
    if (!leafFirst) {
        drawBase(target, wake, false);
        local.base = msSince(mark);
    }
    if (flat) {
        if (scene.effects.bindingShade)
            drawBindingShade(target);
    } else if (drawable) {
        mesh.computeNormals();
        mesh.computeShading(scene.effects, width, height);
        mesh.depthOrder();
        local.shading = msSince(mark);
        if (leafFirst) {
            drawOpaqueLeaf(target);
            local.leaf = msSince(mark);
            drawBase(target, wake, true);
            local.base = msSince(mark);
        } else {
            drawLeaf(target);
            local.leaf = msSince(mark);
        }
        if (scene.effects.bindingShade)
            drawBindingShade(target);
        drawEdge(target);
        local.edge = msSince(mark);
    }
    if (stages)
        *stages = local;
}

BookRenderer::CellBlit BookRenderer::planBlit(const QImage& target, int cell, const PixelRect& half) const
{
    const FlipScene& scene = *m_scene;
    const QRect c = bookFlipCellRect(cell, scene.atlasColumns, scene.cellWidth, scene.cellHeight);
    // The cell inset by half a pixel, in texel-centre coordinates.
    const double s0 = c.left() + 0.5, s1 = c.left() + c.width() - 0.5;
    const double t0 = c.top() + 0.5, t1 = c.top() + c.height() - 0.5;
    const double px0 = m_map.sx * half.x0 + m_map.tx, px1 = m_map.sx * half.x1 + m_map.tx;
    const double py0 = m_map.sy * half.y0 + m_map.ty, py1 = m_map.sy * half.y1 + m_map.ty;
    CellBlit plan;
    plan.xa = std::max(0, firstCentreAtOrAfter(std::min(px0, px1)));
    plan.xb = std::min(target.width(), firstCentreAtOrAfter(std::max(px0, px1)));
    plan.ya = std::max(0, firstCentreAtOrAfter(std::min(py0, py1)));
    plan.yb = std::min(target.height(), firstCentreAtOrAfter(std::max(py0, py1)));
    // Texel position (centre at integer) as a linear function of the pixel index.
    plan.ax = (s1 - s0) / (px1 - px0), plan.bx = s0 + (0.5 - px0) * plan.ax - 0.5;
    plan.ay = (t1 - t0) / (py1 - py0), plan.by = t0 + (0.5 - py0) * plan.ay - 0.5;
    const int maxX = m_atlas.width() - 1, maxY = m_atlas.height() - 1;
    plan.nearest = std::abs(std::abs(plan.ax) - 1) < 0.02 && std::abs(std::abs(plan.ay) - 1) < 0.02;
    plan.straight = m_atlasOpaque && std::abs(std::abs(plan.ax) - 1) < 0.002;
    plan.step = int32_t(std::lround(plan.ax * 65536.0));
    plan.cx0 = c.left(), plan.cx1 = std::min(c.left() + c.width() - 1, maxX);
    plan.cy0 = c.top(), plan.cy1 = std::min(c.top() + c.height() - 1, maxY);
    return plan;
}

void BookRenderer::blitRow(uint32_t* row, int y, const CellBlit& plan, int colFrom, int colTo) const
{
    const int xa = std::max(plan.xa, colFrom), xb = std::min(plan.xb, colTo);
    if (xa >= xb || y < plan.ya || y >= plan.yb)
        return;
    const auto* bits = reinterpret_cast<const uint32_t*>(m_atlas.constBits());
    const int stride = int(m_atlas.bytesPerLine() / 4);
    const int cx0 = plan.cx0, cx1 = plan.cx1, cy0 = plan.cy0, cy1 = plan.cy1;
    const double ax = plan.ax, bx = plan.bx;
    const int32_t step = plan.step;
    const double ty = plan.ay * y + plan.by;
    if (plan.nearest) {
        const int sy = std::clamp(int(roundToInt64(ty)), cy0, cy1);
        const uint32_t* src = bits + sy * stride;
        int32_t fx = int32_t(roundToInt64((ax * xa + bx + 0.5) * 65536.0));
        const int32_t fLast = fx + step * (xb - 1 - xa);
        // A page drawn at its own size (the half-pixel inset aside) is a straight copy,
        // forwards or mirrored; at most the last pixel differs from the stepped fetch.
        const int first = fx >> 16, count = xb - xa;
        if (plan.straight && first >= cx0 && first <= cx1) {
            if (ax > 0 && first + count - 1 <= cx1) {
                std::memcpy(row + xa, src + first, size_t(count) * 4);
                return;
            }
            if (ax < 0 && first - (count - 1) >= cx0) {
                const uint32_t* from = src + first;
                for (int i = 0; i < count; ++i)
                    row[xa + i] = from[-i];
                return;
            }
        }
        if (m_atlasOpaque && std::min(fx, fLast) >= (cx0 << 16) && std::max(fx, fLast) < ((cx1 + 1) << 16)) {
            for (int x = xa; x < xb; ++x, fx += step)
                row[x] = src[fx >> 16];
        } else {
            for (int x = xa; x < xb; ++x, fx += step)
                row[x] = overPixel(row[x], src[std::clamp(fx >> 16, cx0, cx1)]);
        }
    } else {
        const int32_t fy = int32_t(roundToInt64(std::clamp(ty, double(cy0), double(cy1)) * 65536.0));
        int32_t fx = int32_t(roundToInt64((ax * xa + bx) * 65536.0));
        for (int x = xa; x < xb; ++x, fx += step) {
            const int32_t cfx = std::clamp(fx, cx0 << 16, cx1 << 16);
            row[x] = overPixel(row[x], fetchBilinear(bits, stride, cx1, cy1, cfx, fy));
        }
    }
}

void BookRenderer::polygonSpans(const std::vector<float>& points, int row, std::vector<Span>& spans)
{
    spans.clear();
    m_crossings.clear();
    const float yc = row + 0.5f;
    const size_t n = points.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        float ax = points[2 * i], ay = points[2 * i + 1];
        float bx = points[2 * ((i + 1) % n)], by = points[2 * ((i + 1) % n) + 1];
        if (ay == by)
            continue;
        int dir = 1;
        if (ay > by) {
            std::swap(ax, bx);
            std::swap(ay, by);
            dir = -1;
        }
        if (yc < ay || yc >= by)
            continue;
        m_crossings.emplace_back(ax + (yc - ay) * (bx - ax) / (by - ay), dir);
    }
    std::sort(m_crossings.begin(), m_crossings.end());
    int winding = 0;
    for (size_t i = 0; i < m_crossings.size(); ++i) {
        const int before = winding;
        winding += m_crossings[i].second;
        if (before == 0 && winding != 0)
            spans.push_back({ m_crossings[i].first, m_crossings[i].first });
        else if (before != 0 && winding == 0)
            spans.back().x1 = m_crossings[i].first;
    }
}

namespace {

// Calls `paint(from, to)` for each run of a row's pixels that the leaf left
// unpainted (one bit a pixel in `cover`).
template <class Paint>
void forEachUncovered(const uint64_t* cover, int words, int width, Paint&& paint)
{
    int x = 0;
    while (x < width) {
        int w = x >> 6;
        uint64_t open = ~cover[w] & (~uint64_t(0) << (x & 63));
        while (!open) {
            if (++w >= words)
                return;
            open = ~cover[w];
        }
        const int from = w * 64 + __builtin_ctzll(open);
        if (from >= width)
            return;
        uint64_t shut = cover[w] & (~uint64_t(0) << (from & 63));
        while (!shut && ++w < words)
            shut = cover[w];
        const int to = shut ? std::min(width, w * 64 + __builtin_ctzll(shut)) : width;
        paint(from, to);
        x = to;
    }
}

} // namespace

void BookRenderer::drawBase(QImage& target, bool wake, bool leafFirst)
{
    const FlipScene& scene = *m_scene;
    const double spine = m_width / 2;
    const PixelRect left { 0, 0, std::ceil(spine), m_height };
    const PixelRect right { std::floor(spine), 0, m_width, m_height };
    const int rows = target.height();
    const int width = target.width();
    uchar* const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const bool forward = scene.side > 0;
    const PixelRect& under = forward ? left : right;
    const CellBlit leftPlan = planBlit(target, scene.baseLeftCell, left);
    const CellBlit rightPlan = planBlit(target, scene.baseRightCell, right);
    // The page the leaf leaves stays only between the book's edge and the leaf's free edge.
    const int baseUnder = forward ? scene.baseLeftCell : scene.baseRightCell;
    CellBlit landingPlan, leftBehindPlan, otherPlan;
    if (wake) {
        const BookFlipMesh& mesh = scene.mesh;
        const int cols = mesh.columns();
        const double x0 = forward ? 0.0 : m_width;
        m_polygon.clear();
        m_polygon.push_back(float(m_map.sx * x0 + m_map.tx));
        m_polygon.push_back(float(m_map.ty));
        m_polygon.push_back(float(m_map.sx * x0 + m_map.tx));
        m_polygon.push_back(float(m_map.sy * m_height + m_map.ty));
        for (int r = mesh.rows() - 1; r >= 0; --r) {
            const int k = r * cols + cols - 1;
            m_polygon.push_back(m_px[2 * k]);
            m_polygon.push_back(m_px[2 * k + 1]);
        }
        landingPlan = planBlit(target, scene.backCell, under);
        leftBehindPlan = planBlit(target, baseUnder, under);
        otherPlan = forward ? rightPlan : leftPlan;
    }
    // One row's base and shadow over columns [from, to): every pixel there
    // ends as it would if the whole row were drawn.
    const auto paintRow = [&](uint32_t* row, int y, int from, int to) {
        if (!wake) {
            blitRow(row, y, leftPlan, from, to);
            blitRow(row, y, rightPlan, from, to);
            shadeRow(row, y, from, to);
            return;
        }
        const auto inRange = [&](int x) { return x >= from && x < to; };
        // Pixels of the wake get the uncovered page; edge pixels a blend. The
        // landing page goes only where the wake leaves it, each pixel once, so
        // early in a turn, when the wake covers the whole half, it costs nothing.
        int done = 0; // columns before this one hold their landing pixel or more
        for (const Span& span : m_spans) {
            const int xa = std::max(0, int(std::floor(span.x0)));
            const int xb = std::min(width, int(std::ceil(span.x1)));
            if (xa >= xb)
                continue;
            // The two partial ends blend over the landing page.
            if (done < xa + 1)
                blitRow(row, y, landingPlan, std::max(done, from), std::min(xa + 1, to));
            if (xb - 1 >= std::max(done, xa + 1) && inRange(xb - 1))
                blitRow(row, y, landingPlan, xb - 1, xb);
            done = std::max(done, xb);
            const uint32_t keepA = inRange(xa) ? row[xa] : 0, keepB = inRange(xb - 1) ? row[xb - 1] : 0;
            blitRow(row, y, leftBehindPlan, std::max(xa, from), std::min(xb, to));
            const auto coverage = [&](int x) {
                const double lo = std::max<double>(x, span.x0), hi = std::min<double>(x + 1, span.x1);
                return uint32_t(std::clamp(hi - lo, 0.0, 1.0) * 256.0);
            };
            if (inRange(xa))
                row[xa] = mixPixel(keepA, row[xa], coverage(xa));
            if (xb - 1 != xa && inRange(xb - 1))
                row[xb - 1] = mixPixel(keepB, row[xb - 1], coverage(xb - 1));
        }
        if (done < to)
            blitRow(row, y, landingPlan, std::max(done, from), to);
        blitRow(row, y, otherPlan, from, to);
        shadeRow(row, y, from, to);
    };
    for (int y = 0; y < rows; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bits + y * stride);
        if (wake)
            polygonSpans(m_polygon, y, m_spans);
        if (leafFirst)
            forEachUncovered(m_leafCover.data() + size_t(y) * m_coverWords, m_coverWords, width,
                [&](int from, int to) { paintRow(row, y, from, to); });
        else
            paintRow(row, y, 0, width);
    }
}

void BookRenderer::prepareCastShadow(const QImage& target, double lift)
{
    m_shadow.on = false;
    const double fade = bookFlipCastFade(lift);
    if (fade <= 0.002)
        return;
    FlipScene& scene = *m_scene;
    BookFlipMesh& mesh = scene.mesh;
    const double lx = kBookLight[0], ly = kBookLight[1];
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        const double t = mesh.worldZ[i] * kBookInvLightZ;
        double sx = mesh.worldX[i] - t * lx, sy = mesh.worldY[i] - t * ly;
        if (!std::isfinite(sx) || !std::isfinite(sy))
            sx = mesh.worldX[i], sy = mesh.worldY[i];
        mesh.shadowPos[2 * i] = float(sx);
        mesh.shadowPos[2 * i + 1] = float(sy);
    }
    const double sigma = 23.0 * lift + 6.0;
    const double spine = m_width / 2;
    // The clip, in drawing space, then in target pixels.
    const double cx0 = scene.side > 0 ? spine : -sigma, cx1 = scene.side > 0 ? m_width + sigma : spine;
    double px0 = m_map.sx * cx0 + m_map.tx, px1 = m_map.sx * cx1 + m_map.tx;
    if (px0 > px1)
        std::swap(px0, px1);
    const int xa = std::max(0, firstCentreAtOrAfter(px0)), xb = std::min(target.width(), firstCentreAtOrAfter(px1));
    const int ya = 0, yb = target.height();
    if (xa >= xb)
        return;
    // The silhouette is blurred at a reduced resolution: the blur hides the steps.
    const double sigmaPx = sigma * std::abs(m_map.sy);
    const int factor = std::clamp(int(sigmaPx / 3.0), 1, 4);
    const int reach = int(std::ceil(3.0 * sigmaPx));
    const int gx0 = xa - reach, gy0 = ya - reach;
    const int gw = (xb - xa + 2 * reach) / factor + 2, gh = (yb - ya + 2 * reach) / factor + 2;
    m_mask.assign(size_t(gw) * gh + kMaskPadding, 0);
    m_maskTmp.resize(size_t(gw) * gh);
    m_maskTurned.resize(size_t(gw) * gh);
    m_columnSums.resize(size_t(std::max(gw, gh)));
    // Silhouette triangles, non-zero coverage, in mask cells.
    const int vertices = mesh.vertexCount();
    m_maskVertex.resize(2 * size_t(vertices));
    for (int i = 0; i < vertices; ++i) {
        m_maskVertex[2 * i] = (float(m_map.sx * mesh.shadowPos[2 * i] + m_map.tx) - gx0) / factor;
        m_maskVertex[2 * i + 1] = (float(m_map.sy * mesh.shadowPos[2 * i + 1] + m_map.ty) - gy0) / factor;
    }
    const int tris = mesh.triCount();
    for (int t = 0; t < tris; ++t) {
        float vx[3], vy[3];
        for (int k = 0; k < 3; ++k) {
            const int i = mesh.triIdx[3 * t + k];
            vx[k] = m_maskVertex[2 * i];
            vy[k] = m_maskVertex[2 * i + 1];
        }
        // Sort by y.
        const auto before = [&](int a, int b) { return vy[a] < vy[b] || (vy[a] == vy[b] && vx[a] < vx[b]); };
        int o[3] = { 0, 1, 2 };
        if (before(o[1], o[0]))
            std::swap(o[0], o[1]);
        if (before(o[2], o[1]))
            std::swap(o[1], o[2]);
        if (before(o[1], o[0]))
            std::swap(o[0], o[1]);
        const float y0 = vy[o[0]], y2 = vy[o[2]];
        const int ra = std::max(0, firstCentreAtOrAfter(y0)), rb = std::min(gh, firstCentreAtOrAfter(y2));
        for (int r = ra; r < rb; ++r) {
            const float yc = r + 0.5f;
            const auto edgeX = [&](int a, int b) {
                return vx[a] + (yc - vy[a]) * (vx[b] - vx[a]) / (vy[b] - vy[a]);
            };
            const float xl = edgeX(o[0], o[2]);
            const float xr = yc < vy[o[1]] ? edgeX(o[0], o[1]) : edgeX(o[1], o[2]);
            const int ca = std::max(0, firstCentreAtOrAfter(std::min(xl, xr)));
            const int cb = std::min(gw, firstCentreAtOrAfter(std::max(xl, xr)));
            if (ca < cb)
                fillMaskCells(m_mask.data() + size_t(r) * gw + ca, cb - ca);
        }
    }
    // A Gaussian of σ is close to three box passes of this radius.
    const double sigmaMask = sigmaPx / factor;
    const int radius = std::max(0, int(std::lround((std::sqrt(4.0 * sigmaMask * sigmaMask + 1.0) - 1.0) / 2.0)));
    // Along the rows as down the columns of the turned mask, where the running
    // sums of a whole row of columns move together.
    transposeBytes(m_mask.data(), m_maskTurned.data(), gw, gh);
    boxBlurColumns(m_maskTurned.data(), gh, gw, radius, m_maskTmp.data(), m_columnSums.data());
    transposeBytes(m_maskTurned.data(), m_mask.data(), gh, gw);
    boxBlurColumns(m_mask.data(), gw, gh, radius, m_maskTmp.data(), m_columnSums.data());
    const double opacity = bookFlipUmbra() * fade;
    const uint32_t strength = uint32_t(std::lround(opacity * 256.0));
    // Mask rows are widened to the shadow's pixel columns (8.8 fixed point),
    // so a target row is a straight blend of two widened rows; each only as far
    // as rows the leaf leaves bare ask for it (see wideRow).
    const int span = xb - xa;
    m_columnCell.resize(size_t(span));
    m_columnWeight.resize(size_t(span));
    for (int x = xa; x < xb; ++x) {
        const double mx = (x + 0.5 - gx0) / factor - 0.5;
        const int c = std::clamp(fastFloor(mx), 0, std::max(0, gw - 2));
        m_columnCell[x - xa] = c;
        m_columnWeight[x - xa] = uint16_t(std::clamp(int(std::lround((mx - c) * 256.0)), 0, 256));
    }
    // Widened rows hold the darkening itself (mask × strength, 0..256); here
    // only where in each row it is not zero: the rest of the row is left as it is.
    m_wideMask.resize(size_t(gh) * span);
    m_wideRowAny.assign(size_t(gh), 0);
    m_wideFrom.assign(size_t(gh), 0);
    m_wideTo.assign(size_t(gh), 0);
    m_wideDoneFrom.assign(size_t(gh), 0);
    m_wideDoneTo.assign(size_t(gh), 0);
    m_wideZero.assign(size_t(span), 0);
    for (int r = 0; r < gh; ++r) {
        const uint8_t* cells = m_mask.data() + size_t(r) * gw;
        int first = 0, last = gw - 1;
        while (first < gw && !cells[first])
            ++first;
        if (first == gw)
            continue;
        while (!cells[last])
            --last;
        // Pixel columns fall on cells in order: those that read a cell from
        // first - 1 to last are the only ones the shadow reaches.
        const int from = int(std::lower_bound(m_columnCell.begin(), m_columnCell.end(), first - 1) - m_columnCell.begin());
        const int to = int(std::upper_bound(m_columnCell.begin(), m_columnCell.end(), last) - m_columnCell.begin());
        m_wideRowAny[r] = from < to;
        m_wideFrom[r] = from;
        m_wideTo[r] = to;
    }
    m_shadow = { true, xa, xb, gx0, gy0, gw, gh, factor, strength };
}

const uint16_t* BookRenderer::wideRow(int r, int from, int to)
{
    const ShadowPlan& plan = m_shadow;
    const int span = plan.xb - plan.xa;
    const uint8_t* cells = m_mask.data() + size_t(r) * plan.gw;
    uint16_t* wide = m_wideMask.data() + size_t(r) * span;
    // Columns outside where the row darkens at all read zero.
    const int reachFrom = m_wideFrom[r], reachTo = m_wideTo[r];
    const auto widen = [&](int a, int b) {
        for (int i = a; i < b; ++i) {
            if (i < reachFrom || i >= reachTo) {
                wide[i] = 0;
                continue;
            }
            const int c = m_columnCell[i];
            const uint32_t w = m_columnWeight[i];
            const uint32_t right = c + 1 < plan.gw ? cells[c + 1] : cells[c];
            wide[i] = uint16_t(((cells[c] * (256 - w) + right * w) * plan.strength) >> 16);
        }
    };
    int& doneFrom = m_wideDoneFrom[r];
    int& doneTo = m_wideDoneTo[r];
    if (doneFrom >= doneTo) {
        widen(from, to);
        doneFrom = from, doneTo = to;
    } else {
        if (from < doneFrom)
            widen(from, doneFrom), doneFrom = from;
        if (to > doneTo)
            widen(doneTo, to), doneTo = to;
    }
    return wide;
}

void BookRenderer::shadeRow(uint32_t* row, int y, int colFrom, int colTo)
{
    if (!m_shadow.on)
        return;
    const ShadowPlan& plan = m_shadow;
    const int span = plan.xb - plan.xa;
    const double my = (y + 0.5 - plan.gy0) / plan.factor - 0.5;
    const int m0 = std::clamp(fastFloor(my), 0, plan.gh - 1), m1 = std::min(m0 + 1, plan.gh - 1);
    const bool any0 = m_wideRowAny[m0], any1 = m_wideRowAny[m1];
    // Rows the shadow does not reach keep the base as it was copied.
    if (!any0 && !any1)
        return;
    const uint32_t wy = uint32_t(std::clamp(int(std::lround((my - m0) * 256.0)), 0, 256));
    const int from = std::max(std::min(any0 ? m_wideFrom[m0] : span, any1 ? m_wideFrom[m1] : span), colFrom - plan.xa);
    const int to = std::min(std::max(any0 ? m_wideTo[m0] : 0, any1 ? m_wideTo[m1] : 0), colTo - plan.xa);
    if (from >= to)
        return;
    // A row of zeros is never widened: it reads as zeros.
    const uint16_t* top = any0 ? wideRow(m0, from, to) : m_wideZero.data();
    const uint16_t* bottom = any1 ? wideRow(m1, from, to) : m_wideZero.data();
    darkenRowBlend(row + plan.xa, top, bottom, wy, from, to);
}

// The general leaf: any atlas, blended over what lies beneath. Its set-up is
// kept apart from the opaque leaf's on purpose, so that each checks the other.
void BookRenderer::drawLeaf(QImage& target)
{
    FlipScene& scene = *m_scene;
    const BookFlipMesh& mesh = scene.mesh;
    const QRect front = bookFlipCellRect(scene.frontCell, scene.atlasColumns, scene.cellWidth, scene.cellHeight);
    const QRect back = bookFlipCellRect(scene.backCell, scene.atlasColumns, scene.cellWidth, scene.cellHeight);
    const auto* bits = reinterpret_cast<const uint32_t*>(m_atlas.constBits());
    const int stride = int(m_atlas.bytesPerLine() / 4);
    const int maxX = m_atlas.width() - 1, maxY = m_atlas.height() - 1;
    const int width = target.width(), height = target.height();
    const std::vector<int32_t>& order = mesh.order();
    // One detach check for the frame instead of one per span.
    uchar* const targetBits = target.bits();
    const qsizetype targetStride = target.bytesPerLine();
    for (int32_t t : order) {
        const int i0 = mesh.triIdx[3 * t], i1 = mesh.triIdx[3 * t + 1], i2 = mesh.triIdx[3 * t + 2];
        const double area = (mesh.screenX[i1] - mesh.screenX[i0]) * (mesh.screenY[i2] - mesh.screenY[i0])
            - (mesh.screenX[i2] - mesh.screenX[i0]) * (mesh.screenY[i1] - mesh.screenY[i0]);
        const bool frontShows = scene.side > 0 ? area >= 0 : area < 0;
        const QRect& cell = frontShows ? front : back;
        const bool mirrored = (scene.side > 0 && !frontShows) || (scene.side < 0 && frontShows);
        const int idx[3] = { i0, i1, i2 };
        double X[3], Y[3], S[3], T[3], L[3], G[3];
        for (int k = 0; k < 3; ++k) {
            const int i = idx[k];
            X[k] = m_px[2 * i];
            Y[k] = m_px[2 * i + 1];
            const double u = mirrored ? 1.0 - mesh.uNorm[i] : mesh.uNorm[i];
            // Texel-centre coordinates: half a texel in from the cell edge is a centre.
            S[k] = cell.left() + u * (cell.width() - 1);
            T[k] = cell.top() + mesh.vNorm[i] * (cell.height() - 1);
            L[k] = std::clamp(std::round(mesh.shade[i] * 255.0), 0.0, 255.0);
            G[k] = std::clamp(std::round(mesh.sheen[i] * 255.0), 0.0, 255.0);
        }
        const double det = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
        if (std::abs(det) < 1e-9)
            continue;
        // Screen-space gradients of each attribute over the triangle.
        const auto grad = [&](const double* a, double& ddx, double& ddy) {
            ddx = ((a[1] - a[0]) * (Y[2] - Y[0]) - (a[2] - a[0]) * (Y[1] - Y[0])) / det;
            ddy = ((a[2] - a[0]) * (X[1] - X[0]) - (a[1] - a[0]) * (X[2] - X[0])) / det;
        };
        double dSx, dSy, dTx, dTy, dLx, dLy, dGx, dGy;
        grad(S, dSx, dSy);
        grad(T, dTx, dTy);
        grad(L, dLx, dLy);
        grad(G, dGx, dGy);
        int o[3] = { 0, 1, 2 };
        std::sort(o, o + 3, [&](int a, int b) { return Y[a] < Y[b] || (Y[a] == Y[b] && X[a] < X[b]); });
        const int ra = std::max(0, firstCentreAtOrAfter(Y[o[0]]));
        const int rb = std::min(height, firstCentreAtOrAfter(Y[o[2]]));
        const int32_t stepS = int32_t(std::lround(dSx * 65536.0)), stepT = int32_t(std::lround(dTx * 65536.0));
        const int32_t stepL = int32_t(std::lround(dLx * 256.0)), stepG = int32_t(std::lround(dGx * 256.0));
        // Inverse slopes of the long edge and the two short ones, set up once.
        const auto slope = [&](int a, int b) { return Y[b] != Y[a] ? (X[b] - X[a]) / (Y[b] - Y[a]) : 0.0; };
        const double kLong = slope(o[0], o[2]), kTop = slope(o[0], o[1]), kBottom = slope(o[1], o[2]);
        // Attribute values at the pixel origin, so a row start is two multiply-adds each.
        const double s00 = (S[0] - dSx * X[0] - dSy * Y[0]) * 65536.0, ds = dSx * 65536.0, dsy = dSy * 65536.0;
        const double t00 = (T[0] - dTx * X[0] - dTy * Y[0]) * 65536.0, dt = dTx * 65536.0, dty = dTy * 65536.0;
        const double l00 = (L[0] - dLx * X[0] - dLy * Y[0]) * 256.0, dl = dLx * 256.0, dly = dLy * 256.0;
        const double g00 = (G[0] - dGx * X[0] - dGy * Y[0]) * 256.0, dg = dGx * 256.0, dgy = dGy * 256.0;
        // The same in fixed point with 16 more fractional bits, stepped down the
        // rows, so a row start costs an integer multiply-add per attribute.
        const auto fixed = [](double v) { return int64_t(std::llround(v * 65536.0)); };
        const int64_t dsF = fixed(ds), dtF = fixed(dt), dlF = fixed(dl), dgF = fixed(dg);
        const int64_t dsyF = fixed(dsy), dtyF = fixed(dty), dlyF = fixed(dly), dgyF = fixed(dgy);
        int64_t sRow = fixed(s00 + 0.5 * ds + (ra + 0.5) * dsy + 0.5);
        int64_t tRow = fixed(t00 + 0.5 * dt + (ra + 0.5) * dty + 0.5);
        int64_t lRow = fixed(l00 + 0.5 * dl + (ra + 0.5) * dly + 0.5);
        int64_t gRow = fixed(g00 + 0.5 * dg + (ra + 0.5) * dgy + 0.5);
        for (int y = ra; y < rb; ++y, sRow += dsyF, tRow += dtyF, lRow += dlyF, gRow += dgyF) {
            const double yc = y + 0.5;
            const double xl0 = X[o[0]] + (yc - Y[o[0]]) * kLong;
            const double xr0 = yc < Y[o[1]] ? X[o[0]] + (yc - Y[o[0]]) * kTop : X[o[1]] + (yc - Y[o[1]]) * kBottom;
            const int xa = std::max(0, firstCentreAtOrAfter(std::min(xl0, xr0)));
            const int xb = std::min(width, firstCentreAtOrAfter(std::max(xl0, xr0)));
            if (xa >= xb)
                continue;
            int32_t s = int32_t((sRow + dsF * xa) >> 16);
            int32_t tt = int32_t((tRow + dtF * xa) >> 16);
            int32_t l = int32_t((lRow + dlF * xa) >> 16);
            int32_t g = int32_t((gRow + dgF * xa) >> 16);
            auto* row = reinterpret_cast<uint32_t*>(targetBits + y * targetStride);
            for (int x = xa; x < xb; ++x, s += stepS, tt += stepT, l += stepL, g += stepG) {
                const uint32_t texel = fetchBilinear(bits, stride, maxX, maxY, s, tt);
                const uint32_t shadeK = uint32_t(std::clamp(l >> 8, 0, 255));
                // The shade is an opaque grey: it darkens the colour, never the coverage.
                const uint32_t lit = (scalePixel(texel, shadeK + (shadeK >> 7)) & 0x00FFFFFFu) | (texel & 0xFF000000u);
                const uint32_t sheenGrey = uint32_t(std::clamp(g >> 8, 0, 255));
                row[x] = addGrey(overPixel(row[x], lit), sheenGrey);
            }
        }
    }
}

void BookRenderer::drawOpaqueLeaf(QImage& target)
{
    const FlipScene& scene = *m_scene;
    const BookFlipMesh& mesh = scene.mesh;
    const int vertices = mesh.vertexCount();
    m_vertexLight.resize(2 * size_t(vertices));
    for (int i = 0; i < vertices; ++i) {
        m_vertexLight[2 * i] = float(std::clamp(std::round(mesh.shade[i] * 255.0), 0.0, 255.0));
        m_vertexLight[2 * i + 1] = float(std::clamp(std::round(mesh.sheen[i] * 255.0), 0.0, 255.0));
    }
    const QRect front = bookFlipCellRect(scene.frontCell, scene.atlasColumns, scene.cellWidth, scene.cellHeight);
    const QRect back = bookFlipCellRect(scene.backCell, scene.atlasColumns, scene.cellWidth, scene.cellHeight);
    OpaqueLeafJob job;
    job.order = mesh.order().data();
    job.count = int(mesh.order().size());
    job.triIdx = mesh.triIdx.data();
    job.screenX = mesh.screenX.data();
    job.screenY = mesh.screenY.data();
    job.uNorm = mesh.uNorm.data();
    job.vNorm = mesh.vNorm.data();
    job.px = m_px.data();
    job.light = m_vertexLight.data();
    job.side = scene.side;
    job.frontS = front.left(), job.frontT = front.top(), job.frontW = front.width() - 1, job.frontH = front.height() - 1;
    job.backS = back.left(), job.backT = back.top(), job.backW = back.width() - 1, job.backH = back.height() - 1;
    job.bits = reinterpret_cast<const uint32_t*>(m_atlas.constBits());
    job.stride = int(m_atlas.bytesPerLine() / 4);
    job.maxX = m_atlas.width() - 1, job.maxY = m_atlas.height() - 1;
    job.strips = m_strips.data();
    job.stripSize = m_stripSize;
    job.target = target.bits();
    job.targetStride = target.bytesPerLine();
    job.width = target.width(), job.height = target.height();
    m_coverWords = (job.width + 63) / 64;
    m_leafCover.assign(size_t(m_coverWords) * job.height, 0);
    job.cover = m_leafCover.data();
    job.coverWords = m_coverWords;
#if defined(LEAFCURL_AVX2_SPAN)
    if (haveAvx2()) {
        opaqueLeafAvx2(job);
        return;
    }
#endif
    opaqueLeafPlain(job);
}

void BookRenderer::drawEdge(QImage& target)
{
    const BookFlipMesh& mesh = m_scene->mesh;
    const int cols = mesh.columns();
    const float halfWidth = float(bookFlipEdgeWidth() * std::abs(m_map.sy) / 2.0);
    const uint32_t keep = 256 - 0x33;
    for (int r = 0; r + 1 < mesh.rows(); ++r) {
        const int a = r * cols + cols - 1, b = (r + 1) * cols + cols - 1;
        const float ax = m_px[2 * a], ay = m_px[2 * a + 1], bx = m_px[2 * b], by = m_px[2 * b + 1];
        const float len = std::hypot(bx - ax, by - ay);
        if (!(len > 1e-4f))
            continue;
        const float nx = -(by - ay) / len * halfWidth, ny = (bx - ax) / len * halfWidth;
        m_polygon = { ax + nx, ay + ny, bx + nx, by + ny, bx - nx, by - ny, ax - nx, ay - ny };
        const int ya = std::max(0, int(std::floor(std::min({ ay, by }) - halfWidth)));
        const int yb = std::min(target.height(), int(std::ceil(std::max({ ay, by }) + halfWidth)) + 1);
        for (int y = ya; y < yb; ++y) {
            polygonSpans(m_polygon, y, m_spans);
            auto* row = reinterpret_cast<uint32_t*>(target.scanLine(y));
            for (const Span& span : m_spans) {
                const int xa = std::max(0, int(std::floor(span.x0)));
                const int xb = std::min(target.width(), int(std::ceil(span.x1)));
                for (int x = xa; x < xb; ++x) {
                    const double cover = std::clamp(std::min<double>(x + 1, span.x1) - std::max<double>(x, span.x0), 0.0, 1.0);
                    const uint32_t k = 256 - uint32_t((256 - keep) * cover);
                    row[x] = scalePixel(row[x], k);
                }
            }
        }
    }
}

void BookRenderer::drawBindingShade(QImage& target)
{
    // A band of 0x33 black across the spine, softened by a Gaussian of σ 0.024·W.
    const double spine = m_width / 2, sigma = 0.024 * m_width;
    const double lo = spine - 0.02 * m_width, hi = spine + 0.02 * m_width;
    const int width = target.width();
    m_bindingRow.assign(size_t(width), 0);
    bool any = false;
    for (int x = 0; x < width; ++x) {
        const double dx = (x + 0.5 - m_map.tx) / m_map.sx;
        const double cover = 0.5 * (std::erf((hi - dx) / (sigma * std::sqrt(2.0))) - std::erf((lo - dx) / (sigma * std::sqrt(2.0))));
        m_bindingRow[x] = uint16_t(std::lround(cover * 0x33));
        any |= m_bindingRow[x] > 0;
    }
    if (!any)
        return;
    for (int y = 0; y < target.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(target.scanLine(y));
        for (int x = 0; x < width; ++x)
            if (m_bindingRow[x])
                row[x] = scalePixel(row[x], 256 - m_bindingRow[x]);
    }
}

} // namespace leafcurl
