/*
 * Builds one index per content group with coroutines and answers queries from whatever indexes are
 * present. warmUp() starts warm(), which runs one guard() per source; guard() awaits the build,
 * logs its outcome and stores the group. A generation counter, raised by each new warm-up, release
 * or source replacement, decides whether a finished build may still be stored. search() only reads
 * the stored groups, so it never waits for a build.
 */
#include "features/search/global_search_service.h"

#include "base/async.h"
#include "base/log.h"
#include "features/search/quran_search_source.h"
#include "utils/arabic_text.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QPromise>

namespace zorva {

namespace {

// Both parameters are taken by value so that the coroutine frame owns them. finish() completes the
// future that warmUp() handed out; a QPromise destroyed without it would leave that future
// cancelled.
QCoro::Task<> finishSearchWarmUp(QCoro::Task<> warming, std::shared_ptr<QPromise<void>> done)
{
    co_await std::move(warming);
    done->finish();
}

} // namespace

// m_groups runs parallel to m_sources: index i means the same content group in both, and a null
// entry means no index.
GlobalSearchService::GlobalSearchService(std::vector<std::unique_ptr<SearchSource>> sources, QObject* parent)
    : QObject(parent), m_sources(std::move(sources)), m_groups(m_sources.size())
{
}

GlobalSearchService::~GlobalSearchService() = default;

GlobalSearchService& GlobalSearchService::instance()
{
    static GlobalSearchService* service = [] {
        std::vector<std::unique_ptr<SearchSource>> sources;
        sources.push_back(std::make_unique<QuranSearchSource>());
        return new GlobalSearchService(std::move(sources));
    }();
    return *service;
}

void GlobalSearchService::addSource(std::unique_ptr<SearchSource> source)
{
    for (size_t i = 0; i < m_sources.size(); ++i) {
        if (m_sources[i]->logName() == source->logName()) {
            // A build of the old source may still be running: it stores nothing now.
            ++m_generation;
            // The generation is shared, so the running builds of all sources are now stale. The
            // next warm-up must start them again and not join the old one.
            m_pendingWarmUp.reset();
            m_sources[i] = std::move(source);
            m_groups[i].reset();
            return;
        }
    }
    m_sources.push_back(std::move(source));
    m_groups.emplace_back();
    // The next warm-up must build the new group too.
    m_pendingWarmUp.reset();
}

QFuture<void> GlobalSearchService::warmUp(const QString& languageCode)
{
    if (m_pendingWarmUp && languageCode == m_languageCode)
        return *m_pendingWarmUp;
    // The language changes at once but the groups do not: until a new group is stored, searches
    // use the old index with the new language code.
    m_languageCode = languageCode;
    // If "ar" starts as generation 1 and "en" follows as 2, the Arabic build ends with 1 against 2
    // and is dropped.
    const int generation = ++m_generation;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    m_pendingWarmUp = promise->future();
    // Not awaited here: the frame keeps itself alive until every group has ended.
    finishSearchWarmUp(warm(languageCode, generation), promise);
    return *m_pendingWarmUp;
}

QCoro::Task<> GlobalSearchService::warm(QString languageCode, int generation)
{
    // Every group starts at once; they interleave while their work runs elsewhere.
    std::vector<QCoro::Task<>> steps;
    steps.reserve(m_sources.size());
    for (size_t i = 0; i < m_sources.size(); ++i)
        steps.push_back(guard(i, languageCode, generation));
    for (QCoro::Task<>& step : steps)
        co_await std::move(step);
}

QCoro::Task<> GlobalSearchService::guard(size_t source, QString languageCode, int generation)
{
    // The service may be destroyed during the co_await, so its members are touched afterwards only
    // once this pointer has been checked.
    QPointer<GlobalSearchService> self(this);
    const QString name = m_sources[source]->logName();
    QElapsedTimer stopwatch;
    stopwatch.start();
    std::exception_ptr failure;
    std::shared_ptr<const SearchGroup> group;
    try {
        group = co_await m_sources[source]->build(languageCode);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A failure leaves m_groups[source] as it was, so an earlier index goes on answering.
    if (failure) {
        logLine(QStringLiteral("search: %1 not indexed — %2").arg(name, errorText(failure)));
        logThrownType(QStringLiteral("search/") + name, failure);
    } else {
        logLine(QStringLiteral("search: %1 indexed in %2 ms").arg(name).arg(stopwatch.elapsed()));
        // A language change or a release since this build began makes it stale.
        if (generation == m_generation)
            m_groups[source] = std::move(group);
    }
    ++m_indexed;
    emit indexed(m_indexed);
}

void GlobalSearchService::release()
{
    ++m_generation;
    m_pendingWarmUp.reset();
    for (std::shared_ptr<const SearchGroup>& group : m_groups)
        group.reset();
}

namespace {

// A title that matches alone is an exact hit. Otherwise title and subtitle are tried as one text,
// so the words of a query may be spread over both, and such a hit is loose.
void searchToolHits(const SearchQuery& query, const QList<SearchTool>& tools, SearchBuckets& into)
{
    RankedHits<SearchHit> ranked(int(tools.size()));
    for (const SearchTool& tool : tools) {
        if (ranked.isFull())
            break;
        SearchHit hit{SearchCategory::tool, tool.title, tool.subtitle, tool.id};
        if (query.matches(ArabicText::normalizeForSearch(tool.title)))
            ranked.addExact(std::move(hit));
        else if (query.matches(ArabicText::normalizeForSearch(tool.title + u' ' + tool.subtitle)))
            ranked.addLoose(std::move(hit));
    }
    into[size_t(SearchCategory::tool)] = ranked.results();
}

} // namespace

QList<SearchSection> GlobalSearchService::search(QStringView raw, const QList<SearchTool>& tools) const
{
    const std::optional<SearchQuery> query = SearchQuery::parse(raw);
    if (!query)
        return {};
    SearchBuckets buckets;
    searchToolHits(*query, tools, buckets);
    for (const std::shared_ptr<const SearchGroup>& group : m_groups) {
        if (group)
            group->search(*query, m_languageCode, buckets);
    }
    QList<SearchSection> sections;
    // The bucket index is the category's numeric value, so walking the array gives the sections in
    // category order.
    for (size_t i = 0; i < buckets.size(); ++i) {
        if (!buckets[i].isEmpty())
            sections.append(SearchSection{SearchCategory(i), std::move(buckets[i])});
    }
    return sections;
}

} // namespace zorva
