#pragma once
// The host program's answers on the host channel, on a Linux desktop. The
// desktop's own services stand in for the ones the application asks for:
// - the status item: a tray icon (tray_item.h);
// - notifications: the desktop's notification service over D-Bus; the planned
//   ones are kept and posted by this program while it runs (planned_notices.h);
// - the sealing key: the desktop's secret service, through QtKeychain;
// - starting at login: an XDG autostart entry (login_item.h);
// - keeping the display awake: the freedesktop ScreenSaver inhibition (display_holds.h);
// - asking for attention: the window manager's urgency hint (urgency_hint.h);
// - the microphone: the sound server's input devices (sound_inputs.h);
// - the media session of the recitation: MPRIS on the session bus (mpris_media_session.h);
// - web pages: xdg-open, whose answer says whether a browser took the page
//   (desktop_opener.h);
// - links: the desktop starts the program with the link, and a later start hands
//   it to the copy that runs (single_instance.h).
// The background activity needs nothing here: a desktop session does not suspend a
// running program. A service the desktop lacks answers a neutral value (false,
// null), never "not implemented".

#include "platform/method_channel.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class QMainWindow;

namespace zorva::host {

class DesktopNotifications;
class DesktopOpener;
class DisplayHolds;
class LoginItem;
class MprisMediaSession;
class PlannedNotices;
class SoundInputs;
class TrayItem;

class LinuxHost : public QObject {
    Q_OBJECT
public:
    LinuxHost(MethodChannelEnd& channel, QMainWindow& window, const QStringList& arguments, QObject* parent = nullptr);

    ~LinuxHost() override;

    TrayItem& tray() { return *m_tray; }
    PlannedNotices& plannedNotices() { return *m_planned; }
    SoundInputs& soundInputs() { return *m_soundInputs; }
    // Made when the application first asks for the media session.
    MprisMediaSession* mediaSession() const { return m_mediaSession; }

    // The arguments of a later start of the program (single_instance.h), which is
    // how the desktop hands this program a link: the last link with the scheme
    // "zorvaeducation" (in those letters) and a host becomes the pending link that
    // "takeLink" hands over, and the application is asked to take it and to show
    // its window. A start without links shows the window too, unless it was a login
    // start ("--startup"); links of which none has the scheme change nothing.
    void acceptForwarded(const QStringList& arguments);

    // The folder shared with the desktop widget: "Zorva/Zorva Duvirirar/group" in
    // the user's data folder, made when first asked for; nothing when it cannot be made.
    static std::optional<QString> widgetFeedFolder();

    // The secret-store entry that holds the sealing key.
    static constexpr const char* kKeychainService = "Zorva Duvirirar";
    static constexpr const char* kKeychainKey = "sealing-key";
    static constexpr const char* kAppGroupFolder = "Zorva/Zorva Duvirirar/group";
    // A longer link is dropped; the window is still shown.
    static constexpr int kMaxLinkLength = 512;
    // The status the application knows for a key entry that is not 32 bytes long.
    static constexpr int kUndecodableKeyStatus = -26275;

private:
    void handle(const QString& method, const QVariant& argument, MethodChannelEnd::Responder reply);
    void answerProtectionKey(MethodChannelEnd::Responder reply);
    void answerOpenUrl(const QVariant& argument, MethodChannelEnd::Responder reply);
    void answerNotify(const QVariant& argument, MethodChannelEnd::Responder reply);
    void answerClearNotification(MethodChannelEnd::Responder reply);
    void answerSetStartup(const QVariant& argument, MethodChannelEnd::Responder reply);
    void answerHoldDisplay(const QVariant& argument, MethodChannelEnd::Responder reply);
    void answerStartMediaSession(MethodChannelEnd::Responder reply);
    void requestAttention();
    void cancelAttention();
    void performAppAction(const QVariant& argument);
    void postPlanned(const QString& title, const QString& body);
    // Calls the application ("open", "quit", "link"); a missing handler there changes nothing.
    void callApp(const QString& method);
    bool windowInFront() const;
    QString microphone() const;
    // The state the application keeps: front and microphone.
    QVariantMap stateSnapshot() const;
    // Sends "state" when the snapshot differs from the one sent before.
    void reportStateIfChanged();
    bool eventFilter(QObject* watched, QEvent* event) override;

    MethodChannelEnd& m_channel;
    QMainWindow& m_window;
    bool m_launchedAtLogin = false;
    DesktopNotifications* m_notifications;
    // Web pages: answers whether the desktop truly opened them.
    DesktopOpener* m_opener;
    // The immediate notice on screen, replaced by the next and closed by clearNotification.
    uint m_noticeId = 0;
    TrayItem* m_tray;
    // Notifications planned by the application, posted at their time while the host runs.
    PlannedNotices* m_planned;
    DisplayHolds* m_displayHolds;
    SoundInputs* m_soundInputs;
    MprisMediaSession* m_mediaSession = nullptr;
    std::unique_ptr<LoginItem> m_loginItem;
    // Attention asked for and not yet taken back by the application.
    bool m_attention = false;
    std::optional<QVariantMap> m_lastState;
    // Calls of "protectionKey" waiting for the reading in progress.
    std::vector<MethodChannelEnd::Responder> m_keyWaiting;
    // The last link handed over, until the application takes it.
    std::optional<QString> m_pendingLink;
};

} // namespace zorva::host
