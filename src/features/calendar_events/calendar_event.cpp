/*
 * Turns stored appointments into dates and reminder times, in either the Gregorian or the Hijri
 * calendar. An appointment keeps its first date as year, month and day numbers of its own
 * calendar, and these become a real day only when asked for, through the AppHijri passed in. Every
 * search for a day goes through one path: a direct guess at the next occurrence, checked against
 * the matching rule, with a day-by-day scan when the guess fails. Reminder times are then worked
 * out from the days found. Reading from JSON refuses an entry without a usable id, title or date
 * and gives other bad values a default.
 */
#include "features/calendar_events/calendar_event.h"

#include "features/calendar/hijri_conversion.h"
#include "features/prayer_times/app_hijri.h"
#include "l10n/app_localizations.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zorva {

namespace {

// Longer than a Gregorian year (366 days at most) or a Hijri one (355), so a scan passes through a
// full yearly cycle.
constexpr int kScanDays = 400;
constexpr int kGuessLookBack = 3;

// Matches the stored text against toName of each candidate, so reading and writing share one
// spelling. A missing key, a value that is not text or an unknown name gives the fallback.
template <typename E, std::size_t N>
E pickNamed(const Json& object, const char* key, const std::array<E, N>& values, E fallback)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return fallback;
    const QString name = fromStd(it->get<std::string>());
    for (E value : values)
        if (toName(value) == name)
            return value;
    return fallback;
}

std::optional<qint64> wholeNumber(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    if (it->is_number_integer())
        return jsonIntegral<qint64>(*it);
    // A fraction is cut; a double past 2^53 is not a whole number any more.
    const auto value = jsonIntegral<qint64>(*it, JsonWhole::Truncate);
    if (!value || *value > 9'000'000'000'000'000 || *value < -9'000'000'000'000'000)
        return std::nullopt;
    return value;
}

// Zero when the year and month form no valid date, such as year 0, which QDate does not have.
int eventMonthLength(int year, int month)
{
    return QDate(year, month, 1).daysInMonth();
}

// A local calendar date without its time; daylight saving never moves it.
QDate dayAfter(const QDate& day)
{
    return day.addDays(1);
}

} // namespace

// These names are written to saved appointments and matched when reading; changing one makes older
// entries fall back to the default.
QString toName(EventCalendar value)
{
    return value == EventCalendar::hijri ? QStringLiteral("hijri") : QStringLiteral("gregorian");
}

QString toName(EventRepeat value)
{
    switch (value) {
    case EventRepeat::none: return QStringLiteral("none");
    case EventRepeat::weekly: return QStringLiteral("weekly");
    case EventRepeat::monthly: return QStringLiteral("monthly");
    case EventRepeat::yearly: return QStringLiteral("yearly");
    }
    return {};
}

QString toName(EventLead value)
{
    switch (value) {
    case EventLead::atTime: return QStringLiteral("atTime");
    case EventLead::hourBefore: return QStringLiteral("hourBefore");
    case EventLead::dayBefore: return QStringLiteral("dayBefore");
    }
    return {};
}

// How far the reminder is moved ahead of the appointment, in seconds.
qint64 leadSeconds(EventLead lead)
{
    switch (lead) {
    case EventLead::atTime: return 0;
    case EventLead::hourBefore: return 3600;
    case EventLead::dayBefore: return 24 * 3600;
    }
    return 0;
}

// The numbers follow the order of the names in appointmentIconName, and the index is saved with
// the appointment, so reordering either list changes the icon of existing entries. An index
// outside 1 to 9 gets the general label.
QString appointmentIconLabel(const AppLocalizations& l, int index)
{
    switch (index) {
    case 1: return l.apptIconStudy();
    case 2: return l.apptIconWork();
    case 3: return l.apptIconTravel();
    case 4: return l.apptIconHealth();
    case 5: return l.apptIconPayment();
    case 6: return l.apptIconOccasion();
    case 7: return l.apptIconWorship();
    case 8: return l.apptIconFamily();
    case 9: return l.apptIconCar();
    default: return l.apptIconGeneral();
    }
}

QString appointmentIconName(int index)
{
    static const char* const names[] = {"event",    "school",     "work",   "flight",           "medical_services",
                                        "payments", "celebration", "mosque", "family_restroom", "directions_car"};
    // An index out of range is read from storage unchanged, so it is caught here and shown as the
    // first icon.
    return QString::fromLatin1(names[index >= 0 && index < kAppointmentIconCount ? index : 0]);
}

std::optional<CalendarEvent> CalendarEvent::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    CalendarEvent e;
    const std::optional<QString> id = jsonString(value, "id");
    const std::optional<QString> title = jsonString(value, "title");
    const std::optional<qint64> y = wholeNumber(value, "y");
    const std::optional<qint64> m = wholeNumber(value, "m");
    const std::optional<qint64> d = wholeNumber(value, "d");
    // The order matters: each value is tested for presence before it is read, and the year is
    // checked against the int range before the cast below. A day up to 31 passes for any month,
    // because firstDay shortens it later.
    if (!id || id->isEmpty() || !title || title->trimmed().isEmpty() || !y || !m || *m < 1 || *m > 12 || !d || *d < 1
        || *d > 31 || *y < INT_MIN || *y > INT_MAX)
        return std::nullopt;
    e.id = *id;
    e.title = title->trimmed();
    e.year = int(*y);
    e.month = int(*m);
    e.day = int(*d);
    // A minute outside 0 to 1439 is dropped, which leaves an appointment without a time rather
    // than refusing it.
    if (const auto minute = wholeNumber(value, "min"); minute && *minute >= 0 && *minute <= 1439)
        e.minuteOfDay = int(*minute);
    const qint64 created = wholeNumber(value, "createdAt").value_or(0);
    e.createdAt = QDateTime::fromMSecsSinceEpoch(created);
    // Without an edit time the creation time is used. It matters because reminders due up to that
    // moment are never given.
    e.editedAt = QDateTime::fromMSecsSinceEpoch(wholeNumber(value, "editedAt").value_or(created));
    e.note = jsonString(value, "note").value_or(QString()).trimmed();
    e.remind = jsonBool(value, "remind").value_or(true);
    e.calendar = pickNamed(value, "cal", std::array{EventCalendar::hijri, EventCalendar::gregorian}, EventCalendar::hijri);
    e.repeat = pickNamed(value, "repeat",
                    std::array{EventRepeat::none, EventRepeat::weekly, EventRepeat::monthly, EventRepeat::yearly},
                    EventRepeat::none);
    e.lead = pickNamed(value, "lead", std::array{EventLead::atTime, EventLead::hourBefore, EventLead::dayBefore},
                  EventLead::atTime);
    e.icon = int(std::clamp<qint64>(wholeNumber(value, "icon").value_or(0), INT_MIN, INT_MAX));
    e.color = int(std::clamp<qint64>(wholeNumber(value, "color").value_or(0), INT_MIN, INT_MAX));
    return e;
}

Json CalendarEvent::toJson() const
{
    Json j = Json::object();
    j["id"] = toStd(id);
    j["title"] = toStd(title);
    j["note"] = toStd(note);
    j["cal"] = toStd(toName(calendar));
    j["y"] = year;
    j["m"] = month;
    j["d"] = day;
    // Left out when there is no time, so that reading it back also gives none; 0 would mean
    // midnight.
    if (minuteOfDay)
        j["min"] = *minuteOfDay;
    j["remind"] = remind;
    j["repeat"] = toStd(toName(repeat));
    j["lead"] = toStd(toName(lead));
    j["icon"] = icon;
    j["color"] = color;
    j["createdAt"] = createdAt.toMSecsSinceEpoch();
    j["editedAt"] = editedAt.toMSecsSinceEpoch();
    return j;
}

// The real date of the first occurrence. A day past the end of the month becomes its last day, so
// 31 April gives 30 April. Empty when the calendar has no such month.
std::optional<QDate> CalendarEvent::firstDay(const AppHijri& hijri) const
{
    if (calendar == EventCalendar::gregorian) {
        const QDate first(year, month, 1);
        if (!first.isValid())
            return std::nullopt;
        return QDate(year, month, std::min(day, eventMonthLength(year, month)));
    }
    const int length = HijriConversion::daysInMonth(year, month);
    if (length == 0)
        return std::nullopt;
    return hijri.toGregorian(year, month, std::min(day, length));
}

// Negative when the given date lies before the stored one, positive when after. It compares the
// stored day as it is, without shortening it to the month.
int CalendarEvent::compare(int y, int m, int d) const
{
    if (y != year)
        return y < year ? -1 : 1;
    if (m != month)
        return m < month ? -1 : 1;
    if (d != day)
        return d < day ? -1 : 1;
    return 0;
}

// All numbers are in the appointment's own calendar, apart from the weekdays. Nothing matches
// before the first occurrence, whatever the repeat.
bool CalendarEvent::matches(int y, int m, int d, int monthLength, int weekday, int firstWeekday) const
{
    // In the first month a stored day beyond its length stands for its last day,
    // as the first day does: 31 February is 28 February.
    const int firstMonthDay = y == year && m == month ? std::min(day, monthLength) : day;
    const int order = y != year || m != month ? compare(y, m, d) : (d < firstMonthDay ? -1 : d > firstMonthDay ? 1 : 0);
    if (order < 0)
        return false;
    switch (repeat) {
    case EventRepeat::none: return order == 0;
    case EventRepeat::weekly: return weekday == firstWeekday;
    // A stored day 31 falls on 30 in a 30-day month and on 28 or 29 in February, so no month is
    // skipped.
    case EventRepeat::monthly: return d == std::min(day, monthLength);
    case EventRepeat::yearly: return m == month && d == std::min(day, monthLength);
    }
    return false;
}

bool CalendarEvent::occursOn(const AppHijri& hijri, const QDate& date) const
{
    const std::optional<QDate> first = firstDay(hijri);
    const int firstWeekday = first ? first->dayOfWeek() : 1;
    if (calendar == EventCalendar::gregorian)
        return matches(date.year(), date.month(), date.day(), eventMonthLength(date.year(), date.month()), date.dayOfWeek(),
                       firstWeekday);
    // The shifted date must lie in the range of the conversion before it is converted; outside it
    // no Hijri appointment occurs.
    if (!HijriConversion::isValidGregorian(hijri.shift(date)))
        return false;
    const std::optional<HijriDate> h = hijri.fromDate(date);
    if (!h)
        return false;
    return matches(h->year, h->month, h->day, HijriConversion::daysInMonth(h->year, h->month), date.dayOfWeek(),
                   firstWeekday);
}

// An appointment without a time counts from midnight here, unlike in reminderAt.
QDateTime CalendarEvent::at(const QDate& date) const
{
    return QDateTime(date, QTime(0, 0)).addSecs(qint64(minuteOfDay.value_or(0)) * 60);
}

// Computes the likely next day without scanning. It ignores the first occurrence and may be empty
// or wrong, so firstOnOrAfter checks the result with occursOn.
std::optional<QDate> CalendarEvent::guess(const AppHijri& hijri, const QDate& from) const
{
    switch (repeat) {
    case EventRepeat::none: return std::nullopt;
    case EventRepeat::weekly: {
        const std::optional<QDate> first = firstDay(hijri);
        const int target = first ? first->dayOfWeek() : 1;
        // Adding 7 keeps the remainder from going negative: from Friday (5) to Tuesday (2) is (2 -
        // 5 + 7) % 7 = 4 days. The same weekday gives 0, so the day itself counts.
        return from.addDays((target - from.dayOfWeek() + 7) % 7);
    }
    case EventRepeat::monthly:
    case EventRepeat::yearly: break;
    }
    const bool monthly = repeat == EventRepeat::monthly;
    if (calendar == EventCalendar::gregorian) {
        int y = from.year();
        int m = monthly ? from.month() : month;
        QDate candidate(y, m, std::min(day, eventMonthLength(y, m)));
        if (!(candidate < from))
            return candidate;
        // This period's day has passed, so take the next. Day 15 asked from 20 December gives 15
        // January of the following year.
        if (monthly) {
            m = from.month() == 12 ? 1 : from.month() + 1;
            y = from.month() == 12 ? from.year() + 1 : from.year();
        } else {
            y = from.year() + 1;
            m = month;
        }
        return QDate(y, m, std::min(day, eventMonthLength(y, m)));
    }
    if (!HijriConversion::isValidGregorian(hijri.shift(from)))
        return std::nullopt;
    const std::optional<HijriDate> h = hijri.fromDate(from);
    if (!h)
        return std::nullopt;
    const auto dayOf = [&](int y, int m) -> std::optional<QDate> {
        const int length = HijriConversion::daysInMonth(y, m);
        if (length == 0)
            return std::nullopt;
        return hijri.toGregorian(y, m, std::min(day, length));
    };
    const std::optional<QDate> candidate = dayOf(h->year, monthly ? h->month : month);
    // An empty candidate is returned as it is, which sends the caller to the scan.
    if (candidate && *candidate < from) {
        if (monthly)
            return h->month == 12 ? dayOf(h->year + 1, 1) : dayOf(h->year, h->month + 1);
        return dayOf(h->year + 1, month);
    }
    return candidate;
}

std::optional<QDate> CalendarEvent::firstOnOrAfter(const AppHijri& hijri, const QDate& from) const
{
    const std::optional<QDate> first = firstDay(hijri);
    if (!first)
        return std::nullopt;
    QDate start = from;
    if (repeat == EventRepeat::none)
        return *first < start ? std::nullopt : first;
    // A repeat cannot start before its first day, so the search begins at the later of the two
    // dates.
    if (*first > start)
        start = *first;
    const std::optional<QDate> candidate = guess(hijri, start);
    if (candidate && !(*candidate < start) && occursOn(hijri, *candidate)) {
        // A correction or a short month can put an earlier occurrence just before
        // the candidate: look at the few days before it.
        const QDate back = candidate->addDays(-kGuessLookBack);
        for (QDate cursor = back > start ? back : start; cursor < *candidate; cursor = dayAfter(cursor))
            if (occursOn(hijri, cursor))
                return cursor;
        return candidate;
    }
    QDate cursor = start;
    // Reached when the guess is empty or does not hold; gives up after the limit instead of
    // running on without end.
    for (int i = 0; i < kScanDays; ++i, cursor = dayAfter(cursor))
        if (occursOn(hijri, cursor))
            return cursor;
    return std::nullopt;
}

// Today still counts for an appointment without a time, and for a timed one until its minute has
// passed. At 09:01 a daily list no longer gets today's 09:00 entry but the next occurrence, if it
// repeats.
std::optional<QDate> CalendarEvent::nextDay(const AppHijri& hijri, const QDateTime& now) const
{
    const QDate today = now.toLocalTime().date();
    const std::optional<QDate> found = firstOnOrAfter(hijri, today);
    if (!found)
        return std::nullopt;
    if (*found != today || !minuteOfDay)
        return found;
    if (!(at(*found) < now))
        return found;
    if (repeat == EventRepeat::none)
        return std::nullopt;
    return firstOnOrAfter(hijri, dayAfter(today));
}

// Both ends are included. Each search starts the day after the last find, which keeps the loop
// moving forward.
QList<QDate> CalendarEvent::daysBetween(const AppHijri& hijri, const QDate& from, const QDate& to) const
{
    QList<QDate> days;
    std::optional<QDate> occurrence = firstOnOrAfter(hijri, from);
    while (occurrence && !(*occurrence > to)) {
        days.append(*occurrence);
        if (repeat == EventRepeat::none)
            break;
        occurrence = firstOnOrAfter(hijri, dayAfter(*occurrence));
    }
    return days;
}

// The result can fall on the day before the appointment: 00:30 with an hour's lead gives 23:30 the
// previous evening.
QDateTime CalendarEvent::reminderAt(const QDate& date) const
{
    return QDateTime(date, QTime(0, 0))
        .addSecs(qint64(minuteOfDay.value_or(kNoTimeReminderMinute)) * 60)
        .addSecs(-leadSeconds(lead));
}

QList<EventOccurrence> CalendarEvent::remindersBetween(const AppHijri& hijri, const QDateTime& from,
                                                       const QDateTime& to) const
{
    QList<EventOccurrence> list;
    if (!remind || !(to > from))
        return list;
    // Times up to the last edit are left out, so saving an appointment does not bring up reminders
    // already past.
    const QDateTime after = editedAt > from ? editedAt : from;
    // The days searched reach past the window because a reminder can come a day ahead. With the
    // window ending on 10 May at 09:00, an appointment on 11 May at 08:00 with a day's lead is due
    // on 10 May at 08:00.
    for (const QDate& date : daysBetween(hijri, after.toLocalTime().date().addDays(-1), to.toLocalTime().date().addDays(1))) {
        const QDateTime instant = reminderAt(date);
        // The start is excluded and the end included, so windows that follow one another neither
        // repeat nor lose a reminder.
        if (instant > after && !(instant > to))
            list.append({instant, date});
    }
    return list;
}

std::optional<QDateTime> CalendarEvent::nextReminderAfter(const AppHijri& hijri, const QDateTime& moment) const
{
    if (!remind)
        return std::nullopt;
    const QDateTime after = editedAt > moment ? editedAt : moment;
    std::optional<QDate> occurrence = firstOnOrAfter(hijri, after.toLocalTime().date().addDays(-1));
    // The nearest occurrence may have had its reminder already, as with a day's lead on today's
    // appointment, so the loop goes on to later ones until a reminder lies ahead.
    while (occurrence) {
        const QDateTime instant = reminderAt(*occurrence);
        if (instant > after)
            return instant;
        if (repeat == EventRepeat::none)
            return std::nullopt;
        occurrence = firstOnOrAfter(hijri, dayAfter(*occurrence));
    }
    return std::nullopt;
}

} // namespace zorva
