// Notifications blocked on this desktop: no notification service answers on the
// session bus. The notification center says so through the host program and the
// host channel, and the warning goes once a service has started and the window
// comes to the front again. A private session bus of the test's own.

#include "linux_host.h"

#include "features/notification_center/mac_notifications_card.h"
#include "features/notification_center/notification_center_screen.h"
#include "features/notification_center/notification_settings.h"
#include "features/notification_center/unfinished_adhkar.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "platform/mac_notification_access.h"

#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/private_session_bus.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QDBusConnection>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva::host {
namespace {

const QString kServiceBusName = QStringLiteral("zorva-test-notification-service");

class NotificationBlockedBusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::PrivateSessionBus::start();
        // A desktop the host knows no notification settings pane for.
        qputenv("XDG_CURRENT_DESKTOP", "zorva-test");
    }
    static void TearDownTestSuite() { test::PrivateSessionBus::stop(kServiceBusName); }
};

// Another window takes the front, then the application's comes back.
void bringToFront(QMainWindow& window)
{
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isActiveWindow(); }, 5000));
    test::settle();
    other.hide();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }, 5000));
}

TEST_F(NotificationBlockedBusTest, TheCenterWarnsUntilAServiceAnswersAndTheWindowComesBack)
{
    ASSERT_FALSE(test::PrivateSessionBus::address().isEmpty()) << "no private session bus could be started";
    for (const char* language : {"ar", "en"}) {
        SCOPED_TRACE(language);
        const bool english = language == std::string_view("en");
        installAppLocalizations(QLocale(QString::fromLatin1(language)));
        QMainWindow window;
        HostChannel channel;
        LinuxHost host{channel.host(), window, {}};
        AppShell shell{channel.app()};
        shell.initialize({});
        MacNotificationAccess access{shell};

        test::FakeClock clock;
        test::FakePrayerStorage storage;
        PrayerAlertSettings alerts{storage};
        NotificationSettings settings{storage, alerts};
        test::wait(alerts.load());
        test::wait(settings.load());
        UnfinishedAdhkar nudge{settings, clock};
        auto* screen = new NotificationCenterScreen(NotificationCenterScreen::Services{
            settings, nudge, [] { return new QLabel(QStringLiteral("prayer")); }, {}, {}, &access});
        window.setCentralWidget(screen);
        window.resize(1180, 820);
        window.show();
        window.activateWindow();

        // No service on the bus: the card, as the host answered when the page opened.
        MacNotificationsCard* card = screen->notificationsCard();
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible(); }, 10000));
        EXPECT_EQ(access.status(), std::optional(MacNotificationStatus::Denied));
        const auto text = [card](const char* name) { return card->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
        EXPECT_EQ(text("notifBlockedTitle"), english ? QStringLiteral("No notification service answers on this computer")
                                                     : QStringLiteral("لا تجيب أي خدمة إشعارات على هذا الجهاز"));
        EXPECT_EQ(card->openSettingsButton()->text(), english ? QStringLiteral("Open Settings") : QStringLiteral("افتح الإعدادات"));
        EXPECT_EQ(card->checkAgainButton()->text(), english ? QStringLiteral("Check again") : QStringLiteral("تحقّق مجددًا"));
        EXPECT_TRUE(card->geometry().top() < screen->paneArea()->geometry().top()) << "above the panes";

        // This desktop has no settings pane to open: the card says what to do instead.
        QTest::mouseClick(card->openSettingsButton(), Qt::LeftButton);
        QLabel* note = card->findChild<QLabel*>(QStringLiteral("notifBlockedNote"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return note->isVisible(); }, 10000));
        EXPECT_EQ(note->text(),
                  english ? QStringLiteral("This desktop has no notification settings that Zorva can open. Start a "
                                           "notification service, then check again.")
                          : QStringLiteral("ليس لسطح المكتب هذا إعدادات إشعارات يستطيع زورفا فتحها. شغّل خدمة إشعارات ثم تحقّق مجددًا."));
        test::settle();
        ASSERT_TRUE(window.grab().toImage().save(
            ::test::screenshotPath(QStringLiteral("notification_center_blocked_%1.png").arg(QString::fromLatin1(language)))));

        // A service starts; the user comes back to the window.
        QDBusConnection serviceBus = QDBusConnection::connectToBus(test::PrivateSessionBus::address(), kServiceBusName);
        ASSERT_TRUE(serviceBus.isConnected());
        test::TestNotificationService service;
        const auto startService = [&] {
            return serviceBus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &service)
                && serviceBus.registerService(QStringLiteral("org.freedesktop.Notifications"));
        };
        const auto stopService = [&] {
            serviceBus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
            serviceBus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        };
        ASSERT_TRUE(startService());
        test::settle();
        EXPECT_TRUE(card->isVisible()) << "nothing asked the host yet";
        bringToFront(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !card->isVisible(); }, 10000));
        EXPECT_EQ(access.status(), std::optional(MacNotificationStatus::Authorized));

        // The service goes, and the next return to the window finds it gone.
        stopService();
        bringToFront(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible(); }, 10000));
        EXPECT_FALSE(note->isVisible()) << "a new warning, without the old note";

        // It starts again: Check again, without leaving the window.
        ASSERT_TRUE(startService());
        test::settle();
        QTest::mouseClick(card->checkAgainButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !card->isVisible(); }, 10000));
        stopService();
        QDBusConnection::disconnectFromBus(kServiceBusName);

        delete window.takeCentralWidget();
        test::settle();
    }
    installAppLocalizations(QLocale(QStringLiteral("ar")));
}

} // namespace
} // namespace zorva::host
