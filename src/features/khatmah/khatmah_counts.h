#pragma once
// The number of completed khatmahs in a profile's "khatmahs" tool data, as the
// profile statistics read it for any profile: the archived rounds of deleted
// khatmahs plus, for each khatmah, its completed rounds and 1 when it is done.

#include "features/khatmah/khatmah.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QString>

namespace zorva {

class ProfileToolData;

// Throws KhatmahFormatError when a khatmah object holds a present, non-null value
// of a type its key does not accept.
qint64 khatmahCompletedCount(const Json& section);

// The count of a profile's section, read from its tool data.
QCoro::Task<qint64> khatmahsCompletedOf(ProfileToolData& profiles, QString profileId);

} // namespace zorva
