/*
 * Turns ayah records into a flat word list with lookup tables, and hands one shared copy of it to
 * whoever asks. A load takes records from the source, passes them to a pool thread that splits and
 * indexes them, and publishes the finished corpus through a promise whose future the loads await.
 * The tables hold positions in the two lists, not pointers, and rely on records arriving in
 * reading order.
 */
#include "features/prayer_mushaf/services/prayer_mushaf_corpus.h"

#include "features/prayer_mushaf/services/arabic_matching.h"

#include "mushafcore/quran_ctrl.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QtConcurrent>

#include <stdexcept>

namespace zorva {

namespace {

// Has static storage because occurrencesOf returns a reference to it for unknown forms.
const std::vector<int> kPrayerCorpusNoOccurrences;

} // namespace

// A piece counts as a word when something is left of it after normalizeArabic. With signs S and T
// and words A and B, "S A T B" gives "S A T" and "B".
QStringList prayerMushafDisplayWords(const QString& printed)
{
    QStringList words;
    QStringList held;
    for (const QString& piece : splitAtWhiteSpace(printed)) {
        if (!normalizeArabic(piece).isEmpty()) {
            held.append(piece);
            words.append(held.join(QLatin1Char(' ')));
            held.clear();
        } else if (!words.isEmpty()) {
            words.last() += QLatin1Char(' ') + piece;
        } else {
            held.append(piece);
        }
    }
    // Pieces still held here had no word to join and are dropped, so a text of signs alone gives
    // an empty list.
    return words;
}

PrayerMushafCorpus PrayerMushafCorpus::build(const std::vector<PrayerMushafRecord>& records)
{
    PrayerMushafCorpus corpus;
    corpus.m_ayahs.reserve(records.size());
    corpus.m_words.reserve(records.size() * 13);
    for (const PrayerMushafRecord& record : records) {
        const QStringList display = prayerMushafDisplayWords(record.text);
        QStringList plain;
        for (const QString& piece : splitAtWhiteSpace(record.plain)) {
            QString form = normalizeArabic(piece);
            if (!form.isEmpty())
                plain.append(std::move(form));
        }
        // The plain spelling is the better matching form, but only when its words
        // line up one to one with the printed ones.
        const bool aligned = plain.size() == display.size();
        // An ayah without words still gets an entry, with a count of 0 and the index where the
        // next ayah's words begin.
        const int first = int(corpus.m_words.size());
        int offset = 0;
        for (qsizetype i = 0; i < display.size(); ++i) {
            QString form = aligned ? plain[i] : normalizeArabic(display[i]);
            // The size before the append is the index of the word being added, so this must come
            // before the next line, which also moves the form away.
            corpus.m_wordIndex[form].push_back(int(corpus.m_words.size()));
            corpus.m_words.push_back({record.uq, display[i], std::move(form), offset});
            // The extra 1 is the joining space: words of 4 and 3 characters start at 0 and 5.
            offset += int(display[i].size()) + 1;
        }
        corpus.m_ayahs.push_back({record.uq, record.surah, record.ayah, first, int(display.size())});
    }
    for (int position = 0; position < int(corpus.m_ayahs.size()); ++position) {
        const PrayerMushafAyah& ayah = corpus.m_ayahs[size_t(position)];
        // A uq that occurs twice would keep only its last position.
        corpus.m_uqIndex.insert(ayah.uq, position);
        // Keeps the position of the surah's first ayah and counts the rest. This describes the
        // surah only if its ayahs are adjacent in the input and numbered without gaps.
        auto entry = corpus.m_surahIndex.find(ayah.surah);
        if (entry == corpus.m_surahIndex.end())
            corpus.m_surahIndex.insert(ayah.surah, SurahEntry{1, position});
        else
            ++entry->count;
    }
    return corpus;
}

std::optional<PrayerMushafAyah> PrayerMushafCorpus::ayahAt(int surah, int ayah) const
{
    const auto entry = m_surahIndex.constFind(surah);
    if (entry == m_surahIndex.cend())
        return std::nullopt;
    // Counts from the number of the surah's first stored ayah. If ayah 1 sits at position 2, ayah
    // 2 gives k = 1 and position 3.
    const int k = ayah - m_ayahs[size_t(entry->index)].ayah;
    if (k < 0 || k >= entry->count)
        return std::nullopt;
    return m_ayahs[size_t(entry->index + k)];
}

std::optional<PrayerMushafAyah> PrayerMushafCorpus::ayahByUq(int uq) const
{
    const auto position = m_uqIndex.constFind(uq);
    if (position == m_uqIndex.cend())
        return std::nullopt;
    return m_ayahs[size_t(*position)];
}

int PrayerMushafCorpus::ayahCountOf(int surah) const
{
    const auto entry = m_surahIndex.constFind(surah);
    return entry == m_surahIndex.cend() ? 0 : entry->count;
}

const PrayerMushafAyah& PrayerMushafCorpus::ayahOfWord(int word) const
{
    // Build enters the uq of each word's record in the index, so the lookup can't fall back to the
    // default 0 for a valid word.
    return m_ayahs[size_t(m_uqIndex.value(m_words[size_t(word)].uq))];
}

int PrayerMushafCorpus::surahOfWord(int word) const { return ayahOfWord(word).surah; }

const std::vector<int>& PrayerMushafCorpus::occurrencesOf(const QString& form) const
{
    // Matches the exact stored form, so a spelling that still carries marks removed by
    // normalizeArabic finds nothing.
    const auto found = m_wordIndex.constFind(form);
    return found == m_wordIndex.cend() ? kPrayerCorpusNoOccurrences : *found;
}

QCoro::Task<std::vector<PrayerMushafRecord>> prayerMushafRecordsFromReader()
{
    mushafcore::QuranCtrl& quran = mushafcore::QuranCtrl::instance();
    co_await quran.ensureCoreDataLoaded();
    std::vector<PrayerMushafRecord> records;
    for (const mushafcore::SurahModel& surah : quran.surahs()) {
        // The fields below are filled by position: ayah, plain, surah, text, uq. Swapping two of
        // the same type would still compile.
        for (const mushafcore::AyahModel& ayah : surah.ayahs)
            records.push_back({ayah.numberInSurah, ayah.ayaTextEmlaey, surah.number, ayah.text, ayah.number});
    }
    // Failing here keeps an empty corpus from being stored as a successful build.
    if (records.empty())
        throw std::runtime_error("Quran data is not loaded");
    co_return records;
}

// The build under way or done: its future, shared by every load that comes meanwhile.
struct PrayerMushafCorpusLoader::Build {
    QFuture<std::shared_ptr<const PrayerMushafCorpus>> future;
};

PrayerMushafCorpusLoader::PrayerMushafCorpusLoader(PrayerMushafRecordSource records) : m_records(std::move(records)) {}

PrayerMushafCorpusLoader::~PrayerMushafCorpusLoader() = default;

namespace {

// Both parameters are taken by value so that they live in the coroutine's frame, whatever happens
// to the loader while it is suspended.
QCoro::Task<> buildPrayerCorpusInto(PrayerMushafRecordSource source,
                                    std::shared_ptr<QPromise<std::shared_ptr<const PrayerMushafCorpus>>> promise)
{
    try {
        std::vector<PrayerMushafRecord> records = co_await source();
        // The records go in by value, the corpus comes back whole: nothing is shared
        // with the window's thread while the build runs.
        // Named first: a capturing lambda made inside a co_await is freed twice by GCC 12.
        auto buildAll = [records = std::move(records)] {
            return std::make_shared<const PrayerMushafCorpus>(PrayerMushafCorpus::build(records));
        };
        QFuture<std::shared_ptr<const PrayerMushafCorpus>> built = QtConcurrent::run(std::move(buildAll));
        std::shared_ptr<const PrayerMushafCorpus> corpus = co_await built;
        promise->addResult(std::move(corpus));
    } catch (...) {
        promise->setException(std::current_exception());
    }
    // Reached after success and failure alike; without it the loads waiting on the future would
    // never resume.
    promise->finish();
}

} // namespace

// The loader must outlive the returned task, because the failure path reads m_build after the
// wait.
QCoro::Task<std::shared_ptr<const PrayerMushafCorpus>> PrayerMushafCorpusLoader::load()
{
    // Nothing suspends between this check and the assignment, so a second load on the same thread
    // finds the build already there.
    if (!m_build) {
        auto promise = std::make_shared<QPromise<std::shared_ptr<const PrayerMushafCorpus>>>();
        promise->start();
        m_build = std::make_shared<Build>(Build{promise->future()});
        // Dropped on purpose: QCoro keeps the frame alive until it ends.
        buildPrayerCorpusInto(m_records, promise);
    }
    // Keeps the build alive across the wait and tells which one this load waited for. If two loads
    // wait on a failed build, the first clears it; should a new build start before the second
    // resumes, the second sees a different pointer and leaves it alone.
    const std::shared_ptr<Build> build = m_build;
    try {
        co_await build->future;
        co_return build->future.result();
    } catch (...) {
        // Only the build that failed is forgotten, not a newer one.
        if (m_build == build)
            m_build.reset();
        throw;
    }
}

QCoro::Task<std::shared_ptr<const PrayerMushafCorpus>> loadPrayerMushafCorpus()
{
    // Created on the first call and kept until the program exits, which is what lets later calls
    // reuse the finished corpus.
    static PrayerMushafCorpusLoader loader(prayerMushafRecordsFromReader);
    co_return co_await loader.load();
}

} // namespace zorva
