#pragma once
// content/live/ holds the clients of the makers' online services: the one
// cloud-function gateway below, the per-profile account session with browser
// sign-in, and (later) the services that stand on them.
//
// LiveGateway turns one call of a named cloud function (an HTTPS POST of
// {"data": ...} answered by {"result": ...} or {"error": ...}, the callable
// protocol) into the result object or one of three typed failures. It knows no
// function, no account and no retry policy: the services above it map the three
// failures to their own.

#include "utils/json.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace zorva {

// The base of the three failures; callers catch by kind.
class LiveGatewayException : public std::runtime_error {
public:
    explicit LiveGatewayException(const QString& message);
    QString message() const { return m_message; }
    // "LiveOffline: ..." and so on.
    virtual QString toString() const = 0;

private:
    QString m_message;
};

// No complete exchange took place: no network, refused or cut connection, no
// answer in time, TLS failure, a broken HTTP exchange.
class LiveOffline : public LiveGatewayException {
public:
    using LiveGatewayException::LiveGatewayException;
    QString toString() const override;
};

// This copy of the program names no address for the service, so nothing was
// sent. An offline failure to every caller that does not ask for it by name.
class LiveNoService : public LiveOffline {
public:
    using LiveOffline::LiveOffline;
    QString toString() const override;
};

// The service was reached but gave no usable answer: not JSON, no result, an
// unexpected status, an answer too large, a server-side fault status.
class LiveUnavailable : public LiveGatewayException {
public:
    using LiveGatewayException::LiveGatewayException;
    QString toString() const override;
};

// The function itself refused the request, with the status it named
// ("UNAUTHENTICATED", "PERMISSION_DENIED", ...) and its structured reasons.
class LiveRefused : public LiveGatewayException {
public:
    LiveRefused(QString status, Json details, const QString& message);
    QString status() const { return m_status; }
    // Always an object (empty when the function gave none).
    const Json& details() const { return m_details; }
    bool unauthenticated() const { return m_status == QLatin1String("UNAUTHENTICATED"); }
    QString toString() const override;

private:
    QString m_status;
    Json m_details;
};

class LiveGateway {
public:
    static constexpr qint64 kDefaultAnswerCap = 262144;

    // Makes the HTTP client of one call; the standard one goes through no proxy
    // setting of its own and keeps TLS checks on. Tests pass a client that trusts
    // their own certificate.
    using ClientFactory = std::function<std::unique_ptr<QNetworkAccessManager>()>;

    // `timeout` bounds the connection and the whole exchange of one call.
    LiveGateway(QUrl baseAddress, std::chrono::milliseconds timeout, ClientFactory clients = {});

    // The makers' cloud-functions base and sign-in page: https, path "/", settings
    // of the build (ZORVA_FUNCTIONS_ADDRESS, ZORVA_SIGN_IN_PAGE); empty when the
    // build names none.
    static const QUrl& defaultAddress();
    static const QUrl& signInPage();
    // Whether `address` names a service at all.
    static bool isSet(const QUrl& address) { return address.isValid() && !address.isEmpty(); }

    const QUrl& baseAddress() const { return m_base; }
    std::chrono::milliseconds timeout() const { return m_timeout; }

    // Posts one call of `name` and yields its `result` object. Throws LiveOffline,
    // LiveUnavailable or LiveRefused; LiveNoService, sending nothing, when the base
    // names no service. Without an id token no authorization header
    // is sent at all.
    QCoro::Task<Json> call(QString name, Json data = Json::object(), std::optional<QString> idToken = std::nullopt,
                           qint64 maxAnswerBytes = kDefaultAnswerCap) const;

    // The one place where an answer (its HTTP status and decoded body text) is
    // classified: the result object, or a thrown failure.
    static Json read(const QString& name, int status, const QString& body);

private:
    QUrl m_base;
    std::chrono::milliseconds m_timeout;
    ClientFactory m_clients;
};

} // namespace zorva
