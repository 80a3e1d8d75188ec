/*
 * Loads a cover from a file cache or, failing that, over https, and stores what it fetched for the
 * next load. The address is checked before the cache or the network is touched, and bytes are
 * decoded before they are written. A failed fetch ends in LibraryCoverUnavailable, while a
 * FileSystemError from the cache is logged and the load goes on without it. After a successful
 * write the cache is trimmed on another thread, working from a copy of the folder path.
 */
#include "content/download/library_cover_image.h"

#include "base/atomic_file.h"
#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "content/download/http_exchange.h"
#include "content/download/library_book_downloads.h"
#include "utils/clock.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace zorva {

namespace {
using namespace http;

void removeQuietly(const QString& path)
{
    QFile::remove(path);
}

// The cached bytes, or none. An empty or oversized cache file is deleted, and so
// is whatever else stands in its place (a link, a pipe): it is never read, and the
// cover fetched again takes the place as a file of the cache's own.
std::optional<QByteArray> readCache(const QString& file)
{
    StoredRead stored;
    try {
        stored = readStoredFile(file, LibraryCovers::kMaxCoverBytes);
    } catch (const FileSystemError& error) {
        // A read error leaves the file in place and counts as a miss. Removal is kept for the
        // kinds sorted out below.
        qDebug().noquote() << QStringLiteral("library: cover cache unreadable: ") + QString::fromUtf8(error.what());
        return std::nullopt;
    }
    switch (stored.kind) {
    case StoredRead::Kind::Missing:
        return std::nullopt;
    case StoredRead::Kind::Bytes:
        if (!stored.bytes.isEmpty())
            return std::move(stored.bytes);
        break;
    case StoredRead::Kind::Link:
    case StoredRead::Kind::NotRegular:
    case StoredRead::Kind::TooLarge:
        break;
    }
    removeQuietly(file);
    return std::nullopt;
}

// Gives a null image when the bytes are no picture Qt can read, so callers must test isNull.
QImage decode(const QByteArray& bytes)
{
    return QImage::fromData(bytes);
}

} // namespace

LibraryCovers::LibraryCovers(QString coversFolder, QStringList allowedHosts, Clock& clock, ClientFactory clientFactory)
    : m_folder(std::move(coversFolder)), m_hosts(std::move(allowedHosts)), m_clock(clock), m_clientFactory(std::move(clientFactory))
{
    // The address check compares a lower-case host with this list, so an entry such as "LocalHost"
    // would not match unless it were lowered here.
    for (QString& host : m_hosts)
        host = host.toLower();
    if (!m_clientFactory)
        m_clientFactory = [] { return std::make_unique<QNetworkAccessManager>(); };
}

// Hashing gives a name of 64 hex digits plus ".image", whatever characters the address contains.
// The query is part of the hashed text, so addresses that differ there get separate files.
QString LibraryCovers::cacheFile(const QUrl& address) const
{
    const QByteArray digest = QCryptographicHash::hash(address.toString().toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(m_folder).filePath(QString::fromLatin1(digest) + QStringLiteral(".image"));
}

QCoro::Task<QImage> LibraryCovers::load(LibraryCoverImage cover)
{
    const QUrl address(cover.coverUrl);
    // Comes before the cache lookup, so a cover cached earlier is not returned either once its
    // host is off the list.
    if (!isAllowedLibraryAddress(address, m_hosts))
        throw LibraryCoverUnavailable();
    const QString file = cacheFile(address);
    if (const std::optional<QByteArray> cached = readCache(file)) {
        const QImage image = decode(*cached);
        if (!image.isNull())
            co_return image;
        // Needed because writeCache keeps an existing file: left in place, the damaged one would
        // block the new copy and force a fetch on each load.
        removeQuietly(file);
    }
    QCoro::Task<QByteArray> fetching = fetch(address);
    const QByteArray bytes = co_await std::move(fetching);
    const QImage image = decode(bytes);
    // A cover that does not decode is never cached.
    if (image.isNull())
        throw LibraryCoverUnavailable();
    // The folder is captured by copy, so the worker does not use this object. m_lastTrim holds the
    // newest run, for callers that need to wait for it.
    if (writeCache(file, bytes))
        m_lastTrim = QtConcurrent::run([folder = m_folder] { trimCache(folder); });
    co_return image;
}

QCoro::Task<QByteArray> LibraryCovers::fetch(QUrl address)
{
    const QStringList hosts = m_hosts;
    OwnedExchange exchange{m_clientFactory(), nullptr};
    QNetworkRequest request(address);
    checkEveryRedirect(request);
    exchange.reply = exchange.client->get(request);
    QNetworkReply* reply = exchange.reply;
    // Attached before the first co_await, so the check is in place before the event loop can
    // deliver a redirect.
    guardRedirects(reply, [hosts](const QUrl& next) { return isAllowedLibraryAddress(next, hosts); });
    ReplyWait wait(reply);
    bool unavailable = false;
    QByteArray body;
    try {
        co_await waitForHead(reply, wait);
        co_await passRedirects(reply, wait);
        // A missing length reads as 0 and passes the test below, which is why the body is measured
        // again while it arrives.
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (redirectRefused(reply) || statusOf(reply) != 200 || length > kMaxCoverBytes) {
            unavailable = true;
        } else {
            QCoro::Task<> reading = readBody(reply, wait, [&body](const QByteArray& chunk) {
                body += chunk;
                // Stops at the chunk that crosses the limit, so a body longer than announced is
                // not collected to its end.
                if (body.size() > kMaxCoverBytes)
                    throw LibraryCoverUnavailable();
            });
            co_await std::move(reading);
        }
    } catch (const NetworkFailure&) {
        unavailable = true;
    }
    if (unavailable)
        throw LibraryCoverUnavailable();
    co_return body;
}

// Writes through a temporary file beside the target. With the clock at 5 ms the name ends in
// ".image.5000.part".
bool LibraryCovers::writeCache(const QString& file, const QByteArray& bytes) const
{
    // The ".part" ending keeps an unfinished cover out of the cache's count.
    const QString temporary =
        file + QLatin1Char('.') + QString::number(m_clock.now().toMSecsSinceEpoch() * 1000) + QStringLiteral(".part");
    try {
        if (!QDir().mkpath(m_folder))
            throw FileSystemError(m_folder, QStringLiteral("cannot create the folder"));
        AtomicFile out(file, temporary);
        out.write(bytes);
        // Another load of the same cover may have written it first.
        return out.commit(AtomicFile::Existing::keep);
    } catch (const FileSystemError& error) {
        qDebug().noquote() << QStringLiteral("library: cover cache write failed: ") + QString::fromUtf8(error.what());
        return false;
    }
}

void LibraryCovers::trimCache(const QString& folder, qint64 cap)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    struct Entry {
        QString path;
        qint64 size;
        QDateTime modified;
    };
    QList<Entry> entries;
    qint64 total = 0;
    // Temporary ".part" files are neither counted nor removed.
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.image")}, QDir::Files | QDir::Hidden)) {
        entries.append(Entry{info.absoluteFilePath(), info.size(), info.lastModified()});
        total += info.size();
    }
    // A total equal to the cap is still within it.
    if (total <= cap)
        return;
    // Age is the time of the last write, so reading a cover often does not protect it from
    // removal.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.modified < b.modified; });
    for (const Entry& entry : std::as_const(entries)) {
        if (total <= cap)
            break;
        removeQuietly(entry.path);
        total -= entry.size;
    }
}

} // namespace zorva
