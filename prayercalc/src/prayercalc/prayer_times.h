#pragma once
// The six prayer times of one date at one place, and the middle and last third
// of the night that follows.

#include "prayercalc/calculation_parameters.h"
#include "prayercalc/coordinates.h"

#include <QDateTime>
#include <QTimeZone>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace prayercalc {

class PrayerTimes {
public:
    // The six times in the order msecs() keeps them.
    enum class Prayer { fajr, sunrise, dhuhr, asr, maghrib, isha };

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

    QDateTime fajr() const { return at(0); }
    QDateTime sunrise() const { return at(1); }
    QDateTime dhuhr() const { return at(2); }
    QDateTime asr() const { return at(3); }
    QDateTime maghrib() const { return at(4); }
    QDateTime isha() const { return at(5); }
    // The six times in that order as milliseconds since the epoch: what a run of
    // many days reads without building a date-time in the zone for each.
    const std::array<qint64, 6>& msecs() const { return m_msecs; }

    // The times of `count` consecutive days from `first`, each exactly what
    // PrayerTimes(coordinates, CalendarUtil::resolveTime(day), parameters, zone).msecs()
    // gives, and none for a day that computation throws on. Each day's sun is worked
    // out once: the next day's, which a day's night needs, is that day's own.
    static std::vector<std::optional<std::array<qint64, 6>>> days(const Coordinates& coordinates, const QDate& first,
                                                                  int count, const CalculationParameters& parameters,
                                                                  const QTimeZone& zone);
    // The same with each day's own parameter set (per-date corrections, Ramadan
    // minutes): `parametersOn(day)` gives it, or none for a day that has none.
    static std::vector<std::optional<std::array<qint64, 6>>>
    days(const Coordinates& coordinates, const QDate& first, int count,
         const std::function<std::optional<CalculationParameters>(const QDate&)>& parametersOn,
         const QTimeZone& zone);

    // One day of a run of consecutive days as the run hands it on: that day's sun and
    // the next day's sunrise, worked out once, from which the times of any number of
    // parameter sets are read. The sun's altitudes already asked for by one set are
    // not worked out again for the next.
    class RunDay {
    public:
        virtual const QDate& date() const = 0;
        // Exactly what PrayerTimes(coordinates, CalendarUtil::resolveTime(date), parameters,
        // zone).msecs() gives, and none where that throws.
        virtual std::optional<std::array<qint64, 6>> times(const CalculationParameters& parameters) const = 0;
        // One of those times alone, for a caller that reads no other of that set: the
        // others are not finished.
        virtual std::optional<qint64> time(const CalculationParameters& parameters, Prayer prayer) const = 0;

    protected:
        ~RunDay() = default;
    };
    // Hands `visit` the days from `first` on, one after the other; a day is valid only
    // during its own call.
    static void eachDay(const Coordinates& coordinates, const QDate& first, int count, const QTimeZone& zone,
                        const std::function<void(const RunDay&)>& visit);

    // Morning and evening twilight of the moon-sighting committee, in minutes.
    static int daysSinceSolstice(int dayOfYear, int year, double latitude);
    static double seasonAdjustedMorningMinutes(double latitude, int dayOfYear, int year);
    static double seasonAdjustedEveningMinutes(double latitude, int dayOfYear, int year);

private:
    Coordinates m_coordinates;
    CalculationParameters m_parameters;
    DateComponents m_dateComponents;
    QTimeZone m_zone;
    std::array<qint64, 6> m_msecs{};

    QDateTime at(int index) const { return QDateTime::fromMSecsSinceEpoch(m_msecs[std::size_t(index)], m_zone); }
};

class SunnahTimes {
public:
    // Computes the next day with the very same parameters; throws like PrayerTimes.
    explicit SunnahTimes(const PrayerTimes& prayerTimes);

    // The night's marks from a maghrib and the next day's fajr, on whole minutes.
    static QDateTime middleOf(const QDateTime& maghrib, const QDateTime& nextFajr);
    static QDateTime lastThirdOf(const QDateTime& maghrib, const QDateTime& nextFajr);
    // The same on instants in milliseconds since the epoch, read on the zone's clock.
    static qint64 middleOf(qint64 maghrib, qint64 nextFajr, const QTimeZone& zone);
    static qint64 lastThirdOf(qint64 maghrib, qint64 nextFajr, const QTimeZone& zone);

    const QDateTime& middleOfTheNight() const { return m_middleOfTheNight; }
    const QDateTime& lastThirdOfTheNight() const { return m_lastThirdOfTheNight; }

private:
    QDateTime m_middleOfTheNight;
    QDateTime m_lastThirdOfTheNight;
};

} // namespace prayercalc
