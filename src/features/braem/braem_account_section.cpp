/*
 * Builds the "braem" section as a bridge with a single field, tying pref_braem_children_v1 to the
 * name "children".
 */
#include "features/braem/braem_account_section.h"

#include "content/live/account_fields.h"

namespace zorva {

std::unique_ptr<SectionBridge> braemAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"braem"_qs, std::vector<Field>{itemsField(u"pref_braem_children_v1"_qs, "children")});
}

} // namespace zorva
