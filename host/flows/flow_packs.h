#pragma once
// A pack as an earlier download left it in this user's pack folder: its files, its
// manifest and the installed marker. The registry's next scan finds it.

#include "content/content_registry.h"
#include "content/content_root.h"
#include "support/pack_builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace flow {

inline bool placeInstalledPack(zorva::ContentRoot& root, const QString& id, const QStringList& provides,
                               const QList<zorva::test::TestPackFile>& files)
{
    QDir dir(root.paths().packs + u'/' + id);
    for (const zorva::test::TestPackFile& file : files) {
        if (!dir.mkpath(QFileInfo(dir.filePath(file.path)).absolutePath()))
            return false;
        QFile out(dir.filePath(file.path));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size())
            return false;
    }
    const auto manifest = zorva::test::manifestJson(id, QStringLiteral("1.0.0"), provides, files, QStringLiteral("0.0.1"));
    QFile written(dir.filePath(QString::fromLatin1(zorva::ContentRegistry::kManifestFile)));
    if (!written.open(QIODevice::WriteOnly))
        return false;
    written.write(QByteArray::fromStdString(manifest.dump()));
    written.close();
    QFile marker(dir.filePath(QString::fromLatin1(zorva::ContentRegistry::kInstalledMarker)));
    return marker.open(QIODevice::WriteOnly);
}

} // namespace flow
