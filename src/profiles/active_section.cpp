/*
 * Reads a section for the profile active at the call and replaces anything but an object with an
 * empty one.
 */
#include "profiles/active_section.h"

#include "profiles/profile_tool_data.h"

namespace zorva {

QCoro::Task<Json> readActiveSection(ProfileToolData& profiles, QString section)
{
    // Taken before the await, so a profile switch during the read does not change whose section is
    // returned.
    const std::optional<QString> profile = profiles.activeId();
    if (!profile)
        co_return Json::object();
    QCoro::Task<Json> reading = profiles.readToolData(*profile, section);
    Json stored = co_await std::move(reading);
    co_return stored.is_object() ? std::move(stored) : Json::object();
}

} // namespace zorva
