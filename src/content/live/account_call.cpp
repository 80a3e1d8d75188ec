/*
 * Sends cloud function calls with the id token of a signed-in account and sorts out what a refusal
 * means. Both call paths try the held token, then a renewed one if the refusal is
 * "UNAUTHENTICATED"; they differ in that one is bound to a given uid and the other signs the
 * session out after a second such refusal. The session may vanish during any wait, so it is
 * checked again after waiting and before use. Around this sit the mapping of failures to a
 * service's own exceptions and small readers for uids, codes and refusal reasons.
 */
#include "content/live/account_call.h"

#include "content/live/zorva_account.h"

#include <QRegularExpression>

namespace zorva {

// The strings and data are taken by value, so they live in the coroutine across its waits and are
// still there for a second attempt.
QCoro::Task<Json> callAsAccount(ZorvaAccountSession* session, QString uid, QString function, Json data,
                                qint64 maxAnswerBytes)
{
    // The session may go while the call waits (the program quitting): a call
    // without it is a call signed out.
    const QPointer<ZorvaAccountSession> alive(session);
    // This coroutine lambda captures by reference. That holds because it is awaited inside the
    // enclosing coroutine, whose frame keeps the lambda and the captured variables alive.
    const auto token = [&](bool renew) -> QCoro::Task<QString> {
        const auto signedInAs = [&] {
            if (!alive)
                return false;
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
        // Checked again because the account may have changed during the wait: a token asked for
        // under one uid could by now belong to another.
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
        // Falling out of the handler leads to the second attempt, which has to stand below because
        // co_await is not allowed inside a catch block.
        if (!refused.unauthenticated())
            throw;
    }
    // A refusal of this second call goes to the caller as it is, and the session stays signed in.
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
    // Attempt 0 uses the held token, attempt 1 a renewed one. The pointer is tested at the start
    // of each round, as load() or the first call may have outlasted the session.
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
            // Zero or a negative timeout selects the session's default gateway.
            const LiveGateway gateway = timeout.count() > 0 ? session->gateway(timeout) : session->gateway();
            QCoro::Task<Json> pending = gateway.call(function, data, token, maxAnswerBytes);
            co_return co_await std::move(pending);
        } catch (const LiveRefused& refused) {
            if (!refused.unauthenticated())
                throw;
        }
    }
    // Reached when both attempts were refused as unauthenticated. The caller gets ZorvaSignedOut
    // whether or not the session still exists to be signed out.
    if (session)
        co_await session->signOut();
    throw ZorvaSignedOut();
}

void rethrowMapped(const std::exception_ptr& failure, const LiveFailureMap& map)
{
    // Rethrowing lets the handlers pick the entry by exception type. An entry that throws replaces
    // the failure; otherwise the bare `throw` passes the original on. Types without a handler
    // leave untouched. `failure` must not be null.
    try {
        std::rethrow_exception(failure);
    } catch (const ZorvaSignedOut&) {
        if (map.signedOut)
            map.signedOut();
        throw;
    } catch (const LiveOffline&) {
        if (map.offline)
            map.offline();
        throw;
    } catch (const LiveUnavailable&) {
        if (map.unavailable)
            map.unavailable();
        throw;
    } catch (const LiveRefused& refused) {
        if (map.refused)
            map.refused(refused);
        throw;
    }
}

QCoro::Task<Json> callSignedInMapped(QPointer<ZorvaAccountSession> session, QString function, Json data,
                                     LiveFailureMap map, std::chrono::milliseconds timeout, qint64 maxAnswerBytes)
{
    // The failure is mapped by an ordinary function after the coroutine's handler
    // has ended, so no exception is thrown from inside a coroutine's catch block.
    std::exception_ptr failure;
    try {
        QCoro::Task<Json> call = callSignedIn(std::move(session), std::move(function), std::move(data), timeout,
                                              maxAnswerBytes);
        Json answer = co_await std::move(call);
        co_return answer;
    } catch (...) {
        failure = std::current_exception();
    }
    // Never returns, which is why no co_return follows.
    rethrowMapped(failure, map);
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

// "x/ab2cd3 " is trimmed and upper-cased to "X/AB2CD3", then cut to "AB2CD3", which matches. A
// text ending in "/" leaves an empty code and gives nothing.
std::optional<QString> communityCodeIn(const QString& text)
{
    // "\z" matches at the very end alone, where "$" would also accept a line break after the code.
    static const QRegularExpression pattern(QStringLiteral("^[A-HJKMNP-Z2-9]{6}\\z"));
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
    // end() stands for both "no object" and "no such key", so one comparison below covers them
    // before the iterator is read.
    const auto reason = details.is_object() ? details.find("reason") : details.end();
    return reason != details.end() && reason->is_string() ? fromStd(reason->get<std::string>()) : QString();
}

} // namespace zorva
