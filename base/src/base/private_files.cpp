#include "base/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace zorva {

void keepNewFilesPrivate()
{
    ::umask(077);
}

bool makePrivateFolders(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).absolutePath();
    if (parent != absolute && !makePrivateFolders(parent))
        return false;
    // Made with the mode itself, never loosened by a mask nor widened afterwards.
    if (::mkdir(QFile::encodeName(absolute).constData(), 0700) != 0)
        return QFileInfo(absolute).isDir();
    return true;
}

bool makeFolderPrivate(const QString& path)
{
    struct stat status {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    return ::chmod(name.constData(), status.st_mode & 0700) == 0;
}

} // namespace zorva
