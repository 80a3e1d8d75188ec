// Continuous recitation from installed ayah clips: how long from the request until
// the first chunk (eight ayahs) is a stitched clip the player can open (goal: well
// inside 300 ms, so that the first ayah sounds within it), both when the chunk must
// be stitched and when its stored pair is reused; and what the 40 ms tick costs
// while a loop is armed (goal: under 1 % of a core, that is under 400 µs a tick).

#include "audio/stitch/continuous_ayah_engine.h"
#include "audio/stitch/stitched_surah_provider.h"
#include "mushafcore/testing/mp3_synth.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QCoroFuture>
#include <QCoroTask>

#include <benchmark/benchmark.h>

namespace {

using namespace mushafcore;
using namespace mushafcore::fixtures;
using namespace std::chrono_literals;

constexpr int kFirstChunk = 8;

struct InstalledClips {
    QTemporaryDir folder;
    QHash<int, QString> paths; // by ayah UQ
};

// Clips of 4 to 40 s at 128 kbit/s with tags and a header frame, as reciter packs ship them.
const InstalledClips& installed()
{
    static InstalledClips* made = [] {
        auto* clips = new InstalledClips;
        FrameSpec spec;
        FrameSpec padded = spec;
        padded.padding = true;
        const QByteArray pair = frame(spec) + frame(padded);
        for (int uq = 1; uq <= kFirstChunk; ++uq) {
            const int pairs = (4 + (uq * 11) % 37) * 44100 / 2304;
            const QString path = QDir(clips->folder.path()).filePath(QStringLiteral("001%1.mp3").arg(uq, 3, 10, QChar('0')));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                std::abort();
            file.write(id3v2Tag(1000) + infoFrame(spec) + pair.repeated(pairs) + id3v1Tag());
            clips->paths.insert(uq, path);
        }
        return clips;
    }();
    return *made;
}

QCoro::Task<std::optional<StitchedClip>> firstChunk(StitchedSurahProvider& provider)
{
    QList<int> uqs;
    for (int uq = 1; uq <= kFirstChunk; ++uq)
        uqs.append(uq);
    // Named, not temporaries: GCC ends temporaries of a co_await expression too early.
    const StitchRequest request{QStringLiteral("bench_s1_1_8_n"), uqs};
    QFuture<std::optional<StitchedClip>> prepared = provider.prepare(request, true);
    std::optional<StitchedClip> clip = co_await prepared;
    co_return clip;
}

StitchedSurahProvider providerInto(const QString& folder)
{
    return StitchedSurahProvider(
        [folder]() -> QCoro::Task<std::optional<QString>> { co_return folder; },
        [](int uq) -> std::optional<QString> {
            const auto found = installed().paths.constFind(uq);
            return found == installed().paths.constEnd() ? std::nullopt : std::optional<QString>(*found);
        },
        {});
}

void BM_FirstChunkStitched(benchmark::State& state)
{
    QTemporaryDir out;
    installed();
    for (auto _ : state) {
        StitchedSurahProvider provider = providerInto(out.path());
        const std::optional<StitchedClip> clip = QCoro::waitFor(firstChunk(provider));
        if (!clip)
            state.SkipWithError("no clip");
        state.PauseTiming();
        for (const QString& name : QDir(out.path()).entryList(QDir::Files))
            QFile::remove(QDir(out.path()).filePath(name));
        state.ResumeTiming();
    }
}
// Wall time: the stitch runs on a worker thread while the caller waits.
BENCHMARK(BM_FirstChunkStitched)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstChunkReused(benchmark::State& state)
{
    QTemporaryDir out;
    {
        StitchedSurahProvider provider = providerInto(out.path());
        if (!QCoro::waitFor(firstChunk(provider)))
            state.SkipWithError("no clip");
    }
    for (auto _ : state) {
        StitchedSurahProvider provider = providerInto(out.path());
        const std::optional<StitchedClip> clip = QCoro::waitFor(firstChunk(provider));
        benchmark::DoNotOptimize(clip);
    }
}
BENCHMARK(BM_FirstChunkReused)->Unit(benchmark::kMillisecond)->UseRealTime();

// One tick of an armed loop over a surah-sized chunk: the qiyam mark's lookup and
// the engine's decision at the player's position.
void BM_LoopTick(benchmark::State& state)
{
    StitchedClip clip{QStringLiteral("surah.mp3"), {}, 44100, 2, QStringLiteral("v1")};
    qint64 at = 0;
    for (int uq = 1; uq <= 286; ++uq) {
        const qint64 length = qint64(4 + (uq * 7) % 37) * 44100;
        clip.ayat.append(StitchedAyah{uq, at, at + length, 44100});
        at += length;
    }
    auto set = std::make_shared<StitchedTimelineSet>(StitchedTimelineSet::ofClips({clip}));
    ContinuousAyahEngine engine(set, [](int uq) { return 1 + uq / 7; }, 0, 1);
    engine.armLoopOverAyat(1, -1, 286);
    const Micros end = engine.timeline().duration();
    Micros position{};
    for (auto _ : state) {
        position += 40ms;
        if (position >= end)
            position = Micros{};
        benchmark::DoNotOptimize(engine.timeline().endOf(143));
        benchmark::DoNotOptimize(engine.onPosition(position));
    }
}
// The time of one iteration is the cost of one tick.
BENCHMARK(BM_LoopTick)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv)
{
    // The provider's waits run on Qt's event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
