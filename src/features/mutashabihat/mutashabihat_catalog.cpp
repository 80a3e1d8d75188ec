/*
 * Builds the similar-verse links from the curated JSON and the verses, and keeps them for later
 * calls. A call to load() returns the kept links or joins a build, which reads the file, collects
 * the verses and compares them on a worker thread. A generation number, raised by release(),
 * decides whether a finished build may still be stored.
 */
#include "features/mutashabihat/mutashabihat_catalog.h"

#include "content/content_root.h"

#include "mushafcore/quran_ctrl.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QFutureWatcher>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>

namespace zorva {

namespace {

// Carries the worker's result back as a plain value: links on success, or the exception to be
// thrown again by the awaiting coroutine.
struct MutashabihatBuildOutcome {
    MutashabihatCatalog::Links links;
    std::exception_ptr error;
};

MutashabihatBuildOutcome buildMutashabihatOnWorker(const MutashabihatInput& input)
{
    MutashabihatBuildOutcome outcome;
    try {
        outcome.links = std::make_shared<const MutashabihatLinks>(MutashabihatLinks::build(input));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

QCoro::Task<std::vector<MutashabihVerse>> readerMutashabihVerses()
{
    if (!mushafcore::QuranCtrl::hasInstance())
        throw MutashabihatStateError("mutashabihat: the Quran model is not loaded");
    mushafcore::QuranCtrl& quran = mushafcore::QuranCtrl::instance();
    QCoro::Task<bool> loading = quran.ensureCoreDataLoaded();
    co_await std::move(loading);
    std::vector<MutashabihVerse> verses;
    // Only saves regrowth of the vector; a different number of verses works as well.
    verses.reserve(6236);
    for (const mushafcore::SurahModel& surah : quran.surahs()) {
        for (const mushafcore::AyahModel& ayah : surah.ayahs)
            verses.push_back({ayah.numberInSurah, ayah.juz, surah.number, ayah.ayaTextEmlaey});
    }
    co_return verses;
}

} // namespace

// An empty function selects the reader's own model, so m_verses can be called without a check.
MutashabihatCatalog::MutashabihatCatalog(VersesSource verses)
    : m_verses(verses ? std::move(verses) : VersesSource(&readerMutashabihVerses))
{
}

MutashabihatCatalog::~MutashabihatCatalog() = default;

MutashabihatCatalog& MutashabihatCatalog::instance()
{
    static MutashabihatCatalog catalog;
    return catalog;
}

QCoro::Task<MutashabihatCatalog::Links> MutashabihatCatalog::load()
{
    // Kept links are returned without a look at the root, so a newly set root counts only after
    // release().
    if (m_links)
        co_return Links(m_links);
    QCoro::Task<Links> building = m_build.run([this] { return build(m_generation); });
    Links links = co_await std::move(building);
    co_return links;
}

QCoro::Task<MutashabihatCatalog::Links> MutashabihatCatalog::build(int generation)
{
    if (!m_root)
        throw MutashabihatStateError("mutashabihat: no content root");
    QCoro::Task<std::optional<QByteArray>> reading = m_root->read(QString::fromLatin1(kCuratedId));
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    if (!bytes)
        throw MutashabihatStateError("mutashabihat: library/mutashabihat.json is not installed");
    QCoro::Task<std::vector<MutashabihVerse>> collecting = m_verses();
    // Awaited into a local first: GCC 12 mishandles a co_await inside a braced initialiser.
    std::vector<MutashabihVerse> verses = co_await std::move(collecting);
    MutashabihatInput input;
    input.json = QString::fromUtf8(*bytes);
    input.verses = std::move(verses);

    // The whole Quran is compared here: on a worker with its own copy, so the window stays responsive.
    QFutureWatcher<MutashabihatBuildOutcome> watcher;
    const QFuture<MutashabihatBuildOutcome> running = QtConcurrent::run(&buildMutashabihatOnWorker, std::move(input));
    watcher.setFuture(running);
    if (!running.isFinished())
        co_await qCoro(&watcher, &QFutureWatcher<MutashabihatBuildOutcome>::finished);
    // The future has finished by now, so taking the result does not block the window.
    MutashabihatBuildOutcome outcome = running.result();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    // If a build starts at generation 0 and release() runs meanwhile, the number is 1 here:
    // callers get their links, but m_links stays empty.
    if (generation == m_generation)
        m_links = outcome.links;
    co_return std::move(outcome.links);
}

// The first call may wait for the whole build, and a failed build throws from here too.
QCoro::Task<int> MutashabihatCatalog::countFor(int surah, int ayah)
{
    QCoro::Task<Links> loading = load();
    const Links links = co_await std::move(loading);
    co_return int(links->similarTo(surah, ayah).size());
}

void MutashabihatCatalog::release()
{
    ++m_generation;
    // Drops only the catalog's own reference; callers still holding the links keep them alive.
    m_links.reset();
}

} // namespace zorva
