/*
 * Turns text ranges into rounded fills behind a paragraph. For each range of the layer,
 * selectionRectsOf gets the paragraph's boxes, merges them by line and adjusts their edges;
 * fillRange then moves the results to the origin and fills them.
 */
#include "quran/render/ayah_selection.h"

#include "mushafcore/mushaf_paragraph.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace mushafcore {

// Compares with the top of the box that began the rectangle, not the latest one, so small steps
// cannot add up: tops 10, 11.5 and 13 give two rectangles. Only neighbours in the list merge, so
// boxes must come line by line.
std::vector<QRectF> mergeLineBoxes(const std::vector<QRectF>& boxes)
{
    std::vector<QRectF> merged;
    if (boxes.empty())
        return merged;
    QRectF current = boxes.front();
    qreal referenceTop = current.top();
    for (size_t i = 1; i < boxes.size(); ++i) {
        const QRectF& box = boxes[i];
        if (std::abs(box.top() - referenceTop) >= 2.0) {
            merged.push_back(current);
            current = box;
            referenceTop = box.top();
            continue;
        }
        current = QRectF(QPointF(std::min(current.left(), box.left()), std::min(current.top(), box.top())),
                         QPointF(std::max(current.right(), box.right()), std::max(current.bottom(), box.bottom())));
    }
    merged.push_back(current);
    return merged;
}

std::vector<QRectF> selectionRectsOf(const MushafParagraph& paragraph, const TextRange& range)
{
    std::vector<QRectF> rects = mergeLineBoxes(paragraph.boxesForRange(range.start(), range.end()));
    // Done after merging, so a line's rectangle is adjusted once: 100 by 40 becomes 104 by 34.
    for (QRectF& rect : rects)
        rect.adjust(0, 0, 4, -6);
    return rects;
}

namespace {

void fillRange(QPainter& painter, const MushafParagraph& paragraph, const TextRange& range, const QColor& colour,
               qreal radius, QPointF origin)
{
    for (const QRectF& rect : selectionRectsOf(paragraph, range)) {
        QPainterPath path;
        path.addRoundedRect(rect.translated(origin), radius, radius);
        painter.fillPath(path, colour);
    }
}

} // namespace

void paintAyahSelection(QPainter& painter, const MushafParagraph& paragraph, const AyahSelectionLayer& layer,
                        QPointF origin)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The order of these blocks decides what covers what; the selection comes last to lie on top.
    for (const ColoredTextRange& range : layer.thematicRanges)
        fillRange(painter, paragraph, range.range, range.color, 6, origin);
    for (const ColoredTextRange& range : layer.bookmarkRanges)
        fillRange(painter, paragraph, range.range, range.color, 16, origin);
    if (layer.wordSelectionRange) {
        QColor colour(0xFFCDAD80u);
        // Replaces the literal's opaque alpha, so fills painted earlier show through.
        colour.setAlphaF(0.25f);
        fillRange(painter, paragraph, *layer.wordSelectionRange, colour, 16, origin);
    }
    for (const TextRange& range : layer.selectedRanges)
        fillRange(painter, paragraph, range, layer.selectionColor, 16, origin);
    painter.restore();
}

} // namespace mushafcore
