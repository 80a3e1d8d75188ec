/*
 * Turns due times into the moments of a first reminder and its repeat, either listing those inside
 * a window or finding the next one.
 */
#include "features/journal/journal_task_reminders.h"

namespace zorva {

QString JournalDue::identity() const
{
    if (taskId)
        return *taskId;
    return QStringLiteral("due:") + QString::number(time.toMSecsSinceEpoch());
}

QList<JournalTaskReminder> JournalTaskReminders::between(const QList<JournalDue>& dues, const QDateTime& from,
                                                         const QDateTime& to)
{
    QList<JournalTaskReminder> result;
    for (const JournalDue& due : dues) {
        for (const bool repeat : {false, true}) {
            const QDateTime at = repeat ? due.time.addSecs(kRepeatAfterSecs) : due.time;
            // Windows that share an edge neither double nor skip a reminder: for a 10:00 due,
            // (9:00, 10:00] gives the first and (10:00, 11:00] the repeat.
            if (from < at && at <= to)
                result.append({at, due, repeat});
        }
    }
    return result;
}

std::optional<QDateTime> JournalTaskReminders::nextAfter(const QList<JournalDue>& dues, const QDateTime& moment)
{
    // Stays empty when every due and its repeat have passed.
    std::optional<QDateTime> next;
    for (const JournalDue& due : dues)
        for (const QDateTime& at : {due.time, due.time.addSecs(kRepeatAfterSecs)})
            if (at > moment && (!next || at < *next))
                next = at;
    return next;
}

} // namespace zorva
