/*
 * Supplies two fixed lists of good deeds, one for Friday and one for the other days. An entry
 * holds pointers to members of the localization class for its title and body, plus a target, so no
 * translated text is stored here and the lists stay valid when the language changes.
 */
#include "features/notification_center/reminder_plan.h"

#include "l10n/app_localizations.h"

namespace zorva {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The same holds for the list of the other days.
const QList<GoodDeed>& fridayGoodDeeds()
{
    static const QList<GoodDeed> list = {
        {&AppLocalizations::goodDeedKahf, &AppLocalizations::goodDeedKahfBody, GoodDeedTarget::kahf},
        {&AppLocalizations::goodDeedSalawat, &AppLocalizations::goodDeedSalawatBody, GoodDeedTarget::rosary},
        {&AppLocalizations::goodDeedResponseHour, &AppLocalizations::goodDeedResponseHourBody, GoodDeedTarget::none},
    };
    return list;
}

const QList<GoodDeed>& otherDayGoodDeeds()
{
    // Each entry needs a title, a body and a target, in that order. Title and body have the same
    // form, so a swapped pair could compile unnoticed. Deeds without a target say so with `none`.
    static const QList<GoodDeed> list = {
        {&AppLocalizations::goodDeedCharity, &AppLocalizations::goodDeedCharityBody, GoodDeedTarget::none},
        {&AppLocalizations::goodDeedParents, &AppLocalizations::goodDeedParentsBody, GoodDeedTarget::none},
        {&AppLocalizations::goodDeedFamilyTies, &AppLocalizations::goodDeedFamilyTiesBody, GoodDeedTarget::none},
        {&AppLocalizations::goodDeedForgiveness, &AppLocalizations::goodDeedForgivenessBody, GoodDeedTarget::rosary},
        {&AppLocalizations::goodDeedQuran, &AppLocalizations::goodDeedQuranBody, GoodDeedTarget::quran},
        {&AppLocalizations::goodDeedMorningAdhkar, &AppLocalizations::goodDeedMorningAdhkarBody, GoodDeedTarget::morningAdhkar},
        {&AppLocalizations::goodDeedEveningAdhkar, &AppLocalizations::goodDeedEveningAdhkarBody, GoodDeedTarget::eveningAdhkar},
        {&AppLocalizations::goodDeedClearHarm, &AppLocalizations::goodDeedClearHarmBody, GoodDeedTarget::none},
        {&AppLocalizations::goodDeedKindWord, &AppLocalizations::goodDeedKindWordBody, GoodDeedTarget::none},
        {&AppLocalizations::goodDeedGreeting, &AppLocalizations::goodDeedGreetingBody, GoodDeedTarget::none},
        {&AppLocalizations::goodDeedPrayForOthers, &AppLocalizations::goodDeedPrayForOthersBody, GoodDeedTarget::none},
        {&AppLocalizations::goodDeedVisitSick, &AppLocalizations::goodDeedVisitSickBody, GoodDeedTarget::none},
        {&AppLocalizations::goodDeedWater, &AppLocalizations::goodDeedWaterBody, GoodDeedTarget::none},
        {&AppLocalizations::goodDeedBook, &AppLocalizations::goodDeedBookBody, GoodDeedTarget::none},
    };
    return list;
}

} // namespace zorva
