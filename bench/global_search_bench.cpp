// One keystroke of the global search over everything it searches: the whole Quran
// (surahs and 6,236 ayat), both hadith collections at 15,000 placeholder entries
// each, the Arabic-language library and the home screen's tools,
// for typical queries; the goal is well under a frame (16 ms). A rare phrase and a
// phrase found nowhere scan every ayah and every library entry; a common word stops
// at the ayah cap (build/bench/global_search_bench, from the build folder, or give
// ZORVA_ASSETS). The library is a signed pack the benchmark builds and installs, of
// neutral placeholder entries, larger than a curated library is likely to be. The
// index builds themselves, done off the UI thread, are timed last.

#include "features/arabic_language/arabic_language.h"
#include "features/arabic_language/arabic_language_search.h"
#include "features/search/global_search_service.h"
#include "features/search/library_search_sources.h"
#include "features/search/quran_search_source.h"
#include "support/hadith_collections.h"
#include "support/signed_pack_root.h"
#include "utils/json.h"

#include "mushafcore/packaged_assets.h"
#include "mushafcore/quran_repository.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>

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

constexpr int kLibraryEntries = 1200;

// Placeholder prose of a few neutral words in varying order, long enough to be
// read like a passage and its explanation.
QString placeholderProse(int seed, int words)
{
    static const char16_t* const kWords[] = {u"نص", u"تجريبي", u"سطر", u"مثال", u"بند", u"عبارة",
                                             u"فقرة", u"قسم", u"عنوان", u"صفحة", u"جملة", u"حرف"};
    QString out;
    for (int i = 0; i < words; ++i) {
        if (i)
            out += u' ';
        out += QString::fromUtf16(kWords[(seed * 7 + i * 5 + i / 3) % std::size(kWords)]);
    }
    return out;
}

// The library document: the four categories in turn, poems with two-line verses.
QByteArray placeholderLibrary()
{
    static const char* const kCategories[] = {"grammar", "proverbs", "wisdom", "poetry"};
    Json entries = Json::array();
    for (int i = 0; i < kLibraryEntries; ++i) {
        const std::string category = kCategories[i % 4];
        const bool poem = category == "poetry";
        Json passages = Json::array();
        for (int p = 0; p < 2; ++p) {
            const QString text = poem ? placeholderProse(i + p, 6) + u'\n' + placeholderProse(i + p + 1, 6)
                                      : placeholderProse(i + p, 40);
            passages.push_back(Json{{"text", toStd(text)}, {"explanation", toStd(placeholderProse(i * 3 + p, 25))}});
        }
        Json entry{{"id", "e" + std::to_string(i)},
                   {"reviewedOn", "2025-01-31"},
                   {"category", category},
                   {"passages", std::move(passages)},
                   {"title", toStd(placeholderProse(i, 3) + u' ' + QString::number(i))},
                   {"author", "Fixture author " + std::to_string(i % 50)},
                   {"source", "Fixture source"},
                   {"sourceUrl", "https://example.org/source"}};
        if (poem) {
            entry["section"] = "poets";
            entry["group"] = "Fixture group " + std::to_string(i % 20);
        }
        entries.push_back(std::move(entry));
    }
    return jsonBytes(Json{{"schema", 1}, {"entries", std::move(entries)}});
}

// A content root with the library installed as a signed pack, as the application
// installs packs.
test::SignedPackRoot& libraryRoot()
{
    static test::SignedPackRoot* packs = [] {
        auto* made = new test::SignedPackRoot;
        if (!made->install(QStringLiteral("library.arabic"), {QStringLiteral("library")},
                           {{ArabicLanguage::kContentId, placeholderLibrary()}})) {
            std::fprintf(stderr, "the library pack did not install\n");
            std::abort();
        }
        QList<test::TestPackFile> hadith;
        for (const QString& book : {QStringLiteral("velkor"), QStringLiteral("muslim")})
            hadith.append({test::hadithFileId(book),
                           test::placeholderCollection({.id = book, .count = 15000, .chapterSize = 150, .fillerWords = 45})});
        if (!made->install(QStringLiteral("hadith.bench"), {QStringLiteral("hadith")}, hadith)) {
            std::fprintf(stderr, "the hadith pack did not install\n");
            std::abort();
        }
        return made;
    }();
    return *packs;
}

GlobalSearchService& service()
{
    static GlobalSearchService* warmed = [] {
        std::vector<std::unique_ptr<SearchSource>> sources;
        sources.push_back(std::make_unique<QuranSearchSource>(
            []() -> QCoro::Task<std::vector<mushafcore::SurahModel>> { co_return surahs(); }));
        sources.push_back(std::make_unique<HadithSearchSource>(&libraryRoot().root()));
        sources.push_back(std::make_unique<ArabicLanguageSearchSource>(&libraryRoot().root()));
        auto* built = new GlobalSearchService(std::move(sources));
        QFuture<void> warming = built->warmUp(QStringLiteral("ar"));
        QEventLoop loop;
        auto task = [](QFuture<void> f, QEventLoop& done) -> QCoro::Task<> {
            co_await f;
            done.quit();
        }(warming, loop);
        if (!warming.isFinished())
            loop.exec();
        if (built->indexedCount() != 3) {
            std::fprintf(stderr, "the search indexed %d of its 3 groups\n", built->indexedCount());
            std::abort();
        }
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

// A word of every library entry, which fills the library's cap at once.
void BM_LibraryWord(benchmark::State& state) { runQuery(state, QStringLiteral(u"مثال")); }

// A word of every hadith (the hadith cap is reached at once) and a hadith number.
void BM_HadithWord(benchmark::State& state) { runQuery(state, QStringLiteral("common")); }
void BM_HadithNumber(benchmark::State& state) { runQuery(state, QStringLiteral("150")); }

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

// Parsing and normalising the library document, as its group build does.
void BM_IndexTheLibrary(benchmark::State& state)
{
    const QByteArray document = placeholderLibrary();
    for (auto _ : state)
        benchmark::DoNotOptimize(ArabicLanguage::parse(document));
}

} // namespace

BENCHMARK(BM_CommonWord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RarePhrase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhraseFoundNowhere)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoLetters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WithDiacritics)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Latin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibraryWord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HadithWord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HadithNumber)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexTheQuran)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexTheLibrary)->Unit(benchmark::kMillisecond);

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
