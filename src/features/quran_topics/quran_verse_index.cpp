/*
 * Builds one in-memory index of the ayahs and shares it across the process. shared() returns the
 * index if there is one and otherwise joins a single build, which loads the corpus, normalises it
 * on a worker thread and hands back either an index or an error. The index keeps the corpus alive,
 * and its lookup table and search results are pointers into that corpus.
 */
#include "features/quran_topics/quran_verse_index.h"

#include "base/shared_task.h"
#include "features/search/search_query.h"
#include "utils/arabic_text.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace zorva {

namespace {

// What a build ends with: the index, or the error that stopped it. The shared run
// must not throw, so the error travels beside the index.
struct VerseIndexBuild {
    // Exactly one of the two is set.
    VerseIndexPtr index;
    std::exception_ptr error;
};

struct VerseIndexShare {
    // Optional; empty: the quiz corpus's verses.
    QuranVerseIndex::CorpusLoader loader;
    // Set only after a successful build, and cleared by release() and setCorpusLoader().
    VerseIndexPtr built;
    SharedLoad<VerseIndexBuild> load;
};

VerseIndexShare& verseIndexShare()
{
    static VerseIndexShare share;
    return share;
}

// The loader is taken by value so that it lives in the coroutine. A coroutine lambda reads its
// captures from the closure, which must therefore outlast the loading.
QCoro::Task<VerseIndexBuild> buildVerseIndex(QuranVerseIndex::CorpusLoader loader)
{
    try {
        QCoro::Task<QuizCorpus::Verses> loading = loader ? loader() : QuizCorpus::instance().load();
        QuizCorpus::Verses verses = co_await std::move(loading);
        // An empty corpus counts as a failure, so an index without verses is not kept for later
        // calls.
        if (!verses || verses->empty())
            throw std::runtime_error("the Quran text holds no ayah");
        // Normalising every ayah takes longer than a frame.
        QFuture<VerseIndexPtr> building =
            QtConcurrent::run([verses] { return VerseIndexPtr(std::make_shared<QuranVerseIndex>(verses)); });
        // Named first: GCC 12 mishandles a co_await inside a braced initializer.
        VerseIndexPtr index = co_await std::move(building);
        co_return VerseIndexBuild{std::move(index), nullptr};
    } catch (...) {
        co_return VerseIndexBuild{nullptr, std::current_exception()};
    }
}

} // namespace

QuranVerseIndex::QuranVerseIndex(QuizCorpus::Verses verses) : m_verses(std::move(verses))
{
    // An empty vector stands in for null, so verses() and search() can dereference without a
    // check.
    if (!m_verses)
        m_verses = std::make_shared<const std::vector<QuizVerse>>();
    m_byKey.reserve(qsizetype(m_verses->size()));
    m_normalized.reserve(qsizetype(m_verses->size()));
    for (const QuizVerse& verse : *m_verses) {
        // 2:255 becomes 2255. Keys cannot collide while ayah numbers stay below 1000, and the
        // longest surah has 286.
        m_byKey.insert(verse.surah * 1000 + verse.ayah, &verse);
        m_normalized.append(ArabicText::normalizeForSearch(verse.text));
    }
}

QCoro::Task<VerseIndexPtr> QuranVerseIndex::shared()
{
    VerseIndexShare& share = verseIndexShare();
    // Copies: the task's return moves from what it is given.
    if (share.built)
        co_return VerseIndexPtr(share.built);
    const CorpusLoader loader = share.loader;
    const std::pair<QFuture<VerseIndexBuild>, int> run =
        share.load.join([loader] { return buildVerseIndex(loader); });
    const VerseIndexBuild build = co_await QFuture<VerseIndexBuild>(run.first);
    // Reported before the error is rethrown, so a failed run is closed too and a later call can
    // start a new one.
    share.load.finished(run.second);
    if (build.error)
        std::rethrow_exception(build.error);
    // Several callers may wait for the same run: the first to resume stores the index and the
    // others leave it in place.
    if (!share.built)
        share.built = build.index;
    co_return VerseIndexPtr(share.built);
}

void QuranVerseIndex::setCorpusLoader(CorpusLoader loader)
{
    VerseIndexShare& share = verseIndexShare();
    share.loader = std::move(loader);
    share.built.reset();
    share.load.drop();
}

void QuranVerseIndex::release()
{
    // Only the share's own reference goes, so a caller still holding a VerseIndexPtr keeps a
    // usable index.
    verseIndexShare().built.reset();
}

const QuizVerse* QuranVerseIndex::verse(int surah, int ayah) const
{
    return m_byKey.value(surah * 1000 + ayah, nullptr);
}

// The results point into the corpus, so the caller has to hold the index while using them. Text
// that does not parse as a query finds nothing.
QList<const QuizVerse*> QuranVerseIndex::search(QStringView text) const
{
    QList<const QuizVerse*> found;
    const std::optional<SearchQuery> query = SearchQuery::parse(text);
    if (!query)
        return found;
    for (size_t i = 0; i < m_verses->size() && found.size() < kSearchCap; ++i) {
        if (query->isPhraseMatch(m_normalized[qsizetype(i)]))
            found.append(&(*m_verses)[i]);
    }
    return found;
}

} // namespace zorva
