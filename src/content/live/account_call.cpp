#include "content/live/account_call.h"

#include "content/live/zorva_account.h"

namespace zorva {

QCoro::Task<Json> callAsAccount(ZorvaAccountSession* session, QString uid, QString function, Json data,
                                qint64 maxAnswerBytes)
{
    const auto token = [&](bool renew) -> QCoro::Task<QString> {
        const auto signedInAs = [&] {
            const auto account = session->account();
            return account && account->uid == uid;
        };
        if (!signedInAs())
            throw ZorvaSignedOut();
        QString idToken;
        if (renew)
            idToken = co_await session->renewIdToken();
        else
            idToken = co_await session->idToken();
        if (!signedInAs())
            throw ZorvaSignedOut();
        co_return idToken;
    };
    const LiveGateway gateway = session->gateway();
    try {
        const QString idToken = co_await token(false);
        QCoro::Task<Json> pending = gateway.call(function, data, idToken, maxAnswerBytes);
        co_return co_await std::move(pending);
    } catch (const LiveRefused& refused) {
        if (!refused.unauthenticated())
            throw;
    }
    const QString renewed = co_await token(true);
    QCoro::Task<Json> pending = gateway.call(function, data, renewed, maxAnswerBytes);
    co_return co_await std::move(pending);
}

QCoro::Task<Json> callSignedIn(QPointer<ZorvaAccountSession> session, QString function, Json data,
                               std::chrono::milliseconds timeout, qint64 maxAnswerBytes)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!session)
            throw ZorvaSignedOut();
        try {
            QString token;
            if (attempt == 0)
                token = co_await session->idToken();
            else
                token = co_await session->renewIdToken();
            if (!session)
                throw ZorvaSignedOut();
            const LiveGateway gateway = session->gateway(timeout);
            QCoro::Task<Json> pending = gateway.call(function, data, token, maxAnswerBytes);
            co_return co_await std::move(pending);
        } catch (const LiveRefused& refused) {
            if (!refused.unauthenticated())
                throw;
        }
    }
    if (session)
        co_await session->signOut();
    throw ZorvaSignedOut();
}

} // namespace zorva
