// Voice search's worst query: 20 s of recitation, about 60 words, mostly heard with a
// letter wrong so few words are equal, over the index of the whole generated Quran
// text, where the common words send the full 400 candidates (the longest ayahs among
// them) to the alignment (goal: under 100 ms; the anchor is a one-second budget).
// Beside it, in the same run, the reference: the same 60 words aligned against the
// longest ayah once, the unit the search pays at most 400 times over and again for
// pairs; and the build of the index, which the window starts when it opens
// (build/bench/voice_search_bench).
#include "features/prayer_mushaf/services/arabic_matching.h"
#include "features/quran_voice_search/ayah_voice_matcher.h"

#include "mushafcore/testing/quran_fixture.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

namespace {

const std::vector<zorva::VoiceSearchEntry>& voiceBenchEntries()
{
    static const std::vector<zorva::VoiceSearchEntry> entries = [] {
        std::vector<zorva::VoiceSearchEntry> out;
        for (const mushafcore::SurahModel& surah : mushafcore::test::generatedSurahs())
            for (const mushafcore::AyahModel& ayah : surah.ayahs)
                out.push_back({ayah.number, ayah.ayaTextEmlaey});
        return out;
    }();
    return entries;
}

const zorva::AyahVoiceMatcher& voiceBenchMatcher()
{
    static const zorva::AyahVoiceMatcher matcher = zorva::AyahVoiceMatcher::build(voiceBenchEntries());
    return matcher;
}

const zorva::VoiceSearchEntry& voiceBenchLongest()
{
    const auto& entries = voiceBenchEntries();
    return *std::max_element(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return zorva::tokenizeArabic(a.text).size() < zorva::tokenizeArabic(b.text).size();
    });
}

// Sixty words from the middle of the longest ayah, every other one misheard in its
// last letter, so the alignment computes edit distances instead of matching equals.
QString voiceBenchQuery()
{
    const QStringList words = zorva::tokenizeArabic(voiceBenchLongest().text);
    QStringList heard = words.mid(20, 60);
    for (int i = 0; i < heard.size(); i += 2)
        heard[i] = heard[i].left(heard[i].size() - 1) + QStringLiteral("ظ");
    return heard.join(u' ');
}

void BM_VoiceSearchWorstQuery(benchmark::State& state)
{
    const zorva::AyahVoiceMatcher& matcher = voiceBenchMatcher();
    const QString heard = voiceBenchQuery();
    size_t hits = 0;
    for (auto _ : state) {
        const std::vector<zorva::VoiceSearchHit> found = matcher.search(heard);
        hits = found.size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["words"] = double(zorva::tokenizeArabic(heard).size());
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_VoiceSearchWorstQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VoiceSearchReferenceOneAlignment(benchmark::State& state)
{
    const QStringList query = zorva::tokenizeArabic(voiceBenchQuery());
    const QStringList longest = zorva::tokenizeArabic(voiceBenchLongest().text);
    for (auto _ : state)
        benchmark::DoNotOptimize(zorva::AyahVoiceMatcher::align(query, longest));
    state.counters["ayahWords"] = double(longest.size());
}
BENCHMARK(BM_VoiceSearchReferenceOneAlignment)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_VoiceSearchIndexBuild(benchmark::State& state)
{
    const auto& entries = voiceBenchEntries();
    int count = 0;
    for (auto _ : state) {
        count = zorva::AyahVoiceMatcher::build(entries).entryCount();
        benchmark::DoNotOptimize(count);
    }
    state.counters["ayahs"] = double(count);
}
BENCHMARK(BM_VoiceSearchIndexBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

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
