/*
 * Converts palettes to their lower-case names and back; the reverse lookup compares against
 * toName, so the names are spelled in one place only.
 */
#include "theme/zorva_palette.h"

namespace zorva {

QString toName(ZorvaPalette palette)
{
    switch (palette) {
    case ZorvaPalette::Zorva: return QStringLiteral("zorva");
    case ZorvaPalette::Classic: return QStringLiteral("classic");
    case ZorvaPalette::Green: return QStringLiteral("green");
    case ZorvaPalette::Blue: return QStringLiteral("blue");
    case ZorvaPalette::Light: return QStringLiteral("light");
    case ZorvaPalette::Warm: return QStringLiteral("warm");
    case ZorvaPalette::Dark: return QStringLiteral("dark");
    }
    return {};
}

std::optional<ZorvaPalette> zorvaPaletteFromName(const QString& name)
{
    for (ZorvaPalette palette : kAllPalettes)
        if (toName(palette) == name)
            return palette;
    return std::nullopt;
}

QDebug operator<<(QDebug debug, ZorvaPalette palette)
{
    // On return this restores the caller's spacing and writes the separating space that nospace()
    // held back.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "ZorvaPalette." << toName(palette);
    return debug;
}

} // namespace zorva
