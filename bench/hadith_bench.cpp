// The hadith collections at full size: parsing one file of 15,000 entries as
// the background worker does (decode in pieces, sort, normalise; and the JSON
// decoder alone on one thread, for comparison), the whole load of two
// such files from a signed pack, and one keystroke's search over both
// collections: a word in no entry (a scan of all 30,000), a word in every
// entry (stops at 400) and a number; and the same words typed into the library
// screen, timed from the search to its results laid out and drawn, as the user
// waits for them (build/bench/hadith_bench).
//
// The texts are placeholders of realistic length: meaningless runs of Arabic
// letters with vowel marks (about 500 characters) and English filler.

#include "features/library/hadith/hadith_components.h"
#include "features/library/hadith/hadith_reading_store.h"
#include "features/library/hadith/hadith_screen.h"
#include "features/library/hadith/hadith_service.h"
#include "services/app_exit_tasks.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"

#include "support/hadith_collections.h"
#include "utils/arabic_text.h"
#include "support/signed_pack_root.h"
#include "support/wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

using namespace zorva;

constexpr int kEntries = 15000;

QString benchArabicFiller(std::mt19937& random, int words)
{
    static const char16_t letters[] = u"بتثجحخدذرزسشصضطظعغفقكلمنهوي";
    static const char16_t marks[] = {0x064E, 0x064F, 0x0650, 0x0652, 0x0651};
    QString text;
    for (int w = 0; w < words; ++w) {
        if (w)
            text += u' ';
        const int length = 3 + int(random() % 4);
        for (int i = 0; i < length; ++i) {
            text += QChar(letters[random() % 28]);
            text += QChar(marks[random() % 5]);
        }
    }
    return text;
}

QByteArray benchCollection(const QString& id)
{
    std::mt19937 random(id == u"velkor" ? 7 : 11);
    Json document = test::placeholderCollectionJson({.id = id, .count = kEntries, .chapterSize = 150, .fillerWords = 45});
    for (Json& entry : document["hadiths"])
        entry["arabic"] = toStd(fromStd(entry["arabic"].get<std::string>()) + u' ' + benchArabicFiller(random, 45));
    return jsonBytes(document);
}

const QByteArray& benchFile(const QString& id)
{
    static const QByteArray velkor = benchCollection(QStringLiteral("velkor"));
    static const QByteArray muslim = benchCollection(QStringLiteral("muslim"));
    return id == u"velkor" ? velkor : muslim;
}

void BM_ParseOneCollection(benchmark::State& state)
{
    const QByteArray& bytes = benchFile(QStringLiteral("velkor"));
    for (auto _ : state) {
        HadithParsedBook parsed = parseHadithBook(HadithBook::velkor, bytes);
        benchmark::DoNotOptimize(parsed.entries.data());
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_ParseOneCollection)->Unit(benchmark::kMillisecond);

test::SignedPackRoot& benchPacks()
{
    static test::SignedPackRoot packs;
    static const bool installed = packs.install(
        QStringLiteral("hadith.bench"), {QStringLiteral("hadith")},
        {{test::hadithFileId(QStringLiteral("velkor")), benchFile(QStringLiteral("velkor"))},
         {test::hadithFileId(QStringLiteral("muslim")), benchFile(QStringLiteral("muslim"))}});
    Q_UNUSED(installed);
    return packs;
}

// The shares of the parse: the JSON decoder alone, and the search forms of every entry.
void BM_DecodeJsonOnly(benchmark::State& state)
{
    const QByteArray& bytes = benchFile(QStringLiteral("velkor"));
    for (auto _ : state) {
        Json value = parseJson(bytes);
        benchmark::DoNotOptimize(value.size());
    }
}
BENCHMARK(BM_DecodeJsonOnly)->Unit(benchmark::kMillisecond);

void BM_LoadBothCollections(benchmark::State& state)
{
    test::SignedPackRoot& packs = benchPacks();
    for (auto _ : state) {
        HadithService service;
        benchmark::DoNotOptimize(test::wait(service.load(packs.root())).size());
    }
}
BENCHMARK(BM_LoadBothCollections)->Unit(benchmark::kMillisecond);

HadithService& benchLoaded()
{
    static HadithService service;
    static const bool loaded = [] {
        test::wait(service.load(benchPacks().root()));
        return true;
    }();
    Q_UNUSED(loaded);
    return service;
}

void benchSearch(benchmark::State& state, const QString& query)
{
    HadithService& service = benchLoaded();
    qsizetype hits = 0;
    for (auto _ : state) {
        hits = service.search(query).size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}

void BM_SearchAWordInNoEntry(benchmark::State& state)
{
    benchSearch(state, QStringLiteral(u"پپپ"));
}
BENCHMARK(BM_SearchAWordInNoEntry)->Unit(benchmark::kMillisecond);

void BM_SearchAnEnglishWordInNoEntry(benchmark::State& state)
{
    benchSearch(state, QStringLiteral("zqxv"));
}
BENCHMARK(BM_SearchAnEnglishWordInNoEntry)->Unit(benchmark::kMillisecond);

void BM_SearchAWordInEveryEntry(benchmark::State& state)
{
    benchSearch(state, QStringLiteral("common"));
}
BENCHMARK(BM_SearchAWordInEveryEntry)->Unit(benchmark::kMillisecond);

void BM_SearchANumber(benchmark::State& state)
{
    benchSearch(state, QStringLiteral(u"١٢٣٤٥"));
}
BENCHMARK(BM_SearchANumber)->Unit(benchmark::kMillisecond);

// The library screen over both collections, shown at a desktop window's size. Each
// round types the word into the field (the screen searches 180 ms after the last
// key; the fake clock stands for the wait) and ends when the list is laid out and
// drawn, as the next frame shows it. Between rounds, off the clock, the field holds
// another word found nowhere, as while the user types on from an earlier search.
void benchScreenSearch(benchmark::State& state, const QString& query)
{
    using namespace std::chrono_literals;
    test::FakeClock clock;
    AppExitTasks exitTasks(clock);
    HadithReadingStore store(exitTasks, clock);
    test::FakeToolData profiles;
    test::wait(store.attach(profiles));
    HadithScreenServices services{&benchLoaded(), &store, &benchPacks().root(), &clock};
    services.openReader = [](QWidget*, Hadith) {};
    services.openSaved = [](QWidget*) {};
    HadithScreen screen(std::move(services));
    screen.resize(1000, 800);
    screen.show();
    clock.advanceAndSettle(1ms);
    qsizetype hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        screen.searchField()->setText(QStringLiteral("qqqqq"));
        clock.advanceAndSettle(200ms);
        QApplication::processEvents();
        state.ResumeTiming();
        screen.searchField()->setText(query);
        clock.advanceAndSettle(180ms);
        // What the next frame draws: the page laid out and painted.
        benchmark::DoNotOptimize(screen.grab());
        hits = screen.results().size();
    }
    state.counters["hits"] = double(hits);
    // The result tiles the key made, shown or waiting below the view.
    state.counters["tiles"] = double(screen.listContent()->findChildren<HadithTile*>().size());
}

void BM_ScreenSearchAnEnglishWordInNoEntry(benchmark::State& state)
{
    benchScreenSearch(state, QStringLiteral("zqxv"));
}
BENCHMARK(BM_ScreenSearchAnEnglishWordInNoEntry)->Unit(benchmark::kMillisecond);

void BM_ScreenSearchAWordInEveryEntry(benchmark::State& state)
{
    benchScreenSearch(state, QStringLiteral("common"));
}
BENCHMARK(BM_ScreenSearchAWordInEveryEntry)->Unit(benchmark::kMillisecond);

void BM_ScreenSearchAWordInNoEntry(benchmark::State& state)
{
    benchScreenSearch(state, QStringLiteral(u"پپپ"));
}
BENCHMARK(BM_ScreenSearchAWordInNoEntry)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
