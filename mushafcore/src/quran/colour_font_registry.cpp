#include "quran/colour_font_registry.h"

#include "quran/colr_frame_layers.h"
#include "quran/cpal_palette.h"

#include <QPainter>
#include <QPainterPath>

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
    QRawFont raw = font.raw;
    raw.setPixelSize(pixelSize);
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    qreal total = 0;
    for (const QPointF& step : raw.advancesForGlyphIndexes(glyphs))
        total += step.x();
    return total;
}

qreal ColourGlyphPainter::drawText(QPainter& painter, const ColourFont& font, const QString& text, QPointF origin,
                                   qreal pixelSize, const QColor& ink)
{
    QRawFont raw = font.raw;
    raw.setPixelSize(pixelSize);
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    QPointF pen = origin;
    const qreal scale = scaleOf(font, pixelSize);
    painter.save();
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const auto found = font.layers.constFind(glyphs[i]);
        if (found == font.layers.constEnd()) {
            fillGlyph(painter, font, glyphs[i], pen, scale, ink);
        } else {
            for (const ColourFontLayer& layer : *found) {
                const QColor colour = layer.colour.isValid() ? layer.colour : ink;
                if (colour.alpha() == 0)
                    continue;
                fillGlyph(painter, font, layer.glyph, pen, scale, colour);
            }
        }
        pen += advances.value(i);
    }
    painter.restore();
    return pen.x() - origin.x();
}

void ColourGlyphPainter::drawGlyphs(QPainter& painter, const ColourFont& font, const QList<quint32>& glyphs,
                                    const QList<QPointF>& positions, QPointF origin, qreal pixelSize, const QColor& ink)
{
    const qreal scale = scaleOf(font, pixelSize);
    const std::optional<GlyphVisibleArea> visible = glyphVisibleAreaOf(painter);
    painter.save();
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        const QPointF at = origin + positions[i];
        const auto found = font.layers.constFind(glyphs[i]);
        if (found == font.layers.constEnd()) {
            if (ink.alpha() != 0)
                fillGlyph(painter, font, glyphs[i], at, scale, ink, visible);
            continue;
        }
        for (const ColourFontLayer& layer : *found) {
            const QColor colour = layer.colour.isValid() ? layer.colour : ink;
            if (colour.alpha() != 0)
                fillGlyph(painter, font, layer.glyph, at, scale, colour, visible);
        }
    }
    painter.restore();
}

} // namespace mushafcore
