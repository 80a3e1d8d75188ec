#pragma once
// The one entry point for prayer times: a day's PrayerData for a place, computed
// with the method in force (Ramadan rules, reference stations, refinements) or
// taken from the imported timetable. It reads the settings on every call; each
// thread keeps the last few days it worked out for one place, zone and set of rules,
// so that a load of the next day works out only what is new.
//
// A day that cannot be computed (no sunrise or sunset at high latitudes, a date
// outside the Hijri table for a method with Ramadan rules) is an empty result,
// never an exception.

#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_calculation.h"
#include "features/prayer_times/prayer_data.h"
#include "features/prayer_times/prayer_days.h"
#include "features/prayer_times/prayer_place.h"

#include "prayercalc/calculation_parameters.h"
#include "prayercalc/coordinates.h"
#include "prayercalc/method_tables.h"
#include "prayercalc/umm_al_qura_refinement.h"

#include <QTimeZone>

#include <optional>

namespace zorva {

class PrayerSettings;

class PrayerTimesService {
public:
    // Local days are days in `zone`.
    explicit PrayerTimesService(const PrayerSettings& settings,
                                const prayercalc::MethodTables& tables = prayercalc::MethodTables::builtIn(),
                                QTimeZone zone = QTimeZone::systemTimeZone());

    static PrayerTimesService& instance();

    std::optional<PrayerData> load(const PrayerPlace& place, const QDateTime& now) const;
    // load() as its steps read: each of the two days worked out on its own, the
    // timetable consulted for both. load() and days() give exactly this; load() takes
    // the shorter way of a run of days wherever the day of `now` is the day of its noon.
    std::optional<PrayerData> loadStepByStep(const PrayerPlace& place, const QDateTime& now) const;
    // The `count` local days from `first` on, each what load() gives at that day's
    // noon. Computed as one run of days, each day's sun worked out once for every
    // parameter set the day needs, rather than loaded day after day.
    PrayerDays days(const PrayerPlace& place, const QDate& first, int count) const;

    // The parameters of a local calendar day; with a latitude, the Umm al-Qura refinement.
    std::optional<prayercalc::CalculationParameters> paramsFor(const QDate& date,
                                                               std::optional<double> latitude) const;
    // paramsFor at the nearest reference station, with its offsets, seasonal terms and day table.
    std::optional<prayercalc::CalculationParameters> paramsAt(const QDate& date,
                                                              prayercalc::Coordinates coordinates) const;
    // Whether the Hijri month of the day (with the user's offset) is Ramadan.
    std::optional<bool> isRamadan(const QDate& date) const;

    const QTimeZone& zone() const { return m_zone; }

private:
    // What the parameters of a day are made from, read from the settings once for a run.
    struct Rules {
        prayercalc::PrayerCalcMethod method;
        prayercalc::AsrMadhab madhab;
        // The method's parameters with the madhab, before the day's own changes.
        prayercalc::CalculationParameters base;
    };

    struct Day {
        PrayerTimesMap times;
        QDateTime maghribEnd;
    };

    std::optional<Day> dayOn(const prayercalc::Coordinates& coordinates, const QDate& date) const;
    std::optional<Day> computedDayAt(const prayercalc::Coordinates& coordinates, const QDate& date) const;
    QDateTime maghribEnd(const prayercalc::CalculationParameters& p, const QDate& date, const QDateTime& isha,
                         const QDateTime& maghrib, const prayercalc::Coordinates& coordinates) const;
    Rules rules() const;
    // `yearDay`: where the day lies in its year, worked out by a caller asking for many days.
    std::optional<prayercalc::CalculationParameters>
    paramsFor(const Rules& rules, const QDate& date, std::optional<double> latitude,
              const prayercalc::UmmAlQuraRefinement::YearDay* yearDay = nullptr) const;
    // `station`: stationAt(coordinates), looked up once by a caller asking for many days.
    std::optional<prayercalc::CalculationParameters>
    paramsAt(const Rules& rules, const QDate& date, prayercalc::Coordinates coordinates,
             const std::optional<prayercalc::PrayerStation>& station,
             const prayercalc::UmmAlQuraRefinement::YearDay* yearDay = nullptr) const;
    std::optional<prayercalc::PrayerStation> stationAt(const prayercalc::Coordinates& coordinates) const;
    prayercalc::Coordinates stationFor(const prayercalc::Coordinates& coordinates) const;

    const PrayerSettings& m_settings;
    const prayercalc::MethodTables& m_tables;
    QTimeZone m_zone;
    PrayerCalculation m_calculation;
    AppHijri m_hijri;
};

} // namespace zorva
