#pragma once
// Which surahs match what the user typed, and in which order: a surah number or
// any of its names, with or without diacritics, the article or the word for
// surah, in Arabic-Indic or ASCII digits. Exact matches first, then prefixes,
// then names that contain the query; input order within each group.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mushafcore {

class SurahNameMatcher {
public:
    enum class Rank { exact = 0, prefix = 1, contained = 2 };

    class Query {
    public:
        // Nothing when the text holds no words once folded (show everything).
        static std::optional<Query> parse(const QString& text);
        std::optional<Rank> rank(int number, const QStringList& names) const;

    private:
        std::optional<Rank> rankWords(const std::vector<std::u32string>& words) const;

        std::optional<int> m_number;
        std::u32string m_key;
        std::u32string m_bareKey;
    };

    template <typename T>
    static std::vector<T> filter(const QString& query, const std::vector<T>& items,
                                 const std::function<QStringList(const T&)>& names,
                                 const std::function<int(const T&)>& number)
    {
        const std::optional<Query> parsed = Query::parse(query);
        if (!parsed)
            return items;
        std::array<std::vector<T>, 3> groups;
        for (const T& item : items) {
            if (const std::optional<Rank> rank = parsed->rank(number(item), names(item)))
                groups[static_cast<size_t>(*rank)].push_back(item);
        }
        std::vector<T> result;
        for (auto& group : groups)
            result.insert(result.end(), group.begin(), group.end());
        return result;
    }
};

} // namespace mushafcore
