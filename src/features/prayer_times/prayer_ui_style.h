#pragma once
// How the prayer-time screens write their texts: in place, English under the
// English catalogue and Arabic under every other, in the theme's text roles.

#include "theme/zorva_text_style.h"
#include "theme/zorva_theme_data.h"

#include <QString>

#include <optional>

class QColor;
class QPalette;

namespace zorva {

bool prayerUiEnglish();
// The English or the Arabic text, as the interface language asks.
QString prayerUiText(const char* english, const char* arabic);
// A text role of the palette's scheme in the colour given, at the weight given.
ZorvaTextStyle prayerUiStyle(const QPalette& palette, ZorvaTextRole role, const QColor& color,
                             std::optional<int> weight = std::nullopt);

} // namespace zorva
