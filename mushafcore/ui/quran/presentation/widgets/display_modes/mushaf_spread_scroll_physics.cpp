/*
 * Sorts a release into three outcomes, testing the edges before it works out a settling target, so
 * a push outward at an edge never reaches that step.
 */
#include "quran/presentation/widgets/display_modes/mushaf_spread_scroll_physics.h"

#include "core/utils/page_scroll.h"

namespace mushafcore {

double MushafSpreadScrollPhysics::targetPixels(const SpreadScrollMetrics& position, double velocity)
{
    return PageScroll::settleTarget(position.pixels, velocity, position.viewportExtent, position.minScrollExtent,
                                    position.maxScrollExtent);
}

MushafSpreadScrollPhysics::Ballistic MushafSpreadScrollPhysics::createBallisticSimulation(
    const SpreadScrollMetrics& position, double velocity)
{
    // Zero velocity counts as outward, so resting at either edge gives parent, not none.
    if ((velocity <= 0 && position.pixels <= position.minScrollExtent)
        || (velocity >= 0 && position.pixels >= position.maxScrollExtent))
        return {Ballistic::Kind::parent, position.pixels};
    const double target = targetPixels(position, velocity);
    // Exact comparison: even a fraction of a pixel off the target still gets a spring.
    if (target == position.pixels)
        return {Ballistic::Kind::none, target};
    return {Ballistic::Kind::spring, target};
}

} // namespace mushafcore
