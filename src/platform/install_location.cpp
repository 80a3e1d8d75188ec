/*
 * Finds the data folder shared by all users of a machine, with a platform conditional choosing
 * between a path built from text alone and a search of the disk.
 */
#include "platform/install_location.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zorva {

QString InstallLocation::machineFolder(const QString& supportFolder)
{
    // cleanPath drops a trailing slash, which would otherwise leave fileName() empty.
    const QString last = QFileInfo(QDir::cleanPath(supportFolder)).fileName();
    return QString::fromLatin1(kMachineRoot) + QLatin1Char('/') + last;
}

QString InstallLocation::machineFolderAmong(const QStringList& systemFolders)
{
    for (const QString& folder : systemFolders) {
        if (QFileInfo(folder).isDir())
            return folder;
    }
    // value(0) gives an empty string for an empty list, where at(0) would assert.
    return systemFolders.value(0);
}

QString InstallLocation::machineFolderFor(const QString& supportFolder)
{
#ifdef Q_OS_MACOS
    return machineFolder(supportFolder);
#else
    Q_UNUSED(supportFolder);
    // The user's own folder comes first in the list; the rest are the system's.
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    folders.removeAll(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return machineFolderAmong(folders);
#endif
}

} // namespace zorva
