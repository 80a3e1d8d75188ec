#pragma once
// The 23 calculation methods the user can choose, each refining a base
// convention, and the Asr school.

#include "prayercalc/calculation_parameters.h"

#include <QString>

#include <optional>
#include <vector>

namespace prayercalc {

enum class PrayerCalcMethod {
    ummAlQura,
    muslimWorldLeague,
    egyptian,
    karachi,
    dubai,
    kuwait,
    qatar,
    oman,
    bahrain,
    morocco,
    algeria,
    libya,
    tunisia,
    jordan,
    syria,
    iraq,
    singapore,
    malaysia,
    indonesia,
    turkey,
    moonsighting,
    northAmerica,
    tehran,
};

// Every method, in the order of every list of methods.
const std::vector<PrayerCalcMethod>& allPrayerCalcMethods();

QString toName(PrayerCalcMethod method);
// The method whose name equals the text exactly.
std::optional<PrayerCalcMethod> prayerCalcMethodFromName(const QString& name);

CalculationMethod baseOf(PrayerCalcMethod method);
// Added to maghrib, and to an interval-based isha, on days of Ramadan.
int ramadanMaghribMinutes(PrayerCalcMethod method);
// A new parameter set: the base convention with the method's angles, minutes and
// rounding. Madhab, Ramadan rules, stations and refinements are applied by the caller.
CalculationParameters parameters(PrayerCalcMethod method);

// The user's choice of Asr school.
enum class AsrMadhab { shafi, hanafi };
QString toName(AsrMadhab madhab);
std::optional<AsrMadhab> asrMadhabFromName(const QString& name);
Madhab madhabOf(AsrMadhab madhab);

} // namespace prayercalc
