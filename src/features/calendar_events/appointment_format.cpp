/*
 * Turns an event, a day and the current time into the text that appointment tiles show. The date
 * line is composed from the Hijri, Gregorian and clock functions, and the countdown from the
 * difference in days. Dates and countdown pass through one helper that reshapes the digits when
 * the language code is exactly "ar".
 */
#include "features/calendar_events/appointment_format.h"

#include "features/calendar/hijri_conversion.h"
#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_format.h"
#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"
#include "utils/day_key.h"

#include <QLocale>

namespace zorva {

namespace {

bool isArabicCode(const QString& language)
{
    return language == QLatin1String("ar");
}

QString shapedFor(const QString& text, const QString& language)
{
    return isArabicCode(language) ? shapeArabicDigits(text) : text;
}

} // namespace

QString appointmentHijriDate(const AppHijri& hijri, const QDate& date, const QString& language)
{
    const std::optional<HijriDate> h = hijri.fromDate(date);
    // A day the Hijri conversion can't place yields an empty string, which appointmentDateLine
    // then drops.
    if (!h)
        return {};
    return shapedFor(QStringLiteral("%1 %2 %3").arg(QString::number(h->day), HijriConversion::monthName(h->month, language),
                                                 QString::number(h->year)),
                  language);
}

QString appointmentGregorianDate(const QDate& date, const QString& language)
{
    const QLocale locale = isArabicCode(language) ? QLocale(QLocale::Arabic) : QLocale(QLocale::English);
    return shapedFor(locale.toString(date, QStringLiteral("dddd d MMMM yyyy")), language);
}

QString appointmentClock(int minuteOfDay, const QString& language)
{
    // The fixed midnight is just a base to add to: 810 minutes are 48600 seconds, which gives
    // 13:30.
    return formatClock(QDateTime(QDate(2000, 1, 1), QTime(0, 0)).addSecs(qint64(minuteOfDay) * 60), language);
}

int appointmentDaysUntil(const QDate& day, const QDateTime& now)
{
    // Both sides are local calendar days, so an event early tomorrow counts as 1 even when it is a
    // few hours away.
    return daysBetween(now.toLocalTime().date(), day);
}

QString appointmentDateLine(const AppHijri& hijri, const CalendarEvent& event, const QDate& day, const QString& language)
{
    const QString hijriDate = appointmentHijriDate(hijri, day, language);
    const QString gregorian = appointmentGregorianDate(day, language);
    QStringList parts = event.calendar == EventCalendar::hijri ? QStringList{hijriDate, gregorian}
                                                              : QStringList{gregorian, hijriDate};
    // Without this, a missing Hijri date would leave a stray separator in the line.
    parts.removeAll(QString());
    if (event.minuteOfDay)
        parts << appointmentClock(*event.minuteOfDay, language);
    return parts.join(AppLocalizations::forLanguage(!isArabicCode(language)).apptDateLineSeparator());
}

QString appointmentCountdown(const CalendarEvent& event, const QDate& day, const QDateTime& now, const QString& language)
{
    const AppLocalizations& l = AppLocalizations::of();
    const int n = appointmentDaysUntil(day, now);
    QString text;
    if (n < 0) {
        text = l.appointmentsAgo(-n);
    } else if (n == 1) {
        text = l.apptTomorrow();
    } else if (n > 1) {
        text = l.appointmentsInDays(n);
    } else if (event.minuteOfDay && !(event.at(day) < now)) {
        // Only day 0 gets here. Minutes round up and stay within 1 to 59: 30 seconds give 1, and
        // 3599 seconds give 60 before the clamp makes it 59. Hours round down, so 7199 seconds
        // read as 1 hour.
        const qint64 seconds = now.secsTo(event.at(day));
        const qint64 hours = seconds / 3600;
        if (hours < 1)
            text = l.appointmentsInMinutes(int(std::clamp<qint64>((seconds + 59) / 60, 1, 59)));
        else
            text = l.appointmentsInHours(int(hours));
    } else {
        // Today without a time of day, or with one that has already passed.
        text = l.apptToday();
    }
    return shapedFor(text, language);
}

} // namespace zorva
