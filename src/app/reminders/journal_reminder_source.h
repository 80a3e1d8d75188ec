#pragma once
// The personal journal as a source of the in-app reminders, and the presenter
// that shows the journal's share of them in its own dialog.

#include "app/reminders/in_app_reminder.h"
#include "features/journal/journal_task_reminders.h"

#include <QCoroTask>
#include <QObject>

class QWidget;

namespace zorva {

class PersonalJournalStore;

// A journal reminder that carries its due task (id and text while the journal is open).
class JournalDueReminder : public JournalReminder {
public:
    explicit JournalDueReminder(JournalTaskReminder reminder)
        : JournalReminder(reminder.at, reminder.identity(), reminder.due.text, reminder.isRepeat),
          m_reminder(std::move(reminder))
    {
    }
    const JournalTaskReminder& reminder() const { return m_reminder; }

private:
    JournalTaskReminder m_reminder;
};

class JournalReminderSource : public QObject, public InAppReminderSource {
    Q_OBJECT
public:
    explicit JournalReminderSource(PersonalJournalStore& store, QObject* parent = nullptr);

    Observable& reminderNotifier() override;
    std::optional<QString> ownerProfileId() const override;
    bool isLoaded() const override;
    std::optional<QDateTime> remindedUntil() const override;
    QList<ReminderPtr> remindersBetween(const QDateTime& from, const QDateTime& to) const override;
    std::optional<QDateTime> nextReminderAfter(const QDateTime& time) const override;
    QCoro::Task<> markReminded(QDateTime time) override;

private:
    PersonalJournalStore& m_store;
};

// The journal's presenter for the reminder host.
QCoro::Task<> presentJournalReminders(QWidget* context, QList<std::shared_ptr<const JournalReminder>> reminders);

} // namespace zorva
