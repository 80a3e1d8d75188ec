// The prayer corpus of the whole generated Quran text: 6,236 ayahs, about 77,000
// words, built as its background worker builds it; the matching form of every word
// of it, what each search over the corpus pays per word; one follower step per
// transcript, paid on the window's thread (goal: under 2 ms); and the search of the
// whole Quran after a place is lost, by runs of words and then by letters (goal:
// under 20 ms) (build/bench/prayer_corpus_bench).
#include "features/prayer_mushaf/services/arabic_matching.h"
#include "features/prayer_mushaf/services/prayer_follower.h"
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

std::shared_ptr<const zorva::PrayerMushafCorpus> prayerBenchCorpus()
{
    static const auto corpus = std::make_shared<const zorva::PrayerMushafCorpus>(
        zorva::PrayerMushafCorpus::build(prayerBenchRecords()));
    return corpus;
}

// The transcripts a recognizer gives while a passage is recited: the text grows word
// by word, provisional, and each ayah's end comes as a final text.
void BM_PrayerFollowerStep(benchmark::State& state)
{
    const auto corpus = prayerBenchCorpus();
    const zorva::PrayerMushafAyah start = *corpus->ayahAt(18, 1);
    const int words = 300;
    std::vector<std::pair<QString, bool>> transcripts;
    QStringList heard;
    for (int w = start.firstWord; w < start.firstWord + words; ++w) {
        heard.append(corpus->words()[size_t(w)].display);
        const zorva::PrayerMushafAyah& ayah = corpus->ayahOfWord(w);
        transcripts.emplace_back(heard.join(u' '), w == ayah.firstWord + ayah.wordCount - 1);
    }
    auto follower = std::make_unique<zorva::PrayerFollower>(corpus, start.firstWord);
    size_t next = 0;
    for (auto _ : state) {
        if (next == transcripts.size()) {
            state.PauseTiming();
            follower = std::make_unique<zorva::PrayerFollower>(corpus, start.firstWord);
            next = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(follower->onTranscript(transcripts[next].first, transcripts[next].second));
        ++next;
    }
    state.counters["words"] = double(words);
}
BENCHMARK(BM_PrayerFollowerStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Ten words of surah 18, each heard with its last letter wrong: no word is found as
// heard, so the follower searches the whole Quran by runs and then by letters.
void BM_PrayerLocateWholeQuran(benchmark::State& state)
{
    const auto corpus = prayerBenchCorpus();
    const zorva::PrayerMushafAyah from = *corpus->ayahAt(18, 19);
    QStringList garbled;
    for (int w = from.firstWord; w < from.firstWord + 10; ++w) {
        QString form = corpus->words()[size_t(w)].form;
        form[form.size() - 1] = QChar(0x062B);
        garbled.append(form);
    }
    const QString text = garbled.join(u' ');
    // The letter index is built once per corpus, before the first search.
    zorva::PrayerLetterIndex::of(corpus);
    int located = 0;
    for (auto _ : state) {
        zorva::PrayerFollower follower(corpus, std::nullopt);
        follower.onTranscript(text, true);
        located += follower.lastWord() == from.firstWord + 9 ? 1 : 0;
    }
    // 1 when every search found the right place.
    state.counters["located"] = benchmark::Counter(double(located), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PrayerLocateWholeQuran)->Unit(benchmark::kMillisecond)->UseRealTime();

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
