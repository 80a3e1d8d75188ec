// Stitching ayah clips is a copy of frames: how many bytes of frame data a stitch
// of a surah-sized run moves per second (goal: over 1 GB/s on one core, for clips
// whose LAME tags give their audio's CRC; clips without one have it computed, which
// costs about half as much again), and how many frames per second the scanner walks.

#include "audio/stitch/ayah_stitcher.h"
#include "audio/stitch/mp3_info_frame.h"
#include "mushafcore/mp3_frames.h"
#include "mushafcore/testing/mp3_synth.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace mushafcore;
using namespace mushafcore::fixtures;

// Al-Baqarah: 286 ayahs, clips of 4 to 40 s at 128 kbit/s with tags and a header frame.
constexpr int kAyahs = 286;

struct Surah {
    QTemporaryDir folder;
    QList<StitchSource> sources;
    qint64 frameBytes = 0;
};

// An Info frame with a LAME tag, as lame writes it, for `audio` of frames of `spec`.
QByteArray lameInfoFrame(const FrameSpec& spec, const QByteArray& audio, int frameCount)
{
    InfoFrameSpec info;
    info.firstHeader = frameHeader(spec);
    FrameSpec padded = spec;
    padded.padding = true;
    for (int i = 0; i < frameCount; ++i) {
        info.frameLengths.append(frameLength(i % 2 ? padded : spec));
        info.frameBitrates.append(spec.kbps * 1000);
    }
    QByteArray lame("LAME3.100");
    lame.append(36 - lame.size(), '\0');
    info.lameTemplate = lame;
    info.encoderDelay = 576;
    info.encoderPadding = 1000;
    info.audioCrc = lameCrc16(audio);
    return *buildInfoFrame(info);
}

const Surah& surah(bool tagged)
{
    static Surah* made[2] = {};
    if (made[tagged])
        return *made[tagged];
    made[tagged] = [tagged] {
        auto* s = new Surah;
        FrameSpec spec;
        FrameSpec padded = spec;
        padded.padding = true;
        const QByteArray pair = frame(spec) + frame(padded);
        for (int i = 0; i < kAyahs; ++i) {
            const int pairs = (4 + (i * 7) % 37) * 44100 / 2304; // 4..40 s
            const QByteArray audio = pair.repeated(pairs);
            const QString path = QDir(s->folder.path()).filePath(QStringLiteral("%1.mp3").arg(i, 6, 10, QChar('0')));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                std::abort();
            const QByteArray header = tagged ? lameInfoFrame(spec, audio, 2 * pairs) : infoFrame(spec);
            file.write(id3v2Tag(1000) + header + audio + id3v1Tag());
            s->sources.append({i + 1, path});
            s->frameBytes += audio.size();
        }
        return s;
    }();
    return *made[tagged];
}

void BM_StitchSurah(benchmark::State& state)
{
    const Surah& s = surah(state.range(0) != 0);
    const QString out = QDir(s.folder.path()).filePath(QStringLiteral("stitched.mp3"));
    for (auto _ : state) {
        const StitchedClip clip = AyahStitcher::stitchInto(out, s.sources);
        benchmark::DoNotOptimize(clip.ayat.size());
        // Deleting the clip is the cache's work, not the stitch's.
        state.PauseTiming();
        QFile::remove(out);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * s.frameBytes);
    state.counters["frame_MB"] = double(s.frameBytes) / 1e6;
}
// The rate is per CPU second of the stitching thread (all the work is on it),
// which a busy machine does not distort as it does wall time.
// Arg 0: clips with a bare Info frame; 1: with lame's tag.
BENCHMARK(BM_StitchSurah)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ScanFrames(benchmark::State& state)
{
    FrameSpec spec;
    const QByteArray bytes = id3v2Tag(1000) + infoFrame(spec) + frames(spec, int(state.range(0))) + id3v1Tag();
    qint64 frames = 0;
    for (auto _ : state) {
        const std::optional<Mp3Scan> scan = Mp3Frames::scan(bytes);
        frames += scan->frames;
        benchmark::DoNotOptimize(scan->samples);
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
// One ayah clip (~30 s) and a whole surah recording (~2 h).
BENCHMARK(BM_ScanFrames)->Arg(1150)->Arg(275000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
