/*
 * Draws the ornamental frames around a page and works out how a page fits inside one. A style is
 * stored by name, and the choice object announces changes to it. PageFrameStyles turns a style
 * into an inset and a painter: one kind fills vector paths built in design units and kept in a
 * small cache, the other repeats a decoded image along the four sides. FramedLeafLayout uses the
 * inset to place and shrink the child inside the frame.
 */
#include "mushafcore/page_frames.h"

#include "mushafcore/mushaf_print_manager.h"
#include "quran/reader_log.h"
#include "quran/render/choice_storage.h"
#include "quran/render/decoded_asset_image.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <limits>
#include <vector>

namespace mushafcore {

namespace {

// Indexed by the enum's value, so the order must match PageFrameStyle. The names are also what
// gets stored, so a renamed entry would make a saved choice read back as none.
const char* const kStyleNames[] = {"none", "madinah1405", "blueArabesque", "madinah1421"};

// Brings polygons to one winding direction by the sign of their signed area. The points (0,0),
// (1,0), (1,1) give +1 and stay; in reverse order they give -1 and are turned round. Mirrored
// ornaments would otherwise run the other way, and overlapping shapes in one path could cancel out
// under the winding fill.
QPainterPath polygonPath(std::vector<QPointF> points)
{
    double sum = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const QPointF& a = points[i];
        const QPointF& b = points[(i + 1) % points.size()];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    if (sum < 0)
        std::reverse(points.begin(), points.end());
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
    path.closeSubpath();
    return path;
}

struct FrameCache {
    struct Entry {
        QSizeF size;
        double k;
        Mushaf1405FramePaths paths;
    };
    std::list<Entry> entries; // least recently used first
    // Counts cache misses, that is, calls of buildFrame.
    int builds = 0;
};

FrameCache& frameCache()
{
    static FrameCache cache;
    return cache;
}

struct BandShapes {
    QPainterPath gold, green, holes, mint;
};

// Builds the ornaments of one side in its own coordinates: s runs along the side and d across it,
// zero on the band's middle line. The point callback maps them to the page. A side of 605.6 units
// gets 19 ornaments with a pitch of about 31.87, so the pattern is stretched slightly to end on a
// whole ornament.
BandShapes band(const std::function<QPointF(double s, double d)>& point, double length)
{
    BandShapes shapes;
    // A new path starts with the odd-even rule, under which overlapping parts would become gaps.
    for (QPainterPath* path : {&shapes.gold, &shapes.green, &shapes.holes, &shapes.mint})
        path->setFillRule(Qt::WindingFill);
    const int n = Mushaf1405PageFrame::ornamentsAlong(length);
    const double u = length / n;
    const auto poly = [&point](std::initializer_list<std::pair<double, double>> list) {
        std::vector<QPointF> points;
        for (const auto& [s, d] : list)
            points.push_back(point(s, d));
        return polygonPath(std::move(points));
    };
    // Two crossing strips form an X on each boundary between ornaments. The loop leaves out both
    // ends of the side, where buildFrame puts the corner crosses.
    for (int j = 1; j < n; ++j) {
        const double s = j * u;
        for (int sigma : {-1, 1})
            shapes.mint.addPath(poly({{s - 5.775 * sigma - 1.05, -10.5}, {s - 5.775 * sigma + 1.05, -10.5},
                                      {s + 5.775 * sigma + 1.05, 10.5}, {s + 5.775 * sigma - 1.05, 10.5}}));
    }
    for (int i = 0; i < n; ++i) {
        const double c = (i + 0.5) * u;
        for (int sigma : {-1, 1}) {
            shapes.gold.addPath(poly({{c, 9.5 * sigma}, {c + 7.5, 2.0 * sigma}, {c - 7.5, 2.0 * sigma}}));
            // Kept apart from the gold because the caller subtracts them; added to the same path
            // with the same winding, they would vanish into it.
            shapes.holes.addPath(poly({{c, 4.2 * sigma}, {c + 1.7, 2.0 * sigma}, {c - 1.7, 2.0 * sigma}}));
        }
        shapes.gold.addPath(poly({{c - 9, -1}, {c + 9, -1}, {c + 9, 1}, {c - 9, 1}}));
        for (int sigma : {-1, 1}) {
            // The two signs mirror one slanted bar into the four quarters around the ornament's
            // centre.
            for (int tau : {-1, 1})
                shapes.green.addPath(poly({{c - 1.5 * sigma, -10.0 * tau}, {c - 6.0 * sigma, -10.0 * tau},
                                           {c - 13.0 * sigma, -3.0 * tau}, {c - 8.5 * sigma, -3.0 * tau}}));
        }
    }
    return shapes;
}

// Here k is pixels per design unit, and the frame is laid out in units and scaled by at(). The
// band takes 32 units on each side, so a page of 64 units or less either way has no room inside
// and gives empty paths.
Mushaf1405FramePaths buildFrame(QSizeF size, double k)
{
    const double wd = size.width() / k;
    const double hd = size.height() / k;
    if (k <= 0 || wd <= 64 || hd <= 64)
        return {};
    const auto at = [k](double x, double y) { return QPointF(x * k, y * k); };
    struct Side {
        QPointF o, along, across;
        double length;
        std::vector<QPointF> trapezoid;
    };
    // The sides run clockwise from the top left, each starting 16 units in, on the middle of the
    // band. The across vector points to the inside of the page on all four. The trapezoids share
    // the corner diagonals, so neighbouring sides meet in a mitre.
    const Side sides[] = {
        {{16, 16}, {1, 0}, {0, 1}, wd - 32, {{0, 0}, {wd, 0}, {wd - 32, 32}, {32, 32}}},
        {{wd - 16, 16}, {0, 1}, {-1, 0}, hd - 32, {{wd, 0}, {wd, hd}, {wd - 32, hd - 32}, {wd - 32, 32}}},
        {{wd - 16, hd - 16}, {-1, 0}, {0, -1}, wd - 32, {{wd, hd}, {0, hd}, {32, hd - 32}, {wd - 32, hd - 32}}},
        {{16, hd - 16}, {0, -1}, {1, 0}, hd - 32, {{0, hd}, {0, 0}, {32, 32}, {32, hd - 32}}},
    };
    QPainterPath gold, green, mint, mitre, corners;
    for (QPainterPath* path : {&gold, &green, &mint, &mitre, &corners})
        path->setFillRule(Qt::WindingFill);
    for (const Side& side : sides) {
        const BandShapes shapes = band(
            [&side, &at](double s, double d) {
                const QPointF p = side.o + s * side.along + d * side.across;
                return at(p.x(), p.y());
            },
            side.length);
        std::vector<QPointF> trapezoid;
        for (const QPointF& p : side.trapezoid)
            trapezoid.push_back(at(p.x(), p.y()));
        const QPainterPath clip = polygonPath(trapezoid);
        // The holes are taken out per side, before the union, so they cut only that side's gold.
        gold = gold.united(shapes.gold.subtracted(shapes.holes).intersected(clip));
        green = green.united(shapes.green.intersected(clip));
        mint = mint.united(shapes.mint.intersected(clip));
    }
    const double cornersAt[4][4] = {{16, 16, 1, 1}, {wd - 16, 16, -1, 1}, {wd - 16, hd - 16, -1, -1}, {16, hd - 16, 1, -1}};
    for (const auto& c : cornersAt) {
        const double cx = c[0], cy = c[1], sx = c[2], sy = c[3];
        // A strip about 2.5 units wide along the corner's diagonal, later cut out of gold, green
        // and mint. The signs turn it to point inwards at each corner.
        mitre.addPath(polygonPath({at(cx - 11.9 * sx, cy - 10.1 * sy), at(cx - 10.1 * sx, cy - 11.9 * sy),
                                   at(cx + 11.9 * sx, cy + 10.1 * sy), at(cx + 10.1 * sx, cy + 11.9 * sy)}));
        // The two arms of an X, about 2.1 units wide. One lies within the strip cut out above and
        // leaves a thin gap on both sides, which is why corners is not cut by mitre.
        corners.addPath(polygonPath({at(cx - 10.5, cy - 10.5), at(cx - 9, cy - 10.5), at(cx + 10.5, cy + 9),
                                     at(cx + 10.5, cy + 10.5), at(cx + 9, cy + 10.5), at(cx - 10.5, cy - 9)}));
        corners.addPath(polygonPath({at(cx + 9, cy - 10.5), at(cx + 10.5, cy - 10.5), at(cx + 10.5, cy - 9),
                                     at(cx - 9, cy + 10.5), at(cx - 10.5, cy + 10.5), at(cx - 10.5, cy + 9)}));
    }
    const auto ring = [&at, wd, hd](double r) {
        QPainterPath outer;
        outer.addRect(QRectF(at(r, r), at(wd - r, hd - r)));
        QPainterPath inner;
        inner.addRect(QRectF(at(r + 4, r + 4), at(wd - r - 4, hd - r - 4)));
        return outer.subtracted(inner);
    };
    Mushaf1405FramePaths paths;
    // The two rings are the plain edges of the band, 0 to 4 and 28 to 32 units in. The mitre strip
    // runs from 4.1 to 27.9, so it fits between them.
    paths.gold = gold.subtracted(mitre).united(ring(0)).united(ring(28));
    paths.green = green.subtracted(mitre);
    paths.mint = mint.subtracted(mitre);
    paths.corners = corners;
    return paths;
}

} // namespace

double PageFrameStyles::insetFor(PageFrameStyle style, double width)
{
    switch (style) {
    case PageFrameStyle::none: return 0;
    case PageFrameStyle::madinah1405: return Mushaf1405PageFrame::insetFor(width);
    case PageFrameStyle::blueArabesque: return ReflectedTilePageFrame::blueArabesque().insetFor(width);
    case PageFrameStyle::madinah1421: return ReflectedTilePageFrame::madinah1421().insetFor(width);
    }
    return 0;
}

// Returns null for the style none, so callers must check. A given band width becomes a scale by
// dividing it by the band in design units, for example 16 / 32 = 0.5; without one, the painter
// takes the scale from the page width.
std::unique_ptr<FramePainter> PageFrameStyles::painter(PageFrameStyle style, std::optional<double> bandWidth)
{
    switch (style) {
    case PageFrameStyle::none: return nullptr;
    case PageFrameStyle::madinah1405:
        return std::make_unique<Mushaf1405PageFramePainter>(bandWidth ? std::optional<double>(*bandWidth / 32) : std::nullopt);
    case PageFrameStyle::blueArabesque:
    case PageFrameStyle::madinah1421: {
        const ReflectedTilePageFrame& frame = style == PageFrameStyle::blueArabesque ? ReflectedTilePageFrame::blueArabesque()
                                                                                       : ReflectedTilePageFrame::madinah1421();
        // Started here because the painter draws nothing as long as the tile has no image.
        frame.load();
        return std::make_unique<ReflectedTilePageFramePainter>(
            frame, bandWidth ? std::optional<double>(*bandWidth / frame.band) : std::nullopt);
    }
    }
    return nullptr;
}

QString PageFrameStyles::name(PageFrameStyle style) { return QLatin1String(kStyleNames[static_cast<int>(style)]); }

// A missing or unknown name falls back to none. The match is exact, including case.
PageFrameStyle PageFrameStyles::fromName(const std::optional<QString>& name)
{
    if (name) {
        for (int i = 0; i < 4; ++i) {
            if (*name == QLatin1String(kStyleNames[i]))
                return static_cast<PageFrameStyle>(i);
        }
    }
    return PageFrameStyle::none;
}

PageFrameChoice& PageFrameChoice::instance()
{
    static PageFrameChoice choice;
    return choice;
}

void PageFrameChoice::load()
{
    // Set directly instead of through select, so the value just read is not written back and
    // listeners are told even if it is unchanged.
    m_style = PageFrameStyles::fromName(storedChoiceName(StorageConstants::kPageFrameStyle));
    emit changed();
}

void PageFrameChoice::select(PageFrameStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    // Listeners run before the choice is stored, so they must read the style from this object and
    // not from storage.
    emit changed();
    storeChoiceName(StorageConstants::kPageFrameStyle, PageFrameStyles::name(style), QStringLiteral("PageFrameChoice"), QStringLiteral("page frame"));
}

void PageFrameChoice::followPalette(PageFrameStyle previous, PageFrameStyle next)
{
    if (next != PageFrameStyle::none) {
        select(next);
        return;
    }
    // Gives up the frame only if it is still the one the previous palette brought. With previous
    // madinah1405 and blueArabesque chosen since, the choice stays. Otherwise the active archive's
    // frame takes over, or none.
    if (previous != PageFrameStyle::none && previous == m_style) {
        const MushafFontArchive* archive = Mushaf1405::instance().activeArchive();
        select(archive ? PageFrameStyles::fromName(archive->pageFrame) : PageFrameStyle::none);
    }
}

// Shrinks a framed page so that it is no taller than the same page unframed. With width 400, inset
// 20, h0 = 600 and an inner height of 600, framed is 640 and the scale 600 / 640 = 0.9375. An
// infinite width has no inset to work with and is laid out without a frame.
FramedLeafLayout FramedLeafLayout::of(PageFrameStyle style, double maxWidth, double maxHeight,
                                      const std::function<double(double, double)>& heightAt)
{
    FramedLeafLayout layout;
    const double h0 = heightAt(maxWidth, maxHeight);
    if (style == PageFrameStyle::none || !std::isfinite(maxWidth)) {
        layout.size = QSizeF(maxWidth, h0);
        layout.childMax = QSizeF(maxWidth, maxHeight);
        return layout;
    }
    const double i = PageFrameStyles::insetFor(style, maxWidth);
    const double innerWidth = std::max(0.0, maxWidth - 2 * i);
    const double innerHeight = std::isfinite(maxHeight) ? std::max(0.0, maxHeight - 2 * i) : maxHeight;
    const double h1 = heightAt(innerWidth, innerHeight);
    const double framed = h1 + 2 * i;
    const double f = (h0 < framed && framed > 0) ? h0 / framed : 1.0;
    layout.scale = f;
    layout.childMax = QSizeF(innerWidth, innerHeight);
    layout.size = QSizeF(maxWidth, std::min(framed * f, maxHeight));
    // Centred across the full width: at scale 0.9375 a width of 400 becomes 375 and starts at
    // 12.5.
    layout.frameRect = QRectF((layout.size.width() - maxWidth * f) / 2, 0, maxWidth * f, framed * f);
    // The child is as wide as the room inside the frame.
    const double tx = layout.frameRect.left() + ((maxWidth - 2 * i - innerWidth) / 2 + i) * f;
    // The offsets are scaled as well, since the child moves in already shrunk coordinates: an
    // inset of 20 at 0.9375 puts it 18.75 below the top.
    layout.childTransform = QTransform(f, 0, 0, f, tx, i * f);
    return layout;
}

// At least 1, because band divides the length by this count.
int Mushaf1405PageFrame::ornamentsAlong(double length) { return std::max(1, static_cast<int>(std::lround(length / 31.83))); }

// The key is the exact size and scale, so a window being resized builds new paths at each step.
// Empty results are cached too.
Mushaf1405FramePaths Mushaf1405PageFrame::pathsFor(QSizeF size, std::optional<double> scale)
{
    const double k = scale.value_or(size.width() / 637.6);
    FrameCache& cache = frameCache();
    for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it) {
        if (it->size == size && it->k == k) {
            // Moves the entry to the back as the most recently used, which keeps the front as the
            // one to drop.
            cache.entries.splice(cache.entries.end(), cache.entries, it);
            return cache.entries.back().paths;
        }
    }
    ++cache.builds;
    Mushaf1405FramePaths paths = buildFrame(size, k);
    // Dropping before adding holds the cache at eight entries.
    if (cache.entries.size() >= 8)
        cache.entries.pop_front();
    cache.entries.push_back({size, k, paths});
    return paths;
}

int Mushaf1405PageFrame::builds() { return frameCache().builds; }

// A fresh cache also sets the build count back to zero.
void Mushaf1405PageFrame::clearCacheForTests() { frameCache() = FrameCache{}; }

void Mushaf1405PageFramePainter::paint(QPainter& painter, QSizeF size) const
{
    const Mushaf1405FramePaths paths = Mushaf1405PageFrame::pathsFor(size, m_scale);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Mint goes first so that gold and green lie over the crossing strips; the corner crosses come
    // last.
    painter.fillPath(paths.mint, QColor(0xFFC2E5BFu));
    painter.fillPath(paths.gold, QColor(0xFF907339u));
    painter.fillPath(paths.green, QColor(0xFF5AA160u));
    painter.fillPath(paths.corners, QColor(0xFFC2E5BFu));
    painter.restore();
}

bool Mushaf1405PageFramePainter::shouldRepaint(const FramePainter& old) const
{
    const auto* same = dynamic_cast<const Mushaf1405PageFramePainter*>(&old);
    return !same || same->m_scale != m_scale;
}

int ReflectedTilePageFrame::periodsAlong(double units) const
{
    return std::max(1, static_cast<int>(std::lround(units / period)));
}

void ReflectedTilePageFrame::load() const { tile->load(); }

const ReflectedTilePageFrame& ReflectedTilePageFrame::blueArabesque()
{
    // The frame keeps the address of this image, and painters keep a pointer to the frame, so both
    // are static and outlive them.
    static DecodedAssetImage image(QStringLiteral("packages/mushafcore/assets/images/blue_arabesque_page_frame.png"));
    static const ReflectedTilePageFrame frame{937, 59, 29.5, 342, 10, &image};
    return frame;
}

const ReflectedTilePageFrame& ReflectedTilePageFrame::madinah1421()
{
    static DecodedAssetImage image(QStringLiteral("packages/mushafcore/assets/images/madinah_1421_page_frame.png"));
    static const ReflectedTilePageFrame frame{581, 40, 23.25, 92.5, 10, &image};
    return frame;
}

// Draws one upright band four times, turned or mirrored into place, with s as pixels per design
// unit. Nothing is drawn if the page cannot hold two bands plus one unit each.
void ReflectedTilePageFrame::paint(QPainter& painter, QSizeF size, const QImage& image, double s) const
{
    const double w = size.width();
    const double h = size.height();
    if (s <= 0)
        return;
    const double m = band * s;
    const double q = offset * s;
    const double e = (band + 1) * s;
    if (w <= 2 * e || h <= 2 * e || image.isNull())
        return;
    const auto drawBand = [&](double length, double extent) {
        const int n = periodsAlong(length / s);
        // Repeats along the side only; across, nothing beyond the PNG's width.
        QBrush brush(image);
        QTransform matrix;
        // The scale applies to the image before the shift, so q stays in pixels. One tile becomes
        // m wide and length / n high, and the pattern starts at q down the side.
        matrix.translate(0, q);
        matrix.scale(m / image.width(), (length / n) / image.height());
        brush.setTransform(matrix);
        painter.fillRect(QRectF(QPointF(0, -s), QPointF(m, extent + s)), brush);
    };
    struct SideSpec {
        std::vector<QPointF> clip;
        QTransform transform;
        double length;
        double extent;
    };
    // Left is as drawn, top swaps x and y, right is a half turn and bottom is the swap combined
    // with that turn. On a 100 x 200 page the point (2, 5) lands at (5, 2) on top and (95, 198) at
    // the bottom. The clips reach one unit beyond the band on both edges, so they cut it only
    // along the corner diagonals.
    const SideSpec sides[] = {
        {{{-s, -s}, {e, e}, {e, h - e}, {-s, h + s}}, QTransform(), h - 2 * q, h},
        {{{-s, -s}, {w + s, -s}, {w - e, e}, {e, e}}, QTransform(0, 1, 1, 0, 0, 0), w - 2 * q, w},
        {{{w + s, -s}, {w + s, h + s}, {w - e, h - e}, {w - e, e}}, QTransform(-1, 0, 0, -1, w, h), h - 2 * q, h},
        {{{-s, h + s}, {e, h - e}, {w - e, h - e}, {w + s, h + s}}, QTransform(0, -1, -1, 0, w, h), w - 2 * q, w},
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const SideSpec& side : sides) {
        painter.save();
        // Must come before the transform, since the clip is given in page coordinates and would
        // otherwise be turned along with the band.
        painter.setClipPath(polygonPath(side.clip), Qt::IntersectClip);
        painter.setTransform(side.transform, true);
        drawBand(side.length, side.extent);
        painter.restore();
    }
    painter.restore();
}

void ReflectedTilePageFramePainter::paint(QPainter& painter, QSizeF size) const
{
    const std::optional<QImage>& image = m_frame->tile->image();
    if (!image)
        return;
    m_frame->paint(painter, size, *image, m_scale.value_or(size.width() / m_frame->designWidth));
}

bool ReflectedTilePageFramePainter::shouldRepaint(const FramePainter& old) const
{
    // Comparing addresses is enough because each tile style has a single static frame. A painter
    // of another type fails the cast and forces a repaint.
    const auto* same = dynamic_cast<const ReflectedTilePageFramePainter*>(&old);
    return !same || same->m_frame != m_frame || same->m_scale != m_scale;
}

} // namespace mushafcore
