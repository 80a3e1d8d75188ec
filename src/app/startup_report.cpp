/*
 * Creates the process-wide report on the first call to instance().
 */
#include "app/startup_report.h"

namespace zorva {

StartupReport& StartupReport::instance()
{
    static StartupReport report;
    return report;
}

} // namespace zorva
