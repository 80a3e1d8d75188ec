#pragma once
// The words of every alert kind (title and body, in Arabic or English), the name
// of a prayer or night marker, and the order of alerts that fall due together.
// The notice, the planned system notifications and the alert screens share them.

#include "features/prayer_alerts/prayer_alert.h"

#include <QString>

#include <vector>

namespace zorva {

class AppLocalizations;

struct PrayerAlertText {
    QString title;
    QString body;
    bool operator==(const PrayerAlertText&) const = default;
};

// The adhan leads, then the iqamah, the reminders before, the markers, the ends of time, the reminders after.
int prayerAlertRank(PrayerAlertKind kind);
// Comparator: true when `a` ranks strictly before `b`.
bool rankAlerts(const PrayerAlert& a, const PrayerAlert& b);
// Stable: alerts of the same rank keep their order.
void sortByRank(std::vector<PrayerAlert>& alerts);

// "Fajr Prayer" / "صلاة الفجر"; dhuhr on a Friday is the Jumu'ah prayer.
QString prayerAlertName(const AppLocalizations& l10n, PrayerEvent event, bool friday);
// English under the English catalogue, Arabic otherwise; digits shaped when `languageCode` is "ar".
PrayerAlertText prayerAlertText(const AppLocalizations& l10n, const PrayerAlert& alert, const QString& languageCode);

} // namespace zorva
