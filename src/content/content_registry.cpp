/*
 * Reads the installed packs from the machine-wide and per-user folders and answers questions about
 * them from memory. A scan fills a local snapshot folder by folder, derives the declared prefixes
 * from it, then replaces the members and notifies. The queries see only the result of the last
 * finished scan, so a change on disk shows after the next one. Marking a folder as installed
 * writes the two files that a scan looks for.
 */
#include "content/content_registry.h"

#include "base/atomic_file.h"
#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "utils/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zorva {

ContentRegistry::ContentRegistry(ContentPaths paths, QObject* parent) : Observable(parent), m_paths(std::move(paths)) {}

QCoro::Task<AsyncMutex::Guard> ContentRegistry::lockPack(const QString& packId)
{
    // The first request for an id inserts an empty pointer, which is filled below. Entries are
    // never erased, so a guard's mutex lives as long as the registry.
    std::unique_ptr<AsyncMutex>& lock = m_packLocks[packId];
    if (!lock)
        lock = std::make_unique<AsyncMutex>();
    return lock->lock();
}

QCoro::Task<> ContentRegistry::scan()
{
    AsyncMutex::Guard guard = co_await m_folderLock.lock();
    Snapshot snapshot;
    // The order matters: both calls write into the same map by id, and the later per-user pack
    // overwrites the machine-wide one.
    scanDirectory(m_paths.machinePacks, true, snapshot);
    scanDirectory(m_paths.packs, false, snapshot);
    // Taken from the packs that won, so a machine-wide copy replaced by this
    // user's pack of the same id declares nothing any more.
    for (const auto& [id, pack] : snapshot.byId) {
        // When two packs declare the same entry, the one with the later id stays in the hash. The
        // query asks only whether the entry is there, so its answer does not depend on this.
        for (const QString& prefix : pack.manifest.provides)
            snapshot.byPrefix.insert(prefix, id);
    }
    m_byId = std::move(snapshot.byId);
    m_byPrefix = std::move(snapshot.byPrefix);
    m_rejected = std::move(snapshot.rejected);
    // Released before notifying, so that a listener that asks for the folder lock, for instance by
    // starting another scan, need not wait for this one.
    guard.release();
    notifyChanged();
}

void ContentRegistry::scanDirectory(const QString& folder, bool machineWide, Snapshot& into)
{
    const QDir dir(folder);
    // The machine-wide folder may be absent, which simply means no packs and is not reported.
    if (!dir.exists())
        return;
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        const QDir packDir(entry.absoluteFilePath());
        // Folders being staged, half-copied or stray are not packs and are not reported.
        if (!QFileInfo::exists(packDir.filePath(QLatin1String(kInstalledMarker))))
            continue;
        const QString manifestPath = packDir.filePath(QLatin1String(kManifestFile));
        if (!QFileInfo::exists(manifestPath)) {
            // A refused folder never reaches the map of packs, so a broken per-user copy leaves a
            // machine-wide pack of the same id in effect.
            into.rejected.insert(name, QStringLiteral("installed marker present but the manifest is missing"));
            continue;
        }
        std::unique_ptr<QFile> file;
        try {
            file = openStoredFile(manifestPath);
        } catch (const FileSystemError& error) {
            into.rejected.insert(name, QStringLiteral("could not read the manifest: ") + error.reason());
            continue;
        }
        const QByteArray bytes = file->readAll();
        // readAll gives back what it could read and does not throw, so the error is checked before
        // a shortened manifest can be parsed.
        if (file->error() != QFileDevice::NoError) {
            into.rejected.insert(name, QStringLiteral("could not read the manifest: ") + file->errorString());
            continue;
        }
        PackManifest manifest;
        try {
            manifest = PackManifest::fromBytes(bytes);
        } catch (const PackManifestException& error) {
            into.rejected.insert(name, error.message());
            continue;
        }
        // Other code finds a pack's folder from its id, as packDir does, so the two names must be
        // the same.
        if (manifest.id != name) {
            into.rejected.insert(name, QStringLiteral("the pack directory is named \"%1\" but its manifest says \"%2\"")
                                           .arg(name, manifest.id));
            continue;
        }
        // Copied first because the right side of the assignment is evaluated before the key, and
        // it moves the manifest away together with its id.
        const QString id = manifest.id;
        into.byId[id] = InstalledPack{std::move(manifest), entry.absoluteFilePath(), machineWide};
    }
}

QList<InstalledPack> ContentRegistry::installed() const
{
    QList<InstalledPack> packs;
    packs.reserve(qsizetype(m_byId.size()));
    // The map is ordered by id, which gives the sorted list without a separate sort.
    for (const auto& [id, pack] : m_byId)
        packs.append(pack);
    return packs;
}

std::optional<InstalledPack> ContentRegistry::packById(const QString& id) const
{
    const auto it = m_byId.find(id);
    if (it == m_byId.end())
        return std::nullopt;
    // Returns a copy, which stays valid when a later scan replaces the map.
    return it->second;
}

bool ContentRegistry::provides(const QString& prefix) const
{
    // Looks up the whole entry: a pack that declares "quran/x" gives true for "quran/x" but not
    // for "quran/x/a.txt".
    return m_byPrefix.contains(prefix);
}

void ContentRegistry::markInstalled(const QString& folder, const PackManifest& manifest)
{
    const QDir dir(folder);
    writeFileAtomic(dir.filePath(QLatin1String(kManifestFile)), manifest.toBytes());
    // A scan tests only that the marker exists and takes id and version from the manifest, so the
    // marker has to be the last file written.
    Json marker = Json::object();
    marker["id"] = manifest.id.toStdString();
    marker["version"] = manifest.version.toStdString();
    writeFileAtomic(dir.filePath(QLatin1String(kInstalledMarker)), jsonBytes(marker));
}

} // namespace zorva
