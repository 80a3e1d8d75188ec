#pragma once
// Interface text set in the reader's Quran face: a surah's name in a list, a
// title or a player.

#include "theme/zorva_text_style.h"

namespace zorva {

// `style` in the Quran face. The face keeps far more room above its baseline than
// below it (about 1.8 em against 0.6), so in a line box of the interface's height
// leading split evenly leaves nothing under the baseline and the letters that reach
// below it (ر, و, ي, a medial ب) are cut off; the box is split in proportion to the
// face's own ascent and descent instead.
ZorvaTextStyle inQuranFace(ZorvaTextStyle style);

} // namespace zorva
