#pragma once
// The door to the online challenge for the active profile's account: with a
// complete Rovez identity the user creates a room, joins one by its code or
// invitation link, finds an open one, or goes back to the room the account is
// in. One service serves the screen and the rooms it opens.

#include "content/live/challenge_service.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

namespace zorva {

class AppExitTasks;
class Clock;
class ZorvaAccountSession;
class ZorvaBodySlot;
class ZorvaSignInCard;

class ChallengeOnlineScreen : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, signIn, problem, banned, menu, setup };

    ChallengeOnlineScreen(ZorvaAccountSession* session, Clock& clock, AppExitTasks& exitTasks,
                          QWidget* parent = nullptr);
    ~ChallengeOnlineScreen() override;

    Body body() const { return m_body; }
    ChallengeService* service() const { return m_service.get(); }
    const std::optional<RovezIdentity>& identity() const { return m_identity; }
    const std::optional<QString>& roomCode() const { return m_roomCode; }
    bool busy() const { return m_busy.has_value(); }
    QLineEdit* codeField() const { return m_codeField; }

    QCoro::Task<> check();
    QCoro::Task<> join();
    QCoro::Task<> matchmake();
    QCoro::Task<> create();
    QCoro::Task<> enter(QString code);

signals:
    void stateChanged();
    // A room screen was pushed (tests find it here).
    void roomOpened(QWidget* room);

private:
    void onSession();
    QCoro::Task<> run(QString label, std::function<QCoro::Task<std::optional<QString>>()> action, bool whenNone);
    QCoro::Task<> setup();
    void rebuild();
    QWidget* menu();

    QPointer<ZorvaAccountSession> m_session;
    Clock& m_clock;
    AppExitTasks& m_exitTasks;
    std::shared_ptr<ChallengeService> m_service;
    std::optional<QString> m_uid;
    std::optional<RovezIdentity> m_identity;
    std::optional<ChallengeRefusal> m_refusal;
    std::optional<QString> m_busy;
    std::optional<QString> m_roomCode;
    bool m_checking = false;
    QString m_typed;
    Body m_body = Body::loading;
    ZorvaBodySlot* m_slot = nullptr;
    QLineEdit* m_codeField = nullptr;
    // Shown while signed out; kept through rebuilds, so a sign-in in it carries on.
    QPointer<ZorvaSignInCard> m_signIn;
};

// Pushes the online screen for the active profile.
QCoro::Task<> openChallengeOnline(QWidget* context);

} // namespace zorva
