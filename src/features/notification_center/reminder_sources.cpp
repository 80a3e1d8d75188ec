/*
 * Formats a date as the key that ReminderKhatmah::dayKey is compared with.
 */
#include "features/notification_center/reminder_sources.h"

namespace zorva {

QString khatmahDayKey(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace zorva
