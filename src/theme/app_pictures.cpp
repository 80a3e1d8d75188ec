#include "theme/app_pictures.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>

namespace zorva {

namespace {

// A drawn stand-in for a picture the application does not ship yet, or a null image.
QImage drawStandIn(const QString& assetPath)
{
    Q_UNUSED(assetPath);
    return {};
}

QString fileOf(const QString& assetPath)
{
    // Asset paths are written by the application itself; still, none may leave the folder.
    if (assetPath.contains(QLatin1String("..")) || !assetPath.startsWith(QLatin1String("assets/")))
        return {};
    return AppPictures::assetsDir() + QLatin1Char('/') + assetPath.mid(int(qstrlen("assets/")));
}

} // namespace

QString AppPictures::assetsDir()
{
    return QStringLiteral(ZORVA_ASSETS_DIR);
}

QImage AppPictures::picture(const QString& assetPath)
{
    static QHash<QString, QImage> cache;
    if (const auto it = cache.constFind(assetPath); it != cache.constEnd())
        return *it;
    QImage image;
    const QString file = fileOf(assetPath);
    if (!file.isEmpty() && QFileInfo::exists(file))
        image = QImageReader(file).read();
    else
        image = drawStandIn(assetPath);
    cache.insert(assetPath, image);
    return image;
}

bool AppPictures::isStandIn(const QString& assetPath)
{
    const QString file = fileOf(assetPath);
    return !(file.isEmpty() || QFileInfo::exists(file)) && !drawStandIn(assetPath).isNull();
}

} // namespace zorva
