/*
 * Runs the reminder host over a real collector with a fake source, clock, application host and
 * dialogs, and checks the order of the dialogs, the posted notice and the recovery after a failed
 * dialog. A change of the source makes the collector check, its notice starts a round, and the
 * fake dialog suspends that round until closeAll() lets it go on. The clock must be set before a
 * reminder for a later time is added, or the check finds it not yet due.
 */
#include "app/reminders/reminder_host.h"

#include "app/reminders/in_app_reminders.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "support/fake_clock.h"
#include "support/fake_host.h"
#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/wait.h"
#include "utils/completion.h"
#include "utils/observable.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <stdexcept>

namespace zorva::reminder_host_test {
namespace {

using namespace std::chrono_literals;
using test::FakeClock;
using test::FakeHost;

QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, 1), QTime(hour, minute), Qt::UTC);
}

// A source whose due reminders the test lists directly.
class ListSource : public Observable, public InAppReminderSource {
public:
    Observable& reminderNotifier() override { return *this; }
    std::optional<QString> ownerProfileId() const override { return QStringLiteral("p1"); }
    bool isLoaded() const override { return true; }
    std::optional<QDateTime> remindedUntil() const override { return std::nullopt; }
    QList<ReminderPtr> remindersBetween(const QDateTime& from, const QDateTime& to) const override
    {
        QList<ReminderPtr> found;
        for (const ReminderPtr& reminder : reminders)
            if (reminder->at() > from && reminder->at() <= to)
                found.append(reminder);
        return found;
    }
    // With no next reminder the collector has no time to wait for, so after its first check it
    // runs again only through change() and add().
    std::optional<QDateTime> nextReminderAfter(const QDateTime&) const override { return std::nullopt; }
    QCoro::Task<> markReminded(QDateTime) override { co_return; }

    void change() { notifyChanged(); }
    // Notifies at once, unlike an assignment to the public list, which needs change() after it.
    void add(ReminderPtr reminder)
    {
        reminders.append(std::move(reminder));
        notifyChanged();
    }
    QList<ReminderPtr> reminders;
};

ReminderPtr task(QDateTime when, const QString& id, bool followUp = false)
{
    return std::make_shared<JournalReminder>(when, QStringLiteral("journal:") + id, QStringLiteral("Read ") + id,
                                             followUp);
}
ReminderPtr appointment(QDateTime when, const QString& id)
{
    return std::make_shared<AppointmentReminder>(when, QStringLiteral("appointment:") + id,
                                                 QStringLiteral("Visit ") + id);
}

// Dialogs that stay open until the test closes them.
struct FakeDialogs {
    QStringList shown;
    std::shared_ptr<Completion> open = std::make_shared<Completion>();
    bool failJournal = false;

    ReminderPresenters presenters()
    {
        // The lambdas keep this, so the FakeDialogs object must outlive the host that holds them.
        return {[this](QWidget*, QList<std::shared_ptr<const JournalReminder>> list) {
                    QStringList ids;
                    for (const auto& reminder : list)
                        ids << reminder->identity();
                    shown << QStringLiteral("journal ") + ids.join(QLatin1Char(','));
                    return wait(failJournal);
                },
                [this](QWidget*, QList<std::shared_ptr<const AppointmentReminder>> list) {
                    shown << QStringLiteral("appointments %1").arg(list.size());
                    return wait(false);
                }};
    }
    QCoro::Task<> wait(bool fail)
    {
        // A failing dialog also stays open first and throws when it is closed, so the host meets
        // the error after a suspension.
        co_await waitFor(open);
        if (fail)
            throw std::runtime_error("dialog refused");
    }
    void closeAll()
    {
        // The fresh completion goes in before the old one completes: the host resumes and may open
        // the next dialog, which must wait on the new one. On the completed one it would close by
        // itself, and the turns could not be told apart.
        auto closing = std::exchange(open, std::make_shared<Completion>());
        closing->complete();
        test::settle();
    }
};

class ReminderHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installAppLocalizations(QLocale(QStringLiteral("en")));
        host.reply(QStringLiteral("notify"), QVariant());
        shell.initialize({});
    }
    // The installed language is not tied to the fixture, so tests that run later find Arabic and
    // not the English of SetUp().
    void TearDown() override { installAppLocalizations(QLocale(QStringLiteral("ar"))); }

    void setFront(bool front)
    {
        // Waits for the call to finish before the test goes on, since the window state decides
        // whether a notice is posted.
        test::wait(host.callApp(QStringLiteral("state"), QVariantMap{{QStringLiteral("front"), front}}));
    }

    FakeClock clock{at(12)};
    FakeHost host;
    AppShell shell{host.appEnd()};
    ListSource source;
    // Declared after the source and clock it refers to, so it is built after them and destroyed
    // before them. The source is still empty here, so the first check finds nothing.
    InAppReminders reminders{{&source}, clock};
    FakeDialogs dialogs;
};

TEST_F(ReminderHostTest, InFrontTheDialogsShowInTurnAndNoNoticeIsPosted)
{
    setFront(true);
    source.reminders = {appointment(at(11), QStringLiteral("a1")), task(at(10), QStringLiteral("t1"))};
    // The collector gathers both reminders before the host exists, so the host finds them through
    // its queued first call and not through the change signal.
    source.change();
    ReminderHost reminderHost(reminders, shell, dialogs.presenters());
    reminderHost.setChild(new QLabel(QStringLiteral("home")));
    test::settle();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("journal journal:t1")}) << "journal reminders come first";
    EXPECT_TRUE(reminderHost.isShowing());

    // Falls due while the first dialog is open: shown after the ones already taken.
    clock.setNow(at(12, 5));
    source.add(task(at(12, 5), QStringLiteral("t2")));
    // Closing the journal dialog leads on to a1, which was taken in the same round; t2 waits in
    // the collector until that round ends.
    dialogs.closeAll();
    EXPECT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown.last(), QStringLiteral("appointments 1"));
    dialogs.closeAll();
    EXPECT_EQ(dialogs.shown.last(), QStringLiteral("journal journal:t2"));
    dialogs.closeAll();
    EXPECT_FALSE(reminderHost.isShowing());
    EXPECT_EQ(host.count(QStringLiteral("notify")), 0);
}

TEST_F(ReminderHostTest, OutOfSightOneNoticeIsPostedAndAFailedDialogLeavesTheHostReady)
{
    setFront(false);
    test::LogCapture log;
    dialogs.failJournal = true;
    source.reminders = {task(at(10), QStringLiteral("t1"), true), appointment(at(11), QStringLiteral("a1"))};
    source.change();
    ReminderHost reminderHost(reminders, shell, dialogs.presenters());
    test::settle();
    dialogs.closeAll();
    EXPECT_FALSE(reminderHost.isShowing());
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("journal journal:t1")})
        << "a failed journal dialog ends this round";
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[reminders] not shown: ")).size(), 1);
    ASSERT_EQ(host.count(QStringLiteral("notify")), 1);
    // The task decides the notice although a1 is due too: its follow-up flag gives the title and
    // its text the body. The notice went out before the dialog failed.
    EXPECT_EQ(host.calls(QStringLiteral("notify")).first().argument,
              QVariant(QVariantMap{{QStringLiteral("title"), QStringLiteral("Your task is still waiting")},
                                   {QStringLiteral("body"), QStringLiteral("Read t1")}}));

    clock.setNow(at(12, 10));
    source.add(appointment(at(12, 10), QStringLiteral("a2")));
    test::settle();
    // The count is 1 because a1 left the collector in the failed round and does not come back with
    // a2.
    EXPECT_EQ(dialogs.shown.last(), QStringLiteral("appointments 1"));
    dialogs.closeAll();
}

TEST(ReminderNoticeTest, TheNoticeSpeaksOfTasksFirstThenAppointments)
{
    installAppLocalizations(QLocale(QStringLiteral("en")));
    using J = QList<std::shared_ptr<const JournalReminder>>;
    using A = QList<std::shared_ptr<const AppointmentReminder>>;
    const auto j = [](bool followUp, std::optional<QString> text) {
        return std::make_shared<const JournalReminder>(at(10), QStringLiteral("journal:x"), text, followUp);
    };
    const auto a = [](const QString& title) {
        return std::make_shared<const AppointmentReminder>(at(10), QStringLiteral("appointment:x"), title);
    };
    struct Case {
        J journal;
        A appointments;
        std::optional<ReminderNotice> notice;
    };
    // Covers one, several and no tasks. With two tasks, one a follow-up and one not, the flag no
    // longer affects the title and the body stays empty.
    const Case cases[] = {
        {{j(true, QStringLiteral("Call mother"))}, {a(QStringLiteral("Dentist"))},
         ReminderNotice{QStringLiteral("Your task is still waiting"), QStringLiteral("Call mother")}},
        {{j(false, std::nullopt)}, {}, ReminderNotice{QStringLiteral("A task isn't done yet"), QString()}},
        {{j(false, QStringLiteral("a")), j(true, QStringLiteral("b"))}, {a(QStringLiteral("c"))},
         ReminderNotice{QStringLiteral("Tasks not done yet"), QString()}},
        {{}, {a(QStringLiteral("Dentist"))}, ReminderNotice{QStringLiteral("An appointment today"), QStringLiteral("Dentist")}},
        {{}, {a(QStringLiteral("x")), a(QStringLiteral("y"))}, ReminderNotice{QStringLiteral("Appointments coming up"), QString()}},
        {{}, {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reminderNotice(c.journal, c.appointments), c.notice);

    // The texts are looked up on each call, so a new language applies at once to the same
    // reminder.
    installAppLocalizations(QLocale(QStringLiteral("ar")));
    EXPECT_EQ(reminderNotice({j(false, std::nullopt)}, {})->title, QStringLiteral("مهمّة لم تُنجز بعد"));
}

} // namespace
} // namespace zorva::reminder_host_test
