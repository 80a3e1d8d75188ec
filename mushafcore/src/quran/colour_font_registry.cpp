#include "quran/colour_font_registry.h"

#include "quran/colr_frame_layers.h"
#include "quran/cpal_palette.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>

#include <bit>
#include <cmath>
#include <optional>

namespace mushafcore {

ColourFontRegistry& ColourFontRegistry::instance()
{
    static ColourFontRegistry registry;
    return registry;
}

bool ColourFontRegistry::registerFont(const QString& family, const QByteArray& bytes)
{
    auto font = std::make_shared<ColourFont>();
    font->raw = QRawFont(bytes, 100);
    font->bytes = bytes;
    if (!font->raw.isValid())
        return false;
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

std::shared_ptr<const ColourFont> ColourFontRegistry::font(const QString& family) const { return m_fonts.value(family); }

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
        // No test of the glyph against the clip here: reading its outline for that
        // cost more than Qt's own clipping of a cached glyph, and the page skips
        // the lines outside the clip as a whole.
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

QRawFont ColourFont::atPixelSize(qreal pixelSize) const
{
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

QRawFont ColourFont::rawAtPixelSize(qreal pixelSize) const
{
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
