#pragma once
// The names the tracker shows for its prayers, sections, items, fasts and chips.

#include "features/worship_tracker/worship_models.h"

namespace zorva {

class AppLocalizations;

// Dhuhr on a Friday is the Friday prayer, unless the profile is female.
QString worshipPrayerName(const AppLocalizations& l10n, const QString& prayerId, const QDate& date, bool female);
QString worshipSectionTitle(const AppLocalizations& l10n, WorshipSection section, const QDate& date, bool female);
QString worshipFastLabel(const AppLocalizations& l10n, const WorshipFast& fast, bool arabic);
QString worshipItemTitle(const AppLocalizations& l10n, const QString& id, bool arabic, const QDate& date, bool female,
                         const WorshipDayContext* day = nullptr);
QString worshipChipLabel(const AppLocalizations& l10n, const QString& id, bool arabic, const QDate& date,
                         const WorshipDayContext* day, bool female);
// The labels of the second and later fasts of the day, distinct, joined by " · "; none below two fasts.
std::optional<QString> worshipSecondFast(const WorshipDayContext& day);

} // namespace zorva
