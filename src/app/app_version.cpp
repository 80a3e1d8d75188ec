/*
 * Builds the version string once, as version, plus sign and build number.
 */
#include "app/app_version.h"

namespace zorva {

QString AppVersion::resolve()
{
    static const QString version = QStringLiteral(ZORVA_APP_VERSION "+" ZORVA_BUILD_NUMBER);
    return version;
}

} // namespace zorva
