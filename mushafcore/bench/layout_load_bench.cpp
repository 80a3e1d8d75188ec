// The built-in print's line and word tables read from their texts into the
// layout store, the whole document decoded first against the texts streamed
// element by element (build/bench/layout_load_bench, from the build folder);
// and the whole load both ways, with the longest time it kept the UI thread
// from its events.

#include "mushafcore/gzip_json_asset_service.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/qpc_v4_assets.h"

#include "base/strict_json.h"

#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "bench_reader_support.h"

using namespace mushafcore;

namespace {

struct LayoutTexts {
    std::string lines;
    std::string words;
};

const LayoutTexts& layoutTexts()
{
    static const LayoutTexts texts = [] {
        const auto textOf = [](const QString& asset) {
            const QByteArray gz = PackagedAssets::readFrom(bench::assetRoot(), asset);
            return GzipJsonAssetService::decodeGzipBytesToString(gz).toUtf8().toStdString();
        };
        return LayoutTexts{textOf(QpcV4AssetsLoader::kLinesAsset), textOf(QpcV4AssetsLoader::kWordsAsset)};
    }();
    return texts;
}

void BM_LayoutStoreFromWholeDocuments(benchmark::State& state)
{
    const LayoutTexts& texts = layoutTexts();
    for (auto _ : state) {
        const std::optional<AssetJson> lines = zorva::decodeStrictJson<AssetJson>(texts.lines);
        const std::optional<AssetJson> words = zorva::decodeStrictJson<AssetJson>(texts.words);
        if (!lines || !words) {
            state.SkipWithError("the generated texts did not decode");
            break;
        }
        benchmark::DoNotOptimize(QpcV4AssetsLoader::build(*lines, *words));
    }
}
BENCHMARK(BM_LayoutStoreFromWholeDocuments)->Unit(benchmark::kMillisecond);

void BM_LayoutStoreStreamed(benchmark::State& state)
{
    const LayoutTexts& texts = layoutTexts();
    for (auto _ : state) {
        QpcV4AssetsStore store;
        auto lines = QpcV4AssetsLoader::streamLines(texts.lines, nullptr);
        auto words = QpcV4AssetsLoader::streamWords(texts.words, nullptr);
        if (!lines || !words) {
            state.SkipWithError("the generated texts did not decode");
            break;
        }
        store.lines = std::move(*lines);
        store.words = std::move(*words);
        benchmark::DoNotOptimize(store);
    }
}
BENCHMARK(BM_LayoutStoreStreamed)->Unit(benchmark::kMillisecond);

// The whole load from texts already in memory (as after the disk copies were
// read): wall time, and the longest gap between the firings of a zero-interval
// timer that stands for the rest of the UI. The load as it was, decoding each
// whole document on the UI thread, against QpcV4AssetsLoader::load().
QCoro::Task<std::shared_ptr<const QpcV4AssetsStore>> loadFromWholeDocumentsOnTheUiThread()
{
    const GzipJsonAssetService assets;
    auto store = std::make_shared<QpcV4AssetsStore>();
    GzipJsonAssetService::ShapeCheck takeLines = [&store](const AssetJson& lines) {
        store->lines = QpcV4AssetsLoader::build(lines, AssetJson::object()).lines;
    };
    co_await assets.loadJsonDynamic(QpcV4AssetsLoader::kLinesAsset, std::move(takeLines));
    GzipJsonAssetService::ShapeCheck takeWords = [&store](const AssetJson& words) {
        store->words = QpcV4AssetsLoader::build(AssetJson::array(), words).words;
    };
    co_await assets.loadJsonDynamic(QpcV4AssetsLoader::kWordsAsset, std::move(takeWords));
    GzipJsonAssetService::releaseText(QpcV4AssetsLoader::kLinesAsset);
    GzipJsonAssetService::releaseText(QpcV4AssetsLoader::kWordsAsset);
    co_return store;
}

QCoro::Task<bool> holdTexts()
{
    const GzipJsonAssetService assets;
    co_await assets.loadText(QpcV4AssetsLoader::kLinesAsset);
    co_await assets.loadText(QpcV4AssetsLoader::kWordsAsset);
    co_return true;
}

void layoutLoadFromHeldTexts(benchmark::State& state, QCoro::Task<std::shared_ptr<const QpcV4AssetsStore>> (*load)())
{
    PackagedAssets::setRoot(bench::assetRoot());
    double longestMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::run(holdTexts());
        QElapsedTimer sinceLastEvent;
        qint64 longestNs = 0;
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longestNs = std::max(longestNs, sinceLastEvent.nsecsElapsed());
            sinceLastEvent.restart();
        });
        state.ResumeTiming();
        sinceLastEvent.start();
        probe.start();
        std::shared_ptr<const QpcV4AssetsStore> store = bench::run(load());
        // A load that never gave the event loop a turn kept it for the whole time.
        longestNs = std::max(longestNs, sinceLastEvent.nsecsElapsed());
        probe.stop();
        state.PauseTiming();
        if (store->words.isEmpty())
            state.SkipWithError("the layout did not load");
        longestMs = std::max(longestMs, longestNs / 1e6);
        // The reader keeps its store: its release is no part of the load.
        store.reset();
        state.ResumeTiming();
    }
    state.counters["longest_ui_slice_ms"] = longestMs;
}
BENCHMARK_CAPTURE(layoutLoadFromHeldTexts, WholeDocumentsOnTheUiThread, loadFromWholeDocumentsOnTheUiThread)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(layoutLoadFromHeldTexts, StreamedInWorkers, &QpcV4AssetsLoader::load)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) { return bench::runHeadless(argc, argv); }
