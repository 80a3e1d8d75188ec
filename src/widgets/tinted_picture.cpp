/*
 * Recolours a picture by filling one colour through its alpha channel.
 */
#include "widgets/tinted_picture.h"

#include <QPainter>

namespace zorva {

QImage tintedPicture(const QImage& picture, const QColor& color, const QSize& pixels)
{
    if (picture.isNull())
        return {};
    const QImage sized =
        pixels.isEmpty() ? picture : picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage tinted = sized.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted);
    // SourceIn weights the fill by the alpha already there, so transparent pixels stay transparent
    // and soft edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), color);
    return tinted;
}

} // namespace zorva
