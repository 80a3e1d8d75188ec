/*
 * Clamps a requested tafsir font size, then sets it on the target, stores it and has the views
 * rebuilt, in that order.
 */
#include "mushafcore/tafsir_font_size.h"

#include "mushafcore/reader_box.h"

#include <algorithm>

namespace mushafcore {

void changeTafsirFontSize(TafsirFontSizeTarget& target, double size)
{
    const double kept = std::clamp(size, kTafsirFontSizeMin, kTafsirFontSizeMax);
    target.setFontSize(kept);
    ReaderBox::current().put(QStringLiteral("FONT_SIZE"), kept);
    target.rebuildFontSizeViews();
}

} // namespace mushafcore
