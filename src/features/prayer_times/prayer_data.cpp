/*
 * Finds the cycle event that a moment falls in and the one after it, skipping times the day lacks.
 */
#include "features/prayer_times/prayer_data.h"

namespace zorva {

PrayerData::CycleMoment PrayerData::cycleCurrent(const QDateTime& now) const
{
    std::optional<CycleMoment> current;
    for (PrayerEvent event : kPrayerCycle) {
        const auto at = timeOf(times, event);
        // Later matches overwrite earlier ones, so the last passed event in kPrayerCycle order
        // wins.
        if (at && !(now < *at))
            current = CycleMoment{*at, event};
    }
    if (current)
        return *current;
    const auto isha = timeOf(times, PrayerEvent::isha);
    // Without isha the result carries an invalid time.
    return {isha ? isha->addSecs(-24 * 3600) : QDateTime(), PrayerEvent::isha};
}

PrayerData::CycleMoment PrayerData::cycleNext(const QDateTime& now) const
{
    for (PrayerEvent event : kPrayerCycle) {
        const auto at = timeOf(times, event);
        if (at && now < *at)
            return {*at, event};
    }
    return {nextFajr, PrayerEvent::fajr};
}

} // namespace zorva
