/*
 * Posts notifications to the desktop's notification service over D-Bus and reports clicks on them
 * as a Qt signal. A post is asynchronous: the id in the service's reply is remembered and handed
 * to the caller, who can use it to replace or close that notification. Clicks are matched against
 * the remembered ids. Opening the desktop's notification settings does not use the bus; it starts
 * a program picked from a table.
 */
#include "desktop_notifications.h"

#include "l10n/app_localizations.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>
#include <QStandardPaths>

namespace zorva::host {

namespace {
const QString kNotifyService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotifyPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kDefaultAction = QStringLiteral("default");
// The program's desktop entry, which the set-up installs: the service takes the
// name and icon from it.
const QString kDesktopEntry = QStringLiteral("zorva-duvirirar");
// Far more than a day's notifications.
constexpr qsizetype kPostedKept = 512;

// Each desktop's own notification settings, by the names in XDG_CURRENT_DESKTOP.
struct SettingsPane {
    const char* desktop;
    const char* program;
    // Null when the program is started without arguments.
    const char* argument;
};
constexpr SettingsPane kSettingsPanes[] = {
    {"GNOME", "gnome-control-center", "notifications"},
    {"Unity", "gnome-control-center", "notifications"},
    {"KDE", "systemsettings", "kcm_notifications"},
    {"XFCE", "xfce4-notifyd-config", nullptr},
    {"X-Cinnamon", "cinnamon-settings", "notifications"},
    {"MATE", "mate-notification-properties", nullptr},
};
} // namespace

// The slot is given as a string, so the compiler does not check it: its parameters must keep
// matching the signal's uint and string.
DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus))
{
    m_bus.connect(kNotifyService, kNotifyPath, kNotifyService, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
}

bool DesktopNotifications::available() const
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return false;
    QDBusConnectionInterface* daemon = m_bus.interface();
    // A service that is not running still counts if the bus can start it on demand. The second
    // question is asked only when the first answer is no.
    return daemon->isServiceRegistered(kNotifyService).value()
        || daemon->activatableServiceNames().value().contains(kNotifyService);
}

// Calls done, if given, with the new id, or with nullopt on failure. Without a bus this happens
// before post returns, otherwise later from the event loop. If this object is destroyed first,
// done is not called. A replacing of 0 asks for a new notification.
void DesktopNotifications::post(const QString& title, const QString& body, uint replacing,
                                std::function<void(std::optional<uint>)> done)
{
    // A call on a bus that is not there would never finish.
    if (!m_bus.isConnected()) {
        if (done)
            done(std::nullopt);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kNotifyService, kNotifyPath, kNotifyService,
                                                       QStringLiteral("Notify"));
    // The default action is what a click on the notification invokes; its label is
    // shown only by services that list actions as buttons.
    const QStringList actions{kDefaultAction, AppLocalizations::of().shellOpen()};
    const QVariantMap hints{{QStringLiteral("desktop-entry"), kDesktopEntry}};
    // The order and the types of these arguments form the call's D-Bus signature, so the uint and
    // the int must stay as they are. The -1 leaves the time on screen to the service.
    call << QCoreApplication::applicationName() << replacing << QString() << title << body << actions << hints
         << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, done](QDBusPendingCallWatcher* finished) {
        // Deleted later because the watcher is still emitting the signal handled here.
        finished->deleteLater();
        const QDBusPendingReply<uint> reply = *finished;
        if (reply.isError()) {
            if (done)
                done(std::nullopt);
            return;
        }
        // A replaced notification can come back with the same id and be listed twice, which does
        // not disturb the lookup. The 513th entry pushes out the oldest, whose clicks are then
        // ignored.
        m_posted.append(reply.value());
        if (m_posted.size() > kPostedKept)
            m_posted.removeFirst();
        if (done)
            done(reply.value());
    });
}

// Sent without waiting for an answer; the id stays in the list.
void DesktopNotifications::close(uint id)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kNotifyService, kNotifyPath, kNotifyService,
                                                       QStringLiteral("CloseNotification"));
    call << id;
    m_bus.send(call);
}

// The service may announce clicks on other programs' notifications too, so only ids posted from
// here pass.
void DesktopNotifications::onActionInvoked(uint id, const QString& action)
{
    if (action == kDefaultAction && m_posted.contains(id))
        emit activated(id);
}

// Tries the desktop names in their order: with "ubuntu:GNOME" the first matches no row and the
// second starts gnome-control-center. A row whose program is not installed is passed over.
bool DesktopNotifications::openSettings()
{
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    for (const QString& desktop : desktops) {
        for (const SettingsPane& pane : kSettingsPanes) {
            if (desktop.compare(QLatin1String(pane.desktop), Qt::CaseInsensitive) != 0)
                continue;
            const QString program = QStandardPaths::findExecutable(QString::fromLatin1(pane.program));
            if (program.isEmpty())
                continue;
            QStringList arguments;
            if (pane.argument)
                arguments << QString::fromLatin1(pane.argument);
            // The first installed match decides; if it fails to start, the result is false and no
            // other row is tried.
            return QProcess::startDetached(program, arguments);
        }
    }
    return false;
}

} // namespace zorva::host
