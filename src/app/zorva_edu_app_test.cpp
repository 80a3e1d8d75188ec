/*
 * Shows a ZorvaEduApp in a real QMainWindow, with settings kept in a temporary directory, a fake
 * host and a clock moved by hand. SetUp() loads the settings and builds the application; the tests
 * then change settings, conceal the background or push screens through the static navigator(), and
 * read the result from the widgets, the application palette or the calls the host recorded.
 * Language and tickers belong to the whole process, so TearDown() puts them back for the next
 * test.
 */
#include "app/zorva_edu_app.h"

#include "app/background_mode.h"
#include "app/keep_running_choice.h"
#include "app/reminders/in_app_reminders.h"
#include "app/reminders/reminder_host.h"
#include "app/shell_sync.h"
#include "app/taskbar_prayer_clock.h"
#include "app/tray_prayer_countdown.h"
#include "app/widget_prayer_feed.h"
#include "app/window_title_sync.h"
#include "features/notification_center/notification_settings.h"
#include "features/notification_center/reminder_notice_host.h"
#include "features/notification_center/reminder_scheduler.h"
#include "features/notification_center/reminder_sources.h"
#include "features/notification_center/unfinished_adhkar.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_alerts/prayer_sound_player.h"
#include "platform/mac_notification_access.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "platform/desktop_window.h"
#include "services/app_settings.h"
#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/fake_host.h"
#include "support/fake_sound_player.h"
#include "support/test_paths.h"
#include "support/print_qt.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/motion.h"
#include "widgets/notice_bar.h"
#include "widgets/zorva_navigator.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <gtest/gtest.h>

namespace zorva {
namespace {

// Members stand in the order they depend on each other, from the directory and clock through the
// store to the settings read from it. The application widget is not among them by value: the
// window owns it once it is the central widget.
class ZorvaEduAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registered before the application is built, because the chain can call the host as soon
        // as it exists.
        for (const char* method : {"configure", "trimMemory", "beginBackgroundActivity", "endBackgroundActivity"})
            host.reply(QString::fromLatin1(method), QVariant());
        // Loaded first, so that the constructor's applySettings() works from the loaded values.
        test::wait(settings.load());
        // The null profiles and the prayer alerts left at their default keep WelcomeGate and
        // PrayerAlertHost out of the chain.
        app = new ZorvaEduApp(ZorvaEduApp::Services{settings, shell, desktop, background, keepRunning, reminders, {},
                                                    PrayerSources{prayers, alerts, {}}, clock, QStringLiteral("/app"),
                                                    [] { return new QLabel(QStringLiteral("home")); }, nullptr, {}});
        window.setCentralWidget(app);
        window.show();
    }
    void TearDown() override
    {
        // Deleted here, while the background, shell and settings it refers to are alive. Left to
        // the window it would outlive them, since window is declared before background and is
        // destroyed after it. When a test has already removed the widget, this deletes null, which
        // does nothing.
        delete window.takeCentralWidget();
        installAppLocalizations(QLocale(QStringLiteral("ar")));
        ZorvaEduTheme::setLanguage(QStringLiteral("ar"));
        // The switch is shared by the process, so a test that ends while concealed would otherwise
        // stop motion in the next ones.
        Motion::instance().setTickersEnabled(true);
    }

    // Every widget the window shows, the window itself included.
    QList<QWidget*> everyWidget()
    {
        // findChildren() searches the whole subtree, covered screens included, but leaves out the
        // window itself.
        QList<QWidget*> widgets = window.findChildren<QWidget*>();
        widgets.prepend(&window);
        return widgets;
    }
    int widgetsIn(Qt::LayoutDirection direction)
    {
        int count = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (QWidget* widget : everyWidget())
            count += widget->layoutDirection() == direction;
        return count;
    }

    test::TempDir dir;
    test::FakeClock clock;
    SettingsStore store{dir.path(), clock};
    // A fixed system locale makes Arabic the default whatever the machine is set to.
    AppSettings settings{store, [] { return QStringLiteral("ar_SA"); }};
    test::FakeHost host;
    AppShell shell{host.appEnd()};
    QMainWindow window;
    DesktopWindow desktop{window, DesktopWindow::systemDisplays(), [] { return true; }};
    BackgroundMode background{shell, clock};
    KeepRunningChoice keepRunning{[](const QString&) { return std::optional<QString>(); }};
    InAppReminders reminders{{}, clock};
    // One storage over the same settings store serves both the prayer settings and the alert
    // settings.
    SettingsStorePrayerStorage prayerStorage{store};
    PrayerSettings prayers{prayerStorage};
    PrayerAlertSettings alerts{prayerStorage};
    ZorvaEduApp* app = nullptr;
};

TEST_F(ZorvaEduAppTest, SwitchingTheLanguageFlipsEveryOpenScreenAtOnce)
{
    ZorvaNavigator* navigator = ZorvaEduApp::navigator();
    ASSERT_TRUE(navigator);
    EXPECT_EQ(navigator->routeNames(), QStringList{QStringLiteral("/")});
    // A plain screen with a field inside it, so the direction has to reach nested widgets and not
    // just the screen.
    auto* quran = new QWidget;
    new QLineEdit(quran);
    navigator->push(quran, QStringLiteral("quran"));
    navigator->push(new QLabel(QStringLiteral("mushaf")), QStringLiteral("mushaf"));
    // Every widget, not one left behind in the other direction.
    const auto total = [this] { return int(everyWidget().size()); };
    // total() counts again at each call, so widgets that come or go with a switch do not upset the
    // comparison.
    EXPECT_EQ(widgetsIn(Qt::RightToLeft), total()) << "Arabic by default";
    EXPECT_EQ(window.windowTitle(), QStringLiteral("زورفا"));

    test::wait(settings.setLocale(QLocale(QStringLiteral("en"))));
    EXPECT_EQ(widgetsIn(Qt::LeftToRight), total()) << "every screen at once";
    EXPECT_TRUE(AppLocalizations::of().isEnglish());
    // The direction was checked before this, as it must flip within the change itself; the title
    // and the host's labels are checked after pending work has run.
    test::settle();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zorva"));
    // The host also recorded what was sent at the start in Arabic, so the last call is the one
    // that counts.
    EXPECT_EQ(host.calls(QStringLiteral("configure")).last().argument.toMap().value(QStringLiteral("open")),
              QVariant(QStringLiteral("Open Zorva")));

    test::wait(settings.setLocale(QLocale(QStringLiteral("ar"))));
    EXPECT_EQ(widgetsIn(Qt::RightToLeft), total());

    // Home, quran and mushaf make three.
    EXPECT_EQ(navigator->depth(), 3) << "the open screens stay open";
}

TEST_F(ZorvaEduAppTest, TheRootChainWrapsTheHomeScreenInItsOrder)
{
    QStringList links;
    QWidget* link = ZorvaEduApp::navigator()->top(); // only the home route is open
    // The walk ends at the first widget that is no chain link, or at null if a link has no child,
    // because qobject_cast returns null for both.
    while (auto* chainLink = qobject_cast<RootChainLink*>(link)) {
        links << QString::fromLatin1(chainLink->metaObject()->className());
        link = chainLink->child();
    }
    EXPECT_EQ(links, (QStringList{u"zorva::WindowTitleSync"_qs, u"zorva::ShellSync"_qs, u"zorva::TrayPrayerCountdown"_qs,
                                  u"zorva::WidgetPrayerFeed"_qs, u"zorva::TaskbarPrayerClock"_qs,
                                  u"zorva::ReminderHost"_qs}));
    auto* home = qobject_cast<QLabel*>(link);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->text(), QStringLiteral("home"));
}

TEST_F(ZorvaEduAppTest, APaletteChangeRestylesTheApplication)
{
    test::wait(settings.setPalette(ZorvaPalette::Dark));
    EXPECT_TRUE(ZorvaEduTheme::isDark(QApplication::palette()));
    // A second change must get past the theme key comparison too, and it leaves the shared palette
    // light again.
    test::wait(settings.setPalette(ZorvaPalette::Zorva));
    EXPECT_FALSE(ZorvaEduTheme::isDark(QApplication::palette()));
}

TEST_F(ZorvaEduAppTest, NothingMovesWhileHiddenAndHidingReturnsToTheHomeScreen)
{
    ZorvaEduApp::navigator()->push(new QLabel(QStringLiteral("settings")), QStringLiteral("settings"));
    background.conceal();
    EXPECT_FALSE(Motion::instance().tickersEnabled());
    // Two routes were open before. The background learned of the pushed one through the observer
    // the application attached, and concealing goes back to home at once, without settling.
    EXPECT_EQ(ZorvaEduApp::navigator()->depth(), 1);
    background.reveal();
    EXPECT_TRUE(Motion::instance().tickersEnabled());
}

// A reminder that falls due while the mushaf is open shows its toast over it, in
// the window's trailing bottom corner, with the host as the program builds it.
TEST_F(ZorvaEduAppTest, AReminderToastShowsOverTheScreenThatIsOpen)
{
    for (const char* method : {"withdrawNotifications", "notify"})
        host.reply(QString::fromLatin1(method), QVariant(false));
    QStringList played;
    // The factory is one object for the process. It is kept aside and put back at the end, since
    // the replacement refers to the local list.
    const auto savedFactory = prayerSoundPlayerFactory();
    prayerSoundPlayerFactory() = [&played] { return std::unique_ptr<PrayerSoundPlayer>(new test::FakeSoundPlayer(played)); };
    // Ten seconds short of the reminder: withMinutes(600) below counts from midnight, and 600 / 60
    // is 10:00.
    clock.setNow(QDateTime(QDate(2026, 3, 4), QTime(9, 59, 50)));
    test::wait(prayers.load());
    test::wait(alerts.load());
    NotificationSettings notifications{prayerStorage, alerts};
    test::wait(notifications.load());
    UnfinishedAdhkar nudge{notifications, clock};
    EmptyKhatmahSource khatmahs;
    EmptyContestSource contests;
    MacNotificationAccess access{shell};
    ReminderScheduler scheduler(ReminderScheduler::Sources{notifications, alerts, prayers, nudge, khatmahs, contests,
                                                           clock, {}, {}, {}});
    // The toast link can only be given at construction, so the application from SetUp() is
    // replaced. It has to go before the new one is built, or its destructor would clear the notice
    // locator the new one has set.
    delete window.takeCentralWidget();
    // Filled by position: the prayer alerts are spelled out as absent to reach the last member,
    // the function that makes the toast link.
    app = new ZorvaEduApp(ZorvaEduApp::Services{
        settings, shell, desktop, background, keepRunning, reminders, {}, PrayerSources{prayers, alerts, {}}, clock,
        QStringLiteral("/app"), [] { return new QLabel(QStringLiteral("home")); }, nullptr, {}, std::nullopt,
        [&]() -> RootChainLink* {
            return new ReminderNoticeHost(ReminderNoticeHost::Services{scheduler, notifications, shell, access, clock});
        }});
    window.setCentralWidget(app);
    // A known size for the position checks: the toast must start left of 640 and below 410.
    window.resize(1280, 820);
    test::settle();

    auto* mushaf = new QLabel(QStringLiteral("mushaf"));
    mushaf->setAutoFillBackground(true);
    ZorvaEduApp::navigator()->push(mushaf, QStringLiteral("mushaf"));
    test::settle();
    test::wait(notifications.setEnabled(true));
    // The good deed comes at 10:00, ten seconds from now.
    test::wait(notifications.setConfig(ReminderKind::goodDeed,
                                       notifications.config(ReminderKind::goodDeed).withOn(true).withMinutes(600)));
    clock.advanceAndSettle(std::chrono::seconds(10));
    test::settle();

    auto* layer = window.findChild<ReminderToastLayer*>();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(mushaf->isVisible());
    EXPECT_TRUE(layer->isVisible()) << "not hidden with the home screen";
    // The layer's position is relative to its own parent, so its origin is mapped to window
    // coordinates, which childAt() below expects.
    const QRect placed(layer->mapTo(&window, QPoint()), layer->size());
    EXPECT_TRUE(window.rect().contains(placed));
    // What the window shows at the toast's middle is the toast, not the mushaf.
    QWidget* atToast = window.childAt(placed.center());
    // childAt() finds the uppermost visible child at a point, so a screen lying over the toast
    // would be returned in its place.
    ASSERT_NE(atToast, nullptr);
    EXPECT_TRUE(atToast == layer || layer->isAncestorOf(atToast));
    EXPECT_LT(placed.left(), window.width() / 2) << "the trailing corner in Arabic";
    EXPECT_GT(placed.top(), window.height() / 2);
    ASSERT_TRUE(window.grab().toImage().save(::test::screenshotPath(QStringLiteral("reminder_toast_over_mushaf_ar.png"))));

    // The toast link uses the scheduler, notification settings and access object, which are locals
    // of this test. They are gone when TearDown() runs, so the application is deleted here.
    delete window.takeCentralWidget();
    prayerSoundPlayerFactory() = savedFactory;
}

TEST_F(ZorvaEduAppTest, TheNoticeBarShowsAtTheFootOfTheWindow)
{
    NoticeBar* bar = ZorvaEduApp::messenger();
    ASSERT_TRUE(bar);
    EXPECT_EQ(NoticeHost::of(ZorvaEduApp::navigator()), bar);
    // A widget without a parent has no path to the window, so the bar can only come from the
    // locator, which ignores the widget it is given.
    QWidget elsewhere;
    EXPECT_EQ(NoticeHost::of(&elsewhere), bar) << "dialogs of the application too";
    window.resize(1200, 800);
    bar->showNotice(QStringLiteral("Text copied"));
    EXPECT_EQ(bar->currentText(), QStringLiteral("Text copied"));
    // The bar is a child of the application widget, so its geometry is measured in that widget and
    // compared with its height, not the window's.
    EXPECT_GT(bar->geometry().top(), app->height() / 2);
    bar->hideCurrentNotice();
    EXPECT_FALSE(bar->isShowingNotice());
}

} // namespace
} // namespace zorva
