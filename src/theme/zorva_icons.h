#pragma once
// Material icons by their standard names ("home", "menu_book"), from the SVG
// set that set-up puts into the build tree, tinted with one colour when drawn.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

namespace zorva {

enum class ZorvaIconStyle { Rounded, Outlined };

class ZorvaIcons {
public:
    // The SVG file of an icon; empty when the name is not a plain icon name or no such file exists.
    static QString svgPath(const QString& name, ZorvaIconStyle style = ZorvaIconStyle::Rounded,
                           const QString& npmDir = QString());
    // The icon drawn `size` logical pixels square in `tint`; a null pixmap for an unknown name.
    static QPixmap pixmap(const QString& name, const QColor& tint, int size,
                          ZorvaIconStyle style = ZorvaIconStyle::Rounded, qreal devicePixelRatio = 1.0);
    static QIcon icon(const QString& name, const QColor& tint, int size,
                      ZorvaIconStyle style = ZorvaIconStyle::Rounded);
    // Draws the icon into `target`; false when there is no such icon.
    static bool paint(QPainter& painter, const QRectF& target, const QString& name, const QColor& tint,
                      ZorvaIconStyle style = ZorvaIconStyle::Rounded);
};

} // namespace zorva
