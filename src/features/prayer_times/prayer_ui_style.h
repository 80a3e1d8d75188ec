#pragma once
// The text roles of the prayer-time screens, in the colour and weight each line asks.

#include "theme/zorva_text_style.h"
#include "theme/zorva_theme_data.h"

#include <optional>

class QColor;
class QPalette;

namespace zorva {

// A text role of the palette's scheme in the colour given, at the weight given.
ZorvaTextStyle prayerUiStyle(const QPalette& palette, ZorvaTextRole role, const QColor& color,
                             std::optional<int> weight = std::nullopt);

} // namespace zorva
