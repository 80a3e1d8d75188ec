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
#include "support/private_session_bus.h"
#include "support/wait.h"

#include <QDBusConnection>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace zorva::host {
namespace {

const QString kBusName = QStringLiteral("zorva-test-notifications");

class PrayerAlertBusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::PrivateSessionBus::start(); }
    static void TearDownTestSuite() { test::PrivateSessionBus::stop(kBusName); }
    static const QString& address() { return test::PrivateSessionBus::address(); }
};

TEST_F(PrayerAlertBusTest, AnAdhanAFewSecondsAheadReachesTheDesktopOnce)
{
    ASSERT_FALSE(address().isEmpty()) << "no private session bus could be started";
    QDBusConnection serverBus = QDBusConnection::connectToBus(address(), kBusName);
    ASSERT_TRUE(serverBus.isConnected());
    QStringList posted;
    // Shared between the server's callback and the test, which waits on it below for the first
    // notification to arrive.
    const auto first = std::make_shared<Completion>();
    test::TestNotificationService server;
    server.posted = [&posted, first](const QString& summary, const QString& body) {
        posted << summary + QStringLiteral(" / ") + body;
        first->complete();
    };
    // The object is registered before the name, so a caller that sees the service on the bus also
    // finds the object behind it.
    ASSERT_TRUE(serverBus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &server));
    ASSERT_TRUE(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    // The host and this server use two separate connections to one bus: the server's is named and
    // opened by address, the host's is the process-wide session bus.
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "the host's session bus is the private one";

    installAppLocalizations(QLocale(QStringLiteral("en")));
    QStringList plays;
    // The factory is global state reached by reference; the old one is kept to be put back at the
    // end.
    const PrayerSoundPlayerFactory saved = prayerSoundPlayerFactory();
    prayerSoundPlayerFactory() = [&plays] { return std::unique_ptr<PrayerSoundPlayer>(new test::FakeSoundPlayer(plays)); };

    QMainWindow window;
    HostChannel channel;
    LinuxHost host{channel.host(), window, {}};
    AppShell shell{channel.app()};
    shell.initialize({});
    MacNotificationAccess notifications{shell};

    // Four seconds before noon, so the scheduler is built while the prayer is still ahead.
    test::FakeClock clock(QDateTime(test::kPrayerWednesday, QTime(11, 59, 56), Qt::UTC));
    test::FakePrayerStorage storage;
    PrayerSettings prayers{storage};
    PrayerAlertSettings alerts{storage};
    test::wait(prayers.load());
    test::wait(alerts.load());
    // The master switch and the place are set before the scheduler is built, so it starts from
    // complete settings.
    test::wait(alerts.setMaster(true));
    test::wait(prayers.setPlace(PrayerPlace{QStringLiteral("Makkah"), QStringLiteral("SA"), 21.4225, 39.8262}));
    // The prayer times come from the test's fixed day for the date; the place passed in is
    // ignored.
    PrayerAlertScheduler scheduler(alerts, prayers, clock, [](const PrayerPlace&, const QDate& date) {
        return std::optional(test::prayerDayOn(date));
    });
    QWidget root;
    root.resize(800, 600);
    // Owned by the root widget as its child, yet deleted by hand below while the services it
    // refers to still exist.
    auto* alertHost = new PrayerAlertHost(
        PrayerAlertHost::Services{scheduler, alerts, shell, notifications, [](bool) {}}, &root);
    alertHost->setChild(new QLabel(QStringLiteral("home")));
    root.show();
    test::settle();
    // Nothing may go out early: the clock still stands at 11:59:56.
    EXPECT_TRUE(posted.isEmpty());

    // Twelve steps of half a second lead to 12:00:02. Small steps let the timers and events
    // between them run, as they would in real time.
    while (clock.now() < QDateTime(test::kPrayerWednesday, QTime(12, 0, 2), Qt::UTC))
        clock.advanceAndSettle(std::chrono::milliseconds(500));
    // The fake clock does not move the bus: the call to the server travels in real time, so its
    // arrival is awaited before the list is checked.
    test::wait(waitFor(first));
    EXPECT_EQ(posted,
              QStringList{QStringLiteral("It's time for Dhuhr Prayer / Hayya ʿala aṣ-ṣalāh, hayya ʿala al-falāḥ")});
    // The sound is checked through the fake player, which logs the file and the volume into the
    // list instead of playing.
    EXPECT_EQ(plays, QStringList{QStringLiteral("assets/sounds/adhan/makkah.mp3 at 1")});
    EXPECT_TRUE(alertHost->isShowing()) << "the in-app notice is open";

    // The rest of the minute passes: nothing is posted twice.
    while (clock.now() < QDateTime(test::kPrayerWednesday, QTime(12, 1, 30), Qt::UTC))
        clock.advanceAndSettle(std::chrono::milliseconds(5000));
    // Gives a second post still on its way over the bus the chance to arrive before the count is
    // taken.
    test::settle();
    EXPECT_EQ(posted.size(), 1);

    delete alertHost;
    test::settle();
    serverBus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    // The test's factory writes to a local list, so it must not outlive this function; the
    // language is put back for later tests too.
    prayerSoundPlayerFactory() = saved;
    installAppLocalizations(QLocale(QStringLiteral("ar")));
}

} // namespace
} // namespace zorva::host
