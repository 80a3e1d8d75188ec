/*
 * Moves the whole mark list between memory and the active profile's section, with no merging on
 * the way out. Both directions look up the active profile afresh and do nothing without one.
 */
#include "features/mistakes/word_mistake_store.h"

#include "profiles/profile_tool_data.h"
#include "utils/json.h"

#include <algorithm>
#include <stdexcept>

namespace zorva {

QCoro::Task<WordMistakeMap> WordMistakeStore::read()
{
    const std::optional<QString> id = m_profiles.activeId();
    WordMistakeMap marks;
    if (!id || id->isEmpty())
        co_return marks;
    const Json section = co_await m_profiles.readToolData(*id, kSection);
    const auto words = section.find("words");
    if (words == section.end() || words->is_null())
        co_return marks;
    if (!words->is_array())
        throw std::runtime_error("word mistakes: \"words\" is not a list");
    for (const Json& entry : *words) {
        const std::optional<WordMistake> mistake = WordMistake::fromJson(entry);
        if (!mistake)
            continue;
        const QString key = WordMistake::keyOf(mistake->ref());
        // The linear search keeps the vector in first-marked order. Entries A with n=2, B, then A
        // with n=5 come out as A with n=5, then B.
        auto found = std::find_if(marks.begin(), marks.end(), [&key](const auto& m) { return m.first == key; });
        if (found != marks.end())
            found->second = *mistake;
        else
            marks.emplace_back(key, *mistake);
    }
    co_return marks;
}

QCoro::Task<> WordMistakeStore::write(const WordMistakeMap& marks)
{
    const std::optional<QString> id = m_profiles.activeId();
    if (!id || id->isEmpty())
        co_return;
    Json words = Json::array();
    for (const auto& [key, mistake] : marks)
        words.push_back(mistake.toJson());
    Json section = Json::object();
    section["words"] = std::move(words);
    // The transform ignores the stored section and returns the new one, so the caller must pass
    // the complete list: a mark left out is gone, as is any other key of the section.
    ProfileToolData::Transform replaceAll = [section](Json) { return section; };
    co_await m_profiles.updateToolData(*id, kSection, std::move(replaceAll));
}

} // namespace zorva
