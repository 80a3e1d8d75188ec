#pragma once
// The six prayer times of one date at one place, and the middle and last third
// of the night that follows.

#include "prayercalc/calculation_parameters.h"
#include "prayercalc/coordinates.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace prayercalc {

class PrayerTimes {
public:
    // Computes the calendar day that the date carries in UTC, as that day is lived in
    // `zone`; the results are date-times in `zone`, on whole minutes. Throws std::invalid_argument when the sun does not reach the
    // rising altitude, the asr shadow altitude or a set maghrib angle on that date.
    PrayerTimes(const Coordinates& coordinates, const QDateTime& date, const CalculationParameters& parameters,
                const QTimeZone& zone = QTimeZone::systemTimeZone());

    // The same computation, as a value the caller tests instead of an exception.
    static std::optional<PrayerTimes> tryCompute(const Coordinates& coordinates, const QDateTime& date,
                                                 const CalculationParameters& parameters,
                                                 const QTimeZone& zone = QTimeZone::systemTimeZone());

    const Coordinates& coordinates() const { return m_coordinates; }
    const CalculationParameters& calculationParameters() const { return m_parameters; }
    const DateComponents& dateComponents() const { return m_dateComponents; }
    const QTimeZone& zone() const { return m_zone; }

    const QDateTime& fajr() const { return m_fajr; }
    const QDateTime& sunrise() const { return m_sunrise; }
    const QDateTime& dhuhr() const { return m_dhuhr; }
    const QDateTime& asr() const { return m_asr; }
    const QDateTime& maghrib() const { return m_maghrib; }
    const QDateTime& isha() const { return m_isha; }

    // Morning and evening twilight of the moon-sighting committee, in minutes.
    static int daysSinceSolstice(int dayOfYear, int year, double latitude);
    static double seasonAdjustedMorningMinutes(double latitude, int dayOfYear, int year);
    static double seasonAdjustedEveningMinutes(double latitude, int dayOfYear, int year);

private:
    Coordinates m_coordinates;
    CalculationParameters m_parameters;
    DateComponents m_dateComponents;
    QTimeZone m_zone;
    QDateTime m_fajr;
    QDateTime m_sunrise;
    QDateTime m_dhuhr;
    QDateTime m_asr;
    QDateTime m_maghrib;
    QDateTime m_isha;
};

class SunnahTimes {
public:
    // Computes the next day with the very same parameters; throws like PrayerTimes.
    explicit SunnahTimes(const PrayerTimes& prayerTimes);

    // The night's marks from a maghrib and the next day's fajr, on whole minutes.
    static QDateTime middleOf(const QDateTime& maghrib, const QDateTime& nextFajr);
    static QDateTime lastThirdOf(const QDateTime& maghrib, const QDateTime& nextFajr);

    const QDateTime& middleOfTheNight() const { return m_middleOfTheNight; }
    const QDateTime& lastThirdOfTheNight() const { return m_lastThirdOfTheNight; }

private:
    QDateTime m_middleOfTheNight;
    QDateTime m_lastThirdOfTheNight;
};

} // namespace prayercalc
