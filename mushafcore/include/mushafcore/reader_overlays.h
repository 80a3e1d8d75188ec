#pragma once
// What app features draw over the reader's words. Tasmee (recitation from
// memory): the ayahs of one page are hidden and revealed one at a time in
// reading order. Word overlays: mistake counts, the words marked in a
// recitation-check session, the word being played, and the session's word-tap
// handler. A component of the reader controller: it reaches the controller
// through ReaderCore. Every query the page drawing makes per word is a lookup.

#include "mushafcore/page_blocks.h"
#include "mushafcore/page_reader_state.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

namespace mushafcore {

class ReaderCore;

inline constexpr quint32 kRecitationPendingUnderlineColor = 0xFFC0392B;

class ReaderOverlays : public QObject {
    Q_OBJECT
public:
    using WordTap = std::function<void(const WordRef&)>;

    explicit ReaderOverlays(ReaderCore& reader, QObject* parent = nullptr);

    // Tasmee
    bool tasmeeEnabled() const { return m_tasmeeEnabled; }
    int tasmeePage() const { return m_tasmeePage; }
    int tasmeeRevealed() const { return m_tasmeeRevealed; }
    const QSet<int>& tasmeeRevealedAyahs() const { return m_revealedAyahs; }
    int tasmeeRevision() const { return m_tasmeeRevision; }

    // Starts over on the page (the current page when none) with nothing revealed.
    void setTasmeeEnabled(bool enabled, std::optional<int> page = std::nullopt);
    void tasmeeOnPageChanged(int page);
    int tasmeePageAyahCount() const;
    void tasmeeRevealNext();
    void tasmeeHideLast();
    void tasmeeHideAll();
    void tasmeeRevealAll();
    bool tasmeePageFullyRevealed() const;
    bool isAyahMarkHidden(int uniqueNumber) const;
    WordMark tasmeeMarkFor(int wordKey, int uniqueNumber) const;
    // The ayahs of a page of the print on screen, ascending, each once.
    std::vector<int> orderedAyahUqsForPage(int page) const;

    // Word lists for recitation
    // The page's words in drawing order, without end-mark segments.
    std::vector<QpcV4WordSegment> recitationPageWords(int page);
    // The words only: the ayah-number glyphs that close the ayahs are not counted.
    int pageWordCount(int page);
    std::optional<QString> plainWordText(const WordRef& word);

    // Word overlays
    bool showWordMistakes() const { return m_showMistakes; }
    const QHash<WordRef, int>& wordMistakes() const { return m_mistakes; }
    const QSet<WordRef>& sessionMarkedWords() const { return m_sessionMarked; }
    const std::optional<WordRef>& playingWord() const { return m_playingWord; }
    const WordTap& sessionWordTap() const { return m_sessionWordTap; }
    int wordOverlayRevision() const { return m_wordOverlayRevision; }

    void setShowWordMistakes(bool on);
    void setWordMistakes(const QHash<WordRef, int>& mistakes);
    void setSessionMarkedWords(const QSet<WordRef>& words);
    void setPlayingWord(const std::optional<WordRef>& word);
    // While set, taps on words go to it instead of the normal word action.
    void setSessionWordTap(WordTap tap);
    int mistakeCountFor(const WordRef& word) const { return m_mistakes.value(word); }
    bool isSessionMarked(const WordRef& word) const { return m_sessionMarked.contains(word); }
    bool isPlayingWord(const WordRef& word) const { return m_playingWord == word; }

    // What the page drawing reads of tasmee and the word overlays.
    void fillPageState(PageReaderState& state) const;

signals:
    // Carries the tasmee revision to observers (the tasmee session).
    void tasmeeRevisionChanged(int revision);

private:
    void recompute();
    void bumpWordOverlay();

    ReaderCore& m_reader;
    bool m_tasmeeEnabled = false;
    int m_tasmeePage = 1;
    int m_tasmeeRevealed = 0;
    QSet<int> m_revealedAyahs;
    int m_tasmeeRevision = 0;
    QHash<WordRef, int> m_mistakes;
    bool m_showMistakes = false;
    QSet<WordRef> m_sessionMarked;
    std::optional<WordRef> m_playingWord;
    WordTap m_sessionWordTap;
    int m_wordOverlayRevision = 0;
    PlainWordSplitter m_plainWords;
};

} // namespace mushafcore
