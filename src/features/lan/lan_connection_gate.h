#pragma once
// Every connection to the LAN server passes a gate before the HTTP server keeps
// any of its bytes. The gate reads each request's head itself and asks the server
// how much body that request may bring. The server judges the head there and
// then, so that whatever the peer sees after it (how much it may send, whether
// it is drained or cut, and when) follows from a judgement already made and
// counted, however the request goes on or ends; the judgement is handed back
// with the request when the HTTP server has read it. A body past its allowance
// is cut, or drained unkept and answered. A connection must make progress: a head
// within a few seconds of its first byte, a body at a least rate, nothing at all
// for long between requests. Connections are limited in number, in all and per
// address, and never take the last descriptors of the process. What the server
// holds of unfinished bodies is bounded in all, not only for each: a body past a
// small size needs a place in one room shared by every connection, each holder
// (a joined student's token) has one such body under way at a time, and a body
// that finds no place is answered "busy" at once and drained unkept. A full server
// makes room for a newcomer by cutting, in this order, a connection that
// misbehaved (the oldest first), one that never showed a right code (the oldest
// first), then a paired one that has been idle longest; a paired connection that
// moved data within the last two seconds is never cut to make room.

#include <QByteArray>
#include <QHash>
#include <QHttpServerRequest>
#include <QList>
#include <QSet>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class QTcpSocket;
class QTimer;

namespace zorva {

// The start of a request, read before its body.
struct LanRequestHead {
    QHttpServerRequest::Method method = QHttpServerRequest::Method::Unknown;
    QString path;
    QUrlQuery query;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // The header's value, by name in any case; empty when absent.
    QByteArray header(const QByteArray& name) const;
    std::optional<QString> queryValue(const QString& name) const;
};

// How a connection stands, by what its last judged request showed.
enum class LanStanding {
    unknown,    // no request judged yet, or none that showed anything
    misbehaved, // a route no one serves, a wrong code, a request from an address that waits
    paired,     // the right code
};

// An answer the gate writes itself, after it drained a body it did not keep.
struct LanGateAnswer {
    int status = 413;
    QByteArray contentType = QByteArrayLiteral("application/octet-stream; charset=utf-8");
    QByteArray body = QByteArrayLiteral("request too large");
    // Sent as retry-after when above zero.
    int retryAfterSeconds = 0;
};

// What a request may bring as its body, and what happens to one that brings more:
// drained and answered, or, without an answer or past `drainBytes`, cut.
struct LanBodyAllowance {
    qint64 bytes = 0;
    std::optional<LanGateAnswer> pastIt;
    // The most a body past its allowance may bring and still be drained.
    qint64 drainBytes = 0;
    // What the judge made of the head, handed back with the request it belongs to.
    int mark = 0;
    LanStanding standing = LanStanding::unknown;
    // Who a body needing a place in the shared room is counted against: one
    // such body under way at a time each. Empty: no one in particular.
    QByteArray holder;
    // Written at once when such a body finds no place; without it the connection is cut.
    std::optional<LanGateAnswer> whenBusy;
};

using LanHeadJudge = std::function<LanBodyAllowance(const LanRequestHead& head, const QString& peer)>;

struct LanGateLimits {
    // Between requests, a connection that sends nothing for this long is cut.
    std::chrono::milliseconds idle{30'000};
    // From a new connection, or a request's first byte, to the end of its head.
    std::chrono::milliseconds head{5'000};
    qint64 headBytes = 8 * 1024;
    // A body must average this many bytes a second, after `head` of grace.
    qint64 minBodyRate = 16 * 1024;
    // Past its allowance, a body of at most this much is drained and answered; a larger one is cut.
    qint64 drainCeiling = 16 * 1024 * 1024;
    // A body past this needs a place in the room every connection shares, which
    // holds this much of bodies under way in all.
    qint64 roomFreeBytes = 16 * 1024;
    qint64 bodyRoom = 32 * 1024 * 1024;
    int maxConnections = 256;
    int maxPerAddress = 32;
    // Descriptors of the process never handed to peers.
    int descriptorReserve = 128;
};

// What the server holds of bodies not yet whole, over every connection.
struct LanBodyRoomUse {
    // Bytes received of bodies under way.
    qint64 heldBytes = 0;
    // Places taken in the shared room, by the bodies' declared sizes.
    qint64 takenBytes = 0;
    // Requests answered busy since the server started.
    int busyAnswers = 0;
};

class LanConnectionGate;

// Hands the HTTP server sockets that watch themselves through a gate.
class LanTcpServer : public QTcpServer {
public:
    LanTcpServer(LanGateLimits limits, LanHeadJudge judge, QObject* parent);
    ~LanTcpServer() override;

    void cutAll();
    int connectionCount() const { return int(m_gates.size()); }
    // The mark its head was given, for the request at `path` that the HTTP server
    // read from `socket`; nothing when the gate judged no such head (the request
    // then has to be judged whole).
    std::optional<int> markOf(const QTcpSocket* socket, const QString& path);
    LanBodyRoomUse bodyRoom() const;

protected:
    void incomingConnection(qintptr handle) override;

private:
    friend class LanConnectionGate;
    void forget(LanConnectionGate* gate, qint64 receivedBytes);
    // Cuts one connection, in the order above; false when every one is a paired
    // connection moving data.
    bool makeRoom();
    void giveMemoryBack();
    // A place for a body of `bytes` counted against `holder`; false when the
    // room is full or the holder has a body under way.
    bool takeRoom(qint64 bytes, const QByteArray& holder);
    void giveRoom(qint64 bytes, const QByteArray& holder);

    LanGateLimits m_limits;
    LanHeadJudge m_judge;
    QList<LanConnectionGate*> m_gates;
    QHash<QString, int> m_perAddress;
    QTimer* m_resume = nullptr;
    QTimer* m_trim = nullptr;
    qint64 m_roomTaken = 0;
    QSet<QByteArray> m_holders;
    int m_busyAnswers = 0;
};

} // namespace zorva
