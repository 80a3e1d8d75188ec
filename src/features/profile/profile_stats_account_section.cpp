/*
 * Maps the stats section to two account fields, a counter and the day of each set. The days go
 * through mergeSetDays in both directions, so the later day of a set wins and malformed entries
 * drop out.
 */
#include "features/profile/profile_stats_account_section.h"

#include "content/live/account_fields.h"
#include "features/profile/profile_stats.h"

namespace zorva {
namespace AccountFields {
namespace {

Field setDaysField()
{
    const std::string local = "adhkarSets";
    return Field{u"pref_adhkar_completed_days"_qs,
                 [local](const Json& section, const std::optional<Json>& base,
                         const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value || !value->is_object())
                         return std::nullopt;
                     return fieldTextValue(ProfileStats::mergeSetDays(*value, base.value_or(Json(nullptr))));
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) {
                     section[local] = ProfileStats::mergeSetDays(fieldAt(section, local).value_or(Json(nullptr)), incoming);
                 },
                 [](const Json& localValue, const Json& remote) -> std::optional<Json> {
                     // Both sides are compared in the same cleaned, sorted form, so key order
                     // alone is no difference. Local 2024-03-05 against remote 2024-03-01 for one
                     // set returns the union; the other way round the union equals the remote and
                     // no value is returned.
                     const QString united = text(ProfileStats::mergeSetDays(localValue, remote));
                     if (united == text(ProfileStats::mergeSetDays(remote, Json(nullptr))))
                         return std::nullopt;
                     return Json(toStd(united));
                 }};
}

} // namespace
} // namespace AccountFields

std::unique_ptr<SectionBridge> statsAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"stats"_qs, std::vector<Field>{intField(u"pref_stats_adhkar_said_v1"_qs, "adhkarSaid"), setDaysField()});
}

} // namespace zorva
