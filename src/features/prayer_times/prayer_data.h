#pragma once
// One day's prayer data: the day's eight times, the next day's fajr and the end
// of maghrib's time.

#include "features/prayer_times/prayer_event.h"

namespace zorva {

struct PrayerData {
    PrayerTimesMap times;
    QDateTime nextFajr;
    QDateTime lastThird;
    QDateTime maghribEnd;

    struct CycleMoment {
        QDateTime at;
        PrayerEvent event;
        bool operator==(const CycleMoment&) const = default;
    };

    // True from the next day's fajr on.
    bool isExpiredAt(const QDateTime& t) const { return !(t < nextFajr); }
    // The last prayer-cycle event at or before now; before the day's fajr, the
    // previous evening's isha (this isha less 24 hours).
    CycleMoment cycleCurrent(const QDateTime& now) const;
    // The first prayer-cycle event after now; after isha, the next day's fajr.
    CycleMoment cycleNext(const QDateTime& now) const;

    bool operator==(const PrayerData&) const = default;
};

} // namespace zorva
