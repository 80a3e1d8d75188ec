// Stitched clips as players hear them: the header frame's counts and gapless tag
// as ffprobe, ffmpeg, mpg123 and libmpv read them, the silence left at each join
// measured in the decoded sound, and the ayah table against where each part's
// sound lies in it. Parts are tones made by sox and lame; nothing is checked
// against the scanner or the stitcher's own numbers.

#include "audio/stitch/ayah_stitcher.h"
#include "mushafcore/ayah_timeline.h"
#include "mushafcore/mpv_media_backend.h"
#include "mushafcore/testing/test_media.h"

#include "support/temp_dir.h"
#include "support/wait.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

using namespace mushafcore;
using namespace mushafcore::fixtures;
using zorva::test::TempDir;

namespace {

struct GaplessPart {
    double seconds;
    int frequency;
    QStringList lame;
    // Silence put after (and before) the tone whose samples the LAME tag is made to
    // count as padding (and delay), as tools that trim a recording in the tag leave it.
    double taggedSilence = 0;
    double taggedLead = 0;
};

struct GaplessCase {
    const char* name;
    int rate;
    int channels;
    QList<GaplessPart> parts;
};

// The LAME tag's CRC-16 (polynomial 0x8005, reflected), for a patched fixture.
quint16 fixtureCrc16(const QByteArray& bytes)
{
    quint16 crc = 0;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

// Adds samples to the delay and padding that lame wrote into its Info frame's tag.
QByteArray withMoreDelayAndPadding(QByteArray mp3, int extraDelay, int extraPadding)
{
    qsizetype tag = mp3.indexOf("Info");
    if (tag < 0)
        tag = mp3.indexOf("Xing");
    const qsizetype lame = tag + 120; // lame writes frames, bytes, seek table and quality
    if (tag < 0 || mp3.mid(lame, 4) != "LAME") {
        ADD_FAILURE() << "no LAME tag to patch";
        return mp3;
    }
    auto at = [&](qsizetype i) { return quint32(quint8(mp3[lame + i])); };
    const quint32 gapless = (at(21) << 16) | (at(22) << 8) | at(23);
    const quint32 delay = (gapless >> 12) + quint32(extraDelay);
    const quint32 padding = (gapless & 0xFFF) + quint32(extraPadding);
    EXPECT_LE(delay, 4095u);
    EXPECT_LE(padding, 4095u);
    const quint32 patched = (delay << 12) | padding;
    mp3[lame + 21] = char(patched >> 16);
    mp3[lame + 22] = char(patched >> 8);
    mp3[lame + 23] = char(patched);
    const quint16 crc = fixtureCrc16(mp3.left(lame + 34));
    mp3[lame + 34] = char(crc >> 8);
    mp3[lame + 35] = char(crc);
    return mp3;
}

QString makePart(const GaplessCase& c, int index)
{
    const GaplessPart& part = c.parts[index];
    const QString name = QStringLiteral("%1_%2").arg(QString::fromLatin1(c.name)).arg(index);
    QString synth = QStringLiteral("sine %1").arg(part.frequency);
    if (part.taggedSilence > 0 || part.taggedLead > 0)
        synth += QStringLiteral(" pad %1 %2").arg(part.taggedLead).arg(part.taggedSilence);
    const QString wav = soxWav(name, c.rate, c.channels, part.seconds, synth);
    const QString mp3 =
        lameMp3(name, wav, part.lame + QStringList{QStringLiteral("--resample"), QString::number(c.rate / 1000.0)});
    if (part.taggedSilence <= 0 && part.taggedLead <= 0)
        return mp3;
    const int lead = int(std::lround(part.taggedLead * c.rate));
    const int tail = int(std::lround(part.taggedSilence * c.rate));
    return writeFile(name + QStringLiteral("_trimmed.mp3"), withMoreDelayAndPadding(readFile(mp3), lead, tail));
}

// Runs of at least 2 ms below 3 % of full scale are silence: a tone never stays there
// that long, and the codec's pre-echo before a tone stays under it.
constexpr int kQuiet = 1000;

struct Sound {
    qint64 start;
    qint64 end;
};

QList<Sound> soundsIn(const QList<qint16>& samples, int rate)
{
    const qint64 minSilence = rate / 500;
    QList<Sound> sounds;
    qint64 lastLoud = -1;
    for (qint64 i = 0; i < samples.size(); ++i) {
        if (std::abs(int(samples[i])) <= kQuiet)
            continue;
        if (sounds.isEmpty() || i - lastLoud > minSilence)
            sounds.append({i, i + 1});
        sounds.last().end = i + 1;
        lastLoud = i;
    }
    return sounds;
}

double libmpvDuration(const QString& path)
{
    MpvMediaBackend backend(MpvMediaBackend::Options{QStringLiteral("null")});
    QSignalSpy duration(&backend, &MediaBackend::durationChanged);
    backend.load({QUrl::fromLocalFile(path)});
    if (!backend.duration() && !duration.wait(20000))
        return -1;
    return double(backend.duration()->count()) / 1e6;
}

class AyahStitcherGapless : public ::testing::TestWithParam<GaplessCase> {};

TEST_P(AyahStitcherGapless, PlayersHearThePartsWithOnlyTheResidualSilenceAndTheTableOnTheirSound)
{
    const GaplessCase& c = GetParam();
    const int frameSamples = c.rate >= 32000 ? 1152 : 576;
    QList<StitchSource> sources;
    QList<QList<qint16>> alone; // each part as a player sounds it by itself
    qint64 partsLength = 0;
    for (int j = 0; j < c.parts.size(); ++j) {
        sources.append({10 + j, makePart(c, j)});
        alone.append(ffmpegSamples(sources.last().path));
        EXPECT_EQ(alone.last().size(), std::lround(c.parts[j].seconds * c.rate)) << "lame's tag trims part " << j;
        partsLength += alone.last().size();
    }
    TempDir out;
    const StitchedClip clip = zorva::test::wait(AyahStitcher::stitch(out.path(QStringLiteral("clip.mp3")), sources));
    const AyahTimeline timeline(clip);
    const QList<qint16> whole = ffmpegSamples(clip.path);
    const qint64 clipSamples = clip.ayat.last().e;

    // The header frame: ffprobe counts the frames instead of guessing from the first
    // one's bit rate, and skips the first part's delay as it does for that part alone.
    const Probe probe = ffprobe(clip.path);
    const Probe first = ffprobe(sources.first().path);
    EXPECT_NEAR(probe.duration, double(probe.packets.size()) * frameSamples / c.rate, 1e-5);
    EXPECT_NEAR(probe.startTime, first.startTime, 1e-6);
    EXPECT_GT(probe.startTime, 0.0);
    EXPECT_NEAR(libmpvDuration(clip.path), probe.duration, 1e-3) << "libmpv reads the same count";
    EXPECT_EQ(mp3valProblems(clip.path), QStringList());
    // ffmpeg takes the tag's encoder name only when the tag's own CRC holds; the tag's
    // CRC of the audio covers every byte after the header frame.
    const ToolRun encoder = runTool(QStringLiteral("ffprobe"),
                                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                     QStringLiteral("stream_tags=encoder"), QStringLiteral("-of"),
                                     QStringLiteral("csv=p=0"), clip.path});
    EXPECT_TRUE(encoder.out.startsWith("LAME")) << encoder.out.toStdString();
    const QByteArray stitched = readFile(clip.path);
    const qsizetype xing = std::max(stitched.indexOf("Xing"), stitched.indexOf("Info"));
    ASSERT_GT(xing, 0);
    const qsizetype audioCrcAt = xing + 120 + 32;
    const quint16 audioCrc = quint16((quint8(stitched[audioCrcAt]) << 8) | quint8(stitched[audioCrcAt + 1]));
    EXPECT_EQ(audioCrc, fixtureCrc16(stitched.mid(probe.packets.first().pos)));

    // What gapless players play is exactly what the table spans.
    EXPECT_EQ(whole.size(), clipSamples) << "ffmpeg";
    EXPECT_EQ(mpg123GaplessSamples(clip.path, c.channels), clipSamples) << "mpg123";

    // Each part sounds, sample for sample as it does alone, from where its row starts.
    ASSERT_EQ(clip.ayat.size(), sources.size());
    for (int j = 0; j < sources.size(); ++j) {
        const qint64 start = clip.ayat[j].s;
        ASSERT_LE(start + alone[j].size(), whole.size()) << "part " << j;
        int worst = 0;
        for (qint64 i = 0; i < alone[j].size(); ++i)
            worst = std::max(worst, std::abs(int(whole[start + i]) - int(alone[j][i])));
        EXPECT_LE(worst, 2) << "part " << j << " is not where its row starts";
    }

    // A join keeps of the padding less than a frame and a granule (the rest shares a
    // frame with sound, or lies within a granule of it) and at most the next part's
    // delay, as ffprobe reads it from that part alone; the highlight lands on the tone.
    const QList<Sound> sounds = soundsIn(whole, c.rate);
    ASSERT_EQ(sounds.size(), sources.size()) << "one tone per part, apart at each join";
    qint64 silence = 0;
    for (int j = 1; j < sounds.size(); ++j) {
        const qint64 gap = sounds[j].start - sounds[j - 1].end;
        silence += gap;
        const qint64 nextLead = std::lround(ffprobe(sources[j].path).startTime * c.rate);
        EXPECT_LT(gap, frameSamples + 576 + nextLead) << "join " << j;
        const Micros onset(sounds[j].start * 1000000 / c.rate);
        const Micros mapped = timeline.startOf(sources[j].uq).value_or(Micros(-1000000));
        EXPECT_LE(std::abs((onset - mapped).count()), 1000) << "ayah " << sources[j].uq;
        std::cout << c.name << " join " << j << ": " << gap * 1000.0 / c.rate << " ms of silence\n";
    }
    EXPECT_NEAR(double(clipSamples - partsLength), double(silence), 2.0 * sounds.size())
        << "the clip is its parts and the silences at the joins";
    qsizetype partFrames = 0;
    for (const StitchSource& source : sources)
        partFrames += ffprobe(source.path).packets.size();
    const bool padded =
        std::any_of(c.parts.cbegin(), c.parts.cend(), [](const GaplessPart& p) { return p.taggedSilence > 0; });
    const bool delayed =
        std::any_of(c.parts.cbegin(), c.parts.cend(), [](const GaplessPart& p) { return p.taggedLead > 0; });
    if (padded) {
        EXPECT_LT(probe.packets.size(), partFrames) << "frames of nothing but padding are left out";
    } else if (!delayed) {
        EXPECT_EQ(probe.packets.size(), partFrames) << "no frame that holds sound is left out";
    }
}

const QStringList kCbr128 = {QStringLiteral("-b"), QStringLiteral("128")};

INSTANTIATE_TEST_SUITE_P(
    Clips, AyahStitcherGapless,
    ::testing::Values(
        GaplessCase{"cbr", 44100, 2, {{1.0, 440, kCbr128}, {1.3, 660, kCbr128}, {0.7, 880, kCbr128}, {0.5, 550, kCbr128}}},
        GaplessCase{"vbr",
                    44100,
                    2,
                    {{1.0, 440, {"-V", "4"}}, {1.3, 660, {"-V", "2"}}, {0.7, 880, {"-V", "6"}}, {0.5, 550, {"-V", "4"}}}},
        GaplessCase{"mixed",
                    44100,
                    2,
                    {{1.0, 440, {"-b", "192"}}, {1.3, 660, {"-V", "3"}}, {0.7, 880, {"-b", "96"}}, {0.5, 550, kCbr128}}},
        GaplessCase{"mpeg2_mono", 22050, 1, {{0.9, 330, {"-b", "64"}}, {1.1, 495, {"-V", "5"}}, {0.6, 660, {"-b", "80"}}}},
        // Padding of a tag that counts trimmed silence spans whole frames: the join drops them.
        GaplessCase{"tagged_silence",
                    44100,
                    2,
                    {{1.0, 440, kCbr128, 0.06}, {1.3, 660, kCbr128, 0.05}, {0.7, 880, kCbr128}}},
        // Delay of such a tag spans whole frames too, but lame's frames in silence
        // lend their unused bytes to the next: those stay, or the next would decode
        // from the previous part's bytes.
        GaplessCase{"tagged_lead",
                    44100,
                    2,
                    {{1.0, 440, kCbr128}, {1.3, 660, kCbr128, 0, 0.05}, {0.7, 880, {"-V", "4"}, 0, 0.04}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
