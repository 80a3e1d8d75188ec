#pragma once
// The reference stations and per-date minute tables of the calculation methods,
// read from a JSON data file that ships inside the program.

#include "prayercalc/prayer_calc_method.h"
#include "prayercalc/prayer_day_table.h"
#include "prayercalc/prayer_station_table.h"

#include <QByteArray>

#include <map>
#include <stdexcept>

namespace prayercalc {

class MethodTablesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MethodTables {
public:
    MethodTables() = default;

    // Parses the data file's text; throws MethodTablesError when it is not well formed.
    static MethodTables fromJson(const QByteArray& text);
    // The tables packaged with the program, loaded once.
    static const MethodTables& builtIn();

    // The method's station table, or the shared empty one (no stations, radius 0).
    const PrayerStationTable& stations(PrayerCalcMethod method) const;
    // The method's day table, or the shared empty one.
    const PrayerDayTable& dayTable(PrayerCalcMethod method) const;

private:
    std::map<PrayerCalcMethod, PrayerStationTable> m_stations;
    std::map<PrayerCalcMethod, PrayerDayTable> m_dayTables;
};

} // namespace prayercalc
