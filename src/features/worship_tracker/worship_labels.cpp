/*
 * Turns section values, item ids and fasts into the text shown for them, with wording taken from
 * AppLocalizations. Every prayer name goes through worshipPrayerName, so the Friday rule holds
 * alike in section titles, item titles and chips. Chips either fill a prayer name into a short
 * pattern or fall back to the item title, and that title in turn uses worshipFastLabel for a
 * voluntary fast. Ids are matched as literal text, so they must stay the same as those listed by
 * worshipSectionIds.
 */
#include "features/worship_tracker/worship_labels.h"

#include "base/detail_joiner.h"
#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"

namespace zorva {

QString worshipPrayerName(const AppLocalizations& l10n, const QString& prayerId, const QDate& date, bool female)
{
    // The weekday comes from `date`, so callers pass the day being shown. An invalid date has
    // weekday 0 and keeps the ordinary name.
    if (prayerId == u"dhuhr" && date.dayOfWeek() == Qt::Friday && !female)
        return l10n.prayerName(u"jumua");
    return l10n.prayerName(prayerId);
}

QString worshipSectionTitle(const AppLocalizations& l10n, WorshipSection section, const QDate& date, bool female)
{
    switch (section) {
    case WorshipSection::fast:
        return l10n.worshipSectionFast();
    case WorshipSection::fajr:
    case WorshipSection::dhuhr:
    case WorshipSection::asr:
    case WorshipSection::maghrib:
    case WorshipSection::isha:
        // For these five sections toName gives exactly the prayer id, so the section name can
        // stand in for one.
        return worshipPrayerName(l10n, toName(section), date, female);
    case WorshipSection::morningAdhkar:
        return l10n.worshipSectionMorning();
    case WorshipSection::duha:
        return l10n.worshipSectionDuha();
    case WorshipSection::eveningAdhkar:
        return l10n.worshipSectionEvening();
    case WorshipSection::night:
        return l10n.worshipSectionNight();
    case WorshipSection::quran:
        return l10n.worshipSectionQuran();
    case WorshipSection::mine:
        break;
    }
    return l10n.worshipSectionMine();
}

QString worshipFastLabel(const AppLocalizations& l10n, const WorshipFast& fast, bool arabic)
{
    switch (fast.kind) {
    case WorshipFastKind::monday:
        return l10n.worshipFastMonday();
    case WorshipFastKind::thursday:
        return l10n.worshipFastThursday();
    case WorshipFastKind::whiteDay:
        // The localized text carries an {n} placeholder; a hijriDay of 14 is put there in the
        // digits that `arabic` selects.
        return l10n.worshipFastWhiteDay().replace(u"{n}"_qs, arabicDigits(fast.hijriDay, arabic));
    case WorshipFastKind::arafah:
        return l10n.worshipFastArafah();
    case WorshipFastKind::ashura:
        return l10n.worshipFastAshura();
    case WorshipFastKind::tasua:
        return l10n.worshipFastTasua();
    case WorshipFastKind::shawwal:
        return l10n.worshipFastShawwal();
    case WorshipFastKind::dhulHijjah:
        return l10n.worshipFastDhulHijjah();
    case WorshipFastKind::other:
        break;
    }
    // Only the kind `other` gets here, and it shows the text the fast itself carries.
    return fast.label;
}

QString worshipItemTitle(const AppLocalizations& l10n, const QString& id, bool arabic, const QDate& date, bool female,
                         const WorshipDayContext* day)
{
    if (WorshipIds::isPrayer(id))
        return worshipPrayerName(l10n, id, date, female);
    if (id == u"sunnah_fajr_before" || id == u"sunnah_dhuhr_before")
        return l10n.worshipItemSunnahBefore();
    if (id == u"sunnah_dhuhr_after" || id == u"sunnah_maghrib_after" || id == u"sunnah_isha_after")
        return l10n.worshipItemSunnahAfter();
    // The prefix alone is not enough: "adhkar_morning" has it too, but prayerOf finds no prayer
    // there and the id goes on to its own test below.
    if (id.startsWith(u"adhkar_") && WorshipIds::prayerOf(id))
        return l10n.worshipItemAdhkarAfter();
    if (id == u"adhkar_morning")
        return l10n.worshipSectionMorning();
    if (id == u"adhkar_evening")
        return l10n.worshipSectionEvening();
    if (id == u"duha")
        return l10n.worshipSectionDuha();
    if (id == u"qiyam")
        return l10n.worshipItemQiyam();
    if (id == u"witr")
        return l10n.worshipItemWitr();
    if (id == u"quran_wird")
        return l10n.worshipSectionQuran();
    if (id == u"fast_ramadan")
        return day ? l10n.worshipItemRamadanToday() : l10n.worshipItemRamadan();
    // Only the first fast names the item; worshipSecondFast covers the rest. The emptiness test
    // must come before first().
    if (id == u"fast_sunnah")
        return day && !day->fasts.isEmpty() ? worshipFastLabel(l10n, day->fasts.first(), arabic)
                                            : l10n.worshipItemVoluntaryFast();
    // An id that matched nothing, such as that of a custom worship, comes back unchanged.
    return id;
}

QString worshipChipLabel(const AppLocalizations& l10n, const QString& id, bool arabic, const QDate& date,
                         const WorshipDayContext* day, bool female)
{
    const std::optional<QString> prayer = WorshipIds::prayerOf(id);
    const QString p = prayer ? worshipPrayerName(l10n, *prayer, date, female) : QString();
    QString pattern;
    // These prayers have one sunnah item each, so the chip need not say before or after; dhuhr has
    // both and needs two patterns.
    if (id == u"sunnah_fajr_before" || id == u"sunnah_maghrib_after" || id == u"sunnah_isha_after")
        pattern = l10n.worshipChipSunnah();
    else if (id == u"sunnah_dhuhr_before")
        pattern = l10n.worshipChipBefore();
    else if (id == u"sunnah_dhuhr_after")
        pattern = l10n.worshipChipAfter();
    else if (id.startsWith(u"adhkar_") && prayer)
        return p;
    else
        return worshipItemTitle(l10n, id, arabic, date, female, day);
    return pattern.replace(u"{prayer}"_qs, p);
}

std::optional<QString> worshipSecondFast(const WorshipDayContext& day)
{
    if (day.fasts.size() < 2)
        return std::nullopt;
    QStringList labels;
    // Starts at 1 because the first fast is already the item's title.
    for (qsizetype i = 1; i < day.fasts.size(); ++i)
        if (!labels.contains(day.fasts[i].label))
            labels.append(day.fasts[i].label);
    return joinDetails(labels, !AppLocalizations::of().isEnglish());
}

} // namespace zorva
