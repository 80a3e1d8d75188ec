/*
 * Draws a prize medal with QPainter, either as a fixed-size widget or, through the static
 * paintMedal(), on a painter the caller supplies. The widget only settles the inputs: metal() and
 * ribbon() are worked out at each paint from the place, the muted flag and the current palette, so
 * no colour is stored that a theme change could leave stale. paintMedal() derives its geometry
 * from the width by way of the disc radius and lays the parts down back to front, so their order
 * decides what covers what.
 */
#include "features/contests/widgets/contest_prize_medal.h"

#include "features/contests/widgets/contest_badges.h"
#include "features/contests/widgets/contest_labels.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace zorva {

namespace {

const QColor kMedalShade = QColor::fromRgba(0xFF231E1A);

// Blends the hue only: a faded (muted) medal stays as faded in every shade.
QColor medalBlend(const QColor& from, const QColor& to, double fraction)
{
    QColor blended = ZorvaEduTheme::mix(from, to, fraction);
    // The result keeps the alpha of `from`: a muted metal at 0.3 blended towards opaque white
    // stays at 0.3.
    blended.setAlpha(from.alpha());
    return blended;
}

// Angles grow clockwise because y points down: 0 is right, 90 is below the centre and -90 is above
// it.
QPointF medalPolar(const QPointF& centre, double radius, double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
}

// Ten vertices, the first straight up, alternating the outer radius and 0.45 of it.
QPainterPath medalStar(const QPointF& centre, double radius)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Steps of 36 degrees close the circle after ten; the even indices, 72 degrees apart, are
        // the five tips.
        const QPointF vertex = medalPolar(centre, i % 2 == 0 ? radius : 0.45 * radius, i * 36.0 - 90.0);
        i == 0 ? path.moveTo(vertex) : path.lineTo(vertex);
    }
    path.closeSubpath();
    return path;
}

} // namespace

ContestPrizeMedal::ContestPrizeMedal(int place, double size, bool muted, QWidget* parent)
    : QWidget(parent), m_place(place), m_size(size), m_muted(muted)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString());
}

QSize ContestPrizeMedal::sizeHint() const
{
    // Rounded up so a fractional height is not cut off: size 45 gives 58.5 and so 59 pixels.
    return QSize(int(std::ceil(m_size)), int(std::ceil(m_size * kHeightFactor)));
}

QColor ContestPrizeMedal::metal() const
{
    // Muted medals take the same faded ink for metal and ribbon, so only the number still tells
    // the places apart.
    if (m_muted)
        return withOpacity(ZorvaScheme::of(*this).ink, 0.3);
    return contestTierColor(contestPlaceTier(m_place), palette());
}

QColor ContestPrizeMedal::ribbon() const
{
    if (m_muted)
        return withOpacity(ZorvaScheme::of(*this).ink, 0.3);
    return ZorvaEduTheme::emeraldOn(palette());
}

void ContestPrizeMedal::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QString label = contestDigits(QString::number(m_place), contestArabic(*this));
    const ZorvaTextStyle title = ZorvaScheme::of(*this).text(ZorvaTextRole::TitleLarge);
    // Passes m_size, not the rounded widget width, so the proportions stay exact.
    paintMedal(painter, m_size, metal(), ribbon(), label, title.font().family());
}

void ContestPrizeMedal::paintMedal(QPainter& painter, double width, const QColor& metal, const QColor& ribbon,
                                   const QString& label, const QString& fontFamily)
{
    // For a width of 100 the height is 130, the centre (50, 62.4) and the disc radius 26.
    const double height = width * kHeightFactor;
    const QPointF c(width / 2, 0.48 * height);
    const double r = 0.26 * width;
    const QColor dark = medalBlend(metal, kMedalShade, 0.35);
    const QColor light = medalBlend(metal, Qt::white, 0.45);
    // Paired with the last restore(), so the caller's pen, brush, font and layout direction come
    // back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // 1. Ribbon tails with a V notch, left then right.
    const double d = 0.55 * r;
    // `s` mirrors the shape. Each tail starts at the disc's centre, and the disc is painted over
    // its top later.
    for (const int s : {-1, 1}) {
        const double e = s * d;
        QPainterPath tail;
        tail.moveTo(c);
        tail.lineTo(c.x() + e, c.y());
        tail.lineTo(c.x() + 1.4 * e, height);
        tail.lineTo(c.x() + 0.85 * e, height - 0.55 * d);
        tail.lineTo(c.x() + 0.35 * e, height);
        tail.closeSubpath();
        painter.fillPath(tail, s < 0 ? ribbon : medalBlend(ribbon, kMedalShade, 0.25));
    }

    // 2. The wreath: two branches rising from the bottom, six leaf pairs each.
    const double g = 1.28 * r;
    // The left branch runs from 100 to 245 degrees and the right from 80 to -65, which leaves a
    // gap of 20 degrees at the bottom and 50 at the top.
    for (const int s : {-1, 1}) {
        const double start = s < 0 ? 100.0 : 80.0;
        const double sweep = s < 0 ? 145.0 : -145.0;
        QPen stem(dark, std::max(1.0, 0.06 * r));
        stem.setCapStyle(Qt::RoundCap);
        painter.setPen(stem);
        painter.setBrush(Qt::NoBrush);
        // Qt's arcs turn counter-clockwise for positive angles on a y-down canvas.
        painter.drawArc(QRectF(c.x() - g, c.y() - g, 2 * g, 2 * g), int(-start * 16), int(-sweep * 16));
        painter.setPen(Qt::NoPen);
        painter.setBrush(dark);
        for (int j = 0; j < 6; ++j) {
            // Pairs sit in the middle of six equal parts of the sweep; the first on the left is at
            // about 112 degrees.
            const double a = start + (j + 0.5) * sweep / 6;
            for (const int k : {-1, 1}) {
                painter.save();
                // Move first, then turn: the ellipse is drawn around the origin, and turning first
                // would also swing the offset. `k` picks the inner or outer side of the stem and
                // tilts the leaf half a radian either way from the tangent.
                painter.translate(medalPolar(c, g + 0.13 * r * k, a));
                painter.rotate(a + 90.0 + 0.5 * k * 180.0 / std::numbers::pi);
                painter.drawEllipse(QRectF(-0.21 * r, -0.095 * r, 0.42 * r, 0.19 * r));
                painter.restore();
            }
        }
    }

    // 3. The disc, lit from the top start.
    QRadialGradient shade(c + QPointF(-0.3 * r, -0.35 * r), r);
    // The gradient's centre is shifted up and left, so the far edge of the disc lies beyond its
    // radius, where the last stop continues as plain dark.
    shade.setColorAt(0, light);
    shade.setColorAt(0.65, metal);
    shade.setColorAt(1, dark);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(c, r, r);

    // 4. The inner ring.
    painter.setBrush(Qt::NoBrush);
    // Scales the alpha the colour already has, so a muted ring goes from 0.3 to 0.24 instead of
    // standing out.
    painter.setPen(QPen(withOpacity(light, light.alphaF() * 0.8f), std::max(1.0, 0.07 * r)));
    painter.drawEllipse(c, 0.8 * r, 0.8 * r);

    // 5. The place number, always laid out left to right.
    QFont font(fontFamily);
    // Qt accepts only pixel sizes above zero, hence the floor of 1 for tiny medals.
    font.setPixelSize(std::max(1, int(std::lround(1.05 * r))));
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(medalBlend(metal, kMedalShade, 0.6));
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Qt::AlignCenter, label);

    // 6. Three stars above.
    painter.setPen(Qt::NoPen);
    painter.setBrush(metal);
    // The top star reaches 1.92 r above the centre; at width 100 that is 12.48 below the canvas
    // edge.
    painter.drawPath(medalStar(QPointF(c.x(), c.y() - 1.62 * r), 0.3 * r));
    painter.drawPath(medalStar(QPointF(c.x() - 0.62 * r, c.y() - 1.45 * r), 0.22 * r));
    painter.drawPath(medalStar(QPointF(c.x() + 0.62 * r, c.y() - 1.45 * r), 0.22 * r));
    painter.restore();
}

} // namespace zorva
