/*
 * Adapts the journal store to the collector's source interface by passing the calls on, and shows
 * due journal reminders in the journal's dialog. The source wraps the store's reminders in
 * JournalDueReminder so that the presenter can later get the store's own value back.
 */
#include "app/reminders/journal_reminder_source.h"

#include "app/zorva_edu_app.h"
#include "features/journal/journal_reminder_dialog.h"
#include "features/journal/personal_journal_store.h"
#include "widgets/zorva_navigator.h"

namespace zorva {

JournalReminderSource::JournalReminderSource(PersonalJournalStore& store, QObject* parent)
    : QObject(parent), m_store(store)
{
}

Observable& JournalReminderSource::reminderNotifier()
{
    // The store does the notifying, so listeners connect to it and not to this adapter.
    return m_store;
}

std::optional<QString> JournalReminderSource::ownerProfileId() const
{
    return m_store.reminderProfileId();
}

bool JournalReminderSource::isLoaded() const
{
    return m_store.isLoaded();
}

std::optional<QDateTime> JournalReminderSource::remindedUntil() const
{
    return m_store.remindedUntil();
}

QList<ReminderPtr> JournalReminderSource::remindersBetween(const QDateTime& from, const QDateTime& to) const
{
    QList<ReminderPtr> reminders;
    for (const JournalTaskReminder& reminder : m_store.remindersBetween(from, to))
        reminders.append(std::make_shared<JournalDueReminder>(reminder));
    return reminders;
}

std::optional<QDateTime> JournalReminderSource::nextReminderAfter(const QDateTime& time) const
{
    return m_store.nextReminderAfter(time);
}

QCoro::Task<> JournalReminderSource::markReminded(QDateTime time)
{
    // An error from the store passes through to whoever awaits this task.
    co_await m_store.markReminded(std::move(time));
}

QCoro::Task<> presentJournalReminders(QWidget* context, QList<std::shared_ptr<const JournalReminder>> reminders)
{
    QList<JournalTaskReminder> list;
    for (const auto& reminder : reminders) {
        // A plain JournalReminder has no store value to hand back, so its entry is rebuilt from
        // its time, text and follow-up flag.
        if (const auto* due = dynamic_cast<const JournalDueReminder*>(reminder.get()))
            list.append(due->reminder());
        else
            list.append(JournalTaskReminder{reminder->at(), JournalDue{reminder->at(), std::nullopt, reminder->text()},
                                            reminder->isFollowUp()});
    }
    // The reminder host stands above the page stack; the journal opens on the stack.
    ZorvaNavigator* navigator = ZorvaEduApp::navigator();
    // Without a navigator the dialog falls back to the widget the caller gave.
    QWidget* over = navigator ? static_cast<QWidget*>(navigator) : context;
    co_await showJournalReminders(over, list);
}

} // namespace zorva
