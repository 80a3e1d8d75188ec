/*
 * Checks the parts of the application that mirror its state into the desktop: the status item, the
 * window title and the menu bar. A fake host records the calls that AppShell makes, and the tests
 * compare those with expected argument maps. The language is process-wide state, so the fixture
 * installs English before each test, and a test that switches to Arabic must then deliver the
 * posted events before it looks at the result.
 */
#include "app/shell_sync.h"

#include "app/keep_running_choice.h"
#include "app/mac_menu_bar.h"
#include "app/window_title_sync.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "platform/desktop_window.h"
#include "support/fake_clock.h"
#include "support/fake_host.h"
#include "support/print_qt.h"
#include "support/wait.h"
#include "widgets/zorva_navigator.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace zorva {
namespace {

// The order of the members matters: the shell is built on the host's application end, and the
// choice reads keepRunningText through its callback.
class ShellSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installAppLocalizations(QLocale(QStringLiteral("en")));
        // Both calls get an empty answer prepared in advance, so the coroutines waiting for the
        // host can finish.
        host.reply(QStringLiteral("configure"), QVariant());
        host.reply(QStringLiteral("appAction"), QVariant());
    }
    // The installed language outlives the test, so Arabic is put back for whatever runs next in
    // the process.
    void TearDown() override { installAppLocalizations(QLocale(QStringLiteral("ar"))); }

    // Lets pending work finish first, because ShellSync sends without waiting. The list holds all
    // configure calls since the test began, so callers compare the last entry or the growth in
    // size.
    QVariantList configures()
    {
        test::settle();
        QVariantList list;
        for (const auto& call : host.calls(QStringLiteral("configure")))
            list << call.argument;
        return list;
    }
    static QVariant configure(bool tray, const char* tooltip, const char* open, const char* quit, bool rtl)
    {
        // The order of the entries does not matter, since a QVariantMap sorts by key; the key
        // names and value types must match what the shell sends.
        return QVariantMap{{QStringLiteral("tray"), tray},
                           {QStringLiteral("tooltip"), QString::fromUtf8(tooltip)},
                           {QStringLiteral("open"), QString::fromUtf8(open)},
                           {QStringLiteral("quit"), QString::fromUtf8(quit)},
                           {QStringLiteral("rtl"), rtl}};
    }

    test::FakeHost host;
    AppShell shell{host.appEnd()};
    std::optional<QString> keepRunningText;
    // Stands in for the stored setting. A new keepRunningText has no effect until refresh() reads
    // it.
    KeepRunningChoice keepRunning{[this](const QString&) { return keepRunningText; }};
};

TEST_F(ShellSyncTest, TheStatusItemFollowsTheLanguageAndTheKeepRunningChoice)
{
    ShellSync sync(shell, keepRunning);
    // With no stored choice the item is expected to be present. The single entry also shows that
    // construction sends the state by itself, exactly once.
    EXPECT_EQ(configures(), QVariantList{configure(true, "Zorva", "Open Zorva", "Quit", false)});

    installAppLocalizations(QLocale(QStringLiteral("ar")));
    // Delivers queued change events now, so the sync has reacted before the calls are read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(configures().last(), configure(true, "زورفا", "فتح زورفا", "خروج", true));
    // Taken as a baseline instead of a fixed number, because language and direction changes arrive
    // as separate events and may lead to more than one call.
    const qsizetype sent = configures().size();

    keepRunningText = QStringLiteral("false");
    keepRunning.refresh();
    EXPECT_EQ(configures().last(), configure(false, "زورفا", "فتح زورفا", "خروج", true));
    keepRunning.refresh(); // nothing changed: nothing is sent
    // Two refreshes but one more call: the second one produced the same signature and was dropped.
    EXPECT_EQ(configures().size(), sent + 1);
}

TEST_F(ShellSyncTest, AfterALoginStartTheStatusItemStaysEvenWithoutKeepRunning)
{
    // The choice and the start-up arguments are set before ShellSync exists, because its
    // constructor sends the first state at once.
    keepRunningText = QStringLiteral("false");
    keepRunning.refresh();
    // Keep-running is off here, so the item can only be wanted because this argument makes the
    // shell report a login start.
    shell.initialize({QStringLiteral("--startup")});
    ShellSync sync(shell, keepRunning);
    EXPECT_EQ(configures(), QVariantList{configure(true, "Zorva", "Open Zorva", "Quit", false)});
}

TEST_F(ShellSyncTest, TheWindowTitleFollowsTheLanguage)
{
    QMainWindow window;
    DesktopWindow desktop(window);
    WindowTitleSync title(desktop);
    // The title is already set by construction, before any event has been delivered.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zorva"));
    installAppLocalizations(QLocale(QStringLiteral("ar")));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("زورفا"));
}

TEST_F(ShellSyncTest, TheApplicationMenusActThroughTheShellAndTheWindow)
{
    QMainWindow window;
    DesktopWindow desktop(window);
    ZorvaNavigator navigator;
    int opened = 0, quits = 0, settingsShown = 0;
    shell.setOnOpen([&] { ++opened; });
    shell.setOnQuit([&] { ++quits; });
    MacMenuBar* bar = MacMenuBar::wrap(&navigator, &navigator, shell, desktop);
    window.setCentralWidget(bar);
    bar->setSettingsOpener([&](ZorvaNavigator& over) {
        EXPECT_EQ(&over, &navigator);
        ++settingsShown;
    });
    window.show();

    const QList<QAction*> menus = bar->menuBar()->actions();
    // An assertion that stops the test, since the lines below index into the list.
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("Zorva"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("Window"));
    // An item's text is its title, then after a tab the keys the menu shows beside it.
    const auto title = [](const QAction* action) { return action->text().section(u'\t', 0, 0); };
    QStringList items;
    for (QAction* action : menus[0]->menu()->actions())
        if (!action->isSeparator())
            items << title(action);
#ifdef Q_OS_MACOS
    EXPECT_EQ(items, (QStringList{QStringLiteral("About Zorva"), QStringLiteral("Settings…"),
                                  QStringLiteral("Hide Zorva"), QStringLiteral("Hide Others"),
                                  QStringLiteral("Show All"), QStringLiteral("Quit Zorva")}));
    // An item that the host carries out, with the action name it is expected to receive. The menus
    // differ by platform, so each branch picks an item that its own menu has.
    const QString hostAction = QStringLiteral("Hide Others");
    const QString hostActionName = QStringLiteral("hideOthers");
    const QString zoom = QStringLiteral("Zoom");
#else
    // This desktop's own menus: nothing hides other programs.
    EXPECT_EQ(items, (QStringList{QStringLiteral("Settings…"), QStringLiteral("About Zorva"),
                                  QStringLiteral("Quit Zorva")}));
    const QString hostAction = QStringLiteral("About Zorva");
    const QString hostActionName = QStringLiteral("about");
    const QString zoom = QStringLiteral("Maximize");
#endif

    // Picks the item by its visible title and does nothing if there is none, so the check after
    // each call is what catches a missing item. Menu 0 is the application's and menu 1 the
    // window's.
    const auto trigger = [&](int menu, const QString& text) {
        for (QAction* action : menus[menu]->menu()->actions())
            if (title(action) == text)
                action->trigger();
    };
    trigger(0, hostAction);
    test::settle();
    // Stops the test if nothing was sent, because first() needs a list that is not empty.
    ASSERT_FALSE(host.calls(QStringLiteral("appAction")).isEmpty());
    EXPECT_EQ(host.calls(QStringLiteral("appAction")).first().argument,
              QVariant(QVariantMap{{QStringLiteral("action"), hostActionName}}));
    trigger(0, QStringLiteral("Quit Zorva"));
    EXPECT_EQ(quits, 1);
    trigger(0, QStringLiteral("Settings…"));
    // Settings runs the shell's open callback as well as the settings opener, once each.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(settingsShown, 1);
    trigger(1, zoom);
    EXPECT_TRUE(window.isMaximized());

    installAppLocalizations(QLocale(QStringLiteral("ar")));
    QCoreApplication::sendPostedEvents();
    // The actions are fetched again and not taken from `menus`, so the check holds even if a
    // language change replaces them.
    EXPECT_EQ(bar->menuBar()->actions()[1]->text(), QStringLiteral("نافذة"));
    // The callbacks refer to local counters, while the shell belongs to the fixture and outlives
    // this function.
    shell.setOnOpen({});
    shell.setOnQuit({});
}

} // namespace
} // namespace zorva
