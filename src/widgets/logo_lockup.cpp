/*
 * Draws the logo from shapes and text in the coordinates of a picture 739 wide and 1171 high,
 * scaled to the rectangle given. containedIn() fits that picture into a box, paint() draws the
 * emblem and both names, and paintEmblem() draws the emblem alone. Both painting methods share
 * drawEmblem(), which changes pen and brush, so they save the painter first and restore it at the
 * end.
 */
#include "widgets/logo_lockup.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace zorva {

namespace {
// Emerald and gold on a light window; lighter tones of both on a dark one.
constexpr QColor kLightEmblem{0x0E, 0x7A, 0x5F};
constexpr QColor kLightAccent{0xB8, 0x8A, 0x2C};
constexpr QColor kDarkEmblem{0x7F, 0xD1, 0xB9};
constexpr QColor kDarkAccent{0xE3, 0xC0, 0x6F};

// An eight-pointed star: two squares, one turned by 45 degrees.
QPainterPath star(const QPointF& centre, double radius)
{
    QPainterPath path;
    for (int square = 0; square < 2; ++square) {
        QPolygonF polygon;
        for (int corner = 0; corner < 4; ++corner) {
            // Corners lie 90 degrees apart on the circle: 0, 90, 180 and 270 for the first square,
            // 45, 135, 225 and 315 for the second.
            const double angle = std::numbers::pi / 4 * square + std::numbers::pi / 2 * corner;
            polygon << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        }
        polygon << polygon.first();
        path.addPolygon(polygon);
    }
    // The squares overlap in the middle; the default odd-even rule would leave a hole there.
    path.setFillRule(Qt::WindingFill);
    return path.simplified();
}
void drawEmblem(QPainter& painter, const QPointF& centre, double radius, bool dark)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark ? kDarkEmblem : kLightEmblem);
    painter.drawPath(star(centre, radius));
    painter.setBrush(dark ? kDarkAccent : kLightAccent);
    painter.drawEllipse(centre, radius * 0.4, radius * 0.4);
    painter.setBrush(dark ? kDarkEmblem : kLightEmblem);
    painter.drawPath(star(centre, radius * 0.23));
}
} // namespace

void LogoLockup::paintEmblem(QPainter& painter, const QRectF& rect, bool dark)
{
    const double side = std::min(rect.width(), rect.height());
    if (side <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawEmblem(painter, rect.center(), side / 2, dark);
    painter.restore();
}

QRectF LogoLockup::containedIn(const QRectF& box)
{
    // The tighter side decides: a box of 200 by 317 gives about 200 by 316.9.
    QSizeF size = kAspect.scaled(box.size(), Qt::KeepAspectRatio);
    QRectF rect(QPointF(), size);
    rect.moveCenter(box.center());
    return rect;
}

void LogoLockup::paint(QPainter& painter, const QRectF& rect, bool dark)
{
    if (rect.isEmpty())
        return;
    const QColor emblem = dark ? kDarkEmblem : kLightEmblem;
    const QColor accent = dark ? kDarkAccent : kLightAccent;
    // Heights are scaled by the width too: a rectangle 369.5 wide gives 0.5, so the emblem has a
    // radius of 150 and its centre 200 below the top.
    const double unit = rect.width() / kAspect.width();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The emblem in the upper part of the picture.
    drawEmblem(painter, QPointF(rect.center().x(), rect.top() + 400 * unit), 300 * unit, dark);

    // The name in Arabic, then in Latin letters.
    painter.setPen(emblem);
    QFont arabic(QStringLiteral("Reem Kufi"));
    // A font needs at least 1 pixel: at a width of 3 the product is about 0.77 and would be cut to
    // 0.
    arabic.setPixelSize(std::max(1, int(190 * unit)));
    arabic.setBold(true);
    painter.setFont(arabic);
    painter.drawText(QRectF(rect.left(), rect.top() + 760 * unit, rect.width(), 250 * unit), Qt::AlignCenter,
                     QStringLiteral("زورفا"));
    QFont latin(QStringLiteral("Almarai"));
    latin.setPixelSize(std::max(1, int(110 * unit)));
    latin.setLetterSpacing(QFont::PercentageSpacing, 115);
    painter.setFont(latin);
    painter.setPen(accent);
    painter.drawText(QRectF(rect.left(), rect.top() + 1010 * unit, rect.width(), 150 * unit), Qt::AlignCenter,
                     QStringLiteral("ZORVA"));
    painter.restore();
}

} // namespace zorva
