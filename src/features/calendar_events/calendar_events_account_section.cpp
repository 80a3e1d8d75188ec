#include "features/calendar_events/calendar_events_account_section.h"

#include "content/live/account_fields.h"

namespace zorva {
namespace AccountFields {
namespace {

// An appointment for the account: over its base, the lead times worked out again
// only when its lead changed.
Json mergeEvent(const Json& item, const std::optional<Json>& base)
{
    Json result = fieldOverlay(base.value_or(Json::object()), item);
    result.erase("editedAt");
    const auto repeat = fieldAt(item, "repeat");
    const bool yearly = repeat && *repeat == "yearly";
    const Json lead = fieldAt(item, "lead").value_or(Json(nullptr));
    if (base && jsonBytes(fieldAt(*base, "lead").value_or(Json(nullptr))) == jsonBytes(lead)) {
        result["yearly"] = yearly;
        return result;
    }
    result["leadDays"] = lead == "dayBefore" ? 1 : 0;
    result["leadHours"] = lead == "hourBefore" ? 1 : 0;
    result["yearly"] = yearly;
    return result;
}

} // namespace
} // namespace AccountFields

std::unique_ptr<SectionBridge> calendarEventsAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"calendarEvents"_qs, std::vector<Field>{itemsField(u"pref_calendar_events_v1"_qs, "events", {}, mergeEvent)});
}

} // namespace zorva
