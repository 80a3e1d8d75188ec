/*
 * Converts scroll offsets to pages, picks the leaf where a released drag rests, and models the
 * movement there as a critically damped spring. settleTarget gives an end point that can serve as
 * the spring's target, and isDone uses the tolerances of PageScroll.
 */
#include "core/utils/page_scroll.h"

#include <algorithm>
#include <cmath>

namespace mushafcore {

double PageScroll::cacheExtent(int preloadPages, double windowExtent)
{
    if (preloadPages < 1)
        return 0;
    if (preloadPages == 1)
        return 1;
    // One pixel short, so the page after the last preloaded one never touches the cache edge.
    return preloadPages * windowExtent - 1;
}

long PageScroll::roundHalfAway(double value) { return std::lround(value); }

std::optional<double> PageScroll::fractionalPage(double pixels, double minExtent, double maxExtent,
                                                 double viewportExtent, double viewportFraction)
{
    const double item = viewportExtent * viewportFraction;
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(item > 0))
        return std::nullopt;
    return std::clamp(pixels, minExtent, std::max(minExtent, maxExtent)) / item;
}

double PageScroll::settleTarget(double pixels, double velocity, double leaf, double minExtent, double maxExtent)
{
    if (leaf <= 0)
        return pixels;
    double page = pixels / leaf;
    // Half a leaf tips the rounding: offset 2300 with leaf 1000 rests at 2000, but at velocity 800
    // the 2.3 becomes 2.8 and gives 3000.
    if (velocity < -kToleranceVelocity)
        page -= 0.5;
    else if (velocity > kToleranceVelocity)
        page += 0.5;
    return std::clamp(static_cast<double>(roundHalfAway(page)) * leaf, minExtent, std::max(minExtent, maxExtent));
}

// These constants make x(0) the start and dx(0) = m_c2 - omega * m_c1 the given velocity.
SettleSpring::SettleSpring(double start, double target, double velocity, double omega)
    : m_target(target), m_c1(start - target), m_c2(velocity + omega * (start - target)), m_omega(omega)
{
}

double SettleSpring::x(double t) const { return m_target + (m_c1 + m_c2 * t) * std::exp(-m_omega * t); }

double SettleSpring::dx(double t) const
{
    return (m_c2 - m_omega * (m_c1 + m_c2 * t)) * std::exp(-m_omega * t);
}

bool SettleSpring::isDone(double t) const
{
    return std::abs(x(t) - m_target) < PageScroll::kToleranceDistance
        && std::abs(dx(t)) < PageScroll::kToleranceVelocity;
}

} // namespace mushafcore
