/*
 * Turns a stored section into a list of queries and back. Reading goes straight through the list
 * filter, while add and clear pass updateToolData a function that receives the current section and
 * returns the changed one. The new list is thus built from the section as it stands at the update,
 * not from a list read earlier.
 */
#include "features/hadith_check/hadith_check_history.h"

#include "profiles/profile_tool_data.h"
#include "utils/json.h"

#include <memory>

namespace zorva {

namespace {

QStringList hadithCheckRecentOf(const Json& section)
{
    QStringList items;
    const auto recent = section.find("recent");
    if (recent == section.end() || !recent->is_array())
        return items;
    for (const Json& item : *recent) {
        // Entries that are not strings, or are blank, are skipped before the limit is counted, so
        // they take no place from usable ones.
        if (!item.is_string())
            continue;
        const QString text = fromStd(item.get<std::string>());
        if (text.trimmed().isEmpty())
            continue;
        items << text;
        if (items.size() == HadithCheckHistory::kMaxItems)
            break;
    }
    return items;
}

Json hadithCheckWithRecent(Json section, const QStringList& items)
{
    // Only an object can take the "recent" key, so any other value is replaced by an empty object.
    if (!section.is_object())
        section = Json::object();
    Json recent = Json::array();
    for (const QString& item : items)
        recent.push_back(toStd(item));
    section["recent"] = std::move(recent);
    return section;
}

} // namespace

HadithCheckHistory::HadithCheckHistory(ProfileToolData& profiles, QString profileId)
    : m_profiles(profiles), m_profileId(std::move(profileId))
{
}

QCoro::Task<QStringList> HadithCheckHistory::load()
{
    QCoro::Task<Json> reading = m_profiles.readToolData(m_profileId, kSection);
    const Json section = co_await std::move(reading);
    QStringList items = hadithCheckRecentOf(section);
    co_return items;
}

QCoro::Task<QStringList> HadithCheckHistory::add(QString query)
{
    const QString trimmed = query.trimmed();
    const QString key = trimmed.toLower();
    // The update function must return the section, so the list leaves it through this pointer,
    // which the function and the coroutine share.
    auto written = std::make_shared<QStringList>();
    QCoro::Task<> updating = m_profiles.updateToolData(m_profileId, kSection, [trimmed, key, written](Json current) {
        QStringList items{trimmed};
        for (const QString& item : hadithCheckRecentOf(current))
            if (item.trimmed().toLower() != key)
                items << item;
        // With 12 stored queries and a new one there are 13, and the last, the oldest, is dropped.
        items = items.mid(0, kMaxItems);
        *written = items;
        return hadithCheckWithRecent(std::move(current), items);
    });
    co_await std::move(updating);
    QStringList items = *written;
    co_return items;
}

QCoro::Task<> HadithCheckHistory::clear()
{
    QCoro::Task<> updating = m_profiles.updateToolData(
        m_profileId, kSection, [](Json current) { return hadithCheckWithRecent(std::move(current), {}); });
    co_await std::move(updating);
}

} // namespace zorva
