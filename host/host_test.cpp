/*
 * Exercises the desktop side of a two-ended method channel from the application's end, with real
 * Qt windows, menus, sockets and threads. Most tray and link tests build a Fixture, send it calls,
 * and then read the replies, the tray state, or the list of methods the host called back. The
 * remaining tests drive the quit handshake, the window's close signal and the one-copy-per-folder
 * lock directly. Signals and calls between the two ends can need the event loop, so results are
 * read after a wait or a settle, except where the test is about an immediate effect.
 */
#include "host_window.h"
#include "linux_host.h"
#include "single_instance.h"
#include "terminate_handshake.h"
#include "tray_item.h"

#include "support/fake_clock.h"
#include "support/print_qt.h"
#include "support/wait.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace zorva::host {
namespace {

// Member order matters: the host is built from the channel and the window, so both come before it,
// and in destruction it goes first while they still exist.
struct Fixture {
    HostWindow window;
    HostChannel channel;
    LinuxHost host{channel.host(), window, {}};
    QStringList appCalls;

    Fixture()
    {
        // The handler captures this, so a Fixture has to stay where it was built. It records the
        // method name only, drops the argument, and answers with a null value so that no call from
        // the host is left without a reply.
        channel.app().setHandler([this](const QString& method, const QVariant&, MethodChannelEnd::Responder reply) {
            appCalls << method;
            reply(QVariant());
        });
    }
    // Blocks until the host has answered. The reply is a variant, so a test that uses
    // std::get<QVariant> on it also fails, by exception, when the reply is not a value.
    ChannelReply call(const QString& method, const QVariant& argument = {})
    {
        return test::wait(channel.app().invoke(method, argument));
    }
    // Separators are left out here but not in menu()->actions(), so an index into this list need
    // not match an index into the menu.
    QStringList menuTexts()
    {
        QStringList texts;
        for (QAction* action : host.tray().menu()->actions())
            if (!action->isSeparator())
                texts << action->text();
        return texts;
    }
};

TEST(TrayItemTest, ConfigureReadsItsMapWithTheDocumentedFallbacks)
{
    const TrayItem::Labels empty = TrayItem::labelsFrom(QVariant());
    EXPECT_FALSE(empty.tray);
    EXPECT_TRUE(empty.rtl);
    // Both flags hold values that QVariant would convert: "yes" to true and 0 to false. Expecting
    // the opposite shows that a flag of the wrong type gets its fallback instead of being
    // converted, while the valid label beside it is still read.
    const TrayItem::Labels mistyped = TrayItem::labelsFrom(
        QVariantMap{{QStringLiteral("tray"), QStringLiteral("yes")}, {QStringLiteral("rtl"), 0},
                    {QStringLiteral("open"), QStringLiteral("Open Zorva")}});
    EXPECT_FALSE(mistyped.tray);
    EXPECT_TRUE(mistyped.rtl);
    EXPECT_EQ(mistyped.open, QStringLiteral("Open Zorva"));
}

TEST(LinuxHostTrayTest, TheMenuCarriesTheConfiguredLabelsAndCallsTheApplication)
{
    Fixture f;
    const QVariantMap configure{{QStringLiteral("tray"), true},
                                {QStringLiteral("tooltip"), QStringLiteral("زورفا")},
                                {QStringLiteral("open"), QStringLiteral("فتح زورفا")},
                                {QStringLiteral("quit"), QStringLiteral("خروج")},
                                {QStringLiteral("rtl"), true}};
    EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("configure"), configure)), QVariant());
    EXPECT_EQ(f.menuTexts(), (QStringList{QStringLiteral("فتح زورفا"), QStringLiteral("خروج")}));
    EXPECT_EQ(f.host.tray().menu()->layoutDirection(), Qt::RightToLeft);
    // An icon is shown only where the desktop has a system tray.
    EXPECT_EQ(f.host.tray().isShown(), QSystemTrayIcon::isSystemTrayAvailable());

    // With no prayer status set, the open entry is first and the quit entry last, so the two ends
    // of the action list reach them whether or not a separator lies between.
    f.host.tray().menu()->actions().first()->trigger();
    f.host.tray().menu()->actions().last()->trigger();
    test::settle();
    EXPECT_EQ(f.appCalls, (QStringList{QStringLiteral("open"), QStringLiteral("quit")}));
}

TEST(LinuxHostTrayTest, TheMenuBarClockShowsInTheTooltipUntilHidden)
{
    Fixture f;
    // No "tray" flag is given, so it falls back to false; the tooltip text is still kept and can
    // be read back. The clock is then added on a line of its own below it.
    f.call(QStringLiteral("configure"), QVariantMap{{QStringLiteral("tooltip"), QStringLiteral("Zorva")}});
    f.call(QStringLiteral("menuBarClock"), QVariantMap{{QStringLiteral("title"), QStringLiteral("Asr 01:23:45")}});
    EXPECT_EQ(f.host.tray().tooltip(), QStringLiteral("Zorva\nAsr 01:23:45"));
    f.call(QStringLiteral("menuBarClock"), QVariantMap{{QStringLiteral("title"), QString()}});
    EXPECT_EQ(f.host.tray().clock(), std::nullopt) << "an empty text counts as none";
    // The clock is set again because the empty title has just removed it; otherwise the hide call
    // would have nothing to clear and the last check would prove nothing.
    f.call(QStringLiteral("menuBarClock"), QVariantMap{{QStringLiteral("title"), QStringLiteral("Asr 01:23:44")}});
    f.call(QStringLiteral("hideMenuBarClock"));
    EXPECT_EQ(f.host.tray().tooltip(), QStringLiteral("Zorva"));
}

TEST(LinuxHostTrayTest, ThePrayerStatusTitlesTheIconAndListsTheTimesUntilCleared)
{
    Fixture f;
    f.call(QStringLiteral("configure"), QVariantMap{{QStringLiteral("tray"), true},
                                                    {QStringLiteral("tooltip"), QStringLiteral("Zorva")},
                                                    {QStringLiteral("open"), QStringLiteral("Open Zorva")},
                                                    {QStringLiteral("quit"), QStringLiteral("Quit")},
                                                    {QStringLiteral("rtl"), false}});
    // Six entries go in and three rows come out. The plain string, the map without text and the
    // map whose text is the number 7 are each skipped without spoiling the rest, and the order of
    // the remaining entries is kept.
    const QVariantList times{
        QVariantMap{{QStringLiteral("text"), QStringLiteral("Fajr\t5:00 AM")}, {QStringLiteral("next"), false}},
        QVariantMap{{QStringLiteral("text"), QStringLiteral("Asr\t3:30 PM")}, {QStringLiteral("next"), true}},
        QStringLiteral("not a map"),
        QVariantMap{{QStringLiteral("next"), true}},                  // no text
        QVariantMap{{QStringLiteral("text"), 7}},                     // not a text
        QVariantMap{{QStringLiteral("text"), QStringLiteral("Isha\t7:35 PM")}}, // no flag: not next
    };
    const ChannelReply reply = f.call(QStringLiteral("prayerStatus"),
                                      QVariantMap{{QStringLiteral("title"), QStringLiteral("12m")},
                                                  {QStringLiteral("tooltip"), QStringLiteral("Zorva\nAsr Prayer in 0:12")},
                                                  {QStringLiteral("times"), times}});
    EXPECT_EQ(std::get<QVariant>(reply), QVariant());
    const TrayItem& tray = f.host.tray();
    // An assertion that stops the test, since the next line dereferences the optional.
    ASSERT_TRUE(tray.prayerStatus());
    EXPECT_EQ(tray.prayerStatus()->title, QStringLiteral("12m"));
    // The status brings a complete tooltip that replaces the configured one; were it appended as
    // the clock is, the first line would appear twice.
    EXPECT_EQ(tray.tooltip(), QStringLiteral("Zorva\nAsr Prayer in 0:12"));
    EXPECT_EQ(f.menuTexts(), (QStringList{QStringLiteral("Fajr\t5:00 AM"), QStringLiteral("Asr\t3:30 PM"),
                                          QStringLiteral("Isha\t7:35 PM"), QStringLiteral("Open Zorva"),
                                          QStringLiteral("Quit")}));
    // Raw indexes work because the time rows come first in the menu, with no separator before
    // them. The pointers belong to the menu, so they should not be used after the status changes
    // further down.
    const QList<QAction*> rows = tray.menu()->actions();
    // Only the entry flagged as next is checked. The third row, which came without a flag, counts
    // as not next.
    EXPECT_EQ((QList<bool>{rows[0]->isChecked(), rows[1]->isChecked(), rows[2]->isChecked()}),
              (QList<bool>{false, true, false}));
    EXPECT_TRUE(rows[1]->font().bold());
    // Triggering a checkable action normally flips its mark, so a click must not be allowed to
    // change which row is shown as next.
    rows[0]->trigger();
    EXPECT_FALSE(rows[0]->isChecked()) << "a row is for reading only";
    // QIcon has no equality operator, so both icons are rendered at the same size and compared as
    // images. A fresh TrayItem supplies the plain emblem as reference.
    EXPECT_NE(tray.icon().pixmap(32).toImage(), TrayItem().icon().pixmap(32).toImage()) << "the title is drawn";

    // An empty title counts as none; the emblem comes back.
    f.call(QStringLiteral("prayerStatus"), QVariantMap{{QStringLiteral("title"), QString()}});
    // The status itself is still set here, only without a title; removing it takes the separate
    // clear call below.
    EXPECT_EQ(tray.prayerStatus()->title, std::nullopt);
    EXPECT_EQ(tray.icon().pixmap(32).toImage(), TrayItem().icon().pixmap(32).toImage());

    // Clearing brings back the configured tooltip and the two plain entries, so the configuration
    // has to outlive any status laid over it.
    f.call(QStringLiteral("clearPrayerStatus"));
    EXPECT_FALSE(tray.prayerStatus());
    EXPECT_EQ(tray.tooltip(), QStringLiteral("Zorva"));
    EXPECT_EQ(f.menuTexts(), (QStringList{QStringLiteral("Open Zorva"), QStringLiteral("Quit")}));
}

TEST(LinuxHostTrayTest, TheWidgetFeedFolderIsMadeInTheDataFolderAndReloadIsAccepted)
{
    Fixture f;
    const ChannelReply reply = f.call(QStringLiteral("widgetFeedFolder"));
    // Checked before std::get, which throws when the variant holds the other alternative.
    ASSERT_TRUE(std::holds_alternative<QVariant>(reply));
    const QString folder = std::get<QVariant>(reply).toString();
    EXPECT_EQ(folder, QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                          .filePath(QStringLiteral("group")));
    // The test creates nothing itself, so the folder has to be on disk by the time the reply
    // arrives, not merely named in it.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("reloadWidgets"))), QVariant());
}

TEST(LinuxHostTrayTest, MemoryTrimBackgroundHoldAndAppActionsAreAnswered)
{
    Fixture f;
    // This call answers with true, unlike the two background calls below, which answer with a null
    // value.
    EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("trimMemory"))), QVariant(true));
    EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("beginBackgroundActivity"))), QVariant());
    EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("endBackgroundActivity"))), QVariant());
    // The window is shown first so that the minimized state can be put down to the action. Here
    // "hide" minimizes the window, and "showAll" undoes that.
    f.window.show();
    f.call(QStringLiteral("appAction"), QVariantMap{{QStringLiteral("action"), QStringLiteral("hide")}});
    EXPECT_TRUE(f.window.isMinimized());
    f.call(QStringLiteral("appAction"), QVariantMap{{QStringLiteral("action"), QStringLiteral("showAll")}});
    EXPECT_FALSE(f.window.isMinimized());
    // An unknown action still gets a value as its reply, not an error.
    EXPECT_TRUE(std::holds_alternative<QVariant>(
        f.call(QStringLiteral("appAction"), QVariantMap{{QStringLiteral("action"), QStringLiteral("nonsense")}})));
}

TEST(LinuxHostTrayTest, TheApplicationHearsWhenTheWindowComesToTheFrontOrLeaves)
{
    Fixture f;
    QVariantList states;
    // Set in place of the fixture's handler, which discards arguments; here the argument carries
    // the state under test.
    f.channel.app().setHandler([&](const QString& method, const QVariant& argument, MethodChannelEnd::Responder reply) {
        if (method == QLatin1String("state"))
            states << argument;
        reply(QVariant());
    });
    f.window.show();
    f.window.activateWindow();
    test::settle();
    f.window.hide();
    test::settle();
    // Calling last() on an empty list is invalid, so the test stops here if nothing was reported.
    // Only the final state is compared, because how many reports come before it can depend on how
    // the platform activates windows.
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.last(), QVariant(QVariantMap{{QStringLiteral("front"), false}}));
}

TEST(TerminateHandshakeTest, TheApplicationIsAskedFirstAndASecondRequestEndsAtOnce)
{
    HostChannel channel;
    QStringList asked;
    channel.app().setHandler([&](const QString& method, const QVariant&, MethodChannelEnd::Responder reply) {
        asked << method;
        reply(QVariant());
    });
    TerminateHandshake handshake(channel.host());
    QSignalSpy now(&handshake, &TerminateHandshake::terminateNow);
    handshake.request();
    // The application's handler has answered by the time the checks run, so the zero count below
    // shows that a successful answer alone does not end the host.
    test::settle();
    EXPECT_EQ(asked, QStringList{QStringLiteral("quit")});
    EXPECT_EQ(now.count(), 0) << "the host waits for the window to close";
    // The count is read straight after this call with no event loop in between, so the second
    // request has to emit the signal before it returns.
    handshake.request();
    EXPECT_EQ(now.count(), 1);
}

TEST(TerminateHandshakeTest, AQuitTheApplicationCannotTakeEndsAtOnce)
{
    HostChannel channel; // no handler on the application's side
    TerminateHandshake handshake(channel.host());
    QSignalSpy now(&handshake, &TerminateHandshake::terminateNow);
    handshake.request();
    // QSignalSpy::wait() sees only emissions made while it waits. The signal therefore has to come
    // after request() has returned, once the unanswered call is known to have failed.
    EXPECT_TRUE(now.wait(20000));
}

TEST(HostWindowTest, ClosedIsReportedOnlyWhenTheCloseWasNotRefused)
{
    HostWindow window;
    QSignalSpy closed(&window, &HostWindow::closed);
    // Both steps are needed to refuse a close: ignore() marks the event as not accepted, which
    // makes close() give up, and returning true keeps the event from reaching the window's own
    // handler. Other events pass through.
    struct Refuse : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::Close)
                return false;
            event->ignore();
            return true;
        }
    } refuse;
    window.show();
    window.installEventFilter(&refuse);
    window.close();
    EXPECT_EQ(closed.count(), 0);
    window.removeEventFilter(&refuse);
    window.close();
    EXPECT_EQ(closed.count(), 1);
}

// A later start's link waits in the host until the application takes it, once;
// the window is shown unless the start was a login start without a link.
TEST(LinuxHostLinkTest, ForwardedArgumentsHandTheLinkOverAndShowTheWindow)
{
    Fixture f;
    // Covers several rules at once: the spaces around the link are trimmed, its scheme matches in
    // any letter case, its spelling is kept as given, and the first of two links wins. The link
    // also outweighs "--startup", so the window is opened.
    f.host.acceptForwarded({QStringLiteral("--startup"), QStringLiteral("  ZorvaEducation://race/join?g=7 "),
                            QStringLiteral("zorvaeducation://second")});
    test::settle();
    EXPECT_EQ(f.appCalls, (QStringList{QStringLiteral("link"), QStringLiteral("open")}));
    EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("takeLink"))),
              QVariant(QStringLiteral("ZorvaEducation://race/join?g=7")));
    EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("takeLink"))), QVariant());

    // Emptied so that the next comparison covers only the calls caused by the next start.
    f.appCalls.clear();
    // An address with a foreign scheme is not taken as a link. Without "--startup" the start still
    // opens the window, so "open" arrives without "link".
    f.host.acceptForwarded({QStringLiteral("https://example.org"), QStringLiteral("not a link")});
    test::settle();
    EXPECT_EQ(f.appCalls, QStringList{QStringLiteral("open")});
    EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("takeLink"))), QVariant());

    f.appCalls.clear();
    f.host.acceptForwarded({QStringLiteral("--startup")});
    test::settle();
    EXPECT_TRUE(f.appCalls.isEmpty());
}

// The second copy runs on its own thread here, as it would in its own process:
// it blocks until the first has taken its arguments.
TEST(SingleInstanceTest, ASecondCopyHandsItsArgumentsToTheFirstAndDoesNotRun)
{
    // A folder of its own keeps each test's lock and socket apart from those of other tests.
    // Declared before the instance, it is removed only after the instance is gone.
    QTemporaryDir data;
    SingleInstance first(data.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);

    // Stays -1 until the thread has finished, then 0 if the second copy claimed the folder, 1 if
    // it handed its arguments over, and 2 if it could do neither.
    std::atomic<int> outcome{-1};
    // Text outside ASCII and an empty last entry have to survive the trip, so neither the encoding
    // nor the entry count may change on the way.
    const QStringList arguments{QStringLiteral("zorvaeducation://open"), QStringLiteral("مرحبا"), QString()};
    // The second instance is built inside the thread because a QObject belongs to the thread that
    // creates it.
    std::thread second([&] {
        SingleInstance later(data.path());
        outcome = later.claim() ? 0 : later.forward(arguments, 10000) ? 1 : 2;
    });
    // Must not be an ASSERT: returning from the test before join() would destroy a joinable
    // std::thread, which ends the whole process.
    EXPECT_TRUE(received.wait(20000));
    second.join();
    EXPECT_EQ(outcome, 1);
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(), arguments);
}

// The running copy's UI thread may be busy for long at start-up; a second start
// then gave up waiting for its answer and the link it carried was lost. Here the
// UI thread waits for the second copy itself, so only an answer from elsewhere
// lets that copy finish: the arguments arrive once the UI thread is free again.
TEST(SingleInstanceTest, ASecondStartIsAnsweredWhileTheUiThreadIsBusy)
{
    QTemporaryDir data;
    SingleInstance first(data.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);

    std::atomic<int> outcome{-1};
    const QStringList arguments{QStringLiteral("zorvaeducation://open?page=5")};
    std::thread second([&] {
        SingleInstance later(data.path());
        outcome = later.claim() ? 0 : later.forward(arguments, 20000) ? 1 : 2;
    });
    // Busy: no event of this thread runs until the second copy is done.
    second.join();
    EXPECT_EQ(outcome, 1);
    // The count is tested first because wait() looks only for a further emission and would run
    // into its timeout if the signal had already come.
    EXPECT_TRUE(received.count() == 1 || received.wait(20000));
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(), arguments);
}

// A copy killed without closing leaves its lock and socket behind; the next start
// is the copy that runs, not a second one.
TEST(SingleInstanceTest, WhatADeadCopyLeftDoesNotStopTheNextStart)
{
    QTemporaryDir data;
    QString socketPath;
    {
        SingleInstance dead(data.path());
        // The path is taken from an instance that never claimed the folder, and it stays valid
        // after that instance is gone because it depends on the folder alone.
        socketPath = dead.socketPath();
    }
    // A lock file whose owner no longer runs, and a socket file nobody listens on.
    QFile lock(QDir(data.path()).filePath(QString::fromLatin1(SingleInstance::kLockFile)));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("999999\nzorva_host\n\n");
    lock.close();
    {
        QLocalServer stale;
        ASSERT_TRUE(stale.listen(socketPath));
    }
    SingleInstance next(data.path());
    EXPECT_TRUE(next.claim());
    QLocalSocket client;
    // Connecting shows that the new copy really listens on the expected path and does not merely
    // hold the lock.
    client.connectToServer(socketPath);
    EXPECT_TRUE(client.waitForConnected(5000));
}

TEST(SingleInstanceTest, OversizedOrNoCopyAtAllIsRefused)
{
    QTemporaryDir data;
    SingleInstance nobody(data.path());
    // Nobody holds the lock: forwarding finds no copy and gives up in time.
    EXPECT_FALSE(nobody.forward({QStringLiteral("x")}, 300));

    // The earlier instance is still alive here, so this claim also shows that building an instance
    // and trying to forward does not take the lock.
    SingleInstance first(data.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);
    QLocalSocket raw;
    // A bare socket bypasses forward(), so the test can send bytes that forward() would not
    // produce. The announced length is far more than the three bytes that follow, so a receiver
    // waiting for the full message would never finish.
    raw.connectToServer(first.socketPath());
    ASSERT_TRUE(raw.waitForConnected(5000));
    // A length beyond the limit: the connection is dropped unread.
    raw.write(QByteArray::fromHex("7fffffff") + "xyz");
    raw.flush();
    // qWaitFor() keeps processing events while it polls, which lets the socket notice that the
    // other end has closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return raw.state() == QLocalSocket::UnconnectedState; }, 20000));
    EXPECT_EQ(received.count(), 0);
}

} // namespace
} // namespace zorva::host
