#pragma once
// A small reader and patcher of a COLR v0 page font's colour layers. Layers in
// the annotation colour (RGB 0x040000) are hidden in every variant, which takes
// the thin frames off a page; the solid shapes among them are told apart by the
// ink ratio of their outline and re-pointed at the palette's black entry, before
// any variant is made.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace mushafcore {

struct ColrLayer {
    int baseGid = 0;
    int layerGid = 0;
    int paletteIndex = 0;
    qsizetype recordOffset = 0;
    bool operator==(const ColrLayer&) const = default;
};

struct GlyphPoint {
    double x = 0;
    double y = 0;
    bool onCurve = true;
};
using GlyphContour = std::vector<GlyphPoint>;

class ColrFrameLayers {
public:
    // Nothing when the font lacks a table the repair needs or its directory is out of range.
    static std::optional<ColrFrameLayers> parse(QByteArray bytes);

    const QByteArray& bytes() const { return m_bytes; }
    // All base glyphs' layers, in order; empty unless COLR is version 0.
    std::vector<ColrLayer> layers() const;
    // Palette 0, RGB per entry.
    std::vector<quint32> paletteRgb() const;
    // |signed area| over the outer contours' area: about 1 for a solid shape, near 0 for a thin ring.
    std::optional<double> inkRatio(int glyphId) const;
    // The number of layer records re-pointed; throws std::out_of_range on a read outside the font.
    int restoreSolidFrameLayers();

    // The glyph's contours with on-curve midpoints between off-curve points.
    std::optional<std::vector<GlyphContour>> contours(int glyphId) const;

private:
    struct Table {
        quint32 length = 0;
        quint32 offset = 0;
    };
    explicit ColrFrameLayers(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    quint16 u16(qsizetype at) const;
    qint16 s16(qsizetype at) const { return static_cast<qint16>(u16(at)); }
    quint32 u32(qsizetype at) const;
    quint8 u8(qsizetype at) const;

    QByteArray m_bytes;
    QHash<QString, Table> m_tables;
};

} // namespace mushafcore
