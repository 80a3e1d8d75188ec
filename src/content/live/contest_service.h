#pragma once
// The client of the weekly contest: each operation is one call of "eduContest"
// with an "op", on behalf of the account of one profile's session. Answers become
// the records of contest_models.h; every failure becomes a ContestException,
// except the end of the session (ZorvaSignedOut), which passes through.

#include "content/live/contest_models.h"
#include "content/live/zorva_account.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>

namespace zorva {

enum class ContestFailure { closed, offline, unavailable, invalid };
// "closed", "offline", ...
QString contestFailureName(ContestFailure failure);

class ContestException : public std::runtime_error {
public:
    explicit ContestException(ContestFailure failure);
    ContestFailure failure() const { return m_failure; }
    // "ContestException(ContestFailure.offline)".
    QString toString() const;

private:
    ContestFailure m_failure;
};

// The number as the claim sends it (+9665XXXXXXXX and other international
// forms), or nothing when the text is not an acceptable number.
std::optional<QString> normalizePrizePhone(const QString& text);

class ContestService {
public:
    static constexpr const char* kFunction = "eduContest";
    static constexpr auto kTimeout = std::chrono::seconds(40);
    static constexpr int kPastWeeks = 12;

    explicit ContestService(ZorvaAccountSession& session);

    QCoro::Task<ContestOverview> overview(QDateTime now, std::optional<Json> place = std::nullopt);
    QCoro::Task<ContestProgress> start(ContestIdentity identity);
    // `choice` is none when the question's time ran out.
    QCoro::Task<ContestProgress> answer(std::optional<int> choice, int position, QString weekId);
    QCoro::Task<ContestReview> review(QString weekId);
    QCoro::Task<ContestBoards> boards(QString weekId, std::optional<QString> cityKey = std::nullopt);
    QCoro::Task<std::optional<ContestProfile>> profile(QString uid);
    QCoro::Task<> updateProfile(ContestIdentity identity);
    // The number the server kept.
    QCoro::Task<QString> claimPrize(QString weekId, QString phone);
    QCoro::Task<> reportName(QString uid);

    std::optional<QString> uid() const;
    std::optional<QString> displayName() const;

private:
    QCoro::Task<Json> op(const char* name, Json data);

    QPointer<ZorvaAccountSession> m_session;
};

} // namespace zorva
