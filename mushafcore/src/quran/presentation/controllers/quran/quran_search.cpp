/*
 * Finds ayahs and surahs for a typed query by folding the query and the texts to one plain
 * spelling and comparing the results. foldedTexts() keeps the folded ayahs and surah names until
 * the reader's ayah list changes, and runSearch() scans that cache, stores hits as indexes into a
 * shared ayah list and then signals the change. Ayahs match on a part of their text or on a
 * number, while surah names must match as a whole. The highlighting methods fold word by word with
 * the same searchKey(), so that they mark words on the same terms as the search.
 */
#include "quran/presentation/controllers/quran/quran_search.h"

#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_core.h"

#include <algorithm>
#include <optional>

namespace mushafcore {

namespace {

constexpr char16_t kSearchAlef = 0x0627;

// The two-unit sources of the folding table, all folded to a bare alef.
bool isFoldedPair(char16_t first, char16_t second)
{
    // U+0654 is the one second unit here that foldedUnit() does not drop by itself, so without
    // this pair it would remain in the text behind the alef.
    if (first == 0x0625)
        return second == 0x0654 || second == 0x0655 || second == 0x0653 || second == 0x064E || second == 0x064F
            || second == 0x064C || second == 0x064B;
    return (first == 0x0623 || first == 0x0622) && second == 0x064E;
}

// The one-unit sources: the replacement, or 0 when the unit is dropped.
std::optional<char16_t> foldedUnit(char16_t c)
{
    if (c == 0x0623 || c == 0x0625 || c == 0x0622)
        return kSearchAlef;
    if (c == 0x0629)
        return char16_t(0x0647);
    if ((c >= 0x064B && c <= 0x0652) || c == 0x0640 || c == 0x0670 || c == 0x0656 || c == 0x0657 || c == 0x0655
        || c == 0x0653 || (c >= 0x06D6 && c <= 0x06E2))
        return char16_t(0);
    // Nothing returned means the unit is kept as it is, which differs from 0, the sign to drop it.
    return std::nullopt;
}

// A number written in decimal as the digits are, or nothing ("07" is no page).
std::optional<int> decimalNumber(const QString& digits)
{
    // Nine digits at most, so the largest value, 999999999, still fits a 32-bit int.
    if (digits.isEmpty() || digits.size() > 9 || (digits.size() > 1 && digits.front() == QLatin1Char('0')))
        return std::nullopt;
    int value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// Hamza forms: the seat a word is spelt with differs between the mushaf's text
// (often on the line) and how people type it, so none of them is told apart.
bool isSearchHamza(char16_t c)
{
    return c == 0x0621 || c == 0x0622 || c == 0x0623 || c == 0x0624 || c == 0x0625 || c == 0x0626 || c == 0x0654
        || c == 0x0655;
}

// Marks with no letter of their own in typed text.
bool isSearchDroppedMark(char16_t c)
{
    // U+0654 and U+0655 are not listed, because isSearchHamza() has to see them and turn them into
    // an alef.
    return (c >= 0x064B && c <= 0x0652) || c == 0x0640 || c == 0x0670 || c == 0x0653 || c == 0x0656 || c == 0x0657
        || (c >= 0x06D6 && c <= 0x06ED && c != 0x06DE && c != 0x06E9);
}

// A word that starts with the joined vocative before أيها/أيتها or أهل, once its
// hamza is an alef: the يا and its noun as two words.
QString partedVocative(const QString& word)
{
    struct Joined {
        QString form;
        qsizetype nounAt;
    };
    // nounAt is where the noun starts within the joined form. With two alefs the second opens the
    // noun, at 2. With one, at 1, the same alef is used twice: once in the added يا and once as
    // the noun's first letter. The single-alef forms arise when the text writes the first alef as
    // the mark U+0670, which searchKey() drops.
    static const Joined joined[] = {{QStringLiteral("ياايه"), 2}, {QStringLiteral("يايه"), 1},
                                    {QStringLiteral("يااهل"), 2}, {QStringLiteral("ياهل"), 1}};
    for (const Joined& j : joined)
        if (word.startsWith(j.form))
            return QStringLiteral("يا ") + word.mid(j.nounAt);
    return word;
}

} // namespace

// Takes over a whole list as the result: position i points at ayah i, so three ayahs give the
// indexes 0, 1 and 2.
AyahResults::AyahResults(std::vector<AyahModel> own)
    : m_from(std::make_shared<const std::vector<AyahModel>>(std::move(own)))
    , m_at(m_from->size())
{
    for (size_t i = 0; i < m_at.size(); ++i)
        m_at[i] = i;
}

QuranSearch::QuranSearch(ReaderCore& reader, QObject* parent)
    : QObject(parent)
    , m_reader(reader)
{
}

// Turns each run of whitespace into one space without trimming the ends, so callers that need
// clean edges trim for themselves. Hamza seats on waw and yeh become those letters here. Text
// coming from searchKey() no longer has them, since they are already alefs by then.
QString QuranSearch::normalizeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool inSpace = false;
    for (const QChar qc : text) {
        if (qc.isSpace()) {
            if (!inSpace)
                out.append(QLatin1Char(' '));
            inSpace = true;
            continue;
        }
        inSpace = false;
        switch (qc.unicode()) {
        case 0x0629: out.append(QChar(0x0647)); break;
        case 0x0623:
        case 0x0625:
        case 0x0622: out.append(QChar(kSearchAlef)); break;
        case 0x0649:
        case 0x0626: out.append(QChar(0x064A)); break;
        case 0x0624: out.append(QChar(0x0648)); break;
        default: out.append(qc);
        }
    }
    return out;
}

QString QuranSearch::removeDiacriticsQuran(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        // Pairs are tried before single units, and the second unit is skipped with the first, so a
        // pair leaves exactly one alef.
        if (i + 1 < n && isFoldedPair(c, text.at(i + 1).unicode())) {
            out.append(QChar(kSearchAlef));
            ++i;
            continue;
        }
        if (const std::optional<char16_t> folded = foldedUnit(c)) {
            if (*folded != 0)
                out.append(QChar(*folded));
            continue;
        }
        out.append(QChar(c));
    }
    return out;
}

QString QuranSearch::searchKey(const QString& text)
{
    // Composition joins an alef and a following combining hamza into one character. Left apart,
    // each of them would become an alef and the key would hold two.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString letters;
    letters.reserve(composed.size());
    for (const QChar qc : composed) {
        const char16_t c = qc.unicode();
        if (isSearchDroppedMark(c))
            continue;
        letters.append(isSearchHamza(c) || c == 0x0671 ? QChar(kSearchAlef) : qc);
    }
    QString parted;
    parted.reserve(letters.size() + 4);
    qsizetype wordStart = 0;
    // Runs one step past the end so that the last word is flushed too; no separator is added for
    // that step. Words are parted after the marks are gone, since the joined forms are spelt
    // without marks.
    for (qsizetype i = 0; i <= letters.size(); ++i) {
        if (i < letters.size() && !letters.at(i).isSpace())
            continue;
        parted.append(partedVocative(letters.mid(wordStart, i - wordStart)));
        if (i < letters.size())
            parted.append(letters.at(i));
        wordStart = i + 1;
    }
    // The last pass also joins whitespace that dropped marks left side by side, and folds the
    // final letter forms.
    return normalizeText(parted.toLower());
}

namespace {

// The space-separated words of a text as [start, end) spans.
std::vector<std::pair<int, int>> searchWordSpans(const QString& text)
{
    std::vector<std::pair<int, int>> spans;
    int start = -1;
    for (int i = 0; i <= int(text.size()); ++i) {
        // The end of the text counts as a space, which closes the last word. "ab  c" gives [0, 2)
        // and [4, 5).
        const bool space = i == int(text.size()) || text.at(i).isSpace();
        if (!space && start < 0)
            start = i;
        else if (space && start >= 0) {
            spans.emplace_back(start, i);
            start = -1;
        }
    }
    return spans;
}

// Which of `words` (spans of `text`) an occurrence of `needle` touches, each word
// folded as the search folds a whole text.
std::vector<bool> searchWordsCovered(const QString& text, const std::vector<std::pair<int, int>>& words,
                                     const QString& needle)
{
    std::vector<bool> covered(words.size(), false);
    // An empty needle would be found at every position, so it covers nothing.
    if (needle.isEmpty() || words.empty())
        return covered;
    QString joined;
    std::vector<int> ownerOf; // the word each character of `joined` came from
    for (size_t w = 0; w < words.size(); ++w) {
        if (w > 0) {
            joined.append(QLatin1Char(' '));
            // The space between words belongs to none of them. Keeping ownerOf as long as joined
            // lets a match position be looked up directly.
            ownerOf.push_back(-1);
        }
        // The key can be shorter than the word, or hold a space where a vocative was parted, so
        // its whole length is credited to the word it came from.
        const QString key = QuranSearch::searchKey(text.mid(words[w].first, words[w].second - words[w].first));
        joined.append(key);
        ownerOf.insert(ownerOf.end(), size_t(key.size()), int(w));
    }
    // Moving on by one character also finds overlapping matches. Over the words "ab" and "cd" the
    // needle "b c" matches at 1 and covers both words.
    for (qsizetype at = joined.indexOf(needle); at >= 0; at = joined.indexOf(needle, at + 1))
        for (qsizetype i = at; i < at + needle.size(); ++i)
            if (ownerOf[size_t(i)] >= 0)
                covered[size_t(ownerOf[size_t(i)])] = true;
    return covered;
}

} // namespace

std::vector<std::pair<int, int>> QuranSearch::matchedSpans(const QString& shown, const QString& plain,
                                                           const QString& query)
{
    // Trimmed again after folding, because a query word made of marks alone vanishes and leaves
    // its space at the edge.
    const QString needle = searchKey(query.trimmed()).trimmed();
    const std::vector<std::pair<int, int>> shownWords = searchWordSpans(shown);
    const std::vector<std::pair<int, int>> plainWords = searchWordSpans(plain);
    std::vector<bool> covered;
    // A word found in the plain text is marked in the shown text by its position, which holds only
    // if both have the same number of words.
    if (!plainWords.empty() && plainWords.size() == shownWords.size())
        covered = searchWordsCovered(plain, plainWords, needle);
    // Also true when the plain text was not used and covered is still empty. After this step
    // covered has one entry for each shown word, as the loop below requires.
    if (std::find(covered.begin(), covered.end(), true) == covered.end())
        covered = searchWordsCovered(shown, shownWords, needle);
    std::vector<std::pair<int, int>> spans;
    for (size_t w = 0; w < shownWords.size(); ++w) {
        if (!covered[w])
            continue;
        // Neighbouring words make one span, the space between them included.
        if (!spans.empty() && w > 0 && covered[w - 1])
            spans.back().second = shownWords[w].second;
        else
            spans.push_back(shownWords[w]);
    }
    return spans;
}

std::vector<int> QuranSearch::matchedWordNumbers(const QString& plain, const QString& query)
{
    std::vector<std::pair<int, int>> words;
    int start = -1;
    for (int i = 0; i <= int(plain.size()); ++i) {
        // Splits on these four characters alone, which is narrower than isSpace(): a no-break
        // space stays inside its word and does not shift the numbering.
        const bool space = i == int(plain.size()) || plain.at(i) == u' ' || plain.at(i) == u'\t' || plain.at(i) == u'\r'
            || plain.at(i) == u'\n';
        if (!space && start < 0)
            start = i;
        else if (space && start >= 0) {
            words.emplace_back(start, i);
            start = -1;
        }
    }
    const std::vector<bool> covered = searchWordsCovered(plain, words, searchKey(query.trimmed()).trimmed());
    std::vector<int> numbers;
    for (size_t w = 0; w < covered.size(); ++w)
        if (covered[w])
            numbers.push_back(int(w) + 1);
    return numbers;
}

QString QuranSearch::surahNameKey(const QString& text)
{
    // Lower case comes before the prefix test, whose Latin prefixes are in lower case:
    // "Al-Baqarah" becomes "baqarah".
    QString key = normalizeText(removeDiacriticsQuran(text).toLower());
    key.replace(QChar(0x0671), QChar(kSearchAlef));
    key = key.trimmed();
    static const QString prefixes[] = {QStringLiteral("سوره "), QStringLiteral("سورة "), QStringLiteral("surah "),
                                       QStringLiteral("sura "), QStringLiteral("al-"), QStringLiteral("al ")};
    for (const QString& prefix : prefixes) {
        if (key.startsWith(prefix))
            return key.mid(prefix.size()).trimmed();
    }
    return key;
}

const std::vector<QString>& QuranSearch::foldedTexts()
{
    const std::vector<AyahModel>& ayahs = m_reader.allAyahs();
    // The list's address and length identify what was folded. The returned reference holds until a
    // later call rebuilds the cache.
    if (m_foldedFor != ayahs.data() || m_foldedCount != ayahs.size()) {
        m_folded.clear();
        m_folded.reserve(ayahs.size());
        for (const AyahModel& ayah : ayahs)
            m_folded.push_back(searchKey(ayah.ayaTextEmlaey));
        m_surahKeys.clear();
        for (const SurahModel& surah : m_reader.surahs()) {
            // Two keys per surah, so surah s has its name at 2 * s and its English name at 2 * s +
            // 1. runSearch() relies on this layout.
            m_surahKeys.push_back(surahNameKey(surah.name));
            m_surahKeys.push_back(surahNameKey(surah.englishName));
        }
        // Recorded last, so a rebuild cut short by an exception is not taken for a finished one.
        m_foldedFor = ayahs.data();
        m_foldedCount = ayahs.size();
    }
    return m_folded;
}

// Tells whether the cache fits the present ayah list, without building it.
bool QuranSearch::prepared() const
{
    const std::vector<AyahModel>& ayahs = m_reader.allAyahs();
    return m_foldedFor == ayahs.data() && m_foldedCount == ayahs.size();
}

void QuranSearch::runSearch(const QString& query)
{
    const QString q = query.trimmed();
    if (q.isEmpty()) {
        m_ayahResults = {};
        m_surahResults.clear();
        // Tells an empty query apart from a search that found nothing, which leaves this flag
        // true.
        m_searched = false;
        emit resultsChanged();
        return;
    }
    // The query and the plain text are folded alike: a query typed in the
    // mushaf's spelling, or with another hamza seat, still meets the text.
    const QString needle = searchKey(q);
    // A query of marks alone folds to nothing, which is in every text: it matches none.
    const std::optional<int> number = decimalNumber(convertArabicNumbersToEnglish(q));

    // Held for the results' life: they read their ayahs in place.
    const std::shared_ptr<const std::vector<AyahModel>> held = m_reader.heldAyahs();
    const std::vector<AyahModel>& ayahs = *held;
    // Also fills m_surahKeys, so it has to run before the surah names are compared below.
    const std::vector<QString>& folded = foldedTexts();
    std::vector<size_t> hits;
    for (size_t i = 0; i < ayahs.size() && i < folded.size(); ++i) {
        const AyahModel& ayah = ayahs[i];
        // A number matches an ayah's number in its surah as well as its page: 5 finds the fifth
        // ayah of the surahs and all ayahs on page 5. Arabic digits were converted before parsing.
        if ((!needle.isEmpty() && folded[i].contains(needle)) || (number && (ayah.numberInSurah == *number || ayah.page() == *number)))
            hits.push_back(i);
    }

    std::vector<SurahModel> surahHits;
    const QString key = surahNameKey(q);
    if (!key.isEmpty()) {
        const std::vector<SurahModel>& surahs = m_reader.surahs();
        for (size_t s = 0; s < surahs.size() && 2 * s + 1 < m_surahKeys.size(); ++s) {
            // Names must be equal as a whole: "baqarah" meets its surah, "baq" does not.
            if (m_surahKeys[2 * s] == key || m_surahKeys[2 * s + 1] == key)
                surahHits.push_back(surahs[s]);
        }
    }

    if (!surahHits.empty()) {
        // The named surahs' ayahs first, each part in text order.
        const auto inHitSurah = [&surahHits, &ayahs](size_t i) {
            return std::any_of(surahHits.begin(), surahHits.end(),
                               [&ayah = ayahs[i]](const SurahModel& s) { return s.number == ayah.surahNumber; });
        };
        // Reorders the hits without adding any. With hits 3, 10, 12 and 40, of which 10 and 12 lie
        // in the named surah, the order becomes 10, 12, 3, 40.
        std::stable_partition(hits.begin(), hits.end(), inHitSurah);
    }
    // The results take the held list along with the indexes, which would mean nothing without it.
    // All three members are set before the signal, so listeners read one consistent state.
    m_ayahResults = AyahResults(held, std::move(hits));
    m_surahResults = std::move(surahHits);
    m_searched = true;
    emit resultsChanged();
}

} // namespace mushafcore
