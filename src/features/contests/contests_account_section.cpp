/*
 * Ties the account field pref_contest_show_me to the boolean showMe, the key the contest store
 * reads, through a one-field bridge.
 */
#include "features/contests/contests_account_section.h"

#include "content/live/account_fields.h"

namespace zorva {

std::unique_ptr<SectionBridge> contestsAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"contests"_qs, std::vector<Field>{boolField(u"pref_contest_show_me"_qs, "showMe")});
}

} // namespace zorva
