#include "features/lan/lan_publish_server.h"

#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "utils/clock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHttpServer>
#include <QHttpServerResponder>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <limits>
#include <variant>

namespace zorva {

namespace {

using LanStatus = QHttpServerResponder::StatusCode;

constexpr qint64 kLanPumpChunk = 64 * 1024;

// Streams a byte range of a file to a socket as the socket drains, so a range
// answer reads only its bytes and a large file is never held in memory.
class LanFilePump : public QObject {
public:
    // `sent` is told the bytes of the file the peer has taken so far (its end
    // offset), at most once an interval and at the end.
    LanFilePump(QTcpSocket* socket, const QString& path, qint64 start, qint64 length,
                std::function<void(qint64)> sent = {})
        : QObject(socket), m_socket(socket), m_start(start), m_length(length), m_remaining(length),
          m_sent(std::move(sent))
    {
        try {
            m_file = openStoredFile(path, Links::Followed);
        } catch (const FileSystemError&) {
            // What took the offered file's place is not served, nor waited on.
            socket->abort();
            return;
        }
        if (!m_file->seek(start)) {
            socket->abort();
            return;
        }
        connect(socket, &QTcpSocket::bytesWritten, this, &LanFilePump::pump);
        pump();
    }

private:
    void pump()
    {
        tellSent();
        while (m_remaining > 0 && m_socket->bytesToWrite() < kLanPumpChunk) {
            const QByteArray chunk = m_file->read(std::min(kLanPumpChunk, m_remaining));
            if (chunk.isEmpty()) {
                // The file shrank under us: the peer sees a short body and retries.
                m_socket->abort();
                return;
            }
            m_remaining -= chunk.size();
            m_socket->write(chunk);
        }
        if (m_remaining == 0 && m_socket->bytesToWrite() == 0) {
            tellSent(true);
            deleteLater();
        }
    }

    void tellSent(bool last = false)
    {
        if (!m_sent || (!last && m_told.isValid() &&
                        m_told.elapsed() < LanPublishServer::kSentNoteIntervalMs))
            return;
        m_told.start();
        // What still waits in the socket (the answer's head too) has not been taken.
        m_sent(std::max(m_start, m_start + m_length - m_remaining - m_socket->bytesToWrite()));
    }

    QTcpSocket* m_socket;
    std::unique_ptr<QFile> m_file;
    qint64 m_start;
    qint64 m_length;
    qint64 m_remaining;
    std::function<void(qint64)> m_sent;
    QElapsedTimer m_told;
};

QByteArray lanHttpDate(const QDateTime& time)
{
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

std::optional<QDateTime> lanParseHttpDate(const QByteArray& text)
{
    const QDateTime parsed =
        QLocale::c().toDateTime(QString::fromLatin1(text).trimmed(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    if (!parsed.isValid())
        return std::nullopt;
    return QDateTime(parsed.date(), parsed.time(), Qt::UTC);
}

QByteArray lanHeader(const QHttpServerRequest& request, const QByteArray& name)
{
    const auto headers = request.headers();
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

qint64 lanRangeNumber(const QString& digits)
{
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? value : std::numeric_limits<qint64>::max();
}

struct LanByteRange {
    qint64 start = 0;
    qint64 length = 0;
};
struct LanWholeFile {};
struct LanUnsatisfiable {};
using LanRangeChoice = std::variant<LanWholeFile, LanByteRange, LanUnsatisfiable>;

LanRangeChoice lanChooseRange(const QByteArray& header, qint64 size)
{
    static const QRegularExpression form(QStringLiteral("^bytes=(\\d*)-(\\d*)\\z"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(header));
    if (header.isEmpty() || !match.hasMatch())
        return LanWholeFile{};
    const QString startText = match.captured(1);
    const QString endText = match.captured(2);
    if (startText.isEmpty() && endText.isEmpty())
        return LanWholeFile{};
    if (startText.isEmpty()) {
        const qint64 suffix = lanRangeNumber(endText);
        if (suffix == 0)
            return LanUnsatisfiable{};
        const qint64 start = std::max<qint64>(0, size - std::min(suffix, size));
        if (start >= size)
            return LanUnsatisfiable{};
        return LanByteRange{start, size - start};
    }
    const qint64 start = lanRangeNumber(startText);
    if (!endText.isEmpty() && lanRangeNumber(endText) < start)
        return LanWholeFile{};
    if (start >= size)
        return LanUnsatisfiable{};
    const qint64 end = endText.isEmpty() ? size - 1 : std::min(lanRangeNumber(endText), size - 1);
    return LanByteRange{start, end - start + 1};
}

const QString kLanCodeParameter = QStringLiteral("code");

} // namespace

std::optional<QString> LanRequest::query(const QString& name) const
{
    const QUrlQuery query(http.url());
    if (!query.hasQueryItem(name))
        return std::nullopt;
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

void LanRouteTable::add(QHttpServerRequest::Methods methods, const QString& path, LanRouteHandler handler,
                        LanBodyRule body)
{
    m_routes.append({methods, path, false, std::move(handler), std::move(body)});
}

void LanRouteTable::addPrefix(QHttpServerRequest::Methods methods, const QString& prefix, LanRouteHandler handler)
{
    m_routes.append({methods, prefix, true, std::move(handler), {}});
}

const LanRouteTable::Route* LanRouteTable::match(QHttpServerRequest::Method method, const QString& path) const
{
    for (const Route& route : m_routes) {
        if (!route.methods.testFlag(method))
            continue;
        if (route.prefix ? (path.size() > route.path.size() && path.startsWith(route.path)) : path == route.path)
            return &route;
    }
    return nullptr;
}

const LanRouteHandler* LanRouteTable::find(QHttpServerRequest::Method method, const QString& path,
                                           QString* tail) const
{
    const Route* route = match(method, path);
    if (!route)
        return nullptr;
    if (tail)
        *tail = route->prefix ? path.mid(route->path.size()) : QString();
    return &route->handler;
}

const LanBodyRule* LanRouteTable::bodyRule(QHttpServerRequest::Method method, const QString& path) const
{
    const Route* route = match(method, path);
    return route ? &route->body : nullptr;
}

namespace lan_reply {

void text(QHttpServerResponder& responder, int status, const QByteArray& body)
{
    responder.write(body, "application/octet-stream; charset=utf-8", static_cast<LanStatus>(status));
}

void json(QHttpServerResponder& responder, const QByteArray& body, int status)
{
    responder.write(body, "application/json; charset=utf-8", static_cast<LanStatus>(status));
}

void badRequest(QHttpServerResponder& responder, const QByteArray& body)
{
    text(responder, 400, body);
}

} // namespace lan_reply

LanPublishServer::LanPublishServer(const Clock& clock, LanServerOptions options, QObject* parent)
    : QObject(parent), m_clock(clock), m_options(std::move(options)), m_guard(clock)
{
}

LanPublishServer::~LanPublishServer()
{
    stopNow();
}

LanBodyRoomUse LanPublishServer::bodyRoom() const
{
    return m_tcp ? m_tcp->bodyRoom() : LanBodyRoomUse{};
}

std::optional<quint16> LanPublishServer::port() const
{
    if (!m_tcp)
        return std::nullopt;
    return m_tcp->serverPort();
}

QCoro::Task<> LanPublishServer::start(QList<LanItem> items, QString code, LanRouteSet* extraRoutes)
{
    if (m_http)
        throw LanServerStateError("a publish session is already running");
    LanRouteTable routes;
    mountPublishing(routes);
    if (extraRoutes)
        extraRoutes->mount(routes);
    auto http = std::make_unique<QHttpServer>();
    const LanGateLimits limits{.idle = m_options.idleLimit,
                               .head = m_options.headLimit,
                               .minBodyRate = m_options.minBodyRate,
                               .roomFreeBytes = m_options.roomFreeBodyBytes,
                               .bodyRoom = m_options.bodyRoomBytes,
                               .maxConnections = m_options.maxConnections,
                               .maxPerAddress = m_options.maxConnectionsPerAddress,
                               .descriptorReserve = m_options.descriptorReserve};
    auto* tcp = new LanTcpServer(
        limits, [this](const LanRequestHead& head, const QString& peer) { return allowBody(head, peer); },
        http.get());
    if (!tcp->listen(m_options.address, m_options.port))
        throw LanSocketError(tcp->errorString().toStdString());
    http->bind(tcp);
    http->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        dispatch(request, responder);
    });
    m_routes = std::move(routes);
    m_items = std::move(items);
    m_code = std::move(code);
    m_guard.clear();
    m_slowedTold = false;
    m_tcp = tcp;
    m_http = std::move(http);
    co_return;
}

QCoro::Task<> LanPublishServer::stop()
{
    stopNow();
    co_return;
}

void LanPublishServer::stopNow()
{
    if (m_tcp) {
        m_tcp->close();
        m_tcp->cutAll();
    }
    m_tcp = nullptr;
    // Sockets may still be inside their own signal handlers.
    if (m_http)
        m_http.release()->deleteLater();
    m_routes = {};
    m_items.clear();
    m_code.clear();
    m_guard.clear();
    m_slowedTold = false;
    m_progress.clear();
    m_heard.clear();
    m_lastSeq.clear();
    m_notedPeers.clear();
    ++m_session;
    emit progress(m_progress);
}

void LanPublishServer::dispatch(const QHttpServerRequest& request, QHttpServerResponder& responder)
{
    QString tail;
    const QString path = request.url().path();
    const LanRouteHandler* handler = m_routes.find(request.method(), path, &tail);
    // Taken whatever the route, so that the next request's mark is next.
    const std::optional<int> mark = m_tcp ? m_tcp->markOf(responder.socket(), path) : std::nullopt;
    if (!handler) {
        lan_reply::text(responder, 404, "Route not found");
        return;
    }
    const LanRequest lanRequest{request, request.remoteAddress().toString(), tail};
    // The gate judged the head as it came; a request it did not see (one that
    // followed a chunked body on its connection) is judged here, once.
    const CodeVerdict verdict = mark && *mark != int(CodeVerdict::noRoute)
                                    ? static_cast<CodeVerdict>(*mark)
                                    : checkCode(lanRequest.peer, lanRequest.query(kLanCodeParameter));
    if (verdict == CodeVerdict::waiting) {
        const qint64 waitMs = std::max<qint64>(1, m_guard.waitFor(lanRequest.peer));
        responder.write("too many wrong pairing codes", {{"content-type", "application/octet-stream; charset=utf-8"},
                                                         {"retry-after", QByteArray::number((waitMs + 999) / 1000)}},
                        LanStatus::TooManyRequests);
        return;
    }
    if (verdict == CodeVerdict::wrong) {
        lan_reply::text(responder, 403, "wrong pairing code");
        return;
    }
    try {
        (*handler)(lanRequest, responder);
    } catch (const std::exception& error) {
        qDebug().noquote() << "lan server:" << request.url().path() << "failed:" << error.what();
        lan_reply::text(responder, 500, "Internal Server Error");
    }
}

LanPublishServer::CodeVerdict LanPublishServer::checkCode(const QString& peer, const std::optional<QString>& code)
{
    // A waiting address's code is not looked at: the answer says only that it waits.
    if (m_guard.waitFor(peer) > 0)
        return CodeVerdict::waiting;
    if (!code || !PairingCode::matches(*code, m_code)) {
        noteWrongCode(peer);
        return CodeVerdict::wrong;
    }
    m_guard.noteRight(peer);
    return CodeVerdict::right;
}

void LanPublishServer::noteWrongCode(const QString& peer)
{
    const bool waited = m_guard.waitFor(peer) > 0;
    m_guard.noteWrong(peer);
    if (!waited && m_guard.waitFor(peer) > 0)
        emit addressLockedOut(peer);
    if (!m_slowedTold && m_guard.isSlowed()) {
        m_slowedTold = true;
        qDebug().noquote() << "lan server: many wrong pairing codes; addresses not yet paired now wait their turn";
        emit pairingSlowed();
    }
}

LanBodyAllowance LanPublishServer::allowBody(const LanRequestHead& head, const QString& peer)
{
    // A route no one serves, or an address that waits, brings a small body at
    // most; one past it is cut before anything of it is kept.
    const LanBodyRule* rule = m_routes.bodyRule(head.method, head.path);
    if (!rule)
        return {.bytes = m_options.requestBytesLimit, .pastIt = std::nullopt, .drainBytes = 0,
                .mark = int(CodeVerdict::noRoute), .standing = LanStanding::misbehaved, .holder = {},
                .whenBusy = std::nullopt};
    const CodeVerdict verdict = checkCode(peer, head.queryValue(kLanCodeParameter));
    if (verdict == CodeVerdict::waiting)
        return {.bytes = m_options.requestBytesLimit, .pastIt = std::nullopt, .drainBytes = 0,
                .mark = int(verdict), .standing = LanStanding::misbehaved, .holder = {}, .whenBusy = std::nullopt};
    // Counted: from here on, what the body may be follows from the route and the
    // token alone, so a right and a wrong code look the same until answered.
    const bool routeSize = rule->bytes > 0 && (!rule->admits || rule->admits(head));
    const bool vouched = rule->vouches && rule->vouches(head);
    LanBodyAllowance allowance{.bytes = routeSize ? rule->bytes : m_options.requestBytesLimit,
                               .pastIt = LanGateAnswer{},
                               .drainBytes = vouched ? std::numeric_limits<qint64>::max() : kUnvouchedDrainBytes,
                               .mark = int(verdict),
                               .standing = verdict == CodeVerdict::right ? LanStanding::paired
                                                                         : LanStanding::misbehaved,
                               .holder = routeSize && rule->holder ? rule->holder(head) : QByteArray(),
                               .whenBusy = LanGateAnswer{.status = 503,
                                                         .contentType = "application/octet-stream; charset=utf-8",
                                                         .body = "busy, try again",
                                                         .retryAfterSeconds = kBusyRetrySeconds}};
    if (verdict == CodeVerdict::wrong) {
        allowance.pastIt = LanGateAnswer{.status = 403,
                                         .contentType = "application/octet-stream; charset=utf-8",
                                         .body = "wrong pairing code",
                                         .retryAfterSeconds = 0};
        allowance.whenBusy = allowance.pastIt;
    } else if (routeSize) {
        allowance.pastIt = rule->pastIt;
    }
    return allowance;
}

void LanPublishServer::mountPublishing(LanRouteTable& routes)
{
    routes.add(QHttpServerRequest::Method::Get, QStringLiteral("/manifest"),
               [this](const LanRequest& request, QHttpServerResponder& responder) {
                   serveManifest(request, responder);
               });
    routes.addPrefix(QHttpServerRequest::Method::Get | QHttpServerRequest::Method::Head, QStringLiteral("/files/"),
                     [this](const LanRequest& request, QHttpServerResponder& responder) {
                         serveFile(request, responder);
                     });
    routes.add(
        QHttpServerRequest::Method::Post, QStringLiteral("/progress"),
        [this](const LanRequest& request, QHttpServerResponder& responder) { takeProgress(request, responder); },
        {.bytes = kProgressBodyLimit, .admits = {}, .pastIt = {.body = "report too large"}, .vouches = {},
         .holder = {}});
}

void LanPublishServer::serveManifest(const LanRequest& request, QHttpServerResponder& responder)
{
    LanSystem system = LanSystem::windows;
    if (const std::optional<QString> asked = request.query(QStringLiteral("system"))) {
        const std::optional<LanSystem> known = lanSystemFromName(*asked);
        if (!known) {
            lan_reply::badRequest(responder, "unknown system");
            return;
        }
        system = *known;
    }
    Json list = Json::array();
    for (const LanItem& item : m_items)
        if (!item.system || *item.system == system)
            list.push_back(item.toJson());
    lan_reply::json(responder, jsonBytes(list));
    noteConnected(request.peer);
}

void LanPublishServer::serveFile(const LanRequest& request, QHttpServerResponder& responder)
{
    const LanItem* found = nullptr;
    for (const LanItem& item : m_items) {
        if (item.id == request.tail && QFileInfo(item.file).isFile()) {
            found = &item;
            break;
        }
    }
    if (!found) {
        lan_reply::text(responder, 404, "unknown item");
        return;
    }
    const QFileInfo info(found->file);
    const QDateTime modified = info.lastModified().toUTC();
    const qint64 size = info.size();

    if (const std::optional<QDateTime> since = lanParseHttpDate(lanHeader(request.http, "if-modified-since"))) {
        const QDateTime wholeSeconds = QDateTime::fromSecsSinceEpoch(modified.toSecsSinceEpoch(), Qt::UTC);
        if (*since >= wholeSeconds) {
            responder.write({{"last-modified", lanHttpDate(modified)}}, LanStatus::NotModified);
            return;
        }
    }

    const LanRangeChoice choice = lanChooseRange(lanHeader(request.http, "range"), size);
    if (std::holds_alternative<LanUnsatisfiable>(choice)) {
        responder.write({{"content-range", "bytes */" + QByteArray::number(size)}},
                        LanStatus::RequestRangeNotSatisfiable);
        return;
    }
    LanByteRange range{0, size};
    bool partial = false;
    if (const auto* chosen = std::get_if<LanByteRange>(&choice)) {
        range = *chosen;
        partial = true;
    }

    responder.writeStatusLine(partial ? LanStatus::PartialContent : LanStatus::Ok);
    responder.writeHeader("last-modified", lanHttpDate(modified));
    responder.writeHeader("accept-ranges", "bytes");
    const QMimeType type = QMimeDatabase().mimeTypeForFile(found->name, QMimeDatabase::MatchExtension);
    if (!type.isDefault())
        responder.writeHeader("content-type", type.name().toLatin1());
    if (partial)
        responder.writeHeader("content-range", "bytes " + QByteArray::number(range.start) + '-' +
                                                   QByteArray::number(range.start + range.length - 1) + '/' +
                                                   QByteArray::number(size));
    responder.writeHeader("content-length", QByteArray::number(range.length));
    responder.writeBody("");
    if (request.http.method() == QHttpServerRequest::Method::Head || range.length == 0)
        return;
    // The teacher sees the download as it goes, whether or not the receiver reports.
    QPointer<LanPublishServer> self(this);
    const quint64 session = m_session;
    const QString peer = request.peer;
    const LanItem item = *found;
    new LanFilePump(responder.socket(), found->file, range.start, range.length,
                    [self, session, peer, item](qint64 sent) {
                        if (self && self->m_session == session)
                            self->noteSent(peer, item, sent);
                    });
}

LanClientProgress* LanPublishServer::entryOf(const QString& peer, const QString& itemId)
{
    for (LanClientProgress& entry : m_progress)
        if (entry.peer == peer && entry.itemId == itemId)
            return &entry;
    return nullptr;
}

void LanPublishServer::noteConnected(const QString& peer)
{
    if (peer.isEmpty() || std::any_of(m_progress.cbegin(), m_progress.cend(),
                                      [&peer](const LanClientProgress& entry) { return entry.peer == peer; }))
        return;
    if (!m_notedPeers.contains(peer) && m_notedPeers.size() >= kMaxReceivers)
        return;
    m_notedPeers.insert(peer);
    m_progress.append({.clientId = {}, .clientName = peer, .itemId = {}, .bytesDone = 0, .bytesTotal = 0,
                       .status = QStringLiteral("connected"), .peer = peer});
    emit progress(m_progress);
}

void LanPublishServer::noteSent(const QString& peer, const LanItem& item, qint64 sent)
{
    if (peer.isEmpty())
        return;
    if (LanClientProgress* known = entryOf(peer, item.id)) {
        // The receiver's own word on installing and done stands.
        if (known->status != u"downloading" || known->bytesDone >= sent)
            return;
        known->bytesDone = sent;
        known->bytesTotal = item.bytes;
        // All of it went: what the receiver makes of it is for its own report to say.
        if (known->clientId.isEmpty() && sent >= item.bytes)
            known->status = QStringLiteral("sent");
    } else if (LanClientProgress* connected = entryOf(peer, QString())) {
        *connected = {.clientId = connected->clientId, .clientName = connected->clientName, .itemId = item.id,
                      .bytesDone = sent, .bytesTotal = item.bytes,
                      .status = sent >= item.bytes ? QStringLiteral("sent") : QStringLiteral("downloading"), .peer = peer};
    } else {
        if (!m_notedPeers.contains(peer) && m_notedPeers.size() >= kMaxReceivers)
            return;
        m_notedPeers.insert(peer);
        // One entry per published item at most for each address.
        QString name = peer;
        for (const LanClientProgress& entry : std::as_const(m_progress))
            if (entry.peer == peer)
                name = entry.clientName;
        m_progress.append({.clientId = {}, .clientName = name, .itemId = item.id, .bytesDone = sent,
                           .bytesTotal = item.bytes,
                           .status = sent >= item.bytes ? QStringLiteral("sent") : QStringLiteral("downloading"),
                           .peer = peer});
    }
    emit progress(m_progress);
}

void LanPublishServer::takeProgress(const LanRequest& request, QHttpServerResponder& responder)
{
    if (request.http.body().size() > kProgressBodyLimit) {
        lan_reply::text(responder, 413, "report too large");
        return;
    }
    // A body that is not JSON at all throws here and is answered 500.
    const Json body = parseJson(request.http.body());
    const auto text = [&body](const char* key) { return body.is_object() ? jsonString(body, key) : std::nullopt; };
    const auto whole = [&body](const char* key) { return body.is_object() ? jsonInt(body, key) : std::nullopt; };
    const std::optional<QString> clientId = text("clientId");
    const std::optional<QString> clientName = text("clientName");
    const std::optional<QString> itemId = text("itemId");
    const std::optional<QString> status = text("status");
    const std::optional<qint64> done = whole("bytesDone");
    const std::optional<qint64> total = whole("bytesTotal");
    if (!clientId || !clientName || !itemId || !status || !done || !total || clientId->size() > kMaxClientIdLength ||
        clientName->size() > kMaxClientNameLength || status->size() > kMaxStatusLength) {
        lan_reply::badRequest(responder);
        return;
    }
    // Only the files of this session have receivers.
    const bool published =
        std::any_of(m_items.cbegin(), m_items.cend(), [&itemId](const LanItem& item) { return item.id == *itemId; });
    if (!published) {
        lan_reply::badRequest(responder, "unknown item");
        return;
    }
    if (!m_heard.contains(*clientId) && m_heard.size() >= kMaxReceivers && !makeRoomForReceiver()) {
        lan_reply::text(responder, 503, "too many receivers");
        return;
    }
    m_heard[*clientId] = Heard{m_clock.nowMs(), ++m_reports};
    // A report older than one already heard for the item (they overtake one another on the
    // network) would turn the tile back: it changes nothing. One without a number is taken.
    if (const std::optional<qint64> seq = whole("seq")) {
        const QString key = *clientId + u'\n' + *itemId;
        if (const auto last = m_lastSeq.constFind(key); last != m_lastSeq.constEnd() && *last >= *seq) {
            lan_reply::text(responder, 200, QByteArray());
            return;
        }
        m_lastSeq.insert(key, *seq);
    }
    LanClientProgress entry{*clientId, *clientName, *itemId, *done, *total, *status, request.peer};
    // The receiver's report takes the place of what the server noted of its address.
    const auto same = [&entry](const LanClientProgress& existing) {
        return existing.clientId == entry.clientId && existing.itemId == entry.itemId;
    };
    const auto noted = [&entry](const LanClientProgress& existing) {
        return existing.clientId.isEmpty() && existing.peer == entry.peer && !entry.peer.isEmpty() &&
               (existing.itemId == entry.itemId || existing.itemId.isEmpty());
    };
    auto place = std::find_if(m_progress.begin(), m_progress.end(), same);
    if (place == m_progress.end())
        place = std::find_if(m_progress.begin(), m_progress.end(), noted);
    if (place != m_progress.end()) {
        // The server's count of a download is ahead of a heartbeat already on its way.
        if (place->clientId.isEmpty() && entry.status == u"downloading")
            entry.bytesDone = std::max(entry.bytesDone, place->bytesDone);
        *place = entry;
    } else {
        m_progress.append(entry);
    }
    // The address's names: what it calls itself.
    for (LanClientProgress& existing : m_progress)
        if (existing.clientId.isEmpty() && existing.peer == entry.peer)
            existing.clientName = entry.clientName;
    m_progress.removeIf([&entry](const LanClientProgress& existing) {
        return existing.clientId.isEmpty() && existing.peer == entry.peer && existing.itemId.isEmpty();
    });
    emit progress(m_progress);
    lan_reply::text(responder, 200, QByteArray());
}

bool LanPublishServer::makeRoomForReceiver()
{
    auto oldest = m_heard.end();
    for (auto it = m_heard.begin(); it != m_heard.end(); ++it)
        if (oldest == m_heard.end() || it->order < oldest->order)
            oldest = it;
    if (oldest == m_heard.end() || m_clock.nowMs() - oldest->atMs < kReceiverSilenceMs)
        return false;
    const QString gone = oldest.key();
    m_heard.erase(oldest);
    m_progress.removeIf([&gone](const LanClientProgress& entry) { return entry.clientId == gone; });
    m_lastSeq.removeIf([&gone](const auto& entry) { return entry.key().startsWith(gone + u'\n'); });
    return true;
}

} // namespace zorva
