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

} // namespace zorva
