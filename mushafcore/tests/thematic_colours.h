#pragma once
// Distinct topic colours for tests that look at tints, as the pack binding would install them.

#include "quran/thematic/thematic_mushaf.h"

#include <utility>
#include <vector>

namespace mushafcore::test {

inline void installTopicColours(ThematicMushaf& thematic)
{
    const std::vector<std::pair<const char*, QRgb>> colours = {
        {"blue", 0xFF2F80D1}, {"green", 0xFF2E9E4F},  {"brown", 0xFF8D5B34}, {"yellow", 0xFFD9A400},
        {"purple", 0xFF8E44AD}, {"orange", 0xFFEA7A12}, {"red", 0xFFD93A2F}};
    for (const auto& [id, rgb] : colours)
        thematic.topicColours[QLatin1String(id)] = QColor::fromRgba(rgb);
}

} // namespace mushafcore::test
