/*
 * Spaces reminders in two separate stages. countedReminderTimes lays out minutes of the day for
 * the counted kinds, with placeCounted moving each time clear of those already placed.
 * arrangeReminders works on dated reminders: it pushes free ones out of busy windows, sorts the
 * result by time, then settles each on a whole minute, and each step relies on the one before.
 */
#include "features/notification_center/reminder_spacing.h"

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

constexpr int kCountedGap = 10;
constexpr int kMinuteStep = 2;
constexpr int kMinuteTries = 10;

// Moving m past one entry can bring it close to another checked earlier, so the scan repeats until
// a whole pass moves nothing. With 425 taken, 420 becomes 435.
int placeCounted(QList<int>& taken, int m)
{
    bool moved = true;
    while (moved) {
        moved = false;
        for (const int b : std::as_const(taken)) {
            if (std::abs(b - m) < kCountedGap) {
                m = b + kCountedGap;
                moved = true;
            }
        }
    }
    taken.append(m);
    return m;
}

} // namespace

QList<int> dhikrNudgeTimes(int count, int phase)
{
    count = std::clamp(count, 1, 10);
    QList<int> minutes;
    for (int i = 0; i < count; ++i) {
        // A single time has no gaps; the check keeps count - 1 from being a zero divisor.
        const int d = count == 1 ? 0 : static_cast<int>(std::round(i * 840.0 / (count - 1)));
        minutes.append(420 + phase + d);
    }
    return minutes;
}

CountedReminderTimes countedReminderTimes(std::optional<int> hawqalaCount, int hawqalaMinutes,
                                          std::optional<int> nudgeCount, std::optional<int> salawatCount)
{
    CountedReminderTimes result;
    QList<int> taken;
    // A single hawqala keeps the user's minute, so it goes in first and the others move around it.
    if (hawqalaCount && *hawqalaCount == 1) {
        taken.append(hawqalaMinutes);
        result.hawqala.append(hawqalaMinutes);
    }
    if (nudgeCount)
        for (const int m : dhikrNudgeTimes(*nudgeCount))
            result.nudges.append(placeCounted(taken, m));
    if (salawatCount)
        for (const int m : dhikrNudgeTimes(*salawatCount, 15))
            result.salawat.append(placeCounted(taken, m));
    if (hawqalaCount && *hawqalaCount > 1)
        for (const int m : dhikrNudgeTimes(*hawqalaCount, 30))
            result.hawqala.append(placeCounted(taken, m));
    return result;
}

QDateTime minuteOf(const QDateTime& time)
{
    const QTime t = time.time();
    return time.addMSecs(-(t.second() * 1000LL + t.msec()));
}

QList<PlannedReminder> arrangeReminders(const QList<PlannedReminder>& reminders, const QList<QDateTime>& alertInstants,
                                        QList<BusyWindow> windows)
{
    // With windows in order of start, one pass leaves overlapping ones: given 11:55-12:40 and
    // 12:35-13:10, 12:03 moves to 12:40, then 13:10.
    std::stable_sort(windows.begin(), windows.end(),
                     [](const BusyWindow& a, const BusyWindow& b) { return a.first < b.first; });
    QList<PlannedReminder> out;
    out.reserve(reminders.size());
    for (const PlannedReminder& r : reminders) {
        if (r.anchored) {
            out.append(r);
            continue;
        }
        QDateTime t = r.at;
        for (const BusyWindow& w : windows)
            if (!(t < w.first) && t < w.second)
                t = w.second;
        // An earlier plannedAt wins over r.at, so repeated moves keep the first planned time.
        out.append(PlannedReminder{t, r.message, false, r.plannedAt ? r.plannedAt : std::optional(r.at)});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const PlannedReminder& a, const PlannedReminder& b) { return a.at < b.at; });

    // Minutes as epoch milliseconds, so that zones never make one minute look like two.
    QSet<qint64> taken;
    for (const QDateTime& instant : alertInstants)
        taken.insert(minuteOf(instant).toMSecsSinceEpoch());
    for (PlannedReminder& r : out) {
        QDateTime m = minuteOf(r.at);
        // After ten steps, 20 minutes in all, the reminder stays there even if that minute is
        // taken.
        for (int i = 0; i < kMinuteTries && taken.contains(m.toMSecsSinceEpoch()); ++i)
            m = m.addSecs(kMinuteStep * 60);
        taken.insert(m.toMSecsSinceEpoch());
        if (m != r.at)
            r = r.movedTo(m);
    }
    return out;
}

} // namespace zorva
