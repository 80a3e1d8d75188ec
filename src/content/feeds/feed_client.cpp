/*
 * Fetches feeds, mirrored files and thumbnails from the content server and keeps copies in one
 * folder for use without a connection. fetch() is the shared path for answers held in memory: it
 * throws one of two failure types, which load(), fetchFile() and fetchThumbnail() turn into their
 * own results. downloadFile() streams to disk instead and reports true or false. Thumbnail fetches
 * also queue for a limited number of places and pause for a while after a connection failure, and
 * both are shared through the client's members.
 */
#include "content/feeds/feed_client.h"

#include "base/atomic_file.h"
#include "content/download/http_exchange.h"
#include "utils/argument_error.h"
#include "utils/build_info.h"
#include "utils/clock.h"
#include "utils/completion.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace zorva {

namespace {

// Why a fetch gave nothing: the server answered wrongly, or there was no answer.
// The line for the log is written where the failure is caught.
struct FeedServerFailure {};
// Thrown when the exchange broke off or took too long. It makes load() report a kept copy as
// offline and makes fetchThumbnail() start its pause; a FeedServerFailure does neither, since the
// server did answer.
struct FeedConnectionFailure {};

// Not owned: whoever installs a client keeps it alive while it is in use. Null selects the
// built-in client.
FeedClient* installedFeedClient = nullptr;

// The text stands between a label and a detail in the log lines, hence the space at both ends.
QString feedNetworkFailureText(http::NetworkKind kind)
{
    switch (kind) {
    case http::NetworkKind::timeout: return QStringLiteral(" timed out: ");
    case http::NetworkKind::tls: return QStringLiteral(" TLS refused: ");
    case http::NetworkKind::protocol: return QStringLiteral(" connection dropped: ");
    case http::NetworkKind::socket: break;
    }
    return QStringLiteral(" unreachable: ");
}

// Looks only at the three bytes a JPEG begins with, which is enough to refuse an HTML error page
// served with status 200. The size test comes first so that the indices exist.
bool feedBytesAreJpeg(const QByteArray& bytes)
{
    return bytes.size() > 3 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xD8 && quint8(bytes[2]) == 0xFF;
}

// A plain GET with the client's user agent and nothing else. The feeds live on the
// content server; no redirect may lead elsewhere.
QNetworkReply* startFeedRequest(http::OwnedExchange& exchange, const QUrl& address)
{
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("ZorvaDoderudaz"));
    // Has to be set before get(), which takes its own copy of the request.
    http::checkEveryRedirect(request);
    exchange.reply = exchange.client->get(request);
    const QString host = address.host();
    // The host is captured by value because redirects arrive after this function has returned. A
    // redirect may change the path but has to stay on https and on the same host.
    http::guardRedirects(exchange.reply, [host](const QUrl& next) {
        return next.scheme() == u"https" && next.host().compare(host, Qt::CaseInsensitive) == 0;
    });
    return exchange.reply;
}

} // namespace

// One of the thumbnail fetch places. Leaving hands the place to the first waiter,
// else frees it.
class HttpFeedClient::Turn {
public:
    // Stands for a place that takeTurn() has already counted or been handed; the constructor
    // counts nothing itself.
    explicit Turn(HttpFeedClient* client) : m_client(client) {}
    // The moved-from turn loses its client, so its destructor does nothing and the place is given
    // back once.
    Turn(Turn&& other) noexcept : m_client(std::exchange(other.m_client, nullptr)) {}
    Turn& operator=(Turn&&) = delete;
    ~Turn()
    {
        if (!m_client)
            return;
        // Handing over leaves m_running unchanged. If the count fell here and the waiter raised it
        // later, a new caller could slip in between and one fetch too many would run.
        if (!m_client->m_waiting.empty()) {
            const std::shared_ptr<Completion> next = m_client->m_waiting.front();
            m_client->m_waiting.pop_front();
            next->complete();
        } else {
            --m_client->m_running;
        }
    }

private:
    HttpFeedClient* m_client;
};


void FeedClient::installInstance(FeedClient* client)
{
    installedFeedClient = client;
}

namespace {
// This build's content server, kept copies under "<application data>/feeds".
HttpFeedClient& builtInFeedClient()
{
    // Built on first use, so a program that installs its own client before asking for one does not
    // create it.
    static HttpFeedClient client(
        QUrl(QString::fromUtf8(buildinfo::contentServer())),
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("feeds")));
    return client;
}
} // namespace

FeedClient& FeedClient::instance()
{
    if (installedFeedClient)
        return *installedFeedClient;
    return builtInFeedClient();
}

// Gives the concrete type, which FeedClient::instance() cannot. An installed client of another
// class fails the cast, and the built-in one is returned although instance() would give the
// installed one.
HttpFeedClient& HttpFeedClient::application()
{
    if (auto* installed = dynamic_cast<HttpFeedClient*>(installedFeedClient))
        return *installed;
    return builtInFeedClient();
}

HttpFeedClient::HttpFeedClient(QUrl root, QString keptFolder, ClientFactory clientFactory, Clock* clock)
    : m_root(std::move(root)), m_keptFolder(std::move(keptFolder)), m_clientFactory(std::move(clientFactory)),
      m_clock(clock)
{
    // An empty factory is replaced once here, so the fetching code can call it without a test.
    if (!m_clientFactory)
        m_clientFactory = [] { return std::make_unique<QNetworkAccessManager>(); };
}

HttpFeedClient::~HttpFeedClient() = default;

QDateTime HttpFeedClient::now() const
{
    return (m_clock ? *m_clock : Clock::system()).now();
}

// An empty root means that no server is set; the empty address tells callers such as thumbnail()
// to do without the network.
QUrl HttpFeedClient::feedFileAddress(const QString& path) const
{
    if (m_root.isEmpty())
        return {};
    return m_root.resolved(QUrl(QStringLiteral("feeds/") + path));
}

bool HttpFeedClient::isMirrored(const QUrl& address) const
{
    if (m_root.isEmpty() || !address.isValid())
        return false;
    const QString prefix = m_root.resolved(QUrl(QStringLiteral("feeds/"))).path();
    // QUrl keeps no port equal to the scheme's default, so 443 written out is no port.
    return address.scheme() == u"https" && address.host().compare(m_root.host(), Qt::CaseInsensitive) == 0 &&
           address.port(443) == m_root.port(443) && !address.hasQuery() && !address.hasFragment() &&
           address.path().startsWith(prefix) && address.path().size() > prefix.size();
}

QString HttpFeedClient::keptFile(FeedName name) const
{
    return QDir(m_keptFolder).filePath(feedWireName(name) + QStringLiteral(".json"));
}

QUrl HttpFeedClient::addressOf(FeedName name) const
{
    if (m_root.isEmpty())
        return {};
    return m_root.resolved(QUrl(QStringLiteral("feeds/") + feedWireName(name) + QStringLiteral(".json")));
}

// A missing file is an ordinary case and is not logged; a damaged one is logged and then treated
// as missing, so load() can go on to its other results.
std::optional<FeedSnapshot> HttpFeedClient::cached(FeedName name) const
{
    const std::optional<QByteArray> bytes = readWholeFile(keptFile(name));
    if (!bytes)
        return std::nullopt;
    try {
        return parseFeedSnapshot(name, *bytes);
    } catch (const FeedFormatError& error) {
        qDebug().noquote() << QStringLiteral("feeds: kept ") + feedWireName(name) + QStringLiteral(" unreadable: ") +
                                  QString::fromStdString(error.what());
        return std::nullopt;
    }
}

// Returns the whole body of a 200 answer or throws, after writing the reason to the log. `label`
// is used only in those log lines.
QCoro::Task<QByteArray> HttpFeedClient::fetch(QUrl address, QString label)
{
    using namespace zorva::http;
    OwnedExchange exchange{m_clientFactory(), nullptr};
    QNetworkReply* reply = startFeedRequest(exchange, address);
    ReplyWait wait(reply);
    // The connect and idle limits only catch a stalled exchange; a server that
    // trickles bytes is cut when the whole exchange has taken too long.
    bool overallPassed = false;
    // Declared after overallPassed, which its slot writes by reference, so the timer is destroyed
    // first and cannot fire into a dead variable.
    QTimer overall;
    overall.setSingleShot(true);
    QObject::connect(&overall, &QTimer::timeout, reply, [reply, &overallPassed] {
        // Set before abort(), which finishes the reply at once: the code that wakes up reads the
        // flag to tell this limit from a real network failure.
        overallPassed = true;
        reply->abort();
    });
    overall.start(m_limits.wholeBody);
    const auto logTooLong = [&label, limit = m_limits.wholeBody] {
        qDebug().noquote() << QStringLiteral("feeds: ") + label + feedNetworkFailureText(NetworkKind::timeout) +
                                  QStringLiteral("no whole answer within ") + QString::number(limit.count()) +
                                  QStringLiteral(" ms");
    };
    QByteArray body;
    int status = 0;
    bool oversize = false;
    try {
        co_await waitForHead(reply, wait, m_limits.connect, m_limits.idle);
        co_await passRedirects(reply, wait);
        // Read after the redirects have been followed, so it is the status of the final answer.
        status = statusOf(reply);
        if (!redirectRefused(reply) && status == 200) {
            QCoro::Task<> reading = readBody(
                reply, wait,
                [&body, &oversize](const QByteArray& chunk) {
                    // The size is tested after each chunk, so the body exceeds the limit by at
                    // most one chunk before the reading stops. The throw ends up in the empty
                    // catch below, and `oversize` carries the reason on.
                    body += chunk;
                    // Stop at once: a hostile answer must not fill the memory.
                    if (body.size() > kMaxSnapshotBytes) {
                        oversize = true;
                        throw FeedServerFailure{};
                    }
                },
                m_limits.idle);
            co_await std::move(reading);
        }
    } catch (const NetworkFailure& failure) {
        // The abort by the overall timer also arrives as a NetworkFailure, whose own text would
        // give a misleading reason.
        if (overallPassed)
            logTooLong();
        else
            qDebug().noquote() << QStringLiteral("feeds: ") + label + feedNetworkFailureText(failure.kind) +
                                      failure.message;
        throw FeedConnectionFailure{};
    } catch (const FeedServerFailure&) {
    }
    // Stopped before the flag is read, so the limit cannot strike once the result is being judged.
    overall.stop();
    if (overallPassed) {
        // Aborted between two waits: the body is cut, whatever was gathered.
        logTooLong();
        throw FeedConnectionFailure{};
    }
    // Tested apart from the status: an oversize answer has status 200, and the test below would
    // let its cut body through.
    if (oversize) {
        qDebug().noquote() << QStringLiteral("feeds: ") + label +
                                  QStringLiteral(" answered more than the most a snapshot weighs");
        throw FeedServerFailure{};
    }
    if (redirectRefused(reply) || status != 200) {
        qDebug().noquote() << QStringLiteral("feeds: ") + label + QStringLiteral(" answered HTTP ") + QString::number(status);
        throw FeedServerFailure{};
    }
    co_return body;
}

// An address outside the mirror is a caller's mistake and throws ArgumentError; a failed fetch is
// an ordinary outcome and gives an empty result.
QCoro::Task<std::optional<QByteArray>> HttpFeedClient::fetchFile(QUrl address)
{
    if (!isMirrored(address))
        throw ArgumentError(QStringLiteral("address"), QStringLiteral("not a mirrored feed file"), address.toString());
    try {
        QCoro::Task<QByteArray> fetching = fetch(address, address.toString());
        co_return co_await std::move(fetching);
    } catch (const FeedServerFailure&) {
    } catch (const FeedConnectionFailure&) {
    }
    co_return std::nullopt;
}

// Succeeds only if exactly expectedBytes arrive and the file is in place. No timer covers the
// whole download, unlike in fetch(): a large file may take as long as it needs while bytes keep
// coming within the idle limit.
QCoro::Task<bool> HttpFeedClient::downloadFile(QUrl address, QString target, qint64 expectedBytes,
                                               std::function<void(double)> progress)
{
    using namespace zorva::http;
    if (!isMirrored(address))
        throw ArgumentError(QStringLiteral("address"), QStringLiteral("not a mirrored feed file"), address.toString());
    const QString label = address.toString();
    // QSaveFile does not create missing folders, so opening it would fail without this.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // A temporary file of this download's own: two downloads of one target never
    // write into each other, and only a whole file is renamed into place.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug().noquote() << QStringLiteral("feeds: ") + target + QStringLiteral(" not written: ") + file.errorString();
        co_return false;
    }
    OwnedExchange exchange{m_clientFactory(), nullptr};
    QNetworkReply* reply = startFeedRequest(exchange, address);
    ReplyWait wait(reply);
    qint64 total = 0;
    bool larger = false;
    bool written = true;
    int status = 0;
    try {
        co_await waitForHead(reply, wait, m_limits.idle, m_limits.idle);
        co_await passRedirects(reply, wait);
        status = statusOf(reply);
        if (!redirectRefused(reply) && status == 200) {
            QCoro::Task<> reading = readBody(
                reply, wait,
                [&](const QByteArray& chunk) {
                    // Counted before the write, so a chunk that goes past the published size does
                    // not reach the file.
                    total += chunk.size();
                    if (total > expectedBytes) {
                        larger = true;
                        throw FeedServerFailure{};
                    }
                    if (file.write(chunk) != chunk.size()) {
                        written = false;
                        throw FeedServerFailure{};
                    }
                    // The second test keeps the division away from zero. The value is a fraction:
                    // 250 of 1000 bytes reports 0.25.
                    if (progress && expectedBytes > 0)
                        progress(double(total) / double(expectedBytes));
                },
                m_limits.idle);
            co_await std::move(reading);
        }
    } catch (const NetworkFailure& failure) {
        qDebug().noquote() << QStringLiteral("feeds: ") + label + feedNetworkFailureText(failure.kind) + failure.message;
        // Discards the temporary file; a target from an earlier download stays as it was.
        file.cancelWriting();
        co_return false;
    } catch (const FeedServerFailure&) {
    }
    if (redirectRefused(reply) || status != 200 || larger || !written) {
        // The two flags are asked before the status, because with either of them set the status is
        // 200 and would explain nothing.
        const QString why = larger      ? QStringLiteral("larger than published")
                            : !written ? QStringLiteral("not written: ") + file.errorString()
                                       : QStringLiteral("HTTP ") + QString::number(status);
        qDebug().noquote() << QStringLiteral("feeds: ") + label + QStringLiteral(" answered ") + why;
        file.cancelWriting();
        co_return false;
    }
    // More bytes than expected have been refused above, so this catches a body that ended early
    // without a network error.
    if (total != expectedBytes) {
        qDebug().noquote() << QStringLiteral("feeds: ") + label + QStringLiteral(" was ") + QString::number(total) +
                                  QStringLiteral(" bytes, not ") + QString::number(expectedBytes);
        file.cancelWriting();
        co_return false;
    }
    // Only here does the target change, by a rename; if that fails, the earlier file is still
    // there.
    if (!file.commit()) {
        qDebug().noquote() << QStringLiteral("feeds: could not keep ") + target + QStringLiteral(": ") + file.errorString();
        co_return false;
    }
    co_return true;
}

// Throws for a name that is not a thumbnail's. thumbnail() calls this first and so has the name
// checked before putting it into a file path.
QUrl HttpFeedClient::thumbnailAddress(const QString& name, bool reciterPhoto) const
{
    if (!isThumbnailName(name))
        throw ArgumentError(QStringLiteral("name"), QStringLiteral("not a thumbnail name"), name);
    return feedFileAddress((reciterPhoto ? QStringLiteral("reciter_photos/") : QStringLiteral("thumbs/")) + name +
                           QStringLiteral(".jpg"));
}

void HttpFeedClient::pruneThumbnails(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const QDateTime cutOff = now().addSecs(-kThumbnailKeepSeconds);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // Age is counted from the last write. A link is left alone, and so is a file dated exactly
        // at the cut-off.
        if (entry.isSymLink() || entry.lastModified() >= cutOff)
            continue;
        if (!QFile::remove(entry.absoluteFilePath())) {
            qDebug().noquote() << QStringLiteral("feeds: kept thumbnails not pruned: could not delete ") +
                                      entry.fileName();
            return;
        }
    }
}

// Waits for one of the thumbnail places. Waiters are served in the order they came, and the
// returned Turn gives the place back when it is destroyed.
QCoro::Task<HttpFeedClient::Turn> HttpFeedClient::takeTurn()
{
    if (m_running >= kThumbnailFetchesAtOnce) {
        // Shared between the queue and this coroutine, so the signal still exists after the
        // finishing fetch has taken it off the queue.
        auto signal = std::make_shared<Completion>();
        m_waiting.push_back(signal);
        // The finishing fetch hands its place over; the count stays as it is.
        co_await waitFor(signal);
    } else {
        ++m_running;
    }
    co_return Turn(this);
}

QCoro::Task<std::optional<QByteArray>> HttpFeedClient::fetchThumbnail(QUrl address)
{
    // Tested after the place was taken, so fetches that were already queued when the connection
    // failed also return at once as their turns come.
    if (m_thumbnailsBlockedUntil && now() < *m_thumbnailsBlockedUntil)
        co_return std::nullopt;
    try {
        QCoro::Task<QByteArray> fetching = fetch(address, address.toString());
        QByteArray bytes = co_await std::move(fetching);
        if (feedBytesAreJpeg(bytes))
            co_return bytes;
        qDebug().noquote() << QStringLiteral("feeds: ") + address.toString() + QStringLiteral(" is not a JPEG");
    } catch (const FeedConnectionFailure&) {
        // A grid of thumbnails must not open one failing connection per card.
        m_thumbnailsBlockedUntil = now().addSecs(kThumbnailBlock.count());
    } catch (const FeedServerFailure&) {
    }
    co_return std::nullopt;
}

// Looks on disk first and goes to the network only when that gives nothing. A thumbnail fetched
// here is returned even if it cannot be stored.
QCoro::Task<std::optional<QByteArray>> HttpFeedClient::thumbnail(QString name, bool reciterPhoto)
{
    const QUrl address = thumbnailAddress(name, reciterPhoto);
    const QString folder = QDir(m_keptFolder).filePath(QStringLiteral("thumbs"));
    if (!m_thumbnailsPruned) {
        // Set before the pruning, so it is tried once per client and not repeated for every
        // thumbnail after a failure.
        m_thumbnailsPruned = true;
        pruneThumbnails(folder);
    }
    const QString file = QDir(folder).filePath(name + QStringLiteral(".jpg"));
    if (QFileInfo::exists(file)) {
        if (std::optional<QByteArray> kept = readWholeFile(file))
            co_return kept;
        qDebug().noquote() << QStringLiteral("feeds: kept thumbnail ") + name + QStringLiteral(" unreadable");
    }
    // Comes after the look on disk: without a server, kept thumbnails are still shown.
    if (address.isEmpty())
        co_return std::nullopt;
    QCoro::Task<Turn> taking = takeTurn();
    // Needs a name: the place is held until this coroutine ends, the write to disk included, while
    // an unnamed result would give it back at once.
    const Turn turn = co_await std::move(taking);
    QCoro::Task<std::optional<QByteArray>> fetching = fetchThumbnail(address);
    std::optional<QByteArray> bytes = co_await std::move(fetching);
    if (!bytes)
        co_return std::nullopt;
    try {
        // Each write goes through a temporary file of its own, so two fetches of one
        // thumbnail never mix their bytes.
        writeFileAtomic(file, *bytes);
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("feeds: could not keep ") + file + QStringLiteral(": ") +
                                  QString::fromStdString(error.what());
    }
    co_return bytes;
}

// A fresh snapshot comes first, then the kept one, and only without either a reason why there is
// nothing. Failures of the exchange or the format do not reach the caller as exceptions.
QCoro::Task<FeedLoad> HttpFeedClient::load(FeedName name)
{
    const QString wire = feedWireName(name);
    // Stays true when there is no address to ask, so a kept copy is then reported as offline.
    bool offline = true;
    const QUrl address = addressOf(name);
    if (address.isValid() && !address.isEmpty()) {
        try {
            QCoro::Task<QByteArray> fetching = fetch(address, wire);
            const QByteArray bytes = co_await std::move(fetching);
            try {
                FeedSnapshot snapshot = parseFeedSnapshot(name, bytes);
                try {
                    // Written only after the bytes have been parsed, so a malformed answer does
                    // not replace a good kept copy.
                    writeFileAtomic(keptFile(name), bytes);
                } catch (const std::exception& error) {
                    // The fresh copy still shows; only the fallback is older.
                    qDebug().noquote() << QStringLiteral("feeds: could not keep ") + keptFile(name) +
                                              QStringLiteral(": ") + QString::fromStdString(error.what());
                }
                co_return FeedFresh{std::move(snapshot)};
            } catch (const FeedFormatError& error) {
                qDebug().noquote() << QStringLiteral("feeds: ") + wire + QStringLiteral(" unreadable: ") +
                                          QString::fromStdString(error.what());
                // The server did answer, so a kept copy shown instead must not be put down to a
                // lost connection.
                offline = false;
            }
        } catch (const FeedServerFailure&) {
            offline = false;
        } catch (const FeedConnectionFailure&) {
            offline = true;
        }
    }
    // Reached only when no fresh snapshot was returned. The kept copy is tried before the reasons
    // below, so one from an earlier run is shown even with no server set.
    if (std::optional<FeedSnapshot> kept = cached(name))
        co_return FeedCached{std::move(*kept), offline};
    if (address.isEmpty())
        co_return FeedNoServer{};
    if (offline)
        co_return FeedOffline{};
    co_return FeedUnavailable{};
}

} // namespace zorva
