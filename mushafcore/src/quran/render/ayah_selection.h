#pragma once
// Rounded boxes behind ranges of a paragraph's text: thematic passages, bookmarked
// ayahs, the word open in the word-info panel and the selected or recited ayahs,
// later fills over earlier ones; boxes merged into one per line.

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

class QPainter;

namespace mushafcore {

class MushafParagraph;

struct TextRange {
    int base = 0;
    int extent = 0;
    int start() const { return std::min(base, extent); }
    int end() const { return std::max(base, extent); }
    bool operator==(const TextRange&) const = default;
};

struct ColoredTextRange {
    TextRange range;
    QColor color;
    bool operator==(const ColoredTextRange&) const = default;
};

struct AyahSelectionLayer {
    std::vector<TextRange> selectedRanges;
    QColor selectionColor;
    std::vector<ColoredTextRange> bookmarkRanges;
    std::optional<TextRange> wordSelectionRange;
    std::vector<ColoredTextRange> thematicRanges;
};

// One rectangle per line: a box whose top is 2.0 or more from the top of the box
// that began the current rectangle starts a new one.
std::vector<QRectF> mergeLineBoxes(const std::vector<QRectF>& boxes);

void paintAyahSelection(QPainter& painter, const MushafParagraph& paragraph, const AyahSelectionLayer& layer,
                        QPointF origin);
// The filled shapes of one range, as painted (insets applied), in paragraph coordinates.
std::vector<QRectF> selectionRectsOf(const MushafParagraph& paragraph, const TextRange& range);

} // namespace mushafcore
