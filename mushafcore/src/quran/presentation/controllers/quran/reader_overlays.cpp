/*
 * Keeps what is drawn over the reader's pages: which ayahs of one page are hidden or revealed, and
 * which words are marked. Setters do nothing once the reader is closed. Ayah changes go through
 * recompute() and word mark changes through bumpWordOverlay(); both raise a revision number and
 * then ask the reader to update. fillPageState() copies the resulting state out for a page.
 */
#include "mushafcore/reader_overlays.h"

#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/reader_core.h"
#include "mushafcore/reader_selection.h"

#include <algorithm>

namespace mushafcore {

ReaderOverlays::ReaderOverlays(ReaderCore& reader, QObject* parent)
    : QObject(parent)
    , m_reader(reader)
    , m_plainWords([&reader](int surah, int ayah) {
        const std::vector<SurahModel>& surahs = reader.surahs();
        // Surah numbers are 1-based positions in the list, so surah 1 reads index 0; an unknown
        // surah or ayah yields an empty string.
        if (surah < 1 || surah > static_cast<int>(surahs.size()))
            return QString();
        for (const AyahModel& a : surahs[surah - 1].ayahs) {
            if (a.numberInSurah == ayah)
                return a.ayaTextEmlaey;
        }
        return QString();
    })
{
}

void ReaderOverlays::setTasmeeEnabled(bool enabled, std::optional<int> page)
{
    if (m_reader.isClosed())
        return;
    m_tasmeeEnabled = enabled;
    m_tasmeePage = page.value_or(m_reader.currentPage());
    // Every call starts with nothing revealed, even when the mode was already on for the same
    // page.
    m_tasmeeRevealed = 0;
    // Hidden ayahs hide their number marks too, in a font whose colours are all clear.
    if (enabled)
        QuranFontsService::ensureHiddenAyahNumberLoaded();
    recompute();
}

void ReaderOverlays::tasmeeOnPageChanged(int page)
{
    if (m_reader.isClosed() || !m_tasmeeEnabled || page == m_tasmeePage)
        return;
    m_tasmeePage = page;
    m_tasmeeRevealed = 0;
    recompute();
}

// The ayah numbers of the page, ascending and without repeats. The revealed count is a prefix
// length of this list, so the order decides which ayah is shown next. Empty when no ayah lies on
// the page.
std::vector<int> ReaderOverlays::orderedAyahUqsForPage(int page) const
{
    std::vector<int> numbers;
    for (const AyahModel& ayah : m_reader.allAyahs()) {
        if (ayah.page() == page)
            numbers.push_back(ayah.number);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

int ReaderOverlays::tasmeePageAyahCount() const { return static_cast<int>(orderedAyahUqsForPage(m_tasmeePage).size()); }

void ReaderOverlays::tasmeeRevealNext()
{
    if (m_reader.isClosed() || !m_tasmeeEnabled)
        return;
    // Capped at the page's count: with 7 of 7 revealed, min(8, 7) is 7 and nothing is redrawn. A
    // page without ayahs stays at 0 the same way.
    const int next = std::min(m_tasmeeRevealed + 1, tasmeePageAyahCount());
    if (next == m_tasmeeRevealed)
        return;
    m_tasmeeRevealed = next;
    recompute();
}

void ReaderOverlays::tasmeeHideLast()
{
    if (m_reader.isClosed() || !m_tasmeeEnabled || m_tasmeeRevealed == 0)
        return;
    --m_tasmeeRevealed;
    recompute();
}

void ReaderOverlays::tasmeeHideAll()
{
    if (m_reader.isClosed() || !m_tasmeeEnabled || m_tasmeeRevealed == 0)
        return;
    m_tasmeeRevealed = 0;
    recompute();
}

void ReaderOverlays::tasmeeRevealAll()
{
    if (m_reader.isClosed() || !m_tasmeeEnabled)
        return;
    const int count = tasmeePageAyahCount();
    if (count == m_tasmeeRevealed)
        return;
    m_tasmeeRevealed = count;
    recompute();
}

bool ReaderOverlays::tasmeePageFullyRevealed() const
{
    const int count = tasmeePageAyahCount();
    // A page without ayahs does not count as fully revealed, although 0 >= 0 would hold.
    return count > 0 && m_tasmeeRevealed >= count;
}

bool ReaderOverlays::isAyahMarkHidden(int uniqueNumber) const
{
    // The revealed set holds ayahs of the tasmee page alone, so while the mode is on an ayah of
    // another page counts as hidden.
    return m_tasmeeEnabled && !m_revealedAyahs.contains(uniqueNumber);
}

WordMark ReaderOverlays::tasmeeMarkFor(int /*wordKey*/, int uniqueNumber) const
{
    return isAyahMarkHidden(uniqueNumber) ? WordMark::hidden : WordMark::normal;
}

// Rebuilds the revealed set from the count instead of patching it, so callers set the fields first
// and then call this. With ayahs 8, 9, 10 on the page and a count of 2, the set becomes {8, 9}.
// With the mode off it is left empty.
void ReaderOverlays::recompute()
{
    m_revealedAyahs.clear();
    if (m_tasmeeEnabled) {
        const std::vector<int> ordered = orderedAyahUqsForPage(m_tasmeePage);
        const size_t shown = std::min(ordered.size(), static_cast<size_t>(std::max(m_tasmeeRevealed, 0)));
        for (size_t i = 0; i < shown; ++i)
            m_revealedAyahs.insert(ordered[i]);
    }
    // Raised before the signal and the update, so both meet the new number together with the new
    // set.
    ++m_tasmeeRevision;
    emit tasmeeRevisionChanged(m_tasmeeRevision);
    m_reader.update();
}

std::vector<QpcV4WordSegment> ReaderOverlays::recitationPageWords(int page)
{
    std::vector<QpcV4WordSegment> words;
    for (const QpcV4RenderBlock& block : m_reader.pageBlocksNow(page)) {
        const std::vector<QpcV4WordSegment>* segments = nullptr;
        if (const auto* line = std::get_if<QpcV4AyahLineBlock>(&block))
            segments = &line->segments;
        else if (const auto* flow = std::get_if<QpcV4AyahFlowBlock>(&block))
            segments = &flow->segments;
        // Blocks of other kinds carry no word segments.
        if (!segments)
            continue;
        for (const QpcV4WordSegment& segment : *segments) {
            if (!segment.isEndMark)
                words.push_back(segment);
        }
    }
    return words;
}

int ReaderOverlays::pageWordCount(int page)
{
    // The number glyphs are the end-mark segments, already left out; the ayah-end
    // flag also marks the last real word of an ayah on the built-in print, whose
    // number glyphs are no segments at all, so it must not be what is counted.
    return static_cast<int>(recitationPageWords(page).size());
}

std::optional<QString> ReaderOverlays::plainWordText(const WordRef& word)
{
    if (word.word < 1)
        return std::nullopt;
    return m_plainWords.word(word.surah, word.ayah, word.word);
}

void ReaderOverlays::bumpWordOverlay()
{
    if (m_reader.isClosed())
        return;
    ++m_wordOverlayRevision;
    // Narrowed to the current page's selection channels, whereas recompute() updates without
    // naming any.
    m_reader.update(shownSelectionChannels(m_reader.currentPage()));
}

void ReaderOverlays::setShowWordMistakes(bool on)
{
    if (m_reader.isClosed() || m_showMistakes == on)
        return;
    m_showMistakes = on;
    bumpWordOverlay();
}

void ReaderOverlays::setWordMistakes(const QHash<WordRef, int>& mistakes)
{
    if (m_reader.isClosed())
        return;
    // Not compared with the old marks, so passing equal ones still raises the revision.
    m_mistakes = mistakes;
    bumpWordOverlay();
}

void ReaderOverlays::setSessionMarkedWords(const QSet<WordRef>& words)
{
    if (m_reader.isClosed())
        return;
    m_sessionMarked = words;
    bumpWordOverlay();
}

void ReaderOverlays::setPlayingWord(const std::optional<WordRef>& word)
{
    // The same word set again costs no update.
    if (m_reader.isClosed() || m_playingWord == word)
        return;
    m_playingWord = word;
    bumpWordOverlay();
}

void ReaderOverlays::setSessionWordTap(WordTap tap)
{
    if (m_reader.isClosed())
        return;
    // Raises no revision and asks for no update; pages learn of the handler at the next
    // fillPageState().
    m_sessionWordTap = std::move(tap);
}

void ReaderOverlays::fillPageState(PageReaderState& state) const
{
    state.tasmeeActive = m_tasmeeEnabled;
    state.revealedAyahs = m_revealedAyahs;
    state.tasmeeRevision = m_tasmeeRevision;
    state.wordOverlayRevision = m_wordOverlayRevision;
    state.showMistakes = m_showMistakes;
    state.mistakes = m_mistakes;
    state.sessionMarked = m_sessionMarked;
    state.playingWord = m_playingWord;
    // Pages are told only whether a handler is set, not given the handler itself.
    state.tasmeeHandlerInstalled = static_cast<bool>(m_sessionWordTap);
}

} // namespace mushafcore
