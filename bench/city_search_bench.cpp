// One keystroke of the city picker: a search over the whole generated world
// catalogue (about 135,000 cities), for queries that stop early, that scan every
// key, and that find nothing; and one load of the catalogue. Needs the catalogue
// set-up builds into <build>/assets.

#include "content/content_paths.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/prayer_times/city_catalog.h"
#include "utils/build_info.h"

#include <QCoroTask>
#include <QCoreApplication>
#include <QTemporaryDir>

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
