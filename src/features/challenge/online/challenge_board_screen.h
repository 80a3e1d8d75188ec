#pragma once
// The rankings of the online challenge for the signed-in account: the user's
// city, the country or the world, with the user's own place under the rows when
// it is not among them. A board that arrives for a scope already left is dropped.

#include "content/live/challenge_service.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QToolButton;

namespace zorva {

class ZorvaAccountSession;
class ZorvaBodySlot;
class ZorvaSegmented;
class ZorvaSignInCard;

class ChallengeBoardScreen : public QWidget {
    Q_OBJECT
public:
    explicit ChallengeBoardScreen(ZorvaAccountSession* session, QWidget* parent = nullptr);
    ~ChallengeBoardScreen() override;

    ChallengeBoardScope scope() const { return m_scope; }
    const std::optional<ChallengeBoard>& board() const { return m_board; }
    std::optional<ChallengeRefusal> refusal() const { return m_refusal; }
    bool loading() const { return m_loading; }
    QWidget* refreshButton() const;

    void pick(ChallengeBoardScope scope);
    QCoro::Task<> load();

signals:
    void stateChanged();

private:
    void onSession();
    void rebuild();
    QWidget* body();
    QWidget* row(const ChallengeBoardRow& row);

    QPointer<ZorvaAccountSession> m_session;
    std::unique_ptr<ChallengeService> m_service;
    ChallengeBoardScope m_scope = ChallengeBoardScope::world;
    std::optional<ChallengeBoard> m_board;
    std::optional<ChallengeRefusal> m_refusal;
    bool m_loading = false;
    std::optional<QString> m_uid;
    ZorvaBodySlot* m_slot = nullptr;
    QToolButton* m_refresh = nullptr;
    // Shown while signed out; kept through rebuilds, so a sign-in in it carries on.
    QPointer<ZorvaSignInCard> m_signIn;
};

// Pushes the rankings for the active profile.
QCoro::Task<> openChallengeBoard(QWidget* context);

} // namespace zorva
