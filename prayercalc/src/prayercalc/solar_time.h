#pragma once
// The sun's coordinates for a Julian day, and the times of one date at one place
// (fractional hours of Universal Time) at which the sun transits, rises, sets or
// reaches an altitude.

#include "prayercalc/astronomical.h"
#include "prayercalc/coordinates.h"

#include <QDateTime>

#include <optional>

namespace prayercalc {

class SolarCoordinates {
public:
    explicit SolarCoordinates(double julianDay);

    double declination() const { return m_declination; }
    double rightAscension() const { return m_rightAscension; }
    double apparentSiderealTime() const { return m_apparentSiderealTime; }

private:
    double m_declination;
    double m_rightAscension;
    double m_apparentSiderealTime;
};

// Multiple of an object's length that its shadow adds at asr.
struct ShadowLength {
    double value;
    static const ShadowLength single;
    static const ShadowLength doubleLength;
};

// The school that decides the afternoon shadow.
enum class Madhab { shafi = 0, hanafi = 1 };
ShadowLength getShadowLength(Madhab madhab);

class SolarTime {
public:
    // `date` gives the calendar day by its own fields; callers pass a UTC midnight.
    // The times are those of that day on the observer's clocks, `utcOffsetSeconds`
    // ahead of UT (absent: the mean solar time of the observer's longitude): its
    // transit is the one within 12 hours of 12:00 there. Near the 180th meridian
    // that transit falls on the UT day before or after `date`, and the sun's
    // coordinates are then those of that UT day.
    SolarTime(const QDateTime& date, const Coordinates& coordinates,
              std::optional<int> utcOffsetSeconds = std::nullopt);
    // The same for the UTC midnight whose Julian day is given, with the sine and cosine
    // of the latitude (`latitudeSines`, its declination fields unused) worked out once
    // by a caller that asks for many days at one place.
    SolarTime(const Coordinates& coordinates, double julianDay, int utcOffsetSeconds,
              const Astronomical::HourAngleSines& latitudeSines);

    const Coordinates& observer() const { return m_observer; }
    // The sun at 0h UT of the UT day on which the transit falls.
    const SolarCoordinates& solar() const { return m_solar; }
    // The transit as a fraction of that UT day (just outside 0..1 where the sun
    // transits twice within it).
    double approximateTransit() const { return m_approximateTransit; }
    // Hours of UT from 0h UT of `date`; below 0 or above 24 on a neighbouring UT day.
    double transit() const { return m_transit; }
    // NaN when the sun does not reach the rising altitude on the date.
    double sunrise() const;
    double sunset() const;

    // Time at which the sun is at `angle` degrees of altitude; NaN when it never is.
    double hourAngle(double angle, bool afterTransit) const;
    // The same with sin(angle) worked out once by the caller (Astronomical::sinDegrees).
    double hourAngle(double angle, double sinAngle, bool afterTransit) const;
    // Time at which an object's shadow reaches the given length beyond its noon shadow.
    double afternoon(ShadowLength shadowLength) const;

    static double julianDayByDate(const QDateTime& date);
    static constexpr double kSunAltitude = -50.0 / 60.0;

private:
    // `date` moved by `dayShift` UT days is the transit's UT day; `noon` is 12:00 on
    // the observer's clocks as a fraction of the UT day of `date`. No `date` stands for
    // a UTC midnight, which moves by whole Julian days.
    SolarTime(const Coordinates& coordinates, const QDateTime* date, double julianDay, int dayShift, double noon,
              const Astronomical::HourAngleSines& latitudeSines);
    // `julianDay` is that of `date`, worked out once.
    SolarTime(const Coordinates& coordinates, const QDateTime* date, double julianDay,
              std::optional<int> utcOffsetSeconds, const Astronomical::HourAngleSines& latitudeSines);

    Coordinates m_observer;
    SolarCoordinates m_solar;
    SolarCoordinates m_prevSolar;
    SolarCoordinates m_nextSolar;
    // Hours from 0h UT of `date` to 0h UT of the transit's UT day.
    double m_dayHours;
    Astronomical::HourAngleSines m_sines;
    double m_approximateTransit;
    double m_transit;
};

} // namespace prayercalc
