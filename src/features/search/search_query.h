#pragma once
// The matching core of every search over normalised keys: the parsed query, the
// phrase and word rules, one found item, and the two-rank collector with a cap.
// Keys that a query is tested against must come from ArabicText::normalizeForSearch,
// the same normaliser the query goes through. Pure values; no state between searches.

#include <QList>
#include <QString>
#include <QStringView>

#include <any>
#include <optional>

namespace zorva {

class SearchQuery {
public:
    // One word of the normalised query.
    struct Token {
        QString text;
        // The word without a leading "ال" when at least three letters remain, so that
        // a word typed with the article still finds the key that has it without.
        std::optional<QString> withoutArticle;

        bool matchesIn(QStringView key) const;
    };

    // Nothing for a text that is shorter than two characters once normalised.
    static std::optional<SearchQuery> parse(QStringView raw);

    const QString& normalized() const { return m_normalized; }
    // The text as typed; the hadith search applies its own matching rules to it.
    const QString& raw() const { return m_raw; }
    const QList<Token>& tokens() const { return m_tokens; }

    // The key holds the whole normalised query, inside words and across them.
    bool isPhraseMatch(QStringView key) const;
    // The phrase rule, or every word found somewhere in the key, in any order.
    bool matches(QStringView key) const;

private:
    SearchQuery() = default;

    QString m_raw;
    QString m_normalized;
    QList<Token> m_tokens;
};

// The result sections, in the order they are shown.
enum class SearchCategory {
    tool,
    surah,
    ayah,
    hadith,
    encyclopedia,
    prophetStory,
    teachingContent,
    akhlaq,
    khalq,
    seerah,
    fiqh,
    medicine,
    arabicLanguage,
};
inline constexpr int kSearchCategoryCount = int(SearchCategory::arabicLanguage) + 1;

struct SearchHit {
    SearchCategory category = SearchCategory::tool;
    QString title;
    QString subtitle; // empty: no second line
    // What opening the hit needs; its type depends on the category. Shared with the
    // index that produced it, never owned by the hit.
    std::any ref;
};

// Collects one category's hits: strong matches ahead of weak ones, each in the
// order added, never more than `limit` in all. A caller stops scanning once
// isFull(), so a strong match late in the index never displaces an earlier weak one.
template <typename T>
class RankedHits {
public:
    explicit RankedHits(int limit) : m_limit(limit < 0 ? 0 : limit) {}

    int limit() const { return m_limit; }
    bool isFull() const { return m_exact.size() + m_loose.size() >= m_limit; }
    void addExact(T hit)
    {
        if (m_exact.size() < m_limit)
            m_exact.append(std::move(hit));
    }
    void addLoose(T hit)
    {
        if (m_exact.size() + m_loose.size() < m_limit)
            m_loose.append(std::move(hit));
    }
    const QList<T>& exact() const { return m_exact; }
    const QList<T>& loose() const { return m_loose; }
    QList<T> results() const { return m_exact + m_loose; }

private:
    int m_limit;
    QList<T> m_exact;
    QList<T> m_loose;
};

} // namespace zorva
