#include "base/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <ftw.h>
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

namespace {

thread_local int t_madePrivate = 0;

int makeEntryPrivate(const char* path, const struct stat* status, int kind, FTW*)
{
    if ((kind == FTW_F || kind == FTW_D || kind == FTW_DP) && (status->st_mode & 077) != 0 &&
        ::fchmodat(AT_FDCWD, path, status->st_mode & 0700, 0) == 0)
        ++t_madePrivate;
    return 0;
}

} // namespace

int makeTreePrivate(const QString& root)
{
    t_madePrivate = 0;
    // FTW_PHYS: a link is reported as one (FTW_SL) and never followed.
    ::nftw(QFile::encodeName(root).constData(), makeEntryPrivate, 32, FTW_PHYS);
    return t_madePrivate;
}

} // namespace zorva
