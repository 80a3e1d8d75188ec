#include "mushafcore/packaged_assets.h"

#include <QFile>
#include <QMutex>

namespace mushafcore {

namespace {

QMutex assetRootLock;
QString& assetRootValue()
{
    static QString value = QStringLiteral(":/");
    return value;
}

} // namespace

AssetMissing::AssetMissing(const QString& assetPath)
    : std::runtime_error(("Unable to load asset: " + assetPath).toStdString())
{
}

void PackagedAssets::setRoot(const QString& folder)
{
    QMutexLocker locker(&assetRootLock);
    assetRootValue() = folder;
}

QString PackagedAssets::root()
{
    QMutexLocker locker(&assetRootLock);
    return assetRootValue();
}

QByteArray PackagedAssets::read(const QString& assetPath) { return readFrom(root(), assetPath); }

QByteArray PackagedAssets::readFrom(const QString& root, const QString& assetPath)
{
    // Asset paths are the package's own constants, but a path that climbs out of
    // the asset folder is refused all the same.
    if (assetPath.isEmpty() || assetPath.startsWith(u'/') || assetPath.contains(u'\\')
        || assetPath.split(u'/').contains(QStringLiteral("..")))
        throw AssetMissing(assetPath);
    QFile file(root + (root.endsWith(u'/') ? QString() : QStringLiteral("/")) + assetPath);
    if (!file.open(QIODevice::ReadOnly))
        throw AssetMissing(assetPath);
    return file.readAll();
}

} // namespace mushafcore
