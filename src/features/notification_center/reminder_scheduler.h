#pragma once
// Decides which reminders are due now and which are still to come. Each check
// plans yesterday, today and tomorrow, spaces them around the prayers and the
// prayer alerts, adds the unfinished-adhkar nudge, hands what fell due since the
// previous check to the notice host and publishes the rest. A reminder found
// more than ten minutes late is dropped; keys remembered for 48 hours keep a
// reminder from arriving twice however often its day is re-planned.

#include "features/notification_center/reminder_plan.h"
#include "features/notification_center/reminder_spacing.h"
#include "features/prayer_alerts/due_window.h"
#include "utils/clock_timer.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QHash>

#include <functional>
#include <map>
#include <optional>

namespace zorva {

class Clock;
class NotificationSettings;
class PrayerAlertSettings;
class PrayerSettings;
class UnfinishedAdhkar;
struct PrayerPlace;

class ReminderScheduler : public Observable {
    Q_OBJECT
public:
    using Reminders = QList<PlannedReminder>;
    using DayComputer = std::function<std::optional<PrayerData>(const PrayerPlace&, const QDate&)>;
    using ContentLoader = std::function<QCoro::Task<ReminderContent>()>;
    using CalendarLoader = std::function<QCoro::Task<HijriCalendarPtr>()>;

    static constexpr qint64 kLateLimitMs = 600'000;
    static constexpr qint64 kMaxWaitMs = 60'000;
    static constexpr qint64 kFiredMemoryMs = 48LL * 3600 * 1000;

    struct Sources {
        NotificationSettings& settings;
        PrayerAlertSettings& alertSettings;
        PrayerSettings& prayerSettings;
        UnfinishedAdhkar& nudge;
        ReminderKhatmahSource& khatmahs;
        ReminderContestSource& contests;
        Clock& clock;
        DayComputer computeDay;
        ContentLoader loadContent;   // empty: no content
        CalendarLoader loadCalendar; // empty: no calendar
    };

    explicit ReminderScheduler(Sources sources, QObject* parent = nullptr);
    ~ReminderScheduler() override;

    bool hasDue() const { return !m_due.isEmpty(); }
    // The due reminders by time; the list is emptied.
    Reminders takeDue();
    // Changes only when a reminder is added, dropped or moved.
    ObservableValue<Reminders>& upcoming() { return m_upcoming; }
    std::optional<PlannedReminder> next() const { return m_next; }
    bool timerActive() const { return m_timer.isActive(); }
    const ReminderContent& content() const { return m_content; }

    void dispose();
    // Runs a check now.
    void check();

private:
    void settingsChanged();
    void khatmahsChanged();
    QCoro::Task<> load();
    const std::optional<PrayerData>& timesOn(const QDate& day);
    const Reminders& planOn(const QDate& day);
    std::pair<QList<QDateTime>, QList<BusyWindow>> prayerMinutes(const QDate& today);

    Sources m_src;
    ReminderContent m_content;
    HijriCalendarPtr m_calendar;
    bool m_disposed = false;
    DueWindow m_window;
    Reminders m_due;
    std::map<QDate, std::optional<PrayerData>> m_times;
    std::map<QDate, Reminders> m_plans;
    std::optional<PlannedReminder> m_next;
    ObservableValue<Reminders> m_upcoming;
    bool m_dirty = true;
    ClockTimer m_timer;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace zorva
