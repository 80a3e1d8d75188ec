/*
 * Drives an AppShell against a FakeHost on the other end of its channel and checks traffic both
 * ways: what the shell asks of the host, and what the host calls in the shell. Most tests script
 * the host with reply() or fail(), build the shell on host.appEnd(), and run its coroutines to the
 * end with test::wait(). What the shell did is then read from its getters, from the calls the host
 * recorded, or from captured log lines. No test shares a host or shell with another.
 */
#include "platform/app_shell.h"

#include "support/fake_host.h"
#include "support/wait.h"
#include "support/log_capture.h"

#include <QCoroTask>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::FakeHost;
using test::LogCapture;

TEST(AppShellTest, InitializeNotesStartupAndFirstTrimmedLink)
{
    FakeHost host;
    AppShell shell(host.appEnd());
    shell.initialize({QStringLiteral("--startup"), QStringLiteral("  ZorvaEducation://open?x=1  "),
                      QStringLiteral("zorvaeducation://second")});
    EXPECT_TRUE(shell.launchedAtLogin());
    ASSERT_TRUE(shell.link().has_value());
    EXPECT_EQ(shell.link()->toString(), QStringLiteral("zorvaeducation://open?x=1"));
}

TEST(AppShellTest, AppLinkAcceptsOnlyItsScheme)
{
    struct Case {
        // nullopt means no text at all, which has to be refused just as the empty text is.
        std::optional<QString> text;
        bool accepted;
    };
    const Case cases[] = {
        {std::nullopt, false},
        {QStringLiteral(""), false},
        {QStringLiteral("zorvaeducation://race/join?code=ABC"), true},
        {QStringLiteral("ZORVAEDUCATION://open"), true},
        {QStringLiteral("https://example.org"), false},
        {QStringLiteral("not a link at all"), false},
        {QStringLiteral("--startup"), false},
    };
    // The text is printed with a failure because the expected bool alone would not tell which row
    // broke; value_or covers the nullopt row.
    for (const Case& c : cases)
        EXPECT_EQ(AppShell::appLink(c.text).has_value(), c.accepted) << c.text.value_or("<none>").toStdString();
}

TEST(AppShellTest, PrepareTakesLinkAndLaunchStateButNeverClearsLoginFlag)
{
    FakeHost host;
    host.reply(QStringLiteral("takeLink"), QStringLiteral("zorvaeducation://open"));
    // The host says false while the --startup argument said true. The launch state may raise the
    // login flag but not lower it, so the flag has to stay true below.
    host.reply(QStringLiteral("launchState"), QVariantMap{{QStringLiteral("atLogin"), false},
                                                          {QStringLiteral("front"), true},
                                                          {QStringLiteral("microphone"), QStringLiteral("denied")}});
    AppShell shell(host.appEnd());
    shell.initialize({QStringLiteral("--startup")});
    test::wait(shell.prepare());
    // Compares the whole list, so the order counts too: the link is taken before the launch state
    // is asked for, and nothing else is sent.
    EXPECT_EQ(host.methods(), (QStringList{QStringLiteral("takeLink"), QStringLiteral("launchState")}));
    EXPECT_TRUE(shell.launchedAtLogin());
    EXPECT_EQ(shell.windowInFront(), std::optional<bool>(true));
    EXPECT_EQ(shell.macMicrophone(), QStringLiteral("denied"));
    ASSERT_TRUE(shell.link());
    EXPECT_EQ(shell.link()->host(), QStringLiteral("open"));
}

TEST(AppShellTest, LaunchStateAtLoginSetsTheFlag)
{
    FakeHost host;
    host.reply(QStringLiteral("launchState"), QVariantMap{{QStringLiteral("atLogin"), true}});
    AppShell shell(host.appEnd());
    // Without arguments, only the host's atLogin value can set the flag.
    shell.initialize({});
    test::wait(shell.prepare());
    EXPECT_TRUE(shell.launchedAtLogin());
}

TEST(AppShellTest, MissingHostYieldsNeutralValuesWithOneLogLineEach)
{
    FakeHost host;
    host.disconnectHost();
    AppShell shell(host.appEnd());
    shell.initialize({});
    // Has to exist before the first call below, or that call's line would be missing from the
    // count.
    LogCapture log;

    EXPECT_EQ(test::wait(shell.startupState()), StartupRegistration{});
    EXPECT_FALSE(test::wait(shell.setStartup(true)));
    EXPECT_FALSE(test::wait(shell.invokeMac(QStringLiteral("openUrl"),
                                                QVariantMap{{QStringLiteral("url"), QStringLiteral("https://a.b")}}))
                     .isValid());
    // prepare() makes two host calls and each fails on its own: a failed takeLink does not keep
    // launchState from being tried. With the three calls above that gives 3 + 2 = 5 lines.
    test::wait(shell.prepare());

    const QStringList lines = log.linesStartingWith(QStringLiteral("app shell: "));
    // ASSERT rather than EXPECT, since the lines below index up to lines[4].
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("app shell: startup unreadable: MissingPluginException")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("app shell: startup not changed: MissingPluginException")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("app shell: openUrl: MissingPluginException")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("app shell: takeLink: ")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("app shell: launchState: ")));
    EXPECT_FALSE(shell.launchedAtLogin());
}

TEST(AppShellTest, PlatformErrorIsSwallowedLikeAMissingHost)
{
    FakeHost host;
    host.fail(QStringLiteral("setStartup"), QStringLiteral("denied"), QStringLiteral("login items are locked"));
    host.fail(QStringLiteral("startupState"));
    host.fail(QStringLiteral("notify"));
    AppShell shell(host.appEnd());
    LogCapture log;
    // The second argument travels as "interactive", as the recorded call at the end shows.
    EXPECT_FALSE(test::wait(shell.setStartup(true, false)));
    EXPECT_EQ(test::wait(shell.startupState()), StartupRegistration{});
    test::wait(shell.notify(QStringLiteral("t"), QStringLiteral("b")));
    // Both the host's error code and its message have to reach the log, once.
    EXPECT_EQ(log.lines().filter(QStringLiteral("PlatformException(denied, login items are locked")).size(), 1);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("app shell: notify: PlatformException")).size(), 1);
    // A call that fails is still recorded by the host, so its argument can be checked.
    ASSERT_EQ(host.calls(QStringLiteral("setStartup")).size(), 1);
    EXPECT_EQ(host.calls(QStringLiteral("setStartup"))[0].argument,
              QVariant(QVariantMap{{QStringLiteral("enabled"), true}, {QStringLiteral("interactive"), false}}));
}

TEST(AppShellTest, StartupStateReadsOnlyTrueBooleans)
{
    FakeHost host;
    // "machine" holds the text "yes". QVariant::toBool() would turn that into true, so the
    // expected {true, false} shows that the value's type is checked as well.
    host.reply(QStringLiteral("startupState"),
               QVariantMap{{QStringLiteral("enabled"), true}, {QStringLiteral("machine"), QStringLiteral("yes")}});
    // An empty answer is no confirmation: setStartup gives false and does not throw.
    host.reply(QStringLiteral("setStartup"), QVariant());
    AppShell shell(host.appEnd());
    EXPECT_EQ(test::wait(shell.startupState()), (StartupRegistration{true, false}));
    EXPECT_FALSE(test::wait(shell.setStartup(false)));
}

TEST(AppShellTest, IncomingStateIgnoresMalformedValues)
{
    FakeHost host;
    AppShell shell(host.appEnd());
    shell.initialize({});

    test::wait(host.callApp(QStringLiteral("state"), QStringLiteral("not a map")));
    // On an optional, EXPECT_FALSE means that no value is held: whether the window is in front is
    // still unknown, which differs from false.
    EXPECT_FALSE(shell.windowInFront());
    test::wait(host.callApp(QStringLiteral("state"), QVariantMap{{QStringLiteral("front"), QStringLiteral("yes")}}));
    EXPECT_FALSE(shell.windowInFront());
    EXPECT_EQ(shell.macMicrophone(), QStringLiteral("undetermined"));
    // A map may carry one key alone; the microphone changes and the window state stays unknown.
    test::wait(host.callApp(QStringLiteral("state"), QVariantMap{{QStringLiteral("microphone"), QStringLiteral("denied")}}));
    EXPECT_FALSE(shell.windowInFront());
    EXPECT_EQ(shell.macMicrophone(), QStringLiteral("denied"));
    test::wait(host.callApp(QStringLiteral("state"), QVariantMap{{QStringLiteral("front"), false}}));
    // Compared as an optional because one that holds false still converts to true.
    EXPECT_EQ(shell.windowInFront(), std::optional<bool>(false));
}

TEST(AppShellTest, OpenAndQuitRunTheirHandlersOnlyOnceRegistered)
{
    FakeHost host;
    AppShell shell(host.appEnd());
    shell.initialize({});

    // Still starting: the host hears it cannot wait for an orderly quit, and ends the program.
    const ChannelReply early = test::wait(host.callApp(QStringLiteral("quit")));
    ASSERT_TRUE(std::holds_alternative<ChannelError>(early));
    EXPECT_EQ(std::get<ChannelError>(early).code, QStringLiteral("starting"));

    int opened = 0, quitted = 0;
    shell.setOnOpen([&] { ++opened; });
    shell.setOnQuit([&] { ++quitted; });
    test::wait(host.callApp(QStringLiteral("open")));
    // The same call that gave a ChannelError before now gives a plain value, as a quit handler is
    // registered.
    EXPECT_TRUE(std::holds_alternative<QVariant>(test::wait(host.callApp(QStringLiteral("quit")))));
    // An unknown method has to leave both counters alone, hence exactly 1 and 1 below.
    test::wait(host.callApp(QStringLiteral("somethingElse")));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(quitted, 1);
}

TEST(AppShellTest, IncomingLinkIsTakenFromTheHostAndConsumed)
{
    FakeHost host;
    host.reply(QStringLiteral("takeLink"), QStringLiteral("zorvaeducation://race/join?code=7"));
    AppShell shell(host.appEnd());
    shell.initialize({});
    int notices = 0;
    QObject::connect(&shell, &AppShell::linkChanged, [&] { ++notices; });
    // The host's "link" call carries no link itself; it prompts the shell to fetch one through
    // takeLink.
    test::wait(host.callApp(QStringLiteral("link")));
    ASSERT_TRUE(shell.link());
    EXPECT_EQ(shell.link()->path(), QStringLiteral("/join"));
    shell.consumeLink();
    EXPECT_FALSE(shell.link());
    // One notice for the link's arrival and one for consumeLink() clearing it.
    EXPECT_EQ(notices, 2);
}

TEST(AppShellTest, OutgoingCallsCarryTheirArguments)
{
    FakeHost host;
    AppShell shell(host.appEnd());
    test::wait(shell.configure(QStringLiteral("Open"), QStringLiteral("Quit"), true, QStringLiteral("tip"), false));
    test::wait(shell.showPrayerStatus({{false, QStringLiteral("Fajr 05:01")}, {true, QStringLiteral("Dhuhr 12:10")}},
                                          QStringLiteral("1h"), QStringLiteral("Dhuhr in 1h")));
    test::wait(shell.performMacAction(MacAppAction::HideOthers));
    test::wait(shell.holdMacBackground(true));
    test::wait(shell.holdMacBackground(false));

    const auto calls = host.calls();
    // Five calls, one per awaited method, in the order sent; the indexes below rely on that.
    ASSERT_EQ(calls.size(), 5);
    EXPECT_EQ(calls[0].argument.toMap().value(QStringLiteral("rtl")), QVariant(true));
    EXPECT_EQ(calls[0].argument.toMap().value(QStringLiteral("tray")), QVariant(false));
    const QVariantList times = calls[1].argument.toMap().value(QStringLiteral("times")).toList();
    ASSERT_EQ(times.size(), 2);
    // Each pair's bool is sent as "next" and its string as "text", so the second entry, {true,
    // "Dhuhr 12:10"}, is the marked one.
    EXPECT_EQ(times[1].toMap().value(QStringLiteral("next")), QVariant(true));
    EXPECT_EQ(times[1].toMap().value(QStringLiteral("text")), QVariant(QStringLiteral("Dhuhr 12:10")));
    EXPECT_EQ(calls[2].argument.toMap().value(QStringLiteral("action")), QVariant(QStringLiteral("hideOthers")));
    // holdMacBackground sends no flag to tell the two apart here: true and false choose different
    // host methods.
    EXPECT_EQ(calls[3].method, QStringLiteral("beginBackgroundActivity"));
    EXPECT_EQ(calls[4].method, QStringLiteral("endBackgroundActivity"));
}

} // namespace
} // namespace zorva
