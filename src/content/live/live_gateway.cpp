#include "content/live/live_gateway.h"

#include "content/download/http_exchange.h"
#include "utils/build_info.h"
#include "utils/off_thread.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace zorva {

namespace {

// The statuses that say the service itself is in trouble: the caller may try
// again later, but nothing was refused.
bool liveGatewayServerFault(const QString& status)
{
    return status == QLatin1String("UNAVAILABLE") || status == QLatin1String("INTERNAL")
        || status == QLatin1String("UNKNOWN") || status == QLatin1String("DEADLINE_EXCEEDED");
}

// Qt reports an HTTP error status as a reply error too; those answers are read
// like any other. Everything else (socket, proxy, protocol, a body cut short)
// means the exchange itself broke.
bool liveGatewayHttpStatusError(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError)
        return true;
    if (error == QNetworkReply::ContentReSendError)
        return false;
    // Qt files a 400 among the protocol errors; it is the callable protocol's
    // INVALID_ARGUMENT, FAILED_PRECONDITION and OUT_OF_RANGE.
    if (error == QNetworkReply::ProtocolInvalidOperationError)
        return true;
    const int code = int(error);
    return (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError)
        || (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError);
}

// Above this an answer is decoded on a worker: a few megabytes of JSON would hold
// the window for tens of milliseconds, while a small one costs less than the hop.
constexpr qint64 kLiveGatewayWorkerDecodeBytes = 65536;

std::chrono::milliseconds liveGatewayRemaining(const QDeadlineTimer& deadline)
{
    return std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
}

} // namespace

LiveGatewayException::LiveGatewayException(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

QString LiveOffline::toString() const
{
    return QStringLiteral("LiveOffline: ") + message();
}

QString LiveNoService::toString() const
{
    return QStringLiteral("LiveNoService: ") + message();
}

QString LiveUnavailable::toString() const
{
    return QStringLiteral("LiveUnavailable: ") + message();
}

LiveRefused::LiveRefused(QString status, Json details, const QString& message)
    : LiveGatewayException(message), m_status(std::move(status)),
      m_details(details.is_object() ? std::move(details) : Json::object())
{
}

QString LiveRefused::toString() const
{
    return QStringLiteral("LiveRefused(") + m_status + QStringLiteral("): ") + message();
}

LiveGateway::LiveGateway(QUrl baseAddress, std::chrono::milliseconds timeout, ClientFactory clients)
    : m_base(std::move(baseAddress)), m_timeout(timeout), m_clients(std::move(clients))
{
    if (!m_clients)
        m_clients = [] { return std::make_unique<QNetworkAccessManager>(); };
}

const QUrl& LiveGateway::defaultAddress()
{
    static const QUrl address(QString::fromUtf8(buildinfo::functionsAddress()));
    return address;
}

const QUrl& LiveGateway::signInPage()
{
    static const QUrl address(QString::fromUtf8(buildinfo::signInPage()));
    return address;
}

QCoro::Task<Json> LiveGateway::call(QString name, Json data, std::optional<QString> idToken,
                                    qint64 maxAnswerBytes) const
{
    if (!isSet(m_base))
        throw LiveNoService(name + QStringLiteral(": no service is set for this copy"));
    // Copies: the gateway value may be gone before the call ends.
    const QUrl address = m_base.resolved(QUrl(name));
    const std::chrono::milliseconds timeout = m_timeout;

    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=utf-8"));
    if (idToken)
        request.setRawHeader(QByteArrayLiteral("authorization"), QByteArrayLiteral("Bearer ") + idToken->toUtf8());
    // A redirect is an answer like any other: following it would carry the request
    // and its bearer token to an address that is not the function's.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    Json envelope = Json::object();
    envelope["data"] = std::move(data);
    const QByteArray body = jsonBytes(envelope);

    // A client of its own, dropped with any open connection however the call ends.
    http::OwnedExchange exchange{m_clients(), {}};
    QDeadlineTimer deadline(timeout);
    exchange.reply = exchange.client->post(request, body);
    QNetworkReply* reply = exchange.reply;
    http::ReplyWait wait(reply);

    QByteArray answer;
    bool tooLarge = false;
    bool timedOut = false;
    for (;;) {
        if (reply->bytesAvailable() > 0) {
            answer += reply->read(reply->bytesAvailable());
            if (answer.size() > maxAnswerBytes) {
                tooLarge = true;
                reply->abort();
                break;
            }
            continue;
        }
        if (reply->isFinished())
            break;
        const bool woke = co_await wait.wait(liveGatewayRemaining(deadline));
        if (!woke) {
            timedOut = true;
            reply->abort();
            break;
        }
    }
    if (tooLarge)
        throw LiveUnavailable(QStringLiteral("answer too large"));
    if (timedOut)
        throw LiveOffline(name + QStringLiteral(": timed out"));
    if (!http::hasHead(reply) || !liveGatewayHttpStatusError(reply->error()))
        throw LiveOffline(name + QStringLiteral(": ") + http::failureOf(reply).message);
    const int status = http::statusOf(reply);
    if (answer.size() <= kLiveGatewayWorkerDecodeBytes)
        co_return read(name, status, QString::fromUtf8(answer));
    auto decodeWork = [name, status, answer = std::move(answer)] {
        return read(name, status, QString::fromUtf8(answer));
    };
    co_return offThreadValue(co_await offThread(std::move(decodeWork)));
}

Json LiveGateway::read(const QString& name, int status, const QString& body)
{
    const std::optional<Json> decoded = tryParseJson(body.toUtf8());
    const QString httpStatus = QStringLiteral(": HTTP ") + QString::number(status);
    if (!decoded)
        throw LiveUnavailable(name + httpStatus + QStringLiteral(", not JSON"));
    if (!decoded->is_object())
        throw LiveUnavailable(name + httpStatus + QStringLiteral(", not an object"));
    if (status == 200) {
        const auto result = decoded->find("result");
        if (result == decoded->end() || !result->is_object())
            throw LiveUnavailable(name + QStringLiteral(": no result"));
        return *result;
    }
    const auto error = decoded->find("error");
    if (error != decoded->end() && error->is_object()) {
        const auto errorStatus = error->find("status");
        const auto message = error->find("message");
        if (errorStatus != error->end() && errorStatus->is_string() && message != error->end()) {
            const QString statusName = fromStd(errorStatus->get<std::string>());
            const QString text = jsonTextForm(*message);
            if (liveGatewayServerFault(statusName))
                throw LiveUnavailable(name + QStringLiteral(": ") + statusName + QLatin1Char(' ') + text);
            const auto details = error->find("details");
            throw LiveRefused(statusName, details != error->end() ? *details : Json::object(),
                              name + QStringLiteral(": ") + text);
        }
    }
    throw LiveUnavailable(name + httpStatus);
}

} // namespace zorva
