/*
 * Builds the paragraph pieces for one word of a page, with the gap before it and the ayah mark
 * after it, and turns clicks on them into page actions. The word's look is worked out first from
 * the reader state and then applied to each piece of the word. A mark becomes either a text piece
 * or a painted box, and the role given to it decides later how a click is handled. Shaped marks
 * are kept in a cache shared by all calls, with the ink set on each copy.
 */
#include "mushafcore/word_spans.h"

#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/quran_fonts_service.h"
#include "quran/colour_font_registry.h"
#include "quran/render/ayah_marks.h"

#include <QFont>
#include <QHash>
#include <QPainter>

#include <algorithm>

namespace mushafcore {

namespace {

// Narrow no-break spaces, appended to the digits of both visible and hidden marks so that the two
// are built from the same text.
const QString kMarkSpaces = QStringLiteral("\u202F\u202F");

// Replaces the alpha of the given colour, whatever it was.
QColor withAlpha(quint32 argb, double alpha)
{
    QColor colour = QColor::fromRgba(argb);
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// The ayah-number text in its font: shaped, so that the mark font's ligatures
// turn the digits into the framed mark.
ParagraphPiece markText(const QString& family, const QString& text, double pixelSize, double lineHeight,
                        const QColor& ink)
{
    const std::shared_ptr<const ColourFont> colour = ColourFontRegistry::instance().font(family);
    if (const std::optional<QString> shaping = ShapingFonts::familyOf(QuranFontsService::kAyahNumberAsset)) {
        // QFont takes a whole pixel size above zero, so 25.6 is shaped at 26 and anything under 1
        // at 1. The unshaped fallback at the end uses the exact size.
        const int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
        // Shaped once per number, size and font: a line laid out again (a moved
        // highlight) would otherwise shape its marks anew. The piece keeps its
        // colour font alive, so the font's address cannot name another font.
        static QHash<QString, ParagraphPiece> shaped;
        // Everything that affects the shaping has to be part of the key. Seventeen digits tell any
        // two line heights apart. The ink is left out because it is set on the copy, so a new
        // colour reuses the entry.
        const QString key = PackagedAssets::root() + QLatin1Char('\n') + *shaping + QLatin1Char('\n') + text + QLatin1Char('\n') + QString::number(size) + QLatin1Char('\n')
            + QString::number(lineHeight, 'g', 17) + QLatin1Char('\n') + QString::number(quintptr(colour.get()));
        auto found = shaped.constFind(key);
        if (found == shaped.constEnd()) {
            // The whole cache is dropped once it holds 4096 entries, which bounds its growth;
            // marks still in use are then shaped again on demand.
            if (shaped.size() >= 4096)
                shaped.clear();
            QFont font(*shaping);
            font.setPixelSize(size);
            found = shaped.insert(key, ParagraphPiece::shapedText(font, text, lineHeight, QColor(), colour));
        }
        ParagraphPiece piece = *found;
        piece.ink = ink;
        return piece;
    }
    return ParagraphPiece::colourText(colour, text, pixelSize, lineHeight, ink);
}

// The notes dot at the top end corner (right to left: the top left), ringed in the page's background.
void paintNotesDot(QPainter& painter, const QRectF& box, const QColor& colour, const QColor& background, int count,
                   double size)
{
    // The count only decides whether the dot is drawn; the number itself is not painted.
    if (count < 1 || size <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double ring = kNoteDotRing * size;
    // The pen is centred on the outline, so half the ring lies outside this radius: (size - ring)
    // / 2 + ring / 2 gives size / 2, and the dot with its ring is exactly size wide.
    const double radius = (size - ring) / 2;
    painter.setPen(QPen(background, ring));
    painter.setBrush(colour);
    painter.drawEllipse(noteDotArea(box, size).center(), radius, radius);
    painter.restore();
}

} // namespace

// A square twice as wide as the dot, set in the top left corner of the mark with the dot at its
// centre. For a size of 12 it is 24 by 24, and the dot's centre lies 12 from both edges.
QRectF noteDotArea(const QRectF& markBox, double size)
{
    return QRectF(markBox.topLeft(), QSizeF(2 * size, 2 * size));
}

// One background per word, with the first matching state winning: playing, selected, marked in
// this session, then the number of mistakes. A count of zero or less gives no background.
std::optional<QColor> wordBackgroundPaint(bool playing, bool selected, bool sessionMarked, int mistakes)
{
    // fromRgba keeps the alpha byte, 0x33 of 255 or 0.2; the plain QColor constructor would make
    // the colour opaque.
    if (playing)
        return QColor::fromRgba(0x33D4AF37u);
    if (selected)
        return QColor::fromRgba(0x3334C759u);
    if (sessionMarked)
        return withAlpha(kWordMistakeColor, 0.38);
    if (mistakes >= 3)
        return withAlpha(kWordMistakeColor, 0.3);
    if (mistakes == 2)
        return withAlpha(kWordMistakeColor, 0.2);
    if (mistakes == 1)
        return withAlpha(kWordMistakeColor, 0.12);
    return std::nullopt;
}

// Combines the recitation mark, the playing and selected words and the mistake count into a font
// family, ink, background and underline. The mark affects both the glyphs and the background,
// since a current word is treated as playing.
WordLook wordLookFor(const WordSpanArgs& args, const PageReaderState& state)
{
    const WordMark mark = state.tasmeeMarkFor(args.wordId, args.ayahUq);
    // Differences between recitations are shown in red only while tajweed is not shown.
    const bool recitationRed = args.hasRecitationDiff && !state.isTajweedShown() && state.isTenRecitations();
    WordLook look;
    look.colour = args.textColor;
    const int index = args.pageIndex;
    // With this mushaf active the font depends only on the page, counted from one, and the marks
    // are shown by changing the ink. In the other case the ink stays the text colour and each mark
    // chooses another font family.
    if (Mushaf1405::instance().isActive()) {
        look.family = Mushaf1405::instance().fontFamily(index + 1);
        // The order matters: a hidden word stays transparent even with a recitation difference,
        // and a word marked correct turns green instead of taking that red.
        if (mark == WordMark::hidden)
            look.colour = Qt::transparent;
        else if (mark == WordMark::wrong || (recitationRed && mark != WordMark::correct))
            look.colour = QColor(0xFFFF0000u);
        else if (mark == WordMark::correct)
            look.colour = QColor(0xFF1B8A4Bu);
    } else {
        const QString normal = state.tajweed
            ? (args.isDark ? QuranFontsService::getDarkFontFamily(index) : QuranFontsService::getFontFamily(index))
            : (args.isDark ? QuranFontsService::getNoTajweedDarkFontFamily(index)
                           : QuranFontsService::getNoTajweedFontFamily(index));
        switch (mark) {
        case WordMark::pending: look.family = normal; break;
        case WordMark::hidden: look.family = QuranFontsService::getHiddenFontFamily(index); break;
        case WordMark::wrong: look.family = QuranFontsService::getRedFontFamily(index); break;
        case WordMark::correct: look.family = QuranFontsService::getCorrectFontFamily(index); break;
        // A recitation difference reaches the red font only from here, so a pending word keeps its
        // normal font and is told apart by its underline.
        default: look.family = recitationRed ? QuranFontsService::getRedFontFamily(index) : normal; break;
        }
    }
    const bool playing = mark == WordMark::current || (state.playingWord && *state.playingWord == args.wordRef);
    const bool selected = state.selectedWord && *state.selectedWord == args.wordRef;
    look.background = wordBackgroundPaint(playing, selected, state.sessionMarked.contains(args.wordRef),
                                          state.mistakeCountFor(args.wordRef));
    look.underline = mark == WordMark::pending;
    return look;
}

// The mark is set 5 larger than the words, with a line height of 1.5. The hidden mark in
// qpcV4SpanSegment repeats both numbers, so a change here is needed there too, or hiding a mark
// would change its space on the line.
AyahMarkStyle ayahMarkStyle(bool dark, const QColor& colour, double fontSize, const PageReaderState& state)
{
    AyahMarkStyle style;
    style.colour = colour;
    style.fontSize = fontSize + 5;
    style.lineHeight = 1.5;
    style.family = QuranFontsService::ayahNumberFamilyFor(colour, state.text(dark), state.background(dark));
    return style;
}

// Returns the pieces in reading order: gap, word, mark. The tag goes on every piece, and on the
// note dots and inline marks recorded through args, so that they can be matched to this word
// again. The callbacks that paint run later, so they capture their values by copy and hold no
// reference to args or state.
std::vector<ParagraphPiece> qpcV4SpanSegment(const WordSpanArgs& args, const PageReaderState& state, int tag)
{
    std::vector<ParagraphPiece> pieces;
    const auto add = [&pieces, tag](ParagraphPiece piece, PieceRole role) {
        piece.tag = tag;
        piece.role = static_cast<int>(role);
        pieces.push_back(std::move(piece));
    };
    if (args.leadingGap > 0)
        add(ParagraphPiece::gap(args.leadingGap, args.breakableGaps), PieceRole::gap);

    const WordLook look = wordLookFor(args, state);
    const auto font = ColourFontRegistry::instance().font(look.family);
    const auto wordPiece = [&](const QString& text) {
        ParagraphPiece piece = ParagraphPiece::colourText(font, text, args.fontSize, args.lineHeight, look.colour);
        piece.background = look.background;
        if (look.underline) {
            piece.underline = QColor::fromRgba(kWordMistakeColor);
            piece.underlineThickness = 2.5;
        }
        return piece;
    };

    const int uq = args.ayahUq;
    const bool markHidden = state.isAyahMarkHidden(uq);
    // A hidden mark counts as having no notes, which suppresses its dot as well.
    const int notes = markHidden ? 0 : state.notesOf(uq);
    const bool stopped = state.isStopped(uq);
    const QColor markColour = args.markColor.value_or(state.accent);
    const QColor background = state.background(args.isDark);

    const auto appendMark = [&]() {
        if (!args.isAyahEnd)
            return;
        // Recorded only when the caller supplied a list; the painting of the dot below does not
        // depend on it.
        if (notes > 0 && args.noteDots)
            args.noteDots->push_back(NoteDot{tag, uq, notes, markColour, background, 0.3 * args.fontSize});
        const QString digits = arabicIndicDigits(args.ayahNumber);
        if (args.endMarkGlyph) {
            if (markHidden) {
                // The glyph is still laid out, so the line keeps its width while the mark is
                // hidden. Colours set on the glyphs themselves are removed as well, leaving the
                // transparent ink to apply.
                ParagraphPiece piece = wordPiece(*args.endMarkGlyph);
                piece.ink = Qt::transparent;
                for (PlacedGlyphs& glyphs : piece.glyphs)
                    glyphs.colour.reset();
                add(std::move(piece), PieceRole::mark);
                return;
            }
            const MarkColours colours = Mushaf1405AyahMark::forPalette(markColour, background, state.paletteClassic);
            PackMarkPainter painter = archiveAyahMark(args.ayahNumber, *args.endMarkGlyph, font, args.fontSize,
                                                      args.textColor, colours, stopped, uq);
            // The font's glyph serves for measuring and for its place in the line, while the
            // painter made above draws the visible mark. It is made transparent so that the mark
            // does not appear twice.
            ParagraphPiece glyph = wordPiece(*args.endMarkGlyph);
            glyph.ink = Qt::transparent;
            for (PlacedGlyphs& glyphs : glyph.glyphs)
                glyphs.colour.reset();
            const QColor dotColour = markColour;
            const double dotSize = 0.3 * args.fontSize;
            // With a list for inline marks the glyph stays in the text and the drawing is recorded
            // beside it, with the glyph's length in UTF-16 units. Without one the drawing becomes
            // a box of the same size, whose baseline has to be found from the ascent.
            if (args.inlineMarks) {
                args.inlineMarks->push_back(InlineMark{[painter, notes, dotColour, background, dotSize](
                                                           QPainter& p, const QRectF& box, qreal baseline) {
                                                           painter(p, box, baseline);
                                                           paintNotesDot(p, box, dotColour, background, notes, dotSize);
                                                       },
                                                       static_cast<int>(args.endMarkGlyph->size()), tag});
                add(std::move(glyph), PieceRole::mark);
            } else {
                const qreal ascent = glyph.ascent;
                const QSizeF size(glyph.width, glyph.ascent + glyph.descent);
                add(ParagraphPiece::box(size, ascent,
                                        [painter, notes, dotColour, background, dotSize, ascent](QPainter& p, const QRectF& box) {
                                            painter(p, box, box.top() + ascent);
                                            paintNotesDot(p, box, dotColour, background, notes, dotSize);
                                        }),
                    PieceRole::markComponent);
            }
            return;
        }
        if (markHidden) {
            // If the hidden font cannot be loaded, no piece is added for the mark at all.
            if (QuranFontsService::ensureHiddenAyahNumberLoaded())
                add(markText(QuranFontsService::kHiddenAyahNumberFamily, digits + kMarkSpaces, args.fontSize + 5, 1.5,
                             Qt::transparent),
                    PieceRole::mark);
            return;
        }
        const AyahMarkStyle style = ayahMarkStyle(args.isDark, markColour, args.fontSize, state);
        ParagraphPiece text = markText(style.family, digits + kMarkSpaces, style.fontSize, style.lineHeight, style.colour);
        // A plain mark stays text. One that is stopped or has notes needs painting on top, so it
        // becomes a box, and its different role makes clicks on it go first in
        // WordClicks::primary.
        if (stopped || notes > 0) {
            // Its own component: one character of the paragraph, the number with the slash over it.
            auto inner = std::make_shared<ParagraphPiece>(std::move(text));
            const qreal ascent = inner->ascent;
            const QSizeF size(inner->width, inner->ascent + inner->descent);
            const double dotSize = 0.3 * args.fontSize;
            add(ParagraphPiece::box(size, ascent,
                                    [inner, stopped, notes, markColour, background, dotSize](QPainter& p, const QRectF& box) {
                                        // The number is laid out as a paragraph of its own at the
                                        // box's corner. The slash comes after it and the dot last,
                                        // so each lies over what was painted before.
                                        MushafParagraph one({*inner}, {});
                                        one.layout();
                                        one.paint(p, box.topLeft());
                                        if (stopped)
                                            paintStopSlash(p, box);
                                        paintNotesDot(p, box, markColour, background, notes, dotSize);
                                    }),
                PieceRole::markComponent);
            return;
        }
        add(std::move(text), PieceRole::mark);
    };

    // When the mark has its own glyph, this call yields the mark without a word, and glyphText is
    // not used.
    if (args.endMarkGlyph) {
        appendMark();
        return pieces;
    }
    const QString& glyphText = args.glyphText;
    // Length of the first character in UTF-16 units: 2 for a surrogate pair, 1 otherwise, and 0
    // for empty text or when no gap is wanted. Cutting a pair in half would give two invalid
    // pieces.
    const qsizetype split = args.markGap > 0
        ? ((glyphText.size() >= 2 && glyphText.at(0).isHighSurrogate()) ? 2 : (glyphText.isEmpty() ? 0 : 1))
        : 0;
    // Splits only when something follows the first character. The gap is not breakable, so both
    // parts of the word stay on one line.
    if (split > 0 && split < glyphText.size()) {
        add(wordPiece(glyphText.left(split)), PieceRole::word);
        add(ParagraphPiece::gap(args.markGap, false), PieceRole::gap);
        add(wordPiece(glyphText.mid(split)), PieceRole::word);
    } else {
        add(wordPiece(glyphText), PieceRole::word);
    }
    appendMark();
    return pieces;
}

// The order of the tests sets the priority. A mark drawn as a component toggles the stop even
// while the page scrolls by itself; during scrolling any other click pauses or resumes it, gaps
// included. Only after that do plain marks and words get their own actions.
void WordClicks::primary(const WordHit& hit, const PageReaderState& state, const PageActions& actions)
{
    // An action that was not set is skipped, and the click still counts as handled.
    const auto call = [](const auto& action, auto... args) {
        if (action)
            action(args...);
    };
    if (hit.stoppedComponent || hit.role == PieceRole::markComponent) {
        call(actions.toggleStoppedAyah, hit.ayahUq);
        return;
    }
    if (state.autoScrollRunning) {
        call(actions.toggleAutoScrollPause);
        return;
    }
    if (hit.role == PieceRole::mark) {
        call(actions.toggleStoppedAyah, hit.ayahUq);
        return;
    }
    if (hit.role != PieceRole::word)
        return;
    // While this handler is installed it takes all word clicks. A click on a hidden word does
    // nothing and does not fall through to the word information.
    if (state.tasmeeHandlerInstalled) {
        if (state.tasmeeMarkFor(hit.wordId, hit.ayahUq) != WordMark::hidden)
            call(actions.tasmeeToggle, hit.wordRef);
        return;
    }
    if (state.multiSelect)
        call(actions.toggleAyahSelectionMulti, hit.ayahUq);
    else
        call(actions.openWordInfo, hit.wordRef);
}

// Selects the ayah and opens its menu at the given point, for words and marks alike; only gaps are
// ignored.
void WordClicks::secondary(const WordHit& hit, const PageReaderState& state, const PageActions& actions, QPointF global)
{
    if (hit.role == PieceRole::gap)
        return;
    if (state.multiSelect) {
        // In multiple selection the ayah is added but not removed, so opening the menu on a
        // selected ayah leaves the selection as it is.
        if (!state.isSelected(hit.ayahUq) && actions.toggleAyahSelectionMulti)
            actions.toggleAyahSelectionMulti(hit.ayahUq);
    } else if (actions.toggleAyahSelection) {
        actions.toggleAyahSelection(hit.ayahUq);
    }
    // The open menu is closed first, so that the new one replaces it.
    if (actions.closeAyahMenu)
        actions.closeAyahMenu();
    if (actions.openAyahMenu)
        actions.openAyahMenu(hit.ayahUq, global);
}

} // namespace mushafcore
