/*
 * Copies khatmahs out of the store into the reminders' own struct on every call and passes the
 * store's change signal on. Nothing is kept between calls, so a listener reads the lists again
 * after each signal.
 */
#include "features/khatmah/khatmah_reminder_source.h"

#include "features/khatmah/khatmah_store.h"

namespace zorva {

ReminderKhatmah reminderKhatmahOf(const Khatmah& khatmah)
{
    ReminderKhatmah reminder;
    reminder.id = khatmah.id;
    reminder.name = khatmah.name;
    reminder.done = khatmah.done;
    // Passed on as it is, including the -1 that a cleared reminder leaves.
    reminder.reminderMinute = khatmah.reminderMinutes;
    reminder.dailyGoal = khatmah.dailyGoal();
    reminder.dayKey = khatmah.todayKey;
    reminder.goalPagesDone = khatmah.goalPagesDone();
    return reminder;
}

KhatmahReminderSource::KhatmahReminderSource(KhatmahStore& store, QObject* parent)
    : ReminderKhatmahSource(parent), m_store(&store)
{
    connect(&store, &Observable::changed, this, &Observable::changed);
}

QList<ReminderKhatmah> KhatmahReminderSource::khatmahs() const
{
    QList<ReminderKhatmah> list;
    // The QPointer turns null once the store is destroyed, so this source may outlive it and then
    // answers empty.
    if (!m_store || !m_store->loaded())
        return list;
    for (const Khatmah& khatmah : m_store->record().khatmahs)
        list << reminderKhatmahOf(khatmah);
    return list;
}

std::optional<ReminderKhatmah> KhatmahReminderSource::active() const
{
    if (!m_store || !m_store->loaded())
        return std::nullopt;
    const std::optional<Khatmah> active = m_store->active();
    return active ? std::optional(reminderKhatmahOf(*active)) : std::nullopt;
}

} // namespace zorva
