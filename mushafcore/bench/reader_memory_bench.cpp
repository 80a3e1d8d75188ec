// The reader's memory over a reading of the whole mushaf (build/bench/reader_memory_bench,
// from the build folder): the default page view opens on page 1 and the arrow key
// turns it to page 604, one page at a time, each page painted as it comes. The
// process's resident memory (VmRSS) is read before the first page and after pages
// 100, 300 and 604; then once more after the allocator has handed its free pages
// back, as the application does when the reader closes. Give "--keep-all-fonts"
// to keep every page's fonts, for the figures of a reader that never lets them go.
//
// Reported counters: the resident memory at each of those points in MB, and how
// many pages keep their fonts at the end.

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/ui/default_page_view.h"
#include "mushafcore/ui/patched_preload_page_view.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include "bench_reader_support.h"

using namespace mushafcore;

namespace {

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

void settleEvents()
{
    for (int pass = 0; pass < 30; ++pass)
        QCoreApplication::processEvents();
}

void BM_ReadTheWholeMushafPageByPage(benchmark::State& state)
{
    ReaderMotion::setAnimationsDisabled(true);
    for (auto _ : state) {
        std::unique_ptr<QuranCtrl> ctrl = bench::loadedReader(ViewPageController::factory());
        ReaderViewArgs args;
        args.ctrl = ctrl.get();
        args.textColor = QColor(0xFF2B1D0Eu);
        args.ayahNumberColor = QColor(0xFF907339u);
        // As the reader screen does: the page the view reports becomes the shown page.
        QuranCtrl* shown = ctrl.get();
        args.onPageChanged = [shown](int index) { shown->state().currentPage.set(index + 1); };
        ctrl->state().currentPage.set(1);
        ctrl->jumpToPage(0);
        ctrl->rebaseOnViewChange(QuranDisplayMode::defaultMode, false);
        auto view = std::make_unique<DefaultPageView>(args, false);
        view->resize(800, 1100);
        view->show();
        settleEvents();
        state.counters["rss_start_mb"] = residentMegabytes();
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        for (int page = 2; page <= 604; ++page) {
            QApplication::sendEvent(view.get(), &left);
            view->repaint();
            settleEvents();
            if (page == 100)
                state.counters["rss_100_pages_mb"] = residentMegabytes();
            if (page == 300)
                state.counters["rss_300_pages_mb"] = residentMegabytes();
        }
        if (*view->pageView()->page() != 603.0)
            state.SkipWithError("the reading did not reach page 604");
        state.counters["rss_604_pages_mb"] = residentMegabytes();
        state.counters["pages_with_fonts"] = QuranFontsService::loadedPageCount();
        malloc_trim(0);
        state.counters["rss_604_pages_trimmed_mb"] = residentMegabytes();
    }
    ReaderMotion::setAnimationsDisabled(false);
}
BENCHMARK(BM_ReadTheWholeMushafPageByPage)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--keep-all-fonts")
            QuranFontsService::setKeptPages(604);
    }
    return bench::runReaderBenchmarks(argc, argv);
}
