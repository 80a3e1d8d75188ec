/*
 * Turns the signals of a QNetworkReply into waits that a coroutine can loop on. A caller makes one
 * ReplyWait per reply and passes it to waitForHead(), then passRedirects(), then readBody(). Each
 * loop looks at the reply first and sleeps only when there is nothing to do, so a wake without
 * news just goes round again. Failures below HTTP are thrown as NetworkFailure, while a refused
 * redirect is marked on the reply for the caller to look up.
 */
#include "content/download/http_exchange.h"

#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QNetworkRequest>

namespace zorva::http {

// Make this before control returns to the event loop after sending. Signals that arrive between
// waits are dropped by fire(), and only the fact that the request was sent is remembered.
ReplyWait::ReplyWait(QNetworkReply* reply)
{
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { fire(true); });
        connect(reply, &QIODevice::readyRead, this, [this] { fire(false); });
        connect(reply, &QNetworkReply::finished, this, [this] { fire(false); });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { fire(false); });
        connect(reply, &QNetworkReply::requestSent, this, [this] {
            m_sent = true;
            fire(false);
        });
}

QCoro::Task<bool> ReplyWait::wait(std::chrono::milliseconds timeout)
{
    // The flags belong to the object, not to the call, so only one wait may run at a time.
    m_timedOut = false;
    m_armed = true;
    m_timer.start(std::max(timeout, 0ms));
    co_await qCoro(this, &ReplyWait::woke);
    m_timer.stop();
    co_return !m_timedOut;
}

NetworkFailure failureOf(QNetworkReply* reply)
{
    switch (reply->error()) {
    case QNetworkReply::SslHandshakeFailedError:
        return NetworkFailure(NetworkKind::tls, reply->errorString());
    case QNetworkReply::TimeoutError:
        return NetworkFailure(NetworkKind::timeout, QStringLiteral("timed out"));
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        return NetworkFailure(NetworkKind::protocol, reply->errorString());
    // Qt also reports HTTP answers such as 404 as errors, and they would land here as socket
    // failures. Check the status before reading the body.
    default:
        return NetworkFailure(NetworkKind::socket, reply->errorString());
    }
}

int statusOf(QNetworkReply* reply)
{
    // Gives 0 while no head has arrived, as an invalid attribute converts to 0.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool hasHead(QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

static std::chrono::milliseconds remainingOf(const QDeadlineTimer& deadline)
{
    return std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
}

QCoro::Task<> waitForHead(QNetworkReply* reply, ReplyWait& wait, std::chrono::milliseconds connectTimeout,
                          std::chrono::milliseconds headTimeout)
{
    // One deadline spans all wakes: if a signal comes 5 s into a limit of 20 s, the next wait gets
    // 15 s.
    QDeadlineTimer connectDeadline(connectTimeout);
    while (!wait.requestSent() && !hasHead(reply) && !reply->isFinished()) {
        const bool woke = co_await wait.wait(remainingOf(connectDeadline));
        if (!woke)
            throw NetworkFailure(NetworkKind::timeout, QStringLiteral("timed out"));
    }
    QDeadlineTimer headDeadline(headTimeout);
    while (!hasHead(reply) && !reply->isFinished()) {
        const bool woke = co_await wait.wait(remainingOf(headDeadline));
        if (!woke)
            throw NetworkFailure(NetworkKind::timeout, QStringLiteral("timed out"));
    }
    // Any head counts as success here, even a 500; judging the status is left to the caller.
    if (!hasHead(reply))
        throw failureOf(reply);
}

QCoro::Task<> readBody(QNetworkReply* reply, ReplyWait& wait, std::function<void(const QByteArray&)> onChunk,
                       std::chrono::milliseconds idleTimeout)
{
    for (;;) {
        // An aborted reply is closed yet may still count the bytes it had buffered,
        // which read() no longer hands out: reading on would spin for ever.
        if (reply->isOpen() && reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(reply->bytesAvailable());
            if (!chunk.isEmpty()) {
                onChunk(chunk);
                continue;
            }
        }
        // Tested only after the buffer is drained, so bytes that arrived together with the end are
        // still handed over.
        if (reply->isFinished() || !reply->isOpen())
            break;
        const bool woke = co_await wait.wait(idleTimeout);
        if (!woke)
            throw NetworkFailure(NetworkKind::timeout, QStringLiteral("timed out"));
    }
    if (reply->error() != QNetworkReply::NoError)
        throw failureOf(reply);
}


namespace {
constexpr const char* kRefusedProperty = "zorvaRedirectRefused";
} // namespace

void checkEveryRedirect(QNetworkRequest& request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
}

void guardRedirects(QNetworkReply* reply, std::function<bool(const QUrl&)> allowed)
{
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, allowed](const QUrl& next) {
        if (allowed(next)) {
            emit reply->redirectAllowed();
            return;
        }
        // Marked before the abort, because abort() finishes the reply and whatever reacts to that
        // must already find the mark.
        reply->setProperty(kRefusedProperty, true);
        reply->abort();
    });
}

static bool isRedirectStatus(int status)
{
    // Other 3xx codes, such as 304, count as final answers.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The head of a redirect that is being followed is not the answer: wait for the next one.
QCoro::Task<> passRedirects(QNetworkReply* reply, ReplyWait& wait)
{
    while (!redirectRefused(reply) && isRedirectStatus(statusOf(reply)) && !reply->isFinished()) {
        const bool woke = co_await wait.wait(kIdleTimeout);
        if (!woke)
            throw NetworkFailure(NetworkKind::timeout, QStringLiteral("timed out"));
    }
}

bool redirectRefused(const QNetworkReply* reply)
{
    return reply->property(kRefusedProperty).toBool();
}

} // namespace zorva::http
