/*
 * Wraps the store's due appointments as shared reminders on the way out, and unwraps them again
 * for the appointments' dialog.
 */
#include "app/reminders/appointment_reminder_source.h"

#include "features/calendar_events/appointment_widgets.h"

namespace zorva {

QList<ReminderPtr> AppointmentReminderSource::remindersBetween(const QDateTime& from, const QDateTime& to) const
{
    QList<ReminderPtr> list;
    for (DueAppointment& due : m_store.remindersBetween(from, to))
        list.append(std::make_shared<const StoredAppointmentReminder>(std::move(due)));
    return list;
}

QCoro::Task<> presentAppointmentReminders(QWidget* context, QList<std::shared_ptr<const AppointmentReminder>> due)
{
    QList<DueAppointment> reminders;
    // Reminders of any other class are skipped, so they never reach the dialog; the call below is
    // made even when the list ends up empty.
    for (const auto& reminder : due)
        if (const auto* stored = dynamic_cast<const StoredAppointmentReminder*>(reminder.get()))
            reminders.append(stored->due());
    co_await showAppointmentReminders(context, std::move(reminders));
}

} // namespace zorva
