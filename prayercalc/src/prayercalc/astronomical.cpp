/*
 * Turns a calendar date into a Julian day, the Julian day into the sun's position, and three days
 * of positions into the hour of a transit or of a given solar altitude. solarPosition runs the
 * series in their order of dependence; the transit and hour angle functions then take its results
 * for the day before, the day itself and the day after, as the suffixes 1, 2 and 3.
 * approximateTransit gives the day fraction m0 that both corrected functions start from. Nothing
 * here keeps state, and impossible altitudes travel on as NaN instead of raising an error.
 */
#include "prayercalc/astronomical.h"

#include <cmath>

namespace prayercalc {

namespace {
// sinDegrees hands this same expression to callers, so a change here reaches the sines they work
// out in advance too.
double sinDeg(double x) { return std::sin(x * kDegToRad); }
double cosDeg(double x) { return std::cos(x * kDegToRad); }
} // namespace

double DoubleUtil::unwindAngle(double x)
{
    // floor, unlike a truncating remainder, also lifts negative angles: -30 / 360 floors to -1,
    // which gives -30 + 360 = 330.
    return x - 360.0 * std::floor(x / 360.0);
}

double DoubleUtil::roundHalfAway(double x)
{
    return std::round(x);
}

double CalendricalHelper::julianDay(int year, int month, int day, double hours)
{
    // January and February count as months 13 and 14 of the year before, so that a leap day comes
    // at the end of the counted year.
    const int Y = month > 2 ? year : year - 1;
    const int M = month > 2 ? month : month + 12;
    const double D = day + hours / 24.0;
    // The Gregorian century correction, applied whatever the year, so dates are read as Gregorian
    // even before that calendar began. Noon on 1 January 2000 has Y = 1999, M = 13, A = 19, B =
    // -13 and D = 1.5: 2452653 + 428 + 1.5 - 13 - 1524.5 = 2451545.
    const int A = Y / 100;
    const int B = 2 - A + A / 4;
    const double i0 = std::trunc(365.25 * (Y + 4716));
    const double i1 = std::trunc(30.6001 * (M + 1));
    return i0 + i1 + D + B - 1524.5;
}

double Astronomical::meanSolarLongitude(double T)
{
    // T is in Julian centuries from J2000.0 here and in the other series, as solarPosition derives
    // it.
    return DoubleUtil::unwindAngle(280.4664567 + 36000.76983 * T + 0.0003032 * T * T);
}

double Astronomical::meanLunarLongitude(double T)
{
    return DoubleUtil::unwindAngle(218.3165 + 481267.8813 * T);
}

double Astronomical::ascendingLunarNodeLongitude(double T)
{
    return DoubleUtil::unwindAngle(125.04452 - 1934.136261 * T + 0.0020708 * T * T + T * T * T / 450000.0);
}

double Astronomical::meanSolarAnomaly(double T)
{
    return DoubleUtil::unwindAngle(357.52911 + 35999.05029 * T - 0.0001537 * T * T);
}

double Astronomical::solarEquationOfTheCenter(double T, double M)
{
    // M comes in degrees and the result is in degrees too; only the sines need radians.
    const double Mrad = M * kDegToRad;
    return (1.914602 - 0.004817 * T - 0.000014 * T * T) * std::sin(Mrad)
        + (0.019993 - 0.000101 * T) * std::sin(2 * Mrad) + 0.000289 * std::sin(3 * Mrad);
}

double Astronomical::apparentSolarLongitude(double T, double L0)
{
    const double longitude = L0 + solarEquationOfTheCenter(T, meanSolarAnomaly(T));
    // A shorter series than ascendingLunarNodeLongitude, left unwound because only its sine is
    // used. The last line takes off aberration (0.00569) and nutation.
    const double Omega = 125.04 - 1934.136 * T;
    return DoubleUtil::unwindAngle(longitude - 0.00569 - 0.00478 * sinDeg(Omega));
}

double Astronomical::meanObliquityOfTheEcliptic(double T)
{
    return 23.439291 - 0.013004167 * T - 0.0000001639 * T * T + 0.0000005036 * T * T * T;
}

double Astronomical::apparentObliquityOfTheEcliptic(double T, double epsilon0)
{
    // The same short node series as in apparentSolarLongitude, so both corrections rest on one
    // angle.
    const double O = 125.04 - 1934.136 * T;
    return epsilon0 + 0.00256 * cosDeg(O);
}

double Astronomical::meanSiderealTime(double T)
{
    const double JD = T * 36525 + 2451545.0;
    // The earth turns a little more than 360 degrees against the stars in a day. JD keeps its
    // fraction, so the result holds for the instant, not just for midnight.
    const double theta = 280.46061837 + 360.98564736629 * (JD - 2451545) + 0.000387933 * T * T - T * T * T / 38710000.0;
    return DoubleUtil::unwindAngle(theta);
}

double Astronomical::nutationInLongitude(double L0, double Lp, double Omega)
{
    // The coefficients are arcseconds, hence the division by 3600. Terms 2 and 3 are written as
    // positive and get their minus sign in the return.
    const double term1 = -(17.2 / 3600.0) * sinDeg(Omega);
    const double term2 = (1.32 / 3600.0) * sinDeg(2 * L0);
    const double term3 = (0.23 / 3600.0) * sinDeg(2 * Lp);
    const double term4 = (0.21 / 3600.0) * sinDeg(2 * Omega);
    return term1 - term2 - term3 + term4;
}

double Astronomical::nutationInObliquity(double L0, double Lp, double Omega)
{
    const double term1 = (9.2 / 3600.0) * cosDeg(Omega);
    const double term2 = (0.57 / 3600.0) * cosDeg(2 * L0);
    const double term3 = (0.10 / 3600.0) * cosDeg(2 * Lp);
    const double term4 = (0.09 / 3600.0) * cosDeg(2 * Omega);
    return term1 + term2 + term3 - term4;
}

// With H = 0 and delta = 0 this comes down to 90 - phi: latitude 21.4 gives an altitude of 68.6.
double Astronomical::altitudeOfCelestialBody(double phi, double delta, double H)
{
    const double term1 = sinDeg(phi) * sinDeg(delta);
    const double term2 = cosDeg(phi) * cosDeg(delta) * cosDeg(H);
    return std::asin(term1 + term2) * kRadToDeg;
}

double Astronomical::approximateTransit(double L, double Theta0, double alpha2)
{
    // Longitudes arrive positive to the east, while the formulas count west as positive.
    const double Lw = -L;
    const double m0 = (alpha2 + Lw - Theta0) / 360.0;
    // Keeps the fraction of a day in 0..1. L = 40, Theta0 = 180 and alpha2 = 0 give -220 / 360 =
    // -0.611, which becomes 0.389.
    return m0 - std::floor(m0);
}

double Astronomical::correctedTransit(double m0, double L, double Theta0, double alpha2, double alpha1, double alpha3)
{
    const double Lw = -L;
    const double Theta = DoubleUtil::unwindAngle(Theta0 + 360.985647 * m0);
    const double a = DoubleUtil::unwindAngle(interpolateAngles(alpha2, alpha1, alpha3, m0));
    double H = Theta - Lw - a;
    // The correction must take the short way round: H = 350 becomes 350 - 360 = -10, otherwise the
    // transit would move by nearly a day.
    if (!(H >= -180 && H <= 180))
        H = H - 360 * DoubleUtil::roundHalfAway(H / 360);
    return (m0 - H / 360) * 24;
}

double Astronomical::correctedHourAngle(double m0, double h0, const Coordinates& coordinates, bool afterTransit,
                                        double Theta0, double alpha2, double alpha1, double alpha3, double delta2,
                                        double delta1, double delta3)
{
    return correctedHourAngle(m0, h0, coordinates, afterTransit, Theta0, alpha2, alpha1, alpha3, delta2, delta1, delta3,
                              HourAngleSines::of(coordinates.latitude, delta2));
}

Astronomical::HourAngleSines Astronomical::HourAngleSines::of(double latitude, double delta2)
{
    // The values follow the order of the struct's fields.
    return {sinDeg(latitude), cosDeg(latitude), sinDeg(delta2), cosDeg(delta2)};
}

Astronomical::HourAngleSines Astronomical::HourAngleSines::withDeclination(double delta2) const
{
    return {sinLatitude, cosLatitude, sinDeg(delta2), cosDeg(delta2)};
}

double Astronomical::correctedHourAngle(double m0, double h0, const Coordinates& coordinates, bool afterTransit,
                                        double Theta0, double alpha2, double alpha1, double alpha3, double delta2,
                                        double delta1, double delta3, const HourAngleSines& sines)
{
    return correctedHourAngle(m0, h0, sinDeg(h0), coordinates, afterTransit, Theta0, alpha2, alpha1, alpha3, delta2,
                              delta1, delta3, sines);
}

// Out of line and out of reach of constant folding: a sine folded at compile time
// may round differently from the run-time one that each step takes. Clang has no
// noipa; it does not propagate constants into a function other files may call, so
// keeping the call out of line is enough there.
#if defined(__clang__)
[[gnu::noinline]]
#else
[[gnu::noipa]]
#endif
double Astronomical::sinDegrees(double x)
{
    return sinDeg(x);
}

// The other overloads end here. Only the longitude is read from coordinates; the latitude and
// delta2 enter the first estimate through sines, so the caller must have built sines from the same
// place and day. One correction step is made, with no loop.
double Astronomical::correctedHourAngle(double m0, double h0, double sinH0, const Coordinates& coordinates,
                                        bool afterTransit, double Theta0, double alpha2, double alpha1, double alpha3,
                                        double delta2, double delta1, double delta3, const HourAngleSines& sines)
{
    const double Lw = -coordinates.longitude;
    const double term1 = sinH0 - sines.sinLatitude * sines.sinDelta2;
    const double term2 = sines.cosLatitude * sines.cosDelta2;
    // A quotient outside -1..1 (the sun never reaches h0) gives NaN, which the callers test.
    const double H0 = std::acos(term1 / term2) * kRadToDeg;
    // m may leave 0..1, and the hours returned then fall on a neighbouring day: m0 = 0.1 with H0 =
    // 90 before transit gives -0.15, or -3.6 hours.
    const double m = afterTransit ? m0 + H0 / 360 : m0 - H0 / 360;
    const double Theta = DoubleUtil::unwindAngle(Theta0 + 360.985647 * m);
    const double a = DoubleUtil::unwindAngle(interpolateAngles(alpha2, alpha1, alpha3, m));
    const double delta = interpolate(delta2, delta1, delta3, m);
    // Not brought into -180..180 as in correctedTransit, because only its sine and cosine are
    // used.
    const double H = Theta - Lw - a;
    const double cosDelta = cosDeg(delta);
    // The altitude of the sun at m, as altitudeOfCelestialBody works it out.
    const double h = std::asin(sines.sinLatitude * sinDeg(delta) + sines.cosLatitude * cosDelta * cosDeg(H)) * kRadToDeg;
    const double term3 = h - h0;
    const double term4 = 360 * cosDelta * sines.cosLatitude * sinDeg(H);
    // If the sun still stands above h0, dm follows the sign of sin(H): later after transit,
    // earlier before it.
    const double dm = term3 / term4;
    return (m + dm) * 24;
}

// Flattened: with every step inlined, the sine and cosine of one angle become one call.
[[gnu::flatten]] Astronomical::SolarPosition Astronomical::solarPosition(double julianDay)
{
    const double T = (julianDay - 2451545.0) / 36525;
    const double L0 = meanSolarLongitude(T);
    const double Lp = meanLunarLongitude(T);
    const double Omega = ascendingLunarNodeLongitude(T);
    // From here lambda and epsilonApparent are in radians, while the other angles stay in degrees.
    const double lambda = apparentSolarLongitude(T, L0) * kDegToRad;
    const double Theta0 = meanSiderealTime(T);
    const double dPsi = nutationInLongitude(L0, Lp, Omega);
    const double dEpsilon = nutationInObliquity(L0, Lp, Omega);
    const double epsilon0 = meanObliquityOfTheEcliptic(T);
    const double epsilonApparent = apparentObliquityOfTheEcliptic(T, epsilon0) * kDegToRad;

    SolarPosition position{};
    position.declination = std::asin(std::sin(epsilonApparent) * std::sin(lambda)) * kRadToDeg;
    position.rightAscension = DoubleUtil::unwindAngle(
        std::atan2(std::cos(epsilonApparent) * std::sin(lambda), std::cos(lambda)) * kRadToDeg);
    // dPsi is already in degrees, so the two 3600s cancel except for rounding. The sum is not
    // unwound again and may lie just outside 0..360; the transit and hour angle functions wrap
    // what they derive from it.
    position.apparentSiderealTime = Theta0 + (dPsi * 3600 * std::cos((epsilon0 + dEpsilon) * kDegToRad)) / 3600;
    return position;
}

// The middle value comes first. The curve passes through all three points: 1, 4, 9 for y1, y2, y3
// and n = 0.5 give 4 + 0.25 * (3 + 5 + 0.5 * 2) = 6.25.
double Astronomical::interpolate(double y2, double y1, double y3, double n)
{
    const double a = y2 - y1;
    const double b = y3 - y2;
    const double c = b - a;
    return y2 + (n / 2) * (a + b + n * c);
}

double Astronomical::interpolateAngles(double y2, double y1, double y3, double n)
{
    // From 359 to 0 the difference is -359, unwound to 1. This suits angles that grow from day to
    // day, since a small fall would read as nearly a full turn. The result may pass 360, so the
    // callers unwind it.
    const double a = DoubleUtil::unwindAngle(y2 - y1);
    const double b = DoubleUtil::unwindAngle(y3 - y2);
    const double c = b - a;
    return y2 + (n / 2) * (a + b + n * c);
}

} // namespace prayercalc
