/*
 * Drives the collector with a journal held in memory and a clock moved by hand, and checks which
 * reminders it hands out, how often it queries the journal and what it records. A test fills the
 * journal's public fields, builds the collector, whose first check runs in its constructor, then
 * moves the clock or fires a change notice. Editing the fields signals nothing by itself. The
 * journal counts its window queries, which makes the checks visible from outside.
 */
#include "app/reminders/in_app_reminders.h"

#include "support/print_qt.h"
#include "support/wait.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "utils/observable.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <stdexcept>

namespace zorva::in_app_reminders_test {
namespace {

using namespace std::chrono_literals;
using test::FakeClock;

QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, 1), QTime(hour, minute), Qt::UTC);
}

// A journal of open tasks: each has a reminder at its due time and a follow-up an
// hour later, as the journal store gives them.
class FakeJournal : public Observable, public InAppReminderSource {
public:
    struct Task {
        QString id;
        QDateTime due;
    };

    Observable& reminderNotifier() override { return *this; }
    std::optional<QString> ownerProfileId() const override { return owner; }
    bool isLoaded() const override { return loaded; }
    std::optional<QDateTime> remindedUntil() const override { return stored.value(owner.value_or(QString())); }
    // The window leaves out its start and includes its end, so with windows from 09:00 to 10:00
    // and from 10:00 to 11:00 a reminder at 10:00 is found once, in the first.
    QList<ReminderPtr> remindersBetween(const QDateTime& from, const QDateTime& to) const override
    {
        ++reads;
        QList<ReminderPtr> found;
        for (const ReminderPtr& reminder : all())
            if (reminder->at() > from && reminder->at() <= to)
                found.append(reminder);
        return found;
    }
    std::optional<QDateTime> nextReminderAfter(const QDateTime& time) const override
    {
        // Scans the whole list because it is ordered by task, not by time: tasks due at 10:00 and
        // 10:30 give 10:00, 11:00, 10:30, 11:30.
        std::optional<QDateTime> next;
        for (const ReminderPtr& reminder : all())
            if (reminder->at() > time && (!next || reminder->at() < *next))
                next = reminder->at();
        return next;
    }
    QCoro::Task<> markReminded(QDateTime time) override
    {
        // The throw comes before the write, so a failed call leaves the stored mark as it was; the
        // coroutine keeps the exception until its task is awaited.
        if (failMarks)
            throw std::runtime_error("journal file is read-only");
        const QString key = owner.value_or(QString());
        // The mark only moves forward: with 10:00 stored, a call with 09:00 changes nothing.
        if (!stored.contains(key) || *stored[key] < time)
            stored[key] = time;
        co_return;
    }

    void change() { notifyChanged(); }

    std::optional<QString> owner = QStringLiteral("p1");
    bool loaded = true;
    bool failMarks = false;
    QHash<QString, QList<Task>> tasks; // by profile
    QHash<QString, std::optional<QDateTime>> stored;
    mutable int reads = 0;

private:
    QList<ReminderPtr> all() const
    {
        QList<ReminderPtr> list;
        for (const Task& task : tasks.value(owner.value_or(QString()))) {
            // Both reminders of a task share this identity, which is what lets the follow-up
            // replace the first when neither was taken.
            const QString identity = QStringLiteral("journal:") + task.id;
            list.append(std::make_shared<JournalReminder>(task.due, identity, task.id, false));
            list.append(std::make_shared<JournalReminder>(task.due.addSecs(3600), identity, task.id, true));
        }
        return list;
    }
};

// Holds what the tests compare by value; comparing the shared pointers themselves would compare
// addresses.
struct Taken {
    QString identity;
    QDateTime at;
    bool operator==(const Taken&) const = default;
};

QList<Taken> summary(const QList<ReminderPtr>& reminders)
{
    QList<Taken> list;
    for (const ReminderPtr& reminder : reminders)
        list.append({reminder->identity(), reminder->at()});
    return list;
}

class InAppRemindersTest : public ::testing::Test {
protected:
    // Both members outlive the collector, a local of each test that keeps a reference to the clock
    // and a pointer to the journal.
    FakeClock clock{at(9)};
    FakeJournal journal;
};

TEST_F(InAppRemindersTest, AnOpenTaskIsRemindedAtItsTimeAndAgainAnHourLater)
{
    journal.tasks[QStringLiteral("p1")] = {{QStringLiteral("t1"), at(10)}};
    InAppReminders reminders({&journal}, clock);
    QSignalSpy notices(&reminders, &Observable::changed);
    EXPECT_FALSE(reminders.hasDue());

    clock.advanceAndSettle(1h);
    ASSERT_TRUE(reminders.hasDue());
    EXPECT_EQ(notices.count(), 1);
    const QList<ReminderPtr> first = reminders.takeDue();
    EXPECT_EQ(summary(first), (QList<Taken>{{QStringLiteral("journal:t1"), at(10)}}));
    EXPECT_FALSE(static_cast<const JournalReminder&>(*first[0]).isFollowUp());
    EXPECT_FALSE(reminders.hasDue());
    EXPECT_EQ(journal.stored[QStringLiteral("p1")], at(10)) << "taken reminders are recorded with the profile";

    clock.advanceAndSettle(1h);
    const QList<ReminderPtr> second = reminders.takeDue();
    ASSERT_EQ(second.size(), 1);
    EXPECT_TRUE(static_cast<const JournalReminder&>(*second[0]).isFollowUp());
}

TEST_F(InAppRemindersTest, AfterTheComputerWasOffOnlyTheLatestOfEachReminderSurvives)
{
    journal.tasks[QStringLiteral("p1")] = {{QStringLiteral("t1"), at(10)}, {QStringLiteral("t2"), at(11, 30)}};
    // Set before the collector is built, so its first check already looks at 12:00; t2's follow-up
    // at 12:30 is still ahead.
    clock.setNow(at(12));
    InAppReminders reminders({&journal}, clock);
    // t1: both the 10:00 reminder and its 11:00 follow-up lie in the window; t2 only its first.
    const QList<ReminderPtr> due = reminders.takeDue();
    EXPECT_EQ(summary(due), (QList<Taken>{{QStringLiteral("journal:t1"), at(11)},
                                          {QStringLiteral("journal:t2"), at(11, 30)}}));
    EXPECT_TRUE(static_cast<const JournalReminder&>(*due[0]).isFollowUp());
}

TEST_F(InAppRemindersTest, TheCheckRunsEveryMinuteUntilTheNextReminderThenExactlyAtIt)
{
    journal.tasks[QStringLiteral("p1")] = {{QStringLiteral("t1"), at(12, 0).addSecs(-30)}};
    InAppReminders reminders({&journal}, clock); // 09:00, next reminder at 11:59:30
    const int initialReads = journal.reads;
    // After 179 steps the clock stands at 11:59:00, 30 seconds before the reminder and so below
    // kMaxWait.
    for (int minute = 1; minute <= 179; ++minute)
        clock.advanceAndSettle(1min);
    EXPECT_EQ(journal.reads - initialReads, 179) << "one check a minute";
    EXPECT_FALSE(reminders.hasDue());
    clock.advanceAndSettle(29s);
    EXPECT_FALSE(reminders.hasDue());
    clock.advanceAndSettle(1s);
    EXPECT_EQ(journal.reads - initialReads, 180) << "the last wait is the 30 s left, not a full minute";
    EXPECT_TRUE(reminders.hasDue());
}

TEST_F(InAppRemindersTest, NothingToRemindOfArmsNoTimer)
{
    InAppReminders reminders({&journal}, clock);
    // Read after the first check, which found neither a due reminder nor a next one; two idle
    // hours must leave the count alone.
    const int reads = journal.reads;
    clock.advanceAndSettle(2h);
    EXPECT_EQ(journal.reads, reads);
    // A source notice checks again.
    journal.tasks[QStringLiteral("p1")] = {{QStringLiteral("t1"), at(10)}};
    journal.change();
    EXPECT_EQ(journal.reads, reads + 1);
    EXPECT_TRUE(reminders.hasDue());
}

TEST_F(InAppRemindersTest, SwitchingProfileDropsTheOldProfilesUntakenReminders)
{
    // At 09:00 both the 08:00 reminder and its 09:00 follow-up are due for p1, since the window
    // includes its end.
    journal.tasks[QStringLiteral("p1")] = {{QStringLiteral("old"), at(8)}};
    journal.tasks[QStringLiteral("p2")] = {{QStringLiteral("a"), at(7)}, {QStringLiteral("b"), at(8, 30)}};
    journal.stored[QStringLiteral("p2")] = at(8); // p2 already saw everything up to 08:00
    InAppReminders reminders({&journal}, clock);
    EXPECT_TRUE(reminders.hasDue());

    journal.owner = QStringLiteral("p2");
    journal.change();
    // p1's reminder is gone; p2's count from its own mark, so a's 08:00 follow-up was seen already.
    EXPECT_EQ(summary(reminders.takeDue()), (QList<Taken>{{QStringLiteral("journal:b"), at(8, 30)}}));

    journal.owner.reset();
    journal.change();
    EXPECT_FALSE(reminders.hasDue());
}

TEST_F(InAppRemindersTest, ASecondReminderOfTheSameThingReplacesTheUntakenOne)
{
    journal.tasks[QStringLiteral("p1")] = {{QStringLiteral("t1"), at(10)}};
    InAppReminders reminders({&journal}, clock);
    clock.advanceAndSettle(1h);
    // The follow-up at 11:00 carries the same identity, so the 10:00 entry gives way and one
    // reminder is left, not two.
    clock.advanceAndSettle(1h); // nobody took the 10:00 one before the follow-up came
    EXPECT_EQ(summary(reminders.takeDue()), (QList<Taken>{{QStringLiteral("journal:t1"), at(11)}}));
}

TEST_F(InAppRemindersTest, AFailedRecordIsLoggedAndTheReminderStaysTaken)
{
    test::LogCapture log;
    journal.failMarks = true;
    journal.tasks[QStringLiteral("p1")] = {{QStringLiteral("t1"), at(8)}};
    InAppReminders reminders({&journal}, clock);
    test::settle();
    // The 08:00 reminder and its 09:00 follow-up are both due and collapse to one.
    EXPECT_EQ(reminders.takeDue().size(), 1);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[reminders] not recorded: ")),
              QStringList{QStringLiteral("[reminders] not recorded: journal file is read-only")});
    // The journal has no mark and still lists both reminders, so only the collector's own memory
    // of what it took can hold them back.
    journal.change();
    EXPECT_FALSE(reminders.hasDue()) << "taken in this process, even though not recorded";
}

TEST_F(InAppRemindersTest, UnloadedSourceAndDisposeTakeNothing)
{
    // The task is due from the start, so the empty result comes from the loaded flag and not from
    // a lack of reminders.
    journal.loaded = false;
    journal.tasks[QStringLiteral("p1")] = {{QStringLiteral("t1"), at(8)}};
    InAppReminders reminders({&journal}, clock);
    EXPECT_FALSE(reminders.hasDue());
    reminders.dispose();
    journal.loaded = true;
    // The source is loaded now and its task is due, so a collector still listening would pick it
    // up here.
    journal.change();
    EXPECT_FALSE(reminders.hasDue()) << "a disposed collector no longer listens";
}

} // namespace
} // namespace zorva::in_app_reminders_test
