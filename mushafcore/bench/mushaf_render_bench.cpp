// The cost of a page turn's layout work on the generated built-in print: building
// one page's render blocks, and blocks plus the layout of every printed line
// (build/bench/mushaf_render_bench, from the build folder). Also the cache-hit
// path, where every line's fingerprint holds and nothing is laid out anew.
//
// With "--shots <folder>" it instead draws pages to PNG for looking at.

#include "mushafcore/packaged_assets.h"
#include "mushafcore/qpc_v4_assets.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_repository.h"
#include "quran/render/mushaf_shots.h"
#include "quran/render/page_assembly.h"

#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include "bench_reader_support.h"

using namespace mushafcore;

namespace {

using bench::assetRoot;
using bench::run;

struct Fixture {
    std::shared_ptr<const QpcV4AssetsStore> store;
    std::shared_ptr<const QuranGetters> quran;
    std::shared_ptr<const QpcV4PageRenderer> renderer;
};

const Fixture& fixture()
{
    static const Fixture made = [] {
        PackagedAssets::setRoot(assetRoot());
        Fixture f;
        f.store = run(QpcV4AssetsLoader::load());
        f.quran = std::make_shared<QuranGetters>(run(QuranRepository().loadSurahModels()));
        f.renderer = QpcV4PageRenderer::forActivePrint(f.store, f.quran);
        return f;
    }();
    return made;
}

const ScreenMetrics kScreen = ScreenMetrics::forWindow(QSizeF(700, 1100));

void BM_BuildPageBlocks(benchmark::State& state)
{
    const auto renderer = fixture().renderer;
    int page = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer->buildPage(page));
        page = page % 604 + 1;
    }
}
BENCHMARK(BM_BuildPageBlocks)->Unit(benchmark::kMicrosecond);

// Blocks and every printed line laid out, over all 604 pages in turn (fonts
// prepared beforehand: their cost is the page font service's benchmark).
void BM_BuildPageAndLayoutLines(benchmark::State& state)
{
    const Fixture& f = fixture();
    run([]() -> QCoro::Task<bool> {
        co_await QuranFontsService::ensurePagesLoaded(302, 302);
        co_return true;
    }());
    PageReaderState reader;
    int page = 1;
    for (auto _ : state) {
        PageBlockCache cache(f.renderer);
        MushafPage built(page - 1, PageLook{});
        benchmark::DoNotOptimize(built.layout(cache, reader, kScreen, QSizeF(700, 1000)));
        page = page % 604 + 1;
    }
}
BENCHMARK(BM_BuildPageAndLayoutLines)->Unit(benchmark::kMillisecond);

// A page laid out again with nothing changed: cached blocks, cached line content.
void BM_PageLayoutCacheHit(benchmark::State& state)
{
    const Fixture& f = fixture();
    run([]() -> QCoro::Task<bool> {
        co_await QuranFontsService::ensurePagesLoaded(50, 0);
        co_return true;
    }());
    PageReaderState reader;
    PageBlockCache cache(f.renderer);
    MushafPage built(49, PageLook{});
    built.layout(cache, reader, kScreen, QSizeF(700, 1000));
    for (auto _ : state)
        benchmark::DoNotOptimize(built.layout(cache, reader, kScreen, QSizeF(700, 1000)));
}
BENCHMARK(BM_PageLayoutCacheHit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--shots") {
        const Fixture& f = fixture();
        return MushafShots::writeAll(QString::fromLocal8Bit(argv[2]), f.renderer, f.quran) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
