/*
 * Turns events into names and back through one table indexed by the enum's value, and reads one
 * event's time from a day's map.
 */
#include "features/prayer_times/prayer_event.h"

namespace zorva {

namespace {
const std::array<const char*, 8> kNames = {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha", "midnight", "lastThird"};
}

QString toName(PrayerEvent event)
{
    return QString::fromLatin1(kNames[std::size_t(event)]);
}

std::optional<PrayerEvent> prayerEventFromName(const QString& name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == QLatin1String(kNames[i]))
            return PrayerEvent(i);
    }
    return std::nullopt;
}

std::optional<QDateTime> timeOf(const PrayerTimesMap& times, PrayerEvent event)
{
    const auto it = times.find(event);
    // An entry that holds an invalid date-time counts as absent too.
    if (it == times.end() || !it->second.isValid())
        return std::nullopt;
    return it->second;
}

} // namespace zorva
