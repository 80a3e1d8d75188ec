/*
 * Fetches one part of a library book as a PDF and resumes an earlier partial file when the server
 * agrees. download() checks the address, returns a copy that installed() accepts, or else writes
 * to a ".part" file and renames it once its size and first bytes are right. Network and file
 * errors are turned into LibraryDownloadException on the way out, and a flag decides whether the
 * partial file is kept for the next try.
 */
#include "content/download/library_book_downloads.h"

#include "base/atomic_file.h"
#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "base/file_writer.h"
#include "content/download/http_exchange.h"
#include "utils/build_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>


namespace zorva {

namespace {
using namespace http;

const QString kUntrusted = QStringLiteral("untrusted host");

// A full disk gets its own kind, so the caller can tell it from other storage trouble.
LibraryDownloadException fileFailure(const FileSystemError& error)
{
    return LibraryDownloadException(isNoSpaceError(error.osError()) ? LibraryDownloadFailure::insufficientSpace
                                                                    : LibraryDownloadFailure::storage,
                                    QString::fromUtf8(error.what()));
}

// A failed TLS handshake is put down to the server, while timeouts, socket and protocol failures
// count as offline.
LibraryDownloadException networkFailure(const NetworkFailure& failure)
{
    switch (failure.kind) {
    case NetworkKind::timeout: return LibraryDownloadException(LibraryDownloadFailure::offline, QStringLiteral("timed out"));
    case NetworkKind::tls: return LibraryDownloadException(LibraryDownloadFailure::server, failure.message);
    case NetworkKind::socket:
    case NetworkKind::protocol: break;
    }
    return LibraryDownloadException(LibraryDownloadFailure::offline, failure.message);
}

void deleteQuietly(const QString& path)
{
    // The result is ignored: a file that is not there is as good as deleted.
    QFile::remove(path);
}

} // namespace

QString toName(LibraryDownloadFailure failure)
{
    switch (failure) {
    case LibraryDownloadFailure::offline: return QStringLiteral("offline");
    case LibraryDownloadFailure::server: return QStringLiteral("server");
    case LibraryDownloadFailure::storage: return QStringLiteral("storage");
    case LibraryDownloadFailure::insufficientSpace: return QStringLiteral("insufficientSpace");
    case LibraryDownloadFailure::invalidFile: return QStringLiteral("invalidFile");
    }
    return {};
}

LibraryDownloadException::LibraryDownloadException(LibraryDownloadFailure failure, const QString& message)
    : std::runtime_error(("LibraryDownloadException(" + toName(failure) + ": " + message + ")").toStdString())
    , m_failure(failure)
    , m_message(message)
{
}

QStringList libraryAllowedHosts()
{
    return QString::fromLatin1(buildinfo::libraryHosts()).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Hosts are compared whole, so a subdomain of a listed host does not match. The list must already
// be in lower case, as the constructor makes it.
bool isAllowedLibraryAddress(const QUrl& address, const QStringList& hosts)
{
    if (!address.isValid() || address.scheme().toLower() != QLatin1String("https"))
        return false;
    const QString host = address.host().toLower();
    return !host.isEmpty() && hosts.contains(host);
}

LibraryBookDownloads::LibraryBookDownloads(QString libraryFolder, QStringList allowedHosts, ClientFactory clientFactory)
    : m_folder(std::move(libraryFolder)), m_hosts(std::move(allowedHosts)), m_clientFactory(std::move(clientFactory))
{
    for (QString& host : m_hosts)
        host = host.toLower();
    if (!m_clientFactory)
        m_clientFactory = [] { return std::make_unique<QNetworkAccessManager>(); };
}

// Makes one path component out of any text: "vol/1 a" becomes "vol_1_a". Characters outside ASCII
// become underscores too, so the result is plain ASCII.
QString LibraryBookDownloads::safeName(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.'
                          || u == '_' || u == '-';
        safe.append(keep ? c : QLatin1Char('_'));
    }
    // "." and ".." pass the filter above but name folders, so they are replaced, as is an empty
    // text.
    bool onlyDots = true;
    for (const QChar c : std::as_const(safe))
        onlyDots = onlyDots && c == QLatin1Char('.');
    if (safe.isEmpty() || onlyDots)
        safe = QStringLiteral("book");
    return safe.left(100);
}

bool LibraryBookDownloads::isPdf(const QString& file)
{
    // Only a plain file at the book's place: a pipe there must not hold the check.
    try {
        return openStoredFile(file)->read(5) == "%PDF-";
    } catch (const FileSystemError&) {
        return false;
    }
}

QString LibraryBookDownloads::fileOf(const QString& bookId, const LibraryBookPart& part) const
{
    // Both names have lost their slashes, so the one added here is the only separator: book "b1"
    // with key "v2" gives b1/v2.pdf below the library folder.
    return QDir(m_folder).filePath(safeName(bookId) + QLatin1Char('/') + safeName(part.key) + QStringLiteral(".pdf"));
}

std::optional<QString> LibraryBookDownloads::installed(const QString& bookId, const LibraryBookPart& part) const
{
    const QString file = fileOf(bookId, part);
    const QFileInfo info(file);
    // Five bytes are what isPdf() compares, so a shorter file cannot pass.
    if (!info.isFile() || info.size() < 5)
        return std::nullopt;
    // A pdfSize of 0 means the size is not known; then only the first bytes are checked.
    if (part.pdfSize > 0 && info.size() != part.pdfSize)
        return std::nullopt;
    if (!isPdf(file))
        return std::nullopt;
    return file;
}

// The arguments are taken by value because the coroutine outlives the call that started it. When
// the part is already installed, onProgress is never called and no request is sent.
QCoro::Task<QString> LibraryBookDownloads::download(QString bookId, LibraryBookPart part, Progress onProgress)
{
    const QUrl address(part.pdfUrl);
    const QStringList hosts = m_hosts;
    if (!isAllowedLibraryAddress(address, hosts))
        throw LibraryDownloadException(LibraryDownloadFailure::invalidFile, kUntrusted);
    if (const std::optional<QString> done = installed(bookId, part))
        co_return *done;

    const QString finished = fileOf(bookId, part);
    const QString partial = finished + QStringLiteral(".part");
    if (!QDir().mkpath(QFileInfo(finished).absolutePath()))
        throw LibraryDownloadException(LibraryDownloadFailure::storage,
                                       QFileInfo(finished).absolutePath() + QStringLiteral(": cannot create the folder"));
    qint64 point = QFileInfo(partial).isFile() ? QFileInfo(partial).size() : 0;
    // A partial file longer than the whole cannot be its beginning: with a pdfSize of 1000 and
    // 1200 bytes on disk it is dropped and the download starts at 0.
    if (point > kMaxBytes || (part.pdfSize > 0 && part.pdfSize < point)) {
        deleteQuietly(partial);
        point = 0;
    }

    OwnedExchange exchange{m_clientFactory(), nullptr};
    QNetworkRequest request(address);
    checkEveryRedirect(request);
    // With 300 bytes on disk this asks for "bytes=300-", everything from the 301st byte on.
    if (point > 0)
        request.setRawHeader("range", "bytes=" + QByteArray::number(point) + '-');
    exchange.reply = exchange.client->get(request);
    QNetworkReply* reply = exchange.reply;
    // Every hop must stay on an allowed https host, not only the first address.
    guardRedirects(reply, [hosts](const QUrl& next) { return isAllowedLibraryAddress(next, hosts); });
    ReplyWait wait(reply);

    std::optional<LibraryDownloadException> failure;
    // Set where the content or its source is refused. A timeout or an HTTP 503 leaves it false, so
    // the bytes on disk stay for the next call.
    bool invalid = false;
    try {
        // Two levels are needed: what the inner handlers throw is not caught by their neighbours,
        // only by the outer try, which thus sees a single exception type.
        try {
            co_await waitForHead(reply, wait);
            co_await passRedirects(reply, wait);
            if (redirectRefused(reply))
                throw NetworkFailure(NetworkKind::socket, kUntrusted);
            const int status = statusOf(reply);
            // A 206 counts only if a range was asked for; without one it is refused like any other
            // status that is not 200.
            const bool resumed = point > 0 && status == 206;
            if (status != 200 && !resumed) {
                reply->readAll();
                throw LibraryDownloadException(LibraryDownloadFailure::server, QStringLiteral("HTTP %1").arg(status));
            }
            if (!resumed && point > 0) {
                // The server sent the whole file.
                deleteQuietly(partial);
                point = 0;
            }
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            // The length of a resumed answer covers only the rest: 700 bytes after a point of 300
            // make 1000. If neither size is known, the total is 0.
            const qint64 total = part.pdfSize > 0 ? part.pdfSize : (length > 0 ? length + point : 0);
            if (total > kMaxBytes) {
                invalid = true;
                throw LibraryDownloadException(LibraryDownloadFailure::invalidFile, QStringLiteral("file too large"));
            }
            FileWriter file(partial, resumed ? FileWriter::Mode::append : FileWriter::Mode::truncate);
            // Reported before any byte arrives, so a resumed download shows its starting point at
            // once.
            if (onProgress)
                onProgress(point, total);
            qint64 count = point;
            QCoro::Task<> reading = readBody(reply, wait, [&](const QByteArray& chunk) {
                count += chunk.size();
                // Checked before the write, so the partial file never grows past the limit. The
                // exception passes through readBody() and ends the transfer.
                if (count > kMaxBytes || (part.pdfSize > 0 && count > part.pdfSize)) {
                    invalid = true;
                    throw LibraryDownloadException(LibraryDownloadFailure::invalidFile, QStringLiteral("size mismatch"));
                }
                file.write(chunk);
                if (onProgress)
                    onProgress(count, total);
            });
            co_await std::move(reading);
            // Writing must have ended before the file is read by isPdf() and renamed.
            file.close(true);
            // Too many bytes were caught during the transfer, so this finds an answer that ended
            // early: 900 of 1000 bytes is refused and deleted.
            if (part.pdfSize > 0 && count != part.pdfSize) {
                invalid = true;
                throw LibraryDownloadException(LibraryDownloadFailure::invalidFile, QStringLiteral("size mismatch"));
            }
            if (!isPdf(partial)) {
                invalid = true;
                throw LibraryDownloadException(LibraryDownloadFailure::invalidFile, QStringLiteral("not a PDF"));
            }
            // A file still in this place is one that installed() did not accept, for example
            // because its size differs.
            deleteQuietly(finished);
            renameOver(partial, finished);
        } catch (const NetworkFailure& error) {
            // A refused redirect aborts the reply and can surface as an ordinary network failure,
            // so the mark is checked before the error is taken for being offline.
            if (reply && redirectRefused(reply)) {
                invalid = true;
                throw LibraryDownloadException(LibraryDownloadFailure::invalidFile, kUntrusted);
            }
            throw networkFailure(error);
        } catch (const FileSystemError& error) {
            throw fileFailure(error);
        }
    } catch (const LibraryDownloadException& error) {
        failure = error;
    }
    // Cleaning up here, outside the try, means the FileWriter has already gone out of scope when
    // the partial file is deleted.
    if (failure) {
        // A refused file starts again from nothing; anything else resumes later.
        if (invalid)
            deleteQuietly(partial);
        throw *failure;
    }
    co_return finished;
}

} // namespace zorva
