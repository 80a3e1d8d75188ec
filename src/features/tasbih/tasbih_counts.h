#pragma once
// What the profile statistics read of a profile's "tasbih" tool data without a
// counter open: the lifetime number of taps, and the taps of each day of the
// counter's history ("history" → "days" → day key → {"t": taps}).

#include "utils/json.h"

#include <QString>

#include <map>

namespace zorva {

// "lifetime" when it is an integer of at least 0; else the sum of the "total"s of
// the tallies that are objects (a total below 0 or not a number counts 0); else 0.
qint64 tasbihLifetimeOf(const Json& section);

// The taps of each valid day key of a history ("t" truncated; below 0 or not a number: 0).
std::map<QString, qint64> tasbihTapsPerDay(const Json& history);

} // namespace zorva
