#pragma once
// The packs installed on this computer: machine-wide ones and this user's own,
// with the content prefixes they declare and the folders that were refused
// (and why). Observable: listeners refresh after every scan.

#include "content/content_paths.h"
#include "content/pack_manifest.h"
#include "utils/async_mutex.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace zorva {

struct InstalledPack {
    PackManifest manifest;
    QString directory;
    bool machineWide = false; // machine-wide packs cannot be removed by the application

    bool operator==(const InstalledPack&) const = default;
};

class ContentRegistry : public Observable {
    Q_OBJECT
public:
    static constexpr const char* kManifestFile = ".manifest.json";
    static constexpr const char* kInstalledMarker = ".installed";

    explicit ContentRegistry(ContentPaths paths, QObject* parent = nullptr);

    const ContentPaths& paths() const { return m_paths; }

    // Rebuilds everything from disk (machine-wide folder first, then this
    // user's, so a per-user pack replaces a machine-wide one of the same id)
    // and notifies once. Scans never overlap each other or a pack being moved
    // into place; the old view stays until a scan has finished.
    QCoro::Task<> scan();

    // Sorted by pack id.
    QList<InstalledPack> installed() const;
    std::optional<InstalledPack> packById(const QString& id) const;
    // Some installed pack declares exactly this entry; no prefix matching.
    bool provides(const QString& prefix) const;
    // Folder name -> why it was refused.
    QMap<QString, QString> rejected() const { return m_rejected; }

    // Writes ".manifest.json" and then the ".installed" marker, so a folder whose
    // installation stopped before the marker is skipped by the next scan.
    static void markInstalled(const QString& folder, const PackManifest& manifest);

    // Held while pack folders change on disk; scan() takes it too.
    QCoro::Task<AsyncMutex::Guard> lockFolders() { return m_folderLock.lock(); }
    // Held for a whole install or removal of one pack id.
    QCoro::Task<AsyncMutex::Guard> lockPack(const QString& packId);

private:
    struct Snapshot {
        std::map<QString, InstalledPack> byId;
        QHash<QString, QString> byPrefix; // declared entry -> pack id
        QMap<QString, QString> rejected;
    };
    static void scanDirectory(const QString& folder, bool machineWide, Snapshot& into);

    ContentPaths m_paths;
    std::map<QString, InstalledPack> m_byId;
    QHash<QString, QString> m_byPrefix;
    QMap<QString, QString> m_rejected;
    AsyncMutex m_folderLock;
    std::map<QString, std::unique_ptr<AsyncMutex>> m_packLocks;
};

} // namespace zorva
