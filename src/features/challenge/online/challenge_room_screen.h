#pragma once
// One online challenge room from entering it to leaving: the lobby, the
// questions with their countdown on the server's clock, the result, and the
// scoreboard beside the game. The server owns the room; the screen reads it
// again and again (each second in play, every two otherwise, never once it is
// finished), pings every ten seconds, nudges the server a random moment after a
// phase end has passed, and sends the player's answers and actions.
//
// While it is open, an exit task sends "leave": a quit in the middle of a game
// still tells the server, within the exit tasks' time limit.

#include "content/live/challenge_service.h"

#include <QCoroTask>
#include <QPointer>
#include <QRandomGenerator>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace zorva {

class AppExitTasks;
class Clock;
class ZorvaBodySlot;
class ZorvaText;

class ChallengeRoomScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPlayingReadMs = 1000;
    static constexpr int kReadMs = 2000;
    static constexpr int kPingMs = 10000;
    static constexpr int kFrameMs = 250;
    static constexpr qint64 kDeadlineGraceMs = 400;
    static constexpr int kDeadlineSpreadMs = 700;
    static constexpr qint64 kCountdownMs = 15000;
    static constexpr int kMaxPlayers = 10;

    // The service is shared: a leave sent at close or quit may outlive the screens.
    ChallengeRoomScreen(std::shared_ptr<ChallengeService> service, QString code, Clock& clock, AppExitTasks& exitTasks,
                        QWidget* parent = nullptr);
    ~ChallengeRoomScreen() override;

    const std::optional<ChallengeRoom>& room() const { return m_room; }
    qint64 clockOffsetMs() const { return m_offsetMs; }
    std::optional<ChallengeRefusal> readRefusal() const { return m_readRefusal; }
    qint64 serverNowMs() const;
    std::optional<int> pick() const;
    bool canAnswer() const;
    bool leaving() const { return m_leaving; }
    bool reading() const { return m_reading; }

    QCoro::Task<> read();
    QCoro::Task<> answer(int choice);
    // Runs one room action, then reads the room; a second one meanwhile is dropped.
    QCoro::Task<> act(std::function<QCoro::Task<>()> action);
    // The way out: asks first while a game is not over.
    QCoro::Task<> leave();
    void frame();

signals:
    void viewChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCoro::Task<bool> sendPing(bool force);
    void askAboutDeadline(qint64 phaseEnd);
    QCoro::Task<> deadlinePassed(qint64 phaseEnd);
    void scheduleRead();
    void onKicked();
    void close();
    void rebuild();
    void refreshCountdown();
    QString viewKey() const;
    QWidget* lobby();
    QWidget* standings();
    QWidget* game();
    QWidget* result();
    QWidget* withBoard(QWidget* view);
    QWidget* playerRow(const ChallengePlayer& player, std::optional<int> rank, bool inLobby);
    QCoro::Task<> playerAction(ChallengePlayer player, int action);
    QCoro::Task<> editSettings(ChallengeSettings current);

    std::shared_ptr<ChallengeService> m_held;
    ChallengeService& m_service;
    QString m_code;
    Clock& m_clock;
    AppExitTasks& m_exitTasks;
    QString m_uid;
    std::optional<ChallengeRoom> m_room;
    qint64 m_offsetMs = 0;
    std::optional<ChallengeRefusal> m_readRefusal;
    bool m_reading = false;
    bool m_disposed = false;
    bool m_acting = false;
    bool m_leaving = false;
    bool m_kicked = false;
    int m_pickedChoice = -1;
    qint64 m_pickedRound = -1;
    std::optional<qint64> m_askedPhaseEnd;
    qint64 m_deadlinePhaseEnd = 0;
    QRandomGenerator m_random;
    QTimer* m_readTimer;
    QTimer* m_pingTimer;
    QTimer* m_frameTimer;
    QTimer* m_deadlineTimer;
    ZorvaBodySlot* m_slot;
    QString m_shownKey;
    ZorvaText* m_countdown = nullptr;
    class ChallengeCountdownBar* m_countdownBar = nullptr;
};

} // namespace zorva
