#include "base/scratch_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace zorva {

QString scratchFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QDir::tempPath() : cache;
}

} // namespace zorva
