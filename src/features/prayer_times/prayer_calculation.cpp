/*
 * Decides which calculation method applies by falling through ever broader sources: the method set
 * by the user, the table entry for the place's country, a regional group, then a general default.
 * The static functions work on plain strings and need no settings. The members read the settings
 * anew on each call and cache nothing, so a change to the place or method shows in the next call.
 */
#include "features/prayer_times/prayer_calculation.h"

#include "features/prayer_times/prayer_settings.h"

#include <QHash>
#include <QSet>

namespace zorva {

using prayercalc::PrayerCalcMethod;

namespace {

const QHash<QString, PrayerCalcMethod>& countryTable()
{
    // Built once, on the first call, and shared by later lookups.
    static const QHash<QString, PrayerCalcMethod> table = [] {
        using M = PrayerCalcMethod;
        // Codes must be upper case, because lookups are upper-cased first, and separated by
        // exactly one space, because split keeps empty parts. A code belongs in one row only:
        // insert replaces, so a later row would win.
        const std::pair<M, const char*> rows[] = {
            {M::ummAlQura, "SA"},   {M::dubai, "AE"},     {M::kuwait, "KW"},         {M::qatar, "QA"},
            {M::oman, "OM"},        {M::bahrain, "BH"},   {M::egyptian, "EG YE"},    {M::morocco, "MA EH"},
            {M::algeria, "DZ"},     {M::libya, "LY"},     {M::tunisia, "TN"},        {M::jordan, "JO PS"},
            {M::syria, "SY"},       {M::iraq, "IQ"},      {M::karachi, "PK IN BD AF"}, {M::turkey, "TR"},
            {M::tehran, "IR"},      {M::northAmerica, "US CA"}, {M::singapore, "SG BN"}, {M::malaysia, "MY"},
            {M::indonesia, "ID"},   {M::moonsighting, "GB IE"},
            {M::muslimWorldLeague, "FR DE NL BE ES PT IT CH AT SE NO DK FI PL RU AU NZ ZA"},
        };
        QHash<QString, M> out;
        for (const auto& [method, codes] : rows) {
            for (const QString& code : QString::fromLatin1(codes).split(QLatin1Char(' ')))
                out.insert(code, method);
        }
        return out;
    }();
    return table;
}

QSet<QString> codeSet(const char* codes)
{
    const QStringList list = QString::fromLatin1(codes).split(QLatin1Char(' '));
    return QSet<QString>(list.begin(), list.end());
}

// Only the length is checked, so "sa" becomes "SA" while "SAU" and an empty string give nullopt.
// Two characters that name no country still pass.
std::optional<QString> twoLetterCode(const std::optional<QString>& code)
{
    if (!code || code->size() != 2)
        return std::nullopt;
    return code->toUpper();
}

} // namespace

std::optional<PrayerCalcMethod> PrayerCalculation::methodForCountry(const std::optional<QString>& countryCode)
{
    const auto code = twoLetterCode(countryCode);
    if (!code)
        return std::nullopt;
    const auto it = countryTable().constFind(*code);
    // Both iterators come from the same static table, which makes the comparison valid.
    return it == countryTable().constEnd() ? std::nullopt : std::optional(*it);
}

// The country's own entry goes first, then the regional sets. "NG" has no entry but is in the
// Egyptian set, and "BR" is in neither set, so it gets muslimWorldLeague. The result is nullopt
// only when the code does not have two characters.
std::optional<PrayerCalcMethod> PrayerCalculation::suggestedMethodFor(const std::optional<QString>& countryCode)
{
    if (const auto method = methodForCountry(countryCode))
        return method;
    const auto code = twoLetterCode(countryCode);
    if (!code)
        return std::nullopt;
    static const QSet<QString> egyptianRegion = codeSet(
        "LB IL SD SS SO DJ ER ET KM MR SN GM GN GW ML NE TD NG BF SL LR CI GH TG BJ CV CM CF CG CD GA GQ ST AO KE TZ "
        "UG RW BI MZ MW ZM ZW BW NA LS SZ MG MU SC RE YT SH");
    static const QSet<QString> karachiRegion = codeSet("NP LK MV BT");
    if (egyptianRegion.contains(*code))
        return PrayerCalcMethod::egyptian;
    if (karachiRegion.contains(*code))
        return PrayerCalcMethod::karachi;
    return PrayerCalcMethod::muslimWorldLeague;
}

std::optional<PrayerCalcMethod> PrayerCalculation::parseMethod(const std::optional<QString>& name)
{
    return name ? prayercalc::prayerCalcMethodFromName(*name) : std::nullopt;
}

std::optional<prayercalc::AsrMadhab> PrayerCalculation::parseMadhab(const std::optional<QString>& name)
{
    return name ? prayercalc::asrMadhabFromName(*name) : std::nullopt;
}

PrayerCalcMethod PrayerCalculation::suggestedMethod() const
{
    const auto& place = m_settings.place();
    const auto method = place ? suggestedMethodFor(place->country) : std::nullopt;
    // Reached both without a place and with a country code of the wrong length; an unlisted
    // two-letter code has already become muslimWorldLeague.
    return method.value_or(PrayerCalcMethod::ummAlQura);
}

PrayerCalcMethod PrayerCalculation::method() const
{
    // Not value_or: the suggestion reads the place's country, which a set method never needs.
    if (const auto chosen = m_settings.method())
        return *chosen;
    return suggestedMethod();
}

prayercalc::AsrMadhab PrayerCalculation::madhab() const
{
    return m_settings.madhab();
}

} // namespace zorva
