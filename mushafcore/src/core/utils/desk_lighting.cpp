/*
 * Computes the light around the open book: the fixed day and lamp settings, a blend between them,
 * and the pool of lamplight fitted to the book. DeskLighting::lerp turns the progress t into two
 * staged ones, for daylight and for the lamp, and uses plain t for the remaining blends.
 * DeskLampPool::of then takes any lighting, blended or not, and combines its pool fields and
 * dimLevel with the book rectangle from MushafBookLayout.
 */
#include "core/utils/desk_lighting.h"

#include "core/utils/mushaf_book_geometry.h"
#include "core/utils/reader_curves.h"

#include <QHashFunctions>

#include <cmath>

namespace mushafcore {
namespace {

double lerpD(double a, double b, double t) { return a + (b - a) * t; }

QPointF lerpP(QPointF a, QPointF b, double t) { return a + (b - a) * t; }

QColor lerpC(const QColor& a, const QColor& b, double t)
{
    // Channels are rounded to whole steps, and the clamp keeps them valid if t runs outside 0 to
    // 1.
    const auto ch = [t](int x, int y) { return std::clamp(int(std::round(x + (y - x) * t)), 0, 255); };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()), ch(a.alpha(), b.alpha()));
}

// Rising values wait for the last 60% of the change, falling ones are done in the first 60%.
double stage(double from, double to, double t)
{
    // For a rise at t = 0.5, (0.5 − 0.4) / 0.6 = 0.1667 of the ease-out curve has run.
    if (from < to)
        return intervalCurve(0.4, 1.0, CubicCurve::easeOut(), t);
    if (from > to)
        return intervalCurve(0.0, 0.6, CubicCurve::easeIn(), t);
    // Equal levels still need a progress value, because lerp applies the window's stage to drift,
    // beams and corner as well.
    return t;
}

constexpr std::array<DeskBeam, 3> kBeams{{{0.1, 0.06}, {0.21, 0.035}, {0.28, 0.02}}};

} // namespace

DeskShadow DeskShadow::lerp(const DeskShadow& a, const DeskShadow& b, double t)
{
    return {lerpP(a.offset, b.offset, t), lerpD(a.blur, b.blur, t), lerpD(a.opacity, b.opacity, t)};
}

size_t qHash(const DeskShadow& s, size_t seed)
{
    return qHashMulti(seed, s.offset.x(), s.offset.y(), s.blur, s.opacity);
}

const DeskLighting& DeskLighting::day()
{
    // The values are matched to fields by position, so a field added or moved in DeskLighting
    // needs the same change here, in lamp() and in lerp().
    static const DeskLighting value{
        QColor(0xFFFFF4E0u), 0.35, {1.2, -1.3}, 1.05, 0.0,
        QColor(0xFFFFF4E0u), 0.08, 25.0, 0.012, kBeams,
        QColor(0xFF000000u), 0.12, {-1, 1}, 0.75,
        QColor(0xFF120A05u), 0.0,
        QColor(0xFFFFC872u), 0.0, {0.0, -0.25}, 0.15, 0.55, 0.6, 0.85, 0.0,
        QColor(0xFF000000u), {{-0.01, 0.012}, 0.01, 0.22}, {{-0.03, 0.036}, 0.06, 0.16},
        {0.45, -0.55}, 0.0, std::nullopt};
    return value;
}

const DeskLighting& DeskLighting::lamp()
{
    // Colours, beams and pool shape equal the day's, so a change between the two moves mainly
    // levels, shadows and the key light. Only this setting carries a paper.
    static const DeskLighting value{
        QColor(0xFFFFF4E0u), 0.0, {1.2, -1.3}, 1.05, 0.45,
        QColor(0xFFFFF4E0u), 0.0, 25.0, 0.012, kBeams,
        QColor(0xFF000000u), 0.0, {-1, 1}, 0.75,
        QColor(0xFF120A05u), 0.78,
        QColor(0xFFFFC872u), 0.3, {0.0, -0.25}, 0.15, 0.55, 0.6, 0.85, 0.1,
        QColor(0xFF000000u), {{0.0, 0.004}, 0.008, 0.5}, {{0.0, 0.012}, 0.03, 0.35},
        {-0.45, -0.55}, 0.22, DeskPaper::lamp()};
    return value;
}

DeskLighting DeskLighting::lerp(const DeskLighting& a, const DeskLighting& b, double t)
{
    // Drift, beams and corner share the window's stage whatever their own direction: from day to
    // lamp, drift climbs from 0 to 0.45 within the first 60%, while the window fades. The spine
    // glow follows the lamp in the same way.
    const double tw = stage(a.windowLevel, b.windowLevel, t);
    const double tl = stage(a.lampLevel, b.lampLevel, t);
    // The paper may be absent on one side and so cannot be blended; it switches at t = 0.5.
    return DeskLighting{
        lerpC(a.windowColor, b.windowColor, t), lerpD(a.windowLevel, b.windowLevel, tw),
        lerpP(a.windowCenter, b.windowCenter, t), lerpD(a.windowReach, b.windowReach, t),
        lerpD(a.drift, b.drift, tw),
        lerpC(a.beamColor, b.beamColor, t), lerpD(a.beamLevel, b.beamLevel, tw),
        lerpD(a.beamAngle, b.beamAngle, t), lerpD(a.beamBlur, b.beamBlur, t), kBeams,
        lerpC(a.cornerColor, b.cornerColor, t), lerpD(a.cornerLevel, b.cornerLevel, tw),
        lerpP(a.cornerCenter, b.cornerCenter, t), lerpD(a.cornerReach, b.cornerReach, t),
        lerpC(a.darkColor, b.darkColor, t), lerpD(a.dimLevel, b.dimLevel, t),
        lerpC(a.lampColor, b.lampColor, t), lerpD(a.lampLevel, b.lampLevel, tl),
        lerpP(a.lampCenter, b.lampCenter, t), lerpD(a.poolMargin, b.poolMargin, t),
        lerpD(a.poolCore, b.poolCore, t), lerpD(a.poolEdge, b.poolEdge, t), lerpD(a.poolRim, b.poolRim, t),
        lerpD(a.spineGlow, b.spineGlow, tl),
        lerpC(a.shadowColor, b.shadowColor, t), DeskShadow::lerp(a.contactShadow, b.contactShadow, t),
        DeskShadow::lerp(a.castShadow, b.castShadow, t),
        lerpP(a.keyLight, b.keyLight, t), lerpD(a.objectDim, b.objectDim, t),
        t < 0.5 ? a.paper : b.paper};
}

QColor DeskLighting::lit(const QColor& c) const
{
    // By day objectDim is 0 and the colour comes back unchanged. Alpha moves toward darkColor
    // along with the other channels.
    return lerpC(c, darkColor, std::clamp(objectDim, 0.0, 1.0));
}

QColor deskColorAt(const QColor& c, double level)
{
    QColor out = c;
    out.setAlphaF(float(c.alphaF() * std::clamp(level, 0.0, 1.0)));
    return out;
}

std::optional<DeskLampPool> DeskLampPool::of(const DeskLighting& l, QSizeF canvas, double dpr, QMarginsF chrome)
{
    const double W = canvas.width(), H = canvas.height();
    if (W <= 0 || H <= 0)
        return std::nullopt;
    // lampCenter runs from -1 to 1 across the canvas: (0, -0.25) on 1280 x 800 is (640, 300).
    const QPointF C((l.lampCenter.x() + 1) / 2 * W, (l.lampCenter.y() + 1) / 2 * H);
    QRectF B = MushafBookLayout::bookIn(canvas, dpr, chrome);
    if (B.isEmpty())
        B = QRectF(0, 0, W, H);
    // The distance to the farther edge is taken on each axis, so the pool covers the whole book
    // even when the lamp is off its middle.
    const double hx = std::max(std::abs(B.left() - C.x()), std::abs(B.right() - C.x()));
    const double hy = std::max(std::abs(B.top() - C.y()), std::abs(B.bottom() - C.y()));
    if (hx <= 0 || hy <= 0)
        return std::nullopt;
    const double f = 1 + l.poolMargin;
    // An ellipse √2 times the half sizes passes through the corners of that rectangle; f adds the
    // margin outside it.
    const double ex = hx * std::sqrt(2.0) * f, ey = hy * std::sqrt(2.0) * f;
    // The fraction of the radius at which the pool reaches the middle of the farther edges, since
    // ex · m = hx.
    const double m = 0.7071067811865475 / f;
    DeskLampPool pool;
    pool.center = C;
    pool.radius = ex;
    pool.yScale = ey / ex;
    // In order: centre, end of the clear core, edge middles, corners, outer rim. With a margin of
    // 0.15 and a core of 0.55 these are 0, 0.3382, 0.6149, 0.8696 and 1.
    pool.stops = {0, l.poolCore * m, m, 1 / f, 1};
    pool.darkness = {0, 0, l.poolEdge * l.dimLevel, l.poolRim * l.dimLevel, l.dimLevel};
    return pool;
}

} // namespace mushafcore
