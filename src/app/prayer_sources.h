#pragma once
// What the status item, the widget feed and the menu-bar clock read of the
// prayer times: the chosen place, the alert settings' adhan shifts and one day's
// times for a place.

#include "features/prayer_times/prayer_data.h"
#include "features/prayer_times/prayer_place.h"

#include <QTimeZone>

#include <functional>
#include <optional>

namespace zorva {

class PrayerAlertSettings;
class PrayerSettings;

// The prayer data of the local calendar day of `now` at a place; nothing when
// the day cannot be computed.
using PrayerDayLoader = std::function<std::optional<PrayerData>(const PrayerPlace& place, const QDateTime& now)>;

struct PrayerSources {
    PrayerSettings& prayerSettings;
    PrayerAlertSettings& alertSettings;
    PrayerDayLoader loadDay;
    // Local calendar days are days in this zone.
    QTimeZone zone = QTimeZone::systemTimeZone();
};

} // namespace zorva
