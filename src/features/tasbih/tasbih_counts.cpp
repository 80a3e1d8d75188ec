#include "features/tasbih/tasbih_counts.h"

#include "utils/day_key.h"

#include <cmath>

namespace zorva {

namespace {
// A number not below 0, truncated; anything else 0.
qint64 wholeOf(const Json& value)
{
    if (!value.is_number())
        return 0;
    const double number = value.get<double>();
    return number >= 0 ? qint64(std::trunc(number)) : 0;
}
} // namespace

qint64 tasbihLifetimeOf(const Json& section)
{
    if (!section.is_object())
        return 0;
    if (const auto lifetime = section.find("lifetime");
        lifetime != section.end() && lifetime->is_number_integer() && lifetime->get<qint64>() >= 0)
        return lifetime->get<qint64>();
    const auto tallies = section.find("tallies");
    if (tallies == section.end() || !tallies->is_object())
        return 0;
    qint64 total = 0;
    for (const auto& [key, tally] : tallies->items())
        if (tally.is_object() && tally.contains("total"))
            total += wholeOf(tally["total"]);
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
        taps[dayName] = day.contains("t") ? wholeOf(day["t"]) : 0;
    }
    return taps;
}

} // namespace zorva
