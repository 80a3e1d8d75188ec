#pragma once
// What the page renderer reads of the reader: selection, stop marks, recitation
// and tasmee state, word information, thematic colouring and the palette. The
// reader controller owns one and hands it to the pages it draws; tests fill it.
// The actions a click on a word or a mark leads to go back through PageActions.

#include <QColor>
#include <QHash>
#include <QPointF>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace mushafcore {

struct WordRef {
    int surah = 0;
    int ayah = 0;
    int word = 0;
    bool operator==(const WordRef&) const = default;
};
inline size_t qHash(const WordRef& ref, size_t seed = 0) { return qHashMulti(seed, ref.surah, ref.ayah, ref.word); }

enum class WordMark { normal, hidden, pending, wrong, correct, current };

struct ThematicPassage {
    int surah = 0;
    int firstAyah = 0;
    int lastAyah = 0;
    int page = 0;
    int topic = 0;
    bool titleFlag = false;
    QString title;
    int identity() const { return surah * 1000000 + firstAyah * 1000 + lastAyah; }
};

struct ThematicState {
    bool active = false;
    int revision = 0;
    std::function<std::optional<ThematicPassage>(int surah, int ayah, int page)> passageFor;
    std::function<std::optional<QColor>(int topic)> colorOf;
    std::function<QColor(const QColor&, bool isDark, bool titleFlag, bool flashing)> tint;
    std::function<bool(const ThematicPassage&)> isFlashing;
};

struct PageReaderState {
    std::vector<int> selectedAyahs;
    std::vector<int> highlightedAyahs;
    QSet<int> stoppedAyahs;
    std::vector<int> stoppedOrder; // the stop marks in the order they were made
    bool tajweed = true;
    double zoom = 1.0;
    int fontSelection = 0;
    bool reciting = false;
    bool multiSelect = false;
    bool showMistakes = false;
    bool tasmeeActive = false;
    bool childrensPath = false;
    int tasmeeRevision = 0;
    int wordOverlayRevision = 0;
    bool autoScrollRunning = false;
    QHash<int, WordMark> tasmeeMarks;  // by word id
    QSet<int> revealedAyahs;           // tasmee: ayahs shown
    std::optional<WordRef> playingWord;
    QSet<WordRef> sessionMarked;
    QHash<WordRef, int> mistakes;
    bool tasmeeHandlerInstalled = false;
    // Word information
    std::optional<WordRef> selectedWord;
    int wordInfoTab = 0;
    int recitationsRevision = 0;
    std::function<bool(const WordRef&)> recitationsDiffer;
    // Notes, thematic mushaf, palette
    std::function<int(int ayahUq)> notesCount;
    int notesRevision = 0;
    ThematicState thematic;
    int paletteIndex = -1;
    bool paletteClassic = true; // also when there is no palette
    QColor accent = QColor(0xFF907339u);
    QColor textLight = Qt::black;
    QColor textDark = Qt::white;
    QColor backgroundLight = QColor(0xFFFAF7F3u);
    QColor backgroundDark = QColor(0xFF1E1E1Eu);

    bool isFlowingLayout() const { return zoom > 1.3; }
    bool isQpcV4Enabled() const { return fontSelection == 0; }
    // Tajweed colours only on the built-in print.
    bool isTajweedShown() const;
    bool isSelected(int uq) const;
    bool isStopped(int uq) const { return stoppedAyahs.contains(uq); }
    WordMark tasmeeMarkFor(int wordId, int ayahUq) const;
    bool isAyahMarkHidden(int ayahUq) const { return tasmeeActive && !revealedAyahs.contains(ayahUq); }
    int mistakeCountFor(const WordRef& ref) const { return showMistakes ? mistakes.value(ref) : 0; }
    int notesOf(int ayahUq) const { return notesCount ? notesCount(ayahUq) : 0; }
    bool isTenRecitations() const { return wordInfoTab == 1; }
    QColor ayahHighlightColor(bool isDark) const;
    QColor background(bool isDark) const { return isDark ? backgroundDark : backgroundLight; }
    QColor text(bool isDark) const { return isDark ? textDark : textLight; }
};

// The reader's answers to clicks on the page.
struct PageActions {
    std::function<void(int ayahUq)> toggleStoppedAyah;
    std::function<void(int ayahUq)> toggleAyahSelection;
    std::function<void(int ayahUq)> toggleAyahSelectionMulti;
    std::function<void()> toggleAutoScrollPause;
    std::function<void(const WordRef&)> tasmeeToggle;
    std::function<void(const WordRef&)> openWordInfo;
    std::function<void(int ayahUq, QPointF globalPosition)> openAyahMenu;
    std::function<void()> closeAyahMenu;
};

inline constexpr quint32 kWordMistakeColor = 0xFFC0392B;

// The selected or recited ayahs' fill: the recitation colour while reciting.
QColor ayahHighlightColorFor(bool reciting, bool isDark);

} // namespace mushafcore
