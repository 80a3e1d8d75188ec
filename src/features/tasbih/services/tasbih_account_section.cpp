/*
 * Builds the bridge between separately stored preference values and the members of one "tasbih"
 * section. Each field pairs a storage key with a member name, and those names match the ones
 * TasbihStore writes in its snapshot.
 */
#include "features/tasbih/services/tasbih_account_section.h"

#include "content/live/account_fields.h"

namespace zorva {

std::unique_ptr<SectionBridge> tasbihAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"tasbih"_qs, std::vector<Field>{objectsField(u"pref_tasbih_state"_qs, "tallies"),
                                         stringField(u"pref_tasbih_last_dhikr"_qs, "last"),
                                         itemsField(u"pref_tasbih_custom_dhikr"_qs, "customs"),
                                         objectField(u"pref_tasbih_history_v1"_qs, "history"),
                                         intField(u"pref_stats_tasbih_total_v1"_qs, "lifetime")});
}

} // namespace zorva
