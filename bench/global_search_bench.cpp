// One keystroke of the global search over the whole Quran (surahs and 6,236 ayat)
// and the home screen's tools, for typical queries; the goal is well under a frame
// (16 ms). A rare phrase and a phrase found nowhere scan every ayah; a common word
// stops at the ayah cap (build/bench/global_search_bench, from the build folder,
// or give ZORVA_ASSETS). The index build itself, done off the UI thread, is timed last.

#include "features/search/global_search_service.h"
#include "features/search/quran_search_source.h"

#include "mushafcore/packaged_assets.h"
#include "mushafcore/quran_repository.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace zorva;

namespace {

QString assetRoot()
{
    const QString given = qEnvironmentVariable("ZORVA_ASSETS");
    return given.isEmpty() ? QDir::current().filePath(QStringLiteral("assets")) : given;
}

const std::vector<mushafcore::SurahModel>& surahs()
{
    static const std::vector<mushafcore::SurahModel> loaded = [] {
        mushafcore::PackagedAssets::setRoot(assetRoot());
        std::vector<mushafcore::SurahModel> out;
        QEventLoop loop;
        auto task = [](std::vector<mushafcore::SurahModel>& into, QEventLoop& done) -> QCoro::Task<> {
            into = co_await mushafcore::QuranRepository().loadSurahModels();
            done.quit();
        }(out, loop);
        loop.exec();
        if (out.size() != 114) {
            std::fprintf(stderr, "no Quran text under %s\n", qPrintable(assetRoot()));
            std::abort();
        }
        return out;
    }();
    return loaded;
}

GlobalSearchService& service()
{
    static GlobalSearchService* warmed = [] {
        std::vector<std::unique_ptr<SearchSource>> sources;
        sources.push_back(std::make_unique<QuranSearchSource>(
            []() -> QCoro::Task<std::vector<mushafcore::SurahModel>> { co_return surahs(); }));
        auto* built = new GlobalSearchService(std::move(sources));
        QFuture<void> warming = built->warmUp(QStringLiteral("ar"));
        QEventLoop loop;
        auto task = [](QFuture<void> f, QEventLoop& done) -> QCoro::Task<> {
            co_await f;
            done.quit();
        }(warming, loop);
        if (!warming.isFinished())
            loop.exec();
        return built;
    }();
    return *warmed;
}

// About as many tools as the home screen lists.
QList<SearchTool> tools()
{
    QList<SearchTool> out;
    for (int i = 0; i < 40; ++i)
        out.append({QString::number(i), QStringLiteral(u"أداة رقم %1").arg(i), QStringLiteral("Tool number %1").arg(i)});
    return out;
}

void runQuery(benchmark::State& state, const QString& query)
{
    GlobalSearchService& search = service();
    const QList<SearchTool> list = tools();
    qsizetype hits = 0;
    for (auto _ : state) {
        const QList<SearchSection> sections = search.search(query, list);
        hits = 0;
        for (const SearchSection& section : sections)
            hits += section.hits.size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}

void BM_CommonWord(benchmark::State& state) { runQuery(state, QStringLiteral(u"الله")); }
void BM_RarePhrase(benchmark::State& state) { runQuery(state, QStringLiteral(u"والنهار")); }
void BM_PhraseFoundNowhere(benchmark::State& state) { runQuery(state, QStringLiteral(u"كلمه لا توجد")); }
void BM_TwoLetters(benchmark::State& state) { runQuery(state, QStringLiteral(u"قص")); }
void BM_WithDiacritics(benchmark::State& state) { runQuery(state, QStringLiteral(u"ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ")); }
void BM_Latin(benchmark::State& state) { runQuery(state, QStringLiteral("al kahf")); }

void BM_IndexTheQuran(benchmark::State& state)
{
    const std::vector<mushafcore::SurahModel>& text = surahs();
    for (auto _ : state)
        benchmark::DoNotOptimize(QuranSearchSource::index(text));
}

} // namespace

BENCHMARK(BM_CommonWord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RarePhrase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhraseFoundNowhere)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoLetters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WithDiacritics)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Latin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexTheQuran)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
