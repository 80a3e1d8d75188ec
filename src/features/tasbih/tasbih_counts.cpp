/*
 * Reads two figures straight from stored JSON, the lifetime taps and the taps per day, and keeps
 * no state. Both functions check the shape before going in, so malformed data gives 0 or an empty
 * map.
 */
#include "features/tasbih/tasbih_counts.h"

#include "utils/day_key.h"

#include <cmath>
#include <limits>

namespace zorva {

namespace {
// A number not below 0, truncated; anything else 0.
qint64 wholeOf(const Json& value)
{
    return std::max<qint64>(0, jsonIntegral<qint64>(value, JsonWhole::Truncate).value_or(0));
}
} // namespace

qint64 tasbihLifetimeOf(const Json& section)
{
    if (!section.is_object())
        return 0;
    // A lifetime of -1 falls through to the sum of the tallies instead of counting as 0.
    if (const auto lifetime = jsonInt(section, "lifetime"); lifetime && *lifetime >= 0)
        return *lifetime;
    const auto tallies = section.find("tallies");
    if (tallies == section.end() || !tallies->is_object())
        return 0;
    qint64 total = 0;
    for (const auto& [key, tally] : tallies->items())
        if (tally.is_object() && tally.contains("total"))
            // Saturates: two stored totals near the top of a qint64 must not overflow.
            total += std::min(wholeOf(tally["total"]), std::numeric_limits<qint64>::max() - total);
    return total;
}

std::map<QString, qint64> tasbihTapsPerDay(const Json& history)
{
    std::map<QString, qint64> taps;
    if (!history.is_object() || !history.contains("days") || !history["days"].is_object())
        return taps;
    for (const auto& [key, day] : history["days"].items()) {
        const QString dayName = fromStd(key);
        if (!dayOf(dayName) || !day.is_object())
            continue;
        // A valid day without "t" stays in the map with 0, so its key still shows that the day was
        // recorded.
        taps[dayName] = day.contains("t") ? wholeOf(day["t"]) : 0;
    }
    return taps;
}

} // namespace zorva
