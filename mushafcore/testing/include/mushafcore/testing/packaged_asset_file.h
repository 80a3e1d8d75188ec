#pragma once
// A packaged asset written out as a file of its own, for an outside tool that takes a
// path (hb-view draws the reference of a font's shaping).

#include "mushafcore/packaged_assets.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace mushafcore::test {

// The file's path in `folder`, or an empty string when it could not be written.
inline QString writePackagedAsset(const QTemporaryDir& folder, const QString& asset, const QString& name)
{
    const QString path = folder.filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(PackagedAssets::read(asset)) <= 0)
        return {};
    return path;
}

} // namespace mushafcore::test
