#pragma once
// The one order of version texts: dot-separated numbers compared in turn, with
// a build suffix after "+" ignored.

#include <QString>

namespace zorva {

// -1 when a comes before b, 1 when after, 0 when they are equal in this order.
// A missing or non-numeric part counts as 0.
int compareVersions(const QString& a, const QString& b);

} // namespace zorva
