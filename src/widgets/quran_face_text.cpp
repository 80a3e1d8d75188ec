/*
 * Replaces a style's family and turns even leading off; its other fields pass through.
 */
#include "widgets/quran_face_text.h"

#include "mushafcore/ui/tool_widgets.h"

namespace zorva {

ZorvaTextStyle inQuranFace(ZorvaTextStyle style)
{
    style.family = mushafcore::tools::quranFont(style.size).family();
    style.evenLeading = false;
    return style;
}

} // namespace zorva
