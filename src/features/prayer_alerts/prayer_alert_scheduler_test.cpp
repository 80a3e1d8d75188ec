/*
 * Drives PrayerAlertScheduler through simulated time and checks which alerts fire, at which moment
 * and how often. SchedulerWorld owns the fake clock, the storage, both settings objects and the
 * scheduler; a test changes settings, calls start() and then moves time with runUntil() or
 * wakeAt(). On a changed() notice the world takes the due alerts and appends their names to fired,
 * which the tests compare with literal lists. Day data comes from one made-up timetable, in which
 * dhuhr is at 12:00 and its iqamah at 12:20.
 */
#include "features/prayer_alerts/prayer_alert_scheduler.h"

#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_settings.h"

#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/prayer_test_day.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;
using E = PrayerEvent;
using Kind = PrayerAlertKind;

// dayOffset counts from the Wednesday, so wedAt(0, 30, 0, 1) is Thursday 00:30. UTC keeps the
// machine's own time zone out of the expected times.
QDateTime wedAt(int h, int m, int s = 0, int dayOffset = 0)
{
    return QDateTime(test::kPrayerWednesday.addDays(dayOffset), QTime(h, m, s), Qt::UTC);
}

// The date is part of the name, so the same alert on two days gives two names, such as "adhan fajr
// 03-05 05:00" and "adhan fajr 03-06 05:00".
QString alertName(const PrayerAlert& alert)
{
    return toName(alert.kind) + ' ' + toName(alert.event) + ' ' + alert.time.toString(QStringLiteral("MM-dd HH:mm"));
}

QStringList alertNames(const std::vector<PrayerAlert>& alerts)
{
    QStringList list;
    for (const PrayerAlert& alert : alerts)
        list << alertName(alert);
    return list;
}

// Every day of the made-up prayer times; counts how often a day is computed.
struct SchedulerWorld {
    test::FakeClock clock;
    test::FakePrayerStorage storage;
    PrayerSettings prayers{storage};
    PrayerAlertSettings alerts{storage};
    int computedDays = 0;
    QStringList fired;
    // Declared last so that it is destroyed first: it holds references to the clock and both
    // settings objects.
    std::unique_ptr<PrayerAlertScheduler> scheduler;

    explicit SchedulerWorld(const QDateTime& start, bool withPlace = true) : clock(start)
    {
        wait(prayers.load());
        wait(alerts.load());
        // With the master off nothing is upcoming and no timer runs, so each test starts with it
        // on.
        wait(alerts.setMaster(true));
        if (withPlace)
            wait(prayers.setPlace(PrayerPlace{QStringLiteral("Makkah"), QStringLiteral("SA"), 21.4225, 39.8262}));
    }
    // Separate from the constructor so that a test can change settings before the scheduler
    // exists.
    void start(PrayerAlertScheduler::HoldBack holdBack = {})
    {
        scheduler = std::make_unique<PrayerAlertScheduler>(
            alerts, prayers, clock,
            [this](const PrayerPlace&, const QDate& date) {
                ++computedDays;
                return std::optional(test::prayerDayOn(date));
            },
            std::move(holdBack));
        // The host's part: take what became due whenever the scheduler says so.
        QObject::connect(scheduler.get(), &Observable::changed, [this] {
            for (const PrayerAlert& alert : scheduler->takeDue())
                fired << alertName(alert);
        });
    }
    void runUntil(const QDateTime& target) { clock.runUntil(target); }
    void wakeAt(const QDateTime& target) { clock.wakeAt(target); }
};

TEST(PrayerAlertScheduler, AnAdhanThatPassedBeforeStartNeverFires)
{
    // At 12:00:30 the adhan is only 30 seconds late, within the limit, yet it must stay silent
    // because it passed before the first check.
    SchedulerWorld w(wedAt(12, 0, 30));
    w.start();
    EXPECT_FALSE(w.scheduler->hasDue());
    ASSERT_TRUE(w.scheduler->next());
    EXPECT_EQ(alertName(*w.scheduler->next()), "iqamah dhuhr 03-04 12:20");
    EXPECT_TRUE(w.scheduler->timerActive());
    w.runUntil(wedAt(12, 20, 10));
    EXPECT_EQ(w.fired, QStringList{"iqamah dhuhr 03-04 12:20"});
}

TEST(PrayerAlertScheduler, WakingFromSleepFiresOnlyWhatIsAtMostTwoMinutesLate)
{
    // The cases sit on both sides of kLateLimitMs: 120 seconds late still fires, 121 does not.
    struct Case {
        int wakeSeconds; // after the dhuhr adhan at 12:00
        QStringList fired;
    };
    const Case cases[] = {
        {0, {"adhan dhuhr 03-04 12:00"}},
        {90, {"adhan dhuhr 03-04 12:00"}},
        {120, {"adhan dhuhr 03-04 12:00"}},
        {121, {}},
        {180, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wakeSeconds);
        SchedulerWorld w(wedAt(11, 55));
        w.start();
        w.wakeAt(wedAt(12, 0).addSecs(c.wakeSeconds));
        EXPECT_EQ(w.fired, c.fired);
        // A retired adhan never fires later, and a fired one never again.
        w.fired.clear();
        // Stops ten seconds short of the 12:20 iqamah, so an empty list is the right answer.
        w.runUntil(wedAt(12, 19, 50));
        EXPECT_EQ(w.fired, QStringList{});
    }
}

TEST(PrayerAlertScheduler, FiresAtTheSecondAndOnce)
{
    SchedulerWorld w(wedAt(11, 45));
    w.start();
    QSignalSpy changed(w.scheduler.get(), &Observable::changed);
    w.runUntil(wedAt(11, 49, 59));
    EXPECT_TRUE(w.fired.isEmpty());
    w.runUntil(wedAt(11, 50));
    EXPECT_EQ(w.fired, QStringList{"preAdhan dhuhr 03-04 11:50"});
    w.runUntil(wedAt(12, 0));
    EXPECT_EQ(w.fired, (QStringList{"preAdhan dhuhr 03-04 11:50", "adhan dhuhr 03-04 12:00"}));
    // Two firing moments give two notices; the time that passed before 11:50 gave none.
    EXPECT_EQ(changed.count(), 2);
}

TEST(PrayerAlertScheduler, TwoAlertsOfOneMomentComeInOneNotice)
{
    SchedulerWorld w(wedAt(17, 55));
    PrayerAlertConfig maghrib = w.alerts.config(E::maghrib);
    // Maghrib is at 18:00 and its iqamah ten minutes later, so a reminder 10 minutes after the
    // adhan falls on the same 18:10.
    maghrib.post = 10;
    wait(w.alerts.setConfig(E::maghrib, maghrib));
    w.start();
    w.runUntil(wedAt(18, 5));
    w.fired.clear();
    QSignalSpy changed(w.scheduler.get(), &Observable::changed);
    w.wakeAt(wedAt(18, 10, 30));
    EXPECT_EQ(changed.count(), 1);
    QStringList fired = w.fired;
    // Sorted because the order of alerts that share a moment is not what is tested.
    fired.sort();
    EXPECT_EQ(fired, (QStringList{"iqamah maghrib 03-04 18:10", "postAdhan maghrib 03-04 18:10"}));
}

TEST(PrayerAlertScheduler, TheClockSetBackRepeatsNothing)
{
    SchedulerWorld w(wedAt(11, 59));
    w.start();
    w.runUntil(wedAt(12, 0, 5));
    ASSERT_EQ(w.fired, QStringList{"adhan dhuhr 03-04 12:00"});
    // The world began at 11:59, so the 11:50 reminder has not fired yet and may do so in the
    // repeated hour, while the 12:00 adhan may not.
    w.clock.setNow(wedAt(11, 0));
    w.scheduler->check(); // the machine's own timer runs within a minute whatever the wall clock says
    w.runUntil(wedAt(12, 30));
    EXPECT_EQ(w.fired, (QStringList{"adhan dhuhr 03-04 12:00", "preAdhan dhuhr 03-04 11:50",
                                    "iqamah dhuhr 03-04 12:20"}))
        << "only what had not fired before comes due in the repeated hour";
}

TEST(PrayerAlertScheduler, SettingsChangesKeepFiredKeys)
{
    SchedulerWorld w(wedAt(11, 59));
    w.start();
    w.runUntil(wedAt(12, 2));
    ASSERT_EQ(w.fired, QStringList{"adhan dhuhr 03-04 12:00"});

    // Another reminder setting for isha: upcoming reminders change, dhuhr's adhan does not fire again.
    PrayerAlertConfig isha = w.alerts.config(E::isha);
    isha.pre = 15;
    // Turned off so that the later dhuhr offset moves dhuhr alone.
    wait(w.alerts.setOffsetApplyAll(false));
    wait(w.alerts.setConfig(E::isha, isha));
    // Isha is at 19:30, so a 15-minute lead gives 19:15 in place of the former 19:20.
    EXPECT_TRUE(alertNames(w.scheduler->upcoming().value()).contains("preAdhan isha 03-04 19:15"));
    EXPECT_FALSE(alertNames(w.scheduler->upcoming().value()).contains("preAdhan isha 03-04 19:20"));

    // Shifting dhuhr by +5 after its adhan fired makes a new adhan at 12:05 that fires once.
    PrayerAlertConfig dhuhr = w.alerts.config(E::dhuhr);
    dhuhr.offset = 5;
    wait(w.alerts.setConfig(E::dhuhr, dhuhr));
    w.runUntil(wedAt(12, 10));
    EXPECT_EQ(w.fired, (QStringList{"adhan dhuhr 03-04 12:00", "adhan dhuhr 03-04 12:05"}));
}

TEST(PrayerAlertScheduler, UpcomingSpansThreeDaysAndRollsOverMidnight)
{
    SchedulerWorld w(wedAt(23, 0));
    PrayerAlertConfig fajr = w.alerts.config(E::fajr);
    // Fajr is at 05:00, so five reminders 60 minutes apart run from 04:00 back to 00:00.
    fajr.pre = 60;
    fajr.preCount = 5;
    wait(w.alerts.setConfig(E::fajr, fajr));
    wait(w.alerts.setEvent(E::midnight, true));
    w.start();
    const QStringList upcoming = alertNames(w.scheduler->upcoming().value());
    EXPECT_EQ(upcoming.mid(0, 4), (QStringList{"windowEnd isha 03-04 23:15", "marker midnight 03-04 23:30",
                                               "preAdhan fajr 03-05 00:00", "preAdhan fajr 03-05 01:00"}))
        << "tomorrow's fajr reminders that fall before midnight are in its list: "
        << upcoming.join(", ").toStdString();
    EXPECT_TRUE(upcoming.contains("adhan isha 03-05 19:30"));
    EXPECT_FALSE(upcoming.contains("preAdhan fajr 03-05 23:00")) << "that is the day after tomorrow's fajr";
    const int daysAtStart = w.computedDays;
    // Yesterday, today and tomorrow are computed once each.
    EXPECT_EQ(daysAtStart, 3);

    // Past midnight the day that began yesterday still supplies its late alerts.
    w.runUntil(wedAt(0, 30, 0, 1));
    EXPECT_EQ(w.fired, (QStringList{"windowEnd isha 03-04 23:15", "marker midnight 03-04 23:30",
                                    "preAdhan fajr 03-05 00:00"}));
    EXPECT_EQ(w.computedDays, 4) << "one new day after midnight, the others from the cache";
    EXPECT_TRUE(alertNames(w.scheduler->upcoming().value()).contains("adhan fajr 03-06 05:00"));
}

TEST(PrayerAlertScheduler, HeldBackAlertsAreNeitherUpcomingNorDue)
{
    SchedulerWorld w(wedAt(17, 55));
    PrayerAlertConfig maghrib = w.alerts.config(E::maghrib);
    maghrib.post = 5;
    wait(w.alerts.setConfig(E::maghrib, maghrib));
    // Only the reminder at 18:05 is held back; the adhan at 18:00 passes, and running to 18:06
    // proves the reminder did not fire late.
    w.start([](const PrayerAlert& alert) { return alert.kind == Kind::postAdhan; });
    EXPECT_FALSE(alertNames(w.scheduler->upcoming().value()).contains("postAdhan maghrib 03-04 18:05"));
    w.runUntil(wedAt(18, 6));
    EXPECT_EQ(w.fired, QStringList{"adhan maghrib 03-04 18:00"});
}

TEST(PrayerAlertScheduler, NoPlaceOrMasterOffMeansNoTimer)
{
    // The master is on here, so the missing place alone keeps the timer off.
    SchedulerWorld w(wedAt(11, 55), false);
    w.start();
    EXPECT_TRUE(w.scheduler->upcoming().value().empty());
    EXPECT_FALSE(w.scheduler->timerActive());

    // Choosing a place is heard through the prayer settings; the check follows the 120-second rule.
    w.clock.setNow(wedAt(12, 1));
    // The adhan is 60 seconds late by now. Unlike in the first test the scheduler was already
    // running when it passed, so it fires as soon as a place makes the day computable.
    wait(w.prayers.setPlace(PrayerPlace{QStringLiteral("Makkah"), QStringLiteral("SA"), 21.4225, 39.8262}));
    EXPECT_EQ(w.fired, QStringList{"adhan dhuhr 03-04 12:00"});
    EXPECT_TRUE(w.scheduler->timerActive());

    wait(w.alerts.setMaster(false));
    EXPECT_TRUE(w.scheduler->upcoming().value().empty());
    EXPECT_FALSE(w.scheduler->timerActive());
}

} // namespace
} // namespace zorva
