#pragma once
// The reader's own paragraph layout for mushaf text. The page fonts are colour
// fonts that the reader paints layer by layer, so their lines are laid out here
// rather than by Qt's text engine: pieces of glyph text, gaps and embedded boxes,
// right to left, wrapped at allowed breaks, centred or justified. It answers the
// questions the page components ask of a laid-out paragraph: the boxes of a range
// of characters (each as tall as its line), the piece under a point, baselines.
//
// Positions count UTF-16 units of each text piece; a gap or a box counts one.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace mushafcore {

struct ColourFont;

// Glyphs of one font placed from a piece's left end on its baseline.
struct PlacedGlyphs {
    QRawFont raw;
    std::shared_ptr<const ColourFont> colour; // painted layer by layer when set
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

struct ParagraphPiece {
    enum class Kind { text, gap, box };
    Kind kind = Kind::text;
    QString text;
    std::vector<PlacedGlyphs> glyphs;
    // Per UTF-16 unit: left and right edge from the piece's left end.
    std::vector<std::pair<qreal, qreal>> charEdges;
    qreal width = 0;
    qreal ascent = 0;  // above the baseline, line height included
    qreal descent = 0; // below it
    QColor ink;
    std::optional<QColor> background;
    std::optional<QColor> underline;
    qreal underlineThickness = 0;
    bool breakable = false; // gaps: a line may wrap after it
    std::function<void(QPainter&, const QRectF&)> paintBox;
    // The caller's marks: which word (segment index) and what part of it.
    int tag = -1;
    int role = 0;

    int length() const { return kind == Kind::text ? static_cast<int>(text.size()) : 1; }

    // Page-font text: one glyph per character through the font's character map,
    // drawn right to left. `lineHeight` multiplies the pixel size for the line box.
    static ParagraphPiece colourText(const std::shared_ptr<const ColourFont>& font, const QString& text,
                                     qreal pixelSize, qreal lineHeight, const QColor& ink);
    // Text shaped by Qt's text engine (ligatures, fallback fonts), right to left.
    // With `colour`, glyphs of the shaping font are painted in its layers.
    static ParagraphPiece shapedText(const QFont& font, const QString& text, qreal lineHeight, const QColor& ink,
                                     const std::shared_ptr<const ColourFont>& colour = nullptr);
    static ParagraphPiece gap(qreal width, bool breakable);
    // The font's own line spacing (declared ascent and descent) in em.
    static qreal lineSpacingEm(const QRawFont& raw);
    static ParagraphPiece box(QSizeF size, qreal baseline, std::function<void(QPainter&, const QRectF&)> paint);
};

enum class ParagraphAlign { start, centre, justify };

struct ParagraphOptions {
    ParagraphAlign align = ParagraphAlign::start;
    // A printed line is one line filled to the measure; running text leaves its last line ragged.
    bool justifyLastLine = false;
    // Lines may also wrap between pieces of different tags (words without gap pieces).
    bool breakBetweenTags = false;
    bool wrap = true;
};

class MushafParagraph {
public:
    struct PlacedPiece {
        int piece = 0;
        int line = 0;
        int start = 0; // position of its first character
        QRectF rect;   // as tall as its line
        qreal baseline = 0;
    };
    struct Line {
        qreal top = 0;
        qreal height = 0;
        qreal baseline = 0; // from the paragraph's top
        qreal naturalWidth = 0;
        int firstPlaced = 0;
        int placedCount = 0;
    };

    MushafParagraph() = default;
    MushafParagraph(std::vector<ParagraphPiece> pieces, ParagraphOptions options);

    // Lays out at most `maxWidth` wide; an infinite width lays every line at its natural width.
    void layout(qreal maxWidth = std::numeric_limits<qreal>::infinity());

    QSizeF size() const { return m_size; }
    // Width of the text on one line, nothing wrapped.
    qreal maxIntrinsicWidth() const;
    // Distance from the top to the first line's baseline.
    qreal alphabeticBaseline() const { return m_lines.empty() ? 0 : m_lines.front().baseline; }
    int textLength() const { return m_length; }

    const std::vector<ParagraphPiece>& pieces() const { return m_pieces; }
    const std::vector<PlacedPiece>& placed() const { return m_placed; }
    const std::vector<Line>& lines() const { return m_lines; }

    // The boxes of the characters from..to (exclusive), in logical order, one per
    // piece touched, each as tall as its line and as wide as its glyphs.
    std::vector<QRectF> boxesForRange(int from, int to) const;
    // The piece drawn under the point, if any.
    const ParagraphPiece* pieceAt(QPointF point) const;

    void paint(QPainter& painter, QPointF origin) const;

private:
    std::vector<ParagraphPiece> m_pieces;
    ParagraphOptions m_options;
    std::vector<int> m_starts;
    int m_length = 0;
    std::vector<PlacedPiece> m_placed;
    std::vector<Line> m_lines;
    QSizeF m_size;
};

// Fonts loaded into Qt's font database from packaged assets, for the texts that
// need shaping (ligature fonts of the ayah numbers and surah names, naskh text).
class ShapingFonts {
public:
    // The family registered from the asset, or nothing when it cannot be read.
    static std::optional<QString> familyOf(const QString& assetPath);
};

} // namespace mushafcore
