/*
 * Gives account sync a FieldBridge with one JSON text field, which ties the stored preference to
 * the name "years".
 */
#include "features/ramadan_qada/ramadan_qada_account_section.h"

#include "content/live/account_fields.h"

namespace zorva {

std::unique_ptr<SectionBridge> ramadanQadaAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"ramadanQada"_qs, std::vector<Field>{jsonTextField(u"pref_ramadan_qada_records_v1"_qs, "years")});
}

} // namespace zorva
