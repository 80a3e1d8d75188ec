/*
 * Joins version and build number with a plus sign once, then returns the kept string.
 */
#include "utils/app_version.h"
#include "utils/build_info.h"

namespace zorva {

QString AppVersion::resolve()
{
    static const QString version = QString::fromUtf8(buildinfo::appVersion()) + QLatin1Char('+') + QString::fromUtf8(buildinfo::buildNumber());
    return version;
}

} // namespace zorva
