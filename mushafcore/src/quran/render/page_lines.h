#pragma once
// Printed ayah lines and flowing runs of a page as laid-out paragraphs: the word
// pieces of every segment, the character ranges of ayahs, words, bookmarks and
// thematic passages for the selection boxes, and the pack prints' inline marks.
// A fingerprint over everything a line depends on lets it keep its content while
// the reader changes something that does not concern it.

#include "mushafcore/mushaf_paragraph.h"
#include "mushafcore/page_blocks.h"
#include "mushafcore/page_reader_state.h"
#include "mushafcore/quran_models.h"
#include "mushafcore/word_spans.h"
#include "quran/render/ayah_selection.h"
#include "quran/render/page_font_size.h"

#include <QColor>

#include <memory>
#include <optional>
#include <vector>

namespace mushafcore {

using BookmarksByColor = std::vector<std::pair<quint32, std::vector<BookmarkModel>>>;

// One paragraph with what is painted around it and what a click can hit.
struct LineContent {
    MushafParagraph paragraph;
    std::optional<AyahSelectionLayer> selection;
    std::vector<InlineMark> inlineMarks;
    std::vector<TextRange> markRanges;
    std::vector<QpcV4WordSegment> segments;
    std::vector<NoteDot> noteDots;

    void layout(qreal maxWidth)
    {
        paragraph.layout(maxWidth);
        m_ink.reset();
    }
    QSizeF size() const { return paragraph.size(); }
    void paint(QPainter& painter, QPointF origin) const;
    // A box, in the content's coordinates, that holds everything paint() can
    // change: the line box, every glyph within its font's own bounding box, and
    // room around for the marks and selection corners drawn beside the pieces.
    // A painter clipped away from it can skip the line.
    QRectF inkBounds() const;
    std::optional<WordHit> hitTest(QPointF point) const;
    // Where each inline mark stands: its glyph's box and its line's baseline;
    // nothing for a mark without a range or boxes.
    std::vector<std::optional<std::pair<QRectF, qreal>>> inlineMarkPlaces() const;
    // Each notes dot with its press area (noteDotArea of its mark's box); a dot
    // whose mark was not laid out is left out.
    std::vector<std::pair<NoteDot, QRectF>> noteDotPlaces() const;

private:
    mutable std::optional<QRectF> m_ink;
};

// Ranges counted over pieces, as the paragraph counts characters.
int countChars(const std::vector<ParagraphPiece>& pieces);

class QpcV4RichTextLine {
public:
    int pageIndex = 0;
    QColor textColor;
    bool isDark = false;
    BookmarksByColor bookmarksByColor;
    std::optional<QColor> markColor;
    std::vector<int> bookmarkedAyahs;
    std::vector<QpcV4WordSegment> segments;
    bool isCentered = false;
    double wordGap = 0;

    // The cached content while the fingerprint holds; otherwise made anew.
    std::shared_ptr<LineContent> build(const PageReaderState& state, const ScreenMetrics& screen);
    size_t computeFingerprint(const PageReaderState& state) const;
    static std::pair<double, double> fontSizeAndLineHeight(int pageIndex, const ScreenMetrics& screen);
    std::shared_ptr<LineContent> buildRichText(const PageReaderState& state, double fontSize, double lineHeight) const;

private:
    std::shared_ptr<LineContent> m_cachedLayout;
    size_t m_lastFingerprint = 0;
};

class QpcV4FlowingText {
public:
    int pageIndex = 0;
    std::vector<QpcV4WordSegment> segments;
    QColor textColor;
    bool isDark = false;
    std::optional<QColor> markColor;
    std::vector<int> bookmarkedAyahs;

    std::shared_ptr<LineContent> build(const PageReaderState& state, const ScreenMetrics& screen, double width);
    size_t computeFingerprint(const PageReaderState& state) const;
    std::shared_ptr<LineContent> buildFlowingRichText(const PageReaderState& state, double fontSize) const;

private:
    std::shared_ptr<LineContent> m_cachedLayout;
    size_t m_lastFingerprint = 0;
    double m_lastFontSize = 0;
};

} // namespace mushafcore
