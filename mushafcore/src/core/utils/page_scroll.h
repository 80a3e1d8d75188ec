#pragma once
// The arithmetic of the reader's paged lists, kept apart from the widgets so it
// can be checked on its own: where items lie, how far ahead pages are built,
// which page a scroll offset shows, and where a released drag comes to rest.

#include <optional>

namespace mushafcore {

struct PageScroll {
    // Velocities below this (logical px/s) count as standing still.
    static constexpr double kToleranceVelocity = 20.0;
    // A release slower than this is no fling.
    static constexpr double kMinFlingVelocity = 50.0;
    // Settling closer than this (logical px) to the target counts as there.
    static constexpr double kToleranceDistance = 0.5;

    // How far beyond each viewport edge items stay built, for `preloadPages`
    // viewport lengths and the window's length along the axis.
    static double cacheExtent(int preloadPages, double windowExtent);

    // Rounds half away from zero.
    static long roundHalfAway(double value);

    // The fractional page of a scroll offset, or none while there is no layout.
    static std::optional<double> fractionalPage(double pixels, double minExtent, double maxExtent,
                                                double viewportExtent, double viewportFraction);

    // Where a drag released at `velocity` settles when turning whole leaves of
    // `leaf` pixels: the nearest leaf, or the next one in the direction of a
    // release faster than the tolerance, never further.
    static double settleTarget(double pixels, double velocity, double leaf, double minExtent, double maxExtent);
};

// A critically damped spring from a start to a target, given a release velocity.
class SettleSpring {
public:
    SettleSpring(double start, double target, double velocity, double omega = 14.14);
    double x(double seconds) const;
    double dx(double seconds) const;
    bool isDone(double seconds) const;
    double target() const { return m_target; }

private:
    double m_target;
    double m_c1;
    double m_c2;
    double m_omega;
};

} // namespace mushafcore
