/*
 * Folds typed text and surah names into one comparable form and ranks how well they match. Text is
 * folded code point by code point, cut into words, stripped of a leading word for surah and joined
 * into two keys, one whole and one without the Arabic article. Query::parse does this once for the
 * typed text, or keeps just a number, and rank does it for the names it is given. Both sides must
 * pass through the same folding, or equal names would no longer meet.
 */
#include "mushafcore/surah_name_matcher.h"

#include <algorithm>

namespace mushafcore {

namespace {

constexpr char32_t kAlef = 0x0627;
constexpr char32_t kLam = 0x0644;
constexpr char32_t kSpace = U' ';

// One code point folded; 0 means dropped.
char32_t foldCodePoint(char32_t c, bool superscriptAlef)
{
    if (c == 0x0670)
        return superscriptAlef ? kAlef : 0;
    if (c >= 0x064B && c <= 0x065F)
        return 0;
    // Has to stay above the letter range further down, which would otherwise keep 0x0621 and
    // 0x0640 as letters.
    if (c == 0x0640 || c == 0x0621 || (c >= 0x0610 && c <= 0x061A) || (c >= 0x06D6 && c <= 0x06ED))
        return 0;
    if (c == 0x0622 || c == 0x0623 || c == 0x0625 || c == 0x0671)
        return kAlef;
    if (c == 0x0629 || c == 0x06C3 || c == 0x06C1 || c == 0x06BE)
        return 0x0647;
    if (c == 0x0649 || c == 0x0626 || c == 0x06CC)
        return 0x064A;
    if (c == 0x0624)
        return 0x0648;
    if (c == 0x06A9)
        return 0x0643;
    if (c >= 0x0660 && c <= 0x0669)
        return U'0' + (c - 0x0660);
    if (c >= 0x06F0 && c <= 0x06F9)
        return U'0' + (c - 0x06F0);
    if (c >= U'A' && c <= U'Z')
        return c - U'A' + U'a';
    if ((c >= 0x0620 && c <= 0x064A) || (c >= 0x0672 && c <= 0x06D3) || (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z'))
        return c;
    // Whatever is left separates words, so "Al-Baqarah" gives "al" and "baqarah".
    return kSpace;
}

std::vector<std::u32string> wordsOf(const QString& text, bool superscriptAlef)
{
    std::vector<std::u32string> words;
    std::u32string current;
    for (const char32_t c : text.toStdU32String()) {
        const char32_t folded = foldCodePoint(c, superscriptAlef);
        if (folded == 0)
            continue;
        if (folded == kSpace) {
            if (!current.empty())
                words.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is emptied before the next word.
            current.clear();
        } else {
            current.push_back(folded);
        }
    }
    if (!current.empty())
        words.push_back(std::move(current));
    return words;
}

// Expects folded words: the Arabic entry ends in 0x0647 because a final 0x0629 has already become
// that. A text of this word alone yields an empty list.
std::vector<std::u32string> dropSurahWord(std::vector<std::u32string> words)
{
    static const std::u32string surahWords[] = {U"\u0633\u0648\u0631\u0647", U"surah", U"sura", U"surat"};
    if (!words.empty() && std::find(std::begin(surahWords), std::end(surahWords), words.front()) != std::end(surahWords))
        words.erase(words.begin());
    return words;
}

// Words are joined without a separator, so "ya sin" and "yasin" share a key.
std::u32string keyOf(const std::vector<std::u32string>& words, bool dropArticle)
{
    std::u32string key;
    for (const std::u32string& word : words) {
        size_t start = 0;
        // The length test leaves at least two letters after the article, so a key built from words
        // is never empty.
        if (dropArticle && word.size() >= 4 && word[0] == kAlef && word[1] == kLam)
            start = 2;
        char32_t previous = 0;
        for (size_t i = start; i < word.size(); ++i) {
            const char32_t c = word[i];
            // Doubled Latin letters count once ("Baqqarah" finds "Baqarah").
            const bool repeatedLatin = c >= U'a' && c <= U'z' && i > start && c == previous;
            previous = c;
            if (!repeatedLatin)
                key.push_back(c);
        }
    }
    return key;
}

bool startsWith(const std::u32string& text, const std::u32string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

std::optional<SurahNameMatcher::Query> SurahNameMatcher::Query::parse(const QString& text)
{
    const std::vector<std::u32string> words = dropSurahWord(wordsOf(text, true));
    if (words.empty())
        return std::nullopt;
    Query query;
    if (words.size() == 1 && std::all_of(words[0].begin(), words[0].end(), [](char32_t c) { return c >= U'0' && c <= U'9'; })) {
        bool ok = false;
        // A digit string too large for int fails here and is matched as text instead.
        const int number = QString::fromStdU32String(words[0]).toInt(&ok);
        if (ok) {
            query.m_number = number;
            return query;
        }
    }
    query.m_key = keyOf(words, false);
    query.m_bareKey = keyOf(words, true);
    return query;
}

std::optional<SurahNameMatcher::Rank> SurahNameMatcher::Query::rankWords(const std::vector<std::u32string>& words) const
{
    if (words.empty())
        return std::nullopt;
    const std::u32string k = keyOf(words, false);
    const std::u32string b = keyOf(words, true);
    // Comparing like with like lets a query typed without the article equal a name that has it,
    // through the bare keys.
    if (k == m_key || b == m_bareKey)
        return Rank::exact;
    if (startsWith(k, m_key) || startsWith(b, m_bareKey))
        return Rank::prefix;
    if (k.find(m_key) != std::u32string::npos || b.find(m_bareKey) != std::u32string::npos)
        return Rank::contained;
    return std::nullopt;
}

std::optional<SurahNameMatcher::Rank> SurahNameMatcher::Query::rank(int number, const QStringList& names) const
{
    if (m_number) {
        if (number == *m_number)
            return Rank::exact;
        // Typing 2 gives surah 2 as exact and 20 to 29 as prefix; 12 does not match.
        if (QString::number(number).startsWith(QString::number(*m_number)))
            return Rank::prefix;
        return std::nullopt;
    }
    std::optional<Rank> best;
    for (const QString& name : names) {
        std::vector<bool> variants{true};
        // A name with a superscript alef is tried with a full alef and then with none, since
        // people type either.
        if (name.contains(QChar(0x0670)))
            variants.push_back(false);
        for (const bool superscriptAlef : variants) {
            const std::optional<Rank> rank = rankWords(dropSurahWord(wordsOf(name, superscriptAlef)));
            // The smaller Rank is the better one, so the order of the enumerators matters here.
            if (rank && (!best || *rank < *best))
                best = rank;
            if (best == Rank::exact)
                return best;
        }
    }
    return best;
}

} // namespace mushafcore
