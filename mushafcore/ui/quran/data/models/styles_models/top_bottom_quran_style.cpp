/*
 * Creates the page header and footer record on the first call and returns that same object
 * afterwards.
 */
#include "quran/data/models/styles_models/top_bottom_quran_style.h"

namespace mushafcore {

std::shared_ptr<const TopBottomQuranStyle> TopBottomQuranStyle::sharedDefault()
{
    static const auto style = std::make_shared<const TopBottomQuranStyle>();
    return style;
}

} // namespace mushafcore
