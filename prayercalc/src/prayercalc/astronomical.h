#pragma once
// Low-accuracy solar formulas (Meeus, Astronomical Algorithms): Julian day,
// solar longitude, obliquity, sidereal time, nutation and the rising, transit
// and setting interpolation. Angles in degrees. The prayer times and the
// second corrections added to them depend on these constants to the second.

#include "prayercalc/coordinates.h"

namespace prayercalc {

inline constexpr double kDegToRad = 0.017453292519943295;
inline constexpr double kRadToDeg = 57.29577951308232;

namespace DoubleUtil {
// x - 360 * floor(x / 360): the angle brought into [0, 360).
double unwindAngle(double x);
// Nearest integer, halves away from zero.
double roundHalfAway(double x);
} // namespace DoubleUtil

namespace CalendricalHelper {
double julianDay(int year, int month, int day, double hours = 0);
} // namespace CalendricalHelper

namespace Astronomical {
double meanSolarLongitude(double T);
double meanLunarLongitude(double T);
double ascendingLunarNodeLongitude(double T);
double meanSolarAnomaly(double T);
double solarEquationOfTheCenter(double T, double M);
double apparentSolarLongitude(double T, double L0);
double meanObliquityOfTheEcliptic(double T);
double apparentObliquityOfTheEcliptic(double T, double epsilon0);
double meanSiderealTime(double T);
double nutationInLongitude(double L0, double Lp, double Omega);
double nutationInObliquity(double L0, double Lp, double Omega);

double altitudeOfCelestialBody(double phi, double delta, double H);
double approximateTransit(double L, double Theta0, double alpha2);
double correctedTransit(double m0, double L, double Theta0, double alpha2, double alpha1, double alpha3);
double correctedHourAngle(double m0, double h0, const Coordinates& coordinates, bool afterTransit, double Theta0,
                          double alpha2, double alpha1, double alpha3, double delta2, double delta1, double delta3);
// The sines and cosines that every hour angle of one place on one day shares.
struct HourAngleSines {
    double sinLatitude;
    double cosLatitude;
    double sinDelta2;
    double cosDelta2;
    static HourAngleSines of(double latitude, double delta2);
    // The latitude's pair kept and the declination's worked out: a run of days at one
    // place works out the latitude's once.
    HourAngleSines withDeclination(double delta2) const;
};
// The same, with those worked out once: the result is the same to the last bit.
double correctedHourAngle(double m0, double h0, const Coordinates& coordinates, bool afterTransit, double Theta0,
                          double alpha2, double alpha1, double alpha3, double delta2, double delta1, double delta3,
                          const HourAngleSines& sines);
// The same again with sin(h0) worked out by the caller, as sinDegrees(h0) gives it.
double correctedHourAngle(double m0, double h0, double sinH0, const Coordinates& coordinates, bool afterTransit,
                          double Theta0, double alpha2, double alpha1, double alpha3, double delta2, double delta1,
                          double delta3, const HourAngleSines& sines);
// sin(x degrees), as every step above takes it: a value worked out once with this is
// the very value the step would have worked out.
double sinDegrees(double x);
// The sun's declination, right ascension (both in degrees) and apparent sidereal
// time for a Julian day, strung together from the functions above. It lives beside
// them so that the compiler may work the sine and cosine of one angle out together.
struct SolarPosition {
    double declination;
    double rightAscension;
    double apparentSiderealTime;
};
SolarPosition solarPosition(double julianDay);
// Three-point interpolation of values at -1, 0, +1 for the fraction n.
double interpolate(double y2, double y1, double y3, double n);
// The same for angles: the differences are unwound first.
double interpolateAngles(double y2, double y1, double y3, double n);
} // namespace Astronomical

} // namespace prayercalc
