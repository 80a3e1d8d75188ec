/*
 * Builds a section bridge with one JSON text field, "favorites", kept under tadabbur_favorites_v1,
 * whose two sides are united by uniteValues with its last argument true.
 */
#include "features/tadabbur/tadabbur_account_section.h"

#include "content/live/account_fields.h"

namespace zorva {

std::unique_ptr<SectionBridge> tadabburAccountSection()
{
    using namespace AccountFields;
    const Unite sortedValues = [](const Json& l, const Json& r) { return uniteValues(l, r, true); };
    return std::make_unique<FieldBridge>(
        u"tadabbur"_qs, std::vector<Field>{jsonTextField(u"tadabbur_favorites_v1"_qs, "favorites", sortedValues)});
}

} // namespace zorva
