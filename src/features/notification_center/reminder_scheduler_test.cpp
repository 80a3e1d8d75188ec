/*
 * Runs the scheduler against a fake clock and real settings objects over fake storage.
 * ReminderWorld turns every kind off except those a test names, and start() builds the scheduler
 * and connects a receiver that records what takeDue() returns. Tests then move the clock or change
 * a setting and compare delivered with upcoming(). Upcoming also holds tomorrow's reminders, so
 * most checks look for an entry or at the head of the list.
 */
#include "features/notification_center/reminder_scheduler.h"

#include "features/notification_center/notification_settings.h"
#include "features/notification_center/unfinished_adhkar.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_settings.h"

#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/prayer_test_day.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;
using K = ReminderKind;
using namespace std::chrono_literals;

QDateTime reminderWedAt(int h, int m, int s = 0)
{
    return QDateTime(test::kPrayerWednesday, QTime(h, m, s));
}

QString reminderName(const PlannedReminder& r)
{
    return toName(r.message.kind) + ' ' + r.at.toString(QStringLiteral("HH:mm"));
}

// set() notifies like a real source, which makes the scheduler plan again. There is no active
// khatmah in these tests.
class ManualKhatmahs final : public ReminderKhatmahSource {
public:
    QList<ReminderKhatmah> list;
    QList<ReminderKhatmah> khatmahs() const override { return list; }
    std::optional<ReminderKhatmah> active() const override { return std::nullopt; }
    void set(QList<ReminderKhatmah> value)
    {
        list = std::move(value);
        notifyChanged();
    }
};

// The scheduler holds references to the members above it. As the last member it is destroyed
// first, while they still exist.
struct ReminderWorld {
    test::FakeClock clock;
    test::FakePrayerStorage storage;
    PrayerSettings prayers{storage};
    PrayerAlertSettings alerts{storage};
    NotificationSettings settings{storage, alerts};
    UnfinishedAdhkar nudge{settings, clock};
    ManualKhatmahs khatmahs;
    EmptyContestSource contests;
    int computedDays = 0;
    QStringList delivered;
    std::unique_ptr<ReminderScheduler> scheduler;

    // Only the given kinds fire; no place unless asked, so nothing is anchored or pushed.
    ReminderWorld(const QDateTime& start, std::initializer_list<std::pair<K, ReminderConfig>> on, bool place = false)
        : clock(start)
    {
        wait(prayers.load());
        wait(alerts.load());
        wait(settings.load());
        // Kinds that are on by default would otherwise mix into the lists, so all are switched off
        // before the requested ones are set.
        for (const K kind : allReminderKinds())
            wait(settings.setConfig(kind, defaultsOf(kind).withOn(false)));
        for (const auto& [kind, config] : on)
            wait(settings.setConfig(kind, config));
        wait(settings.setEnabled(true));
        if (place)
            wait(prayers.setPlace(PrayerPlace{QStringLiteral("Makkah"), QStringLiteral("SA"), 21.4225, 39.8262}));
    }
    void start()
    {
        scheduler = std::make_unique<ReminderScheduler>(ReminderScheduler::Sources{
            settings, alerts, prayers, nudge, khatmahs, contests, clock,
            [this](const PrayerPlace&, const QDate& date) {
                // Counts real computations, so a test can tell a cached day from a new one.
                // Without a place the scheduler never calls this.
                ++computedDays;
                return std::optional(test::prayerDayOn(date));
            },
            {}, {}});
        // The notice host's part: take what became due whenever the scheduler says so.
        QObject::connect(scheduler.get(), &Observable::changed, [this] {
            for (const PlannedReminder& r : scheduler->takeDue())
                delivered << reminderName(r);
        });
    }
    // runUntil() lets the timers fire on the way. wakeAt() stands for a sleeping machine: the
    // lateness test depends on no check running between 10:00 and the wake-up.
    void runUntil(const QDateTime& target) { clock.runUntil(target); }
    void wakeAt(const QDateTime& target) { clock.wakeAt(target); }
    QStringList upcoming() const
    {
        QStringList out;
        for (const PlannedReminder& r : scheduler->upcoming().value())
            out << reminderName(r);
        return out;
    }
};

const ReminderConfig kGoodDeedAt10 = defaultsOf(K::goodDeed).withOn(true).withMinutes(600);

TEST(ReminderScheduler, TenMinutesLateIsTheLimit)
{
    {
        ReminderWorld w(reminderWedAt(9, 59), {{K::goodDeed, kGoodDeedAt10}});
        w.start();
        // 599 seconds late, just inside the limit of 600.
        w.wakeAt(reminderWedAt(10, 9, 59));
        EXPECT_EQ(w.delivered, QStringList{"goodDeed 10:00"});
    }
    {
        ReminderWorld w(reminderWedAt(9, 59), {{K::goodDeed, kGoodDeedAt10}});
        w.start();
        // 601 seconds late, so the reminder is retired at the first check after waking. Running on
        // to 11:00 shows that no later check brings it back.
        w.wakeAt(reminderWedAt(10, 10, 1));
        w.runUntil(reminderWedAt(11, 0));
        EXPECT_TRUE(w.delivered.isEmpty()) << w.delivered.join(", ").toStdString();
        for (const PlannedReminder& r : w.scheduler->upcoming().value())
            EXPECT_TRUE(w.clock.now() < r.at) << "the missed one is not offered again";
    }
    {
        // Due before the scheduler existed: never delivered.
        ReminderWorld w(reminderWedAt(10, 0, 30), {{K::goodDeed, kGoodDeedAt10}});
        // Thirty seconds late would be well within the limit, but the window starts at the moment
        // the scheduler is built, and 10:00 lies before it.
        w.start();
        w.runUntil(reminderWedAt(10, 5));
        EXPECT_TRUE(w.delivered.isEmpty());
    }
}

TEST(ReminderScheduler, TheTimerWaitsForTheNextReminderOrAMinute)
{
    ReminderWorld w(reminderWedAt(9, 59, 48), {{K::goodDeed, kGoodDeedAt10}});
    w.start();
    // One step of exactly 12 seconds: only a timer set for the reminder delivers it.
    w.clock.advanceAndSettle(12s);
    EXPECT_EQ(w.delivered, QStringList{"goodDeed 10:00"});
    // The check that delivered the reminder must also have set the next wait.
    EXPECT_TRUE(w.scheduler->timerActive());
    // Nothing in the next minutes: the next check still comes within a minute.
    wait(w.settings.setConfig(K::wird, defaultsOf(K::wird).withOn(true).withMinutes(10 * 60 + 3)));
    // The change of setting alone updates the list; the clock has not moved since 10:00.
    EXPECT_EQ(w.upcoming().first(), "wird 10:03");
    // Each step matches the longest wait of one minute, so checks run at 10:01, 10:02 and 10:03,
    // and the last one delivers.
    w.clock.advanceAndSettle(60s);
    w.clock.advanceAndSettle(60s);
    w.clock.advanceAndSettle(60s);
    EXPECT_EQ(w.delivered, (QStringList{"goodDeed 10:00", "wird 10:03"}));
}

TEST(ReminderScheduler, AMovedReminderKeepsItsKeyAndArrivesOnce)
{
    ReminderWorld w(reminderWedAt(9, 59), {{K::goodDeed, kGoodDeedAt10}});
    w.start();
    w.runUntil(reminderWedAt(10, 0, 30));
    ASSERT_EQ(w.delivered, QStringList{"goodDeed 10:00"});
    // Hawqala is planned before the good deed and now takes its minute: the deed moves to 10:02.
    wait(w.settings.setConfig(K::hawqala, defaultsOf(K::hawqala).withOn(true).withMinutes(600)));
    // The deed is listed again because 10:02 is still ahead at 10:00:30. Its key still carries the
    // planned 10:00, so at 10:02 it is judged as seen and not delivered.
    EXPECT_TRUE(w.upcoming().contains("goodDeed 10:02")) << w.upcoming().join(", ").toStdString();
    w.runUntil(reminderWedAt(10, 30));
    EXPECT_EQ(w.delivered, QStringList{"goodDeed 10:00"});
}

TEST(ReminderScheduler, TheSameKeyIsDeliveredOnce)
{
    // Two identical surah lines plan two reminders with one key.
    ReminderConfig surahs = defaultsOf(K::surah).withOn(true);
    // Both lines have the same surah and minute, and spacing moves the second to 10:02 without
    // changing its key.
    surahs.surahs = {SurahLine{18, 600}, SurahLine{18, 600}};
    ReminderWorld w(reminderWedAt(9, 59), {{K::surah, surahs}});
    w.start();
    // Only the first two are compared, because tomorrow's pair follows them.
    EXPECT_EQ(w.upcoming().mid(0, 2), (QStringList{"surah 10:00", "surah 10:02"}));
    w.runUntil(reminderWedAt(10, 10));
    // The first delivery at 10:00 marks the key, so the reminder at 10:02 is dropped.
    EXPECT_EQ(w.delivered, QStringList{"surah 10:00"});
}

TEST(ReminderScheduler, MasterSwitchOffEmptiesUpcomingButKeepsDue)
{
    ReminderWorld w(reminderWedAt(9, 59), {{K::goodDeed, kGoodDeedAt10}, {K::wird, defaultsOf(K::wird).withOn(true)}});
    w.start();
    // Removes the receiver that start() connected; otherwise takeDue() would empty the list at
    // once and there would be nothing left to check.
    QObject::disconnect(w.scheduler.get(), &Observable::changed, nullptr, nullptr);
    w.runUntil(reminderWedAt(10, 1));
    ASSERT_TRUE(w.scheduler->hasDue());
    // The good deed has fallen due, but wird and tomorrow's reminders are still ahead.
    EXPECT_FALSE(w.upcoming().isEmpty());
    // Saving the switch triggers a check, which empties upcoming without touching the due list.
    wait(w.settings.setEnabled(false));
    EXPECT_TRUE(w.upcoming().isEmpty());
    EXPECT_TRUE(w.scheduler->hasDue());
    EXPECT_EQ(w.scheduler->takeDue().size(), 1);
    EXPECT_FALSE(w.scheduler->hasDue());
}

TEST(ReminderScheduler, PrayerTimesAnchorAndPushReminders)
{
    // A good deed at 12:03 falls in dhuhr's busy window (11:55 to 12:35 with the
    // default 20-minute iqamah), so it waits for its end; morning adhkar stays 20
    // minutes after fajr.
    ReminderWorld w(reminderWedAt(4, 0),
                    {{K::goodDeed, defaultsOf(K::goodDeed).withOn(true).withMinutes(12 * 60 + 3)},
                     {K::morningAdhkar, defaultsOf(K::morningAdhkar)}},
                    true);
    // Both kinds have to be on for this: morning adhkar is on by default, so its config is passed
    // without withOn(true).
    w.start();
    const QStringList upcoming = w.upcoming();
    EXPECT_TRUE(upcoming.contains("morningAdhkar 05:20")) << upcoming.join(", ").toStdString();
    // The window ends 15 minutes after the iqamah: 12:00 plus 20 plus 15 is 12:35.
    EXPECT_TRUE(upcoming.contains("goodDeed 12:35")) << upcoming.join(", ").toStdString();
    // Prayer times are computed once per day, not at every check.
    const int computed = w.computedDays;
    w.runUntil(reminderWedAt(5, 30));
    // The count is compared with its value after start() and not with a fixed number, because the
    // end of load() clears the cached times and computes them a second time.
    EXPECT_EQ(w.computedDays, computed);
    EXPECT_EQ(w.delivered, QStringList{"morningAdhkar 05:20"});
    // A khatmah change re-plans without recomputing prayer times.
    w.khatmahs.set({ReminderKhatmah{.id = "k", .reminderMinute = 6 * 60}});
    // The khatmah change clears the plans but not the times, so the new plans use the cached days.
    EXPECT_EQ(w.computedDays, computed);
}

TEST(ReminderScheduler, TheUnfinishedAdhkarNudgeArrivesFiveMinutesAfterLeaving)
{
    ReminderWorld w(reminderWedAt(9, 0), {{K::unfinishedAdhkar, defaultsOf(K::unfinishedAdhkar)}});
    w.start();
    w.nudge.at(3, "morning_prayers", "أذكار الصباح", 10);
    // Leaving is what plans the nudge, five minutes after the current 09:00. The source's change
    // signal leads to a check, so it is listed at once without the clock moving.
    w.nudge.left();
    EXPECT_EQ(w.upcoming(), QStringList{"unfinishedAdhkar 09:05"});
    w.runUntil(reminderWedAt(9, 10));
    EXPECT_EQ(w.delivered, QStringList{"unfinishedAdhkar 09:05"});
}

} // namespace
} // namespace zorva
