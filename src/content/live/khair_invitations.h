#pragma once
// How many race-group invitations wait for each account, so the home screen can
// mark the race's cards while any wait. The server is asked at most once every
// 30 minutes per account; callers that ask while a check of that account runs
// share it. Kept in memory only: a new run checks afresh on first demand.

#include "utils/observable.h"
#include "utils/shared_attempt.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace zorva {

class Clock;
class ZorvaAccountSession;

class KhairInvitations : public Observable {
    Q_OBJECT
public:
    static constexpr auto kInterval = std::chrono::seconds(1800);
    static constexpr const char* kFeatureId = "khair_race";

    explicit KhairInvitations(Clock& clock, QObject* parent = nullptr);
    ~KhairInvitations() override;

    // The application's one watcher, on the system clock.
    static KhairInvitations& app();

    // Asks the server for the session's account unless it was asked in the last
    // 30 minutes; joins a check of that account that runs.
    QCoro::Task<> check(ZorvaAccountSession* session);
    // Zero without a check time, else what is left of the 30 minutes since it.
    std::chrono::milliseconds untilNextCheck(const QString& uid) const;
    // Records now as the uid's check time; notifies when the count changes.
    void set(const QString& uid, int count);
    int pendingFor(const std::optional<QString>& uid) const;
    bool alertsOn(const QString& featureId, const std::optional<QString>& uid) const;
    bool alertsOnAny(const QStringList& featureIds, const std::optional<QString>& uid) const;

private:
    QCoro::Task<bool> read(ZorvaAccountSession* session, QString uid);

    Clock& m_clock;
    QHash<QString, int> m_counts;
    QHash<QString, QDateTime> m_checked;
    QHash<QString, std::shared_ptr<SharedAttempt<bool>>> m_running;
};

} // namespace zorva
