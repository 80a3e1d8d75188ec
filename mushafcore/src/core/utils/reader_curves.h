#pragma once
// The easing curves the reader's motion is written in: cubic Béziers from (0, 0)
// to (1, 1) through two control points, and an interval that holds a curve at 0
// before its start and at 1 after its end.

#include <algorithm>
#include <cmath>

namespace mushafcore {

struct CubicCurve {
    double a, b, c, d; // control points (a, b) and (c, d)

    double transform(double t) const
    {
        if (t <= 0)
            return 0;
        if (t >= 1)
            return 1;
        // Bisection on x: monotone for every control point inside 0..1.
        double lo = 0, hi = 1;
        for (int i = 0; i < 60; ++i) {
            const double mid = (lo + hi) / 2;
            if (at(a, c, mid) < t)
                lo = mid;
            else
                hi = mid;
        }
        return at(b, d, (lo + hi) / 2);
    }

    static constexpr CubicCurve easeIn() { return {0.42, 0.0, 1.0, 1.0}; }
    static constexpr CubicCurve easeOut() { return {0.0, 0.0, 0.58, 1.0}; }
    static constexpr CubicCurve easeInOut() { return {0.42, 0.0, 0.58, 1.0}; }
    static constexpr CubicCurve easeOutCubic() { return {0.215, 0.61, 0.355, 1.0}; }

private:
    static double at(double p1, double p2, double m)
    {
        const double u = 1 - m;
        return 3 * u * u * m * p1 + 3 * u * m * m * p2 + m * m * m;
    }
};

// `curve` run over begin..end of the whole 0..1 span.
inline double intervalCurve(double begin, double end, const CubicCurve& curve, double t)
{
    const double local = std::clamp((t - begin) / (end - begin), 0.0, 1.0);
    return curve.transform(local);
}

} // namespace mushafcore
