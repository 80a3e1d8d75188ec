/*
 * Decides where the menu card stands, which ayah range a video covers and how a counted row looks.
 * The three functions share no state and do not call each other: each result follows from the
 * arguments alone.
 */
#include "mushafcore/ayah_menu_rules.h"

#include <algorithm>

namespace mushafcore {

QRectF ayahMenuPlacement(QSizeF window, QMarginsF safeArea, QPointF tap, qreal contentHeight)
{
    const qreal W = window.width(), H = window.height();
    const qreal L = safeArea.left(), T = safeArea.top(), R = safeArea.right(), B = safeArea.bottom();
    const qreal width = std::max<qreal>(0, std::min<qreal>(340, W - L - R - 20));
    const qreal maxHeight = std::max<qreal>(0, H - T - B - 20);
    const qreal height = std::clamp<qreal>(contentHeight, 0, maxHeight);

    qreal left = tap.x() - width - 6;
    if (left < L + 10)
        left = tap.x() + 6;
    // In a narrow window the right limit can fall below the left one, and std::clamp is undefined
    // for crossed bounds. Raising the upper bound lets the left margin win.
    left = std::clamp(left, L + 10, std::max(L + 10, W - R - 10 - width));

    qreal top = tap.y() + 6;
    // Below the tap unless the card would cross the bottom margin: with H 800, height 400 and a
    // tap at 700, 706 is past 390, so it goes to 294.
    if (top > H - B - 10 - height)
        top = tap.y() - height - 6;
    top = std::clamp(top, T + 10, std::max(T + 10, H - B - 10 - height));
    return {left, top, width, height};
}

std::optional<VideoRange> videoRangeOf(const std::vector<std::pair<int, int>>& ayahs, bool videoSlotsFilled)
{
    if (!videoSlotsFilled || ayahs.empty())
        return std::nullopt;
    const int surah = ayahs.front().first;
    int first = ayahs.front().second, last = ayahs.front().second;
    // Order and gaps do not matter: ayahs 3, 7 and 5 give 3 to 7.
    for (const auto& [s, n] : ayahs) {
        if (s != surah)
            return std::nullopt;
        first = std::min(first, n);
        last = std::max(last, n);
    }
    return VideoRange{surah, first, last};
}

CountedRowLook countedRowLook(const CountOutcome& count, bool hideWhenNone)
{
    using Badge = CountedRowLook::Badge;
    using Title = CountedRowLook::Title;
    // The order counts: an unfinished count ignores its other fields, and a failure outranks a
    // value, so only a finished count of zero can hide the row.
    if (!count.complete)
        return {true, Badge::spinner, Title::loading, false};
    if (count.failed || !count.value)
        return {true, Badge::icon, Title::plain, true};
    if (*count.value <= 0)
        return hideWhenNone ? CountedRowLook{false, Badge::icon, Title::none, false}
                            : CountedRowLook{true, Badge::icon, Title::none, false};
    return {true, Badge::icon, Title::count, true};
}

} // namespace mushafcore
