#pragma once
// Rewrites of a colour font's CPAL palette, in place on the font's bytes: the
// page fonts' seven colour variants and the tinted ayah-number marks are all
// the same font with other colours.

#include <QByteArray>
#include <QColor>
#include <QMap>

#include <vector>

namespace mushafcore {

class CpalPalette {
public:
    // The annotation colour every variant hides (thin frames).
    static constexpr quint32 kAnnotationRgb = 0x040000;

    // Annotation colour: alpha 0. Tajweed colours, light reading.
    static void clearAnnotationFrames(QByteArray& font);
    // Near-black ink becomes white; the annotation colour and the light page tint vanish. Dark reading.
    static void modifyCpalBaseColor(QByteArray& font);
    // Every colour becomes `colour`, except the four helper colours, which vanish.
    static void modifyCpalAllColors(QByteArray& font, const QColor& colour);
    // Every record whose RGB is a key takes that key's colour, alpha included.
    static void replaceColours(QByteArray& font, const QMap<quint32, QColor>& byRgb);
    // Writes the colours at those entry indices of every palette; true when something was written.
    static bool setCpalEntries(QByteArray& font, const QMap<int, QColor>& entries);

    // Palette 0 as ARGB, one per entry; empty without a usable CPAL table.
    static std::vector<QRgb> palette0(const QByteArray& font);
};

} // namespace mushafcore
