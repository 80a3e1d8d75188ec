#pragma once
// One appointment the user writes down: pinned to a Hijri or a Gregorian date,
// with or without a time of day, repeating weekly, monthly or yearly, and
// reminding at its time, an hour or a day before. Immutable; every date question
// about it takes the AppHijri that carries the user's Hijri correction.

#include "utils/json.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace zorva {

class AppHijri;
class AppLocalizations;

enum class EventCalendar { hijri, gregorian };
enum class EventRepeat { none, weekly, monthly, yearly };
enum class EventLead { atTime, hourBefore, dayBefore };

QString toName(EventCalendar value);
QString toName(EventRepeat value);
QString toName(EventLead value);
qint64 leadSeconds(EventLead lead);

inline constexpr int kAppointmentIconCount = 10;
inline constexpr int kNoTimeReminderMinute = 540; // 09:00

// The label of an icon kind in the catalogue's language; "General" outside 1..9.
QString appointmentIconLabel(const AppLocalizations& l10n, int index);
// The Material icon of the kind; kind 0's outside 0..9.
QString appointmentIconName(int index);

struct EventOccurrence {
    QDateTime at;  // the reminder instant
    QDate day;     // the occurrence day
    bool operator==(const EventOccurrence&) const = default;
};

struct CalendarEvent {
    QString id;
    QString title;
    QString note;
    EventCalendar calendar = EventCalendar::hijri;
    int year = 0;
    int month = 1;
    int day = 1;
    std::optional<int> minuteOfDay;
    bool remind = true;
    EventRepeat repeat = EventRepeat::none;
    EventLead lead = EventLead::atTime;
    int icon = 0;
    int color = 0;
    QDateTime createdAt;
    QDateTime editedAt;

    bool operator==(const CalendarEvent&) const = default;

    static std::optional<CalendarEvent> fromJson(const Json& value);
    Json toJson() const;

    std::optional<QDate> firstDay(const AppHijri& hijri) const;
    bool occursOn(const AppHijri& hijri, const QDate& day) const;
    // The local time of the occurrence on `day`: its minute, or midnight without one.
    QDateTime at(const QDate& day) const;
    // The day of the next occurrence that is not over at `now`.
    std::optional<QDate> nextDay(const AppHijri& hijri, const QDateTime& now) const;
    std::optional<QDate> firstOnOrAfter(const AppHijri& hijri, const QDate& from) const;
    QList<QDate> daysBetween(const AppHijri& hijri, const QDate& from, const QDate& to) const;
    QDateTime reminderAt(const QDate& day) const;
    // Instants after `from` (and after the last save) up to `to`, by day.
    QList<EventOccurrence> remindersBetween(const AppHijri& hijri, const QDateTime& from, const QDateTime& to) const;
    std::optional<QDateTime> nextReminderAfter(const AppHijri& hijri, const QDateTime& moment) const;

private:
    int compare(int y, int m, int d) const;
    bool matches(int y, int m, int d, int monthLength, int weekday, int firstWeekday) const;
    std::optional<QDate> guess(const AppHijri& hijri, const QDate& from) const;
};

} // namespace zorva
