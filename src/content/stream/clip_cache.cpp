/*
 * Fetches clips over HTTP into a folder and answers callers with a path on disk or with nothing. A
 * fetch resolves the folder on first use, looks on disk, then joins or creates a waiter keyed by
 * the clip's final path. Queued work is started by startQueued, carried by run and done by
 * download, and run passes the outcome back through the waiter before it starts the next one. The
 * clip check and the folder trim go to worker threads with copies of what they need, so members
 * stay with the thread that owns the cache.
 */
#include "content/stream/clip_cache.h"
#include "base/scratch_folder.h"

#include "content/download/http_exchange.h"
#include "content/stream/stream_hosts.h"
#include "utils/completion.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QtConcurrent>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace zorva {

namespace {

namespace fs = std::filesystem;

// Qt's own file name encoding is used so that std::filesystem opens the same file QFile does.
// trimFolder goes the other way with decodeName, which keeps its paths comparable with the waiter
// keys.
fs::path clipFsPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// Ends an exchange whichever way a coroutine leaves. The reply is released with deleteLater
// because Qt forbids deleting it from a slot that handles its own signals.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const
    {
        if (!reply)
            return;
        if (!reply->isFinished())
            reply->abort();
        reply->deleteLater();
    }
};
using OwnedReply = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// Keeps a reply on the cache's list of running exchanges while it runs.
struct RunningReply {
    RunningReply(QList<QPointer<QNetworkReply>>& list, QNetworkReply* reply) : list(list), reply(reply)
    {
        list.append(this->reply);
    }
    ~RunningReply()
    {
        list.removeAll(reply);
        list.removeAll(QPointer<QNetworkReply>());
    }
    RunningReply(const RunningReply&) = delete;
    RunningReply& operator=(const RunningReply&) = delete;

    QList<QPointer<QNetworkReply>>& list;
    QPointer<QNetworkReply> reply;
};

struct ClipTooLarge : std::runtime_error {
    ClipTooLarge() : std::runtime_error("the clip is larger than the cache") {}
};
struct ClipWriteFailed : std::runtime_error {
    ClipWriteFailed() : std::runtime_error("the clip could not be written") {}
};

void removeClipQuietly(const QString& path)
{
    std::error_code ignored;
    fs::remove(clipFsPath(path), ignored);
}

struct CachedFile {
    QString path;
    qint64 bytes = 0;
    fs::file_time_type modified;
};

// Lists the folder and deletes the oldest files while the total is over the
// limit, leaving the files that are about to be handed to their callers. Runs
// on a worker; a listing that fails ends the trim.
void trimFolder(const QString& root, qint64 limit, const QSet<QString>& keep)
{
    std::vector<CachedFile> files;
    qint64 total = 0;
    try {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(clipFsPath(root))) {
            if (!entry.is_regular_file())
                continue;
            // Cleaned and decoded into the form pathOf produces, since keep is matched by exact
            // string.
            CachedFile file{QDir::cleanPath(QFile::decodeName(entry.path().c_str())),
                            qint64(entry.file_size()), entry.last_write_time()};
            total += file.bytes;
            files.push_back(std::move(file));
        }
    } catch (const fs::filesystem_error&) {
        // A file renamed or removed during the walk can throw here as well. Nothing has been
        // deleted yet, and a later trim lists the folder afresh.
        return;
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const CachedFile& a, const CachedFile& b) { return a.modified < b.modified; });
    for (const CachedFile& file : files) {
        // With twelve files of 10000 bytes and a limit of 64000, the total falls from 120000 to
        // 60000 after six deletions and the loop ends.
        if (total <= limit)
            break;
        if (keep.contains(file.path))
            continue;
        std::error_code error;
        if (fs::remove(clipFsPath(file.path), error) && !error)
            total -= file.bytes;
    }
}

} // namespace

// One waiter is shared by the callers asking for the same path. The result is written before done
// completes, and an empty result means no clip.
struct ClipCache::Waiter {
    std::shared_ptr<Completion> done = std::make_shared<Completion>();
    std::optional<QString> result;
};

// A parallel limit of 0 or less becomes 1, because with 0 startQueued would start nothing and
// callers would wait without end.
ClipCache::ClipCache(QString folderName, qint64 byteLimit, int parallelLimit, QString tempRoot, QObject* parent)
    : QObject(parent),
      m_folderName(std::move(folderName)),
      m_byteLimit(byteLimit),
      m_parallelLimit(std::max(1, parallelLimit)),
      m_tempRoot(tempRoot.isEmpty() ? scratchFolder() : std::move(tempRoot))
{
}

// The queue is emptied before the aborts, so a run that ends because of one finds nothing more to
// start.
ClipCache::~ClipCache()
{
    cancelPending();
    // A copy, because an aborted download takes its reply off m_replies while this loop is
    // walking.
    const QList<QPointer<QNetworkReply>> running = m_replies;
    for (const QPointer<QNetworkReply>& reply : running) {
        if (reply)
            reply->abort();
    }
}

QNetworkAccessManager& ClipCache::client()
{
    if (!m_client) {
        m_client = m_clientFactory ? m_clientFactory() : std::make_unique<QNetworkAccessManager>();
        // The exchange keeps its own time limits.
        m_client->setTransferTimeout(0);
    }
    return *m_client;
}

std::optional<QString> ClipCache::resolveRoot()
{
    if (m_rootResolved)
        return m_root;
    // The first outcome stands for the whole run, a failure included.
    m_rootResolved = true;
    const QString root = QDir::cleanPath(QDir(m_tempRoot).filePath(m_folderName));
    if (!QDir().mkpath(root) || !QFileInfo(root).isDir())
        return std::nullopt;
    // Must be set before startTrim, since trim returns at once while there is no root.
    m_root = root;
    // Clips left by earlier runs count against this run's budget.
    startTrim();
    return m_root;
}

std::optional<QString> ClipCache::pathOf(const QString& root, const QString& name) const
{
    // Names come from the stream sources, but a path must never leave the folder
    // nor be taken for a partial download.
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.endsWith(QLatin1String(kPartSuffix)))
        return std::nullopt;
    // Dot segments are folded before the prefix test, so r/../../outside.mp3 under /t/clips
    // becomes /t/outside.mp3 and is refused. The slash in the prefix also refuses a sibling such
    // as /t/clips2.
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + name);
    if (!path.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    return path;
}

std::optional<QString> ClipCache::cached(const QString& name) const
{
    if (!m_root)
        return std::nullopt;
    const std::optional<QString> path = pathOf(*m_root, name);
    if (!path || !QFileInfo(*path).isFile())
        return std::nullopt;
    return path;
}

QCoro::Task<std::optional<QString>> ClipCache::fetch(QUrl url, QString name)
{
    const std::optional<QString> root = resolveRoot();
    if (!root)
        co_return std::nullopt;
    const std::optional<QString> path = pathOf(*root, name);
    if (!path)
        co_return std::nullopt;
    if (QFileInfo(*path).isFile())
        co_return path;
    // A caller that finds a waiter shares its download, and its own url is not used.
    std::shared_ptr<Waiter> waiter = m_waiters.value(*path);
    if (!waiter) {
        waiter = std::make_shared<Waiter>();
        m_waiters.insert(*path, waiter);
        m_queue.push_back(Fetch{std::move(url), *path, waiter});
        startQueued();
    }
    // From here on the cache is not touched, only the waiter this frame holds, so a waiter already
    // taken out of m_waiters still delivers its result.
    co_await waitFor(waiter->done);
    // A copy: QCoro moves from an lvalue given to co_return, and the next caller needs the path too.
    std::optional<QString> result = waiter->result;
    co_return result;
}

void ClipCache::startQueued()
{
    while (m_active < m_parallelLimit && !m_queue.empty()) {
        Fetch next = std::move(m_queue.front());
        m_queue.pop_front();
        // Counted before run is called, because a download that fails before its first suspension
        // ends inside that call and takes the count down again.
        ++m_active;
        // The frame stays alive until the download ends.
        run(std::move(next));
    }
}

QCoro::Task<> ClipCache::run(Fetch fetch)
{
    QPointer<ClipCache> self(this);
    const std::optional<QString> result = co_await download(fetch.url, fetch.path);
    if (!self)
        co_return;
    // The slot is freed and the waiter taken out before the callers are woken, so one that asks
    // again at once starts a new download instead of joining a finished one.
    --m_active;
    if (m_waiters.value(fetch.path) == fetch.waiter)
        m_waiters.remove(fetch.path);
    fetch.waiter->result = result;
    fetch.waiter->done->complete();
    startQueued();
}

QCoro::Task<std::optional<QString>> ClipCache::download(QUrl url, QString finalPath)
{
    const QString partial = finalPath + QLatin1String(kPartSuffix);
    if (!QDir().mkpath(QFileInfo(finalPath).absolutePath()))
        co_return std::nullopt;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kStreamUserAgent));
    OwnedReply reply(client().get(request));
    const RunningReply running(m_replies, reply.get());
    http::ReplyWait wait(reply.get());
    QFile file(partial);
    qint64 bytes = 0;
    bool written = false;
    try {
        co_await http::waitForHead(reply.get(), wait, m_timeouts.connect, m_timeouts.response);
        if (http::statusOf(reply.get()) != 200) {
            // Drained, so the connection can serve the next clip.
            qint64 drained = 0;
            std::function<void(const QByteArray&)> discard = [&drained, this](const QByteArray& chunk) {
                drained += chunk.size();
                if (drained > m_byteLimit)
                    throw ClipTooLarge();
            };
            co_await http::readBody(reply.get(), wait, std::move(discard), m_timeouts.response);
            co_return std::nullopt;
        }
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ClipWriteFailed();
        // Nothing the server says can make one clip bigger than the whole cache.
        std::function<void(const QByteArray&)> sink = [&file, &bytes, this](const QByteArray& chunk) {
            bytes += chunk.size();
            if (bytes > m_byteLimit)
                throw ClipTooLarge();
            if (file.write(chunk) != chunk.size())
                throw ClipWriteFailed();
        };
        co_await http::readBody(reply.get(), wait, std::move(sink), m_timeouts.response);
        // Closing flushes the buffered bytes, so a full disk may show up only here; hence the
        // error test after it.
        file.close();
        if (file.error() != QFileDevice::NoError)
            throw ClipWriteFailed();
        written = true;
    } catch (...) {
        file.close();
        removeClipQuietly(partial);
        co_return std::nullopt;
    }
    if (!written || bytes == 0) {
        removeClipQuietly(partial);
        co_return std::nullopt;
    }
    if (m_clipCheck) {
        QPointer<ClipCache> self(this);
        const ClipCheck check = m_clipCheck;
        auto checkJob = [check, partial] { return check(partial); };
        const bool accepted = co_await QtConcurrent::run(std::move(checkJob));
        if (!accepted || !self) {
            removeClipQuietly(partial);
            co_return std::nullopt;
        }
    }
    std::error_code error;
    // Both names share a folder, so this is a move within one file system and not a copy.
    fs::rename(clipFsPath(partial), clipFsPath(finalPath), error);
    if (error) {
        removeClipQuietly(partial);
        co_return std::nullopt;
    }
    m_bytesSinceTrim += bytes;
    // For a limit of 400 bytes, 100 written bytes start nothing and 101 start a trim. The waiter
    // for finalPath is still registered at this point, since run removes it after this returns, so
    // the trim keeps the new clip.
    if (m_bytesSinceTrim > m_byteLimit / 4) {
        m_bytesSinceTrim = 0;
        startTrim();
    }
    co_return finalPath;
}

void ClipCache::startTrim()
{
    // The pointer is a parameter and not a capture: parameters are copied into the coroutine
    // frame, while the lambda and its captures are gone at the end of this statement.
    [](QPointer<ClipCache> self) -> QCoro::Task<> {
        if (self)
            co_await self->trim();
    }(this);
}

QCoro::Task<> ClipCache::trim()
{
    if (!m_root)
        co_return;
    const QString root = *m_root;
    const qint64 limit = m_byteLimit;
    // The clips just moved into place whose callers have not been answered yet.
    QSet<QString> keep;
    for (auto it = m_waiters.cbegin(); it != m_waiters.cend(); ++it)
        keep.insert(it.key());
    QPointer<ClipCache> self(this);
    auto trimJob = [root, limit, keep] { trimFolder(root, limit, keep); };
    co_await QtConcurrent::run(std::move(trimJob));
    // Sent whenever a trim ends, even if nothing was deleted or the listing failed.
    if (self)
        emit self->trimmed();
}

QCoro::Task<bool> ClipCache::answers(QUrl url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kStreamUserAgent));
    OwnedReply reply(client().head(request));
    http::ReplyWait wait(reply.get());
    try {
        co_await http::waitForHead(reply.get(), wait, m_timeouts.probe, m_timeouts.probe);
    } catch (...) {
        co_return false;
    }
    co_return true;
}

void ClipCache::cancelPending()
{
    std::deque<Fetch> dropped;
    // Swapped out first, because a caller woken below may call fetch and add to m_queue while this
    // loop runs.
    dropped.swap(m_queue);
    for (Fetch& fetch : dropped) {
        if (m_waiters.value(fetch.path) == fetch.waiter)
            m_waiters.remove(fetch.path);
        fetch.waiter->result = std::nullopt;
        fetch.waiter->done->complete();
    }
}

} // namespace zorva
