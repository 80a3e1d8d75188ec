#include "content/live/account_call.h"

#include "content/live/zorva_account.h"

#include <QRegularExpression>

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
    if (!session)
        throw ZorvaSignedOut();
    co_await session->load();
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
            const LiveGateway gateway = timeout.count() > 0 ? session->gateway(timeout) : session->gateway();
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

std::optional<QString> signedInUid(const QPointer<ZorvaAccountSession>& session)
{
    if (!session)
        return std::nullopt;
    const std::optional<ZorvaAccount> account = session->account();
    if (!account)
        return std::nullopt;
    return account->uid;
}

std::optional<QString> communityCodeIn(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-HJKMNP-Z2-9]{6}$"));
    QString code = text.trimmed().toUpper();
    const qsizetype slash = code.lastIndexOf(u'/');
    if (slash >= 0)
        code = code.mid(slash + 1);
    if (!pattern.match(code).hasMatch())
        return std::nullopt;
    return code;
}

QString refusalReason(const LiveRefused& refused)
{
    const Json& details = refused.details();
    const auto reason = details.is_object() ? details.find("reason") : details.end();
    return reason != details.end() && reason->is_string() ? fromStd(reason->get<std::string>()) : QString();
}

} // namespace zorva
