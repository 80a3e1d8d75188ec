/*
 * Takes a yearly Hijri appointment through the store, the source and InAppReminders on a fake
 * clock. It then builds all three again over the same data, to check that the stored mark keeps a
 * reminder from coming twice.
 */
#include "app/reminders/appointment_reminder_source.h"

#include "app/reminders/in_app_reminders.h"
#include "features/prayer_times/prayer_settings.h"
#include "platform/umm_al_qura_calendar.h"
#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/fake_tool_data.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;

TEST(AppointmentReminderSource, AYearlyHijriAppointmentComesDueAtItsTimeAndIsRememberedAcrossARestart)
{
    test::FakePrayerStorage prayerStorage;
    PrayerSettings settings{prayerStorage};
    // The evening before 10 Dhu al-Hijjah 1446, by the Umm al-Qura table.
    const QDate eid = *UmmAlQuraCalendar::toGregorian(1446, 12, 10);
    // Starting at 20:00 the evening before leaves the 07:00 reminder ahead, so the first check
    // finds nothing due.
    test::FakeClock clock{QDateTime(eid.addDays(-1), QTime(20, 0))};
    test::FakeToolData data;
    CalendarEventStore store(data, clock, AppHijri(settings));
    test::settle();

    CalendarEvent draft;
    draft.title = QStringLiteral("Visit");
    draft.calendar = EventCalendar::hijri;
    draft.year = 1446;
    draft.month = 12;
    draft.day = 10;
    draft.repeat = EventRepeat::yearly;
    // Counted from midnight: 7 * 60 = 420 minutes is 07:00.
    draft.minuteOfDay = 7 * 60;
    const CalendarEvent saved = test::wait(store.add(draft)).value();

    AppointmentReminderSource source(store);
    InAppReminders reminders({&source}, clock);
    test::settle();
    EXPECT_FALSE(reminders.hasDue());
    clock.runUntil(QDateTime(eid, QTime(6, 59)));
    EXPECT_FALSE(reminders.hasDue());
    // Runs five seconds past the time, yet the reminder has to carry 07:00:00 itself, not the
    // moment of the check, as the at() comparison below demands.
    clock.runUntil(QDateTime(eid, QTime(7, 0, 5)));
    ASSERT_TRUE(reminders.hasDue());
    const QList<ReminderPtr> due = reminders.takeDue();
    // Stops the test on an empty list, since due[0] is read next.
    ASSERT_EQ(due.size(), 1);
    const auto* stored = dynamic_cast<const StoredAppointmentReminder*>(due[0].get());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->identity(), "appointment:" + saved.id);
    EXPECT_EQ(stored->due().day, eid);
    EXPECT_EQ(stored->at(), QDateTime(eid, QTime(7, 0)));
    // The check does not wait for markReminded(), so its work gets time to finish before the mark
    // is read.
    test::settle();
    ASSERT_TRUE(store.remindedUntil().has_value());

    // The next year's reminder falls on the Gregorian day of 10 Dhu al-Hijjah 1447.
    EXPECT_EQ(store.nextReminderAfter(clock.now()),
              QDateTime(*UmmAlQuraCalendar::toGregorian(1447, 12, 10), QTime(7, 0)));

    // A store read again from the same data gives nothing twice.
    CalendarEventStore again(data, clock, AppHijri(settings));
    test::settle();
    AppointmentReminderSource second(again);
    // This object starts without a takenAt of its own, so only the mark read back from the data
    // can hold the 07:00 reminder back.
    InAppReminders restarted({&second}, clock);
    test::settle();
    EXPECT_FALSE(restarted.hasDue());
}

} // namespace
} // namespace zorva
