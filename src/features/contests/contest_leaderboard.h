#pragma once
// The lower half of the contests screen: one week's leaderboard. A week header
// that opens the week picker, the week's prizes once drawn, the city or world
// board, my rank, the review button, the participant count and the rows. It
// loads the boards of one week at a time; an answer for a week no longer chosen
// is dropped.

#include "content/live/contest_service.h"
#include "features/contests/widgets/contest_prize.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class Clock;
class ZorvaBodySlot;

class ContestLeaderboard : public QWidget {
    Q_OBJECT
public:
    enum class Scope { city, world };

    ContestLeaderboard(std::shared_ptr<ContestService> service, Clock& clock, std::function<void()> onReload,
                       QWidget* parent = nullptr);

    // What the contests screen's last overview said.
    void setOverview(const ContestStage& stage, const QList<ContestMeta>& weeks,
                     const std::optional<QString>& serverCityKey);
    // Forgets the week shown (another account signed in).
    void forgetWeek();

    const std::optional<QString>& boardWeek() const { return m_boardWeek; }
    Scope scope() const { return m_scope; }
    void setScope(Scope scope);
    bool loading() const { return m_loading; }
    std::optional<ContestFailure> failure() const { return m_failure; }
    const std::optional<ContestEntry>& boardEntry() const { return m_entry; }

    QCoro::Task<> loadBoard(QString weekId);
    QCoro::Task<> pickWeek();
    ContestPrizeClaimCard* claimCard() const { return m_claim; }
    // The claim deadline: the open week's close, else the next week's, in local time.
    QString prizeDeadline() const;

signals:
    void boardShown();

private:
    std::optional<ContestMeta> boardMeta() const;
    bool live() const;
    void rebuild();
    QWidget* header();
    QWidget* boardArea();
    void openProfile(const QString& uid);
    void openReview();

    std::shared_ptr<ContestService> m_service;
    Clock& m_clock;
    std::function<void()> m_onReload;
    std::optional<ContestStage> m_stage;
    QList<ContestMeta> m_weeks;
    std::optional<QString> m_serverCityKey;
    std::optional<QString> m_boardWeek;
    std::optional<ContestEntry> m_entry;
    std::optional<ContestBoard> m_world;
    std::optional<ContestBoard> m_city;
    bool m_loading = false;
    std::optional<ContestFailure> m_failure;
    Scope m_scope = Scope::city;
    ZorvaBodySlot* m_body;
    QPointer<ContestPrizeClaimCard> m_claim;
};

// The week picker: one row a week, the shown one checked; closes with the id.
class ContestWeeksWindow : public QWidget {
    Q_OBJECT
public:
    ContestWeeksWindow(const QList<ContestMeta>& weeks, const std::optional<QString>& current,
                       QWidget* parent = nullptr);
};

} // namespace zorva
