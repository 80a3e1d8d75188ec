/*
 * Downloads small signed documents into memory and large files to disk, accepting a large file
 * only when its length and SHA-256 match the target. A large fetch looks for a finished file,
 * checks the free space, then runs attempts that extend or rewrite a partial file while one
 * running hash follows its bytes. The type an attempt throws decides what comes next: a pause and
 * another try, or the end of the fetch. The fetching coroutines share one settings object, and the
 * caller's token ties a cancel to the request in flight.
 */
#include "content/download/content_downloader.h"

#include "base/atomic_file.h"
#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "base/file_writer.h"
#include "content/content_catalog.h"
#include "content/download/http_exchange.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>


namespace zorva {

namespace {
using namespace std::chrono_literals;
using namespace http;

// Files are hashed in pieces of this size, so memory use does not grow with the file.
constexpr qint64 kHashChunk = 1024 * 1024;
const QByteArray kUserAgent = "ZorvaDoderudaz";

// A transient failure of one attempt; restart asks for the partial file to go.
struct RetryAttempt : std::runtime_error {
    RetryAttempt(const QString& reason, bool restart)
        : std::runtime_error(reason.toStdString()), reason(reason), restart(restart) {}
    QString reason;
    bool restart;
};

// Maps a network failure to the reason callers see. A timeout, socket or protocol failure counts
// as offline, while a TLS failure counts as server, because a host did answer.
DownloadException asDownloadException(const NetworkFailure& failure)
{
    switch (failure.kind) {
    case NetworkKind::timeout: return DownloadException(DownloadFailure::offline, QStringLiteral("timed out"));
    case NetworkKind::tls: return DownloadException(DownloadFailure::server, QStringLiteral("TLS: ") + failure.message);
    case NetworkKind::socket:
    case NetworkKind::protocol: break;
    }
    return DownloadException(DownloadFailure::offline, failure.message);
}

DownloadException noServerFailure()
{
    return DownloadException(DownloadFailure::noServer, QStringLiteral("no content server is set in this build"));
}

QNetworkRequest requestFor(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    // Exact bytes are counted and hashed, so nothing may be decoded on the way.
    request.setRawHeader("Accept-Encoding", "identity");
    // Skips any cached copy, so what is measured and hashed comes from the server on this request.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return request;
}

// Every exchange ends with its request aborted and its client gone, however it ended.
struct Exchange {
    explicit Exchange(std::unique_ptr<QNetworkAccessManager> manager) : client(std::move(manager)) {}
    // Runs before the members are destroyed, so the abort still finds its client alive. The token
    // is let go first: a cancel during the pause between attempts then only sets its flag.
    ~Exchange()
    {
        if (token)
            token->unbind();
        if (reply && !reply->isFinished())
            reply->abort();
    }
    std::unique_ptr<QNetworkAccessManager> client;
    QPointer<QNetworkReply> reply;
    DownloadCancelToken* token = nullptr;
};

bool rangeStartsAt(QNetworkReply* reply, qint64 offset, qint64 total)
{
    // Anchored, so the whole value has to match: a range without "/total" is refused, and so is a
    // missing header, which reads as empty.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("bytes ([0-9]+)-([0-9]+)/([0-9]+|\\*)")));
    const QString value = QString::fromLatin1(reply->rawHeader("Content-Range")).trimmed();
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    // A number too large for 64 bits clears ok and is refused like a wrong offset.
    const qint64 first = match.captured(1).toLongLong(&ok);
    if (!ok || first != offset)
        return false;
    const QString last = match.captured(3);
    // With "*" the server does not state the total. The end of the range is not compared either;
    // the byte count kept while reading settles how much really came.
    return last == QLatin1String("*") || last.toLongLong(&ok) == total;
}

// Invariant: the hash covers exactly the first hashedBytes bytes of the partial file. catchUp
// restores this whenever the file and the hash have drifted apart, for instance when a file from
// an earlier run is resumed.
struct RunningHash {
    // Held by pointer because a QCryptographicHash cannot be copied; catchUp swaps in a whole new
    // one.
    std::shared_ptr<QCryptographicHash> hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    qint64 hashedBytes = 0;

    void add(const QByteArray& bytes)
    {
        hash->addData(bytes);
        hashedBytes += bytes.size();
    }
    // Lower-case hex. It is compared with the target's sha256 as plain text, so that one has to be
    // lower case too.
    QString digest() const { return QString::fromLatin1(hash->result().toHex()); }
};

// Feeds the first `length` bytes of a file into a new hash, on a worker.
// Nothing on success, else why the file could not be read.
std::optional<QString> hashPrefix(const QString& path, qint64 length, QCryptographicHash* hash)
{
    std::unique_ptr<QFile> file;
    try {
        file = openStoredFile(path);
    } catch (const FileSystemError& error) {
        // The failure leaves the worker as a value, and the awaiting coroutine turns it back into
        // a FileSystemError.
        return error.reason();
    }
    qint64 left = length;
    while (left > 0) {
        const QByteArray chunk = file->read(std::min(left, kHashChunk));
        // An empty chunk with bytes still due is either a read error or a file shorter than
        // length. Without this return the loop would never end, as left would stop shrinking.
        if (chunk.isEmpty())
            return file->error() != QFileDevice::NoError ? file->errorString() : QStringLiteral("ended early");
        hash->addData(chunk);
        left -= chunk.size();
    }
    return std::nullopt;
}

// Makes the running hash follow exactly the first `length` bytes of the partial
// file; rebuilt from disk only when it does not already.
QCoro::Task<> catchUp(RunningHash& running, QString partial, qint64 length)
{
    // The usual case after an unbroken transfer: every byte was hashed as it arrived, so the disk
    // is not read again.
    if (running.hashedBytes == length)
        co_return;
    // A separate hash is filled first and takes over only on success, so a failed read leaves the
    // old hash and its count matching each other. Resuming 120000 bytes with nothing hashed yet
    // reads those 120000 bytes here.
    auto fresh = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    QFuture<std::optional<QString>> work = QtConcurrent::run(hashPrefix, partial, length, fresh.get());
    const std::optional<QString> failure = co_await work;
    if (failure)
        throw FileSystemError(partial, *failure);
    running.hash = fresh;
    running.hashedBytes = length;
}

QCoro::Task<QString> sha256OfFile(QString path)
{
    auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    // The size is taken once, before the worker starts; a file that shrinks meanwhile ends as
    // "ended early" instead of giving the digest of fewer bytes.
    QFuture<std::optional<QString>> work = QtConcurrent::run(hashPrefix, path, QFileInfo(path).size(), hash.get());
    const std::optional<QString> failure = co_await work;
    if (failure)
        throw FileSystemError(path, *failure);
    co_return QString::fromLatin1(hash->result().toHex());
}

// A missing file counts as 0 bytes, so a fetch without a partial file is simply a resume from
// offset 0.
qint64 lengthOf(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

void removeFile(const QString& path)
{
    // exists() follows links and is false for a dangling one, hence the separate link test.
    // Removing a link deletes the link and not what it points to, and a path with nothing there is
    // no error.
    if (QFileInfo(path).isSymLink() || QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.remove())
            throw FileSystemError(path, file.errorString());
    }
}
} // namespace

QString toName(DownloadFailure failure)
{
    switch (failure) {
    case DownloadFailure::offline: return QStringLiteral("offline");
    case DownloadFailure::server: return QStringLiteral("server");
    case DownloadFailure::storage: return QStringLiteral("storage");
    case DownloadFailure::insufficientSpace: return QStringLiteral("insufficientSpace");
    case DownloadFailure::integrity: return QStringLiteral("integrity");
    case DownloadFailure::noServer: return QStringLiteral("noServer");
    }
    // Reached only by a value outside the enum, which gives an empty name.
    return {};
}

// what() carries both parts, as in "DownloadException(server: HTTP 503)", while message() keeps
// the bare text.
DownloadException::DownloadException(DownloadFailure failure, const QString& message)
    : std::runtime_error(("DownloadException(" + toName(failure) + ": " + message + ")").toStdString())
    , m_failure(failure)
    , m_message(message)
{
}

void DownloadCancelToken::cancel()
{
    // Set before the abort, because abort() can signal the end of the reply at once, and whoever
    // then wakes must already see the token as cancelled to report a cancel and not a network
    // failure.
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

void DownloadCancelToken::bind(QNetworkReply* reply)
{
    // The pointer follows the newest attempt. A token cancelled before the request was made still
    // takes effect here.
    m_reply = reply;
    if (m_cancelled && reply)
        reply->abort();
}

// Settings used by the running coroutines. Each public fetch keeps its own shared pointer to them,
// so a suspended fetch does not depend on the ContentDownloader object staying alive.
struct ContentDownloader::Shared {
    QString folder;
    // Remote paths are resolved against this as relative URLs, which replaces whatever follows its
    // last slash; a root with a folder in it therefore has to end in a slash.
    QUrl root;
    std::chrono::milliseconds retryDelay;
    ClientFactory clientFactory;
    FreeBytes freeBytes;
    // Not owned: the clock has to outlive the running fetches as well as the downloader.
    Clock* clock;

    QCoro::Task<QByteArray> fetchSmall(QUrl address, qint64 maxBytes);
    QCoro::Task<> transfer(DownloadTarget target, QString partial, RunningHash& running, DownloadCancelToken& token,
                           Progress progress);
    QCoro::Task<> checkSpace(DownloadTarget target, QString partial) const;
};

// Shared is filled by position, so the order of its fields and of these values has to stay the
// same.
ContentDownloader::ContentDownloader(QString folder, QUrl root, std::chrono::milliseconds retryDelay,
                                     ClientFactory clientFactory, FreeBytes freeBytes, Clock& clock)
    : m_shared(std::make_shared<Shared>(
          Shared{std::move(folder), std::move(root), retryDelay, std::move(clientFactory), std::move(freeBytes), &clock}))
{
}

const QString& ContentDownloader::folder() const
{
    return m_shared->folder;
}

ContentDownloader::ClientFactory ContentDownloader::standardClientFactory()
{
    return [] { return std::make_unique<QNetworkAccessManager>(); };
}

DownloadFailure ContentDownloader::failureForOsError(int code)
{
    // A full volume and an exhausted quota both mean there is no room left.
    if (isNoSpaceError(code))
        return DownloadFailure::insufficientSpace;
    // Any other code lands here, 0 included.
    return DownloadFailure::storage;
}

// Makes one attempt, without retries, and accepts nothing but status 200. Leaving by an exception
// destroys the exchange, which aborts whatever is still arriving.
QCoro::Task<QByteArray> ContentDownloader::Shared::fetchSmall(QUrl address, qint64 maxBytes)
{
    if (root.isEmpty())
        throw noServerFailure();
    Exchange exchange(clientFactory());
    exchange.reply = exchange.client->get(requestFor(address));
    QNetworkReply* reply = exchange.reply;
    ReplyWait wait(reply);
    std::optional<NetworkFailure> failure;
    QByteArray body;
    try {
        co_await waitForHead(reply, wait);
        const int status = statusOf(reply);
        if (status != 200)
            throw DownloadException(DownloadFailure::server,
                                    QStringLiteral("HTTP %1 for %2").arg(status).arg(address.toString()));
        QCoro::Task<> reading = readBody(reply, wait, [&](const QByteArray& chunk) {
            body += chunk;
            // Checked after each chunk, so an endless answer is stopped early without relying on a
            // declared length. A body of exactly maxBytes is accepted.
            if (body.size() > maxBytes)
                throw DownloadException(DownloadFailure::server,
                                        QStringLiteral("%1 exceeds %2 bytes").arg(address.toString()).arg(maxBytes));
        });
        co_await std::move(reading);
    } catch (const NetworkFailure& error) {
        failure = error;
    }
    if (failure)
        throw asDownloadException(*failure);
    co_return body;
}

QCoro::Task<SignedDocument> ContentDownloader::fetchSigned(QString path, QString signaturePath, qint64 maxBytes)
{
    std::shared_ptr<Shared> d = m_shared;
    // Both requests are in flight together; each failure is kept so neither task is left unawaited.
    QCoro::Task<QByteArray> bodyTask = d->fetchSmall(d->root.resolved(QUrl(path)), maxBytes);
    QCoro::Task<QByteArray> signatureTask = d->fetchSmall(d->root.resolved(QUrl(signaturePath)), kSignatureCap);
    SignedDocument document;
    std::exception_ptr bodyError;
    std::exception_ptr signatureError;
    try {
        document.body = co_await std::move(bodyTask);
    } catch (...) {
        bodyError = std::current_exception();
    }
    try {
        document.signature = co_await std::move(signatureTask);
    } catch (...) {
        signatureError = std::current_exception();
    }
    // When both requests failed, the body's failure is the one reported.
    if (bodyError)
        std::rethrow_exception(bodyError);
    if (signatureError)
        std::rethrow_exception(signatureError);
    co_return document;
}

QCoro::Task<SignedDocument> ContentDownloader::fetchCatalog()
{
    // The cap is 4194304 bytes, and a catalog of exactly that size still passes.
    return fetchSigned(QStringLiteral("catalog.json"), QStringLiteral("catalog.json.sig"), 4 * 1024 * 1024);
}

QCoro::Task<> ContentDownloader::Shared::checkSpace(DownloadTarget target, QString partial) const
{
    // Without a way to ask, or without an answer below, the check is skipped and the fetch goes
    // on.
    if (!freeBytes)
        co_return;
    QCoro::Task<std::optional<qint64>> asking = freeBytes(folder);
    const std::optional<qint64> free = co_await std::move(asking);
    if (!free)
        co_return;
    // Room for the partial file and the finished file side by side, and a margin.
    const qint64 need = 2 * target.bytes - lengthOf(partial) + kSpaceMargin;
    // For a 300000-byte target with 1000 bytes already on disk, need is 600000 - 1000 + 268435456
    // = 269034456. Exactly that much free space is enough.
    if (*free < need)
        throw DownloadException(DownloadFailure::insufficientSpace,
                                QStringLiteral("needs %1 bytes, %2 free").arg(need).arg(*free));
}

// Runs one attempt. Returning normally means only that the partial file has reached the target's
// length; completeAndIntact judges its bytes. Failures leave as RetryAttempt, NetworkFailure or
// FileSystemError, which fetchTarget sorts, or as DownloadException, which ends the fetch at once.
QCoro::Task<> ContentDownloader::Shared::transfer(DownloadTarget target, QString partial, RunningHash& running,
                                                  DownloadCancelToken& token, Progress progress)
{
    qint64 offset = lengthOf(partial);
    // Longer than the target can never become right, so 300005 bytes for a 300000-byte target are
    // dropped and the download starts at 0.
    if (offset > target.bytes) {
        removeFile(partial);
        offset = 0;
    }
    // Nothing is left to ask for. A range starting at the very end of the file could not be
    // satisfied by the server.
    if (offset == target.bytes)
        co_return;

    Exchange exchange(clientFactory());
    QNetworkRequest request = requestFor(root.resolved(QUrl(target.remotePath)));
    if (offset > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(offset) + '-');
    exchange.reply = exchange.client->get(request);
    exchange.token = &token;
    QNetworkReply* reply = exchange.reply;
    ReplyWait wait(reply);
    token.bind(reply);

    co_await waitForHead(reply, wait);
    const int status = statusOf(reply);
    // The specific statuses are tested before the general refusal below, which would otherwise
    // make 416, 429 and the 5xx answers final. Here the partial file itself is at odds with the
    // server, so it has to go.
    if (status == 416)
        throw RetryAttempt(QStringLiteral("range not satisfiable"), true);
    // The server is only busy or failing for now; the partial file stays and the next attempt
    // resumes it.
    if (status == 429 || status >= 500)
        throw RetryAttempt(QStringLiteral("HTTP %1").arg(status), false);
    if (status != 200 && status != 206)
        throw DownloadException(DownloadFailure::server, QStringLiteral("HTTP %1 for %2").arg(status).arg(target.fileName));
    // Appending bytes from another offset would spoil the file. A 206 to a request without a range
    // is held to offset 0 in the same way.
    if (status == 206 && !rangeStartsAt(reply, offset, target.bytes))
        throw RetryAttempt(QStringLiteral("the server resumed from the wrong offset"), true);

    // A 200 answer carries the whole file, whatever was asked for.
    const qint64 start = status == 206 ? offset : 0;
    // Done before the new bytes are added, so the hash takes in the kept prefix first and the
    // arriving chunks after it.
    QCoro::Task<> catchingUp = catchUp(running, partial, start);
    co_await std::move(catchingUp);
    FileWriter file(partial, status == 206 ? FileWriter::Mode::append : FileWriter::Mode::truncate);
    // The first report gives the real starting point: 120000 on a resume, or 0 when the server
    // sent the whole file instead.
    if (progress)
        progress(start, target.bytes);
    qint64 count = start;
    QCoro::Task<> reading = readBody(reply, wait, [&](const QByteArray& chunk) {
        // Counted and checked before writing, so the chunk that would pass the target's length
        // never reaches the file.
        count += chunk.size();
        if (count > target.bytes)
            throw DownloadException(DownloadFailure::integrity, target.fileName + QStringLiteral(" is larger than the catalog says"));
        // Written first and hashed second: a chunk whose write throws is not counted as hashed.
        file.write(chunk);
        running.add(chunk);
        if (progress)
            progress(count, target.bytes);
    });
    co_await std::move(reading);
    // Closed before this returns, because the caller next measures the file by its path and
    // renames it.
    file.close();
    if (count < target.bytes)
        throw RetryAttempt(QStringLiteral("connection closed at %1 of %2 bytes").arg(count).arg(target.bytes), false);
}

namespace {
// The finished file when it is already there and intact; a damaged one is deleted.
QCoro::Task<bool> keepFinished(QString finished, DownloadTarget target)
{
    if (!QFileInfo(finished).isFile())
        co_return false;
    // The size is compared first, so a file of the wrong length is rejected without hashing it.
    if (QFileInfo(finished).size() == target.bytes) {
        QCoro::Task<QString> hashing = sha256OfFile(finished);
        const QString digest = co_await std::move(hashing);
        if (digest == target.sha256)
            co_return true;
    }
    removeFile(finished);
    co_return false;
}

// After an attempt that ended normally: true when the partial file is complete
// and matches, false when it does not (it is then deleted).
QCoro::Task<bool> completeAndIntact(RunningHash& running, QString partial, DownloadTarget target)
{
    // Measured on disk rather than taken from the transfer, which also covers an attempt that
    // found the file complete and sent no request. In that case catchUp hashes it from disk.
    const qint64 length = lengthOf(partial);
    QCoro::Task<> catchingUp = catchUp(running, partial, length);
    co_await std::move(catchingUp);
    if (length == target.bytes && running.digest() == target.sha256)
        co_return true;
    removeFile(partial);
    co_return false;
}

DownloadException storageFailure(const FileSystemError& error)
{
    return DownloadException(ContentDownloader::failureForOsError(error.osError()), QString::fromUtf8(error.what()));
}

// How one failed attempt ends the fetch, if it does.
struct AttemptOutcome {
    // At most one of these is set by an attempt. They carry the exception out of its catch
    // handler, where the language allows no co_await, so that the pause can follow.
    std::optional<RetryAttempt> retry;
    std::optional<NetworkFailure> network;
    std::optional<FileSystemError> fileError;
    bool failed() const { return retry || network || fileError; }
};
} // namespace

QCoro::Task<QString> ContentDownloader::fetchTarget(DownloadTarget target, DownloadCancelToken& token, Progress progress)
{
    std::shared_ptr<Shared> d = m_shared;
    if (d->root.isEmpty())
        throw noServerFailure();
    const QString finished = QDir(d->folder).filePath(target.fileName);
    const QString partial = finished + QStringLiteral(".part");

    std::optional<FileSystemError> setupError;
    bool haveFinished = false;
    try {
        if (!QDir().mkpath(d->folder))
            throw FileSystemError(d->folder, QStringLiteral("cannot create the folder"));
        // Comes before the space check and the token check, so a file already there is returned
        // even on a full disk or with a cancelled token.
        QCoro::Task<bool> checking = keepFinished(finished, target);
        haveFinished = co_await std::move(checking);
    } catch (const FileSystemError& error) {
        setupError = error;
    }
    if (setupError)
        throw storageFailure(*setupError);
    if (haveFinished) {
        if (progress)
            progress(target.bytes, target.bytes);
        co_return finished;
    }
    QCoro::Task<> checkingSpace = d->checkSpace(target, partial);
    co_await std::move(checkingSpace);

    // Lives across the attempts, so a resumed attempt need not hash again what earlier ones
    // already stored.
    RunningHash running;
    // The token is looked at before each attempt, which is also how a cancel made during a pause
    // takes effect.
    for (int attempt = 1; !token.isCancelled(); ++attempt) {
        AttemptOutcome outcome;
        try {
            QCoro::Task<> attemptTask = d->transfer(target, partial, running, token, progress);
            co_await std::move(attemptTask);
        } catch (const RetryAttempt& error) {
            outcome.retry = error;
        } catch (const NetworkFailure& error) {
            outcome.network = error;
        } catch (const FileSystemError& error) {
            outcome.fileError = error;
        }

        if (!outcome.failed()) {
            bool intact = false;
            try {
                QCoro::Task<bool> checking = completeAndIntact(running, partial, target);
                intact = co_await std::move(checking);
                // The partial file gets the finished name only after its length and digest
                // matched, so an incomplete download never appears under that name.
                if (intact)
                    renameOver(partial, finished);
            } catch (const FileSystemError& error) {
                outcome.fileError = error;
            }
            if (!outcome.fileError) {
                if (intact)
                    co_return finished;
                // Wrong content is final and not retried; completeAndIntact has already deleted
                // the partial file, so a later fetch starts from nothing.
                throw DownloadException(DownloadFailure::integrity,
                                        target.fileName + QStringLiteral(" does not match its signed list"));
            }
        }

        if (outcome.fileError)
            throw storageFailure(*outcome.fileError);
        if (outcome.network) {
            // TLS trouble is reported on the first attempt instead of being retried.
            if (outcome.network->kind == NetworkKind::tls)
                throw asDownloadException(*outcome.network);
            // A cancel shows up as a network failure of the aborted request. Testing it before the
            // attempt limit keeps a cancel in the last attempt from being reported as offline.
            if (token.isCancelled())
                throw DownloadCancelled();
            if (attempt >= kMaxAttempts)
                throw asDownloadException(*outcome.network);
        }
        if (outcome.retry) {
            if (outcome.retry->restart) {
                try {
                    removeFile(partial);
                } catch (const FileSystemError& error) {
                    throw storageFailure(error);
                }
            }
            if (attempt >= kMaxAttempts)
                throw DownloadException(DownloadFailure::server, outcome.retry->reason);
        }
        // The pause grows with the attempt: a delay of 2000 ms gives 2000, 4000 and 6000 ms. The
        // fourth failure has already thrown above, so no pause follows it.
        co_await d->clock->sleep(d->retryDelay * attempt);
    }
    throw DownloadCancelled();
}

DownloadTarget ContentDownloader::targetOf(const CatalogPack& pack)
{
    // The remote path has the "packs/" folder but the local name does not: "p.zorvapack" is asked
    // for as "packs/p.zorvapack" and stored directly in the download folder.
    return DownloadTarget{QStringLiteral("packs/") + pack.file, pack.file, pack.bytes, pack.sha256};
}

QCoro::Task<QString> ContentDownloader::fetchPack(const CatalogPack& pack, DownloadCancelToken& token, Progress progress)
{
    // The target is copied out of the pack before the fetch starts, so the pack need not outlive
    // this call.
    return fetchTarget(targetOf(pack), token, std::move(progress));
}

void ContentDownloader::discard(const CatalogPack& pack) const
{
    const QString finished = QDir(m_shared->folder).filePath(pack.file);
    // The results are not looked at, so a pack with only one of the files, or neither, is no
    // error.
    QFile::remove(finished);
    QFile::remove(finished + QStringLiteral(".part"));
}

} // namespace zorva

