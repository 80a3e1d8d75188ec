/*
 * Builds the sync bridge for memorization plans, with one items field over a single preference
 * key's "plans" list.
 */
#include "features/memorization/memorization_account_section.h"

#include "content/live/account_fields.h"

namespace zorva {

std::unique_ptr<SectionBridge> hifzScheduleAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"hifzSchedule"_qs, std::vector<Field>{itemsField(u"pref_memorization_plan_v1"_qs, "plans")});
}

} // namespace zorva
