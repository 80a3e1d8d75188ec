/*
 * Goes through the staging and downloads folders and removes each entry for which a reason can be
 * given. Two functions decide, one per folder, by returning the reason for removal or nothing to
 * keep the entry. Both compare the version they find with the registry, so the registry must have
 * been scanned before. Removal goes through the pack commit object, and its outcome is logged with
 * the reason.
 */
#include "content/content_leftovers.h"
#include "utils/json.h"

#include "base/atomic_file.h"
#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "base/log.h"
#include "content/content_paths.h"
#include "content/content_registry.h"
#include "content/pack_commit.h"
#include "content/pack_file.h"
#include "content/pack_installer.h"
#include "content/versions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace zorva {

namespace {
// An equal version counts as installed, an older one does not: with version 1 installed, leftovers
// of version 2 are still wanted. A pack that is not installed gives false.
bool installedAtOrAbove(const ContentRegistry& registry, const QString& packId, const QString& version)
{
    const std::optional<InstalledPack> pack = registry.packById(packId);
    return pack && compareVersions(pack->manifest.version, version) >= 0;
}

// Why a staging folder is no longer needed; nothing while an install could resume from it.
std::optional<QString> stagingLeftover(const QFileInfo& entry, const ContentRegistry& registry)
{
    // The link test is needed because isDir follows links and would accept a link to a folder.
    if (entry.isSymLink() || !entry.isDir() || !PackManifest::isValidId(entry.fileName()))
        return QStringLiteral("not the staging folder of a pack");
    const std::optional<QByteArray> bytes =
        readWholeFile(QDir(entry.filePath()).filePath(QLatin1String(PackInstaller::kProgressFile)));
    // A missing progress file, text that is not JSON and an object without a version all end as no
    // version, which means there is nothing to resume.
    const std::optional<Json> progress = bytes ? tryParseJson(*bytes) : std::nullopt;
    const std::optional<QString> version =
        progress && progress->is_object() ? jsonString(*progress, "version") : std::nullopt;
    if (!version)
        return QStringLiteral("nothing to resume");
    if (installedAtOrAbove(registry, entry.fileName(), *version))
        return QStringLiteral("that version is installed");
    return std::nullopt;
}

// Why a downloaded file is no longer needed; nothing while a download or install could use it.
std::optional<QString> downloadLeftover(const QFileInfo& entry, const ContentRegistry& registry, const QString& key)
{
    if (entry.isSymLink() || !entry.isFile())
        return QStringLiteral("not a downloaded file");
    std::unique_ptr<QFile> file;
    try {
        file = openStoredFile(entry.filePath());
    } catch (const FileSystemError&) {
        // Changed since it was listed: looked at again at the next start.
        return std::nullopt;
    }
    try {
        // Only the start of the file is read, so a partial download is judged like a finished one
        // once its signed header is there. A shorter file or another signature ends in the
        // exception, whose message becomes the reason.
        const PackHeader header = PackFormat::readSignedStart(*file, file->size(), key);
        if (installedAtOrAbove(registry, header.manifest.id, header.manifest.version))
            return QStringLiteral("that version is installed");
    } catch (const PackManifestException& error) {
        return error.message();
    }
    return std::nullopt;
}

QFileInfoList entriesOf(const QString& folder)
{
    // Hidden is needed for names that begin with a dot. The list is complete before the caller
    // removes anything, so deleting does not disturb the loop.
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

void removeContentLeftovers(const ContentPaths& paths, const ContentRegistry& registry, const QString& verificationKey)
{
    const PackCommit tidy(paths);
    // Failures are caught for each entry, so one that cannot be deleted does not keep the others
    // from being tried.
    const auto remove = [&tidy](const QFileInfo& entry, const QString& reason) {
        try {
            tidy.removeTree(entry.filePath());
            logLine(QStringLiteral("Zorva downloads: removed the leftover %1 (%2)").arg(entry.filePath(), reason));
        } catch (const std::exception& error) {
            logLine(QStringLiteral("Zorva downloads: could not remove the leftover %1 — %2")
                        .arg(entry.filePath(), QString::fromUtf8(error.what())));
        }
    };
    for (const QFileInfo& entry : entriesOf(paths.staging)) {
        // These names must be skipped before stagingLeftover sees them: a ready copy without a
        // progress file would otherwise be removed as having nothing to resume.
        const QString name = entry.fileName();
        // Copies set aside by a commit or removal, and ready copies, are recovery's to settle.
        if (name.startsWith(QLatin1String(PackCommit::kReplacedPrefix))
            || name.startsWith(QLatin1String(PackCommit::kRemovedPrefix)) || PackCommit::isReady(entry.filePath()))
            continue;
        if (const std::optional<QString> reason = stagingLeftover(entry, registry))
            remove(entry, *reason);
    }
    // File names play no part here; the id and version come from the signed header.
    for (const QFileInfo& entry : entriesOf(paths.downloads)) {
        if (const std::optional<QString> reason = downloadLeftover(entry, registry, verificationKey))
            remove(entry, *reason);
    }
}

} // namespace zorva
