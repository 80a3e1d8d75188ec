/*
 * Finds the table month that holds a date, steps from month to month, lists a month's days as
 * Gregorian dates and builds its title. The hijri flag picks the calendar in each step, and the
 * user's Hijri calendar is passed in where dates are converted.
 */
#include "features/prayer_times/prayer_month.h"

#include "features/prayer_times/app_hijri.h"
#include "platform/umm_al_qura_calendar.h"
#include "utils/arabic_digits.h"

#include <QLocale>

namespace zorva {

PrayerMonth PrayerMonth::of(const QDate& date, bool hijri, const AppHijri& calendar)
{
    if (hijri) {
        if (const std::optional<HijriDate> h = calendar.fromDate(date))
            return PrayerMonth{true, h->year, h->month};
    }
    return PrayerMonth{false, date.year(), date.month()};
}

std::optional<PrayerMonth> PrayerMonth::shifted(int delta) const
{
    // Counts months from year 0 with January as 0: January 2026 shifted by -1 is 24311, which
    // gives year 2025 and remainder 11, December.
    const qint64 t = qint64(year) * 12 + (month - 1) + delta;
    // Floor division and a non-negative remainder, also for negative totals.
    qint64 newYear = t / 12;
    qint64 newMonth = t % 12;
    if (newMonth < 0) {
        newMonth += 12;
        --newYear;
    }
    // Only Hijri years are bounded; a Gregorian month is returned whatever its year.
    if (hijri && (newYear < kFirstHijriYear || newYear > kLastHijriYear))
        return std::nullopt;
    return PrayerMonth{hijri, int(newYear), int(newMonth) + 1};
}

QList<QDate> PrayerMonth::days(const AppHijri& calendar) const
{
    QList<QDate> out;
    if (!hijri) {
        const QDate first(year, month, 1);
        for (int d = 1; d <= first.daysInMonth(); ++d)
            out.append(QDate(year, month, d));
        return out;
    }
    // The range is checked before the calendar is asked; a month outside it has length 0 and gives
    // an empty list.
    const int length = (year >= kFirstHijriYear && year <= kLastHijriYear && month >= 1 && month <= 12)
                           ? calendar.daysInMonth(year, month).value_or(0)
                           : 0;
    for (int d = 1; d <= length; ++d) {
        if (const std::optional<QDate> date = calendar.toGregorian(year, month, d))
            out.append(*date);
    }
    return out;
}

QString PrayerMonth::title(const QString& language) const
{
    const bool arabic = language == QLatin1String("ar");
    const QString name = hijri ? UmmAlQuraCalendar::monthName(month, language)
                               : QLocale(arabic ? QLocale::Arabic : QLocale::English).standaloneMonthName(month, QLocale::LongFormat);
    return name + u' ' + arabicDigits(year, arabic);
}

} // namespace zorva
