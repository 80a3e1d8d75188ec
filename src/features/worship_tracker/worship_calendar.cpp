/*
 * Turns the Hijri calendar content into fast rules and no-fast days, and answers from them which
 * fasts apply to a Gregorian date. of() builds the calendar once; contextFor() and whiteDaysOf()
 * then read it without changing it. Both get their date conversion from the WorshipHijri passed in
 * and give a result without fasts when it yields no Hijri date.
 */
#include "features/worship_tracker/worship_calendar.h"

#include "features/prayer_times/app_hijri.h"

#include <algorithm>

namespace zorva {

WorshipHijri WorshipHijri::of(const AppHijri& hijri)
{
    // Both functions hold a reference to `hijri`, so it must outlive the returned object and its
    // copies.
    return WorshipHijri{[&hijri](const QDate& date) { return hijri.fromDate(date); },
                        [&hijri](int y, int m, int d) { return hijri.toGregorian(y, m, d); }};
}

const WorshipCalendar& WorshipCalendar::empty()
{
    static const WorshipCalendar none;
    return none;
}

WorshipCalendar WorshipCalendar::of(const HijriCalendarData& data)
{
    WorshipCalendar c;
    c.rules = data.fastRules;
    // An occasion becomes a rule only if it is a fast and has an id, since kindOf() tells the
    // kinds apart by id.
    for (const IslamicOccasion& occasion : data.occasions)
        if (occasion.type == u"fast" && !occasion.id.isEmpty())
            c.rules.append(HijriFastRule::ofOccasion(occasion));
    for (const HijriNoFastDay& day : data.noFastDays)
        c.noFastDays.insert({day.month, day.day});
    return c;
}

WorshipFastKind WorshipCalendar::kindOf(const QString& ruleId, const QDate& date)
{
    // Any day other than Monday counts as Thursday here, so the date must already have matched the
    // rule.
    if (ruleId == u"mon_thu")
        return date.dayOfWeek() == Qt::Monday ? WorshipFastKind::monday : WorshipFastKind::thursday;
    if (ruleId == u"white_days")
        return WorshipFastKind::whiteDay;
    if (ruleId == u"arafah")
        return WorshipFastKind::arafah;
    if (ruleId == u"ashura")
        return WorshipFastKind::ashura;
    if (ruleId == u"tasua")
        return WorshipFastKind::tasua;
    if (ruleId == u"shawwal")
        return WorshipFastKind::shawwal;
    if (ruleId == u"dhul_hijjah")
        return WorshipFastKind::dhulHijjah;
    return WorshipFastKind::other;
}

WorshipDayContext WorshipCalendar::contextFor(const QDate& date, bool arabic, const WorshipHijri& hijri) const
{
    WorshipDayContext context;
    context.date = date;
    const std::optional<HijriDate> h = hijri.fromDate ? hijri.fromDate(date) : std::nullopt;
    if (!h)
        return context;
    context.ramadan = h->month == 9;
    // On such a day the flag is set and the list of fasts stays empty, whatever the rules say.
    context.noFastDay = noFastDays.count({h->month, h->day}) > 0;
    if (context.noFastDay)
        return context;
    const int weekday = date.dayOfWeek();
    for (const HijriFastRule& rule : rules) {
        if (!rule.matches(h->day, h->month, weekday))
            continue;
        const QString label = arabic || rule.nameEn.isEmpty() ? rule.nameAr : rule.nameEn;
        context.fasts.append(WorshipFast{kindOf(rule.id, date), h->day, label});
    }
    // The stable sort keeps fasts of equal rank in the order of the rules.
    std::stable_sort(context.fasts.begin(), context.fasts.end(),
                     [](const WorshipFast& a, const WorshipFast& b) { return a.rank() < b.rank(); });
    return context;
}

QList<QDate> WorshipCalendar::whiteDaysOf(const QDate& date, const WorshipHijri& hijri) const
{
    QList<QDate> out;
    const std::optional<HijriDate> h = hijri.fromDate ? hijri.fromDate(date) : std::nullopt;
    if (!h || h->month == 9 || !hijri.toGregorian)
        return out;
    const auto rule = std::find_if(rules.begin(), rules.end(),
                                   [](const HijriFastRule& r) { return r.id == u"white_days"; });
    if (rule == rules.end())
        return out;
    // Listed days win over the range. Without them a range of 13 to 15 gives 13, 14 and 15, and a
    // range whose start is above its end gives none.
    QList<int> days = rule->days.values();
    if (days.isEmpty())
        for (int d = rule->dayFrom; d <= rule->dayTo; ++d)
            days.append(d);
    std::sort(days.begin(), days.end());
    for (int day : days) {
        if (noFastDays.count({h->month, day}))
            continue;
        if (const std::optional<QDate> g = hijri.toGregorian(h->year, h->month, day))
            out.append(*g);
    }
    return out;
}

} // namespace zorva
