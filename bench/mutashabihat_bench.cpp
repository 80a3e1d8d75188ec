// The similar-verse links of all 6,236 ayahs of the generated Quran text, built
// the way the catalog's worker builds them (one thread).
// Run from anywhere: build/bench/mutashabihat_bench

#include "features/mutashabihat/mutashabihat_index.h"

#include "mushafcore/testing/quran_fixture.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const std::vector<zorva::MutashabihVerse>& allVerses()
{
    static const std::vector<zorva::MutashabihVerse> verses = [] {
        std::vector<zorva::MutashabihVerse> out;
        for (const mushafcore::SurahModel& surah : mushafcore::test::generatedSurahs()) {
            for (const mushafcore::AyahModel& ayah : surah.ayahs)
                out.push_back({ayah.numberInSurah, ayah.juz, surah.number, ayah.ayaTextEmlaey});
        }
        return out;
    }();
    return verses;
}

void BM_MutashabihatBuildAllAyahs(benchmark::State& state)
{
    const zorva::MutashabihatInput input{QStringLiteral("{}"), allVerses()};
    size_t linked = 0;
    for (auto _ : state) {
        const zorva::MutashabihatLinks links = zorva::MutashabihatLinks::build(input);
        linked = 0;
        for (int surah = 1; surah <= 114; ++surah)
            linked += links.ayahsOfSurah(surah).size();
        benchmark::DoNotOptimize(linked);
    }
    state.counters["ayahs"] = double(input.verses.size());
    state.counters["linked"] = double(linked);
}
BENCHMARK(BM_MutashabihatBuildAllAyahs)->Unit(benchmark::kMillisecond)->UseRealTime();

// One card's comparison: a long ayah against another long one.
void BM_MutashabihatDiffWords(benchmark::State& state)
{
    const std::vector<zorva::MutashabihVerse>& verses = allVerses();
    const QString& a = verses[size_t(254 + 7)].text; // 2:255
    const QString& b = verses[size_t(281 + 7)].text; // 2:282
    for (auto _ : state)
        benchmark::DoNotOptimize(zorva::diffWords(a, b));
}
BENCHMARK(BM_MutashabihatDiffWords)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The generated text lies in the build tree, one folder above this program.
    if (qEnvironmentVariableIsEmpty("ZORVA_TEST_BUILD_DIR"))
        qputenv("ZORVA_TEST_BUILD_DIR", QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
