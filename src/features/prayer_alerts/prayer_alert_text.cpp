/*
 * Puts a due alert into words and ranks alerts that fall due at the same moment. prayerAlertText
 * takes the name from prayerAlertName, fills it into the title of the alert's kind and adds a body
 * with the minutes or the clock time where the kind has one. The wording comes from the catalogue
 * passed in, while `languageCode` decides just the digits and the clock format, so a caller has to
 * pass two that match.
 */
#include "features/prayer_alerts/prayer_alert_text.h"

#include "features/prayer_times/prayer_format.h"
#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"

#include <algorithm>

namespace zorva {

int prayerAlertRank(PrayerAlertKind kind)
{
    switch (kind) {
    case PrayerAlertKind::adhan: return 0;
    case PrayerAlertKind::iqamah: return 1;
    case PrayerAlertKind::preAdhan: return 2;
    case PrayerAlertKind::marker: return 3;
    case PrayerAlertKind::asrIkhtiyar: return 4;
    case PrayerAlertKind::windowEnd: return 5;
    case PrayerAlertKind::postAdhan: return 6;
    }
    // Reached by a value outside the enum, which then sorts behind the known kinds.
    return 7;
}

bool rankAlerts(const PrayerAlert& a, const PrayerAlert& b)
{
    // Strictly less, as the standard sort requires: two alerts of one kind compare as equal in
    // both directions.
    return prayerAlertRank(a.kind) < prayerAlertRank(b.kind);
}

void sortByRank(std::vector<PrayerAlert>& alerts)
{
    std::stable_sort(alerts.begin(), alerts.end(), rankAlerts);
}

QString prayerAlertName(const AppLocalizations& l10n, PrayerEvent event, bool friday)
{
    return l10n.prayerFullName(event == PrayerEvent::dhuhr && friday ? QStringLiteral("jumua") : toName(event));
}

PrayerAlertText prayerAlertText(const AppLocalizations& l10n, const PrayerAlert& alert, const QString& languageCode)
{
    const QString name = prayerAlertName(l10n, alert.event, alert.friday());
    const int n = alert.n;
    // Applied to bodies that contain a number of minutes; bodies without one are returned as they
    // are.
    const auto shaped = [&languageCode](const QString& text) {
        return languageCode == QLatin1String("ar") ? shapeArabicDigits(text) : text;
    };
    const auto named = [&name](const QString& text) { return fillIn(text, {{u"name", name}}); };
    switch (alert.kind) {
    case PrayerAlertKind::adhan: return {named(l10n.alertAdhanTitle()), l10n.alertAdhanBody()};
    case PrayerAlertKind::preAdhan: return {named(l10n.alertPreAdhanTitle()), shaped(l10n.alertPreAdhanBody(n))};
    case PrayerAlertKind::postAdhan: return {named(l10n.alertPostAdhanTitle()), shaped(l10n.alertPostAdhanBody(n))};
    case PrayerAlertKind::iqamah: return {named(l10n.alertIqamahTitle()), l10n.alertIqamahBody()};
    case PrayerAlertKind::windowEnd: return {named(l10n.alertWindowEndTitle()), shaped(l10n.alertWindowEndBody(n))};
    case PrayerAlertKind::asrIkhtiyar: return {l10n.alertAsrIkhtiyarTitle(), shaped(l10n.alertAsrIkhtiyarBody(n))};
    case PrayerAlertKind::marker:
        // A marker has no title text of its own: its name is the title, and the body gives the
        // time.
        return {name, fillIn(l10n.alertMarkerBody(), {{u"clock", formatClock(alert.time, languageCode)}})};
    }
    // An empty title and body for a value outside the enum.
    return {};
}

} // namespace zorva
