#pragma once
// One made-up prayer day for card and countdown tests: fajr 05:00, sunrise 06:20,
// dhuhr 12:00, asr 15:30, maghrib 18:00 (window to 19:20), isha 19:30, the
// middle of the night 23:30, the last third 01:20 and the next fajr 05:01, in UTC.

#include "features/prayer_times/prayer_data.h"

#include <QDate>
#include <QDateTime>

namespace zorva::test {

// 2026-03-04 is a Wednesday; 2026-03-06 a Friday.
inline const QDate kPrayerWednesday(2026, 3, 4);
inline const QDate kPrayerFriday(2026, 3, 6);

inline QDateTime prayerAt(const QDate& date, int h, int m, int dayOffset = 0)
{
    return QDateTime(date.addDays(dayOffset), QTime(h, m), Qt::UTC);
}

inline PrayerData prayerDayOn(const QDate& date)
{
    using E = PrayerEvent;
    PrayerData d;
    d.times = {{E::fajr, prayerAt(date, 5, 0)},      {E::sunrise, prayerAt(date, 6, 20)},
               {E::dhuhr, prayerAt(date, 12, 0)},    {E::asr, prayerAt(date, 15, 30)},
               {E::maghrib, prayerAt(date, 18, 0)},  {E::isha, prayerAt(date, 19, 30)},
               {E::midnight, prayerAt(date, 23, 30)}, {E::lastThird, prayerAt(date, 1, 20, 1)}};
    d.nextFajr = prayerAt(date, 5, 1, 1);
    d.lastThird = prayerAt(date, 1, 20, 1);
    d.maghribEnd = prayerAt(date, 19, 20);
    return d;
}

} // namespace zorva::test
