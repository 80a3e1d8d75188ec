#pragma once
// The dialog of the journal's due-task reminders: one card per task still
// waiting, a Done button while the journal is open, and the way to the tasks tab.

#include "features/journal/journal_task_reminders.h"

#include <QCoroTask>
#include <QWidget>

class QVBoxLayout;

namespace zorva {

class PersonalJournalStore;
class ZorvaText;

class JournalReminderDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 520;

    JournalReminderDialog(PersonalJournalStore& store, QList<JournalTaskReminder> reminders, QWidget* parent = nullptr);

    const QList<JournalTaskReminder>& left() const { return m_left; }
    QString title() const;

private:
    void rebuild();
    QCoro::Task<> done(JournalTaskReminder reminder);

    PersonalJournalStore& m_store;
    QList<JournalTaskReminder> m_left;
    bool m_open = false;
    QVBoxLayout* m_column;
};

// Completes when the dialog, and the journal it may open, are done with.
QCoro::Task<> showJournalReminders(QWidget* context, QList<JournalTaskReminder> reminders);

} // namespace zorva
