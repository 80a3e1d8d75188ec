/*
 * Holds the selected ayahs, the stopped ayahs and the reciting and multi-select flags of a reader,
 * and turns the selection into share text or a bookmark request. Both lists contain unique ayah
 * numbers in the order they were added. A changed selection is signalled and updates the reader as
 * a whole, while stopped ayahs and recitation refresh only the channels of the shown pages. Apart
 * from restoring, the calls that change state do nothing once the reader is closed; the getters go
 * on answering.
 */
#include "mushafcore/reader_selection.h"

#include "mushafcore/page_reader_state.h"
#include "mushafcore/quran_repository.h"
#include "mushafcore/reader_core.h"
#include "quran/reader_log.h"

#include <algorithm>

namespace mushafcore {

namespace {

const QString kSelectionLog = QStringLiteral("QuranCtrl");

bool isListed(const std::vector<int>& list, int n) { return std::find(list.begin(), list.end(), n) != list.end(); }

// Keeps the first occurrence of each number and the order of the rest: {40, 3, 40} becomes {40,
// 3}. A set would lose that order, which fillPageState passes on.
std::vector<int> withoutRepeats(const std::vector<int>& numbers)
{
    std::vector<int> kept;
    for (const int n : numbers) {
        if (!isListed(kept, n))
            kept.push_back(n);
    }
    return kept;
}

} // namespace

// Ayah 255 gives "[name: 255]"; QString::number ignores the locale, so the digits are always
// Western.
VerseShareEntry VerseShareEntry::of(const AyahModel& ayah, const QString& surahName)
{
    return {ayah.text, QStringLiteral("[") + surahName + QStringLiteral(": ") + QString::number(ayah.numberInSurah)
                           + QStringLiteral("]")};
}

// Each text stands between ornate parentheses with its reference on the next line. A blank line
// separates entries, and an empty list gives an empty string.
QString verseShareText(const std::vector<VerseShareEntry>& entries)
{
    QStringList parts;
    for (const VerseShareEntry& entry : entries)
        parts << QStringLiteral("\uFD3F ") + entry.text + QStringLiteral(" \uFD3E\n") + entry.reference;
    return parts.join(QStringLiteral("\n\n"));
}

// Pages count from 1 but channel names from 0, so page 10 gives 8, 9 and 10: the page before, the
// page itself and the page after. The range is not clamped.
QStringList shownSelectionChannels(int currentPage)
{
    QStringList channels;
    for (int index = currentPage - 2; index <= currentPage; ++index)
        channels << QStringLiteral("selection_page_%1").arg(index);
    return channels;
}

ReaderSelection::ReaderSelection(ReaderCore& reader, QObject* parent)
    : QObject(parent)
    , m_reader(reader)
{
}

// Only loads: nothing is saved back and no page is refreshed.
void ReaderSelection::restoreStoppedAyahs() { m_stoppedAyahs = withoutRepeats(m_reader.repository().getStoppedAyahs()); }

// Changes the list in memory and on the page without saving it; toggleStoppedAyah is what writes
// to the repository.
void ReaderSelection::replaceStoppedAyahs(const std::vector<int>& numbers)
{
    if (m_reader.isClosed())
        return;
    m_stoppedAyahs = withoutRepeats(numbers);
    refreshShownSelection();
}

void ReaderSelection::logSelection() const
{
    QStringList numbers;
    for (const int n : m_selectedAyahs)
        numbers << QString::number(n);
    readerLog(kSelectionLog, QStringLiteral("selectedAyahs: ") + numbers.join(QStringLiteral(", ")));
}

// A forced or unselected ayah replaces the whole selection. A selected one is removed only when
// others remain, so {5, 6, 7} tapped at 6 becomes {5, 7} while {5} stays {5}: a tap never empties
// the list.
void ReaderSelection::toggleAyahSelection(int uniqueNumber, bool forceAddition)
{
    if (m_reader.isClosed())
        return;
    logSelection();
    if (forceAddition || !isListed(m_selectedAyahs, uniqueNumber)) {
        m_selectedAyahs = {uniqueNumber};
    } else if (m_selectedAyahs.size() > 1) {
        std::erase(m_selectedAyahs, uniqueNumber);
    }
    // Sent even when the sole selected ayah was tapped and the list is unchanged.
    emit selectedAyahsChanged();
    m_reader.update();
    logSelection();
}

// Unlike a single tap, this can empty the selection. The number is not checked here; unknown ones
// are dropped when the ayahs are looked up.
void ReaderSelection::toggleAyahSelectionMulti(int uniqueNumber)
{
    if (m_reader.isClosed())
        return;
    if (isListed(m_selectedAyahs, uniqueNumber))
        std::erase(m_selectedAyahs, uniqueNumber);
    else
        m_selectedAyahs.push_back(uniqueNumber);
    emit selectedAyahsChanged();
    m_reader.update();
}

void ReaderSelection::clearSelection()
{
    if (m_reader.isClosed())
        return;
    // Read before clearing, since only a selection that had something in it is signalled; the
    // reader is updated either way.
    const bool changed = !m_selectedAyahs.empty();
    m_selectedAyahs.clear();
    if (changed)
        emit selectedAyahsChanged();
    m_reader.update();
}

void ReaderSelection::setMultiSelectMode(bool on)
{
    if (m_reader.isClosed() || m_multiSelect == on)
        return;
    m_multiSelect = on;
    emit multiSelectModeChanged(on);
}

void ReaderSelection::toggleStoppedAyah(int uniqueNumber)
{
    if (m_reader.isClosed())
        return;
    if (isListed(m_stoppedAyahs, uniqueNumber))
        std::erase(m_stoppedAyahs, uniqueNumber);
    else
        m_stoppedAyahs.push_back(uniqueNumber);
    m_reader.repository().saveStoppedAyahs(m_stoppedAyahs);
    refreshShownSelection();
}

bool ReaderSelection::isAyahStopped(int uniqueNumber) const { return isListed(m_stoppedAyahs, uniqueNumber); }

void ReaderSelection::setReciting(bool on)
{
    if (m_reader.isClosed() || m_reciting == on)
        return;
    m_reciting = on;
    emit recitingChanged(on);
    // ayahHighlightColor depends on this flag, so the visible pages have to be drawn again.
    refreshShownSelection();
}

QColor ReaderSelection::ayahHighlightColor(bool isDark) const { return ayahHighlightColorFor(m_reciting, isDark); }

QString ReaderSelection::surahNameOf(const AyahModel& ayah) const
{
    // Surah numbers start at 1 and the vector at 0, so surah 2 is read at index 1. A number
    // outside the list falls back to the name carried by the ayah.
    const std::vector<SurahModel>& surahs = m_reader.surahs();
    if (ayah.surahNumber >= 1 && ayah.surahNumber <= static_cast<int>(surahs.size()))
        return surahs[ayah.surahNumber - 1].name;
    return ayah.surahArabicName;
}

void ReaderSelection::bookmarkSelection(quint32 colorCode, std::optional<qint64> replaceBookmarkId)
{
    if (m_reader.isClosed() || !m_placeBookmarks)
        return;
    std::vector<AyahModel> ayahs;
    for (const int n : m_selectedAyahs) {
        AyahModel ayah = m_reader.getAyahByUq(n);
        // Number 0 marks an ayah that was not found.
        if (ayah.number != 0)
            ayahs.push_back(std::move(ayah));
    }
    // The name callback captures this object, so the receiver must not call it after the object is
    // gone. The list can be empty if no selected number was found.
    m_placeBookmarks(ayahs, colorCode, replaceBookmarkId, [this](const AyahModel& a) { return surahNameOf(a); });
}

std::vector<VerseShareEntry> ReaderSelection::buildSelectionShareEntries(const AyahModel& ayah) const
{
    std::vector<VerseShareEntry> entries;
    // The given ayah stands in only for an empty selection. If numbers are selected but none is
    // found, the result is empty.
    if (m_selectedAyahs.empty()) {
        entries.push_back(VerseShareEntry::of(ayah, surahNameOf(ayah)));
        return entries;
    }
    // Sorting a copy puts the ayahs in Quran order without disturbing the selection order that
    // bookmarkSelection uses.
    std::vector<int> sorted = m_selectedAyahs;
    std::sort(sorted.begin(), sorted.end());
    for (const int n : sorted) {
        const AyahModel found = m_reader.getAyahByUq(n);
        if (found.number != 0)
            entries.push_back(VerseShareEntry::of(found, surahNameOf(found)));
    }
    return entries;
}

QString ReaderSelection::buildSelectionShareText(const AyahModel& ayah) const
{
    return verseShareText(buildSelectionShareEntries(ayah));
}

void ReaderSelection::refreshShownSelection()
{
    if (m_reader.isClosed())
        return;
    m_reader.update(shownSelectionChannels(m_reader.currentPage()));
}

void ReaderSelection::fillPageState(PageReaderState& state) const
{
    state.selectedAyahs = m_selectedAyahs;
    // The list keeps the order of adding, and the set built from it below gives quick lookups.
    state.stoppedOrder = m_stoppedAyahs;
    state.stoppedAyahs = QSet<int>(m_stoppedAyahs.begin(), m_stoppedAyahs.end());
    state.reciting = m_reciting;
    state.multiSelect = m_multiSelect;
}

} // namespace mushafcore
