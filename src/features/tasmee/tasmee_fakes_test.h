/*
 * The reader answers from public maps and counters that a test may change at any time, and emits
 * revealTick when one of its methods changes what is shown. The recorder moves between idle,
 * recording and playing, and emits changed as it does. A take gets its name when it starts but
 * joins the list, and gets its file, only when it stops.
 */
#pragma once
// Stand-ins for the tasmee tests: a reader whose pages are numbers of ayahs and
// words, and a recorder that keeps its takes in memory and writes each take as
// a few bytes in the store's takes folder, so deletions can be seen on disk.

#include "features/tasmee/tasmee_reader.h"
#include "features/tasmee/tasmee_recorder.h"
#include "features/tasmee/tasmee_session_store.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace zorva::test {

// Writing to the fields directly emits nothing, so a test can set up a state without being counted
// by a signal spy.
class FakeTasmeeReader : public TasmeeReader {
public:
    // Page → ayahs; pages not listed have none.
    std::map<int, int> ayahs;
    // Page → recitation words; a page listed in `unlaidPages` throws instead.
    std::map<int, int> words;
    std::set<int> unlaidPages;
    // Page → the words it counts once layOut() has been awaited for it (0 before).
    std::map<int, int> wordsOnceLaidOut;
    QHash<mushafcore::WordRef, QString> spellings;
    int page = 1;
    int revealed = 0;
    QSet<mushafcore::WordRef> marked;
    WordTap tap;

    int currentPage() const override { return page; }
    int revealCount() const override { return revealed; }
    int pageAyahCount() const override
    {
        const auto found = ayahs.find(page);
        return found == ayahs.end() ? 0 : found->second;
    }
    // Without the test for more than zero, a page with no ayahs would count as full, since 0 >= 0.
    bool pageFullyRevealed() const override { return pageAyahCount() > 0 && revealed >= pageAyahCount(); }
    void revealNext() override
    {
        // No signal when nothing is left to reveal. hideAll() and revealAll(), by contrast, emit
        // even if the count stays the same.
        if (revealed < pageAyahCount()) {
            ++revealed;
            emit revealTick();
        }
    }
    void hideLast() override
    {
        if (revealed > 0) {
            --revealed;
            emit revealTick();
        }
    }
    void hideAll() override
    {
        revealed = 0;
        emit revealTick();
    }
    void revealAll() override
    {
        revealed = pageAyahCount();
        emit revealTick();
    }
    void turnTo(int target) override
    {
        // Takes the page as given; keeping it between 1 and 604 is the caller's part. The new page
        // starts hidden.
        page = target;
        revealed = 0;
        emit revealTick();
    }
    int pageWordCount(int p) override
    {
        if (unlaidPages.count(p))
            throw std::runtime_error("the page cannot be laid out");
        const auto found = words.find(p);
        return found == words.end() ? 0 : found->second;
    }
    QCoro::Task<> layOut(int p) override
    {
        // Moves the count over once and drops the entry, so awaiting the same page again leaves
        // later changes to `words` alone.
        if (const auto later = wordsOnceLaidOut.find(p); later != wordsOnceLaidOut.end()) {
            words[p] = later->second;
            wordsOnceLaidOut.erase(later);
        }
        co_return;
    }
    std::optional<QString> plainWordText(const mushafcore::WordRef& word) override
    {
        // A word without a spelling gives no value, which differs from a spelling that is empty.
        if (!spellings.contains(word))
            return std::nullopt;
        return spellings.value(word);
    }
    void setSessionMarkedWords(const QSet<mushafcore::WordRef>& words) override { marked = words; }
    void setSessionWordTap(WordTap handler) override { tap = std::move(handler); }
    // What a click on a revealed word does while the session's handler is set.
    void click(const mushafcore::WordRef& word)
    {
        // Once the session has taken its handler away, a click does nothing.
        if (tap)
            tap(word);
    }
};

class FakeTasmeeRecorder : public TasmeeRecorder {
public:
    FakeTasmeeRecorder(QString sessionId, TasmeeSessionStore store, bool micRefused = false)
        : m_id(std::move(sessionId)), m_store(store), m_refused(micRefused) {}

    std::vector<TasmeeTake> takes() const override { return m_takes; }
    TasmeeRecorderState state() const override { return m_state; }
    bool micUnavailable() const override { return m_micUnavailable; }
    QCoro::Task<bool> startTake() override
    {
        // Refused while playing as well as while recording. This failure does not set
        // micUnavailable, which is kept for the refused microphone below.
        if (m_state != TasmeeRecorderState::idle || !m_store.ensureAudioDir())
            co_return false;
        if (m_refused) {
            // Known only after a first attempt. The state stays idle and no name is used up.
            m_micUnavailable = true;
            emit changed();
            co_return false;
        }
        // The counter never goes back, so a name is not used twice even after its take has been
        // deleted: the first is id_0.m4a, the next id_1.m4a.
        m_current = m_id + u'_' + QString::number(m_counter++) + u".m4a"_qs;
        m_state = TasmeeRecorderState::recording;
        emit changed();
        co_return true;
    }
    QCoro::Task<> stopTake() override
    {
        if (m_state != TasmeeRecorderState::recording)
            co_return;
        m_state = TasmeeRecorderState::idle;
        QFile file(*m_store.takeFile(m_current));
        if (file.open(QIODevice::WriteOnly))
            file.write("take");
        file.close();
        m_takes.push_back({m_current, 1000, 2000});
        // Beyond the limit the oldest take goes first. Its file is removed before the entry,
        // because the entry holds the file's name.
        while (m_takes.size() > size_t(TasmeeSession::kMaxTakes)) {
            QFile::remove(*m_store.takeFile(m_takes.front().file));
            m_takes.erase(m_takes.begin());
        }
        emit changed();
    }
    QCoro::Task<> deleteTake(TasmeeTake take) override
    {
        const auto found = std::find(m_takes.begin(), m_takes.end(), take);
        // A take not in the list leaves the disk untouched, even if a file of that name exists.
        if (found == m_takes.end())
            co_return;
        m_takes.erase(found);
        if (const std::optional<QString> path = m_store.takeFile(take.file))
            QFile::remove(*path);
        emit changed();
    }
    QCoro::Task<> play(TasmeeTake take) override
    {
        // Ignored while recording, so a running take is not lost. Playback does not end by itself:
        // the state stays playing until stopPlayback().
        if (m_state == TasmeeRecorderState::recording)
            co_return;
        played.push_back(take.file);
        m_state = TasmeeRecorderState::playing;
        emit changed();
    }
    QCoro::Task<> stopPlayback() override
    {
        if (m_state != TasmeeRecorderState::playing)
            co_return;
        m_state = TasmeeRecorderState::idle;
        emit changed();
    }
    QCoro::Task<> dispose() override
    {
        // A take still recording is finished first, so it is kept in the list and on disk.
        co_await stopTake();
        disposed = true;
    }

    std::vector<QString> played;
    bool disposed = false;

private:
    QString m_id;
    TasmeeSessionStore m_store;
    bool m_refused;
    std::vector<TasmeeTake> m_takes;
    TasmeeRecorderState m_state = TasmeeRecorderState::idle;
    bool m_micUnavailable = false;
    int m_counter = 0;
    QString m_current;
};

} // namespace zorva::test
