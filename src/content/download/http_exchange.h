#pragma once
// One HTTP exchange, awaited step by step: the time limits of the connection,
// the response head and each pause in the body, and how an exchange failed
// below the HTTP level. Shared by the content server's and the library's downloads.

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QNetworkRequest>
#include <QUrl>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

namespace zorva::http {

using namespace std::chrono_literals;

constexpr auto kConnectTimeout = 20s;
constexpr auto kIdleTimeout = 45s;

// How one network exchange failed below the HTTP level.
enum class NetworkKind { socket, protocol, timeout, tls };

struct NetworkFailure : std::runtime_error {
    NetworkFailure(NetworkKind kind, const QString& message)
        : std::runtime_error(message.toStdString()), kind(kind), message(message) {}
    NetworkKind kind;
    QString message;
};

NetworkFailure failureOf(QNetworkReply* reply);
int statusOf(QNetworkReply* reply);
bool hasHead(QNetworkReply* reply);

// Wakes a waiting coroutine once per wait when the reply moves on or the time is up.
class ReplyWait : public QObject {
    Q_OBJECT
public:
    explicit ReplyWait(QNetworkReply* reply);

    bool requestSent() const { return m_sent; }

    // False when the time ran out first.
    QCoro::Task<bool> wait(std::chrono::milliseconds timeout);

signals:
    void woke();

private:
    void fire(bool timedOut)
    {
        // A queued resume may still be on its way: never wake the same wait twice.
        if (!m_armed)
            return;
        m_armed = false;
        m_timedOut = timedOut;
        emit woke();
    }

    QTimer m_timer;
    bool m_armed = false;
    bool m_timedOut = false;
    bool m_sent = false;
};

// One request and the client that sent it: on leaving, a request still running
// is aborted and the client goes, however the exchange ended.
struct OwnedExchange {
    std::unique_ptr<QNetworkAccessManager> client;
    QPointer<QNetworkReply> reply;
    ~OwnedExchange()
    {
        if (reply && !reply->isFinished())
            reply->abort();
    }
};

// Makes the request stop at every redirect, so that each hop can be checked.
void checkEveryRedirect(QNetworkRequest& request);
// Lets the reply follow a redirect only when `allowed` accepts the next address;
// any other hop aborts the reply at once and marks it refused.
void guardRedirects(QNetworkReply* reply, std::function<bool(const QUrl&)> allowed);
// Waits past the heads of redirects being followed, until the final answer's
// head is there or the reply ended.
QCoro::Task<> passRedirects(QNetworkReply* reply, ReplyWait& wait);
// The reply was aborted because a redirect led where it may not go.
bool redirectRefused(const QNetworkReply* reply);

// Waits until the response head is there: 20 s to get the request out, then
// 45 s for the head (unless other limits are given). Throws NetworkFailure when
// the exchange failed first.
QCoro::Task<> waitForHead(QNetworkReply* reply, ReplyWait& wait,
                          std::chrono::milliseconds connectTimeout = kConnectTimeout,
                          std::chrono::milliseconds headTimeout = kIdleTimeout);
// Hands over the body chunk by chunk, allowing 45 s (or `idleTimeout`) of silence before each.
QCoro::Task<> readBody(QNetworkReply* reply, ReplyWait& wait, std::function<void(const QByteArray&)> onChunk,
                       std::chrono::milliseconds idleTimeout = kIdleTimeout);

} // namespace zorva::http
