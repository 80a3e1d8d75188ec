#pragma once
// Colour fonts registered under family names of our choosing, and their
// painting. Qt 6.4 draws a COLR font's glyphs in one flat colour, so the reader
// paints COLR v0 glyphs itself: each layer's outline from the font, filled in its
// palette colour. A family is one font's bytes with one palette; the page fonts'
// colour variants are the same font registered with rewritten palettes.

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QMutex>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QRawFont>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace mushafcore {

struct ColourFontLayer {
    quint32 glyph = 0;
    // Palette 0 colour; invalid means the text's own colour (palette index 0xFFFF).
    QColor colour;
};

struct ColourFont {
    QRawFont raw;
    // The font file (shared with the raw font, not a copy).
    QByteArray bytes;
    // Base glyph to its layers, bottom first; a glyph without an entry draws flat.
    QHash<quint32, std::vector<ColourFontLayer>> layers;

    // A glyph's outline at the font's own pixel size, filled by the non-zero
    // winding rule as font rasterisers fill it (overlapping contours of one letter
    // stay ink), made once: reading outlines is most of a page's paint time.
    QPainterPath outline(quint32 glyph) const;
    // The font unhinted at a pixel size, as the outlines are, for glyph runs:
    // Qt keeps their rasterised glyphs, so a page painted again only copies them.
    QRawFont atPixelSize(qreal pixelSize) const;
    // The raw font set to a pixel size, kept: a font engine made for each word
    // would read every glyph's advance from the file again.
    QRawFont rawAtPixelSize(qreal pixelSize) const;
    // The glyphs' advances at a pixel size. For a font registered with
    // `designAdvances`, FreeType's unhinted advances (those of the glyphs as
    // drawn), reckoned from its horizontal metrics as FreeType reckons them: the
    // engine would load every glyph, for a page's words half the time the page
    // took to lay out. Otherwise the raw font's, as rawAtPixelSize gives them.
    QList<qreal> advances(const QList<quint32>& glyphs, qreal pixelSize) const;
    // Makes, on the band thread it runs on, the engine atPixelSize sets its sizes
    // from there, ahead of the bands that need it.
    std::function<void()> bandThreadWarmer() const;
    // Where any glyph's ink may reach around its origin at a pixel size (y down),
    // from the bounds the font declares for all its glyphs, a pixel wider all
    // round; empty when the font declares none.
    QRectF glyphReach(qreal pixelSize) const;

private:
    friend class ColourFontRegistry;
    // Either of those on a band painting's own thread: engines are not shared between threads.
    QRawFont bandThreadEngine(qreal pixelSize, bool unhinted) const;

    struct Outlines {
        QMutex lock;
        QHash<quint32, QPainterPath> paths;
        QRawFont unhinted;
        QHash<int, QRawFont> sized;
        QHash<quint64, QRawFont> rawSized; // by the size's bits: only the very size
        // Each glyph's advance in font units, and the units per em; empty when
        // the advances come from the engine.
        std::vector<quint16> advanceUnits;
        int unitsPerEm = 0;
        // The font's bounds of all its glyphs in ems (y down); empty when unknown.
        QRectF glyphBounds;
    };
    std::shared_ptr<Outlines> m_outlines = std::make_shared<Outlines>();
};

class ColourFontRegistry {
public:
    static ColourFontRegistry& instance();

    // False when the bytes are not a font Qt can read. With `sameGlyphsAs`, a
    // family registered before from the same glyphs in other colours (only the
    // palette differs): the two share their outlines and engines.
    // `designAdvances`: the font's glyphs take their advances from its horizontal
    // metrics alone, as the caller vouches (no glyph borrows a component's).
    bool registerFont(const QString& family, const QByteArray& bytes, const QString& sameGlyphsAs = QString(),
                      bool designAdvances = false);
    // A family made from `bytes` rewritten by `rewrite` only when it is first
    // asked for, as registerFont would make it now: the page fonts' colour
    // variants a reader never draws cost nothing. `sameGlyphsAs` is made first.
    void registerOnDemand(const QString& family, const QByteArray& bytes, std::function<void(QByteArray&)> rewrite,
                          const QString& sameGlyphsAs = QString(), bool designAdvances = false);
    // Drawing that holds the font keeps it until it lets go.
    void unregisterFont(const QString& family)
    {
        m_fonts.remove(family);
        m_onDemand.remove(family);
    }
    // Makes a family registered on demand.
    std::shared_ptr<const ColourFont> font(const QString& family);
    bool contains(const QString& family) const { return m_fonts.contains(family) || m_onDemand.contains(family); }
    // The families made so far.
    int count() const { return static_cast<int>(m_fonts.size()); }

private:
    struct OnDemand {
        QByteArray bytes;
        std::function<void(QByteArray&)> rewrite;
        QString sameGlyphsAs;
        bool designAdvances = false;
    };
    QHash<QString, std::shared_ptr<const ColourFont>> m_fonts;
    QHash<QString, OnDemand> m_onDemand;
};

class ColourGlyphPainter {
public:
    // Draws the text's glyphs left to right from the baseline origin at the pixel
    // size; gives the advance drawn. `ink` colours layers without a palette colour
    // and glyphs without layers.
    static qreal drawText(QPainter& painter, const ColourFont& font, const QString& text, QPointF origin,
                          qreal pixelSize, const QColor& ink);
    static qreal advance(const ColourFont& font, const QString& text, qreal pixelSize);
    // Glyphs already placed (by a shaper or a line layout): each at origin + its position.
    static void drawGlyphs(QPainter& painter, const ColourFont& font, const QList<quint32>& glyphs,
                           const QList<QPointF>& positions, QPointF origin, qreal pixelSize, const QColor& ink);
};

} // namespace mushafcore
