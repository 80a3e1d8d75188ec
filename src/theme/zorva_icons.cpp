/*
 * Turns an icon name into a tinted pixmap: the name is checked and resolved to an SVG, rendered
 * onto a transparent square, recoloured and kept in QPixmapCache. Both icon() and paint() go
 * through pixmap(), so a null pixmap is how an unknown name reaches them.
 */
#include "theme/zorva_icons.h"

#include "theme/zorva_fonts.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <cmath>

namespace zorva {

namespace {
QString folderOf(ZorvaIconStyle style)
{
    return style == ZorvaIconStyle::Rounded ? QStringLiteral("round") : QStringLiteral("outlined");
}

QImage tinted(const QString& path, const QColor& tint, const QSize& pixels)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and leftovers would be tinted along with the icon.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    // Keep the icon's shape and coverage, replace its colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    return image;
}
} // namespace

QString ZorvaIcons::svgPath(const QString& name, ZorvaIconStyle style, const QString& npmDir)
{
    // Names are plain words with digits and underscores: nothing that could leave the icon folder.
    static const QRegularExpression plainName(QStringLiteral("^[a-z0-9_]+\\z"));
    // The pattern ends in \z because $ would also accept a name followed by a newline.
    if (!plainName.match(name).hasMatch())
        return {};
    const QString root = npmDir.isEmpty() ? ZorvaFonts::defaultNpmDir() : npmDir;
    const QString path = root + QStringLiteral("/node_modules/@material-design-icons/svg/") + folderOf(style)
        + QLatin1Char('/') + name + QStringLiteral(".svg");
    return QFileInfo::exists(path) ? path : QString();
}

QPixmap ZorvaIcons::pixmap(const QString& name, const QColor& tint, int size, ZorvaIconStyle style,
                           qreal devicePixelRatio)
{
    // Size 24 at ratio 1.5 gives 36 pixels; the lower bound of 1 keeps a zero size from making an
    // empty image.
    const int pixels = std::max(1, int(std::lround(size * devicePixelRatio)));
    const QString key = QStringLiteral("zorva-icon:%1:%2:%3:%4")
                            .arg(name, folderOf(style), tint.name(QColor::HexArgb))
                            .arg(pixels);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    const QString path = svgPath(name, style);
    if (path.isEmpty())
        return {};
    QPixmap result = QPixmap::fromImage(tinted(path, tint, QSize(pixels, pixels)));
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

QIcon ZorvaIcons::icon(const QString& name, const QColor& tint, int size, ZorvaIconStyle style)
{
    QIcon icon;
    // Size 24 yields 24 and 48 pixel versions for QIcon to choose from; an unknown name leaves the
    // icon empty.
    for (qreal ratio : {1.0, 2.0}) {
        const QPixmap pm = pixmap(name, tint, size, style, ratio);
        if (!pm.isNull())
            icon.addPixmap(pm);
    }
    return icon;
}

bool ZorvaIcons::paint(QPainter& painter, const QRectF& target, const QString& name, const QColor& tint,
                       ZorvaIconStyle style)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The longer side, rounded up, sets the square: a 20.5 by 16 target asks for 21. A target that
    // is not square stretches the icon.
    const int size = int(std::ceil(std::max(target.width(), target.height())));
    const QPixmap pm = pixmap(name, tint, size, style, ratio);
    if (pm.isNull())
        return false;
    // The source rectangle counts the pixmap's own pixels, so it uses size() without dividing by
    // the ratio.
    painter.drawPixmap(target, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
    return true;
}

} // namespace zorva
