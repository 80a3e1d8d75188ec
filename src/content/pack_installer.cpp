/*
 * Installing starts by reading the pack's signed header; then, under a lock for that pack id, the
 * files are extracted one at a time into a staging folder and the staged tree is committed.
 * Extraction and digest checks run on worker threads, while the coroutines do the bookkeeping and
 * report progress. A progress record in the staging folder links one attempt to the next: it is
 * rewritten after every verified file and read back, with the kept files hashed again, before
 * extraction goes on. Installing and uninstalling both take the pack's lock first and the lock on
 * the pack folders second; new code must keep that order or two operations could wait on each
 * other for ever. Once either has changed the pack folders, it rescans the registry while still
 * holding the pack's lock.
 */
#include "content/pack_installer.h"
#include "utils/json.h"

#include "base/atomic_file.h"
#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "base/log.h"
#include "content/content_id.h"
#include "content/pack_file.h"
#include "content/versions.h"
#include "l10n/app_localizations.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <filesystem>
#include <system_error>

namespace zorva {

namespace fs = std::filesystem;

namespace {
// Upper bound of one read, so memory use does not grow with the size of a packed file. A file of
// 2,621,440 bytes is read as 1,048,576, 1,048,576 and 524,288 bytes when every read comes back
// full.
constexpr qint64 kChunk = 1024 * 1024;

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

fs::path toPath(const QString& path)
{
    return fs::path(path.toStdString());
}

// Gives the digest as lowercase hex; callers compare it as text, so the manifest's digests have to
// be lowercase too. A file that cannot be opened or read gives an empty string instead of an
// exception.
QString sha256OfFile(const QString& path)
{
    std::unique_ptr<QFile> file;
    try {
        file = openStoredFile(path);
    } catch (const FileSystemError&) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(file.get()))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

// True when the kept file is a regular file of the listed length and digest.
bool isIntact(const QString& path, const PackFile& entry)
{
    // The link test has to be explicit, because isFile() and size() describe what a link points
    // to. Comparing the length before the digest saves hashing: a file listed with 3000 bytes but
    // cut off at 1000 is turned down without being read.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() != entry.bytes)
        return false;
    return sha256OfFile(path) == entry.sha256;
}

// The index of the first of the first `count` kept files that is not intact, or count.
int firstDamaged(const QString& stagingFolder, const QList<PackFile>& files, int count)
{
    // Stops at the first bad file, since extraction goes on from there and writes every later file
    // again, intact or not. With three kept files and the second one changed the result is 1. The
    // caller keeps count within files.size().
    for (int i = 0; i < count; ++i) {
        if (!isIntact(ContentId::pathIn(stagingFolder, files[i].path), files[i]))
            return i;
    }
    return count;
}

// Why one file could not be extracted; noSpace when the disk was full.
struct ExtractFailure {
    // Shown to the user unless noSpace is set; installLocked then puts the localized disk-full
    // text in its place.
    QString message;
    bool noSpace = false;
};

// Copies one file out of the pack into the staging folder while hashing it.
// Runs on a worker thread. Nothing when the file was extracted and verified.
std::optional<ExtractFailure> extractOne(const PackFile& entry, qint64 offset, const QString& packFile,
                                         const QString& stagingFolder, const FileWriter::WriteCall& writeCall)
{
    // Every call opens the pack anew, so the worker has a file position of its own and nothing
    // stays open between two files.
    std::unique_ptr<QFile> opened;
    try {
        // The pack may be one the person picked, a link of theirs included.
        opened = openStoredFile(packFile, Links::Followed);
    } catch (const FileSystemError& error) {
        return ExtractFailure{QStringLiteral("could not read the pack file: ") + error.reason()};
    }
    QFile& pack = *opened;
    // The offset counts from the start of the pack file: the header's data offset plus the lengths
    // of all files listed before this one.
    if (!pack.seek(offset))
        return ExtractFailure{QStringLiteral("could not read the pack file: ") + pack.errorString()};
    const QString target = ContentId::pathIn(stagingFolder, entry.path);
    try {
        // Made without following any link, so nothing lands outside the staging folder.
        FileWriter out = FileWriter::createBelow(stagingFolder, entry.path, writeCall);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // An entry of zero bytes skips the loop but still gets its empty file created, closed and
        // compared with the listed digest.
        qint64 remaining = entry.bytes;
        while (remaining > 0) {
            // Files lie back to back in the pack, so the read is capped at what remains of this
            // one; a full chunk could run into the next file's bytes. A read may return less than
            // asked for, which is why remaining drops by the chunk's real size.
            const QByteArray chunk = pack.read(std::min(remaining, kChunk));
            if (chunk.isEmpty()) {
                if (pack.error() != QFileDevice::NoError)
                    return ExtractFailure{QStringLiteral("could not write the pack: ") + pack.errorString()};
                return ExtractFailure{QStringLiteral("the pack ended early while reading ") + quoted(entry.path)
                                      + QStringLiteral(" — the copy is incomplete")};
            }
            hash.addData(chunk);
            out.write(chunk);
            remaining -= chunk.size();
        }
        // On the disk before the pack can be marked ready.
        out.close(true);
        if (QString::fromLatin1(hash.result().toHex()) == entry.sha256)
            return std::nullopt;
    } catch (const FileSystemError& error) {
        // The incomplete copy would only hold the room that was missing.
        QFile::remove(target);
        return ExtractFailure{QStringLiteral("could not write the pack: ") + QString::fromUtf8(error.what()),
                              isNoSpaceError(error.osError())};
    }
    // Reached when all bytes were copied but the digest differs. The bad copy is removed so that
    // it does not stay behind in the staging folder.
    QFile::remove(target);
    return ExtractFailure{QStringLiteral("the file ") + quoted(entry.path)
                          + QStringLiteral(" is damaged — the copy of this pack is not intact. Copy it from the source again.")};
}

QString noSpaceMessage()
{
    return AppLocalizations::of().packInstallNoSpace();
}

void log(const QString& text)
{
    logLine(QStringLiteral("Zorva downloads: ") + text);
}

// Removes everything in the staging folder that the manifest does not list, so
// nothing left there by an earlier attempt (or put there by anyone else) can be
// committed with the pack.
void removeUnlisted(const QString& stagingFolder, const PackManifest& manifest)
{
    QSet<QString> files;
    QSet<QString> folders;
    for (const PackFile& file : manifest.files) {
        files.insert(file.path);
        QString folder = file.path;
        // Collects every parent folder of a listed file by cutting the path at its last slash
        // again and again. For "quran/extra/deep/three.bin" that gives "quran/extra/deep",
        // "quran/extra" and "quran".
        for (qsizetype slash = folder.lastIndexOf(u'/'); slash > 0; slash = folder.lastIndexOf(u'/')) {
            folder.truncate(slash);
            folders.insert(folder);
        }
    }
    const fs::path root = toPath(stagingFolder);
    // Paths are gathered first and removed after the walk, because deleting entries under a
    // running directory iterator could upset it.
    std::vector<fs::path> doomed;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const QString relative = QString::fromStdString(it->path().lexically_relative(root).generic_string());
        bool keep = false;
        // Has to come before the other tests: is_directory() and is_regular_file() follow links,
        // so a link named like a listed folder or file would otherwise be kept.
        if (it->is_symlink())
            keep = false;
        else if (it->is_directory())
            keep = folders.contains(relative);
        else if (it->is_regular_file())
            keep = files.contains(relative);
        if (!keep) {
            doomed.push_back(it->path());
            // The whole folder goes with remove_all later, so its contents need no visit and are
            // not put on the list a second time.
            it.disable_recursion_pending();
        }
    }
    // A walk that broke off has not seen the whole tree, so this throws before anything is
    // removed, and the commit fails.
    if (error)
        throw FileSystemError(stagingFolder, QString::fromStdString(error.message()), error.value());
    for (const fs::path& path : doomed) {
        fs::remove_all(path, error);
        if (error)
            throw FileSystemError(QString::fromStdString(path.string()), QString::fromStdString(error.message()), error.value());
    }
}
} // namespace

// Members are initialized in the order the class declares them, so m_paths is filled before
// m_commit is built from it. The probe is copied into m_probe first and moved into m_commit last;
// swapping the two would leave m_probe with a moved-from function.
PackInstaller::PackInstaller(ContentPaths paths, ContentRegistry& registry, QString verificationKey,
                             FileWriter::WriteCall writeCall, PackCommit::StepProbe probe)
    : m_paths(std::move(paths))
    , m_registry(registry)
    , m_verificationKey(std::move(verificationKey))
    , m_writeCall(std::move(writeCall))
    , m_probe(probe)
    , m_commit(m_paths, std::move(probe))
{
}

QCoro::Task<PackInstallResult> PackInstaller::install(QString file, QString appVersion, bool force,
                                                      PackInstallProgressCallback onProgress)
{
    // Stays empty when reading fails, with the reason in refusal. A manifest error already carries
    // a full message and is passed on as it is, while a file error gets a prefix.
    std::optional<PackHeader> header;
    QString refusal;
    try {
        QCoro::Task<PackHeader> reading = PackFormat::readHeader(file, m_verificationKey);
        header = co_await std::move(reading);
    } catch (const PackManifestException& error) {
        refusal = error.message();
    } catch (const FileSystemError& error) {
        refusal = QStringLiteral("could not read the pack file: ") + QString::fromUtf8(error.what());
    }
    if (!header)
        co_return PackInstallFailed{refusal};
    const PackManifest& manifest = header->manifest;
    // Decided before any lock is taken or folder made, so a refused pack leaves nothing on disk.
    if (compareVersions(appVersion, manifest.minAppVersion) < 0)
        co_return PackInstallFailed{QStringLiteral("«") + manifest.nameFor(QStringLiteral("ar"))
                                    + QStringLiteral("» needs Zorva ") + manifest.minAppVersion
                                    + QStringLiteral(" or newer — this machine has ") + appVersion + u'.'};

    // The guard lives in this coroutine's frame, so the pack stays locked through extraction,
    // commit and rescan until the result is returned.
    QCoro::Task<AsyncMutex::Guard> locking = m_registry.lockPack(manifest.id);
    AsyncMutex::Guard packGuard = co_await std::move(locking);
    QCoro::Task<PackInstallResult> installing =
        installLocked(manifest, header->dataOffset, file, force, std::move(onProgress));
    PackInstallResult result = co_await std::move(installing);
    co_return result;
}

void PackInstaller::prepareStaging(const QString& packId, const QString& stagingFolder) const
{
    // A link or a file in the staging folder's place is taken away, never followed.
    std::error_code error;
    // symlink_status looks at the entry itself and not at a link's target. A folder that does not
    // exist yet counts as not existing here and goes straight to being created.
    const fs::file_status status = fs::symlink_status(toPath(stagingFolder), error);
    if (fs::exists(status) && !fs::is_directory(status))
        m_commit.removeTree(stagingFolder);
    fs::create_directories(toPath(stagingFolder), error);
    if (error)
        throw FileSystemError(stagingFolder, QString::fromLocal8Bit(error.message()), error.value());
    m_commit.unready(stagingFolder);
    // Links left below it (by anyone) are taken away too; what they stood for is extracted again.
    for (const QString& link : PackCommit::linksIn(stagingFolder)) {
        m_commit.removeTree(QDir(stagingFolder).filePath(link));
        log(QStringLiteral("removed the link \"%1\" from the staging folder of %2").arg(link, packId));
    }
}

QCoro::Task<PackInstallResult> PackInstaller::installLocked(PackManifest manifest, qint64 dataOffset, QString file,
                                                            bool force, PackInstallProgressCallback onProgress)
{
    // Looked at under the pack's lock, so an install of the same pack that just ended counts.
    if (const auto existing = m_registry.packById(manifest.id);
        existing && !force && compareVersions(existing->manifest.version, manifest.version) >= 0)
        co_return PackAlreadyInstalled{*existing};

    const QString staging = m_paths.stagingDir(manifest.id);
    try {
        prepareStaging(manifest.id, staging);
    } catch (const FileSystemError& error) {
        co_return PackInstallFailed{isNoSpaceError(error.osError())
                                        ? noSpaceMessage()
                                        : QStringLiteral("could not write the pack: ") + QString::fromUtf8(error.what())};
    }

    QCoro::Task<int> resuming = readResumeIndex(staging, manifest);
    const int resumeAt = co_await std::move(resuming);
    const qint64 total = manifest.totalBytes();
    qint64 done = 0;
    qint64 offset = dataOffset;
    // Skips the kept files in both counters. With kept files of 10 and 19 bytes, done starts at 29
    // and reading starts 29 bytes past the data offset.
    for (int i = 0; i < resumeAt; ++i) {
        done += manifest.files[i].bytes;
        offset += manifest.files[i].bytes;
    }
    const QString progressFile = QDir(staging).filePath(QLatin1String(kProgressFile));
    for (int i = resumeAt; i < manifest.files.size(); ++i) {
        const PackFile entry = manifest.files[i];
        if (m_probe)
            m_probe();
        // QtConcurrent::run stores copies of its arguments, so the worker does not depend on this
        // coroutine's variables. Awaiting each future before starting the next keeps the files in
        // order, which the single completed count relies on.
        QFuture<std::optional<ExtractFailure>> extraction =
            QtConcurrent::run(extractOne, entry, offset, file, staging, m_writeCall);
        const std::optional<ExtractFailure> failure = co_await extraction;
        // Files finished earlier and their progress record stay in the staging folder, so the next
        // attempt can go on from here.
        if (failure)
            co_return PackInstallFailed{failure->noSpace ? noSpaceMessage() : failure->message};
        // Written only after the file has been verified, and completed is a count, not an index:
        // after files[1] it is 2. If the process dies before this write, that one file is simply
        // extracted again.
        Json progress = Json::object();
        progress["version"] = manifest.version.toStdString();
        progress["completed"] = i + 1;
        try {
            writeFileAtomic(progressFile, jsonBytes(progress));
        } catch (const FileSystemError& error) {
            co_return PackInstallFailed{isNoSpaceError(error.osError()) ? noSpaceMessage()
                                                        : QStringLiteral("could not write the pack: ")
                                                              + QString::fromUtf8(error.what())};
        }
        done += entry.bytes;
        offset += entry.bytes;
        if (onProgress)
            onProgress(PackInstallProgress{done, total});
    }

    // commit takes both arguments by reference; they live in this frame, which outlasts the
    // awaited task.
    QCoro::Task<std::optional<QString>> committing = commit(manifest, staging);
    const std::optional<QString> commitFailure = co_await std::move(committing);
    // Rescanned either way: a failed commit may still have changed what is on disk.
    co_await m_registry.scan();
    if (commitFailure)
        co_return PackInstallFailed{*commitFailure};
    co_return PackInstalled{manifest};
}

QCoro::Task<std::optional<QString>> PackInstaller::commit(const PackManifest& manifest, const QString& stagingFolder)
{
    // Released when this coroutine ends, before installLocked starts the rescan.
    AsyncMutex::Guard folders = co_await m_registry.lockFolders();
    const QString moveFailure = QStringLiteral("the pack verified but could not be moved into place: ");
    try {
        // Whatever a link in the staged tree stands for was never checked here:
        // the link is refused, and taken away so that the next attempt extracts
        // those files again.
        const QStringList links = PackCommit::linksIn(stagingFolder);
        if (!links.isEmpty()) {
            for (const QString& link : links)
                m_commit.removeTree(QDir(stagingFolder).filePath(link));
            co_return QStringLiteral("the staged copy of this pack held a link at \"%1\", and links are refused — "
                                     "install the pack again")
                .arg(links.first());
        }
        // The record is not part of the pack and must not move with it. Once it is gone, a later
        // attempt after a failed commit finds no count and starts at the first file.
        const QString progressFile = QDir(stagingFolder).filePath(QLatin1String(kProgressFile));
        std::error_code error;
        fs::remove(toPath(progressFile), error);
        if (error)
            throw FileSystemError(progressFile, QString::fromLocal8Bit(error.message()), error.value());
        // The order matters: unlisted entries go first, then the tree is compared with the
        // manifest, and only a tree without a problem is marked ready and moved.
        removeUnlisted(stagingFolder, manifest);
        if (const std::optional<QString> problem = PackCommit::stagedCopyProblem(stagingFolder, manifest))
            co_return *problem + QStringLiteral(" — install the pack again");
        m_commit.markReady(stagingFolder, manifest);
        m_commit.commit(manifest.id);
    } catch (const FileSystemError& error) {
        co_return isNoSpaceError(error.osError()) ? noSpaceMessage() : moveFailure + QString::fromUtf8(error.what());
    }
    co_return std::nullopt;
}

QCoro::Task<int> PackInstaller::readResumeIndex(QString stagingFolder, PackManifest manifest)
{
    const std::optional<QByteArray> bytes = readWholeFile(QDir(stagingFolder).filePath(QLatin1String(kProgressFile)));
    if (!bytes)
        co_return 0;
    const std::optional<Json> progress = tryParseJson(*bytes);
    if (!progress || !progress->is_object())
        co_return 0;
    // Progress of another version says nothing about this one's files. Should two packs share a
    // version but differ in content, the digest check below still compares the kept files with the
    // present manifest.
    if (jsonString(*progress, "version") != manifest.version)
        co_return 0;
    const std::optional<qint64> completed = jsonInt(*progress, "completed");
    if (!completed || *completed < 0)
        co_return 0;
    // The count comes from a file on disk and may be too large: 9 with five listed files becomes
    // 5. It is capped as a 64-bit number, so the conversion to int cannot cut off high bits first.
    const int count = int(std::min<qint64>(*completed, manifest.files.size()));
    // Kept files are checked in full, not by length alone: a file changed or
    // replaced since it was extracted is extracted again.
    QFuture<int> check = QtConcurrent::run(firstDamaged, stagingFolder, manifest.files, count);
    const int resumeAt = co_await check;
    co_return resumeAt;
}

QCoro::Task<PackInstallResult> PackInstaller::uninstall(QString packId)
{
    QCoro::Task<AsyncMutex::Guard> locking = m_registry.lockPack(packId);
    AsyncMutex::Guard packGuard = co_await std::move(locking);
    // Held as a copy, because the result returns this manifest after the rescan, when the registry
    // no longer needs to know the pack.
    const std::optional<InstalledPack> pack = m_registry.packById(packId);
    if (!pack)
        co_return PackInstallFailed{QStringLiteral("that pack is not installed")};
    if (pack->machineWide)
        co_return PackInstallFailed{QStringLiteral("this pack was installed for every user of this computer and can "
                                                   "only be removed by the person who deployed it")};
    std::optional<QString> failure;
    {
        // The inner block ends this lock before the rescan below, while the pack's own lock is
        // held to the end.
        AsyncMutex::Guard folders = co_await m_registry.lockFolders();
        try {
            m_commit.remove(packId);
        } catch (const FileSystemError& error) {
            failure = QStringLiteral("could not remove the pack: ") + QString::fromUtf8(error.what());
        }
    }
    if (failure)
        co_return PackInstallFailed{*failure};
    co_await m_registry.scan();
    co_return PackInstalled{pack->manifest};
}

} // namespace zorva
