/*
 * Turns the word segments of a page into laid-out content that can be painted and clicked, either
 * as one printed line or as a wrapping run. A builder's build() hashes the reader state and hands
 * back its cached LineContent while the hash holds; otherwise it makes the pieces, counts their
 * characters into ranges for marks, selection, bookmarks and thematic colours, and builds the
 * paragraph. The index of a segment travels as the tag of its pieces and marks, which is how
 * hitTest() and noteDotPlaces() get back from a place to a word. Content needs layout() before its
 * places, ink box or painting mean anything.
 */
#include "quran/render/page_lines.h"

#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_fonts_service.h"
#include "quran/colour_font_registry.h"
#include "quran/render/band_painting.h"

#include <QPainter>
#include <QRawFont>
#include <QtEndian>

namespace mushafcore {

namespace {

// The mix depends on order, and the added constant makes a zero count too: from seed 0, value 0
// gives 0x9e3779b97f4a7c15 rather than leaving the seed at 0.
void hashIn(size_t& seed, size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

template <typename List>
void hashList(size_t& seed, const List& list)
{
    // The length goes in first so that neighbouring lists cannot trade elements unnoticed:
    // {1},{2,3} and {1,2},{3} hash different sequences.
    hashIn(seed, list.size());
    for (const auto& value : list)
        hashIn(seed, static_cast<size_t>(value));
}

void hashWordRef(size_t& seed, const std::optional<WordRef>& ref)
{
    // An empty reference still mixes in a fixed value, so picking or dropping a word moves the
    // seed.
    hashIn(seed, ref ? qHash(*ref) : 0x51u);
}

// The state every page paragraph depends on, but for the selection, which each
// kind of paragraph hashes as far as it concerns it.
size_t commonFingerprint(const PageReaderState& state, const std::vector<int>& bookmarked, bool isDark,
                         const std::optional<QColor>& markColor)
{
    size_t seed = 0;
    // Hashed in list order, so the same ayahs stopped in another order count as a change.
    hashList(seed, state.stoppedOrder);
    hashList(seed, bookmarked);
    hashIn(seed, isDark);
    // The effective flag is hashed, not the raw setting: switching tajweed while a pack print is
    // active changes nothing here.
    hashIn(seed, state.isTajweedShown());
    hashWordRef(seed, state.selectedWord);
    hashIn(seed, static_cast<size_t>(state.wordInfoTab));
    // What callbacks such as recitationsDiffer answer is not hashed. A cached line notices a new
    // answer through a hashed value that moves with it, such as these revision counters.
    hashIn(seed, static_cast<size_t>(state.recitationsRevision));
    hashIn(seed, static_cast<size_t>(state.tasmeeRevision));
    hashIn(seed, static_cast<size_t>(state.wordOverlayRevision));
    hashIn(seed, static_cast<size_t>(state.thematic.revision));
    hashIn(seed, state.thematic.active);
    // The shift by one keeps an index of -1 from wrapping to a huge value: -1 hashes as 0 and 3 as
    // 4.
    hashIn(seed, static_cast<size_t>(state.paletteIndex + 1));
    hashIn(seed, static_cast<size_t>(state.notesRevision));
    hashIn(seed, static_cast<size_t>(Mushaf1405::instance().revision()));
    hashIn(seed, markColor ? markColor->rgba() : 0x17u);
    hashIn(seed, static_cast<size_t>(QuranFontsService::ayahNumberTintRevision()));
    return seed;
}

// Joins consecutive words of one thematic passage into one coloured range.
std::optional<ThematicPassage> extendThematicRun(const ThematicState& thematic, std::vector<ColoredTextRange>& ranges,
                                                 const std::optional<ThematicPassage>& previous,
                                                 const QpcV4WordSegment& segment, int end, bool isDark, int page,
                                                 int start)
{
    // Returning nothing ends the run: the caller passes the result back as previous, so the next
    // word with a passage opens a new range.
    if (!thematic.active || !thematic.passageFor)
        return std::nullopt;
    // The page number here counts from 1; both builders pass pageIndex + 1.
    const std::optional<ThematicPassage> passage = thematic.passageFor(segment.surah, segment.ayah, page);
    if (!passage)
        return std::nullopt;
    const std::optional<QColor> colour = thematic.colorOf ? thematic.colorOf(passage->topic) : std::nullopt;
    if (!colour)
        return std::nullopt;
    // Growing the last range keeps its base and covers the space between the words: words at 0 to
    // 3 and 3 to 7 of one passage become the single range 0 to 7. The emptiness check guards
    // back().
    if (previous && previous->identity() == passage->identity() && !ranges.empty()) {
        ranges.back().range = TextRange{ranges.back().range.base, end};
        return passage;
    }
    // Flashing and tint are asked for when a run opens; words that join it later keep the colour
    // of the first.
    const bool flashing = thematic.isFlashing && thematic.isFlashing(*passage);
    const QColor tinted = thematic.tint ? thematic.tint(*colour, isDark, passage->titleFlag, flashing) : *colour;
    ranges.push_back(ColoredTextRange{TextRange{start, end}, tinted});
    return passage;
}

// Fills what both builders share. The caller still sets the gaps, the line height and the lists
// that collect inline marks and note dots, since these differ by layout or belong to the content
// being built.
WordSpanArgs spanArgsFor(const QpcV4WordSegment& segment, const PageReaderState& state, int pageIndex,
                         const QColor& textColor, bool isDark, const std::optional<QColor>& markColor, double fontSize)
{
    WordSpanArgs args;
    if (segment.isEndMark)
        args.endMarkGlyph = segment.glyphText;
    args.markColor = markColor;
    args.ayahNumber = segment.ayah;
    args.ayahUq = segment.ayahUq;
    args.glyphText = segment.glyphText;
    args.fontSize = fontSize;
    args.isDark = isDark;
    args.wordRef = WordRef{segment.surah, segment.ayah, segment.wordNumber};
    // Uses args.wordRef, so it must come after the reference is set. Without a callback the word
    // counts as having no difference.
    args.hasRecitationDiff = state.recitationsDiffer && state.recitationsDiffer(args.wordRef);
    args.pageIndex = pageIndex;
    args.isAyahEnd = segment.isAyahEnd;
    args.textColor = textColor;
    args.wordId = segment.wordId;
    args.semanticsLabel = segment.plainText;
    args.hasAyahMenu = true;
    return args;
}

} // namespace

// The builders add these sums up into offsets, so a piece's length() has to agree with the
// paragraph's own count or the boxes would fall on other words.
int countChars(const std::vector<ParagraphPiece>& pieces)
{
    int count = 0;
    for (const ParagraphPiece& piece : pieces)
        count += piece.length();
    return count;
}

// The result runs parallel to inlineMarks, one entry for each mark, and callers index both with
// the same number. Hence an empty entry is added where a mark has no place, rather than skipping
// it.
std::vector<std::optional<std::pair<QRectF, qreal>>> LineContent::inlineMarkPlaces() const
{
    std::vector<std::optional<std::pair<QRectF, qreal>>> places;
    for (size_t i = 0; i < inlineMarks.size(); ++i) {
        if (i >= markRanges.size()) {
            places.emplace_back();
            continue;
        }
        const std::vector<QRectF> boxes = mergeLineBoxes(paragraph.boxesForRange(markRanges[i].start(), markRanges[i].end()));
        if (boxes.empty()) {
            places.emplace_back();
            continue;
        }
        // A mark whose range gives several rectangles is placed at the first of them.
        const QRectF box = boxes.front();
        // The paragraph's baseline is the fallback; the line that holds the middle of the box
        // replaces it, which matters in wrapped text.
        qreal baseline = paragraph.alphabeticBaseline();
        for (const MushafParagraph::Line& line : paragraph.lines()) {
            // The lower edge is excluded: with lines at 0 to 40 and 40 to 80, a centre at 40
            // belongs to the second line alone.
            if (box.center().y() >= line.top && box.center().y() < line.top + line.height)
                baseline = line.baseline;
        }
        places.emplace_back(std::make_pair(box, baseline));
    }
    return places;
}

std::vector<std::pair<NoteDot, QRectF>> LineContent::noteDotPlaces() const
{
    std::vector<std::pair<NoteDot, QRectF>> places;
    if (noteDots.empty())
        return places;
    const auto marks = inlineMarkPlaces();
    for (const NoteDot& dot : noteDots) {
        std::optional<QRectF> box;
        // The first placed inline mark of the dot's segment wins; the loop stops as soon as a box
        // is found.
        for (size_t i = 0; i < inlineMarks.size() && !box; ++i)
            if (inlineMarks[i].segment == dot.segment && marks[i])
                box = marks[i]->first;
        // Otherwise the mark is a box of the paragraph, painted from its baseline.
        for (const MushafParagraph::PlacedPiece& placed : paragraph.placed()) {
            if (box)
                break;
            const ParagraphPiece& piece = paragraph.pieces()[static_cast<size_t>(placed.piece)];
            // The tag is the segment index given when the span was made. The box is built from the
            // piece's own ascent and descent: a baseline of 50, ascent 30 and descent 10 give a
            // top of 20 and a height of 40.
            if (piece.tag == dot.segment && piece.kind == ParagraphPiece::Kind::box
                && piece.role == static_cast<int>(PieceRole::markComponent))
                box = QRectF(placed.rect.left(), placed.baseline - piece.ascent, piece.width, piece.ascent + piece.descent);
        }
        if (box)
            places.emplace_back(dot, noteDotArea(*box, dot.size));
    }
    return places;
}

namespace {

// Where any glyph of the font can put ink around its origin, from the font's
// header (its bounding box of all glyphs), at the raw font's pixel size, y down.
std::optional<QRectF> lineFontInkBox(const QRawFont& raw)
{
    const QByteArray head = raw.fontTable("head");
    const int units = raw.unitsPerEm();
    // The head table is 54 bytes long, so a shorter one cannot be read at the offsets below, and
    // the units per em are a divisor.
    if (head.size() < 54 || units <= 0)
        return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(head.constData());
    const qreal perUnit = raw.pixelSize() / units;
    const qreal xMin = qFromBigEndian<qint16>(data + 36) * perUnit;
    // The four bounds are big-endian 16-bit numbers in font units with y pointing up, so top and
    // bottom swap sign and place in the result. At 1000 units per em and 40 pixels, a yMax of 1100
    // becomes a top of -44.
    const qreal yMin = qFromBigEndian<qint16>(data + 38) * perUnit;
    const qreal xMax = qFromBigEndian<qint16>(data + 40) * perUnit;
    const qreal yMax = qFromBigEndian<qint16>(data + 42) * perUnit;
    return QRectF(QPointF(xMin, -yMax), QPointF(xMax, -yMin));
}

} // namespace

// Works from the current placement and keeps the result in m_ink. LineContent::layout() clears it;
// laying out the public paragraph member directly would leave the old box in force.
QRectF LineContent::inkBounds() const
{
    if (m_ink)
        return *m_ink;
    QRectF ink(QPointF(0, 0), size());
    bool unbounded = false;
    for (const MushafParagraph::PlacedPiece& placed : paragraph.placed()) {
        ink |= placed.rect;
        const ParagraphPiece& piece = paragraph.pieces()[static_cast<size_t>(placed.piece)];
        for (const PlacedGlyphs& glyphs : piece.glyphs) {
            if (glyphs.glyphs.isEmpty())
                continue;
            const std::optional<QRectF> box = lineFontInkBox(glyphs.raw);
            if (!box) {
                // One font without readable bounds is enough to give up on a tight box; the final
                // step then replaces whatever the other glyphs added up to.
                unbounded = true;
                continue;
            }
            // Glyph positions are relative to the piece's left edge and baseline, so the pen moves
            // each font box into content coordinates.
            const QPointF pen(placed.rect.left(), placed.baseline);
            for (const QPointF& at : glyphs.positions)
                ink |= box->translated(pen + at);
        }
    }
    // Stop slashes, note dots, pack marks and the selection's rounded corners
    // stand a little outside their pieces: the marks at most about an em from
    // their glyph's box, in a line about two em high; a quarter of the line and
    // a few pixels all round hold them.
    const qreal room = 0.25 * size().height() + 4;
    ink.adjust(-room, -room, room, room);
    // The huge box meets practically any clip, so a line of unknown extent is painted rather than
    // skipped.
    if (unbounded)
        ink = QRectF(-1e6, -1e6, 2e6, 2e6);
    m_ink = ink;
    return ink;
}

void LineContent::paint(QPainter& painter, QPointF origin) const
{
    // The selection boxes go down first, so the words stand on top of their tint.
    if (selection)
        paintAyahSelection(painter, paragraph, *selection, origin);
    paragraph.paint(painter, origin);
    if (inlineMarks.empty())
        return;
    // A mark sets its text in fonts and pictures of the thread that owns them.
    BandPainting::onOwner([&] {
        // The lambda borrows the painter, the origin and this content by reference, so it must not
        // outlive the call to paint().
        const auto places = inlineMarkPlaces();
        for (size_t i = 0; i < inlineMarks.size(); ++i) {
            // Both places are in content coordinates. The box moves by the whole origin, the
            // baseline by its vertical part.
            if (places[i] && inlineMarks[i].paint)
                inlineMarks[i].paint(painter, places[i]->first.translated(origin), places[i]->second + origin.y());
        }
    });
}

std::optional<WordHit> LineContent::hitTest(QPointF point) const
{
    // A tag outside the segment list yields no hit, so a piece that belongs to no word is not
    // taken for one.
    const auto hitOf = [this](int segmentIndex, PieceRole role) -> std::optional<WordHit> {
        if (segmentIndex < 0 || segmentIndex >= static_cast<int>(segments.size()))
            return std::nullopt;
        const QpcV4WordSegment& segment = segments[static_cast<size_t>(segmentIndex)];
        WordHit hit;
        hit.role = role;
        hit.ayahUq = segment.ayahUq;
        hit.wordId = segment.wordId;
        hit.wordRef = WordRef{segment.surah, segment.ayah, segment.wordNumber};
        hit.stoppedComponent = role == PieceRole::markComponent;
        return hit;
    };
    // A mark takes the click before the text under it.
    const auto places = inlineMarkPlaces();
    // Runs backwards because marks are painted in list order: where two overlap, the one painted
    // last takes the click. Testing before the decrement lets the unsigned index stop at 0.
    for (size_t i = inlineMarks.size(); i-- > 0;) {
        if (places[i] && places[i]->first.contains(point))
            return hitOf(inlineMarks[i].segment, PieceRole::markComponent);
    }
    const ParagraphPiece* piece = paragraph.pieceAt(point);
    if (!piece)
        return std::nullopt;
    return hitOf(piece->tag, static_cast<PieceRole>(piece->role));
}

// Returns the font size in pixels and the line height as a multiple of it. A landscape line gets a
// fixed base of 100 whatever the window.
std::pair<double, double> QpcV4RichTextLine::fontSizeAndLineHeight(int pageIndex, const ScreenMetrics& screen)
{
    const bool landscape = !screen.isPortrait();
    const Mushaf1405& print = Mushaf1405::instance();
    const double scale = print.isActive() ? print.glyphScale(pageIndex + 1) : 1.0;
    double base = 100;
    if (!landscape) {
        base = (print.isActive() ? PageFontSizeHelper::regularFontSize(screen)
                                 : PageFontSizeHelper::getFontSize(pageIndex, screen))
            * screen.heightFactor;
    }
    // Dividing by the scale cancels the enlarged font, so the pitch in pixels stays put: in
    // portrait with base 100 and scale 1.25, the size is 125 and the height 1.6, again 200 pixels.
    double lineHeight = (landscape ? 1.5 : 2.0) / scale;
    // The page font's line spacing (its ascent and descent) is made to cover its
    // highest marks, the small stop signs over tall letters: a line never gets
    // less room than that.
    if (!print.isActive()) {
        if (const auto font = ColourFontRegistry::instance().font(QuranFontsService::getFontFamily(pageIndex)))
            lineHeight = std::max(lineHeight, ParagraphPiece::lineSpacingEm(font->raw));
    }
    return {base * scale, lineHeight};
}

size_t QpcV4RichTextLine::computeFingerprint(const PageReaderState& state) const
{
    size_t seed = commonFingerprint(state, bookmarkedAyahs, isDark, markColor);
    // The highlight colour depends on whether a recitation is running, and that colour is stored
    // in the content.
    hashIn(seed, state.reciting);
    // Only whether the line's own ayahs are selected: a highlight moving on
    // leaves the lines it does not touch as they were.
    for (const QpcV4WordSegment& segment : segments) {
        hashIn(seed, static_cast<size_t>(segment.wordId));
        hashIn(seed, static_cast<size_t>(segment.ayahUq));
        hashIn(seed, qHash(segment.glyphText));
        hashIn(seed, state.isSelected(segment.ayahUq) ? 0x5e1u : 0x0ffu);
    }
    return seed;
}

// The content is returned without being laid out here. A change makes a new object instead of
// altering the old, so whoever still holds the earlier one keeps it intact.
std::shared_ptr<LineContent> QpcV4RichTextLine::build(const PageReaderState& state, const ScreenMetrics& screen)
{
    const auto [fontSize, lineHeight] = fontSizeAndLineHeight(pageIndex, screen);
    size_t fingerprint = computeFingerprint(state);
    // computeFingerprint() knows nothing of the screen; the sizes derived from it are mixed in
    // here so that a resized window rebuilds the line.
    hashIn(fingerprint, std::hash<double>{}(fontSize));
    hashIn(fingerprint, std::hash<double>{}(lineHeight));
    if (m_cachedLayout && fingerprint == m_lastFingerprint)
        return m_cachedLayout;
    m_lastFingerprint = fingerprint;
    m_cachedLayout = buildRichText(state, fontSize, lineHeight);
    return m_cachedLayout;
}

std::shared_ptr<LineContent> QpcV4RichTextLine::buildRichText(const PageReaderState& state, double fontSize,
                                                             double lineHeight) const
{
    auto content = std::make_shared<LineContent>();
    content->segments = segments;
    QSet<int> bookmarked(bookmarkedAyahs.begin(), bookmarkedAyahs.end());
    // These pointers lead into bookmarksByColor, which stays unchanged for the length of this
    // const method.
    std::vector<const BookmarkModel*> allBookmarks;
    for (const auto& [colour, list] : bookmarksByColor) {
        for (const BookmarkModel& bookmark : list)
            allBookmarks.push_back(&bookmark);
    }
    std::vector<ColoredTextRange> thematicRanges;
    std::optional<ThematicPassage> runPassage;
    std::vector<std::pair<int, TextRange>> selectionByAyah;
    std::vector<std::pair<int, ColoredTextRange>> bookmarkByAyah;
    std::optional<TextRange> wordSelection;
    int offset = 0;
    const double gap = wordGap * fontSize;
    std::vector<ParagraphPiece> pieces;

    // Finds an ayah's entry by a plain search, as a line holds few ayahs. The pointer goes stale
    // once the list grows, so it is used at once.
    const auto entryOf = [](auto& list, int uq) -> decltype(&list.front().second) {
        for (auto& [key, value] : list) {
            if (key == uq)
                return &value;
        }
        return nullptr;
    };

    for (size_t i = 0; i < segments.size(); ++i) {
        const QpcV4WordSegment& segment = segments[i];
        const int uq = segment.ayahUq;
        const bool highlighted = state.isSelected(uq);
        WordSpanArgs args = spanArgsFor(segment, state, pageIndex, textColor, isDark, markColor, fontSize);
        args.lineHeight = lineHeight;
        args.leadingGap = i > 0 ? gap : 0;
        args.markGap = segment.hasHizbMark ? gap : 0;
        // The span call appends its marks and dots to the content's own lists, which is why their
        // sizes are compared after it.
        args.inlineMarks = &content->inlineMarks;
        args.noteDots = &content->noteDots;
        std::vector<ParagraphPiece> span = qpcV4SpanSegment(args, state, static_cast<int>(i));
        const int start = offset;
        // The gap before a word counts as one character. Skipping it starts a highlight at the
        // word: a span from offset 5 with a gap gives a range from 6.
        const int lead = (i > 0 && gap > 0) ? 1 : 0;
        offset += countChars(span);
        // A longer mark list means this segment has just added one. It stands at the end of the
        // span, so a mark of length 2 at offset 12 has the range 10 to 12.
        if (content->markRanges.size() < content->inlineMarks.size()) {
            const int length = content->inlineMarks[content->markRanges.size()].length;
            content->markRanges.push_back(TextRange{offset - length, offset});
        }
        runPassage = extendThematicRun(state.thematic, thematicRanges, runPassage, segment, offset, isDark,
                                       pageIndex + 1, start + lead);
        if (state.selectedWord && *state.selectedWord == args.wordRef)
            wordSelection = TextRange{start + lead, offset};
        if (highlighted) {
            // The ayah's words on the line share one range, stretched to the end of the latest
            // word.
            if (TextRange* existing = entryOf(selectionByAyah, uq))
                existing->extent = offset;
            else
                selectionByAyah.emplace_back(uq, TextRange{start + lead, offset});
        }
        if (bookmarked.contains(uq)) {
            QColor colour(0xFFCDAD80u);
            // The first bookmark found in the order of the colour lists decides the tint. A
            // bookmarked ayah missing from them keeps the default colour.
            for (const BookmarkModel* bookmark : allBookmarks) {
                if (bookmark->ayahId == uq) {
                    colour = QColor::fromRgba(bookmark->color);
                    break;
                }
            }
            // Replaces whatever alpha the stored colour carries, so the words stay readable under
            // it.
            colour.setAlphaF(0.3f);
            if (ColoredTextRange* existing = entryOf(bookmarkByAyah, uq))
                *existing = ColoredTextRange{TextRange{existing->range.base, offset}, colour};
            else
                bookmarkByAyah.emplace_back(uq, ColoredTextRange{TextRange{start + lead, offset}, colour});
        }
        for (ParagraphPiece& piece : span)
            pieces.push_back(std::move(piece));
    }
    ParagraphOptions options;
    options.align = isCentered ? ParagraphAlign::centre : ParagraphAlign::justify;
    // The printed line is itself the last line of its paragraph, which justified text would
    // otherwise leave short of the margin.
    options.justifyLastLine = true;
    content->paragraph = MushafParagraph(std::move(pieces), options);
    // With nothing to highlight the layer stays unset, and paint() skips that step.
    if (!selectionByAyah.empty() || !bookmarkByAyah.empty() || wordSelection || !thematicRanges.empty()) {
        AyahSelectionLayer layer;
        for (const auto& [uq, range] : selectionByAyah)
            layer.selectedRanges.push_back(range);
        layer.selectionColor = state.ayahHighlightColor(isDark);
        for (const auto& [uq, range] : bookmarkByAyah)
            layer.bookmarkRanges.push_back(range);
        layer.wordSelectionRange = wordSelection;
        layer.thematicRanges = std::move(thematicRanges);
        content->selection = std::move(layer);
    }
    return content;
}

size_t QpcV4FlowingText::computeFingerprint(const PageReaderState& state) const
{
    size_t seed = commonFingerprint(state, bookmarkedAyahs, isDark, markColor);
    // The lists are hashed whole, unlike in a printed line: a highlight moving anywhere rebuilds
    // the run.
    hashList(seed, state.selectedAyahs);
    hashList(seed, state.highlightedAyahs);
    hashIn(seed, std::hash<double>{}(state.zoom));
    return seed;
}

// Width is no part of the fingerprint. The cached content is laid out again on each call, so an
// earlier holder of the same pointer sees the new line breaks too.
std::shared_ptr<LineContent> QpcV4FlowingText::build(const PageReaderState& state, const ScreenMetrics& screen,
                                                     double width)
{
    const Mushaf1405& print = Mushaf1405::instance();
    const double scale = print.isActive() ? print.glyphScale(pageIndex + 1) : 1.0;
    const double fontSize = PageFontSizeHelper::hafsFontSize(screen, width) * state.zoom * scale;
    const size_t fingerprint = computeFingerprint(state);
    if (!m_cachedLayout || fingerprint != m_lastFingerprint || fontSize != m_lastFontSize) {
        m_lastFingerprint = fingerprint;
        m_lastFontSize = fontSize;
        m_cachedLayout = buildFlowingRichText(state, fontSize);
    }
    // Room of 0.18 em on the left and 0.3 em on the right.
    m_cachedLayout->layout(std::max(0.0, width - 0.48 * fontSize));
    return m_cachedLayout;
}

std::shared_ptr<LineContent> QpcV4FlowingText::buildFlowingRichText(const PageReaderState& state, double fontSize) const
{
    auto content = std::make_shared<LineContent>();
    content->segments = segments;
    const Mushaf1405& print = Mushaf1405::instance();
    const double gap = print.wordGapEm() * fontSize;
    const double lineHeight = print.isActive() ? 2.0 / print.glyphScale(pageIndex + 1) : 2.0;
    std::vector<ParagraphPiece> pieces;
    // Holds the length of the mark list after each segment, so the second pass can tell which
    // segments brought a mark.
    std::vector<size_t> markCounts;
    std::vector<int> spanLengths;
    for (size_t i = 0; i < segments.size(); ++i) {
        WordSpanArgs args = spanArgsFor(segments[i], state, pageIndex, textColor, isDark, markColor, fontSize);
        args.leadingGap = i > 0 ? gap : 0;
        args.markGap = segments[i].hasHizbMark ? gap : 0;
        args.inlineMarks = &content->inlineMarks;
        args.noteDots = &content->noteDots;
        args.breakableGaps = true;
        args.lineHeight = lineHeight;
        std::vector<ParagraphPiece> span = qpcV4SpanSegment(args, state, static_cast<int>(i));
        markCounts.push_back(content->inlineMarks.size());
        spanLengths.push_back(countChars(span));
        for (ParagraphPiece& piece : span)
            pieces.push_back(std::move(piece));
    }
    std::vector<ColoredTextRange> thematicRanges;
    std::optional<ThematicPassage> runPassage;
    int start = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        const int end = start + spanLengths[i];
        // One range is added per segment that brought a mark, keeping markRanges in step with
        // inlineMarks.
        if (content->markRanges.size() < markCounts[i]) {
            const int length = content->inlineMarks[content->markRanges.size()].length;
            content->markRanges.push_back(TextRange{end - length, end});
        }
        if (state.thematic.active)
            runPassage = extendThematicRun(state.thematic, thematicRanges, runPassage, segments[i], end, isDark,
                                           pageIndex + 1, start);
        start = end;
    }
    ParagraphOptions options;
    options.align = ParagraphAlign::justify;
    // The built-in print has no gap pieces: its words still wrap one by one.
    options.breakBetweenTags = true;
    content->paragraph = MushafParagraph(std::move(pieces), options);
    if (!thematicRanges.empty()) {
        AyahSelectionLayer layer;
        // This layer carries thematic colours alone, so its selection colour is left invisible.
        layer.selectionColor = Qt::transparent;
        layer.thematicRanges = std::move(thematicRanges);
        content->selection = std::move(layer);
    }
    return content;
}

} // namespace mushafcore
