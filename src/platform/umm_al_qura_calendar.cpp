/*
 * Converts between Gregorian and Hijri dates through one sorted list of Julian day numbers, the
 * first day of every month. The list is summed up from the month-length table at first use and
 * then shared by all conversions. A Gregorian date is found in it by binary search, while a Hijri
 * year and month are turned into a position and looked up directly. One extra entry after the last
 * month closes the range, so month lengths and the upper bound need no special case.
 */
#include "platform/umm_al_qura_calendar.h"

#include "l10n/app_localizations.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

namespace zorva {

namespace {

// Month lengths of each year from 1356 AH, one text per year and one digit per
// month: 9 is 29 days, 0 is 30 days, 8 is 28 days.
constexpr std::array<const char*, UmmAlQuraCalendar::kLastYear - UmmAlQuraCalendar::kFirstYear + 1> kMonthLengths = {
    "990909009909", "090909090900", "009099099009", "000909909909", "090909090900",
    "090909090909", "090909090909", "090909090900", "090909080009", "090909090900",
    "090909090909", "090909090909", "090909090900", "090909009009", "090909090909",
    "090990909000", "909090990900", "909090909090", "090909009900", "090909099009",
    "909900090909", "099090900900", "090909090909", "909090909090", "090909090909",
    "090090990909", "090090099090", "909009090909", "090909090909", "090099090009",
    "009909090900", "990909090900", "900909090909", "090909090900", "090909009099",
    "090909090900", "990909090900", "090999090900", "090909099009", "090090990909",
    "090009099090", "909009090909", "090909009090", "909090909009", "009099090900",
    "909090990909", "000909099090", "900090909909", "900900090990", "990090090909",
    "090909090090", "909090909090", "090909099090", "090090909909", "090009090990",
    "909009009099", "099009000909", "909900900900", "990990900090", "909099090090",
    "090909099090", "090900909099", "090900090909", "909090090090", "909909000090",
    "990999000090", "099099900090", "090909909090", "090090990909", "090090900909",
    "909090090090", "990909009009", "099099000900", "909909900900", "900990909090",
    "900909090990", "900090909099", "090090090909", "909090090099", "090909090090",
    "909090909090", "090099090990", "090009909909", "090009090990", "909000909099",
    "090900900909", "909090900909", "090909090900", "909009909090", "900090990990",
    "900090099099", "090009090909", "909009009090", "990909009009", "090990909009",
    "009099090909", "000909909090", "900099090909", "900090909090", "990090900909",
    "099090900090", "909909900900", "090990990090", "009099099009", "009090909900",
    "909009090909", "090909090090", "909909009009", "090990909000", "909099099000",
    "090909909090", "090090990909", "090090909090", "990090090099", "099009090009",
    "909909009009", "090909909009", "090090990909", "009009099090", "909000909909",
    "909000900990", "990900900099", "099090090090", "909909090090", "900990909090",
    "900900909909", "090090090990", "990090009099", "099009009009", "909900909000",
    "990909090900", "909090990900", "900909099090", "900090909909", "090090090990",
    "909090090900", "990909090090", "099090990090", "009909909090", "009090990909",
    "000909099090", "900900990909", "090900909090", "909090909009", "009909909000",
    
};

// Every other date follows from this one by adding month lengths, so a change here shifts the
// whole calendar.
constexpr qint64 kFirstDay = 2428607; // Julian day number of 14 March 1937, 1 Muharram 1356

// Julian day numbers of the first day of every month, plus the day after the table.
const std::vector<qint64>& monthStarts()
{
    // Built once, on the first call; initialization of a local static is thread-safe in C++.
    static const std::vector<qint64> starts = [] {
        std::vector<qint64> out;
        out.reserve(kMonthLengths.size() * 12 + 1);
        qint64 day = kFirstDay;
        // Each row must hold twelve digits, because the loop reads them without checking the
        // length. A wrong digit moves every later month as well.
        for (const char* year : kMonthLengths) {
            for (int m = 0; m < 12; ++m) {
                out.push_back(day);
                const char digit = year[m];
                // '9' gives 20 + 9 = 29 and '8' gives 28, but '0' would give 20, so it is handled
                // apart as 30.
                day += digit == '0' ? 30 : 20 + (digit - '0');
            }
        }
        // The closing entry: 145 years give 1740 month starts and this makes 1741.
        out.push_back(day);
        return out;
    }();
    return starts;
}

// Position of a month in monthStarts(), or nothing outside the table. For 1357, month 3, it is 1 *
// 12 + 2 = 14.
std::optional<std::size_t> monthIndex(int year, int month)
{
    if (year < UmmAlQuraCalendar::kFirstYear || year > UmmAlQuraCalendar::kLastYear || month < 1 || month > 12)
        return std::nullopt;
    return std::size_t(year - UmmAlQuraCalendar::kFirstYear) * 12 + std::size_t(month - 1);
}

} // namespace

QDate UmmAlQuraCalendar::firstDate()
{
    return QDate::fromJulianDay(monthStarts().front());
}

QDate UmmAlQuraCalendar::lastDate()
{
    // back() is the day after the table, hence the step back.
    return QDate::fromJulianDay(monthStarts().back() - 1);
}

std::optional<HijriDate> UmmAlQuraCalendar::fromGregorian(const QDate& date)
{
    const std::vector<qint64>& starts = monthStarts();
    if (!date.isValid())
        return std::nullopt;
    const qint64 day = date.toJulianDay();
    // The upper bound is exclusive, as back() already lies outside. Passing this check also
    // guarantees that the search below finds an entry at or before the day and one after it.
    if (day < starts.front() || day >= starts.back())
        return std::nullopt;
    // upper_bound gives the first month starting after the day, so the one before it contains the
    // day. For 12 April 1937, day 2428636, the starts are 2428607, 2428636, 2428665: the search
    // stops at position 2, and index 1 means month 2 of 1356, day 1.
    const auto next = std::upper_bound(starts.begin(), starts.end(), day);
    const std::size_t index = std::size_t(next - starts.begin()) - 1;
    // Undoes monthIndex(): index 14 is year 1356 + 1 and month 2 + 1. QDate counts weekdays from
    // Monday = 1 to Sunday = 7, as HijriDate does.
    return HijriDate{kFirstYear + int(index / 12), int(index % 12) + 1, int(day - starts[index]) + 1,
                     date.dayOfWeek()};
}

std::optional<QDate> UmmAlQuraCalendar::toGregorian(int year, int month, int day)
{
    const auto index = monthIndex(year, month);
    if (!index)
        return std::nullopt;
    // Year and month are checked, the day is not: it is a plain offset from the month's first day.
    return QDate::fromJulianDay(monthStarts()[*index] + day - 1);
}

std::optional<int> UmmAlQuraCalendar::daysInMonth(int year, int month)
{
    const auto index = monthIndex(year, month);
    if (!index)
        return std::nullopt;
    // The entry after the last month of 1500 is the closing one, so index + 1 always exists here.
    return int(monthStarts()[*index + 1] - monthStarts()[*index]);
}

QString UmmAlQuraCalendar::monthName(int month, const QString& languageCode)
{
    using Name = QString (AppLocalizations::*)() const;
    // Ordered by month number, since the lookup below uses month - 1.
    static const Name names[] = {
        &AppLocalizations::hijriMonth1, &AppLocalizations::hijriMonth2, &AppLocalizations::hijriMonth3,
        &AppLocalizations::hijriMonth4, &AppLocalizations::hijriMonth5, &AppLocalizations::hijriMonth6,
        &AppLocalizations::hijriMonth7, &AppLocalizations::hijriMonth8, &AppLocalizations::hijriMonth9,
        &AppLocalizations::hijriMonth10, &AppLocalizations::hijriMonth11, &AppLocalizations::hijriMonth12,
    };
    if (month < 1 || month > 12)
        return {};
    // The argument is true for every code except "ar", so an unknown or empty code gets the
    // English name.
    return (AppLocalizations::forLanguage(languageCode != QLatin1String("ar")).*names[month - 1])();
}

} // namespace zorva
