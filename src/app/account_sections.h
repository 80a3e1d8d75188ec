#pragma once
// The sections account sync carries, registered by the root: each feature that
// syncs provides the bridge of its own section, and this table puts them in the
// account's encoding order.

#include "content/live/account_fields.h"

namespace zorva {

// The 24 bridges in encoding order.
const AccountSections& accountSections();
const SectionBridge* accountSection(const QString& section);

} // namespace zorva
