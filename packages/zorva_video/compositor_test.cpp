/*
 * Checks how picture layers are drawn into a B, G, R, A frame and how that frame becomes NV12
 * planes, comparing exact byte values. Layer tests write small raw pictures into a temporary
 * folder, build a Compositor on them and compare the frame with values worked out by hand or from
 * each pixel's position. Layer files hold R, G, B, A, so expected frame colours appear with red
 * and blue swapped. Drawing and conversion share a StripePool passed in by the test, and the last
 * test checks that pool by itself.
 */
#include "compositor.h"
#include "stripe_pool.h"
#include "video_failure.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <vector>

using namespace zorva::video;

namespace {

// A layer file of width × height pixels in the file's R, G, B, A order, each pixel
// given by pick(column, row).
template <typename Pick>
QString writeLayerFile(const zorva::test::TempDir& dir, const QString& name, int width, int height, Pick pick)
{
    // Pixels are appended row by row with no header and no padding, so the file is exactly width ×
    // height × 4 bytes. The size test depends on that layout: 3 × 2 pixels must come to 24 bytes.
    QByteArray bytes;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const std::array<uint8_t, 4> rgba = pick(column, row);
            bytes.append(reinterpret_cast<const char*>(rgba.data()), 4);
        }
    }
    return dir.write(name, bytes);
}

// Gives a layer that shows from 0 up to, but not including, 1000 ms. The fade and rise fields keep
// the defaults of LayerSpec, so a test that needs them sets them on the returned copy.
LayerSpec layerAt(int x, int y, int width, int height, const QString& path)
{
    LayerSpec layer;
    layer.x = x;
    layer.y = y;
    layer.width = width;
    layer.height = height;
    layer.startMs = 0;
    layer.endMs = 1000;
    layer.path = path.toStdString();
    return layer;
}

// A frame of one B, G, R, A colour.
std::vector<uint8_t> filledFrame(int width, int height, std::array<uint8_t, 4> bgra)
{
    // The size is a multiple of four, so the loop below can copy four bytes at every step without
    // passing the end.
    std::vector<uint8_t> frame(static_cast<std::size_t>(width * height * 4));
    for (std::size_t i = 0; i < frame.size(); i += 4)
        std::copy(bgra.begin(), bgra.end(), frame.begin() + static_cast<std::ptrdiff_t>(i));
    return frame;
}

// Reads a tightly packed frame, where a row is width × 4 bytes. Nothing is bounds-checked: a
// column at or past width would silently read from the next row. In a frame 8 wide, column 3 of
// row 19 starts at byte (19 × 8 + 3) × 4 = 620.
std::array<uint8_t, 4> framePixel(const std::vector<uint8_t>& frame, int width, int column, int row)
{
    const std::size_t at = static_cast<std::size_t>((row * width + column) * 4);
    return {frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
}

} // namespace

// The expected values fit a cubic curve that is symmetric about the middle: 4 × 0.25³ = 0.0625,
// and 1 − 4 × 0.25³ = 0.9375 on the far side. They can be compared exactly because they are sums
// of powers of two. Inputs outside 0..1 must clamp to the nearer end, since the cubic would
// otherwise run far past it.
TEST(VideoCompositorTest, EaseCurve)
{
    EXPECT_EQ(ease(0.25), 0.0625);
    EXPECT_EQ(ease(0.5), 0.5);
    EXPECT_EQ(ease(0.75), 0.9375);
    EXPECT_EQ(ease(0.0), 0.0);
    EXPECT_EQ(ease(1.0), 1.0);
    EXPECT_EQ(ease(-3.0), 0.0);
    EXPECT_EQ(ease(7.0), 1.0);
}

// Strength runs from 0 to 256 and follows the eased fade, while the offset is the part of the rise
// still to go. A quarter into a 600 ms fade-in, ease(0.25) = 0.0625 gives 256 × 0.0625 = 16 and 18
// × 0.9375 = 16.875, rounded to 17. During the fade-out the offset turns negative, so the layer
// keeps moving the same way. The end is exclusive: a layer ending at 5000 ms has strength 0 at
// 5000.
TEST(VideoCompositorTest, StrengthAndRiseOverTime)
{
    struct Case {
        const char* name;
        int64_t start, end;
        int32_t fadeIn, fadeOut, rise;
        int64_t time;
        int32_t alpha, offset;
    };
    // In the last row both fades span the whole second. At 250 ms the fade-in is at ease(0.25) =
    // 0.0625 and the fade-out at ease(0.75) = 0.9375; the smaller one decides, which gives 16.
    const Case cases[] = {
        {"fade-in starts at nothing", 1000, 5000, 600, 600, 18, 1000, 0, 18},
        {"no fade-in starts at full strength", 1000, 5000, 0, 600, 18, 1000, 256, 0},
        {"halfway into the fade-in", 1000, 5000, 600, 600, 18, 1300, 128, 9},
        {"a quarter into the fade-in", 1000, 5000, 600, 0, 18, 1150, 16, 17},
        {"shown in between", 1000, 5000, 600, 600, 18, 3000, 256, 0},
        {"halfway into the fade-out rises on", 1000, 5000, 600, 600, 18, 4700, 128, -9},
        {"one millisecond before the end", 1000, 5000, 600, 600, 18, 4999, 0, -18},
        {"the end no longer shows", 1000, 5000, 0, 0, 18, 5000, 0, 0},
        {"before the start", 1000, 5000, 0, 0, 18, 999, 0, 0},
        {"a negative rise comes from above", 1000, 5000, 600, 600, -18, 1300, 128, -9},
        {"the weaker of two overlapping fades", 0, 1000, 1000, 1000, 0, 250, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerSpec layer;
        layer.startMs = c.start;
        layer.endMs = c.end;
        layer.fadeInMs = c.fadeIn;
        layer.fadeOutMs = c.fadeOut;
        layer.rise = c.rise;
        const LayerLook look = layerLookAt(layer, c.time);
        EXPECT_EQ(look.alpha, c.alpha);
        // With strength 0 nothing is drawn, so the offset has no effect and is not compared. This
        // applies to rows such as the first, where the table still lists 18.
        if (look.alpha > 0) {
            EXPECT_EQ(look.offsetY, c.offset);
        }
    }
}

// Colours in a layer file are already multiplied by their alpha, so blending adds the scaled
// source to what remains of the frame. For half strength over grey, 200 × 128 / 256 = 100 is added
// to the roughly half of 100 that stays, which gives 150. Scaling rounds down: alpha 1 at strength
// 255 becomes 0, and the frame must then stay exactly as it was.
TEST(VideoCompositorTest, BlendsPremultipliedSourceOver)
{
    zorva::test::TempDir dir;
    StripePool pool(1);
    struct Case {
        const char* name;
        std::array<uint8_t, 4> source; // R, G, B, A
        int32_t alpha;
        uint8_t under;                  // every channel of the frame
        std::array<uint8_t, 3> result;  // B, G, R
    };
    // For the premultiplied red, 200 × 127 / 255 rounds to 100 in every channel and red adds its
    // 128, giving 228. In the clamped row, 254 remains of the frame and 255 is added; without the
    // clamp the byte would wrap around.
    const Case cases[] = {
        {"half strength over grey", {200, 200, 200, 255}, 128, 100, {150, 150, 150}},
        {"opaque at full strength replaces", {10, 20, 30, 255}, 256, 77, {30, 20, 10}},
        {"fully transparent leaves the frame", {0, 0, 0, 0}, 256, 77, {77, 77, 77}},
        {"coverage below one step leaves the frame", {1, 1, 1, 1}, 255, 77, {77, 77, 77}},
        {"coverage of one step", {1, 2, 3, 1}, 256, 77, {80, 79, 78}},
        {"premultiplied half-transparent red", {128, 0, 0, 128}, 256, 200, {100, 100, 228}},
        {"sums over 255 are clamped", {255, 255, 255, 1}, 256, 255, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same file, so the compositor has to be built after the write,
        // inside the loop.
        const QString path = writeLayerFile(dir, "pixel.rgba", 1, 1, [&](int, int) { return c.source; });
        const Compositor compositor({layerAt(0, 0, 1, 1, path)}, 2, 2);
        // The fourth byte is set to 9, a value that no source here has, so that a draw writing to
        // the frame's alpha byte is noticed. The frame is larger than the layer, which leaves
        // pixel (1, 1) to show that nothing is written beside it.
        std::vector<uint8_t> frame = filledFrame(2, 2, {c.under, c.under, c.under, 9});
        compositor.draw(compositor.layers()[0], c.alpha, 0, frame.data(), pool);
        const std::array<uint8_t, 4> expected{c.result[0], c.result[1], c.result[2], 9};
        EXPECT_EQ(framePixel(frame, 2, 0, 0), expected);
        const std::array<uint8_t, 4> untouched{c.under, c.under, c.under, 9};
        EXPECT_EQ(framePixel(frame, 2, 1, 1), untouched);
    }
}

// Each picture pixel stores its own column in red and its own row in green, so a shift by one
// pixel or a wrong starting point after clipping changes the colour. A check that only asked
// whether something was drawn would miss that.
TEST(VideoCompositorTest, ClipsLayersToTheFrame)
{
    zorva::test::TempDir dir;
    StripePool pool(3);
    constexpr int kWidth = 64;
    constexpr int kHeight = 100; // several stripes of rows
    // Each layer pixel tells its own column and row.
    const QString wide = writeLayerFile(dir, "wide.rgba", 30, 90, [](int column, int row) {
        return std::array<uint8_t, 4>{static_cast<uint8_t>(column), static_cast<uint8_t>(row), 200, 255};
    });
    struct Case {
        const char* name;
        int x, y, offset;
        int firstColumn, lastColumn; // drawn frame columns, inclusive; -1: none
        int firstRow, lastRow;
    };
    // The layer is 30 × 90 pixels. At x = −10 its first ten columns are lost, and source columns
    // 10 to 29 land on frame columns 0 to 19. With an offset of −80 only source rows 80 to 89
    // remain, on frame rows 0 to 9. The rows with −1 describe layers that miss the frame, where no
    // byte may change.
    const Case cases[] = {
        {"cut on the left", -10, 5, 0, 0, 19, 5, 94},
        {"cut on the right and bottom", 50, 40, 0, 50, 63, 40, 99},
        {"moved down by its offset", 0, 0, 9, 0, 29, 9, 98},
        {"moved up past the top", 0, 0, -80, 0, 29, 0, 9},
        {"wholly outside", 64, 0, 0, -1, -1, -1, -1},
        {"pushed out by its offset", 0, 0, 100, -1, -1, -1, -1},
        {"left of the frame", -30, 0, 0, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Compositor compositor({layerAt(c.x, c.y, 30, 90, wide)}, kWidth, kHeight);
        std::vector<uint8_t> frame = filledFrame(kWidth, kHeight, {1, 1, 1, 255});
        compositor.draw(compositor.layers()[0], 256, c.offset, frame.data(), pool);
        for (int row = 0; row < kHeight; ++row) {
            for (int column = 0; column < kWidth; ++column) {
                const bool inside =
                    column >= c.firstColumn && column <= c.lastColumn && row >= c.firstRow && row <= c.lastRow;
                // The layer is opaque and drawn at full strength, so its pixel replaces the
                // frame's. In the first case, frame pixel (0, 5) comes from source column 0 + 10
                // and source row 5 − 5, which makes it {200, 0, 10, 255}.
                const std::array<uint8_t, 4> expected =
                    inside ? std::array<uint8_t, 4>{200, static_cast<uint8_t>(row - c.y - c.offset),
                                                    static_cast<uint8_t>(column - c.x), 255}
                           : std::array<uint8_t, 4>{1, 1, 1, 255};
                // Stops at the first wrong pixel, because one clipping error could otherwise
                // report thousands of the 6,400 pixels.
                ASSERT_EQ(framePixel(frame, kWidth, column, row), expected) << column << ", " << row;
            }
        }
    }
}

// Runs timing and drawing together through compose. At 300 ms the red layer is halfway into its
// fade, so it has strength 128 and sits 9 rows below y = 10, and full red becomes 255 × 128 / 256
// = 127, rounded down. Red is sampled in column 3 because the blue layer covers columns 0 and 1.
TEST(VideoCompositorTest, ComposesVisibleLayersInOrderWithTheirRise)
{
    zorva::test::TempDir dir;
    StripePool pool(2);
    const QString red = writeLayerFile(dir, "red.rgba", 4, 4, [](int, int) { return std::array<uint8_t, 4>{255, 0, 0, 255}; });
    const QString blue =
        writeLayerFile(dir, "blue.rgba", 2, 2, [](int, int) { return std::array<uint8_t, 4>{0, 0, 255, 255}; });
    LayerSpec rising = layerAt(0, 10, 4, 4, red);
    rising.fadeInMs = 600;
    rising.rise = 18;
    LayerSpec later = layerAt(0, 19, 2, 2, blue); // over the red layer once it has risen
    later.startMs = 200;
    // The order of this list is the drawing order, so blue, being second, ends up over red.
    const Compositor compositor({rising, later}, 8, 40);

    std::vector<uint8_t> frame = filledFrame(8, 40, {0, 0, 0, 255});
    compositor.compose(300, frame.data(), pool);
    // Half strength, nine rows below its place: rows 19 to 22.
    EXPECT_EQ(framePixel(frame, 8, 3, 18), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(framePixel(frame, 8, 3, 19), (std::array<uint8_t, 4>{0, 0, 127, 255}));
    EXPECT_EQ(framePixel(frame, 8, 3, 22), (std::array<uint8_t, 4>{0, 0, 127, 255}));
    EXPECT_EQ(framePixel(frame, 8, 3, 23), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    // The later layer is drawn on top.
    EXPECT_EQ(framePixel(frame, 8, 0, 19), (std::array<uint8_t, 4>{255, 0, 0, 255}));

    // Starts again from a black frame, since compose draws over what is there. At 100 ms the red
    // layer is still about 18 rows below its place, clear of row 19, so only the blue layer could
    // colour this pixel, and it starts at 200 ms.
    frame = filledFrame(8, 40, {0, 0, 0, 255});
    compositor.compose(100, frame.data(), pool);
    EXPECT_EQ(framePixel(frame, 8, 0, 19), (std::array<uint8_t, 4>{0, 0, 0, 255})) << "not yet shown";
}

// drawSteady draws the leading layers that look the same up to the given time and returns how many
// there were. A caller can keep that frame, copy it for each moment and let compose add only the
// remaining layers. The result must equal drawing every layer, byte for byte.
TEST(VideoCompositorTest, SteadyLayersDrawnOnceGiveTheFramesOfDrawingEveryLayer)
{
    zorva::test::TempDir dir;
    StripePool pool(2);
    constexpr int kWidth = 8;
    constexpr int kHeight = 40;
    // A full-frame picture, a footer that fades in, and text that comes and goes; the
    // text's clear margin and its half-covered edge must blend as before.
    const QString picture = writeLayerFile(dir, "picture.rgba", kWidth, kHeight, [](int column, int row) {
        return std::array<uint8_t, 4>{uint8_t(column * 30), uint8_t(row * 6), 90, 255};
    });
    const QString footer =
        writeLayerFile(dir, "footer.rgba", 6, 4, [](int, int) { return std::array<uint8_t, 4>{200, 200, 200, 200}; });
    const QString text = writeLayerFile(dir, "text.rgba", 8, 6, [](int column, int) {
        return column < 2 ? std::array<uint8_t, 4>{0, 0, 0, 0}
                          : column == 2 ? std::array<uint8_t, 4>{60, 60, 60, 60} : std::array<uint8_t, 4>{250, 240, 230, 255};
    });
    LayerSpec background = layerAt(0, 0, kWidth, kHeight, picture);
    background.endMs = 2000;
    LayerSpec fading = layerAt(1, 30, 6, 4, footer);
    fading.endMs = 2000;
    fading.fadeInMs = 600;
    LayerSpec words = layerAt(0, 10, 8, 6, text);
    words.startMs = 300;
    words.endMs = 1500;
    words.fadeInMs = 400;
    words.fadeOutMs = 400;
    words.rise = 6;
    const Compositor compositor({background, fading, words}, kWidth, kHeight);

    std::vector<uint8_t> steady = filledFrame(kWidth, kHeight, {0, 0, 0, 255});
    // Up to 1966 ms only the picture looks the same in every frame; the footer fades in.
    EXPECT_EQ(compositor.drawSteady(1966, steady.data(), pool), 1u);
    // The times cover each phase of the text: not yet started at 0 and 250, fading in at 500, full
    // at 900, fading out at 1300 and gone at 1966. The footer is still fading in during the first
    // three.
    for (int64_t t : {0, 250, 500, 900, 1300, 1966}) {
        std::vector<uint8_t> everyLayer = filledFrame(kWidth, kHeight, {0, 0, 0, 255});
        compositor.compose(t, everyLayer.data(), pool);
        // A copy is needed because compose draws into the frame it is given, and text from one
        // moment would otherwise remain in the next.
        std::vector<uint8_t> fromSteady = steady;
        // The last argument is the index of the first layer to draw. It must match the count that
        // drawSteady returned, here 1, so that the picture already in the copy is skipped.
        compositor.compose(t, fromSteady.data(), pool, 1);
        EXPECT_EQ(fromSteady, everyLayer) << t;
    }
    // A picture that ends before the last frame is not steady.
    EXPECT_EQ(compositor.drawSteady(2000, filledFrame(kWidth, kHeight, {0, 0, 0, 255}).data(), pool), 0u);
}

// Both planes have rows longer than the picture needs: 7 bytes for 4 luma values and 9 bytes for 2
// chroma pairs. The bytes preset to 0xEE after each row must survive, because the conversion may
// write only the picture's own part of a row.
TEST(VideoColourTest, ConvertsIntoPlanesOfTheirOwnStride)
{
    StripePool pool(1);
    const std::vector<uint8_t> frame = filledFrame(4, 2, {255, 0, 0, 255}); // blue
    std::vector<uint8_t> luma(2 * 7, 0xEE);
    std::vector<uint8_t> chroma(9, 0xEE);
    bgraToNv12(frame.data(), 4, 2, luma.data(), 7, chroma.data(), 9, pool);
    EXPECT_EQ(luma, (std::vector<uint8_t>{32, 32, 32, 32, 0xEE, 0xEE, 0xEE, 32, 32, 32, 32, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(chroma, (std::vector<uint8_t>{240, 118, 240, 118, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

// A 3 × 2 layer needs 3 × 2 × 4 = 24 bytes, so one byte less and one byte more are both refused.
// The check happens while the Compositor is constructed, before anything is drawn, and a file that
// cannot be opened has its own text.
TEST(VideoCompositorTest, RefusesLayerFilesOfAnotherSize)
{
    zorva::test::TempDir dir;
    const auto failureOf = [&](const QString& path) {
        try {
            Compositor({layerAt(0, 0, 3, 2, path)}, 16, 16);
        } catch (const Failure& failure) {
            return std::string(failure.what());
        }
        return std::string("(accepted)");
    };
    EXPECT_EQ(failureOf(dir.write("exact.rgba", QByteArray(24, '\x10'))), "(accepted)");
    EXPECT_EQ(failureOf(dir.write("short.rgba", QByteArray(23, '\x10'))), "a picture layer is not the size it says");
    EXPECT_EQ(failureOf(dir.write("long.rgba", QByteArray(25, '\x10'))), "a picture layer is not the size it says");
    EXPECT_EQ(failureOf(dir.path("missing.rgba")), "a picture layer could not be opened");
}

// Limited range puts black at luma 16 and white at 235, with 128 as neutral chroma. A 4 × 2 frame
// gives 8 luma bytes followed by two chroma pairs, Cb before Cr, 12 bytes in all. The colours are
// passed with alpha 0 and the greys with 255, so alpha must have no influence.
TEST(VideoColourTest, ConvertsToLimitedRangeBt709)
{
    StripePool pool(1);
    struct Case {
        const char* name;
        std::array<uint8_t, 3> rgb;
        std::array<int, 3> ycbcr;
    };
    const Case cases[] = {
        {"white", {255, 255, 255}, {235, 128, 128}}, {"black", {0, 0, 0}, {16, 128, 128}},
        {"red", {255, 0, 0}, {63, 102, 240}},        {"green", {0, 255, 0}, {173, 42, 26}},
        {"blue", {0, 0, 255}, {32, 240, 118}},
        // Where red's Cb weight of -6594 and the exactly rounded -6596 part ways.
        {"violet grey", {80, 64, 128}, {78, 155, 132}},
        {"yellow green", {101, 255, 0}, {191, 32, 71}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> frame = filledFrame(4, 2, {c.rgb[2], c.rgb[1], c.rgb[0], 0});
        std::vector<uint8_t> out(12, 0xEE);
        bgraToNv12(frame.data(), 4, 2, out.data(), pool);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(out[static_cast<std::size_t>(i)], c.ycbcr[0]);
        EXPECT_EQ(out[8], c.ycbcr[1]);
        EXPECT_EQ(out[9], c.ycbcr[2]);
        EXPECT_EQ(out[10], c.ycbcr[1]);
        EXPECT_EQ(out[11], c.ycbcr[2]);
    }
    // Every grey is tried because rounding errors may show only at some levels. The luma factor is
    // 219 / 255 in 16-bit fixed point and 32768 rounds to nearest: grey 255 gives 219 + 16 = 235.
    // Chroma must stay at exactly 128, or greys would take on a tint.
    for (int grey = 0; grey < 256; ++grey) {
        const auto v = static_cast<uint8_t>(grey);
        const std::vector<uint8_t> frame = filledFrame(2, 2, {v, v, v, 255});
        std::vector<uint8_t> out(6);
        bgraToNv12(frame.data(), 2, 2, out.data(), pool);
        ASSERT_EQ(out[0], 16 + ((56284 * grey + 32768) >> 16)) << grey;
        ASSERT_EQ(out[4], 128) << grey;
        ASSERT_EQ(out[5], 128) << grey;
    }
}

// Chroma is shared by 2 × 2 pixels while luma is kept per pixel. The checker block shows both: its
// chroma pair is neutral, yet its luma still alternates between 235 and 16. Checking every row
// pair also covers the places where one stripe ends and the next begins.
TEST(VideoColourTest, AveragesEachBlockIntoItsOwnChromaPair)
{
    StripePool pool(4);
    constexpr int kWidth = 6;
    constexpr int kHeight = 130; // 65 row pairs: three stripes
    std::vector<uint8_t> frame(kWidth * kHeight * 4);
    // Blocks: red | blue | a checker of white and black, which averages to grey 128.
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            uint8_t* pixel = frame.data() + (row * kWidth + column) * 4;
            std::array<uint8_t, 4> bgra{0, 0, 255, 255};
            if (column >= 2 && column < 4)
                bgra = {255, 0, 0, 255};
            if (column >= 4)
                bgra = (row + column) % 2 == 0 ? std::array<uint8_t, 4>{255, 255, 255, 255}
                                               : std::array<uint8_t, 4>{0, 0, 0, 255};
            std::copy(bgra.begin(), bgra.end(), pixel);
        }
    }
    std::vector<uint8_t> out(kWidth * kHeight * 3 / 2);
    bgraToNv12(frame.data(), kWidth, kHeight, out.data(), pool);
    for (int pair = 0; pair < kHeight / 2; ++pair) {
        // Chroma follows the whole luma plane, and each of its rows is kWidth bytes long, one Cb
        // and Cr pair for every two columns.
        const uint8_t* chroma = out.data() + kWidth * kHeight + pair * kWidth;
        ASSERT_EQ((std::array<int, 6>{chroma[0], chroma[1], chroma[2], chroma[3], chroma[4], chroma[5]}),
                  (std::array<int, 6>{102, 240, 240, 118, 128, 128}))
            << "row pair " << pair;
        const uint8_t* luma = out.data() + 2 * pair * kWidth;
        ASSERT_EQ(luma[4], 235) << "row pair " << pair;
        ASSERT_EQ(luma[5], 16);
    }
}

// Counts the visits to each index right after parallelFor returns. A count of 0 would mean a
// skipped index or an early return, and 2 an index handed out twice. For 0 and −3 the vector is
// empty, so the callback must not run at all.
TEST(VideoStripePoolTest, RunsEveryIndexOnceAndWaits)
{
    for (int workers : {1, 2, 5}) {
        StripePool pool(workers);
        for (int count : {0, -3, 1, 31, 32, 33, 1000}) {
            SCOPED_TRACE(testing::Message() << workers << " workers, " << count);
            // The counters are atomic because several workers may run the callback at once. The
            // vector gets its full size here, since atomics cannot be moved when a vector grows.
            std::vector<std::atomic<int>> visits(static_cast<std::size_t>(std::max(count, 0)));
            pool.parallelFor(count, [&](int32_t index) { visits[static_cast<std::size_t>(index)].fetch_add(1); });
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(visits[static_cast<std::size_t>(i)].load(), 1) << i;
        }
    }
}
