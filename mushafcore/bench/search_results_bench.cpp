// One keystroke in the reader's search sheet, as the user sees it: the search
// run, the result list rebuilt, laid out and the visible part painted, for each
// letter of "الرحمن" typed in turn (the first letters hit almost every ayah)
// (build/bench/search_results_bench, from the build folder).
//
// Reported counters: the longest and the total keystroke, in ms.

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/ui/search_tab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_reader_support.h"

using namespace mushafcore;

namespace {

void BM_TypeArRahmanInTheSearchSheet(benchmark::State& state)
{
    QuranCtrl::installInstance(bench::loadedReader());
    const QString word = QStringLiteral("الرحمن");
    double longest = 0, total = 0;
    for (auto _ : state) {
        SearchTab tab(false, QStringLiteral("ar"), SearchTabStyle::defaults(false, Qt::darkYellow));
        tab.resize(460, 900);
        tab.show();
        QApplication::processEvents();
        longest = total = 0;
        for (int letters = 1; letters <= word.size(); ++letters) {
            QElapsedTimer clock;
            clock.start();
            tab.field()->setText(word.left(letters));
            QApplication::processEvents();
            benchmark::DoNotOptimize(tab.grab());
            const double ms = clock.nsecsElapsed() / 1e6;
            longest = std::max(longest, ms);
            total += ms;
        }
        tab.field()->clear();
        QApplication::processEvents();
    }
    state.counters["longest_ms"] = longest;
    state.counters["total_ms"] = total;
    QuranCtrl::resetInstance();
}
BENCHMARK(BM_TypeArRahmanInTheSearchSheet)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runReaderBenchmarks(argc, argv);
}
