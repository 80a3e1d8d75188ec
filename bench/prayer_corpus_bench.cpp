// The prayer corpus of the whole generated Quran text: 6,236 ayahs, about 77,000
// words, built as its background worker builds it; and the matching form of every
// word of it, what each search over the corpus pays per word
// (build/bench/prayer_corpus_bench).
#include "features/prayer_mushaf/services/arabic_matching.h"
#include "features/prayer_mushaf/services/prayer_mushaf_corpus.h"

#include "mushafcore/testing/quran_fixture.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

namespace {

const std::vector<zorva::PrayerMushafRecord>& prayerBenchRecords()
{
    static const std::vector<zorva::PrayerMushafRecord> records = [] {
        std::vector<zorva::PrayerMushafRecord> out;
        for (const mushafcore::SurahModel& surah : mushafcore::test::generatedSurahs()) {
            for (const mushafcore::AyahModel& ayah : surah.ayahs)
                out.push_back({ayah.numberInSurah, ayah.ayaTextEmlaey, surah.number, ayah.text, ayah.number});
        }
        return out;
    }();
    return records;
}

void BM_PrayerCorpusBuild(benchmark::State& state)
{
    const std::vector<zorva::PrayerMushafRecord>& records = prayerBenchRecords();
    size_t words = 0;
    for (auto _ : state) {
        const zorva::PrayerMushafCorpus corpus = zorva::PrayerMushafCorpus::build(records);
        words = corpus.words().size();
        benchmark::DoNotOptimize(words);
    }
    state.counters["ayahs"] = double(records.size());
    state.counters["words"] = double(words);
}
BENCHMARK(BM_PrayerCorpusBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrayerCorpusNormaliseEveryWord(benchmark::State& state)
{
    const zorva::PrayerMushafCorpus corpus = zorva::PrayerMushafCorpus::build(prayerBenchRecords());
    for (auto _ : state) {
        qsizetype letters = 0;
        for (const zorva::PrayerMushafWord& word : corpus.words())
            letters += zorva::normalizeArabic(word.display).size();
        benchmark::DoNotOptimize(letters);
    }
    state.counters["words"] = double(corpus.words().size());
}
BENCHMARK(BM_PrayerCorpusNormaliseEveryWord)->Unit(benchmark::kMillisecond)->UseRealTime();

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
