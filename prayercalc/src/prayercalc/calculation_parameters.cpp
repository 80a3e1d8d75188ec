#include "prayercalc/calculation_parameters.h"

namespace prayercalc {

namespace {
CalculationParameters withDhuhrMinute(CalculationParameters parameters)
{
    parameters.methodAdjustments.dhuhr = 1;
    return parameters;
}
} // namespace

CalculationParameters getParameters(CalculationMethod method)
{
    using M = CalculationMethod;
    switch (method) {
    case M::muslim_world_league:
        return withDhuhrMinute(CalculationParameters(18, 17, 0, Madhab::shafi, std::nullopt, method));
    case M::egyptian:
        return withDhuhrMinute(CalculationParameters(19.5, 17.5, 0, Madhab::shafi, std::nullopt, method));
    case M::karachi:
        return withDhuhrMinute(CalculationParameters(18, 18, 0, Madhab::shafi, std::nullopt, method));
    case M::umm_al_qura:
        return CalculationParameters(18.5, std::nullopt, 90, Madhab::shafi, std::nullopt, method);
    case M::moon_sighting_committee: {
        CalculationParameters p(18, 18, 0, Madhab::shafi, std::nullopt, method);
        p.methodAdjustments.dhuhr = 5;
        p.methodAdjustments.maghrib = 3;
        return p;
    }
    case M::north_america:
        return withDhuhrMinute(CalculationParameters(15, 15, 0, Madhab::shafi, std::nullopt, method));
    case M::kuwait:
        return CalculationParameters(18, 17.5, 0, Madhab::shafi, std::nullopt, method);
    case M::qatar:
        return CalculationParameters(18, std::nullopt, 90, Madhab::shafi, std::nullopt, method);
    case M::singapore:
        return withDhuhrMinute(CalculationParameters(20, 18, 0, Madhab::shafi, std::nullopt, method));
    case M::turkey: {
        CalculationParameters p(18, 17, 0, Madhab::shafi, std::nullopt, method);
        p.methodAdjustments = {0, -7, 5, 4, 7, 0};
        return p;
    }
    case M::tehran:
        return CalculationParameters(17.7, 14, 0, Madhab::shafi, 4.5, method);
    case M::other:
        break;
    }
    return CalculationParameters(0, 0, 0, Madhab::shafi, std::nullopt, M::other);
}

} // namespace prayercalc
