// The recitation clip cache against a loopback server in this process: a surah's
// worth of clips (100 of 50 KB) fetched with 1, 2 and 4 downloads at a time, as
// the recitation cache runs them; and whether a clip is present, asked of a folder
// of 6,236 clips, next to listing that folder (what the lookup must not cost).
// Run build/bench/clip_cache_bench.

#include "content/stream/clip_cache.h"
#include "content/stream/recitation_stream.h"
#include "support/http_test_server.h"
#include "support/wait.h"
#include "mushafcore/testing/mp3_synth.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace zorva;

// 50 KB of valid MPEG audio frames, so the cache's MP3 check runs as in use.
QByteArray fiftyKilobyteClip()
{
    mushafcore::fixtures::FrameSpec spec;
    const int frames = 50 * 1024 / mushafcore::fixtures::frameLength(spec);
    return mushafcore::fixtures::frames(spec, frames);
}

void BM_FetchHundredClips(benchmark::State& state)
{
    const int parallel = int(state.range(0));
    const QByteArray clip = fiftyKilobyteClip();
    test::HttpTestServer server;
    server.setFallback([&clip](const test::HttpRequest&) { return test::HttpResponse::text(200, clip, "audio/mpeg"); });
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir temp;
        ClipCache cache(QStringLiteral("bench_clips"), qint64(512) << 20, parallel, temp.path());
        cache.setClientFactory(&test::directClient);
        cache.setClipCheck(&looksLikeMp3Clip);
        std::vector<QCoro::Task<std::optional<QString>>> tasks;
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i) {
            const QString name = QStringLiteral("ayah/r/%1.mp3").arg(i, 6, 10, QLatin1Char('0'));
            tasks.push_back(cache.fetch(server.url(QStringLiteral("/") + name), name));
        }
        for (auto& task : tasks) {
            if (!test::wait(std::move(task)))
                state.SkipWithError("a clip did not arrive");
        }
        bytes += 100 * clip.size();
        state.PauseTiming();
        test::drain();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes);
    state.counters["clips/s"] = benchmark::Counter(100.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FetchHundredClips)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

struct FullFolder {
    QTemporaryDir temp;
    ClipCache cache{QStringLiteral("bench_lookup"), qint64(512) << 20, 4, temp.path()};

    FullFolder()
    {
        // Resolves the folder as a first fetch does (the fetch itself fails: no server).
        cache.setClientFactory(&test::directClient);
        test::wait(cache.fetch(QUrl(QStringLiteral("http://127.0.0.1:9/none.mp3")), QStringLiteral("none.mp3")));
        const QString folder = QDir(temp.path()).filePath(QStringLiteral("bench_lookup/ayah/r"));
        QDir().mkpath(folder);
        for (int i = 1; i <= 6236; ++i) {
            QFile file(QDir(folder).filePath(QStringLiteral("%1.mp3").arg(i, 6, 10, QLatin1Char('0'))));
            file.open(QIODevice::WriteOnly);
        }
        test::drain();
    }
};

void BM_ClipPresentLookup(benchmark::State& state)
{
    static FullFolder full;
    int i = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("ayah/r/%1.mp3").arg(1 + i++ % 6236, 6, 10, QLatin1Char('0'));
        benchmark::DoNotOptimize(full.cache.cached(name));
    }
}
BENCHMARK(BM_ClipPresentLookup)->Unit(benchmark::kMicrosecond);

void BM_ClipFolderListing(benchmark::State& state)
{
    static FullFolder full;
    const QString folder = QDir(full.temp.path()).filePath(QStringLiteral("bench_lookup/ayah/r"));
    for (auto _ : state)
        benchmark::DoNotOptimize(QDir(folder).entryList(QDir::Files).contains(QStringLiteral("003117.mp3")));
}
BENCHMARK(BM_ClipFolderListing)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
