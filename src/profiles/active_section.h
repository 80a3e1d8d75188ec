#pragma once
// The active profile's tool-data section as a JSON object, for stores that read it
// afresh at every call: an empty object without an active profile, and in place
// of a stored value that is not an object.

#include "utils/json.h"

#include <QCoroTask>
#include <QString>

namespace zorva {

class ProfileToolData;

QCoro::Task<Json> readActiveSection(ProfileToolData& profiles, QString section);

} // namespace zorva
