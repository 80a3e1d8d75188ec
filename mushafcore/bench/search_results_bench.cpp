// One keystroke in the reader's search sheet, as the user sees it: the search
// run, the result list rebuilt, laid out and the visible part painted, for each
// letter of "الرحمن" typed in turn (the first letters hit almost every ayah)
// (build/bench/search_results_bench, from the build folder).
//
// Reported counters: the longest and the total keystroke, in ms, and beside them
// the same letters' search alone (the query run with no sheet listening), the
// reference the keystroke is measured against in the same process.

#include "mushafcore/quran_ctrl.h"
#include "quran/presentation/controllers/quran/quran_search.h"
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
    double longest = 0, total = 0, queryLongest = 0, queryTotal = 0;
    for (auto _ : state) {
        // The reference: each letter's query alone, before any sheet listens to its
        // results, with the texts folded as an open sheet has them.
        QuranCtrl::instance().search().prepare();
        queryLongest = queryTotal = 0;
        for (int letters = 1; letters <= word.size(); ++letters) {
            QElapsedTimer clock;
            clock.start();
            QuranCtrl::instance().search().runSearch(word.left(letters));
            const double ms = clock.nsecsElapsed() / 1e6;
            queryLongest = std::max(queryLongest, ms);
            queryTotal += ms;
        }
        QuranCtrl::instance().search().runSearch(QString());
        SearchTab tab(false, QStringLiteral("ar"), SearchTabStyle::defaults(false, Qt::darkYellow));
        tab.resize(460, 900);
        tab.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(tab.grab());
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
            // Between two keys: what the sheet does once the keystroke's frame is out.
            QApplication::processEvents();
        }
        tab.field()->clear();
        QApplication::processEvents();
    }
    state.counters["longest_ms"] = longest;
    state.counters["total_ms"] = total;
    state.counters["query_longest_ms"] = queryLongest;
    state.counters["query_total_ms"] = queryTotal;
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
