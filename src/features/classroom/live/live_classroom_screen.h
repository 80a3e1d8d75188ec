#pragma once
// The teacher's page for a live lesson on the local network: start and end the
// session, what a student types in to join, who holds each seat (and freeing a
// seat taken by the wrong computer), who is connected, the lesson chat, the
// files received, and the ways into the classroom game and the hand-raising
// queue. The page owns its service, so closing it ends the session.

#include "features/classroom/live/live_classroom_service.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace zorva {

class Clock;
class ProfileManager;
class ZorvaBodySlot;
class ZorvaButton;
class ZorvaStatStrip;
class ZorvaText;

// What the page opens that other parts of the classroom build.
struct LiveClassroomOpeners {
    // The hand-raising queue panel shown while a session runs; none: no panel.
    std::function<QWidget*(LiveClassroomService& service, QWidget* parent)> queuePanel;
    // Pushes the classroom game's host screen for the running session; none: the
    // game button says it is not available.
    std::function<QCoro::Task<>(QWidget* context, LiveClassroomService& service)> gameHost;
};

// The openers the application gives the page.
LiveClassroomOpeners liveClassroomOpeners();

// Pushes the page (route "classroom-live") and waits until it closes.
QCoro::Task<void> openLiveClassroom(QWidget* context, ProfileManager& profiles);

class LiveClassroomScreen : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 12;
    static constexpr int kCodePixelSize = 40;
    static constexpr int kCodeLetterSpacing = 6;
    static constexpr int kCodeDigits = 6;
    static constexpr int kChatListMaxHeight = 220;
    static constexpr int kRecipientWidth = 200;
    static constexpr int kMessageFieldWidth = 280;
    static constexpr int kCardPadding = 16;
    static constexpr int kCardRadius = 12;
    static constexpr quint16 kFirewallPort = 47611;

    LiveClassroomScreen(ProfileManager& profiles, Clock& clock, LanServerOptions options = {},
                        LiveClassroomService::IdentitySource identity = {}, LiveClassroomOpeners openers = {},
                        QWidget* parent = nullptr);
    ~LiveClassroomScreen() override;

    LiveClassroomService& service() { return *m_service; }
    bool busy() const { return m_busy; }
    std::optional<QString> error() const { return m_error; }

    // Starts the session when idle, ends it when running; nothing while busy.
    QCoro::Task<> toggle();
    // Sends the chat field to the chosen recipient and clears it.
    void sendChat();
    // Frees the student's seat after asking: their token stops working and the
    // seat can be taken again.
    QCoro::Task<> freeSeat(QString studentId);
    // The page's back button: while a session runs, leaving ends it, so the
    // teacher is asked first. True when the page is left.
    QCoro::Task<bool> leave();

    // The code as a student types it: six digits, in the page's digits.
    static QString codeText(const std::optional<QString>& code);

    ZorvaButton* sessionButton() const { return m_sessionButton; }
    ZorvaButton* gameButton() const { return m_gameButton; }
    QLineEdit* chatField() const { return m_chatField; }
    QComboBox* recipientChoice() const { return m_recipient; }
    // How often the page has brought itself up to date: the changes of one
    // turn of the event loop come together in one.
    int refreshes() const { return m_refreshes; }

protected:
    void restyle() override;

private:
    class JoinCard;
    class ChatPanel;
    class AttachmentsPanel;
    class SeatsPanel;
    class PresenceTiles;

    void refresh();
    void refreshTop(const std::vector<ClassroomPresence>& present);
    void refreshRecipients(const std::vector<ClassroomPresence>& present);
    void refreshDevices();
    void refreshPresence(const std::vector<ClassroomPresence>& present, bool seatsTaken);

    std::unique_ptr<LiveClassroomService> m_service;
    LiveClassroomOpeners m_openers;
    bool m_busy = false;
    std::optional<QString> m_error;

    QList<ZorvaText*> m_hints;
    ZorvaBodySlot* m_top = nullptr;
    // The counts of the part above, which change in place.
    QPointer<ZorvaStatStrip> m_stats;
    ZorvaText* m_errorText = nullptr;
    ZorvaButton* m_sessionButton = nullptr;
    QWidget* m_running = nullptr;
    ZorvaButton* m_gameButton = nullptr;
    QWidget* m_queuePanel = nullptr;
    ChatPanel* m_chat = nullptr;
    QComboBox* m_recipient = nullptr;
    QLineEdit* m_chatField = nullptr;
    ZorvaBodySlot* m_files = nullptr;
    SeatsPanel* m_seats = nullptr;
    ZorvaBodySlot* m_devices = nullptr;
    bool m_leaving = false;
    // Nobody has joined: the empty state; else empty.
    ZorvaBodySlot* m_presence = nullptr;
    PresenceTiles* m_tiles = nullptr;
    ZorvaText* m_firewall = nullptr;

    // The service's changes wait here for the event loop's turn to end.
    QTimer m_refreshSoon;
    int m_refreshes = 0;
    // What each part shows, so that a part is made again only when it changed.
    QString m_shownTop;
    std::optional<std::pair<std::vector<ReceivedAttachment>, qint64>> m_shownFiles;
    std::optional<std::vector<LiveClassroomNewDevice>> m_shownDevices;
    enum class PresenceShown { unset, none, nobody, tiles };
    PresenceShown m_shownPresence = PresenceShown::unset;
};

} // namespace zorva
