#pragma once
// The display texts of the calculation methods and of their fajr and isha parameters.

#include "prayercalc/prayer_calc_method.h"

#include <QString>

#include <optional>

namespace zorva {

class PrayerCalcMethodLabels {
public:
    // The method's name, English or Arabic.
    static QString label(prayercalc::PrayerCalcMethod method, bool english);
    // "Fajr 18.5° · Isha 90 min after Maghrib"; arabicDigits shapes the numbers.
    static QString paramsLabel(prayercalc::PrayerCalcMethod method, bool english, bool arabicDigits);
    static QString paramsLabel(const prayercalc::CalculationParameters& params, bool english, bool arabicDigits);
    // An angle as a whole number when it is one, else its shortest decimal form; "—" for none.
    static QString angle(std::optional<double> value, bool arabicDigits);
};

} // namespace zorva
