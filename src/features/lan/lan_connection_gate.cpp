#include "features/lan/lan_connection_gate.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>

namespace zorva {

namespace {

// A connection that brought this much has left freed memory worth handing back.
constexpr qint64 kTrimAfterBytes = 64 * 1024;
// What the platform socket takes from the network at a time until a request's
// head is judged: a stranger's flood is never read in much larger pieces.
constexpr qint64 kHeadReadBuffer = 64 * 1024;
// Heads judged and not yet read by the HTTP server: more means a peer that
// pipelines requests without reading their answers.
constexpr qsizetype kMaxMarksWaiting = 32;
// A paired connection that moved a byte either way within this is at work.
constexpr qint64 kMovingMs = 2'000;

QHttpServerRequest::Method lanMethodOf(const QByteArray& name)
{
    using M = QHttpServerRequest::Method;
    static const QHash<QByteArray, M> methods = {
        {"GET", M::Get},   {"PUT", M::Put},         {"DELETE", M::Delete},   {"POST", M::Post},   {"HEAD", M::Head},
        {"OPTIONS", M::Options}, {"PATCH", M::Patch}, {"CONNECT", M::Connect}, {"TRACE", M::Trace},
    };
    return methods.value(name, M::Unknown);
}

std::optional<LanRequestHead> lanParseHead(const QByteArray& bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty())
        return std::nullopt;
    const QList<QByteArray> start = lines[0].trimmed().split(' ');
    if (start.size() != 3 || !start[2].startsWith("HTTP/1."))
        return std::nullopt;
    LanRequestHead head;
    head.method = lanMethodOf(start[0]);
    const QUrl url = QUrl::fromEncoded(start[1]);
    head.path = url.path();
    head.query = QUrlQuery(url);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return std::nullopt;
        head.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    return head;
}

QByteArray lanReason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

} // namespace

QByteArray LanRequestHead::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

std::optional<QString> LanRequestHead::queryValue(const QString& name) const
{
    if (!query.hasQueryItem(name))
        return std::nullopt;
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

// Watches one connection: reads each request's head as it arrives, holds the
// body to what the server allows it, and cuts a connection that stalls.
class LanConnectionGate : public QObject {
public:
    LanConnectionGate(QTcpSocket* socket, QString peer, LanTcpServer* server)
        : QObject(socket), m_socket(socket), m_peer(std::move(peer)), m_server(server)
    {
        const LanGateLimits& limits = server->m_limits;
        m_idle.setSingleShot(true);
        m_idle.setInterval(limits.idle);
        m_deadline.setSingleShot(true);
        connect(&m_idle, &QTimer::timeout, this, &LanConnectionGate::cut);
        connect(&m_deadline, &QTimer::timeout, this, &LanConnectionGate::cut);
        // Connected before the HTTP server's own handler, so what is unread is what this read brought.
        connect(socket, &QTcpSocket::readyRead, this, &LanConnectionGate::onReadyRead);
        connect(socket, &QTcpSocket::bytesWritten, &m_idle, qOverload<>(&QTimer::start));
        connect(socket, &QTcpSocket::bytesWritten, this, [this] { m_moved.start(); });
        m_moved.start();
        connect(socket, &QTcpSocket::disconnected, this, &LanConnectionGate::leave);
        m_idle.start();
        socket->setReadBufferSize(kHeadReadBuffer);
        // A new connection owes its first head as a request owes the rest of one.
        m_deadline.start(limits.head);
        server->m_gates.append(this);
        ++server->m_perAddress[m_peer];
    }
    ~LanConnectionGate() override { leave(); }

    const QString& peer() const { return m_peer; }
    const QTcpSocket* socket() const { return m_socket; }
    LanStanding standing() const { return m_standing; }
    qint64 stillMs() const { return m_moved.elapsed(); }
    bool moving() const { return m_standing == LanStanding::paired && m_moved.elapsed() < kMovingMs; }
    std::optional<int> takeMark(const QString& path)
    {
        if (m_marks.isEmpty())
            return std::nullopt;
        const auto [judgedPath, mark] = m_marks.takeFirst();
        if (judgedPath != path) {
            // The two readings of the stream disagree: none of what is left can be matched.
            m_marks.clear();
            return std::nullopt;
        }
        return mark;
    }
    void detach() { m_server = nullptr; }
    // Bytes received of the body under way and not yet handed on whole.
    qint64 heldBody() const
    {
        if (m_phase == Phase::body || m_phase == Phase::opaque)
            return std::max<qint64>(0, m_bodyLength - m_left);
        return 0;
    }
    void cut()
    {
        m_socket->abort();
        leave();
    }

private:
    enum class Phase { between, head, body, opaque, draining };

    void onReadyRead()
    {
        const qint64 available = m_socket->bytesAvailable();
        if (available <= 0 || !m_server)
            return;
        const QByteArray fresh = m_socket->peek(available);
        m_received += fresh.size();
        m_idle.start();
        m_moved.start();
        const LanGateLimits& limits = m_server->m_limits;
        qsizetype at = 0;
        while (at < fresh.size()) {
            const qsizetype rest = fresh.size() - at;
            switch (m_phase) {
            case Phase::between:
                m_phase = Phase::head;
                m_deadline.start(limits.head);
                [[fallthrough]];
            case Phase::head: {
                const qsizetype held = m_head.size();
                const qsizetype taking = std::min<qsizetype>(rest, limits.headBytes - held);
                m_head.append(fresh.constData() + at, taking);
                const qsizetype end = m_head.indexOf("\r\n\r\n", std::max<qsizetype>(0, held - 3));
                if (end < 0) {
                    if (m_head.size() >= limits.headBytes) {
                        cut();
                        return;
                    }
                    at += taking;
                    break;
                }
                at += end + 4 - held;
                m_head.truncate(end + 4);
                if (!admit(at))
                    return;
                break;
            }
            case Phase::body: {
                const qint64 taking = std::min<qint64>(rest, m_left);
                m_left -= taking;
                at += taking;
                if (m_left == 0) {
                    // Whole: the HTTP server takes it in this same read.
                    giveRoomBack();
                    betweenRequests();
                }
                break;
            }
            case Phase::opaque:
                m_left -= rest;
                at = fresh.size();
                if (m_left < 0) {
                    cut();
                    return;
                }
                break;
            case Phase::draining:
                return;
            }
        }
    }

    // The head is whole: how much body may follow. False when the connection was
    // cut or taken over, and the HTTP server must not read on.
    bool admit(qsizetype headEnd)
    {
        const std::optional<LanRequestHead> head = lanParseHead(m_head);
        m_head.clear();
        if (!head) {
            cut();
            return false;
        }
        const LanGateLimits& limits = m_server->m_limits;
        // The judgement is made and counted here, before anything of the body is
        // seen: the rest of this request depends on the route and the allowance.
        const LanBodyAllowance allowance = m_server->m_judge(*head, m_peer);
        if (allowance.standing != LanStanding::unknown)
            m_standing = allowance.standing;
        const QByteArray chunked = head->header("transfer-encoding");
        const QByteArray declared = head->header("content-length");
        bool known = true;
        const qint64 length = declared.isEmpty() ? 0 : declared.toLongLong(&known);
        if (!known || length < 0) {
            cut();
            return false;
        }
        const auto bodyDeadline = [&limits](qint64 bytes) {
            return limits.head + std::chrono::milliseconds(bytes * 1000 / std::max<qint64>(1, limits.minBodyRate));
        };
        if (!chunked.isEmpty()) {
            // Its end unknown, the body keeps its place for as long as the connection lasts.
            if (!takeRoom(allowance.bytes, allowance.holder)) {
                busy(allowance, headEnd, 0, limits.head);
                return false;
            }
            if (!handOver(head->path, allowance.mark))
                return false;
            // The body's end is the HTTP server's to find: every byte from here counts against it.
            m_phase = Phase::opaque;
            m_left = allowance.bytes;
            m_bodyLength = allowance.bytes;
            m_deadline.start(bodyDeadline(allowance.bytes));
            m_socket->setReadBufferSize(0);
            return true;
        }
        if (length > allowance.bytes) {
            if (allowance.pastIt && length <= std::min(allowance.drainBytes, limits.drainCeiling))
                drainAndAnswer(headEnd, length, *allowance.pastIt, bodyDeadline(length), false);
            else
                cut();
            return false;
        }
        if (!takeRoom(length, allowance.holder)) {
            busy(allowance, headEnd, length, bodyDeadline(length));
            return false;
        }
        if (!handOver(head->path, allowance.mark))
            return false;
        if (length == 0) {
            betweenRequests();
            return true;
        }
        m_phase = Phase::body;
        m_left = length;
        m_bodyLength = length;
        m_deadline.start(bodyDeadline(length));
        // The HTTP server holds the whole request until it ends; its size was allowed above.
        m_socket->setReadBufferSize(0);
        return true;
    }

    // A place in the shared room for a body of `bytes`, when it needs one.
    bool takeRoom(qint64 bytes, const QByteArray& holder)
    {
        if (bytes <= m_server->m_limits.roomFreeBytes)
            return true;
        if (!m_server->takeRoom(bytes, holder))
            return false;
        m_room = bytes;
        m_roomHolder = holder;
        return true;
    }

    void giveRoomBack()
    {
        if (m_room == 0)
            return;
        if (m_server)
            m_server->giveRoom(m_room, m_roomHolder);
        m_room = 0;
        m_roomHolder.clear();
    }

    // No place for the body: the peer is told at once and nothing of it is
    // kept; a body too large to drain, or one with no answer, is cut.
    void busy(const LanBodyAllowance& allowance, qsizetype headEnd, qint64 length, std::chrono::milliseconds deadline)
    {
        ++m_server->m_busyAnswers;
        const LanGateLimits& limits = m_server->m_limits;
        if (allowance.whenBusy && length <= std::min(allowance.drainBytes, limits.drainCeiling))
            drainAndAnswer(headEnd, length, *allowance.whenBusy, deadline, true);
        else
            cut();
    }

    // The HTTP server reads this request: its mark waits for it there.
    bool handOver(const QString& path, int mark)
    {
        if (m_marks.size() >= kMaxMarksWaiting) {
            cut();
            return false;
        }
        m_marks.append({path, mark});
        return true;
    }

    void betweenRequests()
    {
        m_phase = Phase::between;
        m_deadline.stop();
        // Once the HTTP server has taken the request that just ended out of the socket's buffer.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_phase == Phase::between)
                    m_socket->setReadBufferSize(kHeadReadBuffer);
            },
            Qt::QueuedConnection);
    }

    // Takes the connection from the HTTP server: the body is read and dropped as
    // it comes, then the connection closes. The answer goes when the body has
    // ended, or with `answerFirst` at once, so that the peer may stop sending.
    void drainAndAnswer(qsizetype headEnd, qint64 length, LanGateAnswer answer, std::chrono::milliseconds deadline,
                        bool answerFirst)
    {
        m_phase = Phase::draining;
        m_left = length;
        m_answer = std::move(answer);
        m_answerFirst = answerFirst;
        QObject::disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
        if (m_socket->isTransactionStarted())
            m_socket->commitTransaction();
        // What came before the body in this read is the head, already judged.
        m_socket->skip(headEnd);
        connect(m_socket, &QTcpSocket::readyRead, this, &LanConnectionGate::drain);
        m_deadline.start(deadline);
        drain();
    }

    void drain()
    {
        while (m_socket->bytesAvailable() > 0) {
            const qint64 skipped = m_socket->skip(m_socket->bytesAvailable());
            if (skipped <= 0)
                break;
            m_received += skipped;
            m_left -= skipped;
            m_idle.start();
            m_moved.start();
        }
        if (m_answerFirst)
            answerDrained();
        if (m_left > 0 || m_closing)
            return;
        answerDrained();
        m_closing = true;
        m_deadline.stop();
        m_socket->disconnectFromHost();
    }

    void answerDrained()
    {
        if (m_answered)
            return;
        m_answered = true;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_answer.status) + ' ' + lanReason(m_answer.status) +
                           "\r\ncontent-type: " + m_answer.contentType +
                           "\r\ncontent-length: " + QByteArray::number(m_answer.body.size());
        if (m_answer.retryAfterSeconds > 0)
            reply += "\r\nretry-after: " + QByteArray::number(m_answer.retryAfterSeconds);
        reply += "\r\nconnection: close\r\n\r\n" + m_answer.body;
        m_socket->write(reply);
    }

    void leave()
    {
        if (!m_server)
            return;
        giveRoomBack();
        LanTcpServer* server = m_server;
        m_server = nullptr;
        m_idle.stop();
        m_deadline.stop();
        server->forget(this, m_received);
    }

    QTcpSocket* m_socket;
    QString m_peer;
    LanTcpServer* m_server;
    QTimer m_idle;
    QTimer m_deadline;
    QElapsedTimer m_moved;
    LanStanding m_standing = LanStanding::unknown;
    Phase m_phase = Phase::between;
    QByteArray m_head;
    QList<std::pair<QString, int>> m_marks;
    qint64 m_left = 0;
    qint64 m_received = 0;
    LanGateAnswer m_answer;
    bool m_answered = false;
    bool m_answerFirst = false;
    bool m_closing = false;
    // The body under way: its size, and its place in the shared room (0: none).
    qint64 m_bodyLength = 0;
    qint64 m_room = 0;
    QByteArray m_roomHolder;
};

LanTcpServer::LanTcpServer(LanGateLimits limits, LanHeadJudge judge, QObject* parent)
    : QTcpServer(parent), m_limits(limits), m_judge(std::move(judge)), m_resume(new QTimer(this)),
      m_trim(new QTimer(this))
{
    // Out of descriptors, the platform server stops taking connections; it takes them again shortly.
    m_resume->setSingleShot(true);
    m_resume->setInterval(200);
    connect(m_resume, &QTimer::timeout, this, &QTcpServer::resumeAccepting);
    connect(this, &QTcpServer::acceptError, m_resume, qOverload<>(&QTimer::start));
    m_trim->setSingleShot(true);
    m_trim->setInterval(300);
    connect(m_trim, &QTimer::timeout, this, &LanTcpServer::giveMemoryBack);
}

LanTcpServer::~LanTcpServer()
{
    // The sockets, and their gates with them, go with this server's children.
    for (LanConnectionGate* gate : std::as_const(m_gates))
        gate->detach();
    m_gates.clear();
}

void LanTcpServer::cutAll()
{
    const QList<LanConnectionGate*> gates = m_gates;
    for (LanConnectionGate* gate : gates)
        gate->cut();
    const QList<QTcpSocket*> sockets = findChildren<QTcpSocket*>();
    for (QTcpSocket* socket : sockets)
        socket->abort();
}

std::optional<int> LanTcpServer::markOf(const QTcpSocket* socket, const QString& path)
{
    for (LanConnectionGate* gate : std::as_const(m_gates))
        if (gate->socket() == socket)
            return gate->takeMark(path);
    return std::nullopt;
}

LanBodyRoomUse LanTcpServer::bodyRoom() const
{
    LanBodyRoomUse use{.heldBytes = 0, .takenBytes = m_roomTaken, .busyAnswers = m_busyAnswers};
    for (const LanConnectionGate* gate : m_gates)
        use.heldBytes += gate->heldBody();
    return use;
}

bool LanTcpServer::takeRoom(qint64 bytes, const QByteArray& holder)
{
    if (!holder.isEmpty() && m_holders.contains(holder))
        return false;
    if (m_roomTaken + bytes > m_limits.bodyRoom)
        return false;
    m_roomTaken += bytes;
    if (!holder.isEmpty())
        m_holders.insert(holder);
    return true;
}

void LanTcpServer::giveRoom(qint64 bytes, const QByteArray& holder)
{
    m_roomTaken -= bytes;
    if (!holder.isEmpty())
        m_holders.remove(holder);
}

void LanTcpServer::incomingConnection(qintptr handle)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    const auto refuse = [socket] {
        socket->abort();
        delete socket;
    };
    // Descriptors are handed out lowest first: this one's number says how many are in use.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        qint64(handle) + m_limits.descriptorReserve >= qint64(limit.rlim_cur)) {
        refuse();
        return;
    }
    const QString peer = socket->peerAddress().toString();
    const int fromPeer = m_perAddress.value(peer);
    if (fromPeer >= m_limits.maxPerAddress || (m_gates.size() >= m_limits.maxConnections && !makeRoom())) {
        refuse();
        return;
    }
    new LanConnectionGate(socket, peer, this);
    addPendingConnection(socket);
}

bool LanTcpServer::makeRoom()
{
    // 0: misbehaved, 1: never showed the code, 2: paired and idle; m_gates is oldest first.
    const auto rank = [](const LanConnectionGate* gate) {
        switch (gate->standing()) {
        case LanStanding::misbehaved:
            return 0;
        case LanStanding::unknown:
            return 1;
        case LanStanding::paired:
            break;
        }
        return gate->moving() ? 3 : 2;
    };
    LanConnectionGate* chosen = nullptr;
    int chosenRank = 3;
    for (LanConnectionGate* gate : std::as_const(m_gates)) {
        const int its = rank(gate);
        if (its < chosenRank || (its == 2 && chosenRank == 2 && gate->stillMs() > chosen->stillMs())) {
            chosen = gate;
            chosenRank = its;
        }
    }
    if (!chosen)
        return false;
    chosen->cut();
    return m_gates.size() < m_limits.maxConnections;
}

void LanTcpServer::forget(LanConnectionGate* gate, qint64 receivedBytes)
{
    if (!m_gates.removeOne(gate))
        return;
    const auto count = m_perAddress.find(gate->peer());
    if (count != m_perAddress.end() && --count.value() <= 0)
        m_perAddress.erase(count);
    if (receivedBytes > kTrimAfterBytes)
        m_trim->start();
}

void LanTcpServer::giveMemoryBack()
{
#if defined(__GLIBC__)
    // Bodies freed in the heap's middle stay with the process until asked for.
    malloc_trim(0);
#endif
}

} // namespace zorva
