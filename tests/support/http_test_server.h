#pragma once
// A real HTTP/1.1 server on 127.0.0.1 for network tests, on a free port. Each
// route answers with a scripted response; every request is recorded. Responses
// can be cut short to act out broken connections.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QThread>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <memory>

namespace zorva::test {

struct HttpRequest {
    QByteArray method;
    QByteArray path;   // without the query
    QByteArray query;  // without the "?"
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

struct HttpResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // When >= 0, only this many body bytes are sent before the connection closes
    // (Content-Length still announces the whole body).
    qint64 cutAfter = -1;
    // Delay before the response is sent, in milliseconds.
    int delayMs = 0;
    // When > 0, the body goes out in pieces of this many bytes, one per
    // pieceDelayMs, so a client sees it arrive bit by bit.
    qint64 pieceBytes = 0;
    int pieceDelayMs = 10;

    static HttpResponse text(int status, const QByteArray& body, const QByteArray& type = "text/plain");
    static HttpResponse json(const QByteArray& body, int status = 200);
};

// An HTTP client that goes straight to the test server, whatever proxy the
// environment names.
std::unique_ptr<QNetworkAccessManager> directClient();
// The same, trusting `certificate` alone over https.
std::unique_ptr<QNetworkAccessManager> clientTrusting(const QSslCertificate& certificate);

// A self-signed certificate for "localhost" and 127.0.0.1, made by the openssl
// tool, for a TLS server that the test's clients trust.
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;

    static TestCertificate generate();
    // Adds the certificate to the process's default TLS configuration, so every
    // new request trusts it (and nothing else changes).
    void trustInThisProcess() const;
};

class HttpTestServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit HttpTestServer(QObject* parent = nullptr);
    // An https server with that certificate.
    explicit HttpTestServer(const TestCertificate& tls, QObject* parent = nullptr);

    quint16 port() const { return m_server->serverPort(); }
    QUrl url(const QString& path = QStringLiteral("/")) const;
    // The address under another host name of this machine ("localhost").
    QUrl url(const QString& path, const QString& host) const;
    // Stops listening and drops the connections: the server is gone.
    void stop();
    // Hands the server, its listener and its open connections to another thread's
    // event loop (a benchmark that must not count the server's own work); called
    // on the thread that serves now.
    void serveOn(QThread* thread);

    // Exact path match; a later route for the same path replaces the earlier one.
    void route(const QByteArray& path, Handler handler);
    // Answers paths without a route (404 by default).
    void setFallback(Handler handler) { m_fallback = std::move(handler); }

    QList<HttpRequest> requests() const { return m_requests; }
    int requestCount(const QByteArray& path) const;

signals:
    void requestReceived();

private:
    void onConnection();
    void serve(class QTcpSocket* socket, const HttpRequest& request);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QMap<QByteArray, Handler> m_routes;
    Handler m_fallback;
    QList<HttpRequest> m_requests;
};

} // namespace zorva::test
