/*
 * Turns Gregorian days into Hijri ones and back, adding the user's offset before the table lookup
 * and subtracting it after the reverse lookup so that the two directions agree.
 */
#include "features/prayer_times/app_hijri.h"

#include "features/prayer_times/prayer_settings.h"
#include "utils/clock.h"

namespace zorva {

QDate AppHijri::shift(const QDate& date) const
{
    return date.addDays(m_settings.hijriOffset());
}

std::optional<HijriDate> AppHijri::fromDate(const QDate& date) const
{
    return UmmAlQuraCalendar::fromGregorian(shift(date));
}

std::optional<QDate> AppHijri::toGregorian(int hijriYear, int hijriMonth, int hijriDay) const
{
    const auto date = UmmAlQuraCalendar::toGregorian(hijriYear, hijriMonth, hijriDay);
    if (!date)
        return std::nullopt;
    // With an offset of 1, fromDate looks up the day after its input, so the day found here moves
    // back by one.
    return date->addDays(-m_settings.hijriOffset());
}

std::optional<int> AppHijri::daysInMonth(int hijriYear, int hijriMonth) const
{
    return UmmAlQuraCalendar::daysInMonth(hijriYear, hijriMonth);
}

std::optional<HijriDate> AppHijri::now(const Clock& clock) const
{
    return fromDate(clock.now().toLocalTime().date());
}

bool isSacredHijriMonth(int month)
{
    return month == 11 || month == 12 || month == 1 || month == 7;
}

} // namespace zorva
