#pragma once
// The fixed colour set of one palette.

#include "theme/zorva_palette.h"

#include <QColor>

#include <optional>

namespace zorva {

struct ZorvaPaletteSpec {
    ZorvaPalette palette = ZorvaPalette::Zorva;
    // The chooser's chip and the seed of the reader's palette.
    QColor swatch;
    bool dark = false;
    QColor background;
    QColor surface;
    QColor border;
    QColor pageBackground;
    QColor pageText;
    QColor accent;
    // Light palettes only; absent means the shared defaults.
    std::optional<QColor> primary;
    std::optional<QColor> ink;
    std::optional<QColor> muted;

    bool operator==(const ZorvaPaletteSpec&) const = default;
};

} // namespace zorva
