/*
 * Measures right-to-left text, gaps and boxes as pieces, sets them in lines and paints them. The
 * piece builders record widths, extents and the edges of each character from the piece's own left
 * end; layout then groups the pieces into lines and places them from the right edge leftwards.
 * boxesForRange, pieceAt and paint read those placements, so layout has to run before them. Work
 * bound to the owner's thread is handed over while painting, because paint may run on band
 * threads.
 */
#include "mushafcore/mushaf_paragraph.h"

#include "mushafcore/packaged_assets.h"
#include "quran/colour_font_registry.h"
#include "quran/render/band_painting.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace mushafcore {

namespace {

// The line box of a font at a height multiplier: the extra room shared above and
// below in the proportion of the font's own ascent and descent.
std::pair<qreal, qreal> lineBox(qreal ascent, qreal descent, qreal pixelSize, qreal lineHeight)
{
    // With an ascent of 30, a descent of 10, a size of 20 and a multiplier of 3, the box is 60
    // high and splits into 45 and 15. A multiplier of zero or less keeps the font's own extents,
    // and the check on natural avoids a division by zero.
    const qreal natural = ascent + descent;
    if (lineHeight <= 0 || natural <= 0)
        return {ascent, descent};
    const qreal total = lineHeight * pixelSize;
    return {total * ascent / natural, total * descent / natural};
}

// A font's ascent and descent as it declares them in its horizontal header, in
// pixels at the raw font's size; Qt's own follow the deepest glyph of the font
// instead, which would give every page font of a print a line box of its own.
std::pair<qreal, qreal> declaredExtents(const QRawFont& raw)
{
    const QByteArray hhea = raw.fontTable("hhea");
    const int units = raw.unitsPerEm();
    // Both numbers lie within the first eight bytes, so a shorter table, or a font without units,
    // falls back to Qt's extents.
    if (hhea.size() < 8 || units <= 0)
        return {raw.ascent(), raw.descent()};
    const auto* data = reinterpret_cast<const uchar*>(hhea.constData());
    const qreal perUnit = raw.pixelSize() / units;
    // The table is big-endian with signed values, and a descent below the baseline is stored as a
    // negative number, hence the sign change. At 0.01 pixels per unit a stored -500 becomes a
    // descent of 5.
    return {qFromBigEndian<qint16>(data + 4) * perUnit, -qFromBigEndian<qint16>(data + 6) * perUnit};
}

} // namespace

// Measures a copy of the font at one pixel per font unit, so the answer does not depend on the
// size of the font passed in. With 1000 units to the em, an ascent of 900 and a descent of 300
// give 1.2.
qreal ParagraphPiece::lineSpacingEm(const QRawFont& raw)
{
    QRawFont sized = raw;
    sized.setPixelSize(raw.unitsPerEm() > 0 ? raw.unitsPerEm() : 1);
    const auto [ascent, descent] = declaredExtents(sized);
    return (ascent + descent) / sized.pixelSize();
}

// Maps each code point straight to a glyph, without shaping, and sets the glyphs side by side by
// the font's advances.
ParagraphPiece ParagraphPiece::colourText(const std::shared_ptr<const ColourFont>& font, const QString& text,
                                          qreal pixelSize, qreal lineHeight, const QColor& ink)
{
    ParagraphPiece piece;
    piece.kind = Kind::text;
    piece.text = text;
    piece.ink = ink;
    // One entry per UTF-16 unit, not per glyph, because boxesForRange looks edges up by offset in
    // the string.
    piece.charEdges.assign(static_cast<size_t>(text.size()), {0, 0});
    // Without a font the piece has no glyphs, but it still holds the line open: a size of 20 at a
    // multiplier of 2 gives 20 above and 20 below the baseline.
    if (!font) {
        piece.ascent = pixelSize * lineHeight * 0.5;
        piece.descent = piece.ascent;
        return piece;
    }
    const QRawFont raw = font->rawAtPixelSize(pixelSize);
    const auto [ascent, descent] = declaredExtents(raw);
    std::tie(piece.ascent, piece.descent) = lineBox(ascent, descent, pixelSize, lineHeight);

    // One glyph per code point; a surrogate pair maps to one glyph spanning two units.
    QList<quint32> glyphs;
    std::vector<std::pair<int, int>> unitsOfGlyph;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate without its partner counts as a single unit, so the loop still moves on and
        // never reads past the end.
        const int units = (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QList<quint32> one = raw.glyphIndexesForString(text.mid(i, units));
        // A character the font lacks becomes glyph 0, which below takes no width and is not drawn,
        // though its characters still get edges.
        glyphs.append(one.value(0, 0));
        unitsOfGlyph.emplace_back(static_cast<int>(i), units);
        i += units;
    }
    const QList<qreal> advances = font->advances(glyphs, pixelSize);
    qreal total = 0;
    for (qsizetype g = 0; g < glyphs.size(); ++g)
        total += glyphs[g] == 0 ? 0 : advances.value(g);
    // Right to left: the first character stands at the right end.
    PlacedGlyphs placed{raw, font, {}, {}};
    // Advances of 10 and 6 give a total of 16: the first glyph stands at 6 and the second at 0.
    // Starting from the total keeps every position at or right of the piece's left end.
    qreal right = total;
    for (qsizetype g = 0; g < glyphs.size(); ++g) {
        const qreal advance = glyphs[g] == 0 ? 0 : advances.value(g);
        const qreal left = right - advance;
        if (glyphs[g] != 0) {
            placed.glyphs.append(glyphs[g]);
            placed.positions.append(QPointF(left, 0));
        }
        // Both halves of a surrogate pair get the edges of their one glyph, so a range touching
        // either half covers all of it.
        const auto [unit, units] = unitsOfGlyph[static_cast<size_t>(g)];
        for (int u = 0; u < units; ++u)
            piece.charEdges[static_cast<size_t>(unit + u)] = {left, right};
        right = left;
    }
    piece.width = total;
    piece.glyphs.push_back(std::move(placed));
    return piece;
}

// Lets Qt shape the text, for fonts whose letters join or change form, and then moves the result
// to the same origin as colourText: left end at zero, baseline at zero.
ParagraphPiece ParagraphPiece::shapedText(const QFont& font, const QString& text, qreal lineHeight, const QColor& ink,
                                          const std::shared_ptr<const ColourFont>& colour)
{
    ParagraphPiece piece;
    piece.kind = Kind::text;
    piece.text = text;
    piece.ink = ink;
    piece.charEdges.assign(static_cast<size_t>(text.size()), {0, 0});
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // beginLayout needs its endLayout on this path too; the piece then goes back with its text but
    // without glyphs.
    if (!line.isValid()) {
        layout.endLayout();
        return piece;
    }
    // Far wider than a line of text, so nothing is cut or wrapped. The text need not start at zero
    // in so wide a line, which is why its natural left is subtracted from each position and edge
    // below.
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    const QRectF natural = line.naturalTextRect();
    const qreal left = natural.left();
    piece.width = natural.width();
    // QFont answers -1 for the pixel size of a font sized in points, so the point size is used
    // then.
    const qreal pixelSize = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    std::tie(piece.ascent, piece.descent) = lineBox(line.ascent(), line.descent(), pixelSize, lineHeight);
    for (const QGlyphRun& run : layout.glyphRuns()) {
        PlacedGlyphs placed;
        placed.raw = run.rawFont();
        // Qt may take some characters from a fallback font, in a run of its own. Glyph indexes
        // mean something only in their own font, so just the runs of the requested family are
        // drawn with the colour font.
        if (colour && placed.raw.familyName() == QRawFont::fromFont(font).familyName())
            placed.colour = colour;
        placed.glyphs = run.glyphIndexes();
        // Qt gives positions from the top of the line, while paint puts its pen on the baseline: a
        // glyph at y 30 in a line with an ascent of 30 ends up at 0.
        for (const QPointF& at : run.positions())
            placed.positions.append(QPointF(at.x() - left, at.y() - line.ascent()));
        piece.glyphs.push_back(std::move(placed));
    }
    for (int i = 0; i < text.size(); ++i) {
        // In right-to-left text the cursor after a character lies to the left of the one before
        // it, and digits inside run the other way, so the two edges are sorted.
        const qreal a = line.cursorToX(i) - left;
        const qreal b = line.cursorToX(i + 1) - left;
        piece.charEdges[static_cast<size_t>(i)] = {std::min(a, b), std::max(a, b)};
    }
    return piece;
}

ParagraphPiece ParagraphPiece::gap(qreal width, bool breakable)
{
    ParagraphPiece piece;
    piece.kind = Kind::gap;
    piece.width = width;
    piece.breakable = breakable;
    return piece;
}

// The baseline is measured from the top of the box: a height of 30 with a baseline at 22 leaves a
// descent of 8.
ParagraphPiece ParagraphPiece::box(QSizeF size, qreal baseline, std::function<void(QPainter&, const QRectF&)> paint)
{
    ParagraphPiece piece;
    piece.kind = Kind::box;
    piece.width = size.width();
    piece.ascent = baseline;
    piece.descent = size.height() - baseline;
    piece.paintBox = std::move(paint);
    return piece;
}

MushafParagraph::MushafParagraph(std::vector<ParagraphPiece> pieces, ParagraphOptions options)
    : m_pieces(std::move(pieces)), m_options(options)
{
    // Start offsets are running sums of the piece lengths: lengths 5, 1 and 4 start at 0, 5 and 6,
    // and the whole is 10. The ranges given to boxesForRange count in these offsets.
    m_starts.reserve(m_pieces.size());
    for (const ParagraphPiece& piece : m_pieces) {
        m_starts.push_back(m_length);
        m_length += piece.length();
    }
}

// The width with all pieces on one line, trailing gaps included; it needs no layout.
qreal MushafParagraph::maxIntrinsicWidth() const
{
    qreal width = 0;
    for (const ParagraphPiece& piece : m_pieces)
        width += piece.width;
    return width;
}

// Goes from pieces to unsplittable groups, from groups to lines filled as far as they go, and from
// lines to placed rectangles. Earlier results are cleared first, so it can be called again with
// another width.
void MushafParagraph::layout(qreal maxWidth)
{
    m_placed.clear();
    m_lines.clear();
    const size_t count = m_pieces.size();
    // Groups that never split across lines: the pieces between two break chances.
    std::vector<std::pair<size_t, size_t>> atoms;
    size_t begin = 0;
    for (size_t i = 0; i < count; ++i) {
        const ParagraphPiece& piece = m_pieces[i];
        // The last piece always closes a group, so none is left out; with wrapping off, the whole
        // paragraph is one group.
        bool breakAfter = i + 1 == count;
        if (!breakAfter && m_options.wrap) {
            const ParagraphPiece& next = m_pieces[i + 1];
            // A change of tag allows no break before a gap, which keeps the gap with the text it
            // follows.
            breakAfter = (piece.kind == ParagraphPiece::Kind::gap && piece.breakable)
                || (m_options.breakBetweenTags && piece.tag != next.tag && next.kind != ParagraphPiece::Kind::gap);
        }
        if (breakAfter) {
            atoms.emplace_back(begin, i + 1);
            begin = i + 1;
        }
    }

    // Lines as ranges of pieces.
    std::vector<std::pair<size_t, size_t>> lineRanges;
    const bool bounded = std::isfinite(maxWidth);
    qreal lineWidth = 0;
    size_t lineBegin = 0;
    for (const auto& [from, to] : atoms) {
        qreal atomWidth = 0;
        for (size_t i = from; i < to; ++i)
            atomWidth += m_pieces[i].width;
        // At a width of 100, groups of 60, 50 and 30 give a line of 60 and a line of 80. A group
        // wider than the line stays alone on its own line, because the check on from never closes
        // an empty one. The small margin absorbs rounding in the sums.
        if (bounded && from > lineBegin && lineWidth + atomWidth > maxWidth + 1e-6) {
            lineRanges.emplace_back(lineBegin, from);
            lineBegin = from;
            lineWidth = 0;
        }
        lineWidth += atomWidth;
    }
    // A paragraph without pieces still gets one line, of zero height.
    if (lineBegin < count || lineRanges.empty())
        lineRanges.emplace_back(lineBegin, count);

    // A breakable gap at the end of a line takes no room there.
    const auto naturalOf = [this](size_t from, size_t to) {
        size_t end = to;
        while (end > from && m_pieces[end - 1].kind == ParagraphPiece::Kind::gap && m_pieces[end - 1].breakable)
            --end;
        qreal width = 0;
        for (size_t i = from; i < end; ++i)
            width += m_pieces[i].width;
        return width;
    };
    qreal widest = 0;
    for (const auto& [from, to] : lineRanges)
        widest = std::max(widest, naturalOf(from, to));
    // An infinite width cannot be aligned to, so the widest line takes its place.
    const qreal width = bounded ? maxWidth : widest;

    qreal top = 0;
    for (size_t l = 0; l < lineRanges.size(); ++l) {
        const auto [from, to] = lineRanges[l];
        Line line;
        line.top = top;
        line.naturalWidth = naturalOf(from, to);
        qreal ascent = 0;
        qreal descent = 0;
        for (size_t i = from; i < to; ++i) {
            ascent = std::max(ascent, m_pieces[i].ascent);
            descent = std::max(descent, m_pieces[i].descent);
        }
        // The highest ascent and the deepest descent may come from different pieces: 30 over 10
        // beside 20 over 15 makes a line of 45 with its baseline 30 below the top.
        line.height = ascent + descent;
        line.baseline = top + ascent;
        const bool last = l + 1 == lineRanges.size();
        const bool justify = m_options.align == ParagraphAlign::justify && (!last || m_options.justifyLastLine);
        // Pieces with the same tag stay together when a line is stretched, so only changes of tag
        // take a share of the room: 30 spare pixels over 3 changes add 10 at each.
        int boundaries = 0;
        for (size_t i = from + 1; i < to; ++i)
            boundaries += m_pieces[i].tag != m_pieces[i - 1].tag ? 1 : 0;
        qreal spread = 0;
        qreal right = width;
        const qreal room = width - line.naturalWidth;
        if (justify && boundaries > 0 && room > 0)
            spread = room / boundaries;
        else if (m_options.align == ParagraphAlign::centre)
            right = width - room / 2;
        line.firstPlaced = static_cast<int>(m_placed.size());
        for (size_t i = from; i < to; ++i) {
            // Must test the same condition as the count of boundaries above, or the shares would
            // not add up to the spare room.
            if (i > from && m_pieces[i].tag != m_pieces[i - 1].tag)
                right -= spread;
            const ParagraphPiece& piece = m_pieces[i];
            PlacedPiece placed;
            placed.piece = static_cast<int>(i);
            placed.line = static_cast<int>(l);
            placed.start = m_starts[i];
            // The rectangle has the height of the line, not of the piece, so backgrounds, range
            // boxes and hits cover the full line.
            placed.rect = QRectF(right - piece.width, top, piece.width, line.height);
            placed.baseline = line.baseline;
            m_placed.push_back(placed);
            right -= piece.width;
        }
        line.placedCount = static_cast<int>(m_placed.size()) - line.firstPlaced;
        m_lines.push_back(line);
        top += line.height;
    }
    m_size = QSizeF(width, top);
}

// The range includes from and excludes to, and each piece it touches gives a box of its own,
// unmerged. For 4 to 8 over pieces starting at 0 and 5, with lengths 5 and 4, the first box covers
// character 4 and the second characters 5 to 7.
std::vector<QRectF> MushafParagraph::boxesForRange(int from, int to) const
{
    std::vector<QRectF> boxes;
    if (to <= from)
        return boxes;
    for (const PlacedPiece& placed : m_placed) {
        const ParagraphPiece& piece = m_pieces[static_cast<size_t>(placed.piece)];
        const int start = std::max(from, placed.start);
        const int end = std::min(to, placed.start + piece.length());
        if (start >= end)
            continue;
        // Gaps and boxes have no edges inside them, so touching one takes its whole rectangle.
        if (piece.kind != ParagraphPiece::Kind::text) {
            boxes.push_back(placed.rect);
            continue;
        }
        qreal left = std::numeric_limits<qreal>::max();
        qreal right = std::numeric_limits<qreal>::lowest();
        for (int i = start; i < end; ++i) {
            const auto& [a, b] = piece.charEdges[static_cast<size_t>(i - placed.start)];
            left = std::min(left, a);
            right = std::max(right, b);
        }
        boxes.emplace_back(placed.rect.left() + left, placed.rect.top(), right - left, placed.rect.height());
    }
    return boxes;
}

// The pointer leads into this paragraph's own pieces and must not outlive it. A gap can be the
// answer too; a point outside all pieces gives null.
const ParagraphPiece* MushafParagraph::pieceAt(QPointF point) const
{
    for (const PlacedPiece& placed : m_placed) {
        if (placed.rect.contains(point))
            return &m_pieces[static_cast<size_t>(placed.piece)];
    }
    return nullptr;
}

void MushafParagraph::paint(QPainter& painter, QPointF origin) const
{
    // All backgrounds go down before any glyph, so the background of one piece cannot cover a
    // letter that reaches over from its neighbour.
    for (const PlacedPiece& placed : m_placed) {
        const ParagraphPiece& piece = m_pieces[static_cast<size_t>(placed.piece)];
        if (piece.background && piece.background->alpha() != 0)
            painter.fillRect(placed.rect.translated(origin), *piece.background);
    }
    for (const PlacedPiece& placed : m_placed) {
        const ParagraphPiece& piece = m_pieces[static_cast<size_t>(placed.piece)];
        const QPointF pen(origin.x() + placed.rect.left(), origin.y() + placed.baseline);
        if (piece.kind == ParagraphPiece::Kind::box) {
            if (piece.paintBox) {
                const QRectF box(pen.x(), pen.y() - piece.ascent, piece.width, piece.ascent + piece.descent);
                // The lambda holds the painter and the box by reference, which works because the
                // band waits until the owner has carried out the call.
                BandPainting::onOwner([&] { piece.paintBox(painter, box); });
            }
            continue;
        }
        if (piece.kind != ParagraphPiece::Kind::text)
            continue;
        for (const PlacedGlyphs& glyphs : piece.glyphs) {
            // Colour glyphs are drawn on the current thread without a hand-over, and even with a
            // transparent ink; the test on the ink applies to plain text only.
            if (glyphs.colour) {
                ColourGlyphPainter::drawGlyphs(painter, *glyphs.colour, glyphs.glyphs, glyphs.positions, pen,
                                               glyphs.raw.pixelSize(), piece.ink);
            } else if (piece.ink.alpha() != 0) {
                // Text shaped by Qt, whose font engine belongs to the thread that shaped it.
                BandPainting::onOwner([&] {
                    QGlyphRun run;
                    run.setRawFont(glyphs.raw);
                    run.setGlyphIndexes(glyphs.glyphs);
                    run.setPositions(glyphs.positions);
                    painter.save();
                    painter.setPen(piece.ink);
                    painter.drawGlyphRun(pen, run);
                    painter.restore();
                });
            }
        }
        if (piece.underline) {
            const qreal y = pen.y() + piece.descent * 0.35;
            painter.fillRect(QRectF(pen.x(), y, piece.width, piece.underlineThickness), *piece.underline);
        }
    }
}

// Registers the font on the first request and answers later ones from the table, so Qt is not
// given the same data again and again.
std::optional<QString> ShapingFonts::familyOf(const QString& assetPath)
{
    static QHash<QString, std::optional<QString>> families;
    // Keyed by the asset root too: a failure under one root says nothing of another.
    const QString key = PackagedAssets::root() + QLatin1Char('\n') + assetPath;
    const auto found = families.constFind(key);
    if (found != families.constEnd())
        return *found;
    std::optional<QString> family;
    try {
        const int id = QFontDatabase::addApplicationFontFromData(PackagedAssets::read(assetPath));
        const QStringList names = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!names.isEmpty())
            family = names.front();
    } catch (const std::exception&) {
    }
    // Failures are stored as well: an asset that could not be read or registered is not tried
    // again under the same root.
    families.insert(key, family);
    return family;
}

} // namespace mushafcore
