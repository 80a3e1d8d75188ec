/*
 * Puts range checks in front of AppHijri and the Umm al-Qura table, so conversions outside the
 * supported years give nothing. The two table bounds are the base: the pickable bounds lie
 * kPickInset days inside them, and the Gregorian check and the picker clamp compare against these
 * pairs. Functions that take an AppHijri go through the user's correction; the others read the
 * bare table.
 */
#include "features/calendar/hijri_conversion.h"

#include "features/prayer_times/app_hijri.h"

#include <algorithm>

namespace zorva::HijriConversion {

namespace {

bool isYearMonth(int year, int month)
{
    return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12;
}

// Same year and month, the day moved by the inset, rolling over month ends.
QDate inset(const QDate& date, int sign)
{
    return date.addDays(sign * kPickInset);
}

} // namespace

QDate minGregorian()
{
    static const QDate first = *UmmAlQuraCalendar::toGregorian(kFirstYear, 1, 1);
    return first;
}

QDate maxGregorian()
{
    static const QDate last =
        *UmmAlQuraCalendar::toGregorian(kLastYear, 12, *UmmAlQuraCalendar::daysInMonth(kLastYear, 12));
    return last;
}

QDate firstPickable()
{
    return inset(minGregorian(), 1);
}

QDate lastPickable()
{
    return inset(maxGregorian(), -1);
}

bool isValidGregorian(const QDate& date)
{
    return date.isValid() && !(date < minGregorian()) && !(date > maxGregorian());
}

bool isValidHijri(const AppHijri& hijri, int year, int month, int day)
{
    if (!isYearMonth(year, month) || day < 1)
        return false;
    const std::optional<int> length = hijri.daysInMonth(year, month);
    return length && day <= *length;
}

std::optional<HijriDate> toHijri(const AppHijri& hijri, const QDate& date)
{
    // The table has to hold the corrected day, not the given one: at -1, 14 March 1937 shifts to
    // the 13th and gives nothing. fromDate still takes the unshifted date.
    if (!isValidGregorian(hijri.shift(date)))
        return std::nullopt;
    return hijri.fromDate(date);
}

std::optional<QDate> toGregorian(const AppHijri& hijri, int year, int month, int day)
{
    if (!isValidHijri(hijri, year, month, day))
        return std::nullopt;
    return hijri.toGregorian(year, month, day);
}

int daysInMonth(int year, int month)
{
    if (!isYearMonth(year, month))
        return 0;
    return UmmAlQuraCalendar::daysInMonth(year, month).value_or(0);
}

int clampDay(int year, int month, int day)
{
    const int length = daysInMonth(year, month);
    // std::clamp needs its low bound at or below the high one, so a length of 0 must not reach it.
    return length == 0 ? day : std::clamp(day, 1, length);
}

QDate clampPickable(const QDate& date)
{
    if (date < firstPickable())
        return firstPickable();
    if (date > lastPickable())
        return lastPickable();
    return date;
}

QString monthName(int month, const QString& languageCode)
{
    return UmmAlQuraCalendar::monthName(month, languageCode);
}

} // namespace zorva::HijriConversion
