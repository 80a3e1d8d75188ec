#include "quran/presentation/controllers/auto_scroll/pixel_snapped_step.h"

#include <cmath>

namespace mushafcore {

double PixelSnappedStep::validRatio(double ratio) { return std::isfinite(ratio) && ratio > 0 ? ratio : 1.0; }

PixelSnappedStep::Step PixelSnappedStep::advance(double carry, double pixels, double ratio)
{
    const double r = validRatio(ratio);
    const double whole = std::floor(carry * r);
    if (whole <= 0)
        return {carry, std::nullopt};
    // std::round rounds halves away from zero, as the grid snap wants.
    return {carry - whole / r, (std::round(pixels * r) + whole) / r};
}

} // namespace mushafcore
