/*
 * Builds a section bridge from three fields, each tying a preference key to a member of the
 * section. Two fields come from shared helpers. The log has its own, whose reader weighs the
 * counts against the base before making the text.
 */
#include "features/worship_tracker/worship_tracker_account_section.h"

#include "content/live/account_fields.h"

namespace zorva {
namespace AccountFields {
namespace {

Field worshipLogField()
{
    const std::string local = "log";
    return Field{u"pref_worship_tracker_log_v1"_qs,
                 [local](const Json& section, const std::optional<Json>& base,
                         const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     // A log that is absent or not an object gives no value at all, which differs
                     // from an empty log.
                     if (!value || !value->is_object())
                         return std::nullopt;
                     const Json baseLog = map(base.value_or(Json(nullptr)));
                     Json result = Json::object();
                     for (const auto& [day, items] : value->items()) {
                         Json copied = Json::object();
                         if (items.is_object()) {
                             const Json baseItems = fieldAt(baseLog, day).value_or(Json::object());
                             for (const auto& [item, count] : items.items()) {
                                 const auto baseCount = fieldAt(baseItems, item);
                                 const bool positive = count.is_number() && count.get<double>() > 0;
                                 // A count above zero both here and in the base goes out with the
                                 // base's number: 5 here against 3 there gives 3, so the item
                                 // reads as unchanged. A move to or from zero still shows, as 0
                                 // against 3.
                                 if (positive && baseCount && baseCount->is_number() && baseCount->get<double>() > 0)
                                     copied[item] = *baseCount;
                                 else
                                     copied[item] = count;
                             }
                         }
                         // A day whose value is not an object is kept, as an empty object.
                         result[day] = copied;
                     }
                     return fieldTextValue(result);
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) { section[local] = map(incoming); },
                 {}};
}

} // namespace
} // namespace AccountFields

std::unique_ptr<SectionBridge> worshipTrackerAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"worshipTracker"_qs,
        std::vector<Field>{objectField(u"pref_worship_tracker_settings_v1"_qs, "settings"),
                           itemsField(u"pref_worship_tracker_custom_v1"_qs, "custom"), worshipLogField()});
}

} // namespace zorva
