#include "content/pack_commit.h"

#include "base/atomic_file.h"
#include "base/file_system_error.h"
#include "base/log.h"
#include "content/content_id.h"
#include "content/content_registry.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <filesystem>
#include <system_error>

namespace zorva {

namespace fs = std::filesystem;

namespace {
fs::path nativePath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString fromNativePath(const fs::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

[[noreturn]] void failCommitAt(const QString& path, const std::error_code& error)
{
    throw FileSystemError(path, QString::fromLocal8Bit(error.message()), error.value());
}

// Present on disk in any form, a dangling link included.
bool existsAsIs(const QString& path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(nativePath(path), error);
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        failCommitAt(path, error);
    return fs::exists(status);
}

void logCommit(const QString& text)
{
    logLine(QStringLiteral("Zorva downloads: ") + text);
}
} // namespace

PackCommit::PackCommit(ContentPaths paths, StepProbe probe) : m_paths(std::move(paths)), m_probe(std::move(probe)) {}

QString PackCommit::replacedDir(const QString& packId) const
{
    return QDir(m_paths.staging).filePath(QLatin1String(kReplacedPrefix) + packId);
}

QString PackCommit::removedDir(const QString& packId) const
{
    return QDir(m_paths.staging).filePath(QLatin1String(kRemovedPrefix) + packId);
}

void PackCommit::step() const
{
    if (m_probe)
        m_probe();
}

bool PackCommit::isReady(const QString& stagingFolder)
{
    return existsAsIs(QDir(stagingFolder).filePath(QLatin1String(ContentRegistry::kInstalledMarker)));
}

QStringList PackCommit::linksIn(const QString& folder)
{
    const fs::path root = nativePath(folder);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(root, error);
    if (fs::is_symlink(status))
        return {QStringLiteral(".")};
    if (!fs::is_directory(status))
        return {};
    QStringList links;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->is_symlink(error))
            links << fromNativePath(it->path().lexically_relative(root).generic_string());
        if (error)
            break;
    }
    if (error)
        failCommitAt(folder, error);
    return links;
}

void PackCommit::removeTree(const QString& path) const
{
    const fs::path root = nativePath(path);
    if (!existsAsIs(path))
        return;
    std::error_code error;
    std::vector<fs::path> entries{root};
    if (fs::is_directory(fs::symlink_status(root, error))) {
        // Listed parents first, so deleting in reverse empties every folder before it goes.
        for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error))
            entries.push_back(it->path());
        if (error)
            failCommitAt(path, error);
    }
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        step();
        fs::remove(*it, error);
        if (error)
            failCommitAt(fromNativePath(*it), error);
    }
}

void PackCommit::rename(const QString& from, const QString& to) const
{
    step();
    std::error_code error;
    fs::rename(nativePath(from), nativePath(to), error);
    if (error)
        failCommitAt(to, error);
}

void PackCommit::unready(const QString& stagingFolder) const
{
    const QDir dir(stagingFolder);
    for (const char* name : {ContentRegistry::kInstalledMarker, ContentRegistry::kManifestFile}) {
        const QString file = dir.filePath(QLatin1String(name));
        if (!existsAsIs(file))
            continue;
        step();
        std::error_code error;
        fs::remove(nativePath(file), error);
        if (error)
            failCommitAt(file, error);
    }
}

void PackCommit::markReady(const QString& stagingFolder, const PackManifest& manifest) const
{
    step();
    ContentRegistry::markInstalled(stagingFolder, manifest);
}

void PackCommit::commit(const QString& packId) const
{
    const QString staged = m_paths.stagingDir(packId);
    const QString installed = m_paths.packDir(packId);
    const QString replaced = replacedDir(packId);
    if (!QDir().mkpath(m_paths.packs))
        throw FileSystemError(m_paths.packs, QStringLiteral("cannot create the folder"));
    if (existsAsIs(installed)) {
        // A copy set aside earlier is never the only one while a pack is installed.
        removeTree(replaced);
        rename(installed, replaced);
    }
    try {
        rename(staged, installed);
    } catch (const FileSystemError&) {
        try {
            if (existsAsIs(replaced) && !existsAsIs(installed))
                rename(replaced, installed);
        } catch (const FileSystemError& error) {
            logCommit(QStringLiteral("could not put back %1 — %2").arg(packId, QString::fromUtf8(error.what())));
        }
        throw;
    }
    try {
        removeTree(replaced);
    } catch (const FileSystemError& error) {
        logCommit(QStringLiteral("could not delete the replaced copy of %1 — %2").arg(packId, QString::fromUtf8(error.what())));
    }
}

void PackCommit::remove(const QString& packId) const
{
    const QString removed = removedDir(packId);
    removeTree(removed);
    rename(m_paths.packDir(packId), removed);
    try {
        removeTree(removed);
    } catch (const FileSystemError& error) {
        logCommit(QStringLiteral("could not delete the removed pack %1 — %2").arg(packId, QString::fromUtf8(error.what())));
    }
}

bool PackCommit::canCommit(const QString& packId) const
{
    const QString staged = m_paths.stagingDir(packId);
    if (!isReady(staged) || !linksIn(staged).isEmpty())
        return false;
    const std::optional<QByteArray> bytes = readWholeFile(QDir(staged).filePath(QLatin1String(ContentRegistry::kManifestFile)));
    if (!bytes)
        return false;
    try {
        const PackManifest manifest = PackManifest::fromBytes(*bytes);
        return manifest.id == packId && !stagedCopyProblem(staged, manifest);
    } catch (const PackManifestException&) {
        return false;
    }
}

std::optional<QString> PackCommit::stagedCopyProblem(const QString& stagingFolder, const PackManifest& manifest)
{
    const QStringList links = linksIn(stagingFolder);
    if (!links.isEmpty())
        return QStringLiteral("the staged copy of this pack holds a link at \"%1\", and links are refused").arg(links.first());
    for (const PackFile& file : manifest.files) {
        std::error_code error;
        const fs::path path = nativePath(ContentId::pathIn(stagingFolder, file.path));
        const fs::file_status status = fs::symlink_status(path, error);
        if (error || !fs::is_regular_file(status) || qint64(fs::file_size(path, error)) != file.bytes || error)
            return QStringLiteral("the staged copy of \"%1\" is missing or has changed").arg(file.path);
    }
    return std::nullopt;
}

void PackCommit::recoverPack(const QString& packId) const
{
    const QString staged = m_paths.stagingDir(packId);
    const QString installed = m_paths.packDir(packId);
    const QString replaced = replacedDir(packId);
    if (isReady(staged)) {
        if (canCommit(packId)) {
            commit(packId);
            logCommit(QStringLiteral("finished the interrupted installation of ") + packId);
            return;
        }
        // Ready but not whole or not what it claims: it never replaces anything.
        removeTree(staged);
    }
    if (existsAsIs(replaced)) {
        if (!existsAsIs(installed)) {
            rename(replaced, installed);
            logCommit(QStringLiteral("put back %1 after an interrupted installation").arg(packId));
        } else {
            removeTree(replaced);
        }
    }
}

void PackCommit::recover() const
{
    const QDir staging(m_paths.staging);
    if (!staging.exists())
        return;
    const QStringList names =
        staging.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QStringList packIds;
    for (const QString& name : names) {
        const QString path = staging.filePath(name);
        try {
            if (name.startsWith(QLatin1String(kRemovedPrefix))) {
                removeTree(path);
            } else if (name.startsWith(QLatin1String(kReplacedPrefix))) {
                const QString id = name.mid(qsizetype(qstrlen(kReplacedPrefix)));
                if (PackManifest::isValidId(id))
                    packIds << id;
                else
                    removeTree(path);
            } else if (PackManifest::isValidId(name) && isReady(path)) {
                packIds << name;
            }
        } catch (const std::exception& error) {
            logCommit(QStringLiteral("could not tidy %1 — %2").arg(path, QString::fromUtf8(error.what())));
        }
    }
    packIds.removeDuplicates();
    for (const QString& id : packIds) {
        try {
            recoverPack(id);
        } catch (const std::exception& error) {
            logCommit(QStringLiteral("could not finish the interrupted installation of %1 — %2")
                    .arg(id, QString::fromUtf8(error.what())));
        }
    }
}

} // namespace zorva
