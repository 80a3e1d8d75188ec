#pragma once
// The reader's display modes and page flows (stored by their index), their
// labels, and which mode a window of a given size actually shows.

#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace mushafcore {

enum class QuranDisplayMode { defaultMode, singleScrollable, dualPage, quranWithTafsirSide, ayahWithTafsirInline };
enum class PageFlow { horizontal, vertical, spread };

inline constexpr int kDisplayModeCount = 5;
inline constexpr int kPageFlowCount = 3;

// "QuranDisplayMode.dualPage", "PageFlow.spread".
QString toName(QuranDisplayMode mode);
QString toName(PageFlow flow);
std::optional<QuranDisplayMode> displayModeFromIndex(int index);
std::optional<PageFlow> pageFlowFromIndex(int index);

struct MushafSpread {
    // Two facing pages fit from 720 × 600 logical pixels on.
    static bool fits(QSizeF size) { return size.width() >= 720 && size.height() >= 600; }
};

struct QuranDisplayModeExtension {
    // Arabic for "ar", English otherwise.
    static QString labelFor(QuranDisplayMode mode, const QString& languageCode);
    // The two modes the settings offer for a window of this size.
    static std::vector<QuranDisplayMode> availableModes(QSizeF window);
    // What to show; forced (tasmee or a child's reading path) always shows the default mode.
    static QuranDisplayMode effectiveMode(PageFlow flow, bool forced, QSizeF window, QuranDisplayMode chosen);
};

} // namespace mushafcore
