#include "linux_host.h"

#include "desktop_notifications.h"
#include "desktop_opener.h"
#include "display_holds.h"
#include "login_item.h"
#include "mpris_media_session.h"
#include "planned_notices.h"
#include "sound_inputs.h"
#include "tray_item.h"
#include "urgency_hint.h"

#include "platform/system_browser.h"
#include "utils/build_info.h"
#include "utils/clock.h"
#include "utils/crypto.h"
#include "base/log.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>
#include <qt6keychain/keychain.h>

#include <malloc.h>

#include <utility>

namespace zorva::host {

namespace {
const QString kLinkScheme = QStringLiteral("zorvaeducation");

// An integer of the channel's codec, whatever width it came in.
std::optional<qint64> integerArgument(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

ChannelError keychainError(int status)
{
    return ChannelError{QStringLiteral("keychain"), QStringLiteral("the Keychain refused the sealing key"),
                        QVariant(status)};
}
} // namespace

LinuxHost::LinuxHost(MethodChannelEnd& channel, QMainWindow& window, const QStringList& arguments, QObject* parent)
    : QObject(parent), m_channel(channel), m_window(window),
      m_launchedAtLogin(arguments.contains(QStringLiteral("--startup")))
{
    m_channel.setHandler([this](const QString& method, const QVariant& argument, MethodChannelEnd::Responder reply) {
        handle(method, argument, std::move(reply));
    });
    const QDBusConnection bus = QDBusConnection::sessionBus();
    m_notifications = new DesktopNotifications(bus, this);
    m_opener = new DesktopOpener(DesktopOpener::kSettleMs, this);
    connect(m_notifications, &DesktopNotifications::activated, this, [this] { callApp(QStringLiteral("open")); });
    m_tray = new TrayItem(this);
    m_planned = new PlannedNotices(Clock::system(), [this](const QString& title, const QString& body) {
        postPlanned(title, body);
    }, this);
    m_displayHolds = new DisplayHolds(bus, this);
    m_soundInputs = new SoundInputs(this);
    connect(m_soundInputs, &SoundInputs::changed, this, &LinuxHost::reportStateIfChanged);
    const QString program = QCoreApplication::applicationFilePath();
    const QString icon = QString::fromUtf8(buildinfo::desktopIcon());
    m_loginItem = std::make_unique<LoginItem>(LoginItem::userAutostartFolder(), program, icon);
    // The entries written for this program (the autostart entry, the links entry of the
    // set-up and of the install) start it where it is now when it was moved; an entry the
    // user removed stays removed, and which program handles the links stays theirs.
    QStringList entries{m_loginItem->entryPath(),
                        QDir(userApplicationsFolder()).filePath(QString::fromLatin1(LoginItem::kFileName))};
    if (const QString share = QString::fromUtf8(buildinfo::installedShareDir()); !share.isEmpty())
        entries << QDir(share).filePath(QStringLiteral("applications/") + QString::fromLatin1(LoginItem::kFileName));
    for (const QString& entry : std::as_const(entries)) {
        if (const std::optional<QString> error = followProgram(entry, program, icon))
            logLine(QStringLiteral("app shell: ") + entry + QStringLiteral(" does not start this program: ") + *error);
    }
    connect(m_tray, &TrayItem::openRequested, this, [this] { callApp(QStringLiteral("open")); });
    connect(m_tray, &TrayItem::quitRequested, this, [this] { callApp(QStringLiteral("quit")); });
    m_window.installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &LinuxHost::reportStateIfChanged);
}

LinuxHost::~LinuxHost() = default;

void LinuxHost::callApp(const QString& method)
{
    // The reply carries nothing the host needs; the call runs on by itself.
    m_channel.invoke(method);
}

void LinuxHost::answerStartMediaSession(MethodChannelEnd::Responder reply)
{
    if (!m_mediaSession)
        m_mediaSession = new MprisMediaSession(QDBusConnection::sessionBus(), [this](const QVariantMap& command) {
            // The reply carries nothing; the command runs on by itself.
            m_channel.invoke(QStringLiteral("mediaCommand"), command);
        }, this);
    QString error;
    switch (m_mediaSession->start(&error)) {
    case MprisMediaSession::Start::published: reply(QVariant(true)); break;
    // A desktop without a session bus has no media session: a neutral answer.
    case MprisMediaSession::Start::noBus: reply(QVariant(false)); break;
    case MprisMediaSession::Start::refused:
        reply(ChannelError{QStringLiteral("mediaSession"), error, QVariant()});
        break;
    }
}

void LinuxHost::acceptForwarded(const QStringList& arguments)
{
    QStringList addresses;
    for (const QString& argument : arguments) {
        const QString text = argument.trimmed();
        if (!text.isEmpty() && !text.startsWith(u'-'))
            addresses << text;
    }
    if (addresses.isEmpty()) {
        if (!arguments.contains(QStringLiteral("--startup")))
            callApp(QStringLiteral("open"));
        return;
    }
    // The scheme in exactly these letters: a URL reports its scheme in small letters
    // whatever was written, so the text itself is compared.
    QStringList ours;
    for (const QString& address : std::as_const(addresses)) {
        if (address.startsWith(kLinkScheme + u':'))
            ours << address;
    }
    if (ours.isEmpty())
        return;
    // The newest link that names something wins; the ones before it are not looked at.
    for (auto it = ours.crbegin(); it != ours.crend(); ++it) {
        const QUrl url(*it, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            continue;
        if (it->size() <= kMaxLinkLength) {
            // A newer link replaces one the application has not taken yet.
            m_pendingLink = *it;
            callApp(QStringLiteral("link"));
        }
        break;
    }
    callApp(QStringLiteral("open"));
}

bool LinuxHost::windowInFront() const
{
    return m_window.isVisible() && !m_window.isMinimized() && m_window.isActiveWindow();
}

QString LinuxHost::microphone() const
{
    switch (m_soundInputs->state()) {
    case SoundInputs::State::unknown: return QStringLiteral("undetermined");
    case SoundInputs::State::present: return QStringLiteral("authorized");
    case SoundInputs::State::none: break;
    }
    // Nothing to record with: the application treats it like a device that may not.
    return QStringLiteral("restricted");
}

QVariantMap LinuxHost::stateSnapshot() const
{
    return {{QStringLiteral("front"), windowInFront()}, {QStringLiteral("microphone"), microphone()}};
}

void LinuxHost::reportStateIfChanged()
{
    const QVariantMap state = stateSnapshot();
    if (m_lastState == state)
        return;
    m_lastState = state;
    m_channel.invoke(QStringLiteral("state"), state);
}

bool LinuxHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::WindowActivate:
            // The user came: the hint has done its work, though the request stays
            // on record until the application takes it back.
            if (m_attention)
                setUrgencyHint(m_window, false);
            [[fallthrough]];
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::WindowDeactivate:
            // After the change has taken effect.
            QMetaObject::invokeMethod(this, &LinuxHost::reportStateIfChanged, Qt::QueuedConnection);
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

void LinuxHost::handle(const QString& method, const QVariant& argument, MethodChannelEnd::Responder reply)
{
    const QVariantMap arguments = argument.toMap();
    if (method == QLatin1String("launchState")) {
        QVariantMap state = stateSnapshot();
        state.insert(QStringLiteral("atLogin"), m_launchedAtLogin);
        reply(QVariant(state));
    } else if (method == QLatin1String("takeLink")) {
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
        // The desktop asks no permission: notifications can be shown exactly where a
        // notification service runs.
        reply(QVariant(m_notifications->available() ? QStringLiteral("authorized") : QStringLiteral("denied")));
    } else if (method == QLatin1String("openNotificationSettings")) {
        reply(QVariant(DesktopNotifications::openSettings()));
    } else if (method == QLatin1String("requestAttention")) {
        requestAttention();
        reply(QVariant());
    } else if (method == QLatin1String("cancelAttention")) {
        cancelAttention();
        reply(QVariant());
    } else if (method == QLatin1String("configure")) {
        m_tray->configure(TrayItem::labelsFrom(argument));
        reply(QVariant());
    } else if (method == QLatin1String("menuBarClock")) {
        m_tray->setClock(arguments.value(QStringLiteral("title")).toString());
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
    } else if (method == QLatin1String("startMediaSession")) {
        answerStartMediaSession(std::move(reply));
    } else if (method == QLatin1String("mediaSessionState")) {
        if (m_mediaSession)
            m_mediaSession->update(arguments);
        reply(QVariant());
    } else if (method == QLatin1String("widgetFeedFolder")) {
        const std::optional<QString> folder = widgetFeedFolder();
        reply(folder ? QVariant(*folder) : QVariant());
    } else if (method == QLatin1String("reloadWidgets")) {
        // The desktop widget watches the feed file itself and redraws when it changes.
        reply(QVariant());
    } else if (method == QLatin1String("trimMemory")) {
        // Hands the allocator's free pages back to the system.
        malloc_trim(0);
        reply(QVariant(true));
    } else if (method == QLatin1String("beginBackgroundActivity")
               || method == QLatin1String("endBackgroundActivity")) {
        reply(QVariant());
    } else if (method == QLatin1String("startupState")) {
        reply(QVariant(QVariantMap{{QStringLiteral("enabled"), m_loginItem->isEnabled()},
                                   {QStringLiteral("machine"), false}}));
    } else if (method == QLatin1String("setStartup")) {
        answerSetStartup(argument, std::move(reply));
    } else if (method == QLatin1String("holdDisplay")) {
        answerHoldDisplay(argument, std::move(reply));
    } else if (method == QLatin1String("releaseDisplay")) {
        if (const std::optional<qint64> token = integerArgument(arguments.value(QStringLiteral("token"))))
            m_displayHolds->release(*token);
        reply(QVariant());
    } else if (method == QLatin1String("requestMicrophone")) {
        reply(QVariant());
        // The answer reaches the application as "state" once the sound server has said.
        m_soundInputs->refresh();
    } else if (method == QLatin1String("appAction")) {
        reply(QVariant());
        performAppAction(argument);
    } else {
        reply(ChannelNotImplemented{});
    }
}

std::optional<QString> LinuxHost::widgetFeedFolder()
{
    // The same folder whatever the program is called, since the widget finds it by this name.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return std::nullopt;
    const QString folder = QDir(data).filePath(QString::fromLatin1(kAppGroupFolder));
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
    m_opener->open(address, [reply = std::move(reply)](bool opened) { reply(QVariant(opened)); });
}

void LinuxHost::answerNotify(const QVariant& argument, MethodChannelEnd::Responder reply)
{
    if (!m_notifications->available()) {
        reply(QVariant(false));
        return;
    }
    const QVariantMap map = argument.toMap();
    m_notifications->post(map.value(QStringLiteral("title")).toString(), map.value(QStringLiteral("body")).toString(),
                          m_noticeId, [this, reply](std::optional<uint> id) {
                              if (id)
                                  m_noticeId = *id;
                              reply(QVariant(id.has_value()));
                          });
}

void LinuxHost::answerClearNotification(MethodChannelEnd::Responder reply)
{
    if (m_noticeId != 0)
        m_notifications->close(std::exchange(m_noticeId, 0));
    reply(QVariant());
}

void LinuxHost::postPlanned(const QString& title, const QString& body)
{
    // In front, the application shows its own alert: the notification counts as
    // delivered but is not shown twice.
    if (windowInFront() || !m_notifications->available())
        return;
    m_notifications->post(title, body, 0);
}

void LinuxHost::answerSetStartup(const QVariant& argument, MethodChannelEnd::Responder reply)
{
    // "interactive" asks for no approval here: the desktop needs none.
    const QVariant enabledValue = argument.toMap().value(QStringLiteral("enabled"));
    const bool enabled = enabledValue.typeId() == QMetaType::Bool && enabledValue.toBool();
    if (const std::optional<QString> error = m_loginItem->setEnabled(enabled)) {
        logLine(QStringLiteral("app shell: login item not changed: ") + *error);
        reply(QVariant(false));
        return;
    }
    reply(QVariant(m_loginItem->isEnabled() == enabled));
}

void LinuxHost::answerHoldDisplay(const QVariant& argument, MethodChannelEnd::Responder reply)
{
    const QVariantMap map = argument.toMap();
    const std::optional<qint64> token = integerArgument(map.value(QStringLiteral("token")));
    if (!token) {
        reply(ChannelError{QStringLiteral("bad_args"), QStringLiteral("holdDisplay needs a token"), QVariant()});
        return;
    }
    const QVariant reason = map.value(QStringLiteral("reason"));
    m_displayHolds->hold(*token,
                         reason.typeId() == QMetaType::QString ? reason.toString()
                                                               : QString::fromLatin1(DisplayHolds::kDefaultReason),
                         [reply](bool held) { reply(QVariant(held)); });
}

void LinuxHost::requestAttention()
{
    // Once on record, a request stands until the application takes it back.
    if (m_attention)
        return;
    m_attention = true;
    if (!setUrgencyHint(m_window, true))
        QApplication::alert(&m_window, 0);
}

void LinuxHost::cancelAttention()
{
    if (std::exchange(m_attention, false))
        setUrgencyHint(m_window, false);
}

void LinuxHost::answerProtectionKey(MethodChannelEnd::Responder reply)
{
    // Calls that overlap share one reading, so a first start never makes two keys.
    m_keyWaiting.push_back(std::move(reply));
    if (m_keyWaiting.size() > 1)
        return;
    const auto answer = [this](const ChannelReply& result) {
        for (const MethodChannelEnd::Responder& waiting : std::exchange(m_keyWaiting, {}))
            waiting(result);
    };
    auto* read = new QKeychain::ReadPasswordJob(QString::fromLatin1(kKeychainService), this);
    read->setKey(QString::fromLatin1(kKeychainKey));
    read->setInsecureFallback(false);
    read->setAutoDelete(true);
    connect(read, &QKeychain::Job::finished, this, [this, answer](QKeychain::Job* job) {
        auto* readJob = static_cast<QKeychain::ReadPasswordJob*>(job);
        if (job->error() == QKeychain::NoError) {
            // An entry of another size is never replaced: what it sealed would be lost.
            if (readJob->binaryData().size() == 32)
                answer(QVariant(readJob->binaryData()));
            else
                answer(keychainError(kUndecodableKeyStatus));
            return;
        }
        if (job->error() != QKeychain::EntryNotFound) {
            logLine(QStringLiteral("app shell: the secret service refused the sealing key: ") + job->errorString());
            answer(keychainError(int(job->error())));
            return;
        }
        // First start: make the key and keep it in the secret store.
        const QByteArray key = crypto::randomBytes(32);
        auto* write = new QKeychain::WritePasswordJob(QString::fromLatin1(kKeychainService), this);
        write->setKey(QString::fromLatin1(kKeychainKey));
        write->setInsecureFallback(false);
        write->setAutoDelete(true);
        write->setBinaryData(key);
        connect(write, &QKeychain::Job::finished, this, [answer, key](QKeychain::Job* job) {
            if (job->error() == QKeychain::NoError) {
                answer(QVariant(key));
                return;
            }
            logLine(QStringLiteral("app shell: the secret service did not keep the sealing key: ") + job->errorString());
            answer(keychainError(int(job->error())));
        });
        write->start();
    });
    read->start();
}

} // namespace zorva::host
