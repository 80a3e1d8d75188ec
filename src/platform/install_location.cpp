#include "platform/install_location.h"

#include <QDir>
#include <QFileInfo>

namespace zorva {

QString InstallLocation::machineFolder(const QString& supportFolder)
{
    const QString last = QFileInfo(QDir::cleanPath(supportFolder)).fileName();
    return QString::fromLatin1(kMachineRoot) + QLatin1Char('/') + last;
}

} // namespace zorva
