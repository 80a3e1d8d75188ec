/*
 * Builds the whole widget tree in the constructor and afterwards reacts to two signals: a settings
 * change runs applySettings(), and a change of the concealed state switches the animation tickers.
 * The navigator and the notice bar are also published through file-wide pointers, which the static
 * accessors and the notice locator read. Only one ZorvaEduApp may exist at a time, and an old one
 * must be destroyed before the next is built, because the destructor clears the shared locator.
 */
#include "app/zorva_edu_app.h"

#include "app/background_mode.h"
#include "app/mac_menu_bar.h"
#include "app/shell_sync.h"
#include "app/taskbar_prayer_clock.h"
#include "app/tray_prayer_countdown.h"
#include "app/widget_prayer_feed.h"
#include "app/window_title_sync.h"
#include "base/async.h"
#include "features/settings/settings_window.h"
#include "features/welcome/welcome_window.h"
#include "widgets/zorva_cross_fade.h"
#include "l10n/app_localizations.h"
#include "services/app_settings.h"
#include "widgets/motion.h"
#include "widgets/notice_bar.h"
#include "widgets/zorva_navigator.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace zorva {

namespace {
// A QPointer turns null when its widget is destroyed, so navigator() and messenger() return null
// before the application is built and after it is gone.
QPointer<ZorvaNavigator> g_navigator;
QPointer<NoticeBar> g_messenger;
constexpr int kThemeFadeMs = 200;
} // namespace

ZorvaEduApp::ZorvaEduApp(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_navigator(new ZorvaNavigator)
{
    setObjectName(QStringLiteral("zorvaEduApp"));
    // Runs before any child widget is made, so they are created with the right language and look.
    applySettings();
    connect(&m_services.settings, &Observable::changed, this, &ZorvaEduApp::applySettings);

    // Nothing moves while the window is hidden.
    const auto followConcealed = [this] { Motion::instance().setTickersEnabled(!m_services.background.isConcealed()); };
    connect(&m_services.background.concealed(), &Observable::changed, this, followConcealed);
    // The signal reports changes only; a background already concealed at this point is picked up
    // by this call.
    followConcealed();

    // The background mode follows every route from the home route on.
    m_navigator->addObserver(&m_services.background.routeStack());
    auto* titleSync = new WindowTitleSync(m_services.window);
    auto* shellSync = new ShellSync(m_services.shell, m_services.keepRunning);
    auto* trayCountdown = new TrayPrayerCountdown(m_services.shell, m_services.clock, m_services.prayer);
    auto* widgetFeed = new WidgetPrayerFeed(m_services.shell, m_services.clock, m_services.prayer, m_services.appPath);
    auto* taskbarClock = new TaskbarPrayerClock(m_services.settings, m_services.prayer.prayerSettings,
                                                m_services.prayer.alertSettings, m_services.shell, m_services.clock,
                                                m_services.prayer.loadDay);
    auto* reminderHost = new ReminderHost(m_services.reminders, m_services.shell, m_services.reminderPresenters);
    titleSync->setChild(shellSync);
    shellSync->setChild(trayCountdown);
    trayCountdown->setChild(widgetFeed);
    widgetFeed->setChild(taskbarClock);
    taskbarClock->setChild(reminderHost);
    // Holds the last link so far, so the optional links can be left out without a gap. With
    // profiles but no prayer alerts the chain runs ReminderHost, WelcomeGate, home.
    RootChainLink* beforeWelcome = reminderHost;
    if (m_services.prayerAlerts) {
        auto* alertHost = new PrayerAlertHost(*m_services.prayerAlerts);
        reminderHost->setChild(alertHost);
        beforeWelcome = alertHost;
    }
    if (m_services.profiles) {
        auto* welcome = new WelcomeGate(m_services.settings, *m_services.profiles, m_services.askNotifications);
        beforeWelcome->setChild(welcome);
        welcome->setChild(m_services.makeHome());
    } else {
        beforeWelcome->setChild(m_services.makeHome());
    }
    // Set only now, with the chain complete and the background's observer attached, so that the
    // observer sees the home route too.
    m_navigator->setHome(titleSync);

    // The toasts lie around the navigator, so they show over whichever screen is open.
    QWidget* aroundNavigator = m_navigator;
    if (m_services.makeReminderNotices) {
        RootChainLink* notices = m_services.makeReminderNotices();
        notices->setChild(m_navigator);
        aroundNavigator = notices;
    }
    // The first argument is the navigator or the toast link that holds it, so the navigator has to
    // be passed separately.
    m_menuBar = MacMenuBar::wrap(aroundNavigator, m_navigator, m_services.shell, m_services.window);
    m_menuBar->setSettingsOpener(
        [](ZorvaNavigator& navigator) { fireAndForget(openSettings(&navigator), QStringLiteral("settings")); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_menuBar);

    // It places itself at the foot of this widget.
    m_noticeBar = new NoticeBar(this);

    g_navigator = m_navigator;
    g_messenger = m_noticeBar;
    // The application has one window: every screen and dialog of it notices there.
    NoticeHost::setLocator([](const QWidget*) -> NoticeHost* { return g_messenger.data(); });
}

ZorvaEduApp::~ZorvaEduApp()
{
    NoticeHost::setLocator({});
    // The destructor body runs before QWidget deletes the children, so the navigator still exists
    // here. The background must outlive this widget.
    m_navigator->removeObserver(&m_services.background.routeStack());
}

ZorvaNavigator* ZorvaEduApp::navigator()
{
    return g_navigator.data();
}

NoticeBar* ZorvaEduApp::messenger()
{
    return g_messenger.data();
}

// Called once from the constructor and then on every settings change, also those that leave the
// look alone. The order is fixed: picture of the old look, then the language, then the theme. On
// the first call m_themeKey is empty, so nothing fades.
void ZorvaEduApp::applySettings()
{
    const AppSettings& settings = m_services.settings;
    // Rebuilding the look restyles every widget: only when something it depends on changed.
    const QString themeKey = QStringLiteral("%1|%2|%3")
                                 .arg(toName(settings.palette()), toName(settings.font()), settings.languageCode());
    // The old look fades out over the new one, taken before anything changes.
    if (themeKey != m_themeKey && !m_themeKey.isEmpty() && isVisible())
        crossFadeFrom(window(), kThemeFadeMs);
    // Stands outside the key check, so the language is installed on each call and is in force
    // before the theme is applied.
    installAppLocalizations(settings.locale());
    if (themeKey != m_themeKey) {
        // Stored before the restyle, so a call arriving during it would find the key unchanged and
        // not start over.
        m_themeKey = themeKey;
        // Without a QApplication the cast gives null and the styling is skipped.
        if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
            settings.themeData().applyTo(*application);
    }
}

} // namespace zorva
