#include "linux_host.h"

#include "planned_notices.h"
#include "utils/clock.h"

#include "tray_item.h"

#include "platform/app_shell.h"
#include "platform/system_browser.h"
#include "utils/crypto.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QUrl>
#include <QWindow>
#include <qt6keychain/keychain.h>

#include <malloc.h>

#include <utility>

namespace zorva::host {

namespace {
// Desktop notifications: the freedesktop.org notification service on the session bus.
const QString kNotifyService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotifyPath = QStringLiteral("/org/freedesktop/Notifications");

bool notificationServiceAvailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    QDBusConnectionInterface* daemon = bus.interface();
    return daemon->isServiceRegistered(kNotifyService).value()
        || daemon->activatableServiceNames().value().contains(kNotifyService);
}
} // namespace

LinuxHost::LinuxHost(MethodChannelEnd& channel, QMainWindow& window, const QStringList& arguments, QObject* parent)
    : QObject(parent), m_channel(channel), m_window(window), m_launchedAtLogin(arguments.contains(QStringLiteral("--startup")))
{
    m_channel.setHandler([this](const QString& method, const QVariant& argument, MethodChannelEnd::Responder reply) {
        handle(method, argument, std::move(reply));
    });
    m_tray = new TrayItem(this);
    m_planned = new PlannedNotices(Clock::system(), [this](const QString& title, const QString& body) {
        if (notificationServiceAvailable())
            postNotification(title, body, {});
    }, this);
    connect(m_tray, &TrayItem::openRequested, this, [this] { callApp(QStringLiteral("open")); });
    connect(m_tray, &TrayItem::quitRequested, this, [this] { callApp(QStringLiteral("quit")); });
    m_window.installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &LinuxHost::reportFront);
}

LinuxHost::~LinuxHost() = default;

void LinuxHost::callApp(const QString& method)
{
    // The reply carries nothing the host needs; the call runs on by itself.
    m_channel.invoke(method);
}

void LinuxHost::acceptForwarded(const QStringList& arguments)
{
    std::optional<QString> link;
    for (const QString& argument : arguments) {
        if (AppShell::appLink(argument)) {
            link = argument.trimmed();
            break;
        }
    }
    if (link) {
        // A newer link replaces one the application has not taken yet.
        m_pendingLink = link;
        callApp(QStringLiteral("link"));
    }
    if (link || !arguments.contains(QStringLiteral("--startup")))
        callApp(QStringLiteral("open"));
}

void LinuxHost::reportFront()
{
    const bool front = m_window.isVisible() && !m_window.isMinimized() && m_window.isActiveWindow();
    if (m_frontSent == front)
        return;
    m_frontSent = front;
    m_channel.invoke(QStringLiteral("state"), QVariantMap{{QStringLiteral("front"), front}});
}

bool LinuxHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            // After the change has taken effect.
            QMetaObject::invokeMethod(this, &LinuxHost::reportFront, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void LinuxHost::performAppAction(const QVariant& argument)
{
    const QString action = argument.toMap().value(QStringLiteral("action")).toString();
    if (action == QLatin1String("about")) {
        m_window.activateWindow();
        auto* about = new QMessageBox(QMessageBox::Information, QApplication::applicationName(),
                                      QStringLiteral("%1 %2").arg(QApplication::applicationName(),
                                                                  QApplication::applicationVersion()),
                                      QMessageBox::Ok, &m_window);
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->open();
    } else if (action == QLatin1String("hide")) {
        // The desktop has no hidden applications; minimising keeps it one click away.
        m_window.showMinimized();
    } else if (action == QLatin1String("showAll")) {
        if (m_window.isMinimized())
            m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
    }
    // "hideOthers": a program cannot hide the others' windows on this desktop.
}

QVariantMap LinuxHost::launchState() const
{
    const bool front = m_window.isVisible() && !m_window.isMinimized() && m_window.isActiveWindow();
    // Desktop Linux asks for no microphone permission; the device is usable when present.
    return {{QStringLiteral("atLogin"), m_launchedAtLogin},
            {QStringLiteral("front"), front},
            {QStringLiteral("microphone"), QStringLiteral("authorized")}};
}

void LinuxHost::handle(const QString& method, const QVariant& argument, MethodChannelEnd::Responder reply)
{
    if (method == QLatin1String("launchState")) {
        reply(QVariant(launchState()));
    } else if (method == QLatin1String("takeLink")) {
        // Links forwarded by later starts; the running copy's own link came
        // through its arguments.
        reply(m_pendingLink ? QVariant(*std::exchange(m_pendingLink, std::nullopt)) : QVariant());
    } else if (method == QLatin1String("protectionKey")) {
        answerProtectionKey(std::move(reply));
    } else if (method == QLatin1String("openUrl")) {
        answerOpenUrl(argument, std::move(reply));
    } else if (method == QLatin1String("notify")) {
        answerNotify(argument, std::move(reply));
    } else if (method == QLatin1String("planNotifications")) {
        m_planned->plan(argument);
        reply(QVariant());
    } else if (method == QLatin1String("withdrawNotifications")) {
        reply(QVariant(m_planned->withdraw(argument)));
    } else if (method == QLatin1String("clearNotification")) {
        answerClearNotification(std::move(reply));
    } else if (method == QLatin1String("notificationStatus") || method == QLatin1String("requestNotifications")) {
        // The desktop asks no permission: notifications are allowed wherever a
        // notification service runs.
        if (notificationServiceAvailable())
            reply(QVariant(QStringLiteral("authorized")));
        else
            reply(ChannelNotImplemented{});
    } else if (method == QLatin1String("requestAttention")) {
        QApplication::alert(&m_window, 0);
        reply(QVariant());
    } else if (method == QLatin1String("cancelAttention")) {
        answerCancelAttention(std::move(reply));
    } else if (method == QLatin1String("configure")) {
        m_tray->configure(TrayItem::labelsFrom(argument));
        reply(QVariant());
    } else if (method == QLatin1String("menuBarClock")) {
        m_tray->setClock(argument.toMap().value(QStringLiteral("title")).toString());
        reply(QVariant());
    } else if (method == QLatin1String("hideMenuBarClock")) {
        m_tray->clearClock();
        reply(QVariant());
    } else if (method == QLatin1String("prayerStatus")) {
        m_tray->setPrayerStatus(TrayItem::prayerStatusFrom(argument));
        reply(QVariant());
    } else if (method == QLatin1String("clearPrayerStatus")) {
        m_tray->clearPrayerStatus();
        reply(QVariant());
    } else if (method == QLatin1String("widgetFeedFolder")) {
        const std::optional<QString> folder = widgetFeedFolder();
        reply(folder ? QVariant(*folder) : QVariant());
    } else if (method == QLatin1String("reloadWidgets")) {
        // No desktop widget program runs on this desktop yet; when one does, it
        // watches the feed file itself.
        reply(QVariant());
    } else if (method == QLatin1String("trimMemory")) {
        // Hands the allocator's free pages back to the system.
        malloc_trim(0);
        reply(QVariant(true));
    } else if (method == QLatin1String("beginBackgroundActivity")
               || method == QLatin1String("endBackgroundActivity")) {
        reply(QVariant());
    } else if (method == QLatin1String("appAction")) {
        reply(QVariant());
        performAppAction(argument);
    } else {
        reply(ChannelNotImplemented{});
    }
}

std::optional<QString> LinuxHost::widgetFeedFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty())
        return std::nullopt;
    const QString folder = QDir(data).filePath(QStringLiteral("group"));
    if (!QDir().mkpath(folder))
        return std::nullopt;
    return folder;
}

void LinuxHost::answerOpenUrl(const QVariant& argument, MethodChannelEnd::Responder reply)
{
    // The same check as the application's: nothing but https pages reach the desktop's opener.
    const QString address = argument.toMap().value(QStringLiteral("url")).toString();
    if (!SystemBrowser::accepts(address)) {
        reply(QVariant(false));
        return;
    }
    reply(QVariant(QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode))));
}

void LinuxHost::answerNotify(const QVariant& argument, MethodChannelEnd::Responder reply)
{
    if (!notificationServiceAvailable()) {
        reply(ChannelNotImplemented{});
        return;
    }
    const QVariantMap map = argument.toMap();
    postNotification(map.value(QStringLiteral("title")).toString(), map.value(QStringLiteral("body")).toString(),
                     std::move(reply));
}

void LinuxHost::postNotification(const QString& title, const QString& body, MethodChannelEnd::Responder reply)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kNotifyService, kNotifyPath, kNotifyService,
                                                       QStringLiteral("Notify"));
    call << QApplication::applicationName() << m_notificationId << QString() << title << body << QStringList()
         << QVariantMap() << -1;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, reply](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        QDBusPendingReply<uint> answer = *finished;
        if (answer.isError()) {
            if (reply)
                reply(ChannelError{QStringLiteral("notifications"), answer.error().message(), {}});
            return;
        }
        m_notificationId = answer.value();
        if (reply)
            reply(QVariant());
    });
}

void LinuxHost::answerClearNotification(MethodChannelEnd::Responder reply)
{
    if (m_notificationId == 0) {
        reply(QVariant());
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kNotifyService, kNotifyPath, kNotifyService,
                                                       QStringLiteral("CloseNotification"));
    call << m_notificationId;
    m_notificationId = 0;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [reply](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        if (finished->isError())
            reply(ChannelError{QStringLiteral("notifications"), finished->error().message(), {}});
        else
            reply(QVariant());
    });
}

void LinuxHost::answerCancelAttention(MethodChannelEnd::Responder reply)
{
    // Qt ends an alert by itself once the window is activated and offers no
    // public call to end it sooner; the window's own clearing slot does it.
    QWindow* window = m_window.windowHandle();
    if (window && !QMetaObject::invokeMethod(window, "_q_clearAlert")) {
        reply(ChannelNotImplemented{});
        return;
    }
    reply(QVariant());
}

void LinuxHost::answerProtectionKey(MethodChannelEnd::Responder reply)
{
    auto* read = new QKeychain::ReadPasswordJob(QString::fromLatin1(kKeychainService), this);
    read->setKey(QString::fromLatin1(kKeychainKey));
    read->setInsecureFallback(false);
    read->setAutoDelete(true);
    connect(read, &QKeychain::Job::finished, this, [this, reply](QKeychain::Job* job) {
        auto* readJob = static_cast<QKeychain::ReadPasswordJob*>(job);
        if (job->error() == QKeychain::NoError && readJob->binaryData().size() == 32) {
            reply(QVariant(readJob->binaryData()));
            return;
        }
        if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
            reply(ChannelError{QStringLiteral("keychain"), job->errorString(), {}});
            return;
        }
        // First start (or an unusable entry): make the key and keep it in the secret store.
        const QByteArray key = crypto::randomBytes(32);
        auto* write = new QKeychain::WritePasswordJob(QString::fromLatin1(kKeychainService), this);
        write->setKey(QString::fromLatin1(kKeychainKey));
        write->setInsecureFallback(false);
        write->setAutoDelete(true);
        write->setBinaryData(key);
        connect(write, &QKeychain::Job::finished, this, [reply, key](QKeychain::Job* job) {
            if (job->error() == QKeychain::NoError)
                reply(QVariant(key));
            else
                reply(ChannelError{QStringLiteral("keychain"), job->errorString(), {}});
        });
        write->start();
    });
    read->start();
}

} // namespace zorva::host
