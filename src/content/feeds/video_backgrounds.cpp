/*
 * Keeps the list of video backgrounds, their files on disk and the state of running downloads. A
 * refresh scans the folder, shows the cached list, then loads a fresh one and prunes files it no
 * longer supports. Videos and thumbnails are fetched on demand into the same folder, and changes
 * to the state are announced through notifyChanged. Work that resumes after dispose leaves the
 * list, the kept set and the held thumbnails unfilled and announces nothing.
 */
#include "content/feeds/video_backgrounds.h"

#include "base/atomic_file.h"
#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "content/feeds/feed_client.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zorva {

namespace {

// Not owned here. While it is null, instance() falls back to its own object.
VideoBackgrounds* installedVideoBackgrounds = nullptr;

bool backgroundBytesAreJpeg(const QByteArray& bytes)
{
    // The length test comes first, since the byte reads need it.
    return bytes.size() >= 4 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xD8 && quint8(bytes[2]) == 0xFF;
}

// The ISO media file-type box opens every MP4: its name at bytes 4 to 7.
bool backgroundFileIsMp4(const QString& path)
{
    // Only a plain file at the background's place: a pipe there must not hold the check.
    QByteArray head;
    try {
        head = openStoredFile(path)->read(8);
    } catch (const FileSystemError&) {
        return false;
    }
    // The first four bytes hold the box's size and are not looked at. A file shorter than eight
    // bytes fails the length test.
    return head.size() == 8 && head.mid(4, 4) == "ftyp";
}

// A cheap test for a complete, matching file: only the size is compared, not the content. A
// missing file gives false.
bool backgroundFileHasSize(const QString& path, qint64 size)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() == size;
}

} // namespace

void VideoBackgrounds::installInstance(VideoBackgrounds* backgrounds)
{
    installedVideoBackgrounds = backgrounds;
}

// The fallback is built on first use and never deleted, so its destructor does not run at exit.
// Installing another instance later does not redirect references handed out before.
VideoBackgrounds& VideoBackgrounds::instance()
{
    if (installedVideoBackgrounds)
        return *installedVideoBackgrounds;
    static VideoBackgrounds* backgrounds = new VideoBackgrounds(HttpFeedClient::application());
    return *backgrounds;
}

VideoBackgrounds::VideoBackgrounds(HttpFeedClient& client, QObject* parent) : Observable(parent), m_client(client) {}

VideoBackgrounds::~VideoBackgrounds() = default;

QString VideoBackgrounds::folder() const
{
    return QDir(m_client.keptFolder()).filePath(QStringLiteral("backgrounds"));
}

QString VideoBackgrounds::fileOf(const QString& id, const char* extension) const
{
    return QDir(folder()).filePath(id + u'.' + QLatin1String(extension));
}

// The pointer looks into m_backgrounds and dies when apply replaces the list, so it must not be
// held across a wait.
const VideoBackground* VideoBackgrounds::listed(const QString& id) const
{
    const auto found = std::find_if(m_backgrounds.begin(), m_backgrounds.end(),
                                    [&](const VideoBackground& background) { return background.id == id; });
    return found == m_backgrounds.end() ? nullptr : &*found;
}

void VideoBackgrounds::scanKept()
{
    const QDir dir(folder());
    if (!dir.exists())
        return;
    QSet<QString> found;
    for (const QFileInfo& entry : dir.entryInfoList({QStringLiteral("*.mp4")}, QDir::Files)) {
        const QString name = entry.fileName();
        // QDir matches name filters without regard to case, so the exact ending is tested again:
        // fileOf builds lowercase ".mp4" paths. Files whose name is not a valid id are ignored.
        if (name.endsWith(QLatin1String(".mp4")) && VideoBackground::isId(name.chopped(4)))
            found.insert(name.chopped(4));
    }
    m_kept = found;
}

void VideoBackgrounds::apply(const std::vector<Json>& items, bool current)
{
    if (m_disposed)
        return;
    std::vector<VideoBackground> backgrounds;
    for (const Json& item : items)
        if (std::optional<VideoBackground> background = VideoBackground::fromJson(item))
            backgrounds.push_back(std::move(*background));
    std::stable_sort(backgrounds.begin(), backgrounds.end(), [](const VideoBackground& a, const VideoBackground& b) {
        // Ties fall back to the id, so the order does not depend on the feed: c with order 2 and b
        // and a with order 1 come out as a, b, c.
        return a.order != b.order ? a.order < b.order : a.id < b.id;
    });
    m_backgrounds = std::move(backgrounds);
    // Once a fresh list has been applied this stays true, so a later refresh that starts from the
    // cached list does not narrow what offered() returns.
    m_current = m_current || current;
    notifyChanged();
}

QCoro::Task<bool> VideoBackgrounds::refreshOnce()
{
    try {
        // The scan comes before the cached list is applied, because until a fresh list arrives
        // offered() shows only backgrounds found in m_kept.
        scanKept();
        if (const std::optional<FeedSnapshot> kept = m_client.cached(FeedName::backgrounds))
            apply(kept->items, false);
        QCoro::Task<FeedLoad> loading = m_client.load(FeedName::backgrounds);
        const FeedLoad result = co_await std::move(loading);
        // Only a fresh list may prune. Judged by an older cached list, a video the current feed
        // still names could be deleted.
        if (const auto* fresh = std::get_if<FeedFresh>(&result)) {
            apply(fresh->snapshot.items, true);
            QCoro::Task<> pruning = pruneKept();
            co_await std::move(pruning);
        }
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("video backgrounds: the list could not be read: ") +
                                  QString::fromStdString(error.what());
    }
    co_return true;
}

QCoro::Task<> VideoBackgrounds::refresh()
{
    QCoro::Task<bool> running = m_refresh.run([this] { return refreshOnce(); });
    co_await std::move(running);
}

QCoro::Task<> VideoBackgrounds::pruneKept()
{
    // The set is replaced, never edited, while this walks it.
    const QSet<QString> kept = m_kept;
    for (const QString& id : kept) {
        const VideoBackground* background = listed(id);
        // A kept video stays only if it is listed and has the listed size, so one replaced under
        // the same id is forgotten too.
        if (background && backgroundFileHasSize(fileOf(id, "mp4"), background->bytes))
            continue;
        QCoro::Task<> forgetting = forget(id);
        co_await std::move(forgetting);
    }
}

// Removes both files, the held thumbnail and the id. A failed deletion is only logged: the id
// still leaves m_kept, but a later scan finds it again if the video is still there.
QCoro::Task<> VideoBackgrounds::forget(QString id)
{
    for (const char* extension : {"mp4", "jpg"}) {
        const QString path = fileOf(id, extension);
        if (QFileInfo::exists(path) && !QFile::remove(path))
            qDebug().noquote() << QStringLiteral("video backgrounds: ") + id + u'.' + QLatin1String(extension) +
                                      QStringLiteral(" not removed: could not delete");
    }
    m_thumbnails.erase(id);
    if (!m_disposed) {
        QSet<QString> kept = m_kept;
        kept.remove(id);
        m_kept = kept;
        notifyChanged();
    }
    co_return;
}

// Before a fresh list arrives, only backgrounds whose video is on disk are offered: with a, b and
// c listed and b kept, the result is b alone.
std::vector<VideoBackground> VideoBackgrounds::offered() const
{
    if (m_current)
        return m_backgrounds;
    std::vector<VideoBackground> onDisk;
    for (const VideoBackground& background : m_backgrounds)
        if (m_kept.contains(background.id))
            onDisk.push_back(background);
    return onDisk;
}

std::optional<QByteArray> VideoBackgrounds::thumbnailOf(const QString& id) const
{
    const auto found = m_thumbnails.find(id);
    if (found == m_thumbnails.end())
        return std::nullopt;
    return found->second;
}

// Looks in memory, then on disk, then on the server. A disk copy is checked by size alone, as
// fetched bytes are written only after passing the size and JPEG checks.
QCoro::Task<std::optional<QByteArray>> VideoBackgrounds::thumbnail(VideoBackground background)
{
    if (std::optional<QByteArray> held = thumbnailOf(background.id))
        co_return held;
    const QString path = fileOf(background.id, "jpg");
    std::optional<QByteArray> bytes;
    if (backgroundFileHasSize(path, background.thumbBytes))
        bytes = readWholeFile(path);
    if (!bytes) {
        QCoro::Task<std::optional<QByteArray>> fetching =
            m_client.fetchFile(m_client.feedFileAddress(QStringLiteral("backgrounds/") + background.id + QStringLiteral(".jpg")));
        bytes = co_await std::move(fetching);
        if (!bytes || bytes->size() != background.thumbBytes || !backgroundBytesAreJpeg(*bytes))
            co_return std::nullopt;
        try {
            writeFileAtomic(path, *bytes);
        } catch (const std::exception& error) {
            qDebug().noquote() << QStringLiteral("video backgrounds: ") + background.id +
                                      QStringLiteral(" thumbnail not kept: ") + QString::fromStdString(error.what());
            // Memory is not filled either, so the next call tries again.
            co_return std::nullopt;
        }
    }
    // The object may have been disposed during the fetch. The caller still gets the bytes.
    if (!m_disposed) {
        m_thumbnails[background.id] = *bytes;
        notifyChanged();
    }
    co_return bytes;
}

QCoro::Task<std::optional<QString>> VideoBackgrounds::fetchVideo(VideoBackground background)
{
    const QString id = background.id;
    std::shared_ptr<SharedAttempt<std::optional<QString>>> attempt;
    const auto running = m_fetching.find(id);
    // Settled before the wait, since the map can change meanwhile. Only the caller that created
    // the attempt clears its entries, and the shared pointer keeps the attempt alive for others
    // that resume later.
    const bool mine = running == m_fetching.end();
    if (mine) {
        attempt = std::make_shared<SharedAttempt<std::optional<QString>>>();
        m_fetching[id] = attempt;
    } else {
        attempt = running->second;
    }
    QCoro::Task<std::optional<QString>> joined = attempt->run([this, background] { return download(background); });
    std::optional<QString> path = co_await std::move(joined);
    if (mine) {
        m_fetching.erase(id);
        m_progress.erase(id);
        if (!m_disposed)
            notifyChanged();
    }
    co_return path;
}

QCoro::Task<std::optional<QString>> VideoBackgrounds::download(VideoBackground background)
{
    const QString path = fileOf(background.id, "mp4");
    // A file that already has the listed size is returned without a download or progress.
    if (backgroundFileHasSize(path, background.bytes))
        co_return path;
    const QString id = background.id;
    // Set before the first report, so progressOf tells a download that has just begun (0) from
    // none at all (empty).
    m_progress[id] = 0;
    notifyChanged();
    QCoro::Task<bool> downloading = m_client.downloadFile(
        m_client.feedFileAddress(QStringLiteral("backgrounds/") + id + QStringLiteral(".mp4")), path, background.bytes,
        [this, id](double fraction) {
            if (m_disposed)
                return;
            m_progress[id] = fraction;
            notifyChanged();
        });
    if (!co_await std::move(downloading))
        co_return std::nullopt;
    if (!backgroundFileIsMp4(path)) {
        // The file must go: left at its full size, it would pass the size test above on the next
        // call and be returned as a good video.
        QCoro::Task<> forgetting = forget(id);
        co_await std::move(forgetting);
        co_return std::nullopt;
    }
    if (!m_disposed) {
        QSet<QString> kept = m_kept;
        kept.insert(id);
        m_kept = kept;
    }
    co_return path;
}

std::optional<double> VideoBackgrounds::progressOf(const QString& id) const
{
    const auto found = m_progress.find(id);
    if (found == m_progress.end())
        return std::nullopt;
    return found->second;
}

void VideoBackgrounds::dispose()
{
    // The flag stops updates, not running work. Coroutines still touch members when they resume,
    // so the object has to outlive them.
    m_disposed = true;
    disconnect(this, &Observable::changed, nullptr, nullptr);
}

} // namespace zorva
