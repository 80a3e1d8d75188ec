#pragma once
// The display-mode bar has nothing to restyle yet; the record keeps its place
// among the reader's records so an application can already place one.

#include "mushafcore/ui/style_holder_fwd.h"

namespace mushafcore {

struct DisplayModeBarStyle {
    static DisplayModeBarStyle defaults(bool /*isDark*/) { return {}; }
};

using DisplayModeBarTheme = StyleHolder<DisplayModeBarStyle>;

} // namespace mushafcore
