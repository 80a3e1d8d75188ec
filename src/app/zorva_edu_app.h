#pragma once
// The application component: theme and language from the app settings (rebuilt
// whenever they change, right to left for Arabic), the root navigator with the
// root chain as its home route, the notice bar, the application menus, and the
// switch that stops all motion while the window is hidden in the background.
//
// The root chain, outermost first: WindowTitleSync, ShellSync, TrayPrayerCountdown,
// WidgetPrayerFeed, TaskbarPrayerClock, ReminderHost, PrayerAlertHost, WelcomeGate and the home
// screen. Each link draws nothing and shows the next. Around the navigator, the
// reminder toasts (over every screen) and the application menus. A change of
// palette, font or language cross-fades from the old look to the new one.

#include "app/prayer_sources.h"
#include "app/reminders/reminder_host.h"
#include "features/prayer_alerts/prayer_alert_host.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace zorva {

class AppSettings;
class AppShell;
class BackgroundMode;
class Clock;
class DesktopWindow;
class InAppReminders;
class KeepRunningChoice;
class MacMenuBar;
class NoticeBar;
class ProfileManager;
class ZorvaNavigator;

class ZorvaEduApp : public QWidget {
    Q_OBJECT
public:
    struct Services {
        AppSettings& settings;
        AppShell& shell;
        DesktopWindow& window;
        BackgroundMode& background;
        KeepRunningChoice& keepRunning;
        InAppReminders& reminders;
        ReminderPresenters reminderPresenters;
        // The place, the adhan shifts and the day's times for the status item,
        // the widget feed and the menu-bar clock.
        PrayerSources prayer;
        Clock& clock;
        // The running program, named in the widget feed.
        QString appPath;
        // Makes the home screen, the last link of the chain.
        std::function<QWidget*()> makeHome;
        // The profiles the welcome greets; none: no welcome.
        ProfileManager* profiles = nullptr;
        // Asks the host for notification permission after the welcome.
        std::function<QCoro::Task<>()> askNotifications;
        // What the prayer alert host takes due alerts from; none: no prayer alerts.
        std::optional<PrayerAlertHost::Services> prayerAlerts = std::nullopt;
        // Makes the link around the navigator that shows due reminders as toasts over
        // every screen; empty: no reminder toasts.
        std::function<RootChainLink*()> makeReminderNotices = {};
    };

    explicit ZorvaEduApp(Services services, QWidget* parent = nullptr);
    ~ZorvaEduApp() override;

    // The application-wide navigator and notice bar, while the application exists:
    // services open screens and show notices through them.
    static ZorvaNavigator* navigator();
    static NoticeBar* messenger();

    MacMenuBar& menuBar() const { return *m_menuBar; }

private:
    void applySettings();

    Services m_services;
    ZorvaNavigator* m_navigator;
    NoticeBar* m_noticeBar;
    MacMenuBar* m_menuBar;
    // What the theme was last built for.
    QString m_themeKey;
};

} // namespace zorva
