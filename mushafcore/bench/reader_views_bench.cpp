// A scripted reading session on the generated built-in print, timed frame by
// frame (build/bench/reader_views_bench, from the build folder): 50 pages turned
// by the arrow key in the default page view, then one juz scrolled through the
// vertical chain in 24-pixel steps while the background prebuild of every page
// runs. A key turn's frame is the key's handling and the repaint that shows the
// next page; a scroll frame also holds the events that follow it (the pages
// painted ahead, the prebuild's slices). Give "--dpr=2" to run at device pixel
// ratio 2.
//
// Reported counters: the median, 95th percentile and longest frame, in ms.

#include "mushafcore/packaged_assets.h"
#include "mushafcore/qpc_v4_assets.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_repository.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/ui/default_page_view.h"
#include "mushafcore/ui/patched_preload_page_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_reader_support.h"

using namespace mushafcore;

namespace {

// Every page's fonts, all kept.
void loadFonts()
{
    static const bool loaded = [] {
        bench::keepPageFonts(302, 302);
        return true;
    }();
    (void)loaded;
}

// The default page view on a page (1-based), shown and settled.
std::unique_ptr<DefaultPageView> openView(QuranCtrl& ctrl, int page, bool verticalChain)
{
    loadFonts();
    ReaderViewArgs args;
    args.ctrl = &ctrl;
    args.textColor = QColor(0xFF2B1D0Eu);
    args.ayahNumberColor = QColor(0xFF907339u);
    ctrl.state().currentPage.set(page);
    ctrl.jumpToPage(page - 1);
    ctrl.rebaseOnViewChange(QuranDisplayMode::defaultMode, verticalChain);
    auto view = std::make_unique<DefaultPageView>(args, verticalChain);
    view->resize(800, 1100);
    view->show();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    return view;
}

void report(benchmark::State& state, std::vector<double> frames)
{
    if (frames.empty()) {
        state.SkipWithError("no frames");
        return;
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p95_ms"] = frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
    state.counters["max_ms"] = frames.back();
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["frames_over_16ms"] =
        static_cast<double>(std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16.0; }));
    state.counters["dpr"] = qApp->devicePixelRatio();
}

// One frame: what `step` does and the view painted; with `andEvents`, also the
// events it left behind (work the next frame would otherwise wait for).
template <typename Step>
double frame(QWidget& view, Step step, bool andEvents)
{
    QElapsedTimer timer;
    timer.start();
    step();
    view.repaint();
    if (andEvents)
        QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

// The longest single pass of the event loop until it has nothing left to do.
double idle()
{
    double longest = 0;
    for (int pass = 0; pass < 50; ++pass) {
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::processEvents();
        longest = std::max(longest, timer.nsecsElapsed() / 1e6);
    }
    return longest;
}

void BM_TurnFiftyPagesByKey(benchmark::State& state)
{
    ReaderMotion::setAnimationsDisabled(true);
    std::vector<double> frames;
    double longestIdlePass = 0;
    for (auto _ : state) {
        std::unique_ptr<QuranCtrl> ctrl = bench::loadedReader(ViewPageController::factory());
        auto view = openView(*ctrl, 50, false);
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        idle();
        // Between two key presses the pages coming into the preloaded range are painted ahead.
        for (int turn = 0; turn < 50; ++turn) {
            frames.push_back(frame(*view, [&] { QApplication::sendEvent(view.get(), &left); }, false));
            longestIdlePass = std::max(longestIdlePass, idle());
        }
        if (*view->pageView()->page() != 99.0)
            state.SkipWithError("the session did not reach page 100");
    }
    ReaderMotion::setAnimationsDisabled(false);
    report(state, frames);
    state.counters["longest_pass_between_turns_ms"] = longestIdlePass;
}
BENCHMARK(BM_TurnFiftyPagesByKey)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScrollOneJuzInTheVerticalChain(benchmark::State& state)
{
    std::vector<double> frames;
    for (auto _ : state) {
        std::unique_ptr<QuranCtrl> ctrl = bench::loadedReader(ViewPageController::factory());
        auto view = openView(*ctrl, 22, true);
        // The background prebuild runs alongside, as it does after two idle seconds.
        auto prebuild = [](QuranCtrl* c) -> QCoro::Task<> { co_await c->ensureQpcV4AllPagesPrebuilt(); }(ctrl.get());
        PatchedPreloadPageView* list = view->pageView();
        const double end = 42 * list->itemExtent(); // juz 2: pages 22..41
        while (list->pixels() < end)
            frames.push_back(frame(*view, [&] { list->scrollBy(24); }, true));
        view.reset();
        ctrl.reset();
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
    }
    report(state, frames);
}
BENCHMARK(BM_ScrollOneJuzInTheVerticalChain)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::applyPixelRatioArgument(argc, argv);
    QApplication app(argc, argv);
    return bench::runReaderBenchmarks(argc, argv);
}
