#pragma once
// The appointments of the active profile, kept in its "calendarEvents" tool
// data behind one chain of reads and writes shared by every appointment store of
// the process. It also answers the reminders' questions: which reminder instants
// fell due.

#include "features/calendar_events/calendar_event.h"
#include "features/prayer_times/app_hijri.h"
#include "profiles/profile_section_store.h"
#include "utils/observable.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class Clock;
class ProfileToolData;

struct CalendarEventsRecord {
    QList<CalendarEvent> events; // newest addition first
    std::optional<QDateTime> remindedUntil;

    static CalendarEventsRecord fromJson(const Json& value);
    Json toJson() const;
    CalendarEventsRecord withEvent(const CalendarEvent& event) const;
    CalendarEventsRecord replacing(const CalendarEvent& event) const;
    CalendarEventsRecord without(const QString& id) const;
    CalendarEventsRecord remindedThrough(const QDateTime& moment) const;
    bool operator==(const CalendarEventsRecord&) const = default;
};

struct DatedEvent {
    QDate day;
    CalendarEvent event;
};

struct DueAppointment {
    QDateTime at;
    CalendarEvent event;
    QDate day;
    QString identity() const { return QStringLiteral("appointment:") + event.id; }
};

class CalendarEventStore : public Observable {
    Q_OBJECT
public:
    static inline const QString kSection = QStringLiteral("calendarEvents");

    CalendarEventStore(ProfileToolData& profiles, Clock& clock, const AppHijri& hijri, QObject* parent = nullptr);

    Clock& clock() const { return m_clock; }
    const AppHijri& hijri() const { return m_hijri; }
    bool isLoaded() const { return m_section.loaded(); }
    bool loadFailed() const { return m_section.loadFailed(); }
    const std::optional<QString>& profileId() const { return m_section.profileId(); }
    const CalendarEventsRecord& record() const { return m_section.record(); }
    const std::optional<QDateTime>& remindedUntil() const { return record().remindedUntil; }

    QCoro::Task<> reload() { return m_section.reload(); }
    void dispose();
    // Nothing when the title is blank.
    QCoro::Task<std::optional<CalendarEvent>> add(CalendarEvent event);
    QCoro::Task<> update(CalendarEvent event);
    QCoro::Task<> remove(QString id);

    // By time of day, one without a time counting as 09:00.
    QList<CalendarEvent> on(const QDate& day) const;
    bool hasAny(const QDate& day) const;
    QList<DatedEvent> upcoming(const QDateTime& now) const;
    QList<DatedEvent> past(const QDateTime& now) const;

    QList<DueAppointment> remindersBetween(const QDateTime& from, const QDateTime& to) const;
    QCoro::Task<> markReminded(QDateTime moment);
    std::optional<QDateTime> nextReminderAfter(const QDateTime& moment) const;

private:
    using Change = ProfileSectionStore<CalendarEventsRecord>::Change;
    QString newId();
    QList<DatedEvent> sorted(QList<DatedEvent> list) const;

    Clock& m_clock;
    AppHijri m_hijri;
    ProfileSectionStore<CalendarEventsRecord> m_section;
};

} // namespace zorva
