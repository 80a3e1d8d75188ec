/*
 * Turns typed text into a normalised phrase and a list of words, and tests both against keys
 * already in the same normal form. A key that holds the phrase passes at once; otherwise no word
 * may be missing from it.
 */
#include "features/search/search_query.h"

#include "utils/arabic_text.h"

namespace zorva {

namespace {

// "ال": alef then lam.
constexpr QStringView kArticle = u"\u0627\u0644";
// The article plus at least three letters.
constexpr qsizetype kShortestWithArticle = 5;

} // namespace

bool SearchQuery::Token::matchesIn(QStringView key) const
{
    return key.contains(text) || (withoutArticle && key.contains(*withoutArticle));
}

std::optional<SearchQuery> SearchQuery::parse(QStringView raw)
{
    const QString normalized = ArabicText::normalizeForSearch(raw).trimmed();
    if (normalized.size() < 2)
        return std::nullopt;
    SearchQuery query;
    query.m_raw = raw.toString();
    query.m_normalized = normalized;
    const QStringList words = normalized.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        Token token{word, std::nullopt};
        // A five-letter word such as العلم leaves three letters, علم, as its second form; the
        // four-letter الحج would leave two and keeps its full form alone.
        if (word.size() >= kShortestWithArticle && QStringView(word).startsWith(kArticle))
            token.withoutArticle = word.mid(kArticle.size());
        query.m_tokens.append(std::move(token));
    }
    return query;
}

bool SearchQuery::isPhraseMatch(QStringView key) const
{
    return key.contains(m_normalized);
}

bool SearchQuery::matches(QStringView key) const
{
    if (isPhraseMatch(key))
        return true;
    // Without this check an empty word list would run through the loop untested and match any key.
    if (m_tokens.isEmpty())
        return false;
    for (const Token& token : m_tokens) {
        if (!token.matchesIn(key))
            return false;
    }
    return true;
}

} // namespace zorva
