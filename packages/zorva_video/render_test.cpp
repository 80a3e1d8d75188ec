/*
 * Checks the timing of frames and sound, the mixing of audio clips onto a 48 kHz track, and the
 * scaling, turning and looping of a background video. Sound clips are written as WAV files by the
 * test itself, while video clips are made by running the ffmpeg command, which must therefore be
 * on the path. Expected samples and pixels are computed here independently, straight from the
 * interpolation rules. Video colours are checked with some tolerance because the clips are lossily
 * encoded; the sound and the pure scaling test must match exactly.
 */
#include "media_input.h"
#include "render.h"
#include "stripe_pool.h"
#include "video_failure.h"

#include "support/temp_dir.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace zorva::video;

namespace {

// A PCM WAV file, 16 bits; sample(frame, channel) gives each value.
QString writeTestWave(const zorva::test::TempDir& dir, const QString& name, int rate, int channels, int frames,
                      const std::function<int16_t(int, int)>& sample)
{
    // Samples are interleaved, one value per channel for each frame. They are collected first
    // because the header has to state their total size.
    QByteArray data;
    for (int frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            const int16_t value = sample(frame, channel);
            data.append(reinterpret_cast<const char*>(&value), 2);
        }
    }
    // Both helpers copy the bytes as they lie in memory. WAV numbers are little-endian, so the
    // header comes out right on a little-endian machine.
    const auto u32 = [](uint32_t value) { return QByteArray(reinterpret_cast<const char*>(&value), 4); };
    const auto u16 = [](uint16_t value) { return QByteArray(reinterpret_cast<const char*>(&value), 2); };
    // The first size counts everything after itself: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the head of the data chunk make 36, plus the samples. Format 1 is plain PCM, and a
    // block holds 2 bytes for each channel.
    QByteArray file = "RIFF" + u32(static_cast<uint32_t>(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1) +
                      u16(static_cast<uint16_t>(channels)) + u32(static_cast<uint32_t>(rate)) +
                      u32(static_cast<uint32_t>(rate * channels * 2)) + u16(static_cast<uint16_t>(channels * 2)) +
                      u16(16) + "data" + u32(static_cast<uint32_t>(data.size())) + data;
    return dir.write(name, file);
}

// What linear interpolation at the source rate gives for output pairs from a clip's
// start, written out here from the resampling rule. The pair that needs the clip's
// last frame finds its end, and silence follows.
std::vector<int16_t> expectedResampled(int rate, int channels, int frames, const std::function<int16_t(int, int)>& sample,
                                       int pairs)
{
    // Works through the output one stereo pair at a time, with the position counted in source
    // frames. At 44,100 Hz each pair moves 0.91875 frames, so the second pair takes 0.08125 of
    // frame 0 and 0.91875 of frame 1.
    std::vector<int16_t> out;
    double position = 0;
    bool ended = false;
    for (int k = 0; k < pairs; ++k) {
        const auto lo = static_cast<int>(std::floor(position));
        // The order of these two lines matters. The first pair that reaches the last frame marks
        // the clip as ended but is still heard, and only the pairs after it are silent. At 8,000
        // Hz about six pairs fall on each source frame, so the last frame sounds for only one of
        // them.
        const bool silent = ended || lo >= frames;
        ended = ended || lo + 1 >= frames;
        if (silent) {
            out.insert(out.end(), {0, 0});
        } else {
            // On the last frame there is no following one, so the upper neighbour falls back to
            // the frame itself and the value is held.
            const int hi = std::min(frames - 1, lo + 1);
            const double f = position - lo;
            for (int side = 0; side < 2; ++side) {
                // A mono clip goes to both sides. With more channels the first two become left and
                // right, and the rest are ignored.
                const int channel = channels == 1 ? 0 : side;
                out.push_back(static_cast<int16_t>(std::lround(sample(lo, channel) * (1 - f) + sample(hi, channel) * f)));
            }
        }
        position += static_cast<double>(rate) / 48'000;
    }
    return out;
}

// The buffer starts with 12345 instead of zero, so a pair that fill leaves unwritten shows up as
// an error and cannot pass for silence. It holds two values for each pair.
std::vector<int16_t> fillTrack(AudioTrack& track, int64_t first, int64_t count)
{
    std::vector<int16_t> out(static_cast<std::size_t>(count) * 2, 12345);
    track.fill(first, count, out.data());
    return out;
}

// Gives false when the tool cannot be run, takes longer than a minute or reports an error, so
// callers assert on it before using the clip. The extra arguments come after the input and
// therefore apply to the output.
bool makeRenderFixture(const QString& path, const QString& source, const QStringList& extra = {})
{
    QProcess tool;
    tool.start(QStringLiteral("ffmpeg"),
               QStringList{"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source} + extra + QStringList{path});
    return tool.waitForFinished(60'000) && tool.exitCode() == 0;
}

// Leaves out alpha and widens the bytes to int, so that a failed comparison prints numbers and not
// characters.
std::array<int, 3> bgrAt(const std::vector<uint8_t>& frame, int width, int column, int row)
{
    const std::size_t at = static_cast<std::size_t>((row * width + column) * 4);
    return {frame[at], frame[at + 1], frame[at + 2]};
}

} // namespace

// A started frame counts as a whole one: 1001 ms at 30 frames per second is 30.03 frames and gives
// 31. The sound target is the running total of pairs due after a frame, rounded down.
TEST(VideoRenderTimingTest, FramesAndSoundChunks)
{
    JobSpec spec;
    spec.fps = 30;
    spec.durationMs = 1000;
    EXPECT_EQ(frameCount(spec), 30);
    spec.durationMs = 1001;
    EXPECT_EQ(frameCount(spec), 31);
    spec.fps = 60;
    spec.durationMs = 900'000;
    EXPECT_EQ(frameCount(spec), 54'000);
    EXPECT_EQ(soundTargetAfter(0, 30), 1'600);
    // At 7 frames per second: 6,857 pairs six times, then 6,858.
    int64_t written = 0;
    std::vector<int64_t> chunks;
    // Each chunk is the difference between two running totals, so the rounding does not add up.
    // 48,000 / 7 is about 6,857.14; the totals run 6,857, 13,714 and so on up to exactly 48,000,
    // and the last chunk picks up the missing pair.
    for (int64_t i = 0; i < 7; ++i) {
        chunks.push_back(soundTargetAfter(i, 7) - written);
        written = soundTargetAfter(i, 7);
    }
    EXPECT_EQ(chunks, (std::vector<int64_t>{6857, 6857, 6857, 6857, 6857, 6857, 6858}));
}

// A clip that starts at 800 ms begins at pair 800 × 48 = 38,400, and everything before it must be
// silent. The 4,410 frames at 44,100 Hz last 4,800 pairs, so the 6,000 pairs compared also include
// the silence after the end.
TEST(VideoAudioTrackTest, SilenceThenTheClipResampled)
{
    zorva::test::TempDir dir;
    // The ramp changes with every frame and stays between −10,000 and 9,999, so a source position
    // that is off by one frame gives a different value.
    const auto ramp = [](int frame, int) { return static_cast<int16_t>((frame * 37) % 20'000 - 10'000); };
    const QString mono = writeTestWave(dir, "mono.wav", 44'100, 1, 4'410, ramp);
    AudioTrack track({AudioSpec{800, mono.toStdString()}});
    // In uneven chunks, as frames ask for them.
    std::vector<int16_t> out = fillTrack(track, 0, 38'399);
    // The first chunk ended one pair before the clip, so its start falls inside the second chunk.
    // The position between two source frames has to carry over from one call to the next, or the
    // samples would jump at the chunk borders.
    for (int64_t first = 38'399; first < 38'400 + 6'000; first += 1'601) {
        const std::vector<int16_t> chunk = fillTrack(track, first, std::min<int64_t>(1'601, 38'400 + 6'000 - first));
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    ASSERT_EQ(out.size(), 2u * (38'400 + 6'000));
    for (std::size_t i = 0; i < 2 * 38'400; ++i)
        ASSERT_EQ(out[i], 0) << "pair " << i / 2;
    const std::vector<int16_t> expected = expectedResampled(44'100, 1, 4'410, ramp, 6'000);
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(out[2 * 38'400 + i], expected[i]) << "pair " << i / 2 << (i % 2 ? " right" : " left");
}

// Each clip plays until the next one starts, even if it has more to give. The six-channel clip
// begins at 10 ms, which is pair 480, while the stereo clip would have lasted a whole second.
TEST(VideoAudioTrackTest, TakesTheFirstTwoChannelsAndCutsOffTheClipBefore)
{
    zorva::test::TempDir dir;
    // Neighbouring channels differ by 3,000, so a wrong channel, or a mix of all six, cannot give
    // the expected values. The largest value is 11,593, well within 16 bits.
    const auto channelled = [](int frame, int channel) { return static_cast<int16_t>(channel * 3'000 + frame * 7 - 9'000); };
    const QString six = writeTestWave(dir, "six.wav", 8'000, 6, 800, channelled);
    const auto steady = [](int, int channel) { return static_cast<int16_t>(channel == 0 ? 1'000 : -1'000); };
    const QString stereo = writeTestWave(dir, "stereo.wav", 48'000, 2, 48'000, steady);
    // The long stereo clip is cut off 10 ms in by the six-channel one.
    AudioTrack track({AudioSpec{0, stereo.toStdString()}, AudioSpec{10, six.toStdString()}});
    // The 480 pairs belong to the first clip. The six-channel one lasts 100 ms, or 4,800 pairs,
    // and the final 200 reach past its end.
    const std::vector<int16_t> out = fillTrack(track, 0, 480 + 4'800 + 200);
    for (int k = 0; k < 480; ++k) {
        ASSERT_EQ(out[2 * k], 1'000) << k;
        ASSERT_EQ(out[2 * k + 1], -1'000) << k;
    }
    const std::vector<int16_t> expected = expectedResampled(8'000, 6, 800, channelled, 4'800 + 200);
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(out[2 * 480 + i], expected[i]) << "pair " << i / 2;
    EXPECT_EQ(out.back(), 0) << "silence once the last clip has run out";
}

// A rate of 3,999 Hz and 17 channels are refused, while the test above used 8,000 Hz and six
// channels. A format that can be opened but not used has a different text from a file that cannot
// be opened at all.
TEST(VideoAudioTrackTest, RefusesClipsItCannotUse)
{
    zorva::test::TempDir dir;
    const auto quiet = [](int, int) { return int16_t{0}; };
    const std::pair<QString, std::string> cases[] = {
        {writeTestWave(dir, "slow.wav", 3'999, 1, 100, quiet), "the recitation's format is not one a render can use"},
        {writeTestWave(dir, "wide.wav", 8'000, 17, 100, quiet), "the recitation's format is not one a render can use"},
        {dir.write("text.wav", "not a sound at all"), "opening the recitation"},
        {dir.path("missing.wav"), "opening the recitation"},
    };
    for (const auto& [path, failure] : cases) {
        SCOPED_TRACE(path.toStdString());
        // Built outside the try block, so constructing a track on an unusable clip must not throw.
        // The failure is expected from fill, which is called for the clip's very first pair.
        AudioTrack track({AudioSpec{0, path.toStdString()}});
        std::vector<int16_t> out(2);
        try {
            track.fill(0, 1, out.data());
            ADD_FAILURE() << "accepted";
        } catch (const Failure& error) {
            EXPECT_EQ(error.what(), failure);
        }
    }
    // A sound file with a picture track only has no sound.
    const QString silent = dir.path("pictures.mp4");
    ASSERT_TRUE(makeRenderFixture(silent, "color=c=black:s=16x16:r=10:d=0.2", {"-c:v", "libx264"}));
    AudioTrack pictures({AudioSpec{0, silent.toStdString()}});
    std::vector<int16_t> out(2);
    // The inner handler checks the text and then throws again, so that the outer check still sees
    // the exception and its type. If fill threw nothing, the outer check would fail.
    EXPECT_THROW(
        {
            try {
                pictures.fill(0, 1, out.data());
            } catch (const Failure& error) {
                EXPECT_STREQ(error.what(), "the recitation has no sound");
                throw;
            }
        },
        Failure);
}

// The same stored pictures are shown upright and turned. Upright, 16 × 8 must be doubled to 32 ×
// 16 to cover an 8 × 16 frame, and 12 columns are cut from each side. The seam between red and
// blue then lies at column 4, so columns 1 and 6 are well inside their colours.
TEST(VideoBackgroundTest, CoversTheFrameAndTurnsWithTheClip)
{
    zorva::test::TempDir dir;
    // Stored 16 × 8: red on the left, blue on the right.
    const QString stored = dir.path("stored.mp4");
    ASSERT_TRUE(makeRenderFixture(stored,
                                  "color=c=red:s=8x8:r=10:d=0.3[l];color=c=blue:s=8x8:r=10:d=0.3[r];[l][r]hstack[out0]",
                                  {"-c:v", "libx264", "-pix_fmt", "yuv444p"}));
    const QString turned = dir.path("turned.mp4");
    // The streams are copied without encoding them again and only the rotation tag is added, so
    // both clips hold identical stored pictures.
    QProcess copy;
    copy.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-loglevel", "error", "-y", "-i", stored, "-c", "copy",
                                          "-metadata:s:v:0", "rotate=90", turned});
    ASSERT_TRUE(copy.waitForFinished(60'000) && copy.exitCode() == 0);
    StripePool pool(2);
    std::vector<uint8_t> frame(8 * 16 * 4);

    // Upright behind a portrait frame: scaled by 2 and cut evenly left and right.
    BackgroundVideo upright(stored.toStdString(), 0, 8, 16, pool);
    EXPECT_EQ(upright.rotation(), 0);
    upright.pictureAt(0, frame.data());
    for (int row : {0, 8, 15}) {
        EXPECT_GT(bgrAt(frame, 8, 1, row)[2], 200) << row;
        EXPECT_LT(bgrAt(frame, 8, 1, row)[0], 60) << row;
        EXPECT_GT(bgrAt(frame, 8, 6, row)[0], 200) << row;
        EXPECT_LT(bgrAt(frame, 8, 6, row)[2], 60) << row;
    }

    // Turned a quarter to the left, the clip fills the frame at scale 1: its right
    // side (blue) on top.
    BackgroundVideo portrait(turned.toStdString(), 0, 8, 16, pool);
    EXPECT_EQ(portrait.rotation(), 270);
    portrait.pictureAt(0, frame.data());
    for (int column : {0, 4, 7}) {
        EXPECT_GT(bgrAt(frame, 8, column, 2)[0], 200) << column;
        EXPECT_LT(bgrAt(frame, 8, column, 2)[2], 60) << column;
        EXPECT_GT(bgrAt(frame, 8, column, 13)[2], 200) << column;
        EXPECT_LT(bgrAt(frame, 8, column, 13)[0], 60) << column;
    }
}

// A tap names the two source pixels that one output column or row is mixed from, with the weight
// of the second one out of 256. At 90 and 270 degrees the column taps index source rows and the
// row taps index source columns.
TEST(VideoBackgroundTest, TapsFollowTheRotation)
{
    std::vector<BackgroundVideo::Tap> columns;
    std::vector<BackgroundVideo::Tap> rows;
    // 1920 × 1080 upright behind 1080 × 1920: scale 1920 / 1080, centred.
    BackgroundVideo::makeTaps(1920, 1080, 0, 1080, 1920, columns, rows);
    const double scale = 1920.0 / 1080.0;
    // The halves map pixel centres to pixel centres. Here 540.5 / 1.7778 = 304.03, plus 656.25 for
    // the part cut off on the left and minus 0.5, gives 959.78: pixel 959 with weight 200 for its
    // neighbour.
    const double u = 540.5 / scale + (1920 - 1080 / scale) * 0.5 - 0.5;
    EXPECT_EQ(columns[540].lo, static_cast<int>(std::floor(u)));
    EXPECT_EQ(columns[540].weight, std::lround((u - std::floor(u)) * 256));
    EXPECT_EQ(rows[0].lo, 0);
    // The last row lands at about 1079.22, so its second pixel would be row 1080, outside the
    // picture. Both indices are held at 1079, just as row 0 is held at 0 when its position comes
    // out negative.
    EXPECT_EQ(rows[1919].lo, 1079);
    EXPECT_EQ(rows[1919].hi, 1079);
    // Turned 90: scale 1; output columns walk the source rows backwards, output rows
    // the source columns forwards.
    BackgroundVideo::makeTaps(1920, 1080, 90, 1080, 1920, columns, rows);
    // At scale 1 each output pixel falls exactly on a source pixel, so the weight is 0 and nothing
    // is blended.
    for (int i : {0, 1, 539, 1079}) {
        EXPECT_EQ(columns[static_cast<std::size_t>(i)].lo, 1079 - i) << i;
        EXPECT_EQ(columns[static_cast<std::size_t>(i)].weight, 0) << i;
    }
    for (int i : {0, 960, 1919}) {
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].lo, i) << i;
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].weight, 0) << i;
    }
    // Half a turn runs both directions backwards. At 270 degrees only the source columns run
    // backwards, the reverse of the 90 degree case.
    BackgroundVideo::makeTaps(1920, 1080, 180, 1920, 1080, columns, rows);
    EXPECT_EQ(columns[0].lo, 1919);
    EXPECT_EQ(rows[0].lo, 1079);
    BackgroundVideo::makeTaps(1920, 1080, 270, 1080, 1920, columns, rows);
    EXPECT_EQ(columns[0].lo, 0);
    EXPECT_EQ(rows[0].lo, 1919);
    // The two arguments behave like the x and y of a direction, and the result is its angle in
    // degrees, from 0 up to 270.
    EXPECT_EQ(rotationOfMatrix(0, 1), 90);
    EXPECT_EQ(rotationOfMatrix(0, -1), 270);
    EXPECT_EQ(rotationOfMatrix(-1, 0), 180);
    EXPECT_EQ(rotationOfMatrix(1, 0), 0);
}

// Walks forward through several passes of one clip, since the background keeps the current pass
// and its start between calls. Each new pass blends from the last picture of the previous one,
// here white, into its own first picture, here black. Brightness therefore tells how far the fade
// has come.
TEST(VideoBackgroundTest, LoopsWithACrossFade)
{
    zorva::test::TempDir dir;
    // 300 ms: black pictures at 0 and 100 ms, a white one at 200 ms.
    const QString clip = dir.path("clip.mp4");
    ASSERT_TRUE(makeRenderFixture(
        clip, "color=c=black:s=16x16:r=10:d=0.2[a];color=c=white:s=16x16:r=10:d=0.1[b];[a][b]concat=n=2:v=1:a=0[out0]",
        {"-c:v", "libx264", "-pix_fmt", "yuv444p"}));
    StripePool pool(1);
    BackgroundVideo background(clip.toStdString(), 100, 16, 16, pool);
    ASSERT_EQ(background.durationMs(), 300);
    std::vector<uint8_t> frame(16 * 16 * 4);
    // The pictures are grey, so one channel is enough, and it is read in the middle of the frame.
    // The alpha byte is checked at every time, including during the fades.
    const auto greyAt = [&](int64_t timeMs) {
        background.pictureAt(timeMs, frame.data());
        EXPECT_EQ(frame[3], 255);
        return bgrAt(frame, 16, 8, 8)[1];
    };
    EXPECT_LT(greyAt(0), 4);
    EXPECT_LT(greyAt(150), 4);
    EXPECT_GT(greyAt(250), 251);
    // The second pass begins at 300 ms and fades in from the last picture over
    // min(300 / 2, 100) ms.
    EXPECT_GT(greyAt(300), 251);
    EXPECT_EQ(background.loopStartMs(), 300);
    EXPECT_NEAR(greyAt(350), 128, 3);
    EXPECT_LT(greyAt(400), 4);
    // Two passes ended within one frame: still drawn, fading in from the last
    // picture of the pass that began at 600 ms.
    EXPECT_NEAR(greyAt(950), 128, 3);
    EXPECT_EQ(background.loopStartMs(), 900);
    // The current pass began at 900 ms, so by 2,000 ms the ones ending at 1,200, 1,500 and 1,800
    // are all over. Two ended passes within one step were still accepted above; three are refused.
    try {
        background.pictureAt(2'000, frame.data());
        ADD_FAILURE() << "three passes ended within one frame";
    } catch (const Failure& error) {
        EXPECT_STREQ(error.what(), "the background could not be looped");
    }
}

// Compares every output byte with a plain four-pixel filter written out below. Even a difference
// of one in rounding fails, so a faster way of scaling has to give the same bytes as the simple
// one.
TEST(VideoBackgroundTest, ScalesBitForBitWithTheFourPixelFilter)
{
    // A source of irregular values with a padded stride, at every rotation, behind
    // frames that cut it, stretch it and shrink it, and one of an odd width, whose
    // last pixels the vector steps leave to the plain ones.
    constexpr int kW = 37;
    constexpr int kH = 23;
    // Rows are 160 bytes apart although the pixels take only 148. The padding is filled with
    // irregular values too, so treating it as pixels or ignoring the stride gives wrong results.
    constexpr int64_t kStride = kW * 4 + 12;
    std::vector<uint8_t> source(static_cast<std::size_t>(kStride * kH));
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>((i * 7919 + (i >> 3) * 104729) % 251);
    StripePool pool(3);
    for (int rotation : {0, 90, 180, 270}) {
        for (const auto& [width, height] : {std::pair{64, 100}, std::pair{16, 16}, std::pair{80, 12}, std::pair{37, 9}}) {
            SCOPED_TRACE(testing::Message() << rotation << " degrees into " << width << " x " << height);
            std::vector<BackgroundVideo::Tap> columns;
            std::vector<BackgroundVideo::Tap> rows;
            BackgroundVideo::makeTaps(kW, kH, rotation, width, height, columns, rows);
            std::vector<uint8_t> picture(static_cast<std::size_t>(width * height * 4));
            BackgroundVideo::scalePicture(source.data(), kStride, rotation, columns, rows, picture.data(), pool);
            // A quarter turn swaps the roles of the two tap lists: the output row then decides the
            // source column and the output column the source row.
            const bool sideways = rotation == 90 || rotation == 270;
            for (int row = 0; row < height; ++row) {
                for (int column = 0; column < width; ++column) {
                    const BackgroundVideo::Tap& across = sideways ? rows[static_cast<std::size_t>(row)]
                                                                  : columns[static_cast<std::size_t>(column)];
                    const BackgroundVideo::Tap& down = sideways ? columns[static_cast<std::size_t>(column)]
                                                                : rows[static_cast<std::size_t>(row)];
                    const auto at = [&](int x, int y, int channel) {
                        return static_cast<int>(source[static_cast<std::size_t>(y * kStride + x * 4 + channel)]);
                    };
                    for (int channel = 0; channel < 3; ++channel) {
                        const int wx = across.weight;
                        const int wy = down.weight;
                        // The four weights always sum to 256 × 256 = 65,536, so equal neighbours
                        // come out unchanged. Adding 32768 before the shift rounds to the nearest
                        // value, and the total stays far below the limit of an int.
                        const int expected = (at(across.lo, down.lo, channel) * (256 - wx) * (256 - wy) +
                                              at(across.hi, down.lo, channel) * wx * (256 - wy) +
                                              at(across.lo, down.hi, channel) * (256 - wx) * wy +
                                              at(across.hi, down.hi, channel) * wx * wy + 32768) >>
                                             16;
                        ASSERT_EQ(picture[static_cast<std::size_t>((row * width + column) * 4 + channel)], expected)
                            << column << ", " << row << " channel " << channel;
                    }
                    ASSERT_EQ(picture[static_cast<std::size_t>((row * width + column) * 4 + 3)], 255);
                }
            }
        }
    }
}
