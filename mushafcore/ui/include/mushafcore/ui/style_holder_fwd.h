#pragma once
// Lets a headless record header name its holder without pulling in the widgets.

namespace mushafcore {
template <class Style>
class StyleHolder;
} // namespace mushafcore
