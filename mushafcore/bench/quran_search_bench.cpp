// One keystroke of the reader's Quran search over the 6,236 ayahs of the
// generated text, for typical queries: a word, a word typed with diacritics, a
// single letter (almost every ayah a hit), a number and a surah name
// (build/bench/quran_search_bench, from the build folder, or give ZORVA_ASSETS).

#include "mushafcore/gzip_json_asset_service.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_repository.h"
#include "mushafcore/reader_core.h"
#include "quran/presentation/controllers/quran/quran_search.h"

#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace mushafcore;

namespace {

QString assetRoot()
{
    const QString given = qEnvironmentVariable("ZORVA_ASSETS");
    return given.isEmpty() ? QDir::current().filePath(QStringLiteral("assets")) : given;
}

class LoadedReader final : public ReaderCore {
public:
    explicit LoadedReader(std::vector<SurahModel> surahs)
        : m_quran(std::make_shared<const QuranGetters>(std::move(surahs)))
    {
    }
    bool isClosed() const override { return false; }
    int currentPage() const override { return 1; }
    void update() override {}
    void update(const QStringList&) override {}
    const std::vector<SurahModel>& surahs() const override { return m_quran->surahs(); }
    const std::vector<AyahModel>& allAyahs() const override { return m_quran->allAyahs(); }
    std::shared_ptr<const std::vector<AyahModel>> heldAyahs() const override
    {
        return {m_quran, &m_quran->allAyahs()};
    }
    AyahModel getAyahByUq(int) const override { return AyahModel::empty(); }
    QuranRepository& repository() override { return m_repository; }
    std::vector<QpcV4RenderBlock> pageBlocksNow(int) override { return {}; }

private:
    std::shared_ptr<const QuranGetters> m_quran;
    QuranRepository m_repository;
};

LoadedReader& reader()
{
    static LoadedReader* loaded = [] {
        PackagedAssets::setRoot(assetRoot());
        std::vector<SurahModel> surahs;
        QEventLoop loop;
        auto task = [&]() -> QCoro::Task<> {
            surahs = co_await QuranRepository().loadSurahModels();
            loop.quit();
        }();
        loop.exec();
        if (surahs.size() != 114) {
            std::fprintf(stderr, "no Quran text under %s\n", qPrintable(assetRoot()));
            std::abort();
        }
        return new LoadedReader(std::move(surahs));
    }();
    return *loaded;
}

void runQuery(benchmark::State& state, const QString& query)
{
    QuranSearch search(reader());
    search.runSearch(QStringLiteral("warm")); // the folded texts are made once per model
    size_t hits = 0;
    for (auto _ : state) {
        search.runSearch(query);
        hits = search.searchAyahResults().size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["ayah_hits"] = static_cast<double>(hits);
    state.counters["surah_hits"] = static_cast<double>(search.searchSurahResults().size());
}

void BM_SearchWord(benchmark::State& state) { runQuery(state, QStringLiteral("رحمة")); }
void BM_SearchWordWithDiacritics(benchmark::State& state) { runQuery(state, QStringLiteral("ٱلرَّحۡمَٰنِ")); }
void BM_SearchOneLetter(benchmark::State& state) { runQuery(state, QStringLiteral("ا")); }
void BM_SearchArabicIndicNumber(benchmark::State& state) { runQuery(state, QStringLiteral("٢٥٥")); }
void BM_SearchSurahName(benchmark::State& state) { runQuery(state, QStringLiteral("سورة يوسف")); }
void BM_SearchLatin(benchmark::State& state) { runQuery(state, QStringLiteral("al-kahf")); }

void BM_SearchFirstQueryFoldsTheText(benchmark::State& state)
{
    for (auto _ : state) {
        QuranSearch search(reader());
        search.runSearch(QStringLiteral("رحمة"));
        benchmark::DoNotOptimize(search.searchAyahResults().size());
    }
}

} // namespace

BENCHMARK(BM_SearchWord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchWordWithDiacritics)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchOneLetter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchArabicIndicNumber)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchSurahName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchLatin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchFirstQueryFoldsTheText)->Unit(benchmark::kMillisecond);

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
