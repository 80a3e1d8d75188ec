#pragma once
// The machine-wide data folder that sits beside every user's own one.

#include <QString>

namespace zorva {

class InstallLocation {
public:
    static constexpr const char* kMachineRoot = "/Library/Application Support";
    // The machine root joined with the last component of the user's support folder.
    static QString machineFolder(const QString& supportFolder);
};

} // namespace zorva
