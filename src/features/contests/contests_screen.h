#pragma once
// The home of the weekly contest: this week's card (open or closed, the score
// once played, the start or continue button, the countdown and the week's hours
// in local time) and the switch that shows or hides the player on the boards. It
// needs the signed-in account of the profile that opened it.

#include "content/live/contest_service.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QTimer;

namespace zorva {

class Clock;
class ContestLeaderboard;
class ContestStore;
class ZorvaBodySlot;
class ZorvaText;

// Opens the contests screen for the active profile over the root's contest store;
// nothing without a profile or a store.
QCoro::Task<> openContests(QWidget* context);

class ContestsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTickMs = 30000;
    enum class Body { loading, signIn, failure, week };

    ContestsScreen(ContestStore& store, ZorvaAccountSession* session, Clock& clock, QWidget* parent = nullptr);
    ~ContestsScreen() override;

    Body body() const { return m_body; }
    std::optional<ContestFailure> failure() const { return m_failure; }
    const std::optional<ContestStage>& stage() const { return m_stage; }
    ContestService* service() const { return m_service.get(); }
    ContestLeaderboard* leaderboard() const { return m_board; }
    QCoro::Task<> reload();

signals:
    void bodyChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void sessionLoaded();

private:
    void onSession();
    void rebuild();
    void rebuildBar();
    void tick();
    QCoro::Task<> start();
    QCoro::Task<> toggleShowMe(bool value);
    QCoro::Task<> refreshBadges();
    ContestIdentity identity() const;
    QWidget* weekCard();
    QWidget* showMeCard();
    void notice(const QString& text);

    ContestStore& m_store;
    QPointer<ZorvaAccountSession> m_session;
    Clock& m_clock;
    // Shared with the play screen, which may outlive this screen for a moment.
    std::shared_ptr<ContestService> m_service;
    std::optional<QString> m_uid;
    Body m_body = Body::loading;
    bool m_sessionLoaded = false;
    bool m_loading = true;
    bool m_starting = false;
    std::optional<ContestFailure> m_failure;
    std::optional<ContestStage> m_stage;
    bool m_isOpen = false;
    QString m_calendarKey;
    std::optional<ContestEntry> m_entry;
    std::optional<QString> m_serverCityKey;
    QList<ContestMeta> m_weeks;
    ContestLeaderboard* m_board = nullptr;
    QTimer* m_ticker;
    ZorvaBodySlot* m_slot = nullptr;
    ZorvaBodySlot* m_barHolder = nullptr;
};

} // namespace zorva
