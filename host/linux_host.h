#pragma once
// The host program's answers on the host channel, on a Linux desktop. Methods
// that are not built yet answer "not implemented", which the application treats
// like a missing host. The status item is a tray icon (see tray_item.h); the
// background activity hold needs nothing here, since a desktop session does not
// suspend a running program. Notifications go to the desktop's notification service
// over D-Bus; without one they answer "not implemented" too. Keeping the display
// awake ("holdDisplay") is not answered: the session's inhibit service differs
// between desktops and is absent under a bare X server.

#include "platform/method_channel.h"

#include <QObject>
#include <QStringList>

#include <optional>

class QMainWindow;

namespace zorva::host {

class PlannedNotices;
class TrayItem;

class LinuxHost : public QObject {
    Q_OBJECT
public:
    LinuxHost(MethodChannelEnd& channel, QMainWindow& window, const QStringList& arguments, QObject* parent = nullptr);

    ~LinuxHost() override;

    TrayItem& tray() { return *m_tray; }
    PlannedNotices& plannedNotices() { return *m_planned; }

    // The arguments of a later start of the program (single_instance.h): its app
    // link, if any, becomes the pending link that "takeLink" hands over, and the
    // application is asked to take it and to show its window. A login start
    // ("--startup") without a link leaves the window as it is.
    void acceptForwarded(const QStringList& arguments);

    // The folder shared with the desktop widget: "group" in the user's data
    // folder, made when first asked for; nothing when it cannot be made.
    static std::optional<QString> widgetFeedFolder();

    // The secret-store entry that holds the sealing key.
    static constexpr const char* kKeychainService = "Zorva Duvirirar";
    static constexpr const char* kKeychainKey = "sealing-key";

private:
    void handle(const QString& method, const QVariant& argument, MethodChannelEnd::Responder reply);
    void answerProtectionKey(MethodChannelEnd::Responder reply);
    QVariantMap launchState() const;
    void answerOpenUrl(const QVariant& argument, MethodChannelEnd::Responder reply);
    void answerNotify(const QVariant& argument, MethodChannelEnd::Responder reply);
    void answerClearNotification(MethodChannelEnd::Responder reply);
    // Posts to the desktop's notification service; `reply` may be empty.
    void postNotification(const QString& title, const QString& body, MethodChannelEnd::Responder reply);
    void answerCancelAttention(MethodChannelEnd::Responder reply);
    void performAppAction(const QVariant& argument);
    // Calls the application ("open", "quit"); a missing handler there changes nothing.
    void callApp(const QString& method);
    // Tells the application when "front" changed: shown, not minimised and active.
    void reportFront();
    bool eventFilter(QObject* watched, QEvent* event) override;

    MethodChannelEnd& m_channel;
    QMainWindow& m_window;
    bool m_launchedAtLogin = false;
    // The desktop notification on screen, replaced by the next and closed by clearNotification.
    uint m_notificationId = 0;
    TrayItem* m_tray;
    // Notifications planned by the application, posted at their time while the host runs.
    PlannedNotices* m_planned;
    std::optional<bool> m_frontSent;
    // A link forwarded by a later start, until the application takes it.
    std::optional<QString> m_pendingLink;
};

} // namespace zorva::host
