/*
 * Converts between dates and their text keys and measures distances between days. The longest run
 * builds on the parser: keys become day numbers, which are sorted, stripped of duplicates and
 * scanned once.
 */
#include "utils/day_key.h"

#include <QRegularExpression>

#include <algorithm>

namespace zorva {

QString dayKey(const QDate& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

std::optional<QDate> dayOf(const QString& key)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})$)"));
    const QRegularExpressionMatch match = pattern.match(key);
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern checks only the shape; QDate rejects impossible days, so 2023-02-29 gives
    // nothing while 2024-02-29 passes.
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

int daysBetween(const QDate& a, const QDate& b)
{
    return int(a.daysTo(b));
}

int longestDayRun(const std::vector<QString>& keys)
{
    std::vector<qint64> days;
    for (const QString& key : keys) {
        if (const std::optional<QDate> date = dayOf(key))
            days.push_back(date->toJulianDay());
    }
    std::sort(days.begin(), days.end());
    // unique drops only neighbouring duplicates, so it needs the sort. A leftover duplicate would
    // reset the run.
    days.erase(std::unique(days.begin(), days.end()), days.end());
    int best = 0;
    int run = 0;
    for (size_t i = 0; i < days.size(); ++i) {
        // Days 5, 6, 7, 9 give runs 1, 2, 3, 1, so best is 3.
        run = i > 0 && days[i] == days[i - 1] + 1 ? run + 1 : 1;
        best = std::max(best, run);
    }
    return best;
}

} // namespace zorva
