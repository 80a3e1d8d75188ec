#pragma once
// One word of a printed page as paragraph pieces: its font family and colour from
// the print, the tajweed setting, the page's darkness and the word's recitation
// state; its background; the gap before it; a hizb mark set apart; the ayah-end
// mark after the last word of an ayah. Printed lines, flowing text and the single
// ayah view all build their words here, and clicks come back through wordClick.

#include "mushafcore/mushaf_paragraph.h"
#include "mushafcore/page_reader_state.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace mushafcore {

// Piece roles, so a click knows what it hit.
enum class PieceRole { word = 0, mark = 1, gap = 2, markComponent = 3 };

// A pack print's ayah mark laid over the glyph it replaces.
struct InlineMark {
    // Paints the mark for the glyph's box and the line's baseline.
    std::function<void(QPainter&, const QRectF& glyphBox, qreal baseline)> paint;
    int length = 0;
    int segment = -1;
};

// An ayah's notes dot on its ayah-end mark: what the view that lays a pressable
// area over it needs.
struct NoteDot {
    int segment = -1; // the tag of the mark's pieces
    int ayahUq = 0;
    int count = 0;
    QColor fill;
    QColor ring;
    double size = 0; // the dot's diameter
};
// Where a dot of `size` stands on its mark's box: a square twice its size at
// the box's top end (left) corner, the dot centred in it; the square takes presses.
QRectF noteDotArea(const QRectF& markBox, double size);
// The ring's width in the dot's size.
inline constexpr double kNoteDotRing = 0.18;

struct WordSpanArgs {
    std::optional<QString> endMarkGlyph;
    std::optional<QColor> markColor;
    int ayahNumber = 0;
    int ayahUq = 0;
    QString glyphText;
    double fontSize = 0;
    bool isDark = false;
    bool hasRecitationDiff = false;
    int pageIndex = 0;
    bool isAyahEnd = false;
    QColor textColor;
    int wordId = 0;
    WordRef wordRef;
    QString semanticsLabel;
    double leadingGap = 0;
    double markGap = 0;
    std::vector<InlineMark>* inlineMarks = nullptr;
    // Told the notes dots of the segment's mark, when given.
    std::vector<NoteDot>* noteDots = nullptr;
    bool breakableGaps = false;
    double lineHeight = 2.0;
    bool hasAyahMenu = false;
};

// How a word is drawn: what the tables of families, colours and fills decide.
struct WordLook {
    QString family;
    QColor colour;
    std::optional<QColor> background;
    bool underline = false;
};

WordLook wordLookFor(const WordSpanArgs& args, const PageReaderState& state);
std::optional<QColor> wordBackgroundPaint(bool playing, bool selected, bool sessionMarked, int mistakes);

// The pieces of one word, tagged with `tag` (the segment's index in its paragraph).
std::vector<ParagraphPiece> qpcV4SpanSegment(const WordSpanArgs& args, const PageReaderState& state, int tag);

// The built-in print's ayah-number text style.
struct AyahMarkStyle {
    QString family;
    double fontSize = 0;
    double lineHeight = 1.5;
    QColor colour;
};
AyahMarkStyle ayahMarkStyle(bool dark, const QColor& colour, double fontSize, const PageReaderState& state);

// A click on a piece of a page paragraph.
struct WordHit {
    PieceRole role = PieceRole::word;
    int ayahUq = 0;
    int wordId = 0;
    WordRef wordRef;
    bool stoppedComponent = false; // the mark drawn as its own component
};

class WordClicks {
public:
    static void primary(const WordHit& hit, const PageReaderState& state, const PageActions& actions);
    static void secondary(const WordHit& hit, const PageReaderState& state, const PageActions& actions, QPointF global);
};

} // namespace mushafcore
