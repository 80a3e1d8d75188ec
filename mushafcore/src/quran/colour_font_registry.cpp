#include "quran/colour_font_registry.h"

#include "quran/colr_frame_layers.h"
#include "quran/cpal_palette.h"
#include "quran/render/band_painting.h"

#include <QGlyphRun>
#include <QtEndian>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>
#include <bit>
#include <cmath>
#include <optional>
#include <tuple>

namespace mushafcore {

ColourFontRegistry& ColourFontRegistry::instance()
{
    static ColourFontRegistry registry;
    return registry;
}

namespace {

// The advances of the font's glyphs in font units from its horizontal metrics,
// and its units per em; nothing for a font whose tables are short.
std::pair<std::vector<quint16>, int> advanceUnitsOf(const QRawFont& raw)
{
    const QByteArray head = raw.fontTable("head");
    const QByteArray hhea = raw.fontTable("hhea");
    const QByteArray hmtx = raw.fontTable("hmtx");
    const QByteArray maxp = raw.fontTable("maxp");
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6)
        return {};
    const auto u16 = [](const QByteArray& table, qsizetype at) {
        return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(table.constData()) + at);
    };
    const int unitsPerEm = u16(head, 18);
    const int metrics = u16(hhea, 34);
    const int glyphs = u16(maxp, 4);
    if (unitsPerEm <= 0 || metrics == 0 || hmtx.size() < qsizetype(metrics) * 4)
        return {};
    std::vector<quint16> units(size_t(std::max(glyphs, metrics)));
    for (int glyph = 0; glyph < int(units.size()); ++glyph)
        units[size_t(glyph)] = u16(hmtx, qsizetype(std::min(glyph, metrics - 1)) * 4);
    return {std::move(units), unitsPerEm};
}

// The bounds the font's head table declares for all its glyphs, in ems with y
// down; empty for a short table or bounds that are no rectangle.
QRectF glyphBoundsOf(const QRawFont& raw)
{
    const QByteArray head = raw.fontTable("head");
    if (head.size() < 54)
        return {};
    const auto i16 = [&head](qsizetype at) {
        return qFromBigEndian<qint16>(reinterpret_cast<const uchar*>(head.constData()) + at);
    };
    const int unitsPerEm = qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(head.constData()) + 18);
    const int xMin = i16(36), yMin = i16(38), xMax = i16(40), yMax = i16(42);
    if (unitsPerEm <= 0 || xMax <= xMin || yMax <= yMin)
        return {};
    const double em = unitsPerEm;
    return QRectF(xMin / em, -yMax / em, (xMax - xMin) / em, (yMax - yMin) / em);
}

} // namespace

bool ColourFontRegistry::registerFont(const QString& family, const QByteArray& bytes, const QString& sameGlyphsAs,
                                      bool designAdvances)
{
    auto font = std::make_shared<ColourFont>();
    const std::shared_ptr<const ColourFont> like =
        sameGlyphsAs.isEmpty() ? nullptr : m_fonts.value(sameGlyphsAs);
    if (like) {
        // Reading a font file into an engine is most of registering it.
        font->raw = like->raw;
        font->m_outlines = like->m_outlines;
    } else {
        font->raw = QRawFont(bytes, 100);
    }
    font->bytes = bytes;
    if (!font->raw.isValid())
        return false;
    if (designAdvances && !like)
        std::tie(font->m_outlines->advanceUnits, font->m_outlines->unitsPerEm) = advanceUnitsOf(font->raw);
    if (!like)
        font->m_outlines->glyphBounds = glyphBoundsOf(font->raw);
    if (const std::optional<ColrFrameLayers> colr = ColrFrameLayers::parse(bytes)) {
        const std::vector<QRgb> palette = CpalPalette::palette0(bytes);
        try {
            for (const ColrLayer& layer : colr->layers()) {
                QColor colour;
                if (layer.paletteIndex != 0xFFFF) {
                    const auto index = static_cast<size_t>(layer.paletteIndex);
                    colour = index < palette.size() ? QColor::fromRgba(palette[index]) : QColor(Qt::transparent);
                }
                font->layers[quint32(layer.baseGid)].push_back(ColourFontLayer{quint32(layer.layerGid), colour});
            }
        } catch (const std::exception&) {
            // A COLR table that reads past the font: the glyphs draw flat.
            font->layers.clear();
        }
    }
    m_fonts.insert(family, std::move(font));
    return true;
}

QPainterPath ColourFont::outline(quint32 glyph) const
{
    const QMutexLocker locker(&m_outlines->lock);
    auto found = m_outlines->paths.constFind(glyph);
    if (found == m_outlines->paths.constEnd()) {
        QPainterPath path = raw.pathForGlyph(glyph);
        path.setFillRule(Qt::WindingFill);
        // Reckoned now, as a path keeps it, so that threads painting bands at once
        // only read it.
        path.controlPointRect();
        found = m_outlines->paths.insert(glyph, path);
    }
    return *found;
}

namespace {

// The part of the device a painter with a clip can still change, a pixel wider
// all round for antialiased edges, and the painter's transform to the device.
struct GlyphVisibleArea {
    QTransform toDevice;
    QRectF device;
};

std::optional<GlyphVisibleArea> glyphVisibleAreaOf(const QPainter& painter)
{
    if (!painter.hasClipping())
        return std::nullopt;
    const QTransform toDevice = painter.deviceTransform();
    return GlyphVisibleArea{toDevice, toDevice.mapRect(painter.clipBoundingRect()).adjusted(-1, -1, 1, 1)};
}

// Fills a glyph's cached outline scaled from the font's own size to the pixel
// size. A glyph wholly outside the visible area is skipped: a page painted in
// bands would otherwise fill every glyph once per band.
void fillGlyph(QPainter& painter, const ColourFont& font, quint32 glyph, QPointF at, qreal scale, const QColor& colour,
               const std::optional<GlyphVisibleArea>& visible = std::nullopt)
{
    const QPainterPath path = font.outline(glyph);
    if (path.isEmpty())
        return;
    if (visible) {
        const QRectF own = path.controlPointRect();
        const QRectF placed(at + own.topLeft() * scale, own.size() * scale);
        if (!visible->device.intersects(visible->toDevice.mapRect(placed)))
            return;
    }
    if (BandPainting::inBand()) {
        // A path filled keeps what the fill made of it, in the data its copies
        // share: a band fills a copy of its own.
        painter.fillPath(QTransform(scale, 0, 0, scale, at.x(), at.y()).map(path), colour);
        return;
    }
    const QTransform saved = painter.worldTransform();
    painter.translate(at);
    painter.scale(scale, scale);
    painter.fillPath(path, colour);
    painter.setWorldTransform(saved);
}

qreal scaleOf(const ColourFont& font, qreal pixelSize)
{
    const qreal own = font.raw.pixelSize();
    return own > 0 ? pixelSize / own : 1.0;
}

} // namespace

void ColourFontRegistry::registerOnDemand(const QString& family, const QByteArray& bytes,
                                          std::function<void(QByteArray&)> rewrite, const QString& sameGlyphsAs,
                                          bool designAdvances)
{
    m_fonts.remove(family);
    m_onDemand.insert(family, OnDemand{.bytes = bytes,
                                       .rewrite = std::move(rewrite),
                                       .sameGlyphsAs = sameGlyphsAs,
                                       .designAdvances = designAdvances});
}

std::shared_ptr<const ColourFont> ColourFontRegistry::font(const QString& family)
{
    if (const auto made = m_fonts.constFind(family); made != m_fonts.constEnd())
        return *made;
    const auto waiting = m_onDemand.constFind(family);
    if (waiting == m_onDemand.constEnd())
        return nullptr;
    const OnDemand wanted = *waiting;
    m_onDemand.erase(waiting);
    if (!wanted.sameGlyphsAs.isEmpty())
        font(wanted.sameGlyphsAs);
    QByteArray bytes = wanted.bytes;
    if (wanted.rewrite)
        wanted.rewrite(bytes);
    if (!registerFont(family, bytes, wanted.sameGlyphsAs, wanted.designAdvances))
        return nullptr;
    return m_fonts.value(family);
}

qreal ColourGlyphPainter::advance(const ColourFont& font, const QString& text, qreal pixelSize)
{
    const QRawFont raw = font.rawAtPixelSize(pixelSize);
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    qreal total = 0;
    for (const QPointF& step : raw.advancesForGlyphIndexes(glyphs))
        total += step.x();
    return total;
}

qreal ColourGlyphPainter::drawText(QPainter& painter, const ColourFont& font, const QString& text, QPointF origin,
                                   qreal pixelSize, const QColor& ink)
{
    const QRawFont raw = font.rawAtPixelSize(pixelSize);
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    QPointF pen;
    for (const QPointF& step : raw.advancesForGlyphIndexes(glyphs)) {
        positions << pen;
        pen += step;
    }
    drawGlyphs(painter, font, glyphs, positions, origin, pixelSize, ink);
    return pen.x();
}

void ColourGlyphPainter::drawGlyphs(QPainter& painter, const ColourFont& font, const QList<quint32>& glyphs,
                                    const QList<QPointF>& positions, QPointF origin, qreal pixelSize, const QColor& ink)
{
    const qreal scale = scaleOf(font, pixelSize);
    const std::optional<GlyphVisibleArea> visible = glyphVisibleAreaOf(painter);
    const QTransform toDevice = painter.deviceTransform();
    // Qt keeps rasterised glyphs below this size on the device, and draws larger
    // ones from their outlines, each time and slower than our own outline fill.
    constexpr qreal kCachedGlyphLimit = 60;
    const bool throughRuns = toDevice.type() <= QTransform::TxScale
        && pixelSize * pixelSize * std::abs(toDevice.determinant()) < kCachedGlyphLimit * kCachedGlyphLimit;
    const QRawFont sized = throughRuns ? font.atPixelSize(pixelSize) : QRawFont();
    const std::optional<QRectF> bandArea =
        throughRuns && visible && BandPainting::inBand() ? std::optional<QRectF>(visible->device) : std::nullopt;
    const QRectF reach = bandArea ? font.glyphReach(pixelSize) : QRectF();
    painter.save();
    painter.setPen(Qt::NoPen);
    // Consecutive layers of one colour go out as one glyph run, so layers still
    // stack bottom first.
    QList<quint32> runGlyphs;
    QList<QPointF> runPositions;
    QColor runColour;
    const auto flush = [&] {
        if (runGlyphs.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(sized);
        run.setGlyphIndexes(runGlyphs);
        run.setPositions(runPositions);
        painter.setPen(runColour);
        painter.drawGlyphRun(origin, run);
        runGlyphs.clear();
        runPositions.clear();
    };
    const auto draw = [&](quint32 glyph, QPointF offset, const QColor& colour) {
        if (colour.alpha() == 0)
            return;
        if (!throughRuns) {
            fillGlyph(painter, font, glyph, origin + offset, scale, colour, visible);
            return;
        }
        // A band tests each glyph against its clip: the lines at its edges are
        // mostly outside it, and a glyph is rasterised whole before Qt clips it.
        // Painted whole, the page skips the lines outside the clip as a whole.
        // A glyph that cannot reach past the band is drawn untested: measuring it
        // loads its outline once more.
        if (bandArea) {
            const QPointF at = origin + offset;
            if ((reach.isEmpty() || !bandArea->contains(toDevice.mapRect(reach.translated(at))))
                && !bandArea->intersects(toDevice.mapRect(sized.boundingRect(glyph).translated(at))))
                return;
        }
        if (colour != runColour)
            flush();
        runColour = colour;
        runGlyphs << glyph;
        runPositions << offset;
    };
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        const auto found = font.layers.constFind(glyphs[i]);
        if (found == font.layers.constEnd()) {
            draw(glyphs[i], positions[i], ink);
            continue;
        }
        for (const ColourFontLayer& layer : *found)
            draw(layer.glyph, positions[i], layer.colour.isValid() ? layer.colour : ink);
    }
    flush();
    painter.restore();
}

namespace {

// A band thread's own engines, by the font they were made from (whose outlines
// they share), the hinting and the size (none: the font's own, which the others
// are set from). An engine whose font is gone is dropped by the thread itself,
// the next time it paints: engines die on the thread that made them.
struct BandThreadEngine {
    std::weak_ptr<const void> font;
    const void* key = nullptr;
    bool unhinted = false;
    std::optional<qint64> size;
    QRawFont engine;
};
thread_local std::vector<BandThreadEngine> t_bandEngines;

QRawFont bandThreadEngineOf(const std::weak_ptr<const void>& font, const void* key, const QByteArray& bytes,
                            qreal ownPixelSize, bool unhinted, std::optional<qreal> pixelSize)
{
    std::erase_if(t_bandEngines, [](const BandThreadEngine& made) { return made.font.expired(); });
    const std::optional<qint64> size =
        pixelSize ? std::optional<qint64>(std::bit_cast<qint64>(*pixelSize)) : std::nullopt;
    for (const BandThreadEngine& made : t_bandEngines)
        if (made.key == key && made.unhinted == unhinted && made.size == size)
            return made.engine;
    QRawFont engine;
    if (pixelSize) {
        // Set from the font's own engine, which reading the file made once.
        engine = bandThreadEngineOf(font, key, bytes, ownPixelSize, unhinted, std::nullopt);
        engine.setPixelSize(*pixelSize);
    } else {
        engine = QRawFont(bytes, ownPixelSize, unhinted ? QFont::PreferNoHinting : QFont::PreferDefaultHinting);
    }
    // A few pages' fonts at a size or two: the shown page and the ones turned to next.
    constexpr size_t kKept = 12;
    if (t_bandEngines.size() >= kKept)
        t_bandEngines.erase(t_bandEngines.begin());
    t_bandEngines.push_back(BandThreadEngine{font, key, unhinted, size, engine});
    return engine;
}

} // namespace

QRawFont ColourFont::atPixelSize(qreal pixelSize) const
{
    if (BandPainting::onBandThread())
        return bandThreadEngine(pixelSize, true);
    const QMutexLocker locker(&m_outlines->lock);
    const int key = qRound(pixelSize * 64);
    auto found = m_outlines->sized.constFind(key);
    if (found == m_outlines->sized.constEnd()) {
        // A window resized through many sizes keeps only the latest few.
        if (m_outlines->sized.size() >= 3)
            m_outlines->sized.clear();
        if (!m_outlines->unhinted.isValid())
            m_outlines->unhinted = QRawFont(bytes, raw.pixelSize(), QFont::PreferNoHinting);
        QRawFont sized = m_outlines->unhinted;
        sized.setPixelSize(pixelSize);
        found = m_outlines->sized.insert(key, sized);
    }
    return *found;
}

QRectF ColourFont::glyphReach(qreal pixelSize) const
{
    const QRectF& bounds = m_outlines->glyphBounds;
    if (bounds.isEmpty())
        return {};
    return QRectF(bounds.topLeft() * pixelSize, bounds.size() * pixelSize).adjusted(-1, -1, 1, 1);
}

QRawFont ColourFont::bandThreadEngine(qreal pixelSize, bool unhinted) const
{
    return bandThreadEngineOf(m_outlines, m_outlines.get(), bytes, raw.pixelSize(), unhinted, pixelSize);
}

std::function<void()> ColourFont::bandThreadWarmer() const
{
    // What the engine is made from, not the font: a band thread holding the font
    // could be the last to let it go, and the font's own engines must die on
    // their own thread.
    return [font = std::weak_ptr<const void>(m_outlines), key = static_cast<const void*>(m_outlines.get()),
            bytes = bytes, ownPixelSize = raw.pixelSize()] {
        if (!font.expired())
            bandThreadEngineOf(font, key, bytes, ownPixelSize, true, std::nullopt);
    };
}

QList<qreal> ColourFont::advances(const QList<quint32>& glyphs, qreal pixelSize) const
{
    QList<qreal> advances;
    advances.reserve(glyphs.size());
    const std::vector<quint16>& units = m_outlines->advanceUnits;
    const bool known = !units.empty()
        && std::all_of(glyphs.begin(), glyphs.end(), [&units](quint32 glyph) { return glyph < units.size(); });
    if (!known) {
        for (const QPointF& advance : rawAtPixelSize(pixelSize).advancesForGlyphIndexes(glyphs))
            advances.append(advance.x());
        return advances;
    }
    // FreeType's arithmetic, to the bit: the face set to the size in 26.6 pixels,
    // its scale in 16.16 rounded, the advance in 16.16 pixels rounded, of which Qt
    // keeps 26.6.
    const qint64 upem = m_outlines->unitsPerEm;
    const qint64 size = qRound(pixelSize * 64);
    const qint64 scale = ((size << 16) + upem / 2) / upem;
    for (const quint32 glyph : glyphs) {
        const qint64 linear = (qint64(units[glyph]) * scale + 32) / 64;
        advances.append(qreal(linear >> 10) / 64);
    }
    return advances;
}

QRawFont ColourFont::rawAtPixelSize(qreal pixelSize) const
{
    if (BandPainting::onBandThread())
        return bandThreadEngine(pixelSize, false);
    const QMutexLocker locker(&m_outlines->lock);
    const auto key = std::bit_cast<quint64>(pixelSize);
    auto found = m_outlines->rawSized.constFind(key);
    if (found == m_outlines->rawSized.constEnd()) {
        if (m_outlines->rawSized.size() >= 8)
            m_outlines->rawSized.clear();
        QRawFont sized = raw;
        sized.setPixelSize(pixelSize);
        found = m_outlines->rawSized.insert(key, sized);
    }
    return *found;
}

} // namespace mushafcore
