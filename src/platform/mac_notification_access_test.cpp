/*
 * Drives MacNotificationAccess against a scripted host and checks both the calls it sends and the
 * status it keeps. A test scripts answers with host.reply or host.fail, puts an AppShell on the
 * host's app end and the access object on that shell, then runs a coroutine to its end with
 * test::wait. The assertions read access.status() and its change signal, or the calls the host
 * recorded. The access object holds its shell by reference, so the shell is declared first and
 * destroyed after it.
 */
#include "platform/mac_notification_access.h"

#include "platform/app_shell.h"
#include "support/fake_host.h"
#include "support/wait.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::FakeHost;

TEST(MacNotificationStatusTest, ParsesOnlyExactNames)
{
    EXPECT_EQ(parseMacNotificationStatus(QStringLiteral("notDetermined")), MacNotificationStatus::NotDetermined);
    EXPECT_EQ(parseMacNotificationStatus(QStringLiteral("denied")), MacNotificationStatus::Denied);
    EXPECT_EQ(parseMacNotificationStatus(QStringLiteral("authorized")), MacNotificationStatus::Authorized);
    // Near misses: a capital letter, a name outside the enum, empty text and a leading space. The
    // match neither folds case nor trims.
    for (const char* text : {"Authorized", "provisional", "", " denied"})
        EXPECT_EQ(parseMacNotificationStatus(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(MacNoticeTest, EqualityAndTextForm)
{
    // The time is hour, minute, second, millisecond, so the text form has to pad 5:4:3 to 05:04:03
    // and 21 ms to .021.
    const QDateTime at(QDate(2025, 3, 1), QTime(5, 4, 3, 21));
    const MacNotice a{QStringLiteral("alert|fajr"), at, QStringLiteral("Fajr"), QStringLiteral("Now")};
    MacNotice b = a;
    EXPECT_EQ(a, b);
    // Equality compares member by member, so a change in the body alone counts, although toString
    // leaves the body out.
    b.body = QStringLiteral("Later");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.toString(), QStringLiteral("MacNotice(alert|fajr @ 2025-03-01 05:04:03.021)"));
}

TEST(MacNotificationAccessTest, RefreshAppliesParsedStatusAndNotifiesOnlyOnChange)
{
    FakeHost host;
    AppShell shell(host.appEnd());
    MacNotificationAccess access(shell);
    // Attached before the first refresh, so that the step from no status to Denied is counted as a
    // change too.
    QSignalSpy spy(&access, &Observable::changed);
    EXPECT_EQ(access.status(), std::nullopt);

    host.reply(QStringLiteral("notificationStatus"), QStringLiteral("denied"));
    test::wait(access.refresh());
    EXPECT_EQ(access.status(), MacNotificationStatus::Denied);
    EXPECT_EQ(spy.count(), 1);

    test::wait(access.refresh());
    EXPECT_EQ(spy.count(), 1) << "an equal status notifies nobody";

    // An unknown answer, a non-text answer and a failed call leave the status as it was.
    host.reply(QStringLiteral("notificationStatus"), QStringLiteral("provisional"));
    test::wait(access.refresh());
    host.reply(QStringLiteral("notificationStatus"), 3);
    test::wait(access.refresh());
    host.fail(QStringLiteral("notificationStatus"));
    test::wait(access.refresh());
    // Denied outlives three unusable answers in a row and the count stays at 1: a passing host
    // failure neither blanks a known permission nor wakes the observers.
    EXPECT_EQ(access.status(), MacNotificationStatus::Denied);
    EXPECT_EQ(spy.count(), 1);
}

TEST(MacNotificationAccessTest, AskIfUndeterminedPromptsOnlyWhenUndecided)
{
    FakeHost host;
    AppShell shell(host.appEnd());
    MacNotificationAccess access(shell);
    // Two answers are scripted because two calls are made: the status is read first and, being
    // undecided, leads to the request, whose own reply becomes the new status.
    host.reply(QStringLiteral("notificationStatus"), QStringLiteral("notDetermined"));
    host.reply(QStringLiteral("requestNotifications"), QStringLiteral("authorized"));
    test::wait(access.askIfUndetermined());
    // Comparing the whole list fixes the order, status before request, and rules out another
    // status read after the prompt.
    EXPECT_EQ(host.methods(), (QStringList{QStringLiteral("notificationStatus"), QStringLiteral("requestNotifications")}));
    EXPECT_EQ(access.status(), MacNotificationStatus::Authorized);

    // Clearing the record leaves the second round alone in the list below. The kept status is
    // Authorized by now, so ending at Denied proves that the decision rests on a fresh answer and
    // not on the stored one.
    host.clearCalls();
    host.reply(QStringLiteral("notificationStatus"), QStringLiteral("denied"));
    test::wait(access.askIfUndetermined());
    EXPECT_EQ(host.methods(), QStringList{QStringLiteral("notificationStatus")});
    EXPECT_EQ(access.status(), MacNotificationStatus::Denied);
}

TEST(MacNotificationAccessTest, MissingHostChangesNothing)
{
    FakeHost host;
    // Cut off before the shell is built, so nobody answers either call. Both coroutines must still
    // end without throwing, since test::wait would pass an exception on.
    host.disconnectHost();
    AppShell shell(host.appEnd());
    MacNotificationAccess access(shell);
    test::wait(access.refresh());
    test::wait(access.askIfUndetermined());
    EXPECT_EQ(access.status(), std::nullopt);
}

TEST(MacNotificationAccessTest, PlanSendsEveryNoticeInOrderWithMilliseconds)
{
    FakeHost host;
    host.reply(QStringLiteral("planNotifications"), QVariant());
    AppShell shell(host.appEnd());
    MacNotificationAccess access(shell);
    // The 123 ms at the end matter: a plan that cut times to whole seconds would send
    // 1'700'000'000'000 and fail the comparison below.
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123);
    const QDateTime second = QDateTime::fromMSecsSinceEpoch(1'700'000'600'000);
    test::wait(access.plan({{QStringLiteral("alert|dhuhr"), first, QStringLiteral("Dhuhr"), QStringLiteral("b1")},
                            {QStringLiteral("reminder|7"), second, QStringLiteral("Read"), QStringLiteral("b2")}}));
    ASSERT_EQ(host.count(QStringLiteral("planNotifications")), 1);
    const QVariantList notices = host.calls(QStringLiteral("planNotifications")).first().argument.toMap().value(
        QStringLiteral("notices")).toList();
    ASSERT_EQ(notices.size(), 2);
    const QVariantMap one = notices.at(0).toMap();
    // QVariantMap sorts its keys, hence the alphabetical order here instead of the field order of
    // MacNotice. Comparing the full list also catches an extra key.
    EXPECT_EQ(one.keys(), (QStringList{QStringLiteral("at"), QStringLiteral("body"), QStringLiteral("id"),
                                       QStringLiteral("title")}));
    EXPECT_EQ(one.value(QStringLiteral("id")).toString(), QStringLiteral("alert|dhuhr"));
    // The type is checked apart from the value because toLongLong would also convert a double or a
    // numeric string. A time in epoch milliseconds does not fit in 32 bits.
    EXPECT_EQ(one.value(QStringLiteral("at")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(one.value(QStringLiteral("at")).toLongLong(), 1'700'000'000'123);
    EXPECT_EQ(one.value(QStringLiteral("title")).toString(), QStringLiteral("Dhuhr"));
    EXPECT_EQ(notices.at(1).toMap().value(QStringLiteral("id")).toString(), QStringLiteral("reminder|7"));
}

TEST(MacNotificationAccessTest, FiredPostsTheNoticeUnlessTheHostShowedOne)
{
    struct Case {
        const char* name;
        // Scripts the withdrawal's outcome on a fresh host, before the shell exists.
        std::function<void(FakeHost&)> script;
        bool withNotice;
        int notifies;
    };
    // Just a definite true holds the notice back. False, an empty answer and a failed call each
    // lead to one post, so doubt ends in a possible repeat and not in a missed notice.
    const Case cases[] = {
        {"already shown", [](FakeHost& h) { h.reply(QStringLiteral("withdrawNotifications"), true); }, true, 0},
        {"not shown", [](FakeHost& h) { h.reply(QStringLiteral("withdrawNotifications"), false); }, true, 1},
        {"no answer", [](FakeHost& h) { h.reply(QStringLiteral("withdrawNotifications"), QVariant()); }, true, 1},
        {"host failed", [](FakeHost& h) { h.fail(QStringLiteral("withdrawNotifications")); }, true, 1},
        {"no notice given", [](FakeHost& h) { h.reply(QStringLiteral("withdrawNotifications"), false); }, false, 0},
    };
    for (const Case& c : cases) {
        FakeHost host;
        c.script(host);
        host.reply(QStringLiteral("notify"), QVariant());
        AppShell shell(host.appEnd());
        MacNotificationAccess access(shell);
        std::optional<MacNoticeText> notice;
        if (c.withNotice)
            notice = MacNoticeText{QStringLiteral("Asr"), QStringLiteral("It is time")};
        test::wait(access.fired({QStringLiteral("alert|asr"), QStringLiteral("alert|asr2")}, notice));
        // ASSERT and not EXPECT: first() may not be called on an empty list, so the test has to
        // stop here if no call was recorded.
        ASSERT_EQ(host.count(QStringLiteral("withdrawNotifications")), 1) << c.name;
        EXPECT_EQ(host.calls(QStringLiteral("withdrawNotifications")).first().argument.toMap().value(
                      QStringLiteral("ids")).toStringList(),
                  (QStringList{QStringLiteral("alert|asr"), QStringLiteral("alert|asr2")}));
        ASSERT_EQ(host.count(QStringLiteral("notify")), c.notifies) << c.name;
        if (c.notifies) {
            const QVariantMap posted = host.calls(QStringLiteral("notify")).first().argument.toMap();
            EXPECT_EQ(posted.value(QStringLiteral("title")).toString(), QStringLiteral("Asr"));
            EXPECT_EQ(posted.value(QStringLiteral("body")).toString(), QStringLiteral("It is time"));
        }
    }
}

// The user may have changed it meanwhile: each time the window comes to the
// front the host is asked again, and only then.
TEST(MacNotificationAccessTest, ThePermissionIsReadAgainWhenTheWindowComesToTheFront)
{
    FakeHost host;
    host.reply(QStringLiteral("notificationStatus"), QStringLiteral("denied"));
    AppShell shell(host.appEnd());
    shell.initialize({});
    MacNotificationAccess access(shell);
    // Reports the window state as the host would. wait ends once the report is answered; a
    // permission read set off by it is a call of its own, so settle lets that finish before the
    // counts are read.
    const auto front = [&host](bool inFront) {
        test::wait(host.callApp(QStringLiteral("state"), QVariantMap{{QStringLiteral("front"), inFront}}));
        test::settle();
    };
    front(true);
    EXPECT_EQ(host.count(QStringLiteral("notificationStatus")), 1);
    EXPECT_EQ(access.status(), std::optional(MacNotificationStatus::Denied));
    // A repeated report is no change; the step from behind to front is what triggers a read. Over
    // the reports true, true, false, true the count goes 1, 1, 1, 2.
    front(true);
    EXPECT_EQ(host.count(QStringLiteral("notificationStatus")), 1) << "still in front";
    host.reply(QStringLiteral("notificationStatus"), QStringLiteral("authorized"));
    // Leaving the front asks nothing, so the new answer is not picked up yet, but it makes the
    // next front report count as a change.
    front(false);
    EXPECT_EQ(host.count(QStringLiteral("notificationStatus")), 1);
    front(true);
    EXPECT_EQ(host.count(QStringLiteral("notificationStatus")), 2);
    EXPECT_EQ(access.status(), std::optional(MacNotificationStatus::Authorized));
}

TEST(MacNotificationAccessTest, OpenSettingsSendsItsMethod)
{
    FakeHost host;
    AppShell shell(host.appEnd());
    MacNotificationAccess access(shell);
    // With no reply scripted the result is false and not an exception, yet the call must have gone
    // out.
    EXPECT_FALSE(test::wait(access.openSettings())) << "no answer from the host";
    EXPECT_EQ(host.methods(), QStringList{QStringLiteral("openNotificationSettings")});
    host.reply(QStringLiteral("openNotificationSettings"), true);
    EXPECT_TRUE(test::wait(access.openSettings()));
}

} // namespace
} // namespace zorva
