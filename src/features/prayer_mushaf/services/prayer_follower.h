#pragma once
// Finds where in the Quran a reciter is from the running transcripts of the recitation
// listener and follows them word by word. Made for prayer: once past Al-Fatiha it holds
// its place while Al-Fatiha is recited again, and resumes afterwards. It compares only
// matching forms (arabic_matching.h) and reports word indexes of the prayer corpus.
// Pure logic on the window's thread; the letter index is shared by every follower of
// one corpus.

#include "features/prayer_mushaf/services/prayer_mushaf_corpus.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace zorva {

enum class PrayerFollowStatus { Searching, Following, Ambiguous };

// A corpus form against a heard form: equal, or close enough for a recognizer's slip,
// also with a leading waw or feh on one side only. Words of three letters or fewer
// must be equal.
bool prayerWordsMatch(const QString& corpusForm, const QString& heardForm);

struct PrayerLetterMatch {
    bool ambiguous = false;
    int firstWord = 0;
    int lastWord = 0;
    bool operator==(const PrayerLetterMatch&) const = default;
};

// For every position of `text`, the least edit distance between `pattern` (at most 64
// letters) and any stretch of `text` ending there.
std::vector<int> prayerLetterDistances(const QByteArray& pattern, const char* text, int length);

// Every word's letters in reading order with nothing between them, one byte a letter
// (its code point less U+0620, else 0), for the search by letters that survives
// words heard wrongly or split differently.
class PrayerLetterIndex {
public:
    // Built on the first request for a corpus and kept while that corpus lives.
    static std::shared_ptr<const PrayerLetterIndex> of(const std::shared_ptr<const PrayerMushafCorpus>& corpus);
    // The letters of the last heard words, whole words, at most 60 letters.
    static QByteArray patternOf(const QStringList& words);

    // The best stretch of words for a pattern of 28..60 letters, or none when no
    // stretch is near enough.
    std::optional<PrayerLetterMatch> find(const QByteArray& pattern, int fromWord = 0,
                                          std::optional<int> toWord = std::nullopt) const;

    const QByteArray& letters() const { return m_letters; }

private:
    explicit PrayerLetterIndex(const PrayerMushafCorpus& corpus);

    QByteArray m_letters;
    std::vector<int> m_letterWords;
    std::vector<int> m_wordStarts;
};

class PrayerFollower {
public:
    PrayerFollower(std::shared_ptr<const PrayerMushafCorpus> corpus, std::optional<int> startWord);

    // True when the shown place or status changed.
    bool onTranscript(const QString& text, bool isFinal);
    // Follows from this word on, with the next words heard.
    void anchorAt(int word);
    // The next transcript starts from an empty text; the place stays.
    void restartTranscript();

    std::optional<int> nextWord() const { return m_tentative.next; }
    std::optional<int> lastWord() const { return m_tentative.last; }
    PrayerFollowStatus status() const;

private:
    struct State {
        int consumed = 0;
        std::optional<int> next;
        std::optional<int> last;
        int misses = 0;
    };
    struct Run {
        int run = 0;
        int start = -1;
    };
    struct Located {
        bool ambiguous = false;
        int end = 0;
    };

    const QString& form(int word) const;
    int corpusSize() const;
    bool inFatiha(int word) const;
    int fatihaEnd();
    const QSet<QString>& fatihaOpenings();
    const PrayerLetterIndex& letterIndex();

    bool step(const QStringList& words, State& state, bool isFinal);
    std::optional<Run> jump(const QStringList& words, int index, int j, bool isFinal);
    int runLength(const QStringList& words, int index, int at) const;
    int backFrom(int j);
    std::optional<Located> locate(const QStringList& words, int minRun) const;
    void locateInto(State& state, const QStringList& words, bool recheck);
    void locateByLetters(State& state, const QStringList& words, bool recheck);
    void followByLetters(State& state, const QStringList& words);
    static void moveTo(State& state, const QStringList& words, int word);
    bool waitThroughFatiha(const QStringList& words, int previousCount);
    void forgetFatiha();

    std::shared_ptr<const PrayerMushafCorpus> m_corpus;
    State m_committed;
    State m_tentative;
    bool m_fatihaTarget = false;
    std::optional<State> m_saved;
    int m_fatihaStart = 0;
    bool m_fatihaSeen = false;
    std::optional<int> m_fatihaEnd;
    std::optional<QSet<QString>> m_fatihaOpenings;
    std::shared_ptr<const PrayerLetterIndex> m_letters;
    PrayerFollowStatus m_status = PrayerFollowStatus::Searching;
    int m_lastCount = 0;
    QString m_lastKey;
};

} // namespace zorva
