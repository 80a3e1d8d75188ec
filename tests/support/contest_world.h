#pragma once
// What the contest tests stand on: an account session of one profile signed in
// as Amina over the loopback gateway, whose "eduContest" is the stateful contest
// of contest_functions.h on the test's own clock (the server's clock).

#include "content/live/contest_service.h"
#include "support/contest_functions.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/zorva_session_fixture.h"

#include <QFile>

#include <memory>

namespace zorva::test {

// The failure a task ends with, or nothing when it succeeds.
template <typename T>
QCoro::Task<std::optional<ContestFailure>> contestFailureOf(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (const ContestException& error) {
        co_return error.failure();
    }
    co_return std::nullopt;
}

class ContestWorld {
public:
    ZorvaSessionWorld world;
    TempDir folder;
    ContestFunctions contest{world.server, [this] { return world.clock.now(); }};
    std::unique_ptr<ZorvaAccountSession> session;

    // Wednesday 2025-01-01 10:00 UTC: the week 2024-12-27 is open.
    static QDateTime wednesday() { return QDateTime(QDate(2025, 1, 1), QTime(10, 0), Qt::UTC); }
    static inline const QString kWeek = QStringLiteral("2024-12-27");

    ContestWorld()
    {
        world.clock.setNow(wednesday());
        session = std::make_unique<ZorvaAccountSession>(QStringLiteral("p1"), folder.path(), world.services);
        contest.week(kWeek).questions = ContestFunctions::placeholderQuestions(3);
    }

    void signIn()
    {
        const QString refresh = world.server.issueRefreshToken(QStringLiteral("uid-amina"));
        ZorvaSavedSession saved{world.amina(), refresh};
        QFile file(session->filePath());
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the session file");
        file.write(world.protection.seal(jsonBytes(saved.toJson())));
        file.close();
        session = std::make_unique<ZorvaAccountSession>(QStringLiteral("p1"), folder.path(), world.services);
        wait(session->load());
    }

    LiveGatewayServer& server() { return world.server; }
    QList<LiveGatewayServer::Call> contestCalls() const { return world.server.calls(QStringLiteral("eduContest")); }
};

} // namespace zorva::test
