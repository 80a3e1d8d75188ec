#pragma once
// The product's logo lockup (emblem above the name), drawn by code: the packaged
// picture is a stand-in made here, in a light and a dark variant, so it scales
// to any size without a bitmap.

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace zorva {

struct LogoLockup {
    // Width to height of the lockup picture.
    static constexpr QSizeF kAspect{739, 1171};

    // The largest rectangle of the picture's proportions inside `box`, centred.
    static QRectF containedIn(const QRectF& box);
    // Draws the lockup filling `rect` (which should have the picture's proportions).
    static void paint(QPainter& painter, const QRectF& rect, bool dark);
    // The emblem alone, filling the square centred in `rect` (icons).
    static void paintEmblem(QPainter& painter, const QRectF& rect, bool dark);
};

} // namespace zorva
