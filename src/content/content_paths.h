#pragma once
// The five folders of the content subsystem, fixed for the life of the process.

#include <QCoroTask>
#include <QString>

namespace zorva {

struct ContentPaths {
    QString packs;          // packs installed for this user, one folder per pack id
    QString staging;        // one folder per pack id while it is being installed
    QString downloads;      // downloaded pack files and their partial downloads
    QString machinePacks;   // packs installed for every user; read only, may be absent
    QString machineContent; // base content for every user, laid out by content id; read only

    // The folders under a per-user support folder and a machine-wide folder; nothing is created.
    static ContentPaths under(const QString& supportFolder, const QString& machineFolder);

    // Takes the per-user application-support folder and this platform's machine
    // folder beside it (InstallLocation::machineFolderFor) and creates the three
    // per-user folders. Throws when there is no support folder or a folder cannot
    // be created.
    static QCoro::Task<ContentPaths> resolve();
    // The same over a given support folder.
    static QCoro::Task<ContentPaths> resolveUnder(QString supportFolder);

    QString packDir(const QString& packId) const;
    QString stagingDir(const QString& packId) const;

    bool operator==(const ContentPaths&) const = default;
};

} // namespace zorva
