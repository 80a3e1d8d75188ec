#pragma once
// The application's side of the host channel: every call to the host program,
// every call from it, and the few facts the host reports (launch at login, the
// pending app link, whether the window is in front, the microphone permission).
// A missing host or a platform error never reaches a caller: the call logs one
// line and yields a neutral value.

#include "platform/method_channel.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

namespace zorva {

enum class MacAppAction { About, Hide, HideOthers, ShowAll };
QString toName(MacAppAction action);

struct PrayerStatusTime {
    bool next = false;
    QString text;
    bool operator==(const PrayerStatusTime&) const = default;
};

struct StartupRegistration {
    bool enabled = false;
    bool machineWide = false;
    bool operator==(const StartupRegistration&) const = default;
};

class AppShell : public QObject {
    Q_OBJECT
public:
    explicit AppShell(MethodChannelEnd& channel, QObject* parent = nullptr);

    // The process-wide shell, bound once to the host channel by the entry point.
    static AppShell& instance();
    static void installInstance(AppShell* shell);
    static bool hasInstance();

    static constexpr const char* kScheme = "zorvaeducation";
    // The text as an app link (scheme compared without case), or nothing.
    static std::optional<QUrl> appLink(const std::optional<QString>& text);

    // Notes --startup and the first app link among the arguments, and installs
    // the handler for calls from the host.
    void initialize(const QStringList& arguments);
    // Start-up step "shell": takes a pending link, then reads the launch state.
    QCoro::Task<> prepare();

    // Sends a call and yields the result; a missing host or a platform error
    // logs "app shell: <method>: <error>" and yields an invalid QVariant.
    QCoro::Task<QVariant> invokeMac(QString method, QVariant arguments = {});
    // The same, discarding the result.
    QCoro::Task<> call(QString method, QVariant arguments = {});

    bool launchedAtLogin() const { return m_launchedAtLogin; }
    std::optional<bool> windowInFront() const { return m_windowInFront; }
    QString macMicrophone() const { return m_macMicrophone; }
    const std::optional<QUrl>& link() const { return m_link; }
    void consumeLink();

    MethodChannelEnd& channel() { return m_channel; }

    void setOnOpen(std::function<void()> handler) { m_onOpen = std::move(handler); }
    // The desktop's media keys and sound menus: "mediaCommand" calls from the host
    // (platform/host_media_session.h).
    void setOnMediaCommand(std::function<void(const QVariant&)> handler) { m_onMediaCommand = std::move(handler); }
    void setOnQuit(std::function<void()> handler) { m_onQuit = std::move(handler); }
    void open();
    void quit();

    QCoro::Task<> configure(QString open, QString quit, bool rtl, QString tooltip, bool tray);
    QCoro::Task<> showPrayerStatus(QList<PrayerStatusTime> times, QString title, QString tooltip);
    // No badge image is ever drawn for the status item on this platform.
    std::optional<int> trayIconSize() const { return std::nullopt; }
    QCoro::Task<> clearPrayerStatus();
    QCoro::Task<> showMenuBarClock(QString title);
    QCoro::Task<> hideMenuBarClock();
    QCoro::Task<> performMacAction(MacAppAction action);
    QCoro::Task<> notify(QString title, QString body);
    QCoro::Task<> clearNotification();
    QCoro::Task<> trimMemory();
    QCoro::Task<> holdMacBackground(bool hold);
    QCoro::Task<StartupRegistration> startupState();
    QCoro::Task<bool> setStartup(bool enabled, bool interactive = true);

signals:
    void linkChanged();
    void stateChanged();

private:
    void handleIncoming(const QString& method, const QVariant& argument, MethodChannelEnd::Responder reply);
    void readState(const QVariant& value);
    QCoro::Task<> takeLink();
    void publishLink(const QUrl& link);

    MethodChannelEnd& m_channel;
    bool m_launchedAtLogin = false;
    std::optional<QUrl> m_link;
    QString m_macMicrophone = QStringLiteral("undetermined");
    std::optional<bool> m_windowInFront;
    std::function<void()> m_onOpen;
    std::function<void()> m_onQuit;
    std::function<void(const QVariant&)> m_onMediaCommand;
};

} // namespace zorva
