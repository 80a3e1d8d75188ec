#pragma once
// Turns a pack file into an installed pack folder, and removes installed packs.
// Every file is verified (signed manifest, exact length, SHA-256 of each file);
// an interrupted installation resumes with the first file that is not complete
// and intact. Files are extracted into the pack's staging folder without ever
// following a link, the whole staged tree is checked, and the finished pack is
// moved into place by renames that keep a registered pack whole even when the
// process dies part-way (PackCommit). Installs and removals of one pack never
// overlap, and pack folders never change while a scan runs.

#include "base/file_writer.h"
#include "content/content_paths.h"
#include "content/content_registry.h"
#include "content/pack_commit.h"
#include "content/pack_manifest.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace zorva {

struct PackInstalled {
    PackManifest manifest; // the new manifest, or the removed pack's
    bool operator==(const PackInstalled&) const = default;
};
struct PackAlreadyInstalled {
    InstalledPack existing;
    bool operator==(const PackAlreadyInstalled&) const = default;
};
struct PackInstallFailed {
    QString message; // English; shown unchanged
    bool operator==(const PackInstallFailed&) const = default;
};
using PackInstallResult = std::variant<PackInstalled, PackAlreadyInstalled, PackInstallFailed>;

struct PackInstallProgress {
    qint64 done = 0;  // bytes of the files completed so far, kept ones included
    qint64 total = 0; // the manifest's total
    bool operator==(const PackInstallProgress&) const = default;
};
using PackInstallProgressCallback = std::function<void(const PackInstallProgress&)>;

class PackInstaller {
public:
    static constexpr const char* kProgressFile = ".progress.json";

    // writeCall and probe are for tests: a write that fails as a full disk does,
    // and a call before every change on disk of a commit or removal.
    PackInstaller(ContentPaths paths, ContentRegistry& registry, QString verificationKey,
                  FileWriter::WriteCall writeCall = {}, PackCommit::StepProbe probe = {});

    // Refuses packs the running version may not install; gives
    // PackAlreadyInstalled when the same or a newer version is installed, unless forced.
    QCoro::Task<PackInstallResult> install(QString file, QString appVersion, bool force = false,
                                           PackInstallProgressCallback onProgress = {});
    QCoro::Task<PackInstallResult> uninstall(QString packId);

private:
    QCoro::Task<PackInstallResult> installLocked(PackManifest manifest, qint64 dataOffset, QString file, bool force,
                                                 PackInstallProgressCallback onProgress);
    QCoro::Task<int> readResumeIndex(QString stagingFolder, PackManifest manifest);
    void prepareStaging(const QString& packId, const QString& stagingFolder) const;
    QCoro::Task<std::optional<QString>> commit(const PackManifest& manifest, const QString& stagingFolder);

    ContentPaths m_paths;
    ContentRegistry& m_registry;
    QString m_verificationKey;
    // Optional; empty: the system's write() (tests fail writes through it).
    FileWriter::WriteCall m_writeCall;
    // Optional; empty: nothing watches the commit's steps.
    PackCommit::StepProbe m_probe;
    PackCommit m_commit;
};

} // namespace zorva
