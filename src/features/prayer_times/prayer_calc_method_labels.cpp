/*
 * Builds the display strings for a calculation method: its localized name and a one-line summary
 * of its Fajr and Isha parameters. The overload taking a method looks up its parameters and passes
 * them to the other, which formats angles through angle() and joins both parts. Language and digit
 * shape are separate choices.
 */
#include "features/prayer_times/prayer_calc_method_labels.h"

#include "base/detail_joiner.h"
#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"

#include <QLocale>

#include <cmath>

namespace zorva {

QString PrayerCalcMethodLabels::label(prayercalc::PrayerCalcMethod method, bool english)
{
    return AppLocalizations::forLanguage(english).prayerMethodName(prayercalc::toName(method));
}

QString PrayerCalcMethodLabels::angle(std::optional<double> value, bool arabicDigitsWanted)
{
    if (!value)
        return QStringLiteral("—");
    // Whole values go through qint64, so 18.0 gives "18", while 18.5 keeps its fraction as "18.5".
    const QString text = *value == std::round(*value)
                             ? QString::number(qint64(std::round(*value)))
                             : QString::number(*value, 'g', QLocale::FloatingPointShortest);
    return arabicDigits(text, arabicDigitsWanted);
}

QString PrayerCalcMethodLabels::paramsLabel(prayercalc::PrayerCalcMethod method, bool english, bool arabicDigitsWanted)
{
    return paramsLabel(prayercalc::parameters(method), english, arabicDigitsWanted);
}

QString PrayerCalcMethodLabels::paramsLabel(const prayercalc::CalculationParameters& params, bool english,
                                            bool arabicDigitsWanted)
{
    const AppLocalizations& l10n = AppLocalizations::forLanguage(english);
    // A positive interval takes precedence and ishaAngle is then not read; with zero, the angle is
    // shown, or a dash if it is empty.
    const QString isha = params.ishaInterval > 0
                             ? arabicDigits(l10n.prayerIshaAfterMaghrib(params.ishaInterval), arabicDigitsWanted)
                             : fillIn(l10n.prayerMethodIshaAngle(), {{u"angle", angle(params.ishaAngle, arabicDigitsWanted)}});
    const QString fajr = fillIn(l10n.prayerMethodFajrAngle(), {{u"angle", angle(params.fajrAngle, arabicDigitsWanted)}});
    // detailJoiner takes the flag in the opposite sense to english, hence the negation.
    return fajr + detailJoiner(!english) + isha;
}

} // namespace zorva
