/*
 * Computes sizes from the arguments and the header's constants alone, with no state kept between
 * calls.
 */
#include "app/home/home_metrics.h"

#include <algorithm>
#include <cmath>

namespace zorva::home {

double lockupHeight(double availableHeight)
{
    return std::clamp((availableHeight - 48) * 0.16, 96.0, 168.0);
}

double contentWidth(double availableWidth)
{
    return std::min(availableWidth - 2 * kOuterPadding, kMaxContentWidth);
}

double fitTargetHeight(double availableHeight, double scale)
{
    return availableHeight - kCornerRoom * scale - 2 * kOuterPadding;
}

ServiceGrid serviceGrid(double width, double scale)
{
    // n tiles have n - 1 gaps, so one gap is added to the width as well: 1232 gives 1248 / 236 =
    // 5.28, hence 5 columns.
    const int columns =
        std::max(1, int(std::floor((width + kGridSpacing) / (kMinTileWidth * scale + kGridSpacing))));
    return {columns, (width - (columns - 1) * kGridSpacing) / columns};
}

double serviceCardHeight(double width, double scale)
{
    return width / (kServiceCardAspect / scale);
}

TopBand topBand(double width, double scale)
{
    // The clamp comes before the scale, so at 1.5 the height runs from 450 to 630.
    return {std::clamp(0.25 * width, 300.0, 420.0) * scale, width >= kBandOneRowWidth * scale};
}

} // namespace zorva::home
