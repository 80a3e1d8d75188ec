#pragma once
// The application's colour palettes, in the order every palette chooser shows
// them. A palette is stored by its name.

#include <QDebug>
#include <QString>

#include <array>
#include <optional>

namespace zorva {

enum class ZorvaPalette { Zorva, Classic, Green, Blue, Light, Warm, Dark };

inline constexpr std::array<ZorvaPalette, 7> kAllPalettes{ZorvaPalette::Zorva, ZorvaPalette::Classic,
                                                         ZorvaPalette::Green, ZorvaPalette::Blue,
                                                         ZorvaPalette::Light, ZorvaPalette::Warm,
                                                         ZorvaPalette::Dark};

QString toName(ZorvaPalette palette);
// The palette with exactly this name, or nothing.
std::optional<ZorvaPalette> zorvaPaletteFromName(const QString& name);
// "ZorvaPalette.dark"
QDebug operator<<(QDebug debug, ZorvaPalette palette);

} // namespace zorva
