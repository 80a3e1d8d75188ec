#pragma once
// One plain debug line, printed as given: every area puts its own prefix
// ("app shell: ", "Zorva startup: " ...). There are no levels and no log file.

#include <QString>

namespace zorva {

void logLine(const QString& line);

} // namespace zorva
