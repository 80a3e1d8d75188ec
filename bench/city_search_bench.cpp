// One keystroke of the city picker: a search over the whole generated world
// catalogue (about 135,000 cities), for queries that stop early, that scan every
// key, and that find nothing; one load of the catalogue; and the keystroke as the
// user sees it in the picker (search, list reset, the visible rows painted),
// letter by letter, beside the same letters' search alone in the same run. Needs
// the catalogue set-up builds into <build>/assets.

#include "content/content_paths.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/prayer_times/city_catalog.h"
#include "features/prayer_times/city_picker.h"
#include "theme/zorva_fonts.h"
#include "utils/build_info.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

using namespace zorva;

struct World {
    QTemporaryDir dir;
    ContentPaths paths = ContentPaths::under(dir.filePath(QStringLiteral("user")), dir.filePath(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, QString(), QString::fromUtf8(buildinfo::packagedAssetsDir())};
};

World& world()
{
    static World w;
    return w;
}

void waitFor(QCoro::Task<> task)
{
    bool done = false;
    auto runner = [](QCoro::Task<> t, bool& flag) -> QCoro::Task<> {
        co_await std::move(t);
        flag = true;
    };
    QCoro::Task<> running = runner(std::move(task), done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

CityCatalog& loaded(const QString& language)
{
    CityCatalog& catalog = CityCatalog::instance();
    if (!catalog.isLoadedFor(language))
        waitFor(catalog.load(world().root, language));
    return catalog;
}

void searchKeystroke(benchmark::State& state, const char* query, const char* language)
{
    CityCatalog& catalog = loaded(QString::fromLatin1(language));
    if (catalog.cityCount() == 0) {
        state.SkipWithError("no city catalogue: run scripts/setup.sh");
        return;
    }
    const QString q = QString::fromUtf8(query);
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<City> result = catalog.search(q);
        found = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["results"] = double(found);
    state.counters["cities"] = catalog.cityCount();
}
// A common first letter: 80 prefix matches come early.
BENCHMARK_CAPTURE(searchKeystroke, firstLetter, "m", "en")->Unit(benchmark::kMicrosecond);
// Few prefix matches: every key is scanned.
BENCHMARK_CAPTURE(searchKeystroke, cityName, "makkah", "en")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(searchKeystroke, innerLetters, "ton", "en")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(searchKeystroke, noMatch, "qqqzx", "en")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(searchKeystroke, arabic, "مكة", "ar")->Unit(benchmark::kMicrosecond);

void loadCatalogue(benchmark::State& state)
{
    CityCatalog catalog;
    for (auto _ : state) {
        waitFor(catalog.load(world().root, QStringLiteral("ar")));
        state.PauseTiming();
        catalog.release();
        state.ResumeTiming();
    }
}
BENCHMARK(loadCatalogue)->Unit(benchmark::kMillisecond)->Iterations(5);

// Types `word` into an open picker letter by letter; each keystroke runs until the
// picker's list is painted. The reference is each prefix's search alone.
void pickerKeystroke(benchmark::State& state, const char* word)
{
    const QString typed = QString::fromUtf8(word);
    CityPicker picker(&world().root);
    picker.resize(CityPicker::kMaxWidth, 700);
    picker.show();
    while (picker.shown() == CityPicker::Shown::loading)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (picker.shown() != CityPicker::Shown::results) {
        state.SkipWithError("no city catalogue: run scripts/setup.sh");
        return;
    }
    double longest = 0, total = 0, searchLongest = 0, searchTotal = 0;
    for (auto _ : state) {
        searchLongest = searchTotal = 0;
        for (qsizetype letters = 1; letters <= typed.size(); ++letters) {
            QElapsedTimer clock;
            clock.start();
            benchmark::DoNotOptimize(CityCatalog::instance().search(typed.left(letters)));
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            searchLongest = std::max(searchLongest, ms);
            searchTotal += ms;
        }
        longest = total = 0;
        for (qsizetype letters = 1; letters <= typed.size(); ++letters) {
            QElapsedTimer clock;
            clock.start();
            picker.searchField()->setText(typed.left(letters));
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(picker.grab());
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            longest = std::max(longest, ms);
            total += ms;
        }
        picker.searchField()->clear();
        QCoreApplication::processEvents();
    }
    state.counters["longest_ms"] = longest;
    state.counters["total_ms"] = total;
    state.counters["search_longest_ms"] = searchLongest;
    state.counters["search_total_ms"] = searchTotal;
}
BENCHMARK_CAPTURE(pickerKeystroke, arabic, "المدينة")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The picker draws offscreen, in the application's own fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    zorva::ZorvaFonts::registerPackaged();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
