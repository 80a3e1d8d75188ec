#pragma once
// Hijri dates in the Umm al-Qura calendar, moved by the user's Hijri offset.
// Outside the calendar's table (1356..1500 AH) the answers are empty, never a
// failure that escapes.

#include "platform/umm_al_qura_calendar.h"

#include <optional>

namespace zorva {

class Clock;
class PrayerSettings;

class AppHijri {
public:
    explicit AppHijri(const PrayerSettings& settings) : m_settings(settings) {}

    // The calendar day `hijriOffset` days after the date.
    QDate shift(const QDate& date) const;
    std::optional<HijriDate> fromDate(const QDate& date) const;
    // A day beyond the month's length runs into the following month.
    std::optional<QDate> toGregorian(int hijriYear, int hijriMonth, int hijriDay) const;
    // The calendar's month length; the offset moves dates, not month lengths.
    std::optional<int> daysInMonth(int hijriYear, int hijriMonth) const;
    std::optional<HijriDate> now(const Clock& clock) const;

private:
    const PrayerSettings& m_settings;
};

// Dhu al-Qi'dah, Dhu al-Hijjah, Muharram and Rajab.
bool isSacredHijriMonth(int month);

} // namespace zorva
