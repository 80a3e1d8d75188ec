/*
 * Builds the bridge that ties the "saved" key of the propheticMedicine section to one named
 * account field, with uniteValues as the rule for joining two values.
 */
#include "features/prophetic_medicine/prophetic_medicine_account_section.h"

#include "content/live/account_fields.h"

namespace zorva {

std::unique_ptr<SectionBridge> propheticMedicineAccountSection()
{
    using namespace AccountFields;
    const Unite values = [](const Json& l, const Json& r) { return uniteValues(l, r); };
    return std::make_unique<FieldBridge>(
        u"propheticMedicine"_qs,
        std::vector<Field>{jsonTextField(u"pref_prophetic_medicine_saved_v1"_qs, "saved", values)});
}

} // namespace zorva
