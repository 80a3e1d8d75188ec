#pragma once
// Packaged pictures shown in one colour of the scheme (silhouettes, patterns).

#include <QColor>
#include <QImage>
#include <QSize>

namespace zorva {

// `picture` with its shape and coverage kept and every pixel in `color`, scaled
// smoothly to `pixels` first when they are given; a null picture stays null.
QImage tintedPicture(const QImage& picture, const QColor& color, const QSize& pixels = QSize());

} // namespace zorva
