/*
 * Runs a scripted HTTP or HTTPS server on the loopback address and makes the clients and the
 * throwaway certificate that tests use with it. A new connection gets a buffer of its own, which
 * fills until one whole request has come; the request is then recorded, announced by signal and
 * passed to the handler of its path, or to the fallback. The handler's response is sent at once,
 * after a delay or in timed pieces, and the connection is then closed. All of this is driven by
 * signals, so the thread that owns the server must run an event loop.
 */
#include "support/http_test_server.h"

#include <QFile>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace zorva::test {

namespace {
// A status without a case still gets a phrase, "Status", so a test may script any number.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Incremental request parsing state for one connection.
struct Connection : QObject {
    // Holds what has arrived so far, as a request may be spread over several reads.
    QByteArray buffer;
};
} // namespace

HttpResponse HttpResponse::text(int status, const QByteArray& body, const QByteArray& type)
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    response.headers.append({"Content-Type", type});
    return response;
}

// Takes the body first and the status second, the reverse of text().
HttpResponse HttpResponse::json(const QByteArray& body, int status)
{
    return text(status, body, "application/json");
}

namespace {

// Sets the server's certificate as the only trusted one on every request.
class TestServerTrustingClient : public QNetworkAccessManager {
public:
    explicit TestServerTrustingClient(QSslCertificate certificate) : m_certificate(std::move(certificate))
    {
        setProxy(QNetworkProxy::NoProxy);
    }

protected:
    // Requests of every kind pass through this hook, so callers need not set up TLS themselves.
    // The request comes in as const, hence the copy.
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& original, QIODevice* data) override
    {
        QNetworkRequest request(original);
        QSslConfiguration configuration = request.sslConfiguration();
        // Replaces the list of authorities instead of adding to it, so a server with any other
        // certificate is refused.
        configuration.setCaCertificates({m_certificate});
        request.setSslConfiguration(configuration);
        return QNetworkAccessManager::createRequest(operation, request, data);
    }

private:
    QSslCertificate m_certificate;
};

} // namespace

std::unique_ptr<QNetworkAccessManager> directClient()
{
    auto manager = std::make_unique<QNetworkAccessManager>();
    manager->setProxy(QNetworkProxy::NoProxy);
    return manager;
}

std::unique_ptr<QNetworkAccessManager> clientTrusting(const QSslCertificate& certificate)
{
    return std::make_unique<TestServerTrustingClient>(certificate);
}

// The PEM files live in a temporary folder that goes away on return, so both are read into memory
// here. A failure is recorded as a test failure but does not stop the caller, which then gets a
// null certificate or key.
TestCertificate TestCertificate::generate()
{
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
    // waitForFinished is also false when the tool could not start; the exit code is read only once
    // the process has ended.
    const bool done = openssl.waitForFinished(30000) && openssl.exitCode() == 0;
    EXPECT_TRUE(done) << "openssl could not make a certificate: " << openssl.readAllStandardError().toStdString();
    QFile certFile(cert);
    QFile keyFile(key);
    TestCertificate made;
    if (certFile.open(QIODevice::ReadOnly))
        made.certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
    if (keyFile.open(QIODevice::ReadOnly))
        made.key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    EXPECT_FALSE(made.certificate.isNull());
    EXPECT_FALSE(made.key.isNull());
    return made;
}

void TestCertificate::trustInThisProcess() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

HttpTestServer::HttpTestServer(QObject* parent) : QObject(parent), m_server(std::make_unique<QTcpServer>())
{
    m_fallback = [](const HttpRequest&) { return HttpResponse::text(404, "not found"); };
    connect(m_server.get(), &QTcpServer::newConnection, this, &HttpTestServer::onConnection);
    const bool listening = m_server->listen(QHostAddress::LocalHost, 0);
    EXPECT_TRUE(listening) << "the test HTTP server cannot listen on 127.0.0.1";
}

// The listener is built as a QSslServer, because the TLS configuration can only be set on that
// type, and is then kept through the base pointer like the plain one.
HttpTestServer::HttpTestServer(const TestCertificate& tls, QObject* parent) : QObject(parent), m_tls(true)
{
    m_fallback = [](const HttpRequest&) { return HttpResponse::text(404, "not found"); };
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(tls.certificate);
    configuration.setPrivateKey(tls.key);
    server->setSslConfiguration(configuration);
    // A TLS connection is pending only once its handshake is done.
    connect(server.get(), &QTcpServer::pendingConnectionAvailable, this, &HttpTestServer::onConnection);
    m_server = std::move(server);
    const bool listening = m_server->listen(QHostAddress::LocalHost, 0);
    EXPECT_TRUE(listening) << "the test HTTPS server cannot listen on 127.0.0.1";
}

QUrl HttpTestServer::url(const QString& path) const
{
    return url(path, QStringLiteral("127.0.0.1"));
}

QUrl HttpTestServer::url(const QString& path, const QString& host) const
{
    return QUrl(QStringLiteral("%1://%2:%3%4")
                    .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"), host)
                    .arg(port())
                    .arg(path));
}

void HttpTestServer::stop()
{
    // Closing only ends the listening; accepted sockets stay open, so each is aborted below.
    m_server->close();
    for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>())
        socket->abort();
}

void HttpTestServer::serveOn(QThread* thread)
{
    // The listener is no child of ours, so it moves on its own; its connections are its children.
    m_server->moveToThread(thread);
    // Qt does not move an object that has a parent, so this needs a server made without one.
    // Handlers run on the new thread from then on.
    moveToThread(thread);
}

void HttpTestServer::route(const QByteArray& path, Handler handler)
{
    m_routes.insert(path, std::move(handler));
}

// Counts by path alone, whatever the method or query: "/a" and "/a?x=1" both count for "/a".
int HttpTestServer::requestCount(const QByteArray& path) const
{
    int count = 0;
    for (const HttpRequest& request : m_requests)
        count += request.path == path ? 1 : 0;
    return count;
}

void HttpTestServer::onConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto* state = new Connection;
        state->setParent(socket);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, state] {
            state->buffer.append(socket->readAll());
            const qsizetype headerEnd = state->buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QList<QByteArray> lines = state->buffer.left(headerEnd).split('\n');
            HttpRequest request;
            // Missing parts of the request line come out empty instead of failing; an empty path
            // normally ends at the fallback.
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            const QByteArray target = first.value(1);
            const qsizetype question = target.indexOf('?');
            request.path = question < 0 ? target : target.left(question);
            request.query = question < 0 ? QByteArray() : target.mid(question + 1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
            // Without the header the length is 0 and the request is complete at the blank line.
            // With headerEnd 60 and a length of 5, the body starts at 64 and the buffer must hold
            // 69 bytes.
            const qint64 length = request.header("content-length").toLongLong();
            if (state->buffer.size() - (headerEnd + 4) < length)
                return;
            request.body = state->buffer.mid(headerEnd + 4, length);
            // Emptied so that a later read does not parse the same request again.
            state->buffer.clear();
            // Recorded before the signal and the handler, so both find the request in the list,
            // even if its answer is delayed.
            m_requests.append(request);
            emit requestReceived();
            serve(socket, request);
        });
    }
}

void HttpTestServer::serve(QTcpSocket* socket, const HttpRequest& request)
{
    const Handler& handler = m_routes.contains(request.path) ? m_routes[request.path] : m_fallback;
    // The handler runs right away; delayMs holds back only the sending.
    const HttpResponse response = handler(request);
    // The client may hang up before the answer is due, and the socket is then deleted.
    QPointer<QTcpSocket> guard = socket;
    auto send = [guard, response] {
        if (!guard)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
        bool hasLength = false;
        for (const auto& [name, value] : response.headers) {
            head += name + ": " + value + "\r\n";
            hasLength = hasLength || name.toLower() == "content-length";
        }
        // A route may announce a length of its own. Otherwise it is that of the full body: 100
        // bytes with cutAfter 40 announce 100 and send 40.
        if (!hasLength)
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        guard->write(head);
        const QByteArray body = response.cutAfter >= 0 ? response.body.left(response.cutAfter) : response.body;
        if (response.pieceBytes > 0) {
            // As a child of the socket, the timer ends with it. The first piece waits one delay
            // too: 25 bytes in pieces of 10 go out as 10, 10 and 5, and the third tick closes the
            // connection.
            auto* timer = new QTimer(guard);
            auto sent = std::make_shared<qint64>(0);
            QObject::connect(timer, &QTimer::timeout, guard, [guard, timer, sent, body, piece = response.pieceBytes] {
                guard->write(body.mid(*sent, piece));
                *sent += piece;
                if (*sent >= body.size()) {
                    timer->stop();
                    guard->flush();
                    guard->disconnectFromHost();
                }
            });
            timer->start(response.pieceDelayMs);
            return;
        }
        guard->write(body);
        guard->flush();
        // Closes only after the queued bytes are written, so the body is not lost.
        guard->disconnectFromHost();
    };
    // With the socket as context, the delayed call is dropped if the socket is destroyed first.
    if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, socket, send);
    else
        send();
}

} // namespace zorva::test
