#include "mushafcore/reader_icons.h"

#include "mushafcore/packaged_assets.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <QRegularExpression>

namespace mushafcore {

namespace {
QString& folderSetting()
{
    static QString folder;
    return folder;
}
} // namespace

void ReaderIcons::setMaterialFolder(const QString& folder) { folderSetting() = folder; }

QString ReaderIcons::materialFolder() { return folderSetting(); }

QByteArray ReaderIcons::svg(const QString& assetPath, const QString& materialName)
{
    if (!assetPath.isEmpty()) {
        try {
            return PackagedAssets::read(assetPath);
        } catch (const AssetMissing&) {
        }
    }
    // Plain names only, so a name can never leave the icon folder.
    static const QRegularExpression plainName(QStringLiteral("^[a-z0-9_]+$"));
    if (folderSetting().isEmpty() || !plainName.match(materialName).hasMatch())
        return {};
    QFile file(folderSetting() + QLatin1Char('/') + materialName + QStringLiteral(".svg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void ReaderIcons::paintTinted(QPainter& painter, const QRectF& box, const QByteArray& svg, const QColor& tint)
{
    QSvgRenderer renderer(svg);
    if (svg.isEmpty() || !renderer.isValid() || box.isEmpty())
        return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(std::max(1, int(std::lround(box.width() * ratio))), std::max(1, int(std::lround(box.height() * ratio))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter inner(&image);
        inner.setRenderHint(QPainter::Antialiasing);
        renderer.render(&inner, QRectF(QPointF(0, 0), QSizeF(pixels)));
        inner.setCompositionMode(QPainter::CompositionMode_SourceIn);
        inner.fillRect(image.rect(), tint);
    }
    image.setDevicePixelRatio(ratio);
    painter.drawImage(box.topLeft(), image);
}

} // namespace mushafcore
