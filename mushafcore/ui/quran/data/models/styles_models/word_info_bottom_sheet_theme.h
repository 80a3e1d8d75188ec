#pragma once
// The inherited placement of the word sheet's style (widgets only).

#include "mushafcore/ui/style_holder.h"
#include "quran/data/models/styles_models/word_info_bottom_sheet_style.h"

namespace mushafcore {

using WordInfoBottomSheetTheme = StyleHolder<WordInfoBottomSheetStyle>;

} // namespace mushafcore
