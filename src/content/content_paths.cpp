/*
 * Works out where packs, staging folders, downloads and machine-wide content live. Resolving finds
 * the per-user data folder, derives the machine folder from it, joins the five paths and creates
 * the three per-user ones. The joining itself touches no disk.
 */
#include "content/content_paths.h"

#include "platform/install_location.h"

#include <QDir>
#include <QStandardPaths>

#include <stdexcept>

namespace zorva {

ContentPaths ContentPaths::under(const QString& supportFolder, const QString& machineFolder)
{
    const QDir support(supportFolder);
    const QDir machine(machineFolder);
    return ContentPaths{
        support.filePath(QStringLiteral("packs")),
        support.filePath(QStringLiteral(".staging")),
        support.filePath(QStringLiteral(".downloads")),
        machine.filePath(QStringLiteral("packs")),
        machine.filePath(QStringLiteral("content")),
    };
}

QCoro::Task<ContentPaths> ContentPaths::resolve()
{
    // The per-user data folder is stable across runs: installed packs live under it.
    return resolveUnder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

// The folder is taken by value so that the coroutine owns its copy for as long as it runs.
QCoro::Task<ContentPaths> ContentPaths::resolveUnder(QString supportFolder)
{
    // An empty name would make the paths relative, and the folders would be created in the current
    // working directory.
    if (supportFolder.isEmpty())
        throw std::runtime_error("content paths: the platform gives no application-support folder");
    const ContentPaths paths = under(supportFolder, InstallLocation::machineFolderFor(supportFolder));
    for (const QString& folder : {paths.packs, paths.staging, paths.downloads}) {
        // mkpath also succeeds when the folder already exists, so resolving again on a later run
        // is fine.
        if (!QDir().mkpath(folder))
            throw std::runtime_error(("content paths: cannot create " + folder).toStdString());
    }
    co_return paths;
}

QString ContentPaths::packDir(const QString& packId) const
{
    return QDir(packs).filePath(packId);
}

QString ContentPaths::stagingDir(const QString& packId) const
{
    return QDir(staging).filePath(packId);
}

} // namespace zorva
