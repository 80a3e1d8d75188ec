/*
 * Keeps a few settings as keys of one JSON section belonging to the active profile. Getters fetch
 * the whole section and pick out one value; setters hand over a transform that edits the section.
 * The active profile is looked up anew on each call, so nothing is cached here between calls.
 */
#include "features/tasmee/tasmee_store.h"

#include "profiles/profile_tool_data.h"
#include "utils/json.h"

#include <algorithm>
#include <climits>

namespace zorva {

namespace {

QCoro::Task<Json> tasmeeSettingsRead(ProfileToolData& profiles)
{
    const std::optional<QString> id = profiles.activeId();
    if (!id)
        co_return Json::object();
    Json section = co_await profiles.readToolData(*id, TasmeeStore::kSection);
    co_return section;
}

QCoro::Task<> tasmeeSettingsWrite(ProfileToolData& profiles, const char* key, Json value)
{
    const std::optional<QString> id = profiles.activeId();
    if (!id)
        co_return;
    // The transform owns copies of the key and value, so it doesn't depend on the caller's pointer
    // when it runs. A section that isn't an object is replaced by an empty one, since named keys
    // need an object.
    ProfileToolData::Transform change = [name = std::string(key), value](Json section) {
        if (!section.is_object())
            section = Json::object();
        section[name] = value;
        return section;
    };
    QCoro::Task<> writing = profiles.updateToolData(*id, TasmeeStore::kSection, std::move(change));
    co_await std::move(writing);
}

// Page 0 becomes 1 and page 700 becomes 604. Clamping in 64 bits before narrowing keeps a huge
// stored number from wrapping into the valid range.
int tasmeeClampPage(qint64 page) { return int(std::clamp<qint64>(page, TasmeeStore::kFirstPage, TasmeeStore::kLastPage)); }

} // namespace

QCoro::Task<int> TasmeeStore::pageRead(ProfileToolData& profiles)
{
    const Json section = co_await tasmeeSettingsRead(profiles);
    co_return tasmeeClampPage(jsonInt(section, "page").value_or(kFirstPage));
}

QCoro::Task<> TasmeeStore::recordPage(ProfileToolData& profiles, int page)
{
    QCoro::Task<> writing = tasmeeSettingsWrite(profiles, "page", Json(tasmeeClampPage(page)));
    co_await std::move(writing);
}

QCoro::Task<int> TasmeeStore::timerSeconds(ProfileToolData& profiles)
{
    const Json section = co_await tasmeeSettingsRead(profiles);
    const qint64 seconds = jsonInt(section, "timerSeconds").value_or(kDefaultTimerSeconds);
    // Only fitted to int, so zero and negative values come back unchanged.
    co_return int(std::clamp<qint64>(seconds, INT_MIN, INT_MAX));
}

QCoro::Task<bool> TasmeeStore::autoNextPage(ProfileToolData& profiles)
{
    const Json section = co_await tasmeeSettingsRead(profiles);
    co_return jsonBool(section, "autoNextPage").value_or(true);
}

QCoro::Task<> TasmeeStore::setTimerSeconds(ProfileToolData& profiles, int seconds)
{
    QCoro::Task<> writing = tasmeeSettingsWrite(profiles, "timerSeconds", Json(seconds));
    co_await std::move(writing);
}

QCoro::Task<> TasmeeStore::setAutoNextPage(ProfileToolData& profiles, bool flag)
{
    QCoro::Task<> writing = tasmeeSettingsWrite(profiles, "autoNextPage", Json(flag));
    co_await std::move(writing);
}

} // namespace zorva
