/*
 * Answers what the reader's state means for one ayah or word: whether tajweed shows, whether an
 * ayah is lit, how a tested word looks and which highlight colour applies.
 */
#include "mushafcore/page_reader_state.h"

#include "mushafcore/mushaf_print_manager.h"

#include <algorithm>

namespace mushafcore {

bool PageReaderState::isTajweedShown() const { return tajweed && !Mushaf1405::instance().isActive(); }

bool PageReaderState::isSelected(int uq) const
{
    return std::find(selectedAyahs.begin(), selectedAyahs.end(), uq) != selectedAyahs.end()
        || std::find(highlightedAyahs.begin(), highlightedAyahs.end(), uq) != highlightedAyahs.end();
}

// An explicit mark on the word wins over its ayah. An unmarked word stays hidden until the ayah is
// revealed, and outside a test words are normal.
WordMark PageReaderState::tasmeeMarkFor(int wordId, int ayahUq) const
{
    if (!tasmeeActive)
        return WordMark::normal;
    const auto found = tasmeeMarks.constFind(wordId);
    if (found != tasmeeMarks.constEnd())
        return *found;
    return revealedAyahs.contains(ayahUq) ? WordMark::normal : WordMark::hidden;
}

QColor PageReaderState::ayahHighlightColor(bool isDark) const { return ayahHighlightColorFor(reciting, isDark); }

QColor ayahHighlightColorFor(bool reciting, bool isDark)
{
    QColor colour;
    // Recitation highlights are green, others gold.
    if (reciting) {
        colour = isDark ? QColor(0xFF4CAF7Au) : QColor(0xFF2E8B57u);
        colour.setAlphaF(isDark ? 0.3f : 0.22f);
    } else {
        colour = QColor(0xFFCDAD80u);
        colour.setAlphaF(0.25f);
    }
    return colour;
}

} // namespace mushafcore
