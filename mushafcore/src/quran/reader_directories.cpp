/*
 * Finds and creates the reader's data folder and its named subfolders, and remembers each success
 * until reset. A request for a folder goes to the remembered paths first, then to the path under
 * the root, where a legacy folder is moved in if nothing exists there yet. A failed move is only
 * logged and a new folder is made instead, while a folder that cannot be found or created throws
 * FolderError.
 */
#include "quran/reader_directories.h"
#include "base/scratch_folder.h"

#include "quran/reader_log.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace mushafcore {

namespace {

const QString kDirectoriesLog = QStringLiteral("ReaderDirectories");

QString standardFolderOrThrow(QStandardPaths::StandardLocation location, const char* what)
{
    const QString folder = QStandardPaths::writableLocation(location);
    // Qt reports a missing location as an empty string. Joined with a name, that would give a path
    // relative to the working directory, so it is turned into an exception here.
    if (folder.isEmpty())
        throw FolderError(std::string("no ") + what + " folder");
    return folder;
}

ReaderDirectories::StandardFolders defaultFolders()
{
    return {.applicationSupport = [] { return standardFolderOrThrow(QStandardPaths::AppDataLocation, "application support"); },
            .documents = [] { return standardFolderOrThrow(QStandardPaths::DocumentsLocation, "documents"); }};
}

struct DirectoryState {
    ReaderDirectories::StandardFolders standard = defaultFolders();
    std::optional<QString> root;
    // Maps a folder name to its full path, and is filled only once that folder has been made.
    QHash<QString, QString> folders;
};

DirectoryState& directoryState()
{
    static DirectoryState state;
    return state;
}

void makeFolder(const QString& path)
{
    // mkpath also creates missing parents and succeeds when the folder already exists, so repeated
    // calls do no harm.
    if (!QDir().mkpath(path))
        throw FolderError(("cannot create " + path).toStdString());
}

} // namespace

void ReaderDirectories::setStandardFolders(StandardFolders folders)
{
    directoryState().standard = std::move(folders);
    // The remembered paths were built from the previous standard folders and would otherwise still
    // be returned.
    reset();
}

void ReaderDirectories::reset()
{
    directoryState().root.reset();
    directoryState().folders.clear();
}

QString ReaderDirectories::root()
{
    DirectoryState& state = directoryState();
    if (state.root)
        return *state.root;
    const QString path = QDir(state.standard.applicationSupport()).filePath(QStringLiteral("mushafcore"));
    makeFolder(path);
    // Set only after makeFolder has returned, so its exception leaves no path recorded for a
    // folder that is not there.
    state.root = path;
    return path;
}

QString ReaderDirectories::folder(const QString& name)
{
    DirectoryState& state = directoryState();
    if (const auto found = state.folders.constFind(name); found != state.folders.constEnd())
        return *found;
    const QString target = QDir(root()).filePath(name);
    // This must come before makeFolder, because the move needs a target that does not exist yet.
    // The call to root() has already made the parent folder that the move goes into.
    if (!QFileInfo::exists(target))
        adoptLegacy(name, target);
    makeFolder(target);
    state.folders.insert(name, target);
    return target;
}

void ReaderDirectories::adoptLegacy(const QString& name, const QString& target)
{
    QString documents;
    try {
        documents = directoryState().standard.documents();
    } catch (const std::exception& error) {
        // Having no documents folder only means there is nothing to move, so the error is logged
        // and folder() goes on to create the target.
        readerLog(kDirectoriesLog, QStringLiteral("Legacy documents directory unavailable: ") + QString::fromUtf8(error.what()));
        return;
    }
    const QString legacy = QDir(documents).filePath(name);
    if (!QFileInfo(legacy).isDir())
        return;
    if (!QDir().rename(legacy, target)) {
        readerLog(kDirectoriesLog, QStringLiteral("Legacy folder ") + name + QStringLiteral(" left in place: cannot move ")
                                       + legacy + QStringLiteral(" to ") + target);
        return;
    }
    readerLog(kDirectoriesLog, QStringLiteral("Moved ") + legacy + QStringLiteral(" to ") + target);
}

QString getTemporaryDirectory() { return zorva::scratchFolder(); }

QString getApplicationDocumentsDirectory()
{
    return standardFolderOrThrow(QStandardPaths::DocumentsLocation, "documents");
}

std::optional<QString> getDownloadsDirectory()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Unlike the documents folder, a missing downloads folder is an ordinary answer here and does
    // not throw.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

} // namespace mushafcore
