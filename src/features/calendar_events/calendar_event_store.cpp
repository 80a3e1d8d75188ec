#include "features/calendar_events/calendar_event_store.h"

#include "profiles/profile_tool_data.h"
#include "base/async.h"
#include "utils/clock.h"
#include "base/log.h"
#include "utils/serial_queue.h"

#include <QPointer>

#include <algorithm>

namespace zorva {

namespace {

// Every load and write of every appointment store of the process, in order.
SerialQueue& chain()
{
    static SerialQueue queue;
    return queue;
}

qint64& lastIdNumber()
{
    static qint64 last = 0;
    return last;
}

} // namespace

CalendarEventsRecord CalendarEventsRecord::fromJson(const Json& value)
{
    CalendarEventsRecord record;
    if (!value.is_object())
        return record;
    if (const auto events = value.find("events"); events != value.end() && events->is_array())
        for (const Json& item : *events)
            if (std::optional<CalendarEvent> event = CalendarEvent::fromJson(item))
                record.events.append(std::move(*event));
    if (const auto until = value.find("remindedUntil"); until != value.end() && until->is_number_integer())
        record.remindedUntil = QDateTime::fromMSecsSinceEpoch(until->get<qint64>());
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

CalendarEventsRecord CalendarEventsRecord::remindedThrough(const QDateTime& moment) const
{
    if (remindedUntil && !(*remindedUntil < moment))
        return *this;
    CalendarEventsRecord r = *this;
    r.remindedUntil = QDateTime::fromMSecsSinceEpoch(moment.toMSecsSinceEpoch());
    return r;
}

CalendarEventStore::CalendarEventStore(ProfileToolData& profiles, Clock& clock, const AppHijri& hijri, QObject* parent)
    : Observable(parent), m_profiles(profiles), m_clock(clock), m_hijri(hijri)
{
    connect(&m_profiles, &Observable::changed, this, &CalendarEventStore::onProfiles);
    m_profileId = m_profiles.activeId();
    m_revision = m_profiles.dataRevision();
    fireAndForget(reload(), QStringLiteral("[appointments] load"));
}

CalendarEventStore::~CalendarEventStore()
{
    m_disposed = true;
}

void CalendarEventStore::dispose()
{
    m_disposed = true;
    disconnect(&m_profiles, nullptr, this, nullptr);
}

void CalendarEventStore::onProfiles()
{
    if (m_disposed)
        return;
    const std::optional<QString> id = m_profiles.activeId();
    const int revision = m_profiles.dataRevision();
    if (id == m_profileId && revision == m_revision)
        return;
    m_profileId = id;
    m_revision = revision;
    m_record = CalendarEventsRecord();
    m_loaded = false;
    m_loadFailed = false;
    notifyChanged();
    fireAndForget(reload(), QStringLiteral("[appointments] load"));
}

QCoro::Task<> CalendarEventStore::reload()
{
    QPointer<CalendarEventStore> self(this);
    const std::optional<QString> id = m_profileId;
    if (m_loadFailed) {
        m_loadFailed = false;
        notifyChanged();
    }
    ProfileToolData& profiles = m_profiles;
    std::function<QCoro::Task<CalendarEventsRecord>()> read = [&profiles, id]() -> QCoro::Task<CalendarEventsRecord> {
        if (!id)
            co_return CalendarEventsRecord();
        const Json section = co_await profiles.readToolData(*id, kSection);
        co_return CalendarEventsRecord::fromJson(section);
    };
    std::optional<CalendarEventsRecord> result;
    std::exception_ptr failure;
    try {
        result = co_await chain().run<CalendarEventsRecord>(std::move(read));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        logLine(QStringLiteral("[appointments] load failed: ") + errorText(failure));
    if (!self || m_disposed || m_profileId != id)
        co_return;
    if (failure) {
        m_loadFailed = true;
    } else {
        m_record = std::move(*result);
        m_loaded = true;
    }
    notifyChanged();
}

QCoro::Task<> CalendarEventStore::apply(Change change)
{
    if (!m_profileId || !m_loaded)
        co_return;
    QPointer<CalendarEventStore> self(this);
    const QString id = *m_profileId;
    const CalendarEventsRecord before = m_record;
    const CalendarEventsRecord made = change(m_record);
    m_record = made;
    notifyChanged();
    ProfileToolData& profiles = m_profiles;
    std::function<QCoro::Task<>()> write = [&profiles, id, change]() -> QCoro::Task<> {
        ProfileToolData::Transform transform = [change](Json stored) {
            return change(CalendarEventsRecord::fromJson(stored)).toJson();
        };
        co_await profiles.updateToolData(id, kSection, std::move(transform));
    };
    std::exception_ptr failure;
    try {
        co_await chain().run<void>(std::move(write));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (self && !m_disposed && m_profileId == id && m_record == made) {
        m_record = before;
        notifyChanged();
    }
    std::rethrow_exception(failure);
}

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
    if (event.title.trimmed().isEmpty())
        co_return std::nullopt;
    const QDateTime now = m_clock.now();
    event.id = newId();
    event.title = event.title.trimmed();
    event.note = event.note.trimmed();
    event.createdAt = now;
    event.editedAt = now;
    Change change = [event](const CalendarEventsRecord& r) { return r.withEvent(event); };
    co_await apply(std::move(change));
    co_return event;
}

QCoro::Task<> CalendarEventStore::update(CalendarEvent event)
{
    if (event.title.trimmed().isEmpty())
        co_return;
    event.title = event.title.trimmed();
    event.note = event.note.trimmed();
    event.editedAt = m_clock.now();
    Change change = [event](const CalendarEventsRecord& r) { return r.replacing(event); };
    co_await apply(std::move(change));
}

QCoro::Task<> CalendarEventStore::remove(QString id)
{
    Change change = [id](const CalendarEventsRecord& r) { return r.without(id); };
    co_await apply(std::move(change));
}

QList<CalendarEvent> CalendarEventStore::on(const QDate& day) const
{
    QList<CalendarEvent> list;
    for (const CalendarEvent& event : m_record.events)
        if (event.occursOn(m_hijri, day))
            list.append(event);
    std::stable_sort(list.begin(), list.end(), [](const CalendarEvent& a, const CalendarEvent& b) {
        return a.minuteOfDay.value_or(kNoTimeReminderMinute) < b.minuteOfDay.value_or(kNoTimeReminderMinute);
    });
    return list;
}

bool CalendarEventStore::hasAny(const QDate& day) const
{
    return std::any_of(m_record.events.begin(), m_record.events.end(),
                       [&](const CalendarEvent& event) { return event.occursOn(m_hijri, day); });
}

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
    for (const CalendarEvent& event : m_record.events)
        if (const std::optional<QDate> day = event.nextDay(m_hijri, now))
            list.append({*day, event});
    return sorted(std::move(list));
}

QList<DatedEvent> CalendarEventStore::past(const QDateTime& now) const
{
    QList<DatedEvent> list;
    for (const CalendarEvent& event : m_record.events) {
        if (event.repeat != EventRepeat::none || event.nextDay(m_hijri, now))
            continue;
        if (const std::optional<QDate> first = event.firstDay(m_hijri))
            list.append({*first, event});
    }
    list = sorted(std::move(list));
    std::reverse(list.begin(), list.end());
    return list;
}

QList<DueAppointment> CalendarEventStore::remindersBetween(const QDateTime& from, const QDateTime& to) const
{
    QList<DueAppointment> list;
    if (!m_loaded)
        return list;
    for (const CalendarEvent& event : m_record.events)
        for (const EventOccurrence& occurrence : event.remindersBetween(m_hijri, from, to))
            list.append({occurrence.at, event, occurrence.day});
    return list;
}

QCoro::Task<> CalendarEventStore::markReminded(QDateTime moment)
{
    Change change = [moment](const CalendarEventsRecord& r) { return r.remindedThrough(moment); };
    co_await apply(std::move(change));
}

std::optional<QDateTime> CalendarEventStore::nextReminderAfter(const QDateTime& moment) const
{
    if (!m_loaded)
        return std::nullopt;
    std::optional<QDateTime> soonest;
    for (const CalendarEvent& event : m_record.events)
        if (const std::optional<QDateTime> at = event.nextReminderAfter(m_hijri, moment); at && (!soonest || *at < *soonest))
            soonest = at;
    return soonest;
}

} // namespace zorva
