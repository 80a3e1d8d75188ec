/*
 * Builds the Quran text matcher on a worker thread, keeps it, and runs each search on a worker as
 * well. A search goes through load, which returns the kept matcher, joins the build under way or
 * starts one. The build answers through a promise, so its callers get a matcher or an exception
 * even if a release came in between. The members have no lock, so calls must come from one thread.
 */
#include "features/quran_voice_search/voice_search_index.h"

#include "mushafcore/quran_ctrl.h"

#include <QCoroFuture>
#include <QPromise>
#include <QtConcurrent>

namespace zorva {

QCoro::Task<std::vector<VoiceSearchEntry>> voiceSearchEntriesFromReader()
{
    mushafcore::QuranCtrl& quran = mushafcore::QuranCtrl::instance();
    QCoro::Task<bool> loading = quran.ensureCoreDataLoaded();
    co_await std::move(loading);
    // A text that could not be loaded leaves the lists empty: an index that finds nothing.
    std::vector<VoiceSearchEntry> entries;
    for (const mushafcore::SurahModel& surah : quran.surahs())
        for (const mushafcore::AyahModel& ayah : surah.ayahs)
            entries.push_back({ayah.number, ayah.ayaTextEmlaey});
    co_return entries;
}

VoiceSearchIndex::VoiceSearchIndex(EntrySource entries)
    : m_entries(entries ? std::move(entries) : EntrySource(voiceSearchEntriesFromReader))
{
}

VoiceSearchIndex& VoiceSearchIndex::instance()
{
    static VoiceSearchIndex index;
    return index;
}

QCoro::Task<> VoiceSearchIndex::build(int generation, std::shared_ptr<QPromise<Matcher>> promise)
{
    Matcher matcher;
    try {
        QCoro::Task<std::vector<VoiceSearchEntry>> reading = m_entries();
        std::vector<VoiceSearchEntry> entries = co_await std::move(reading);
        // The entries go in by value and the matcher comes back whole: the worker shares nothing.
        auto buildAll = [entries = std::move(entries)] {
            return Matcher(std::make_shared<const AyahVoiceMatcher>(AyahVoiceMatcher::build(entries)));
        };
        QFuture<Matcher> built = QtConcurrent::run(std::move(buildAll));
        matcher = co_await built;
    } catch (...) {
        // A build begun at generation 0 and released while it ran ends at generation 1, when
        // m_pending may already belong to a newer load and must be left alone. Clearing comes
        // before finish, so a woken caller that loads again starts a new build.
        if (generation == m_generation)
            m_pending.reset();
        promise->setException(std::current_exception());
        promise->finish();
        co_return;
    }
    if (generation == m_generation) {
        m_pending.reset();
        m_matcher = matcher;
    }
    promise->addResult(matcher);
    promise->finish();
}

QCoro::Task<VoiceSearchIndex::Matcher> VoiceSearchIndex::load()
{
    if (m_matcher) {
        Matcher kept = m_matcher;
        co_return kept;
    }
    QFuture<Matcher> pending;
    if (m_pending) {
        pending = *m_pending;
    } else {
        auto promise = std::make_shared<QPromise<Matcher>>();
        promise->start();
        pending = promise->future();
        // Stored before build runs, since build may end without suspending and reset m_pending;
        // storing it afterwards would leave a finished build marked as pending.
        m_pending = pending;
        // Dropped on purpose: QCoro keeps the frame alive until it ends. It may
        // finish (and forget the pending build) before it returns here.
        build(m_generation, promise);
    }
    // Waits on the local copy, because m_pending may be reset meanwhile. A failed build's
    // exception is rethrown from the future.
    co_await pending;
    Matcher matcher = pending.result();
    co_return matcher;
}

QCoro::Task<std::vector<VoiceSearchHit>> VoiceSearchIndex::search(QString heard)
{
    QCoro::Task<Matcher> loading = load();
    Matcher matcher = co_await std::move(loading);
    // The lambda holds its own reference, so a release during the search does not free the matcher
    // under the worker.
    auto searchOne = [matcher, heard] { return matcher->search(heard); };
    QFuture<std::vector<VoiceSearchHit>> searching = QtConcurrent::run(std::move(searchOne));
    std::vector<VoiceSearchHit> hits = co_await searching;
    co_return hits;
}

void VoiceSearchIndex::release()
{
    ++m_generation;
    m_matcher.reset();
    m_pending.reset();
}

} // namespace zorva
