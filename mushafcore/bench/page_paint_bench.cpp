// The reader's page painting at two window sizes (900 x 1400 and 1200 x 1700),
// on the generated built-in print (build/bench/page_paint_bench, from the build
// folder):
// - cold: a page never drawn before in the run, typeset and painted into its
//   picture, then shown (each iteration takes the next page, so no glyph of it
//   was drawn yet). The picture is painted in bands on several threads, one per
//   core but the reader's up to 8, two on two cores (the "bands" counter; 1 on
//   one core, or with taskset to one), and on a page without a surah banner
//   the reader's thread paints one band more; the first iteration also starts
//   those threads, so "median_ms" beside the mean;
// - repaint: the same page shown again, its picture unchanged;
// - highlight: the page painted again after its selection changed;
// - turn: the default page view turned by the arrow key to a neighbour that was
//   prepared ahead while the reader was idle (the key's handling and the repaint).
// Give "--dpr=2" to run at device pixel ratio 2, "--bands=N" to paint in N bands
// whatever the cores, or "--shots <folder>" to draw pages 50 and 77 to PNG instead.

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_selection.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/ui/default_page_view.h"
#include "mushafcore/ui/page_view_build.h"
#include "mushafcore/ui/patched_preload_page_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_reader_support.h"
#include "quran/render/band_painting.h"

using namespace mushafcore;

namespace {

// The reader, with the fonts of pages 40..160 kept.
QuranCtrl& reader()
{
    static std::unique_ptr<QuranCtrl> ctrl = [] {
        auto made = bench::loadedReader(ViewPageController::factory());
        bench::keepPageFonts(100, 60);
        return made;
    }();
    return *ctrl;
}

ReaderViewArgs argsFor(QuranCtrl& ctrl)
{
    ReaderViewArgs args;
    args.ctrl = &ctrl;
    args.textColor = QColor(0xFF2B1D0Eu);
    args.ayahNumberColor = QColor(0xFF907339u);
    return args;
}

void settle()
{
    for (int pass = 0; pass < 30; ++pass)
        QCoreApplication::processEvents();
}

// The page's blocks, as the reader's background prebuild leaves them before a page is shown.
void blocksReady(QuranCtrl& ctrl, int pageIndex)
{
    ctrl.getQpcV4BlocksForPageSync(pageIndex + 1);
    settle();
}

QSize sizeOf(const benchmark::State& state) { return QSize(int(state.range(0)), int(state.range(1))); }

// A picture of the page widget's size at the screen's pixel ratio, to show it into.
QImage targetFor(const benchmark::State& state)
{
    QImage target(sizeOf(state) * qApp->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(qApp->devicePixelRatio());
    return target;
}

// A page widget of that size, shown (which delivers its resize) but not yet painted.
std::unique_ptr<PageViewBuild> shownPage(const ReaderViewArgs& args, int pageIndex, QSize size)
{
    auto view = std::make_unique<PageViewBuild>(args, pageIndex);
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(size);
    view->show();
    return view;
}

void BM_PageCold(benchmark::State& state)
{
    QuranCtrl& ctrl = reader();
    const ReaderViewArgs args = argsFor(ctrl);
    QImage target = targetFor(state);
    // Pages 50..129 in turn, each new to this run's glyph caches.
    static int page = 49;
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        blocksReady(ctrl, page);
        auto view = shownPage(args, page, sizeOf(state));
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        view->prepare();
        view->render(&target);
        frames.push_back(timer.nsecsElapsed() / 1e6);
        state.PauseTiming();
        if (!view->isReady()) {
            state.SkipWithError("the page was not ready");
            break;
        }
        view.reset();
        settle();
        page = page >= 128 ? 49 : page + 1;
        state.ResumeTiming();
    }
    if (frames.empty())
        return;
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["max_ms"] = frames.back();
    state.counters["bands"] = BandPainting::bandCount();
}
BENCHMARK(BM_PageCold)->Args({900, 1400})->Args({1200, 1700})->Unit(benchmark::kMillisecond)->Iterations(40);

// Page 50 shown and its picture painted.
std::unique_ptr<PageViewBuild> preparedPage50(QuranCtrl& ctrl, const benchmark::State& state)
{
    blocksReady(ctrl, 49);
    auto view = shownPage(argsFor(ctrl), 49, sizeOf(state));
    view->prepare();
    return view;
}

void BM_PageRepaint(benchmark::State& state)
{
    QuranCtrl& ctrl = reader();
    const auto shown = preparedPage50(ctrl, state);
    PageViewBuild& view = *shown;
    QImage target = targetFor(state);
    view.render(&target);
    const int painted = view.paintedPictures();
    if (!view.isReady())
        state.SkipWithError("the page was not ready");
    for (auto _ : state)
        view.render(&target);
    if (view.paintedPictures() != painted)
        state.SkipWithError("a repaint painted the page anew");
}
BENCHMARK(BM_PageRepaint)->Args({900, 1400})->Args({1200, 1700})->Unit(benchmark::kMillisecond);

// A selection moving from ayah to ayah on the shown page, as the playing ayah's does.
void BM_PageHighlightChange(benchmark::State& state)
{
    QuranCtrl& ctrl = reader();
    const auto shown = preparedPage50(ctrl, state);
    PageViewBuild& view = *shown;
    QImage target = targetFor(state);
    const std::vector<AyahModel>& ayahs = ctrl.model()->pages()[49];
    size_t next = 0;
    const int painted = view.paintedPictures();
    const int recomposed = view.recomposedPictures();
    for (auto _ : state) {
        ctrl.selection().toggleAyahSelection(ayahs[next % ayahs.size()].number);
        ++next;
        view.prepare();
        view.render(&target);
    }
    ctrl.selection().clearSelection();
    if (view.paintedPictures() - painted != int(next))
        state.SkipWithError("a change of selection did not paint the page anew");
    // The share of moves that painted only the lines of the two ayahs again.
    state.counters["lines_only"] = double(view.recomposedPictures() - recomposed) / double(std::max<size_t>(next, 1));
}
BENCHMARK(BM_PageHighlightChange)->Args({900, 1400})->Args({1200, 1700})->Unit(benchmark::kMillisecond);

void BM_TurnToPreparedNeighbour(benchmark::State& state)
{
    ReaderMotion::setAnimationsDisabled(true);
    QuranCtrl& ctrl = reader();
    ctrl.state().currentPage.set(100);
    ctrl.jumpToPage(99);
    ctrl.rebaseOnViewChange(QuranDisplayMode::defaultMode, false);
    DefaultPageView view(argsFor(ctrl), false);
    view.resize(sizeOf(state));
    view.show();
    settle();
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    std::vector<double> frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QApplication::sendEvent(&view, &left);
        view.repaint();
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1e3);
        frames.push_back(ms);
        // The reader idles between two turns: the pages coming into range are prepared.
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    ReaderMotion::setAnimationsDisabled(false);
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["max_ms"] = frames.back();
}
BENCHMARK(BM_TurnToPreparedNeighbour)
    ->Args({900, 1400})
    ->Args({1200, 1700})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);

// Pages 50 and 77 as the reader shows them at 1200 x 1700, light and dark, for looking at.
int writeShots(const QString& folder)
{
    QDir().mkpath(folder);
    QuranCtrl& ctrl = reader();
    for (const int page : {50, 77}) {
        for (const bool dark : {false, true}) {
            ReaderViewArgs args = argsFor(ctrl);
            args.isDark = dark;
            args.textColor = dark ? QColor(0xFFE8E2D6u) : QColor(0xFF2B1D0Eu);
            blocksReady(ctrl, page - 1);
            const auto view = shownPage(args, page - 1, QSize(1200, 1700));
            view->prepare();
            const QString name = QStringLiteral("page%1-%2.png").arg(page).arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            if (!view->isReady() || !view->grab().save(QDir(folder).filePath(name)))
                return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::applyPixelRatioArgument(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (!argument.startsWith("--bands="))
            continue;
        BandPainting::setBandCount(argument.mid(8).toInt());
        std::copy(argv + i + 1, argv + argc, argv + i);
        --argc;
        break;
    }
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--shots")
        return bench::withQuietReader([&] { return writeShots(QString::fromLocal8Bit(argv[2])); });
    return bench::runReaderBenchmarks(argc, argv);
}
