/*
 * Runs the store against a clock that moves only when told and a fake of the profile data that can
 * fail or hold back its reads and writes. Each test starts with a loaded store, waits for every
 * edit to finish, and then looks at the record in memory, at the saved JSON or at both. Together
 * they cover edits, a failed write, list order, the reminder limit, a profile switch and a failed
 * load.
 */
#include "features/calendar_events/calendar_event_store.h"

#include "features/prayer_times/prayer_settings.h"
#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/fake_tool_data.h"
#include "support/gate.h"
#include "support/log_capture.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// An hour before 09:00, the time that stands in for a missing one, so reminders of that day are
// still ahead.
const QDateTime kStoreMorning(QDate(2025, 3, 9), QTime(8, 0));

class CalendarEventStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The constructor only starts the load; settling lets it finish, and the assertion stops a
        // test that would otherwise work on an unloaded store.
        store = std::make_unique<CalendarEventStore>(data, clock, AppHijri(settings));
        test::settle();
        ASSERT_TRUE(store->isLoaded());
    }
    // Pinned to the Gregorian calendar so that the Hijri correction cannot shift the day. The id
    // stays empty because add() sets it.
    static CalendarEvent draft(QString title, QDate day, std::optional<int> minute = std::nullopt,
                               EventRepeat repeat = EventRepeat::none)
    {
        CalendarEvent e;
        e.title = std::move(title);
        e.calendar = EventCalendar::gregorian;
        e.year = day.year();
        e.month = day.month();
        e.day = day.day();
        e.minuteOfDay = minute;
        e.repeat = repeat;
        return e;
    }
    // For titles that are not blank: value() throws on the empty result a blank one gives.
    CalendarEvent add(CalendarEvent e) { return test::wait(store->add(std::move(e))).value(); }
    // Reads the saved JSON instead of the store's record, which shows that the edit was really
    // written.
    QStringList storedTitles() const
    {
        QStringList titles;
        const Json section = data.stored("p1", CalendarEventStore::kSection);
        for (const Json& item : section["events"])
            titles << fromStd(item["title"].get<std::string>());
        return titles;
    }
    static QStringList titles(const QList<DatedEvent>& list)
    {
        QStringList out;
        for (const DatedEvent& item : list)
            out << item.event.title;
        return out;
    }

    test::FakePrayerStorage prayerStorage;
    PrayerSettings settings{prayerStorage};
    test::FakeClock clock{kStoreMorning};
    test::FakeToolData data;
    // Declared last and so destroyed first, while the clock and the data it refers to still exist.
    std::unique_ptr<CalendarEventStore> store;
};

TEST_F(CalendarEventStoreTest, AddsAtTheHeadEditsInPlaceAndDropsWhatItCannotRead)
{
    // Month 13 makes the second event unreadable, so one of the two remains after the load.
    data.sections[{"p1", "calendarEvents"}] = parseJson(R"({"events": [
        {"id": "e_1", "title": "Kept", "cal": "gregorian", "y": 2025, "m": 3, "d": 20},
        {"id": "e_2", "title": "Broken", "y": 2025, "m": 13, "d": 1}], "other": 1})");
    // SetUp has already loaded the section, so the new content is seen only after a reload.
    test::wait(store->reload());
    ASSERT_EQ(store->record().events.size(), 1);

    EXPECT_EQ(test::wait(store->add(draft("   ", kStoreMorning.date()))), std::nullopt);
    EXPECT_EQ(data.updates, 0);

    const CalendarEvent first = add(draft(" New ", kStoreMorning.date()));
    const CalendarEvent second = add(draft("Newer", kStoreMorning.date()));
    EXPECT_TRUE(first.id.startsWith("e_"));
    // The clock has not moved between the two calls, so the second id comes from the counter.
    // mid(2) cuts off "e_".
    EXPECT_GT(second.id.mid(2).toLongLong(), first.id.mid(2).toLongLong()) << "ids grow within one microsecond";
    EXPECT_EQ(first.title, "New");
    EXPECT_EQ(first.createdAt, kStoreMorning);
    EXPECT_EQ(storedTitles(), (QStringList{"Newer", "New", "Kept"}));

    // Index 1 is "New", between "Newer" and "Kept"; the edit must leave it there.
    CalendarEvent edited = store->record().events[1];
    edited.title = "Changed";
    // Moves the clock 300 seconds so that the time of the edit differs from that of the addition.
    clock.advance(std::chrono::minutes(5));
    test::wait(store->update(edited));
    EXPECT_EQ(storedTitles(), (QStringList{"Newer", "Changed", "Kept"}));
    EXPECT_EQ(store->record().events[1].editedAt, kStoreMorning.addSecs(300));

    test::wait(store->remove(second.id));
    EXPECT_EQ(storedTitles(), (QStringList{"Changed", "Kept"}));
}

TEST_F(CalendarEventStoreTest, AFailedWriteRestoresTheListAndAnotherGoesThrough)
{
    add(draft("Before", kStoreMorning.date()));
    // One write fails. The error reaches the caller, "Lost" is gone from memory as well, and the
    // next addition is saved normally.
    data.failUpdates = 1;
    EXPECT_THROW(test::wait(store->add(draft("Lost", kStoreMorning.date()))), std::runtime_error);
    EXPECT_EQ(titles(store->upcoming(kStoreMorning)), QStringList{"Before"});
    add(draft("After", kStoreMorning.date()));
    EXPECT_EQ(storedTitles(), (QStringList{"After", "Before"}));
}

TEST_F(CalendarEventStoreTest, ListsUpcomingAndPastInTheirOrder)
{
    const QDate today = kStoreMorning.date();
    add(draft("b-ten", today, 600));
    add(draft("a-ten", today, 600));
    add(draft("all-day", today));
    add(draft("midnight", today.addDays(1), 0));
    add(draft("tomorrow", today.addDays(1)));
    // Began a week ago at 07:00, so it occurs today but is already over at 08:00.
    add(draft("weekly", today.addDays(-7), 420, EventRepeat::weekly));
    add(draft("gone", today.addDays(-3)));
    add(draft("older", today.addDays(-5)));
    // The weekly one at 07:00 has passed today, so its next day is in a week. On one
    // time, an appointment without a time of its own comes first.
    EXPECT_EQ(titles(store->upcoming(kStoreMorning)),
              (QStringList{"all-day", "a-ten", "b-ten", "tomorrow", "midnight", "weekly"}));
    // "gone" was three days ago and "older" five, so the latest comes first; the weekly one is not
    // past although it began earlier.
    EXPECT_EQ(titles(store->past(kStoreMorning)), (QStringList{"gone", "older"}));
    // By time of day, one without a time counting as 09:00: the weekly one at 07:00 first.
    QStringList onToday;
    for (const CalendarEvent& e : store->on(today))
        onToday << e.title;
    EXPECT_EQ(onToday.mid(0, 2), (QStringList{"weekly", "all-day"}));
    // Minute 0 comes before the 540 that stands for no time, the reverse of the order in
    // upcoming().
    EXPECT_EQ(store->on(today.addDays(1)).first().title, "midnight");
    EXPECT_TRUE(store->hasAny(today.addDays(7)));

    // A one-time appointment with a time moves to the past once its time has gone.
    EXPECT_EQ(titles(store->past(QDateTime(today, QTime(10, 1)))).mid(0, 2), (QStringList{"b-ten", "a-ten"}));
}

TEST_F(CalendarEventStoreTest, RemindersAndTheirStoredLimit)
{
    add(draft("Visit", kStoreMorning.date(), 600));
    // The window ends exactly at the reminder, and its end is included.
    const QList<DueAppointment> due = store->remindersBetween(kStoreMorning, QDateTime(kStoreMorning.date(), QTime(10, 0)));
    ASSERT_EQ(due.size(), 1);
    EXPECT_EQ(due[0].identity(), "appointment:" + due[0].event.id);
    EXPECT_EQ(store->nextReminderAfter(kStoreMorning), QDateTime(kStoreMorning.date(), QTime(10, 0)));

    const QDateTime later = kStoreMorning.addSecs(3600);
    test::wait(store->markReminded(later));
    // An earlier moment after a later one must change nothing.
    test::wait(store->markReminded(kStoreMorning));
    EXPECT_EQ(store->remindedUntil(), later) << "the limit never moves back";
    EXPECT_EQ(data.stored("p1", "calendarEvents")["remindedUntil"], later.toMSecsSinceEpoch());

    // Another profile: nothing until its own appointments are read.
    test::Gate gate;
    // Holds the read of the second profile, so the store can be seen between the switch and the
    // end of the load.
    data.holdReads = &gate;
    data.switchTo(QStringLiteral("p2"));
    EXPECT_FALSE(store->isLoaded());
    // The window reaches 09:00 the next day and would contain "Visit" at 10:00, so an empty answer
    // shows that the first profile's events are no longer used.
    EXPECT_TRUE(store->remindersBetween(kStoreMorning, later.addDays(1)).isEmpty());
    data.holdReads = nullptr;
    gate.open();
    test::settle();
    EXPECT_TRUE(store->isLoaded());
    EXPECT_TRUE(store->record().events.isEmpty());
}

TEST_F(CalendarEventStoreTest, AFailedLoadIsToldAndRetried)
{
    test::LogCapture log;
    data.failReads = true;
    // The failure does not come out of reload() as an exception; it shows in loadFailed() and in
    // one log line.
    test::wait(store->reload());
    EXPECT_TRUE(store->loadFailed());
    EXPECT_EQ(log.linesStartingWith("[appointments] load failed: ").size(), 1);
    data.failReads = false;
    test::wait(store->reload());
    EXPECT_FALSE(store->loadFailed());
}

} // namespace
} // namespace zorva
