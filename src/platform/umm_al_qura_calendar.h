#pragma once
// The Hijri calendar facility: the published Umm al-Qura calendar from 1356 AH
// (14 March 1937) to 1500 AH (16 November 2077), as a table of month lengths.
// Outside that range every conversion answers nothing.

#include <QDate>
#include <QString>

#include <optional>

namespace zorva {

struct HijriDate {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;
    int weekday = 0; // 1 = Monday .. 7 = Sunday

    bool operator==(const HijriDate&) const = default;
};

namespace UmmAlQuraCalendar {
inline constexpr int kFirstYear = 1356;
inline constexpr int kLastYear = 1500;

// First and last Gregorian days of the table.
QDate firstDate();
QDate lastDate();

std::optional<HijriDate> fromGregorian(const QDate& date);
// The Gregorian day of (year, month, day); a day beyond the month's length runs
// into the following days, as day 1 plus (day - 1) days.
std::optional<QDate> toGregorian(int year, int month, int day);
// 29 or 30 (one month of the table, Sha'ban 1364, has 28).
std::optional<int> daysInMonth(int year, int month);
// The month's long name in the language ("ar" Arabic, anything else English).
QString monthName(int month, const QString& languageCode);
} // namespace UmmAlQuraCalendar

} // namespace zorva
