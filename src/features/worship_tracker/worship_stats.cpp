/*
 * Turns a chronological list of day records into figures: an average completion share, prayer
 * counts with streaks, and wird streaks. worshipDueBy builds the test that the share and prayer
 * functions take to decide which items count, while worshipItemStats handles the last day itself.
 * Streaks follow list order, so dates missing from the list do not break them.
 */
#include "features/worship_tracker/worship_stats.h"

#include "utils/arabic_digits.h"

#include <algorithm>
#include <cmath>

namespace zorva {

WorshipDueTest worshipDueBy(const QDate& today, const std::vector<WorshipDayRecord>& days)
{
    WorshipDayLog todayLog;
    // Only the last record is checked, so today must come last; otherwise the log stays empty and
    // nothing is due today.
    if (!days.empty() && days.back().date == today)
        todayLog = days.back().logged;
    // Captures copies, so the returned test can outlive the list. Past items are due even when
    // unlogged; today's only once logged.
    return [today, todayLog](const QDate& date, const QString& id) {
        return date != today || worshipCount(todayLog, id) >= 1;
    };
}

std::optional<double> worshipGroupShare(const std::vector<WorshipDayRecord>& days,
                                        const std::function<bool(const WorshipPlanItem&)>& test,
                                        const WorshipDueTest& due)
{
    int count = 0;
    double sum = 0;
    for (const WorshipDayRecord& day : days)
        for (const WorshipPlanItem& item : worshipPlanItems(day.plan))
            if (test(item) && due(day.date, item.id)) {
                ++count;
                sum += item.share(worshipCount(day.logged, item.id));
            }
    // Separates "nothing was due" from a real share of 0 and avoids dividing by zero.
    if (count == 0)
        return std::nullopt;
    return sum / count;
}

WorshipPrayerStats worshipPrayerStats(const std::vector<WorshipDayRecord>& days, const WorshipDueTest& due)
{
    WorshipPrayerStats stats;
    for (size_t i = 0; i < days.size(); ++i) {
        const WorshipDayRecord& day = days[i];
        QStringList prayers;
        for (const WorshipPlanItem& item : worshipPlanItems(day.plan))
            if (item.kind == WorshipKind::prayer)
                prayers.append(item.id);
        // A day without planned prayers neither extends nor breaks the streak.
        if (prayers.isEmpty())
            continue;
        bool complete = true;
        for (const QString& id : prayers) {
            const bool logged = worshipCount(day.logged, id) > 0;
            // Completeness covers every planned prayer, due or not.
            complete = complete && logged;
            if (due(day.date, id)) {
                ++stats.due;
                if (logged)
                    ++stats.prayed;
            }
        }
        if (complete) {
            ++stats.currentStreak;
            stats.bestStreak = std::max(stats.bestStreak, stats.currentStreak);
        } else if (i + 1 != days.size()) {
            // Reached only before the last record: complete, complete, incomplete leaves a streak
            // of 2.
            stats.currentStreak = 0;
        }
    }
    return stats;
}

WorshipItemStats worshipItemStats(const std::vector<WorshipDayRecord>& days)
{
    WorshipItemStats stats;
    for (size_t i = 0; i < days.size(); ++i) {
        const WorshipDayRecord& day = days[i];
        std::optional<WorshipPlanItem> wird;
        for (const WorshipPlanItem& item : worshipPlanItems(day.plan))
            if (item.id == u"quran_wird")
                wird = item;
        if (!wird)
            continue;
        const bool done = worshipCount(day.logged, u"quran_wird"_qs) >= wird->target;
        // An unfinished last day is left out of days too, so 3 done of 3 stays 3 of 3.
        if (i + 1 == days.size() && !done)
            continue;
        ++stats.days;
        if (done) {
            ++stats.doneDays;
            ++stats.currentStreak;
            stats.bestStreak = std::max(stats.bestStreak, stats.currentStreak);
        } else {
            stats.currentStreak = 0;
        }
    }
    return stats;
}

// A share of 0.125 gives 12.5, shown as 13.
QString worshipPercent(bool arabic, double share)
{
    // std::round rounds halves away from zero.
    return arabicDigits(qint64(std::round(share * 100)), arabic);
}

} // namespace zorva
