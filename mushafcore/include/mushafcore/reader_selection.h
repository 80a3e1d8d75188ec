#pragma once
// The reader's ayah selection (tap to select, multi-select), the stopped ayahs
// (recitation stopping marks, kept in the reader's box and reported to the
// account), the recitation flag that changes the highlight, and the share
// entries and text built from the selection. A component of the reader
// controller: it reaches the controller through ReaderCore.

#include "mushafcore/quran_models.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace mushafcore {

class ReaderCore;
struct PageReaderState;

// One shared ayah: its text with diacritics and "[" surah name ": " number "]".
struct VerseShareEntry {
    QString text;
    QString reference;
    bool operator==(const VerseShareEntry&) const = default;

    static VerseShareEntry of(const AyahModel& ayah, const QString& surahName);
};

// "﴿ text ﴾\n[reference]" per entry, an empty line between entries.
QString verseShareText(const std::vector<VerseShareEntry>& entries);

class ReaderSelection : public QObject {
    Q_OBJECT
public:
    // Hands ayahs to the bookmarks controller: the ayahs, the colour, the bookmark
    // to replace, and the Arabic surah name of an ayah.
    using PlaceBookmarks = std::function<void(const std::vector<AyahModel>& ayahs, quint32 colorCode,
                                              std::optional<qint64> replaceBookmarkId,
                                              const std::function<QString(const AyahModel&)>& surahNameOf)>;

    explicit ReaderSelection(ReaderCore& reader, QObject* parent = nullptr);

    const std::vector<int>& selectedAyahs() const { return m_selectedAyahs; }
    bool isMultiSelectMode() const { return m_multiSelect; }
    // In the order the marks were made.
    const std::vector<int>& stoppedAyahs() const { return m_stoppedAyahs; }
    bool isReciting() const { return m_reciting; }

    // Start-up: the stored stop marks replace the set (no write back).
    void restoreStoppedAyahs();
    // Account state from sync: the given marks replace the set (no write back).
    void replaceStoppedAyahs(const std::vector<int>& numbers);

    void toggleAyahSelection(int uniqueNumber, bool forceAddition = false);
    void toggleAyahSelectionMulti(int uniqueNumber);
    void clearSelection();
    void setMultiSelectMode(bool on);
    void toggleStoppedAyah(int uniqueNumber);
    bool isAyahStopped(int uniqueNumber) const;
    void setReciting(bool on);
    QColor ayahHighlightColor(bool isDark) const;

    void setPlaceBookmarks(PlaceBookmarks place) { m_placeBookmarks = std::move(place); }
    void bookmarkSelection(quint32 colorCode, std::optional<qint64> replaceBookmarkId);

    std::vector<VerseShareEntry> buildSelectionShareEntries(const AyahModel& ayah) const;
    QString buildSelectionShareText(const AyahModel& ayah) const;

    // Notifies "selection_page_" of the page before, the page and the page after.
    void refreshShownSelection();

    // What the page drawing reads of the selection, stop marks and recitation.
    void fillPageState(PageReaderState& state) const;

signals:
    // Also forced when a toggle leaves the list as it was.
    void selectedAyahsChanged();
    void multiSelectModeChanged(bool on);
    void recitingChanged(bool on);

private:
    QString surahNameOf(const AyahModel& ayah) const;
    void logSelection() const;

    ReaderCore& m_reader;
    std::vector<int> m_selectedAyahs;
    bool m_multiSelect = false;
    std::vector<int> m_stoppedAyahs;
    bool m_reciting = false;
    PlaceBookmarks m_placeBookmarks;
};

// The shown pages' selection channels around a 1-based page (p - 2, p - 1, p).
QStringList shownSelectionChannels(int currentPage);

} // namespace mushafcore
