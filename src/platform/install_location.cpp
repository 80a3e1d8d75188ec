#include "platform/install_location.h"

#include <QFileInfo>

namespace zorva {

QString InstallLocation::machineBase()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("/Library/Application Support");
#else
    // The folder a system package or an administrator fills for every user.
    return QStringLiteral("/usr/share");
#endif
}

QString InstallLocation::machineFolder(const QString& supportFolder)
{
    QString folder = supportFolder;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return machineBase() + u'/' + QFileInfo(folder).fileName();
}

} // namespace zorva
