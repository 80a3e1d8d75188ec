#pragma once
// The one HTTP server of the local-network features. It carries a publishing
// session (the manifest, the files with byte ranges, the receivers' progress) and,
// through a route set of its own, a live classroom. Every route first checks the
// session's pairing code; an address that keeps sending wrong codes is made to
// wait, and so is every address not yet paired once wrong codes pile up across
// the server. Each connection passes a gate (lan_connection_gate.h): the code is
// checked and counted as soon as a request's head is in, and what the request
// may bring after it depends only on its route and on a joined student's token,
// never on whether the code was right, so no way of ending a request (whole,
// cut, half-sent, chunked without end) tells a code apart unless it was counted.
// Connections are few and must make progress, so a stalled or hostile peer
// cannot hold the server's memory or descriptors. The progress table
// keeps at most kMaxReceivers receivers, each string in a report has a cap, and
// a report must name a published item.

#include "features/lan/lan_connection_gate.h"
#include "features/lan/lan_item.h"
#include "features/lan/pairing_code.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QHash>
#include <QSet>
#include <QHttpServerRequest>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QHttpServer;
class QHttpServerResponder;

namespace zorva {

class Clock;
class LanTcpServer;

// One request as a route handler sees it.
struct LanRequest {
    const QHttpServerRequest& http;
    QString peer; // remote address as text; empty when unknown
    QString tail; // for a prefix route, what follows the prefix
    // The query parameter, decoded; nothing when absent.
    std::optional<QString> query(const QString& name) const;
};

using LanRouteHandler = std::function<void(const LanRequest&, QHttpServerResponder&)>;

// The body a route takes, whatever the code. A zero `bytes` leaves the server's
// small allowance; `admits`, when set, must pass too (a token's check), else the
// small allowance applies. Past it the body is drained and `pastIt` answered
// (the code's answer when it was wrong); a head that `vouches` passes (a joined
// student's token) may have a large body drained, any other only a small one.
// A body past the server's small size takes a place in the room all connections
// share; `holder`, when set on a route that admitted the head, names who it is
// counted against (one such body under way each). Without a place the request is
// answered busy at once (the code's answer when it was wrong).
struct LanBodyRule {
    qint64 bytes = 0;
    std::function<bool(const LanRequestHead&)> admits;
    LanGateAnswer pastIt;
    std::function<bool(const LanRequestHead&)> vouches;
    std::function<QByteArray(const LanRequestHead&)> holder;
};

// The routes of a session, matched by method and path. Every handler runs after
// the pairing-code check; a handler that throws is answered 500.
class LanRouteTable {
public:
    void add(QHttpServerRequest::Methods methods, const QString& path, LanRouteHandler handler,
             LanBodyRule body = {});
    // Matches every path that starts with `prefix` and has more after it.
    void addPrefix(QHttpServerRequest::Methods methods, const QString& prefix, LanRouteHandler handler);

    // Nothing when no route matches.
    const LanRouteHandler* find(QHttpServerRequest::Method method, const QString& path, QString* tail) const;
    const LanBodyRule* bodyRule(QHttpServerRequest::Method method, const QString& path) const;

private:
    struct Route {
        QHttpServerRequest::Methods methods;
        QString path;
        bool prefix = false;
        LanRouteHandler handler;
        LanBodyRule body;
    };
    const Route* match(QHttpServerRequest::Method method, const QString& path) const;
    QList<Route> m_routes;
};

// Routes a session adds beside the publishing ones (the live classroom's).
class LanRouteSet {
public:
    virtual ~LanRouteSet() = default;
    virtual void mount(LanRouteTable& routes) = 0;
};

struct LanServerOptions {
    static constexpr quint16 kPort = 47611;
    QHostAddress address = QHostAddress(QHostAddress::AnyIPv4);
    quint16 port = kPort;
    // Between requests, a connection that neither sends nor takes a byte for this long is cut.
    std::chrono::milliseconds idleLimit{30'000};
    // From a connection's start, or a request's first byte, to the end of its head.
    std::chrono::milliseconds headLimit{5'000};
    // The body a request may bring unless its route takes more and its code is right.
    qint64 requestBytesLimit = 16 * 1024;
    // Bytes a second a body must average once its head is in.
    qint64 minBodyRate = 16 * 1024;
    // A body past `roomFreeBodyBytes` takes a place in a room of `bodyRoomBytes`
    // that every connection shares; a full room answers busy.
    qint64 roomFreeBodyBytes = 16 * 1024;
    qint64 bodyRoomBytes = 32 * 1024 * 1024;
    int maxConnections = 256;
    int maxConnectionsPerAddress = 32;
    // Open files the process keeps for itself, whatever peers ask.
    int descriptorReserve = 128;
};

class LanServerStateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The port could not be bound.
class LanSocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Answers of the publishing routes, written the same way by every route set.
namespace lan_reply {
void text(QHttpServerResponder& responder, int status, const QByteArray& body);
void json(QHttpServerResponder& responder, const QByteArray& body, int status = 200);
void badRequest(QHttpServerResponder& responder, const QByteArray& body = "Bad Request");
} // namespace lan_reply

class LanPublishServer : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxReceivers = 200;
    // How often the bytes sent of one file are told, however fast it goes.
    static constexpr qint64 kSentNoteIntervalMs = 250;
    // A receiver not heard for this long may give its place to a new one.
    static constexpr qint64 kReceiverSilenceMs = 60'000;
    static constexpr qsizetype kProgressBodyLimit = 4096;
    static constexpr qsizetype kMaxClientIdLength = 300;
    static constexpr qsizetype kMaxClientNameLength = 255;
    static constexpr qsizetype kMaxStatusLength = 32;
    // Past its allowance, a body that no token vouches for is drained up to this, else cut.
    static constexpr qint64 kUnvouchedDrainBytes = 64 * 1024;
    // What a busy answer asks the peer to wait before it tries again.
    static constexpr int kBusyRetrySeconds = 1;

    explicit LanPublishServer(const Clock& clock, LanServerOptions options = {}, QObject* parent = nullptr);
    ~LanPublishServer() override;

    // Binds and listens. Throws LanServerStateError when already listening and
    // LanSocketError when the port cannot be bound (the server stays stopped).
    QCoro::Task<> start(QList<LanItem> items, QString code, LanRouteSet* extraRoutes = nullptr);
    // Cuts every open connection, clears the progress table and publishes it empty.
    QCoro::Task<> stop();
    void stopNow();

    bool isListening() const { return m_http != nullptr; }
    std::optional<quint16> port() const;
    const QList<LanClientProgress>& progressTable() const { return m_progress; }
    const PairingGuard& guard() const { return m_guard; }
    // What the server holds of bodies under way; all zero when stopped.
    LanBodyRoomUse bodyRoom() const;

signals:
    // The whole progress table after every change, in table order.
    void progress(const QList<LanClientProgress>& snapshot);
    // Once a session: wrong codes passed the server-wide limit, and every address
    // not yet paired now waits its turn.
    void pairingSlowed();
    // An address sent so many wrong codes that it now waits before it may try again.
    void addressLockedOut(const QString& peer);

private:
    enum class CodeVerdict { noRoute, waiting, wrong, right };
    void dispatch(const QHttpServerRequest& request, QHttpServerResponder& responder);
    // How much body a request may bring, judged on its head, where its code is checked and counted.
    LanBodyAllowance allowBody(const LanRequestHead& head, const QString& peer);
    // Checks a code and counts it against the address and the server.
    CodeVerdict checkCode(const QString& peer, const std::optional<QString>& code);
    void noteWrongCode(const QString& peer);
    void mountPublishing(LanRouteTable& routes);
    void serveManifest(const LanRequest& request, QHttpServerResponder& responder);
    void serveFile(const LanRequest& request, QHttpServerResponder& responder);
    // What the server itself sees of a receiver before (or without) its reports:
    // an address that read the list, and the bytes of a file sent to it.
    void noteConnected(const QString& peer);
    void noteSent(const QString& peer, const LanItem& item, qint64 sent);
    LanClientProgress* entryOf(const QString& peer, const QString& itemId);
    void takeProgress(const LanRequest& request, QHttpServerResponder& responder);
    // Frees a place for a new receiver: the one heard longest ago, when silent long enough.
    bool makeRoomForReceiver();

    const Clock& m_clock;
    LanServerOptions m_options;
    PairingGuard m_guard;
    std::unique_ptr<QHttpServer> m_http;
    LanTcpServer* m_tcp = nullptr;
    LanRouteTable m_routes;
    QList<LanItem> m_items;
    QString m_code;
    QList<LanClientProgress> m_progress;
    // When each receiver was last heard, and in which order.
    struct Heard {
        qint64 atMs = 0;
        quint64 order = 0;
    };
    QHash<QString, Heard> m_heard;
    // The number of the last report taken, by receiver and item (bounded as m_heard is).
    QHash<QString, qint64> m_lastSeq;
    quint64 m_reports = 0;
    // Addresses the server noted on its own, at most kMaxReceivers.
    QSet<QString> m_notedPeers;
    // A new number each stop, so that a transfer of an ended session notes nothing.
    quint64 m_session = 0;
    bool m_slowedTold = false;
};

} // namespace zorva
