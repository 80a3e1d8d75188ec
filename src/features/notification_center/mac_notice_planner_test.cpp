/*
 * Checks the planning function on its own, then the planner object against a fake host and a fake
 * clock. The text functions here put the alert's kind or the reminder's detail in the title, so
 * the expected strings show which entry was chosen.
 */
#include "features/notification_center/mac_notice_planner.h"

#include "platform/app_shell.h"

#include "support/fake_clock.h"
#include "support/fake_host.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// A fixed UTC time keeps the expected hours the same in every time zone.
const QDateTime kPlanNow(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC);

// The prayer is the same throughout, so alerts differ by kind and time alone.
PrayerAlert alertAt(PrayerAlertKind kind, const QDateTime& at)
{
    PrayerAlert alert;
    alert.kind = kind;
    alert.event = PrayerEvent::dhuhr;
    alert.time = at;
    return alert;
}

PlannedReminder reminderAt(const QDateTime& at, int surah)
{
    return PlannedReminder{at, ReminderMessage{ReminderKind::surah, SurahReminder{surah}}, false, std::nullopt};
}

NoticeText alertTitle(const PrayerAlert& alert)
{
    return {toName(alert.kind), {}};
}

NoticeText reminderTitle(const PlannedReminder& reminder)
{
    return {reminder.message.detail(), {}};
}

// Three alerts share one moment and are given with the adhan last, so the order of input cannot
// explain the result. The other three sit on the window's edges: at now and at 86401 seconds they
// drop out, at 86400 the alert stays and shows as 10:00 the next day.
TEST(MacNoticePlan, OneNoticePerMomentWithinADay)
{
    const QDateTime t = kPlanNow.addSecs(3600);
    const std::vector<PrayerAlert> alerts = {
        alertAt(PrayerAlertKind::marker, t), alertAt(PrayerAlertKind::iqamah, t), alertAt(PrayerAlertKind::adhan, t),
        alertAt(PrayerAlertKind::adhan, kPlanNow), alertAt(PrayerAlertKind::adhan, kPlanNow.addSecs(86400)),
        alertAt(PrayerAlertKind::adhan, kPlanNow.addSecs(86401))};
    const QList<PlannedReminder> reminders = {reminderAt(t, 1), reminderAt(t, 2), reminderAt(t.addSecs(60), 3)};
    const QList<MacNotice> plan = planMacNotices(alertTitle, alerts, kPlanNow, reminderTitle, reminders);
    QStringList got;
    for (const MacNotice& notice : plan)
        got << notice.title + "@" + notice.at.toString("dd HH:mm");
    // At one moment the adhan stands for the group; of two reminders at one instant the later wins.
    EXPECT_EQ(got, (QStringList{"adhan@04 11:00", "2@04 11:00", "3@04 11:01", "adhan@05 10:00"}));
    EXPECT_EQ(plan[0].id, "alert|" + alertAt(PrayerAlertKind::adhan, t).key());
    EXPECT_EQ(plan[1].id, "reminder|" + reminderAt(t, 2).key());
}

// The reminders go in latest first, from minute 100 down to minute 1. Cutting before sorting would
// keep minutes 100 to 37; the right result runs from 1 to 64.
TEST(MacNoticePlan, KeepsTheEarliestSixtyFour)
{
    QList<PlannedReminder> reminders;
    for (int i = 100; i >= 1; --i)
        reminders << reminderAt(kPlanNow.addSecs(i * 60), i);
    const QList<MacNotice> plan = planMacNotices(alertTitle, {}, kPlanNow, reminderTitle, reminders);
    ASSERT_EQ(plan.size(), 64);
    EXPECT_EQ(plan.first().title, "1");
    EXPECT_EQ(plan.last().title, "64");
}

// The steps build on each other: the host's call count carries over from 0 to 1 to 2, so their
// order matters.
TEST(MacNoticePlanner, SendsOnlyChangesAndNothingWithoutPermission)
{
    test::FakeHost host;
    AppShell shell(host.appEnd());
    MacNotificationAccess access(shell);
    test::FakeClock clock(kPlanNow);
    ObservableValue<std::vector<PrayerAlert>> alerts;
    ObservableValue<QList<PlannedReminder>> reminders;
    host.reply("planNotifications", QVariant());
    host.reply("notificationStatus", QStringLiteral("denied"));
    MacNoticePlanner planner(access, alerts, reminders, clock);
    // This change does start a send, but it stops early because no text functions are set.
    reminders.setValue({reminderAt(kPlanNow.addSecs(600), 18)});
    test::settle();
    EXPECT_EQ(host.count("planNotifications"), 0) << "no texts yet";

    planner.setTexts(alertTitle, reminderTitle);
    test::settle();
    // The first planned list is empty, yet it is sent, because nothing has been recorded as sent
    // before it.
    ASSERT_EQ(host.count("planNotifications"), 1);
    EXPECT_TRUE(host.calls("planNotifications").last().argument.toMap().value("notices").toList().isEmpty())
        << "the host's plan is emptied once while the permission is missing";

    host.reply("notificationStatus", QStringLiteral("authorized"));
    // The refresh alone must bring about the second call, through the planner's connection to the
    // permission object; no replan is asked for here.
    test::wait(access.refresh());
    test::settle();
    ASSERT_EQ(host.count("planNotifications"), 2);
    EXPECT_EQ(host.calls("planNotifications").last().argument.toMap().value("notices").toList().size(), 1);
    planner.replan(); // nothing changed: nothing sent
    test::settle();
    EXPECT_EQ(host.count("planNotifications"), 2);
}

} // namespace
} // namespace zorva
