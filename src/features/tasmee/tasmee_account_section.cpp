/*
 * Ties three preferences, two integers and a boolean, to the field names they have in the "tasmee"
 * section; a changed key would no longer find the value kept under the old one.
 */
#include "features/tasmee/tasmee_account_section.h"

#include "content/live/account_fields.h"

namespace zorva {

std::unique_ptr<SectionBridge> tasmeeAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"tasmee"_qs, std::vector<Field>{intField(u"pref_quran_tasmee_page_v1"_qs, "page"),
                                         intField(u"pref_tasmee_timer_seconds_v1"_qs, "timerSeconds"),
                                         boolField(u"pref_tasmee_auto_next_page_v1"_qs, "autoNextPage")});
}

} // namespace zorva
