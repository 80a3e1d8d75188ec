#pragma once
// Where content deployed for every user of the computer lives. The folder is
// only ever read; whoever deploys the application fills it.

#include <QString>

namespace zorva {

class InstallLocation {
public:
    InstallLocation() = delete;

    // The machine-wide base folder joined with the last component of the
    // per-user support folder. No existence test and no creation.
    static QString machineFolder(const QString& supportFolder);

    // The machine-wide base: the system's shared application-data folder.
    static QString machineBase();
};

} // namespace zorva
