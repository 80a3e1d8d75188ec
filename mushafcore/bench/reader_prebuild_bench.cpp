// The reader's background prebuild of all 604 pages' render blocks on the
// generated built-in print (build/bench/reader_prebuild_bench, from the build
// folder). The pass runs in slices on the UI thread; a zero-interval timer
// stands for the rest of the UI, and the longest gap between its firings is the
// longest time the UI thread was kept from its events.

#include "mushafcore/packaged_assets.h"
#include "mushafcore/qpc_v4_assets.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_repository.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "bench_reader_support.h"

using namespace mushafcore;

namespace {

using bench::assetRoot;
using bench::run;

using bench::loadedReader;

const bench::ReaderInputs& inputs() { return bench::readerInputs(); }

std::unique_ptr<QuranCtrl> loadedCtrl() { return loadedReader(); }

QCoro::Task<bool> prebuild(QuranCtrl& ctrl)
{
    co_await ctrl.ensureQpcV4AllPagesPrebuilt();
    co_return ctrl.isQpcV4AllPagesPrebuilt();
}

// The whole cooperative pass: wall time, and the longest UI-thread slice.
void BM_CooperativePrebuildAllPages(benchmark::State& state)
{
    double longestMs = 0;
    double slices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QuranCtrl> ctrl = loadedCtrl();
        QElapsedTimer sinceLastEvent;
        qint64 longestNs = 0;
        int gaps = 0;
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 gap = sinceLastEvent.nsecsElapsed();
            longestNs = std::max(longestNs, gap);
            if (gap > 1'000'000)
                ++gaps;
            sinceLastEvent.restart();
        });
        state.ResumeTiming();
        sinceLastEvent.start();
        probe.start();
        const bool complete = run(prebuild(*ctrl));
        probe.stop();
        state.PauseTiming();
        if (!complete)
            state.SkipWithError("the pass did not build every page");
        longestMs = std::max(longestMs, longestNs / 1e6);
        slices = gaps;
        ctrl.reset();
        state.ResumeTiming();
    }
    state.counters["longest_ui_slice_ms"] = longestMs;
    state.counters["slices_over_1ms"] = slices;
}
BENCHMARK(BM_CooperativePrebuildAllPages)->Unit(benchmark::kMillisecond)->Iterations(5);

// For comparison: the same 604 pages built in one go, which would hold the UI this long.
void BM_AllPagesInOneGo(benchmark::State& state)
{
    const auto quran = std::make_shared<const QuranGetters>(inputs().surahs);
    const auto renderer = QpcV4PageRenderer::forActivePrint(inputs().layout, quran);
    for (auto _ : state) {
        for (int page = 1; page <= 604; ++page)
            benchmark::DoNotOptimize(renderer->buildPage(page));
    }
}
BENCHMARK(BM_AllPagesInOneGo)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) { return bench::runHeadless(argc, argv); }
