/*
 * Follows a reciter through the Quran text by matching a growing transcript against the corpus.
 * Each transcript is replayed from a committed state, which covers the settled words, to a
 * tentative state, which status() reports on. Word-by-word steps come first; when the place is
 * unknown or words keep missing, a search for runs of words and then an approximate letter search
 * look for it. Surah 1 heard in the middle of another passage is dealt with before any of this, by
 * holding the place until the passage goes on. States count the words consumed of the current
 * text, so a transcript that starts from nothing calls for restartTranscript().
 */
#include "features/prayer_mushaf/services/prayer_follower.h"

#include "features/prayer_mushaf/services/arabic_matching.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>

namespace zorva {

namespace {

constexpr char16_t kFollowWaw = 0x0648;
constexpr char16_t kFollowFeh = 0x0641;
// The last words of a provisional transcript may still change.
constexpr int kFollowUnsettledWords = 6;
// The window around the expected word for jump() and followByLetters(): with word 1000 expected it
// runs from 940 up to, but not including, 1080.
constexpr int kFollowLookBack = 60;
constexpr int kFollowLookAhead = 80;
constexpr int kFollowLocateWords = 16;
// Words occurring more often than this do not start a run in locate(), but they still count inside
// a run started by a rarer word.
constexpr size_t kFollowCommonWord = 400;
// Must not exceed 64, since prayerLetterDistances() keeps one bit per pattern letter in a 64-bit
// word.
constexpr int kFollowPatternLetters = 60;
constexpr int kFollowShortestPattern = 28;

// Levenshtein distance with two rolling rows. The result is exact up to the limit; beyond it, any
// value above the limit just means "too far".
int followEditDistance(const QString& a, const QString& b, int limit)
{
    const qsizetype n = b.size();
    std::vector<int> row(size_t(n + 1));
    for (qsizetype k = 0; k <= n; ++k)
        row[size_t(k)] = int(k);
    std::vector<int> next(row.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        next[0] = int(i + 1);
        int least = next[0];
        for (qsizetype k = 1; k <= n; ++k) {
            const int cost = a[i] == b[k - 1] ? 0 : 1;
            next[size_t(k)] = std::min({row[size_t(k - 1)] + cost, row[size_t(k)] + 1, next[size_t(k - 1)] + 1});
            least = std::min(least, next[size_t(k)]);
        }
        // The smallest value of a row never falls in later rows, so the final distance must exceed
        // the limit too.
        if (least > limit)
            return limit + 1;
        std::swap(row, next);
    }
    return row[size_t(n)];
}

bool followClose(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const qsizetype longer = std::max(a.size(), b.size());
    // In words of up to three letters one changed letter easily gives a different word, so these
    // must be equal. Four to six letters allow one edit, seven or more allow two.
    if (longer <= 3)
        return false;
    const int tolerance = longer < 7 ? 1 : 2;
    if (std::abs(a.size() - b.size()) > tolerance)
        return false;
    return followEditDistance(a, b, tolerance) <= tolerance;
}

// Goes by spelling alone: a word whose own first letter is waw or feh counts as well. The minimum
// of two letters keeps mid(1) from leaving an empty word.
bool followHasConjunction(const QString& word)
{
    return word.size() >= 2 && (word[0] == QChar(kFollowWaw) || word[0] == QChar(kFollowFeh));
}

// The disjoined letters opening some surahs, as the corpus spells them and as a
// reciter names them letter by letter.
const QSet<QString>& followDisjoinedForms()
{
    static const QSet<QString> forms = {
        u"\u0627\u0644\u0645"_qs, u"\u0627\u0644\u0631"_qs, u"\u0627\u0644\u0645\u0631"_qs,
        u"\u0627\u0644\u0645\u0635"_qs, u"\u0643\u0647\u064A\u0639\u0635"_qs, u"\u0637\u0647"_qs,
        u"\u0637\u0633\u0645"_qs, u"\u0637\u0633"_qs, u"\u064A\u0633"_qs, u"\u0635"_qs, u"\u062D\u0645"_qs,
        u"\u0639\u0633\u0642"_qs, u"\u062D\u0645\u0639\u0633\u0642"_qs, u"\u0642"_qs, u"\u0646"_qs,
    };
    return forms;
}

// Looked up by exact equality, so entries must be spelled as normalizeArabic() leaves them. That
// is why names such as ra, ha and ya end in alef: the final hamza is dropped.
const QSet<QString>& followLetterNames()
{
    static const QSet<QString> names = {
        u"\u0627\u0644\u0641"_qs, u"\u0644\u0627\u0645"_qs, u"\u0645\u064A\u0645"_qs, u"\u0631\u0627"_qs,
        u"\u0635\u0627\u062F"_qs, u"\u0643\u0627\u0641"_qs, u"\u0647\u0627"_qs, u"\u064A\u0627"_qs,
        u"\u0639\u064A\u0646"_qs, u"\u0637\u0627"_qs, u"\u0633\u064A\u0646"_qs, u"\u062D\u0627"_qs,
        u"\u0642\u0627\u0641"_qs, u"\u0646\u0648\u0646"_qs,
    };
    return names;
}

// Packs a letter into one byte, 1 to 42 for U+0621 to U+064A. The corpus and the pattern must both
// go through this function for their bytes to be comparable.
char followLetterCode(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0x0621 && u <= 0x064A ? char(u - 0x0620) : char(0);
}

struct FollowIndexEntry {
    std::weak_ptr<const PrayerMushafCorpus> corpus;
    std::shared_ptr<const PrayerLetterIndex> index;
};

} // namespace

// Tolerates small recognition errors and a waw or feh present on one side only. The conjunction is
// removed from one word at a time, so a two-letter word still matches its three-letter form with a
// waw, by equality after the cut, although followClose() allows no edits at that length.
bool prayerWordsMatch(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (followClose(a, b))
        return true;
    if (followHasConjunction(b) && followClose(a, b.mid(1)))
        return true;
    if (followHasConjunction(a) && followClose(a.mid(1), b))
        return true;
    return false;
}

// Entry p of the result is the smallest edit distance between the whole pattern and any stretch of
// text ending at letter p. A pattern too long for one machine word gets its own length everywhere,
// the cost of matching nothing.
std::vector<int> prayerLetterDistances(const QByteArray& pattern, const char* text, int length)
{
    // Myers' bit-vector algorithm: one bit per pattern letter, the vertical deltas of
    // the edit-distance column kept as two words, so a text letter costs a handful of
    // machine operations whatever the pattern's length.
    const int m = int(pattern.size());
    std::vector<int> out(size_t(std::max(length, 0)));
    if (m == 0 || m > 64) {
        std::fill(out.begin(), out.end(), m);
        return out;
    }
    // For each letter code, the set of pattern positions holding it. The bytes are cast to
    // unsigned so that they can index the table.
    std::array<uint64_t, 256> peq{};
    for (int i = 0; i < m; ++i)
        peq[uint8_t(pattern[i])] |= uint64_t(1) << i;
    const uint64_t high = uint64_t(1) << (m - 1);
    // All vertical deltas start at +1: before any text is read, matching the first k pattern
    // letters costs k, hence a score of m.
    uint64_t pv = ~uint64_t(0);
    uint64_t mv = 0;
    int score = m;
    for (int p = 0; p < length; ++p) {
        const uint64_t eq = peq[uint8_t(text[p])];
        const uint64_t xv = eq | mv;
        // The carry of the addition passes a match down a run of pattern letters in one operation.
        // Bits above the pattern's last letter may fill with leftovers, but carries and shifts
        // only move upwards, so they never reach the bit the score is read from.
        const uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
        uint64_t ph = mv | ~(xh | pv);
        uint64_t mh = pv & xh;
        if (ph & high)
            ++score;
        else if (mh & high)
            --score;
        // A match may begin anywhere in the text: the top row stays zero.
        ph <<= 1;
        mh <<= 1;
        pv = mh | ~(xv | ph);
        mv = ph & xv;
        out[size_t(p)] = score;
    }
    return out;
}

// Joins all word forms into one string without separators, so a wrongly split or joined word costs
// nothing in the letter search. One table gives the word of each letter, the other the first
// letter of each word.
PrayerLetterIndex::PrayerLetterIndex(const PrayerMushafCorpus& corpus)
{
    const std::vector<PrayerMushafWord>& words = corpus.words();
    m_wordStarts.reserve(words.size() + 1);
    for (size_t w = 0; w < words.size(); ++w) {
        m_wordStarts.push_back(int(m_letters.size()));
        for (QChar c : words[w].form) {
            m_letters.append(followLetterCode(c));
            m_letterWords.push_back(int(w));
        }
    }
    // An extra end entry, so that word w spans the letters from entry w to entry w + 1, the last
    // word included, and find() can use the word count as an exclusive end.
    m_wordStarts.push_back(int(m_letters.size()));
}

// Shares one index among all followers of a corpus. The lock is held while building, so
// simultaneous callers do not build it twice. The corpus pointer must not be null.
std::shared_ptr<const PrayerLetterIndex> PrayerLetterIndex::of(const std::shared_ptr<const PrayerMushafCorpus>& corpus)
{
    static QMutex mutex;
    static std::map<const PrayerMushafCorpus*, FollowIndexEntry> cache;
    QMutexLocker lock(&mutex);
    // Entries are keyed by address, and a new corpus may be allocated where a dead one was.
    // Expired entries must go before the lookup, or it could return the index of the old text.
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->second.corpus.expired())
            it = cache.erase(it);
        else
            ++it;
    }
    FollowIndexEntry& entry = cache[corpus.get()];
    if (!entry.index) {
        entry.corpus = corpus;
        entry.index = std::shared_ptr<const PrayerLetterIndex>(new PrayerLetterIndex(*corpus));
    }
    return entry.index;
}

// Takes whole words from the end while they fit in the limit, as the latest words tell the current
// place. With words of 20, 30 and 15 letters the last two are taken, 45 letters; the first would
// make 65. If the last word alone is too long the pattern is empty, which find() rejects.
QByteArray PrayerLetterIndex::patternOf(const QStringList& words)
{
    qsizetype total = 0;
    qsizetype first = words.size();
    while (first > 0 && total + words[first - 1].size() <= kFollowPatternLetters) {
        total += words[first - 1].size();
        --first;
    }
    QByteArray pattern;
    pattern.reserve(total);
    for (qsizetype w = first; w < words.size(); ++w) {
        for (QChar c : words[w])
            pattern.append(followLetterCode(c));
    }
    return pattern;
}

// Searches the words from fromWord up to, but not including, toWord, or to the end of the corpus
// when toWord is empty. No value means the pattern has an unsuitable length, the range is too
// short or nothing is close enough; a close match with a near rival is returned as ambiguous.
std::optional<PrayerLetterMatch> PrayerLetterIndex::find(const QByteArray& pattern, int fromWord,
                                                         std::optional<int> toWord) const
{
    const int m = int(pattern.size());
    if (m < kFollowShortestPattern || m > kFollowPatternLetters)
        return std::nullopt;
    const int count = int(m_wordStarts.size()) - 1;
    const int s = m_wordStarts[size_t(std::clamp(fromWord, 0, count))];
    const int e = m_wordStarts[size_t(std::clamp(toWord.value_or(count), 0, count))];
    if (e - s < m)
        return std::nullopt;
    const std::vector<int> distances = prayerLetterDistances(pattern, m_letters.constData() + s, e - s);
    int bestAt = 0;
    for (int p = 1; p < int(distances.size()); ++p) {
        if (distances[size_t(p)] < distances[size_t(bestAt)])
            bestAt = p;
    }
    const int best = distances[size_t(bestAt)];
    // For a pattern of 40 letters up to 15 edits are accepted.
    if (best > int(std::floor(0.38 * m)))
        return std::nullopt;
    // Ends within one pattern length of the best belong to the same passage and are no rivals.
    // Without any farther end the start value m + 1 leaves the match unambiguous. For 40 letters a
    // rival must be at least 5 edits worse.
    int second = m + 1;
    for (int p = 0; p < int(distances.size()); ++p) {
        if (std::abs(p - bestAt) > m)
            second = std::min(second, distances[size_t(p)]);
    }
    const int margin = std::max(int(std::ceil(0.12 * m)), 3);
    const int end = s + bestAt;
    // The distances tell where a match ends, not where it starts, so the first word is an estimate
    // from the pattern's length, kept inside the searched range.
    const int begin = std::max(end - m + 1, s);
    return PrayerLetterMatch{second - best < margin, m_letterWords[size_t(begin)], m_letterWords[size_t(end)]};
}

PrayerFollower::PrayerFollower(std::shared_ptr<const PrayerMushafCorpus> corpus, std::optional<int> startWord)
    : m_corpus(std::move(corpus))
{
    // A start outside the corpus is treated as no start at all, and the place is then searched
    // for.
    if (startWord && (*startWord < 0 || *startWord >= corpusSize()))
        startWord.reset();
    m_fatihaTarget = startWord && m_corpus->surahOfWord(*startWord) == 1;
    m_committed = State{0, startWord, std::nullopt, 0};
    m_tentative = m_committed;
}

// A known place overrides m_status, which matters only while there is none and may hold an older
// value meanwhile. Word 0 is a valid place: the test is for presence, not for a nonzero index.
PrayerFollowStatus PrayerFollower::status() const
{
    return m_tentative.next ? PrayerFollowStatus::Following : m_status;
}

const QString& PrayerFollower::form(int word) const { return m_corpus->words()[size_t(word)].form; }

int PrayerFollower::corpusSize() const { return int(m_corpus->words().size()); }

bool PrayerFollower::inFatiha(int word) const
{
    return word >= 0 && word < corpusSize() && m_corpus->surahOfWord(word) == 1;
}

// The index just after the last word of surah 1, looked up once. It is 0 when the corpus lacks
// that ayah, which turns waitThroughFatiha() off and leaves backFrom() without a lower barrier.
int PrayerFollower::fatihaEnd()
{
    if (!m_fatihaEnd) {
        const std::optional<PrayerMushafAyah> last = m_corpus->ayahAt(1, 7);
        m_fatihaEnd = last ? last->firstWord + last->wordCount : 0;
    }
    return *m_fatihaEnd;
}

// The first words of ayahs 1 and 2, so a recitation that leaves out ayah 1 is noticed too.
const QSet<QString>& PrayerFollower::fatihaOpenings()
{
    if (!m_fatihaOpenings) {
        m_fatihaOpenings.emplace();
        for (int ayah : {1, 2}) {
            const std::optional<PrayerMushafAyah> at = m_corpus->ayahAt(1, ayah);
            if (at && at->wordCount > 0)
                m_fatihaOpenings->insert(form(at->firstWord));
        }
    }
    return *m_fatihaOpenings;
}

const PrayerLetterIndex& PrayerFollower::letterIndex()
{
    if (!m_letters)
        m_letters = PrayerLetterIndex::of(m_corpus);
    return *m_letters;
}

// Takes the whole transcript so far, not just the new words. Returns true when the next word, the
// last word or the status has changed.
bool PrayerFollower::onTranscript(const QString& text, bool isFinal)
{
    const QStringList words = tokenizeArabic(text);
    const int n = int(words.size());
    // Finality is part of the key: a final text equal to the last provisional one must still be
    // processed, since it settles the trailing words.
    const QString key = QString::number(n) + QLatin1Char('|') + (words.isEmpty() ? QString() : words.last())
        + QLatin1Char('|') + (isFinal ? QLatin1Char('1') : QLatin1Char('0'));
    if (key == m_lastKey)
        return false;
    m_lastKey = key;
    const int previousCount = m_lastCount;
    m_lastCount = n;
    const auto before = std::make_tuple(m_tentative.next, m_tentative.last, status());

    if (waitThroughFatiha(words, previousCount)) {
        // Both states are set.
    } else if (n < m_committed.consumed) {
        // A provisional text was withdrawn: keep the place and go on after it.
        m_committed = m_tentative;
        m_committed.consumed = n;
        m_committed.misses = 0;
        m_tentative = m_committed;
    } else {
        State state = m_committed;
        // Of 20 provisional words the first 14 are settled. The checkpoint is the first state at
        // or past that limit, and the remaining words are replayed next time in their newer
        // wording. If one step leaps from before the limit to the end of the text, no checkpoint
        // is taken and the committed state stays.
        const int settled = isFinal ? n : n - kFollowUnsettledWords;
        std::optional<State> checkpoint;
        while (state.next && state.consumed < n) {
            if (state.consumed >= settled && !checkpoint)
                checkpoint = state;
            if (!step(words, state, isFinal))
                break;
        }
        if (!checkpoint && state.consumed <= settled)
            checkpoint = state;
        // While a possible Al-Fatiha is being heard, its words miss at the held place; a letter
        // search would then drag the place away.
        const bool free = !m_saved;
        if (!state.next) {
            locateInto(state, words, false);
            if (!state.next)
                locateByLetters(state, words, false);
            if (state.next)
                checkpoint = state;
        } else if (state.misses >= 5) {
            // Recovery widens with the misses: from two on, letters near the expected word; from
            // five on, the whole corpus. moveTo() clears the misses, so zero afterwards means a
            // place was found, and it is committed at once.
            locateInto(state, words, true);
            if (state.misses > 0 && free)
                locateByLetters(state, words, true);
            if (state.misses == 0)
                checkpoint = state;
        } else if (state.misses >= 2 && free) {
            followByLetters(state, words);
            if (state.misses == 0)
                checkpoint = state;
        }
        if (checkpoint)
            m_committed = *checkpoint;
        m_tentative = state;
        if (state.last && !inFatiha(*state.last))
            m_fatihaTarget = false;
    }
    return std::make_tuple(m_tentative.next, m_tentative.last, status()) != before;
}

// Consumes at least one heard word and returns true, or returns false with the state unchanged
// when more words are needed to decide. The cheap local explanations come before jump(), so a
// plausible next word wins over a distant run.
bool PrayerFollower::step(const QStringList& words, State& state, bool isFinal)
{
    const QString& t = words[state.consumed];
    const int j = *state.next;
    const int count = corpusSize();
    const auto advance = [&state](int by, int word) {
        state.consumed += by;
        state.last = word;
        state.next = word + 1;
        state.misses = 0;
    };
    // The nearest word wins, and up to two corpus words may have been skipped or missed by the
    // recogniser.
    for (int i = 0; i < 3 && j + i < count; ++i) {
        if (prayerWordsMatch(form(j + i), t)) {
            advance(1, j + i);
            return true;
        }
    }
    // One heard word covering two corpus words; the next test is the reverse, one corpus word
    // heard as two pieces.
    if (j + 1 < count && prayerWordsMatch(form(j) + form(j + 1), t)) {
        advance(1, j + 1);
        return true;
    }
    if (j < count && state.consumed + 1 < words.size() && prayerWordsMatch(form(j), t + words[state.consumed + 1])) {
        advance(2, j);
        return true;
    }
    if (j < count && followDisjoinedForms().contains(form(j)) && followLetterNames().contains(t)) {
        int c = 0;
        // The whole run of letter names counts as one corpus word: alef, lam, meem heard
        // separately consume three words and advance the place by one.
        while (state.consumed + c < words.size() && followLetterNames().contains(words[state.consumed + c]))
            ++c;
        advance(c, j);
        return true;
    }
    const std::optional<Run> r = jump(words, state.consumed, j, isFinal);
    if (!r)
        return false;
    if (r->run < 1) {
        state.consumed += 1;
        state.misses += 1;
        return true;
    }
    advance(r->run, r->start + r->run - 1);
    return true;
}

int PrayerFollower::runLength(const QStringList& words, int index, int at) const
{
    int run = 0;
    while (index + run < words.size() && at + run < corpusSize() && prayerWordsMatch(form(at + run), words[index + run]))
        ++run;
    return run;
}

// Looks for at least three successive matching words elsewhere in the window. An empty run tells
// step() to count a miss; no value tells it to wait, because a shorter run touches the end of a
// provisional text and may still grow.
std::optional<PrayerFollower::Run> PrayerFollower::jump(const QStringList& words, int index, int j, bool isFinal)
{
    const int from = backFrom(j);
    const int to = std::min(j + kFollowLookAhead, corpusSize());
    int bestRun = 0;
    int bestStart = -1;
    int bestDistance = 0;
    bool mayGrow = false;
    for (int i = from; i < to; ++i) {
        if (i == j || i == j + 1 || i == j + 2)
            continue;
        if (!prayerWordsMatch(form(i), words[index]))
            continue;
        const int run = runLength(words, index, i);
        if (run >= 3) {
            // A jump back costs twice a jump ahead: reciters go on more often than
            // they go back.
            const int distance = i >= j ? i - j : 2 * (j - i);
            // The longest run wins, then the smaller distance. With word 100 expected, equal runs
            // at 94 and 110 cost 12 and 10, so 110 is chosen.
            if (run > bestRun || (run == bestRun && distance < bestDistance)) {
                bestRun = run;
                bestStart = i;
                bestDistance = distance;
            }
        } else if (index + run == words.size() && !isFinal) {
            mayGrow = true;
        }
    }
    if (bestRun >= 3)
        return Run{bestRun, bestStart};
    if (mayGrow)
        return std::nullopt;
    return Run{0, -1};
}

int PrayerFollower::backFrom(int j)
{
    int from = std::max(j - kFollowLookBack, 0);
    // Once past Al-Fatiha a jump never goes back into it.
    if (j >= fatihaEnd())
        from = std::max(from, fatihaEnd());
    return std::min(from, corpusSize());
}

// Finds where the last heard words stand in the whole corpus. Heard word i at corpus word j lies
// on diagonal j - i, which all pairs of one run share, so a diagonal is extended once, in both
// directions. The returned end is exclusive.
std::optional<PrayerFollower::Located> PrayerFollower::locate(const QStringList& words, int minRun) const
{
    const int n = int(words.size());
    if (n < minRun)
        return std::nullopt;
    const int from = std::max(0, n - kFollowLocateWords);
    const int count = corpusSize();
    struct Diagonal {
        int d = 0;
        int end = 0;
        int run = 0;
    };
    std::vector<Diagonal> recorded;
    QSet<int> seen;
    for (int i = from; i < n; ++i) {
        const std::vector<int>& occurrences = m_corpus->occurrencesOf(words[i]);
        if (occurrences.empty() || occurrences.size() > kFollowCommonWord)
            continue;
        for (int j : occurrences) {
            const int d = j - i;
            if (seen.contains(d))
                continue;
            seen.insert(d);
            int a = i - 1;
            int b = j - 1;
            while (a >= from && b >= 0 && prayerWordsMatch(form(b), words[a])) {
                --a;
                --b;
            }
            const int c = a + 1;
            a = i + 1;
            b = j + 1;
            while (a < n && b < count && prayerWordsMatch(form(b), words[a])) {
                ++a;
                ++b;
            }
            // Only runs that reach the last heard word tell where the reciter is now.
            recorded.push_back({d, b, a == n ? a - c : 0});
        }
    }
    int best = -1;
    for (int k = 0; k < int(recorded.size()); ++k) {
        if (recorded[size_t(k)].run >= minRun && (best < 0 || recorded[size_t(k)].run > recorded[size_t(best)].run))
            best = k;
    }
    if (best < 0)
        return std::nullopt;
    int second = -1;
    for (int k = 0; k < int(recorded.size()); ++k) {
        if (k != best && recorded[size_t(k)].run >= minRun)
            second = std::max(second, recorded[size_t(k)].run);
    }
    // A lead of two words is required: 6 against 5 is ambiguous, 6 against 4 is not. Rivals
    // shorter than minRun do not count, so 4 against 3 is clear when minRun is 4.
    const bool ambiguous = second >= 0 && recorded[size_t(best)].run - second < 2;
    return Located{ambiguous, recorded[size_t(best)].end};
}

// A recheck happens while a place is still held, so it asks for a longer run and leaves m_status
// alone. Places in Al-Fatiha are refused unless it is itself the passage being followed.
void PrayerFollower::locateInto(State& state, const QStringList& words, bool recheck)
{
    const std::optional<Located> loc = locate(words, recheck ? 5 : 4);
    if (loc && loc->ambiguous) {
        if (!recheck)
            m_status = PrayerFollowStatus::Ambiguous;
        return;
    }
    if (loc && (m_fatihaTarget || !inFatiha(loc->end - 1))) {
        moveTo(state, words, loc->end - 1);
        return;
    }
    if (!recheck)
        m_status = PrayerFollowStatus::Searching;
}

// Runs after locateInto() has failed, and may turn its Searching status into Ambiguous. A match
// touching Al-Fatiha at either end is refused unless that is the target.
void PrayerFollower::locateByLetters(State& state, const QStringList& words, bool recheck)
{
    const std::optional<PrayerLetterMatch> r = letterIndex().find(PrayerLetterIndex::patternOf(words));
    if (!r)
        return;
    if (r->ambiguous) {
        if (!recheck)
            m_status = PrayerFollowStatus::Ambiguous;
        return;
    }
    if (!m_fatihaTarget && (inFatiha(r->firstWord) || inFatiha(r->lastWord)))
        return;
    moveTo(state, words, r->lastWord);
}

void PrayerFollower::followByLetters(State& state, const QStringList& words)
{
    const int next = *state.next;
    const std::optional<PrayerLetterMatch> r
        = letterIndex().find(PrayerLetterIndex::patternOf(words), backFrom(next), next + kFollowLookAhead);
    if (r && !r->ambiguous)
        moveTo(state, words, r->lastWord);
}

void PrayerFollower::moveTo(State& state, const QStringList& words, int word)
{
    state.consumed = int(words.size());
    state.last = word;
    state.next = word + 1;
    state.misses = 0;
}

// Returns true when it has set both states itself, and false to let onTranscript() go on as usual,
// possibly with a saved place still pending.
bool PrayerFollower::waitThroughFatiha(const QStringList& words, int previousCount)
{
    if (m_fatihaTarget || !m_tentative.next || fatihaEnd() == 0)
        return false;
    const int n = int(words.size());
    if (n < previousCount)
        forgetFatiha();
    if (!m_saved) {
        // Only newly arrived words are scanned for an opening, unless the text became shorter and
        // has to be read afresh.
        for (int i = n < previousCount ? 0 : previousCount; i < n; ++i) {
            if (fatihaOpenings().contains(words[i])) {
                m_saved = m_tentative;
                m_fatihaStart = i;
                break;
            }
        }
    }
    if (!m_saved)
        return false;
    const QStringList tail = words.mid(m_fatihaStart);
    const std::optional<Located> loc = locate(tail, 4);
    const bool clear = loc && !loc->ambiguous;
    bool inside = false;
    if (!loc) {
        const std::optional<PrayerLetterMatch> r = letterIndex().find(PrayerLetterIndex::patternOf(tail));
        inside = r && !r->ambiguous && (inFatiha(r->firstWord) || inFatiha(r->lastWord));
    } else {
        inside = clear && inFatiha(loc->end - 1);
    }
    State state;
    if (inside) {
        // The place stays where it was before the opening, while all words heard so far count as
        // consumed and so are not held against it as misses.
        m_fatihaSeen = true;
        // Al-Fatiha heard to its last word: what follows belongs to the passage.
        if (loc && loc->end == fatihaEnd() && !tail.isEmpty() && tail.last() == form(fatihaEnd() - 1))
            m_fatihaStart = n;
        state = *m_saved;
        state.consumed = n;
    } else if (clear) {
        const bool seen = m_fatihaSeen;
        const State saved = *m_saved;
        forgetFatiha();
        // The words lie clearly elsewhere and Al-Fatiha was never confirmed, so the opening word
        // was a false alarm.
        if (!seen)
            return false;
        // After Al-Fatiha the reciter went on at this place.
        state = saved;
        state.consumed = n;
        state.last = loc->end - 1;
        state.next = loc->end;
    } else {
        // Neither inside nor clearly elsewhere: the saved place is kept for as many words as
        // Al-Fatiha has, plus 16, and then given up.
        if (tail.size() > fatihaEnd() + kFollowLocateWords)
            forgetFatiha();
        return false;
    }
    state.misses = 0;
    m_committed = state;
    m_tentative = state;
    return true;
}

void PrayerFollower::forgetFatiha()
{
    m_saved.reset();
    m_fatihaSeen = false;
}

// Words already heard are marked as consumed, so only later ones are matched from the new place.
// The index is not range-checked here as it is in the constructor, so the caller must pass a valid
// one.
void PrayerFollower::anchorAt(int word)
{
    m_fatihaTarget = inFatiha(word);
    forgetFatiha();
    m_committed = State{m_lastCount, word, std::nullopt, 0};
    m_tentative = m_committed;
}

// Keeps the place but counts words from zero again. The key is cleared too, or a new transcript
// that happens to equal the last one would be ignored.
void PrayerFollower::restartTranscript()
{
    m_committed = m_tentative;
    m_committed.consumed = 0;
    m_committed.misses = 0;
    m_tentative = m_committed;
    m_lastCount = 0;
    m_lastKey.clear();
    forgetFatiha();
}

} // namespace zorva
