#pragma once
// A pack put into a content root's user pack folder as an earlier installation
// left it (files, manifest and the installed marker), for flows that run the
// application with its own verification key, which no test key can sign for.

#include "content/content_registry.h"
#include "content/content_root.h"
#include "support/pack_builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zorva::test {

// True when every file was written; the registry sees it on its next scan.
inline bool placeInstalledPack(const ContentRoot& root, const QString& id, const QStringList& provides,
                               const QList<TestPackFile>& files)
{
    QDir dir(root.paths().packs + u'/' + id);
    for (const TestPackFile& file : files) {
        if (!dir.mkpath(QFileInfo(dir.filePath(file.path)).absolutePath()))
            return false;
        QFile out(dir.filePath(file.path));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size())
            return false;
    }
    const Json manifest = manifestJson(id, QStringLiteral("1.0.0"), provides, files, QStringLiteral("0.0.1"));
    QFile written(dir.filePath(QString::fromLatin1(ContentRegistry::kManifestFile)));
    if (!written.open(QIODevice::WriteOnly) || written.write(QByteArray::fromStdString(manifest.dump())) < 0)
        return false;
    written.close();
    QFile marker(dir.filePath(QString::fromLatin1(ContentRegistry::kInstalledMarker)));
    return marker.open(QIODevice::WriteOnly);
}

} // namespace zorva::test
