#pragma once
// The machine-wide data folder that sits beside every user's own one. The
// application only reads it; whoever deploys the application for every user
// fills it.

#include <QString>
#include <QStringList>

namespace zorva {

class InstallLocation {
public:
    static constexpr const char* kMachineRoot = "/Library/Application Support";
    // The macOS rule: the machine root joined with the last component of the
    // user's support folder.
    static QString machineFolder(const QString& supportFolder);
    // The XDG rule: the first of the application's folders in the system data
    // folders that exists, else the first of them (empty when there is none).
    static QString machineFolderAmong(const QStringList& systemFolders);
    // This platform's machine folder for the user's support folder: the macOS
    // rule on macOS; elsewhere the XDG rule over the application's folders in
    // $XDG_DATA_DIRS (by default /usr/local/share and /usr/share).
    static QString machineFolderFor(const QString& supportFolder);
};

} // namespace zorva
