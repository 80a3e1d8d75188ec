/*
 * Turns each edit of the active profile's appointments into a function from the old record to a
 * new one and hands it to the profile section, which applies and saves it. The record's own
 * methods are pure: they copy, change the copy and return it. The queries scan the current record
 * and let each event answer for itself under the store's Hijri correction. Reminders are read as
 * instants in a window, and the moment handled so far is saved beside the events. Loads and writes
 * share one queue for the process, and so does the counter behind new ids.
 */
#include "features/calendar_events/calendar_event_store.h"

#include "utils/clock.h"

#include <algorithm>
#include <memory>

namespace zorva {

namespace {

// Every load and write of every appointment store of the process, in order.
std::shared_ptr<SerialQueue> appointmentsChain()
{
    // Created on the first call and shared from then on, so each store built later joins the same
    // queue instead of getting one of its own.
    static const auto queue = std::make_shared<SerialQueue>();
    return queue;
}

// The last number given out, common to all stores, so that two of them asking within one
// millisecond still get different ids.
qint64& lastIdNumber()
{
    static qint64 last = 0;
    return last;
}

} // namespace

// Reads leniently: a value that is not an object gives an empty record, and an event that cannot
// be read is dropped while the others keep their order.
CalendarEventsRecord CalendarEventsRecord::fromJson(const Json& value)
{
    CalendarEventsRecord record;
    if (!value.is_object())
        return record;
    if (const auto events = value.find("events"); events != value.end() && events->is_array())
        for (const Json& item : *events)
            if (std::optional<CalendarEvent> event = CalendarEvent::fromJson(item))
                record.events.append(std::move(*event));
    // A missing limit stays empty, which differs from a limit at the epoch.
    if (const auto until = jsonInt(value, "remindedUntil"))
        record.remindedUntil = QDateTime::fromMSecsSinceEpoch(*until);
    return record;
}

Json CalendarEventsRecord::toJson() const
{
    Json j = Json::object();
    Json list = Json::array();
    for (const CalendarEvent& event : events)
        list.push_back(event.toJson());
    j["events"] = std::move(list);
    if (remindedUntil)
        j["remindedUntil"] = remindedUntil->toMSecsSinceEpoch();
    return j;
}

CalendarEventsRecord CalendarEventsRecord::withEvent(const CalendarEvent& event) const
{
    CalendarEventsRecord r = *this;
    r.events.prepend(event);
    return r;
}

// Keeps the event's place in the list; an id that is not there leaves the record as it was.
CalendarEventsRecord CalendarEventsRecord::replacing(const CalendarEvent& event) const
{
    CalendarEventsRecord r = *this;
    for (CalendarEvent& e : r.events)
        if (e.id == event.id)
            e = event;
    return r;
}

CalendarEventsRecord CalendarEventsRecord::without(const QString& id) const
{
    CalendarEventsRecord r = *this;
    r.events.removeIf([&id](const CalendarEvent& e) { return e.id == id; });
    return r;
}

// The limit moves only forward: with 09:00 stored, a call with 08:00 or 09:00 returns the record
// unchanged.
CalendarEventsRecord CalendarEventsRecord::remindedThrough(const QDateTime& moment) const
{
    if (remindedUntil && !(*remindedUntil < moment))
        return *this;
    CalendarEventsRecord r = *this;
    r.remindedUntil = QDateTime::fromMSecsSinceEpoch(moment.toMSecsSinceEpoch());
    return r;
}

CalendarEventStore::CalendarEventStore(ProfileToolData& profiles, Clock& clock, const AppHijri& hijri, QObject* parent)
    : Observable(parent), m_clock(clock), m_hijri(hijri),
      m_section(*this, profiles, [this] { notifyChanged(); },
                {.section = kSection, .logTag = QStringLiteral("[appointments]"), .chain = appointmentsChain()})
{
    // Started from the body, once the members are built, because the section's callback reaches
    // back into this object.
    m_section.start();
}

void CalendarEventStore::dispose()
{
    m_section.dispose();
}

// Milliseconds times 1000 leave room to count within one millisecond: a clock at 5 ms gives 5000,
// then 5001. If the clock steps back, numbering goes on from the last number.
QString CalendarEventStore::newId()
{
    qint64 micros = m_clock.now().toMSecsSinceEpoch() * 1000;
    if (micros <= lastIdNumber())
        micros = lastIdNumber() + 1;
    lastIdNumber() = micros;
    return QStringLiteral("e_") + QString::number(micros);
}

QCoro::Task<std::optional<CalendarEvent>> CalendarEventStore::add(CalendarEvent event)
{
    // Checked before an id is drawn or anything is written.
    if (event.title.trimmed().isEmpty())
        co_return std::nullopt;
    const QDateTime now = m_clock.now();
    event.id = newId();
    event.title = event.title.trimmed();
    event.note = event.note.trimmed();
    event.createdAt = now;
    event.editedAt = now;
    // The change receives the record as an argument instead of capturing one, so it builds on the
    // state it is handed when it runs.
    Change change = [event](const CalendarEventsRecord& r) { return r.withEvent(event); };
    co_await m_section.apply(std::move(change));
    co_return event;
}

QCoro::Task<> CalendarEventStore::update(CalendarEvent event)
{
    if (event.title.trimmed().isEmpty())
        co_return;
    event.title = event.title.trimmed();
    event.note = event.note.trimmed();
    // Reminder instants up to this moment no longer count for the event, so moving an appointment
    // does not bring back reminders already behind it.
    event.editedAt = m_clock.now();
    Change change = [event](const CalendarEventsRecord& r) { return r.replacing(event); };
    co_await m_section.apply(std::move(change));
}

// The id is taken by value because a reference could dangle once the coroutine suspends.
QCoro::Task<> CalendarEventStore::remove(QString id)
{
    Change change = [id](const CalendarEventsRecord& r) { return r.without(id); };
    co_await m_section.apply(std::move(change));
}

QList<CalendarEvent> CalendarEventStore::on(const QDate& day) const
{
    QList<CalendarEvent> list;
    for (const CalendarEvent& event : record().events)
        if (event.occursOn(m_hijri, day))
            list.append(event);
    // A stable sort leaves events of the same minute in record order, newest addition first.
    std::stable_sort(list.begin(), list.end(), [](const CalendarEvent& a, const CalendarEvent& b) {
        return a.minuteOfDay.value_or(kNoTimeReminderMinute) < b.minuteOfDay.value_or(kNoTimeReminderMinute);
    });
    return list;
}

bool CalendarEventStore::hasAny(const QDate& day) const
{
    return std::any_of(record().events.begin(), record().events.end(),
                       [&](const CalendarEvent& event) { return event.occursOn(m_hijri, day); });
}

// Orders by instant, where an event without a time stands at midnight, not at 09:00 as in on(). At
// equal instants the one without a time comes first, then titles decide.
QList<DatedEvent> CalendarEventStore::sorted(QList<DatedEvent> list) const
{
    std::stable_sort(list.begin(), list.end(), [](const DatedEvent& a, const DatedEvent& b) {
        const QDateTime ta = a.event.at(a.day);
        const QDateTime tb = b.event.at(b.day);
        if (ta != tb)
            return ta < tb;
        const bool timedA = a.event.minuteOfDay.has_value();
        const bool timedB = b.event.minuteOfDay.has_value();
        if (timedA == timedB)
            return a.event.title < b.event.title;
        return !timedA;
    });
    return list;
}

QList<DatedEvent> CalendarEventStore::upcoming(const QDateTime& now) const
{
    QList<DatedEvent> list;
    for (const CalendarEvent& event : record().events)
        if (const std::optional<QDate> day = event.nextDay(m_hijri, now))
            list.append({*day, event});
    return sorted(std::move(list));
}

// Holds one-time events that are over. One whose date cannot be converted has no first day and is
// left out.
QList<DatedEvent> CalendarEventStore::past(const QDateTime& now) const
{
    QList<DatedEvent> list;
    for (const CalendarEvent& event : record().events) {
        if (event.repeat != EventRepeat::none || event.nextDay(m_hijri, now))
            continue;
        if (const std::optional<QDate> first = event.firstDay(m_hijri))
            list.append({*first, event});
    }
    list = sorted(std::move(list));
    // Reversing gives the latest first and also turns the tie rules round, so titles of one
    // instant run backwards.
    std::reverse(list.begin(), list.end());
    return list;
}

// The result is grouped by event in record order, not sorted by instant.
QList<DueAppointment> CalendarEventStore::remindersBetween(const QDateTime& from, const QDateTime& to) const
{
    QList<DueAppointment> list;
    if (!isLoaded())
        return list;
    for (const CalendarEvent& event : record().events)
        for (const EventOccurrence& occurrence : event.remindersBetween(m_hijri, from, to))
            list.append({occurrence.at, event, occurrence.day});
    return list;
}

QCoro::Task<> CalendarEventStore::markReminded(QDateTime moment)
{
    Change change = [moment](const CalendarEventsRecord& r) { return r.remindedThrough(moment); };
    co_await m_section.apply(std::move(change));
}

// Each event gives its own soonest instant, and the smallest of these wins. Empty means either no
// reminder ahead or appointments not loaded yet.
std::optional<QDateTime> CalendarEventStore::nextReminderAfter(const QDateTime& moment) const
{
    if (!isLoaded())
        return std::nullopt;
    std::optional<QDateTime> soonest;
    for (const CalendarEvent& event : record().events)
        if (const std::optional<QDateTime> at = event.nextReminderAfter(m_hijri, moment); at && (!soonest || *at < *soonest))
            soonest = at;
    return soonest;
}

} // namespace zorva
