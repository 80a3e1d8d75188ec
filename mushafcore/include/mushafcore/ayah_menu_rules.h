#pragma once
// The ayah menu's pure rules: where the card stands beside the pointer, which
// ayahs a video covers, and how a counted feature row shows its count.

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <utility>
#include <vector>

namespace mushafcore {

// The card beside the tap: left of it and below it when there is room, else
// right of it or above it, always 10 px inside the safe area. `contentHeight`
// is what the card would need; it scrolls beyond the height it gets.
QRectF ayahMenuPlacement(QSizeF window, QMarginsF safeArea, QPointF tap, qreal contentHeight);

struct VideoRange {
    int surah = 0;
    int firstAyah = 0;
    int lastAyah = 0;
    bool operator==(const VideoRange&) const = default;
};

// `ayahs`: (surah, number in surah) of each ayah. A video covers one surah,
// from the smallest number to the largest, whatever lies between.
std::optional<VideoRange> videoRangeOf(const std::vector<std::pair<int, int>>& ayahs, bool videoSlotsFilled);

// What a row whose count is worked out in the background shows.
struct CountedRowLook {
    enum class Badge { spinner, icon };
    enum class Title { loading, plain, none, count };
    bool shown = true;
    Badge badge = Badge::icon;
    Title title = Title::plain;
    bool enabled = true;
    bool operator==(const CountedRowLook&) const = default;
};

struct CountOutcome {
    bool complete = false;
    bool failed = false;
    std::optional<int> value;
};

CountedRowLook countedRowLook(const CountOutcome& count, bool hideWhenNone);

} // namespace mushafcore
