#pragma once
// The appointments of the active profile, kept in its "calendarEvents" tool
// data. A change shows at once and is then written behind one chain of reads
// and writes shared by every appointment store of the process; the write applies
// the same change to the section as stored then, so what account sync put there
// survives, and a failed write puts the held list back and fails the caller.
// It also answers the reminders' questions: which reminder instants fell due.

#include "features/calendar_events/calendar_event.h"
#include "features/prayer_times/app_hijri.h"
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
    ~CalendarEventStore() override;

    Clock& clock() const { return m_clock; }
    const AppHijri& hijri() const { return m_hijri; }
    bool isLoaded() const { return m_loaded; }
    bool loadFailed() const { return m_loadFailed; }
    const std::optional<QString>& profileId() const { return m_profileId; }
    const CalendarEventsRecord& record() const { return m_record; }
    const std::optional<QDateTime>& remindedUntil() const { return m_record.remindedUntil; }

    QCoro::Task<> reload();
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
    using Change = std::function<CalendarEventsRecord(const CalendarEventsRecord&)>;
    QCoro::Task<> apply(Change change);
    void onProfiles();
    QString newId();
    QList<DatedEvent> sorted(QList<DatedEvent> list) const;

    ProfileToolData& m_profiles;
    Clock& m_clock;
    AppHijri m_hijri;
    std::optional<QString> m_profileId;
    int m_revision = 0;
    CalendarEventsRecord m_record;
    bool m_loaded = false;
    bool m_loadFailed = false;
    bool m_disposed = false;
};

} // namespace zorva
