/*
 * Supplies the leaf's fixed shaping values and its curves, all free of state. Every constant ends
 * in a clamp, and the curves limit either their input to 0..1 or their result to -1..1, so
 * out-of-range arguments are tolerated.
 */
#include "leafcurl/tunables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace leafcurl {

namespace {
double tunableIn(double value, double lo, double hi) { return std::clamp(value, lo, hi); }
} // namespace

double bookFlipAmax() { return tunableIn(1.32, 0.96, 1.72); }
double bookFlipTilt() { return tunableIn(0.3, 0.18, 0.42); }
double bookFlipTooth() { return tunableIn(0.55, 0.0, 1.0); }
double bookFlipShininess() { return tunableIn(26.0, 6.0, 80.0); }
double bookFlipSheen() { return tunableIn(0.18, 0.0, 0.3); }
// The argument is below 0, so the curve clamps it and the result is 0.
double bookFlipCoat() { return bookSmoothstep01(-0.7368421052631579); }
double bookFlipUmbra() { return tunableIn(0.46, 0.0, 0.66); }
double bookFlipEdgeWidth() { return tunableIn(1.2, 0.4, 6.0); }

double bookSmoothstep01(double x)
{
    const double t = std::clamp(x, 0.0, 1.0);
    // Flat at both ends, so clamping adds no kink; 0.25 gives 0.15625.
    return t * t * (3.0 - 2.0 * t);
}

double bookBumpC1(double x)
{
    const double s = std::sin(std::numbers::pi * std::clamp(x, 0.0, 1.0));
    return s * s;
}

// Reaches one half at a lift of 0.075 and stays at 1 from 0.15 on.
double bookFlipCastFade(double lift) { return bookSmoothstep01(lift / 0.15); }

double bookFlipGrainAt(double u, double v)
{
    constexpr double tau = 2.0 * std::numbers::pi;
    const double sum = 0.55 * std::sin(tau * (1.3 * u + 0.13)) * std::cos(tau * (1.1 * v + 0.27))
        + 0.34 * std::sin(tau * (2.3 * u + 0.61)) * std::cos(tau * (1.9 * v + 0.05))
        + 0.21 * std::sin(tau * (3.7 * u + 0.2)) * std::cos(tau * (3.1 * v + 0.74))
        + 0.3 * std::sin(tau * (4.3 * v + 0.4) + 0.6 * std::sin(4.39822971502571 * u))
        + 0.16 * std::sin(tau * (4.9 * u + 0.33)) * std::cos(tau * (5.3 * v + 0.51));
    // 1.56 is the sum of the five amplitudes, so the quotient already lies within -1..1 apart from
    // rounding.
    return std::clamp(sum / 1.56, -1.0, 1.0);
}

} // namespace leafcurl
