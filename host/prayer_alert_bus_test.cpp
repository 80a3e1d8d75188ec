// One adhan from the scheduler to the desktop: the alert host in the app, the
// host channel, the host program and a notification server of the test's own on
// a private session bus.

#include "linux_host.h"

#include "features/prayer_alerts/prayer_alert_host.h"
#include "features/prayer_alerts/prayer_alert_scheduler.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_alerts/prayer_sound_player.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "platform/mac_notification_access.h"
#include "utils/completion.h"

#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/fake_sound_player.h"
#include "support/prayer_test_day.h"
#include "support/wait.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>

#include <gtest/gtest.h>

namespace zorva::host {
namespace {

const QString kBusName = QStringLiteral("zorva-test-notifications");

// Answers Notify as a desktop's notification service would, and keeps what it was given.
class NotificationServer : public QDBusVirtualObject {
public:
    QStringList posted;
    std::shared_ptr<Completion> first = std::make_shared<Completion>();

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == QLatin1String("Notify") && message.arguments().size() == 8) {
            posted << message.arguments().at(3).toString() + QStringLiteral(" / ") + message.arguments().at(4).toString();
            connection.send(message.createReply(QVariant::fromValue(uint(posted.size()))));
            first->complete();
            return true;
        }
        if (message.member() == QLatin1String("CloseNotification")) {
            connection.send(message.createReply());
            return true;
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }
};

class PrayerAlertBusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_daemon = new QProcess;
        s_daemon->start(QStringLiteral("dbus-daemon"),
                        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!s_daemon->waitForStarted(10000) || !s_daemon->waitForReadyRead(10000))
            return;
        s_address = QString::fromUtf8(s_daemon->readLine()).trimmed();
        // Read by the first use of the session bus in this process, which is the host's.
        qputenv("DBUS_SESSION_BUS_ADDRESS", s_address.toUtf8());
    }
    static void TearDownTestSuite()
    {
        QDBusConnection::disconnectFromBus(kBusName);
        if (s_daemon) {
            s_daemon->kill();
            s_daemon->waitForFinished(5000);
            delete s_daemon;
            s_daemon = nullptr;
        }
    }

    static inline QProcess* s_daemon = nullptr;
    static inline QString s_address;
};

TEST_F(PrayerAlertBusTest, AnAdhanAFewSecondsAheadReachesTheDesktopOnce)
{
    ASSERT_FALSE(s_address.isEmpty()) << "no private session bus could be started";
    QDBusConnection serverBus = QDBusConnection::connectToBus(s_address, kBusName);
    ASSERT_TRUE(serverBus.isConnected());
    NotificationServer server;
    ASSERT_TRUE(serverBus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &server));
    ASSERT_TRUE(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "the host's session bus is the private one";

    installAppLocalizations(QLocale(QStringLiteral("en")));
    QStringList plays;
    const PrayerSoundPlayerFactory saved = prayerSoundPlayerFactory();
    prayerSoundPlayerFactory() = [&plays] { return std::unique_ptr<PrayerSoundPlayer>(new test::FakeSoundPlayer(plays)); };

    QMainWindow window;
    HostChannel channel;
    LinuxHost host{channel.host(), window, {}};
    AppShell shell{channel.app()};
    shell.initialize({});
    MacNotificationAccess notifications{shell};

    test::FakeClock clock(QDateTime(test::kPrayerWednesday, QTime(11, 59, 56), Qt::UTC));
    test::FakePrayerStorage storage;
    PrayerSettings prayers{storage};
    PrayerAlertSettings alerts{storage};
    test::wait(prayers.load());
    test::wait(alerts.load());
    test::wait(alerts.setMaster(true));
    test::wait(prayers.setPlace(PrayerPlace{QStringLiteral("Makkah"), QStringLiteral("SA"), 21.4225, 39.8262}));
    PrayerAlertScheduler scheduler(alerts, prayers, clock, [](const PrayerPlace&, const QDate& date) {
        return std::optional(test::prayerDayOn(date));
    });
    QWidget root;
    root.resize(800, 600);
    auto* alertHost = new PrayerAlertHost(
        PrayerAlertHost::Services{scheduler, alerts, shell, notifications, [](bool) {}}, &root);
    alertHost->setChild(new QLabel(QStringLiteral("home")));
    root.show();
    test::settle();
    EXPECT_TRUE(server.posted.isEmpty());

    while (clock.now() < QDateTime(test::kPrayerWednesday, QTime(12, 0, 2), Qt::UTC))
        clock.advanceAndSettle(std::chrono::milliseconds(500));
    test::wait(waitFor(server.first));
    EXPECT_EQ(server.posted,
              QStringList{QStringLiteral("It's time for Dhuhr Prayer / Hayya ʿala aṣ-ṣalāh, hayya ʿala al-falāḥ")});
    EXPECT_EQ(plays, QStringList{QStringLiteral("assets/sounds/adhan/makkah.mp3 at 1")});
    EXPECT_TRUE(alertHost->isShowing()) << "the in-app notice is open";

    // The rest of the minute passes: nothing is posted twice.
    while (clock.now() < QDateTime(test::kPrayerWednesday, QTime(12, 1, 30), Qt::UTC))
        clock.advanceAndSettle(std::chrono::milliseconds(5000));
    test::settle();
    EXPECT_EQ(server.posted.size(), 1);

    delete alertHost;
    test::settle();
    serverBus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    prayerSoundPlayerFactory() = saved;
    installAppLocalizations(QLocale(QStringLiteral("ar")));
}

} // namespace
} // namespace zorva::host
