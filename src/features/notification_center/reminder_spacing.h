#pragma once
// Keeps reminders apart from prayers and from one another: the counted kinds are
// spread over the waking day, reminders that are not tied to a prayer leave the
// busy window around each prayer, and every reminder gets a minute of its own
// that no prayer alert uses.

#include "features/notification_center/reminder_plan.h"

#include <QSet>

#include <optional>
#include <utility>

namespace zorva {

// Minutes of the day from 07:00 to 21:00 (plus the phase), evenly; count clamped to 1..10.
QList<int> dhikrNudgeTimes(int count, int phase = 0);

struct CountedReminderTimes {
    QList<int> hawqala;
    QList<int> nudges;
    QList<int> salawat;
};
// A count that is none means the kind does not fire: it gets no times and takes no room.
CountedReminderTimes countedReminderTimes(std::optional<int> hawqalaCount, int hawqalaMinutes,
                                          std::optional<int> nudgeCount, std::optional<int> salawatCount);

using BusyWindow = std::pair<QDateTime, QDateTime>;
QList<PlannedReminder> arrangeReminders(const QList<PlannedReminder>& reminders, const QList<QDateTime>& alertInstants,
                                        QList<BusyWindow> windows);

// The same date-time with seconds and smaller units dropped.
QDateTime minuteOf(const QDateTime& time);

} // namespace zorva
