/*
 * Finds the SVG bytes of an icon, first among the packaged assets and then in a configurable icon
 * folder, and paints them in one tint. Missing icons travel as an empty byte array, which the
 * painting step takes as nothing to draw. Painted images go through a process-wide cache keyed by
 * bytes, device pixel size and tint. The folder has to be set before the second lookup can find
 * anything.
 */
#include "mushafcore/reader_icons.h"

#include "mushafcore/packaged_assets.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <mutex>
#include <QRegularExpression>

namespace mushafcore {

namespace {
// A function-local static is built on first use, so the setting can be used from any other
// static's initialisation.
QString& folderSetting()
{
    static QString folder;
    return folder;
}
// Tinted icons as drawn: a bar repainted under a page turn's leaf draws its
// icons every frame, and reading and rendering their SVG each time cost a
// good part of the frame.
class TintedIcons {
public:
    QImage get(const QByteArray& svg, QSize pixels, QRgba64 tint)
    {
        const Key key{svg, pixels, quint64(tint)};
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            const auto found = m_images.constFind(key);
            if (found != m_images.constEnd())
                return *found;
        }
        // Rendering runs outside the lock so that a slow SVG does not hold up other threads. Two
        // threads may then render the same key, and the second insert replaces an equal image.
        QImage image = render(svg, pixels, tint);
        const std::lock_guard<std::mutex> hold(m_lock);
        // A few dozen icons are in use at a time; a full cache starts again.
        if (m_images.size() >= kCapacity)
            m_images.clear();
        // The null image of an invalid SVG is stored too, so the same bytes are not parsed again
        // until the cache is cleared.
        m_images.insert(key, image);
        return image;
    }

private:
    static constexpr qsizetype kCapacity = 128;
    struct Key {
        QByteArray svg;
        QSize pixels;
        quint64 tint;
        bool operator==(const Key&) const = default;
    };
    // Must hash no field that equality ignores, or equal keys could land in different buckets.
    friend size_t qHash(const Key& key, size_t seed)
    {
        return qHashMulti(seed, key.svg, key.pixels.width(), key.pixels.height(), key.tint);
    }

    static QImage render(const QByteArray& svg, QSize pixels, QRgba64 tint)
    {
        QSvgRenderer renderer(svg);
        if (!renderer.isValid())
            return {};
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, and whatever alpha they had would be tinted
        // below.
        image.fill(Qt::transparent);
        QPainter inner(&image);
        inner.setRenderHint(QPainter::Antialiasing);
        renderer.render(&inner, QRectF(QPointF(0, 0), QSizeF(pixels)));
        // SourceIn keeps the alpha already drawn and replaces the colour, so the SVG's own colours
        // do not matter and soft edges stay soft.
        inner.setCompositionMode(QPainter::CompositionMode_SourceIn);
        inner.fillRect(image.rect(), QColor::fromRgba64(tint));
        return image;
    }

    std::mutex m_lock;
    QHash<Key, QImage> m_images;
};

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
    static const QRegularExpression plainName(QStringLiteral("^[a-z0-9_]+\\z"));
    if (folderSetting().isEmpty() || !plainName.match(materialName).hasMatch())
        return {};
    QFile file(folderSetting() + QLatin1Char('/') + materialName + QStringLiteral(".svg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void ReaderIcons::paintTinted(QPainter& painter, const QRectF& box, const QByteArray& svg, const QColor& tint)
{
    if (svg.isEmpty() || box.isEmpty())
        return;
    // A 24 by 24 box at ratio 1.5 is rendered at 36 by 36 pixels; the minimum of 1 keeps a sliver
    // of a box from giving an empty image.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(std::max(1, int(std::lround(box.width() * ratio))), std::max(1, int(std::lround(box.height() * ratio))));
    static TintedIcons icons;
    QImage image = icons.get(svg, pixels, tint.rgba64());
    if (image.isNull())
        return;
    // Makes the 36 pixel image cover 24 logical units again. The image is a shared copy that
    // detaches here, so the cached one keeps its own ratio.
    image.setDevicePixelRatio(ratio);
    painter.drawImage(box.topLeft(), image);
}

} // namespace mushafcore
