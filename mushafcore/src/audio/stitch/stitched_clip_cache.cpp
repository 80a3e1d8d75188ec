/*
 * Keeps a folder of stitched clips under a temporary root and holds its size to kSizeLimit.
 * Methods that work on the folder get it from folderNow, which creates it on first use. Eviction
 * and clearing spare the paths in m_retained, which lives in memory only, so a clip in use must be
 * retained before either runs. Errors in creating or listing the folder are logged or swallowed,
 * and callers see an empty result or nothing done.
 */
#include "mushafcore/stitched_clip_cache.h"
#include "base/scratch_folder.h"

#include "audio/audio_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace mushafcore {

namespace {

const QString kFolderName = QStringLiteral("ayah_stitched_cache");
const QString kLogName = QStringLiteral("AudioController");

namespace fs = std::filesystem;

fs::path nativePath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// The paths of the folder's entries; throws fs::filesystem_error when it cannot be listed.
QStringList entriesOf(const QString& folder)
{
    // The whole listing is collected before it is returned, so callers can delete files without
    // changing a folder that is still being iterated. Paths are cleaned to match the form retain()
    // stores.
    QStringList paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(nativePath(folder)))
        paths.append(QDir::cleanPath(QFile::decodeName(entry.path().c_str())));
    return paths;
}

// Files whose time cannot be read count as the oldest.
qint64 modifiedOf(const QString& path)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    return modified.isValid() ? modified.toMSecsSinceEpoch() : 0;
}

qint64 lengthOf(const QString& path)
{
    const QFileInfo info(path);
    // Folders and links that lead nowhere count as zero bytes.
    return info.isFile() ? info.size() : 0;
}

// Removes a clip with the JSON beside it. Each removal has its own ignored error, so a missing or
// locked file does not keep the other from going.
void removeClip(const QString& path)
{
    for (const QString& file : {path, path + QStringLiteral(".json")}) {
        std::error_code ignored;
        fs::remove(nativePath(file), ignored);
    }
}

} // namespace

StitchedClipCache::StitchedClipCache(QString tempRoot) : m_tempRoot(std::move(tempRoot)) {}

StitchedClipCache& StitchedClipCache::instance()
{
    static StitchedClipCache cache(zorva::scratchFolder());
    return cache;
}

std::optional<QString> StitchedClipCache::folderNow()
{
    // Only success is remembered: after a failure m_folder stays empty and the next call tries
    // again.
    if (m_folder)
        return m_folder;
    const QString path = QDir::cleanPath(QDir(m_tempRoot).filePath(kFolderName));
    std::error_code error;
    fs::create_directories(nativePath(path), error);
    // A plain file may hold the folder's name; this catches it even where create_directories
    // reports no error.
    if (!error && !QFileInfo(path).isDir())
        error = std::make_error_code(std::errc::not_a_directory);
    if (error) {
        audioLog(kLogName, QStringLiteral("Stitched cache unavailable: ") + QString::fromStdString(error.message()));
        return std::nullopt;
    }
    m_folder = path;
    return m_folder;
}

QCoro::Task<std::optional<QString>> StitchedClipCache::ready()
{
    co_return folderNow();
}

void StitchedClipCache::retain(const QString& clipPath)
{
    // Eviction and clearing compare paths as text, so "cache//a.mp3" has to be stored as
    // "cache/a.mp3" to match a listed entry.
    m_retained.insert(QDir::cleanPath(clipPath));
}

void StitchedClipCache::releaseAll()
{
    m_retained.clear();
}

bool StitchedClipCache::isRetained(const QString& clipPath) const
{
    return m_retained.contains(QDir::cleanPath(clipPath));
}

qint64 StitchedClipCache::totalBytesNow(const QString& folder)
{
    qint64 total = 0;
    std::error_code error;
    fs::directory_iterator entries(nativePath(folder), error);
    // A listing that fails part way counts what it had reached.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error))
        total += lengthOf(QFile::decodeName(entries->path().c_str()));
    return total;
}

QCoro::Task<qint64> StitchedClipCache::totalBytes()
{
    const std::optional<QString> folder = folderNow();
    co_return folder ? totalBytesNow(*folder) : 0;
}

QCoro::Task<> StitchedClipCache::evictOverflow()
{
    const std::optional<QString> folder = folderNow();
    if (!folder)
        co_return;
    struct Candidate {
        qint64 modified;
        qint64 length;
        QString path;
    };
    try {
        std::vector<Candidate> candidates;
        for (const QString& path : entriesOf(*folder)) {
            // ".mp3.json" and ".mp3.part" do not end in ".mp3", so metadata and unfinished files
            // are never candidates by themselves.
            if (path.endsWith(QStringLiteral(".mp3")) && !m_retained.contains(path))
                candidates.push_back({modifiedOf(path), lengthOf(path), path});
        }
        // The total covers every file, retained and unfinished ones included. The folder can
        // therefore stay above the limit after all candidates are gone.
        qint64 total = totalBytesNow(*folder);
        if (total <= kSizeLimit)
            co_return;
        // Oldest first; a clip whose time cannot be read has 0 and leads the list.
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.modified < b.modified; });
        for (const Candidate& candidate : candidates) {
            if (total <= kSizeLimit)
                break;
            removeClip(candidate.path);
            total -= candidate.length; // the JSON's bytes stay counted: a little more may go
        }
    } catch (const std::exception& error) {
        audioLog(kLogName, QStringLiteral("Stitched cache eviction failed: ") + QString::fromLocal8Bit(error.what()));
    }
}

QCoro::Task<> StitchedClipCache::clear()
{
    const std::optional<QString> folder = folderNow();
    if (!folder)
        co_return;
    try {
        // Unlike eviction this takes every entry that is not retained, whatever its ending.
        for (const QString& path : entriesOf(*folder)) {
            if (!m_retained.contains(path))
                removeClip(path);
        }
    } catch (const std::exception&) {
        // The folder is a cache: what cannot be listed now goes on a later clear.
    }
}

QString StitchedClipCache::readerPrefix(const QString& readerFolder)
{
    // The plus sign makes a whole run one match, so "a  b" becomes "a_b" with a single underscore.
    static const QRegularExpression others(QStringLiteral("[^A-Za-z0-9]+"));
    return QString(readerFolder).replace(others, QStringLiteral("_"));
}

} // namespace mushafcore
