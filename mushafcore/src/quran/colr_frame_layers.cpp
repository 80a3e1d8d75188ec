/*
 * Reads a font's table directory, COLR version 0 records, first palette and simple glyph outlines
 * straight from its bytes, and rewrites palette indexes in place. parse makes the object and
 * checks that the needed tables are there; their contents are checked later, as they are read, by
 * u8, u16 and u32, which throw std::out_of_range. restoreSolidFrameLayers ties the rest together:
 * paletteRgb finds the two colours, layers lists the records, and inkRatio judges a layer's shape
 * from contours. A patch overwrites two bytes of a record, so the table offsets stay valid.
 */
#include "quran/colr_frame_layers.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace mushafcore {

namespace {

struct ContourBox {
    double minX, minY, maxX, maxY;
    bool operator==(const ContourBox&) const = default;
};

// Off-curve points count too, so the box encloses the curve but may be larger than it. An empty
// contour keeps the inverted infinite box.
ContourBox boxOf(const GlyphContour& contour)
{
    ContourBox box{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const GlyphPoint& p : contour) {
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}

// Touching edges count as inside, but equal boxes do not: two contours with the same box would
// otherwise each lie within the other, and neither would be outer.
bool within(const ContourBox& a, const ContourBox& b)
{
    return a.minX >= b.minX && a.minY >= b.minY && a.maxX <= b.maxX && a.maxY <= b.maxY && !(a == b);
}

// Exact for quadratic outlines: straight segments by the shoelace term, a
// quadratic segment by the area under its Bezier curve.
double signedArea(const GlyphContour& contour)
{
    const size_t n = contour.size();
    // The walk has to begin on the curve, where a segment starts. contours() puts midpoints
    // between off-curve neighbours, so just an empty contour or a lone off-curve point ends here
    // with area 0.
    const auto first = std::find_if(contour.begin(), contour.end(), [](const GlyphPoint& p) { return p.onCurve; });
    if (first == contour.end())
        return 0;
    size_t i = static_cast<size_t>(first - contour.begin());
    size_t consumed = 0;
    double area = 0;
    // Counts the points walked, since i runs past n and wraps. An off-curve point is followed by
    // an on-curve one, so the steps of 1 and 2 add up to exactly n.
    while (consumed < n) {
        const GlyphPoint& p0 = contour[i % n];
        const GlyphPoint& p1 = contour[(i + 1) % n];
        if (p1.onCurve) {
            // The unit square (0,0), (1,0), (1,1), (0,1) adds 0 + 1/2 + 1/2 + 0 = 1; walked the
            // other way it gives -1, which is how holes subtract.
            area += (p0.x * p1.y - p0.y * p1.x) / 2;
            i += 1;
            consumed += 1;
        } else {
            const GlyphPoint& p2 = contour[(i + 2) % n];
            // From (0,0) by control point (1,0) to (1,1) this gives 0/6 + (0 + 1)/3 = 1/3.
            area += (p0.x * p2.y - p0.y * p2.x) / 6 + (p0.x * p1.y - p0.y * p1.x + p1.x * p2.y - p1.y * p2.x) / 3;
            i += 2;
            consumed += 2;
        }
    }
    return area;
}

} // namespace

quint8 ColrFrameLayers::u8(qsizetype at) const
{
    if (at < 0 || at + 1 > m_bytes.size())
        throw std::out_of_range("font read out of range");
    return static_cast<quint8>(m_bytes[at]);
}

quint16 ColrFrameLayers::u16(qsizetype at) const
{
    if (at < 0 || at + 2 > m_bytes.size())
        throw std::out_of_range("font read out of range");
    return qFromBigEndian<quint16>(m_bytes.constData() + at);
}

quint32 ColrFrameLayers::u32(qsizetype at) const
{
    if (at < 0 || at + 4 > m_bytes.size())
        throw std::out_of_range("font read out of range");
    return qFromBigEndian<quint32>(m_bytes.constData() + at);
}

// Returns nothing for a truncated directory or a table reaching past the end, rather than letting
// a read throw.
std::optional<ColrFrameLayers> ColrFrameLayers::parse(QByteArray bytes)
{
    if (bytes.size() < 12)
        return std::nullopt;
    ColrFrameLayers font(std::move(bytes));
    const qint64 length = font.m_bytes.size();
    const int count = font.u16(4);
    for (int i = 0; i < count; ++i) {
        // The header takes 12 bytes and a record 16: tag, checksum, offset, length.
        const qint64 record = 12 + 16 * qint64(i);
        if (record + 16 > length)
            return std::nullopt;
        const quint32 offset = font.u32(record + 8);
        const quint32 size = font.u32(record + 12);
        // Added in 64 bits, because two large 32-bit values could wrap round to a small sum and
        // pass.
        if (qint64(offset) + qint64(size) > length)
            return std::nullopt;
        font.m_tables.insert(QString::fromLatin1(font.m_bytes.mid(record, 4)), Table{size, offset});
    }
    for (const char* tag : {"COLR", "CPAL", "glyf", "loca", "head"}) {
        if (!font.m_tables.contains(QString::fromLatin1(tag)))
            return std::nullopt;
    }
    return font;
}

std::vector<ColrLayer> ColrFrameLayers::layers() const
{
    std::vector<ColrLayer> found;
    const qsizetype colr = m_tables.value(QStringLiteral("COLR")).offset;
    if (u16(colr) != 0)
        return found;
    const int bases = u16(colr + 2);
    // Both offsets count from the start of the COLR table, not of the file.
    const qsizetype baseRecords = colr + u32(colr + 4);
    const qsizetype layerRecords = colr + u32(colr + 8);
    for (int b = 0; b < bases; ++b) {
        const qsizetype base = baseRecords + 6 * b;
        const int baseGid = u16(base);
        const int firstLayer = u16(base + 2);
        const int layerCount = u16(base + 4);
        for (int j = 0; j < layerCount; ++j) {
            // Base glyphs index one common array of 4-byte records: first layer 3 with j = 1 lies
            // 16 bytes in. The absolute offset is kept so that the record can be patched later.
            const qsizetype record = layerRecords + qsizetype(firstLayer + j) * 4;
            found.push_back(ColrLayer{baseGid, u16(record), u16(record + 2), record});
        }
    }
    return found;
}

std::vector<quint32> ColrFrameLayers::paletteRgb() const
{
    const qsizetype cpal = m_tables.value(QStringLiteral("CPAL")).offset;
    const int entries = u16(cpal + 2);
    const qsizetype records = cpal + u32(cpal + 8);
    const int first = u16(cpal + 12);
    std::vector<quint32> colours;
    for (int e = 0; e < entries; ++e) {
        const qsizetype at = records + qsizetype(first + e) * 4;
        // Colour records are stored blue, green, red, alpha, and alpha is dropped: bytes 00 00 04
        // FF give 0x040000.
        colours.push_back(quint32(u8(at + 2)) << 16 | quint32(u8(at + 1)) << 8 | u8(at));
    }
    return colours;
}

std::optional<std::vector<GlyphContour>> ColrFrameLayers::contours(int glyphId) const
{
    const Table loca = m_tables.value(QStringLiteral("loca"));
    const qsizetype glyf = m_tables.value(QStringLiteral("glyf")).offset;
    const bool longOffsets = u16(m_tables.value(QStringLiteral("head")).offset + 50) == 1;
    const qint64 entries = longOffsets ? loca.length / 4 : loca.length / 2;
    // loca has one entry more than there are glyphs, as a glyph ends where the next begins; both
    // entries must exist.
    if (glyphId < 0 || glyphId + 1 >= entries)
        return std::nullopt;
    const auto locaAt = [&](int index) -> qint64 {
        // Short offsets are stored halved, so 120 means byte 240.
        return longOffsets ? qint64(u32(loca.offset + 4 * qsizetype(index))) : qint64(u16(loca.offset + 2 * qsizetype(index))) * 2;
    };
    const qint64 start = glyf + locaAt(glyphId);
    const qint64 end = glyf + locaAt(glyphId + 1);
    // Equal offsets mark a glyph without an outline, such as a space.
    if (start >= end || end > m_bytes.size())
        return std::nullopt;
    // A negative count marks a composite glyph. Components are not resolved, so such a glyph
    // yields nothing and its layers stay as they are.
    const int contourCount = s16(start);
    if (contourCount <= 0)
        return std::nullopt;
    std::vector<int> endPoints;
    qsizetype at = start + 10;
    for (int c = 0; c < contourCount; ++c, at += 2)
        endPoints.push_back(u16(at));
    const int points = endPoints.back() + 1;
    // Skips the hinting instructions and their length field.
    at += 2 + u16(at);
    std::vector<quint8> flags;
    flags.reserve(points);
    while (static_cast<int>(flags.size()) < points) {
        const quint8 flag = u8(at++);
        flags.push_back(flag);
        // The next byte says how many more times the flag applies: 0x09 followed by 3 stands for
        // four points. A run past the last point is cut off by the resize below.
        if (flag & 0x08) {
            const int repeat = u8(at++);
            for (int r = 0; r < repeat; ++r)
                flags.push_back(flag);
        }
    }
    flags.resize(points);
    // Coordinates are deltas. With shortBit set, one byte holds the size and sameBit the sign (set
    // is plus); without it, sameBit means unchanged and takes no bytes, otherwise a signed 16-bit
    // delta follows.
    const auto readCoordinates = [&](quint8 shortBit, quint8 sameBit) {
        std::vector<double> values;
        values.reserve(points);
        double value = 0;
        for (int p = 0; p < points; ++p) {
            const quint8 flag = flags[p];
            if (flag & shortBit) {
                const int delta = u8(at++);
                value += (flag & sameBit) ? delta : -delta;
            } else if (!(flag & sameBit)) {
                value += s16(at);
                at += 2;
            }
            values.push_back(value);
        }
        return values;
    };
    // All x values precede the y values and both calls advance the same `at`, so this order must
    // stay.
    const std::vector<double> xs = readCoordinates(0x02, 0x10);
    const std::vector<double> ys = readCoordinates(0x04, 0x20);

    std::vector<GlyphContour> result;
    int begin = 0;
    for (const int endPoint : endPoints) {
        GlyphContour raw;
        for (int p = begin; p <= endPoint && p < points; ++p)
            raw.push_back(GlyphPoint{xs[p], ys[p], (flags[p] & 0x01) != 0});
        begin = endPoint + 1;
        if (raw.empty()) {
            result.push_back(raw);
            continue;
        }
        GlyphContour contour;
        for (size_t k = 0; k < raw.size(); ++k) {
            const GlyphPoint& current = raw[k];
            const GlyphPoint& next = raw[(k + 1) % raw.size()];
            contour.push_back(current);
            // Two off-curve neighbours imply an on-curve point halfway: (0,0) and (10,20) give
            // (5,10). The last point is paired with the first.
            if (!current.onCurve && !next.onCurve && raw.size() > 1)
                contour.push_back(GlyphPoint{(current.x + next.x) / 2, (current.y + next.y) / 2, true});
        }
        result.push_back(std::move(contour));
    }
    return result;
}

std::optional<double> ColrFrameLayers::inkRatio(int glyphId) const
{
    const std::optional<std::vector<GlyphContour>> found = contours(glyphId);
    if (!found || found->empty())
        return std::nullopt;
    std::vector<double> areas;
    std::vector<ContourBox> boxes;
    for (const GlyphContour& contour : *found) {
        areas.push_back(signedArea(contour));
        boxes.push_back(boxOf(contour));
    }
    // Holes run against their outer contour and cancel in the sum. A 100 by 100 square with a 90
    // by 90 hole gives |10000 - 8100| / 10000 = 0.19; without the hole it gives 1.
    double sum = 0;
    double total = 0;
    for (size_t k = 0; k < areas.size(); ++k) {
        sum += areas[k];
        bool outer = true;
        for (size_t other = 0; other < boxes.size() && outer; ++other)
            outer = other == k || !within(boxes[k], boxes[other]);
        if (outer)
            total += std::abs(areas[k]);
    }
    if (total == 0)
        return std::nullopt;
    return std::abs(sum) / total;
}

int ColrFrameLayers::restoreSolidFrameLayers()
{
    const std::vector<quint32> palette = paletteRgb();
    const auto special = std::find(palette.begin(), palette.end(), 0x040000u);
    const auto black = std::find(palette.begin(), palette.end(), 0x000000u);
    if (special == palette.end() || black == palette.end())
        return 0;
    const int specialIndex = static_cast<int>(special - palette.begin());
    const quint16 blackIndex = static_cast<quint16>(black - palette.begin());
    // Layers may share a glyph, so its ratio is measured once; a missing ratio is remembered as
    // well.
    QHash<int, std::optional<double>> ratios;
    int count = 0;
    // layers() returns a finished list, so the writes below do not disturb the loop.
    for (const ColrLayer& layer : layers()) {
        if (layer.paletteIndex != specialIndex)
            continue;
        if (!ratios.contains(layer.layerGid))
            ratios.insert(layer.layerGid, inkRatio(layer.layerGid));
        const std::optional<double> ratio = ratios.value(layer.layerGid);
        if (ratio && (std::isnan(*ratio) || *ratio >= 0.5)) {
            if (layer.recordOffset + 4 > m_bytes.size())
                throw std::out_of_range("font write out of range");
            // The palette index is the second half of the 4-byte record. data() detaches a shared
            // QByteArray, so other holders of the bytes keep the unpatched font.
            qToBigEndian<quint16>(blackIndex, m_bytes.data() + layer.recordOffset + 2);
            ++count;
        }
    }
    return count;
}

} // namespace mushafcore
