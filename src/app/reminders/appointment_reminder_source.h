#pragma once
// The appointments store as a source of the in-app reminders, and the presenter
// that shows its due reminders in the appointments' own dialog.

#include "app/reminders/in_app_reminder.h"
#include "features/calendar_events/calendar_event_store.h"

#include <functional>

class QWidget;

namespace zorva {

// An appointment reminder that carries the appointment and its occurrence day.
class StoredAppointmentReminder : public AppointmentReminder {
public:
    explicit StoredAppointmentReminder(DueAppointment due)
        : AppointmentReminder(due.at, due.identity(), due.event.title), m_due(std::move(due))
    {
    }
    const DueAppointment& due() const { return m_due; }

private:
    DueAppointment m_due;
};

class AppointmentReminderSource : public InAppReminderSource {
public:
    explicit AppointmentReminderSource(CalendarEventStore& store) : m_store(store) {}

    Observable& reminderNotifier() override { return m_store; }
    std::optional<QString> ownerProfileId() const override { return m_store.profileId(); }
    bool isLoaded() const override { return m_store.isLoaded(); }
    std::optional<QDateTime> remindedUntil() const override { return m_store.remindedUntil(); }
    QList<ReminderPtr> remindersBetween(const QDateTime& from, const QDateTime& to) const override;
    std::optional<QDateTime> nextReminderAfter(const QDateTime& time) const override
    {
        return m_store.nextReminderAfter(time);
    }
    QCoro::Task<> markReminded(QDateTime time) override { return m_store.markReminded(std::move(time)); }

private:
    CalendarEventStore& m_store;
};

// Shows the appointments' reminder dialog for due reminders of this source.
QCoro::Task<> presentAppointmentReminders(QWidget* context, QList<std::shared_ptr<const AppointmentReminder>> due);

} // namespace zorva
