#pragma once
// An appointment's dates, time and countdown in the interface language; digits
// are Arabic-Indic in Arabic.

#include "features/calendar_events/calendar_event.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace zorva {

class AppHijri;

// "9 Ramadan 1446": the Hijri date of the day under the user's correction.
QString appointmentHijriDate(const AppHijri& hijri, const QDate& date, const QString& language);
// "Sunday 9 March 2025".
QString appointmentGregorianDate(const QDate& date, const QString& language);
// "1:30 PM" / "١:٣٠ م".
QString appointmentClock(int minuteOfDay, const QString& language);
// Calendar days from the day of `now` to `day`; negative when past.
int appointmentDaysUntil(const QDate& day, const QDateTime& now);
// The pinned calendar's date first, then the other, then the time when it has one.
QString appointmentDateLine(const AppHijri& hijri, const CalendarEvent& event, const QDate& day, const QString& language);
QString appointmentCountdown(const CalendarEvent& event, const QDate& day, const QDateTime& now, const QString& language);

} // namespace zorva
