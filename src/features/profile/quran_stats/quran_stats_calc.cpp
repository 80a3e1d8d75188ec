#include "features/profile/quran_stats/quran_stats_calc.h"

#include "utils/arabic_digits.h"
#include "utils/day_key.h"

#include <algorithm>
#include <cmath>

namespace zorva::QuranStatsCalc {

namespace {

QDate todayOf(const QDateTime& now)
{
    return now.toLocalTime().date();
}

DayReading readingOn(const ReadingStats& stats, const QDate& date)
{
    auto it = stats.days.find(dayKey(date));
    return it == stats.days.end() ? DayReading{} : it->second;
}

bool isReadingDay(const ReadingStats& stats, const QDate& date)
{
    return readingOn(stats, date).pages >= 1;
}

} // namespace

QDate back(const QDate& date, int days)
{
    return date.addDays(-days);
}

ReadingWindow window(const ReadingStats& stats, const QDateTime& now, std::optional<int> span)
{
    const QDate today = todayOf(now);
    const QDate first = stats.firstDay.value_or(today);
    const int sinceFirst = std::max(daysBetween(first, today) + 1, 1);
    if (!span)
        return ReadingWindow{sinceFirst, stats.totalPages, stats.totalSeconds};
    ReadingWindow result{std::min(*span, sinceFirst), 0, 0};
    for (int n = 0; n < *span; ++n) {
        const DayReading day = readingOn(stats, back(today, n));
        result.pages += day.pages;
        result.seconds += day.seconds;
    }
    return result;
}

int currentStreak(const ReadingStats& stats, const QDateTime& now)
{
    QDate day = todayOf(now);
    if (!isReadingDay(stats, day))
        day = back(day, 1);
    int count = 0;
    while (isReadingDay(stats, day)) {
        ++count;
        day = back(day, 1);
    }
    return count;
}

int longestStreak(const ReadingStats& stats)
{
    std::vector<QString> keys;
    for (const auto& [key, day] : stats.days) {
        if (day.pages >= 1)
            keys.push_back(key);
    }
    return std::max(stats.bestRun, longestDayRun(keys));
}

std::vector<ReadingDayPoint> lastDays(const ReadingStats& stats, const QDateTime& now)
{
    const QDate today = todayOf(now);
    std::vector<ReadingDayPoint> points;
    points.reserve(30);
    for (int n = 29; n >= 0; --n) {
        const QDate day = back(today, n);
        const DayReading reading = readingOn(stats, day);
        points.push_back(ReadingDayPoint{day, reading.pages, reading.seconds});
    }
    return points;
}

std::optional<ReadingDayPoint> bestDay(const std::vector<ReadingDayPoint>& points, bool byPages)
{
    std::optional<ReadingDayPoint> best;
    int bestValue = 0;
    for (const ReadingDayPoint& point : points) {
        const int value = byPages ? point.pages : point.seconds;
        if (value < 1 || (best && value < bestValue))
            continue;
        best = point;
        bestValue = value;
    }
    return best;
}

std::optional<int> daysToFinish(const ReadingStats& stats, const QDateTime& now, int pagesLeft)
{
    const double rate = window(stats, now, 30).pagesPerDay();
    if (!(rate > 0) || pagesLeft < 1)
        return std::nullopt;
    return std::max(int(std::ceil(pagesLeft / rate)), 1);
}

std::optional<QDate> firstMonth(const ReadingStats& stats)
{
    if (!stats.firstDay)
        return std::nullopt;
    return QDate(stats.firstDay->year(), stats.firstDay->month(), 1);
}

QSet<int> readingDaysOf(const ReadingStats& stats, const QDate& month)
{
    QSet<int> days;
    for (int i = 1; i <= month.daysInMonth(); ++i) {
        if (isReadingDay(stats, QDate(month.year(), month.month(), i)))
            days.insert(i);
    }
    return days;
}

ActivitySummary daily(const std::map<QString, qint64>& counts, const QDateTime& now)
{
    std::vector<QString> keys;
    std::optional<QDate> first;
    qint64 total = 0;
    for (const auto& [key, count] : counts) {
        keys.push_back(key);
        total += count;
        if (const std::optional<QDate> date = dayOf(key); date && (!first || *date < *first))
            first = date;
    }
    if (!first)
        return {};
    const int span = daysBetween(*first, todayOf(now));
    return ActivitySummary{longestDayRun(keys), double(total) / std::max(span + 1, 1)};
}

namespace {
std::map<QString, qint64> atLeast(const std::map<QString, qint64>& counts, qint64 minimum)
{
    std::map<QString, qint64> kept;
    for (const auto& [key, count] : counts) {
        if (count >= minimum)
            kept.emplace(key, count);
    }
    return kept;
}
} // namespace

ActivitySummary adhkar(const std::map<QString, qint64>& adhkarDays, const QDateTime& now)
{
    return daily(atLeast(adhkarDays, 1), now);
}

ActivitySummary tasbih(const std::map<QString, qint64>& tapsPerDay, const QDateTime& now)
{
    std::map<QString, qint64> days;
    for (const auto& [key, taps] : atLeast(tapsPerDay, 1)) {
        if (dayOf(key))
            days.emplace(key, taps);
    }
    return daily(days, now);
}

} // namespace zorva::QuranStatsCalc

namespace zorva {

QString statsRate(bool arabic, double value)
{
    QString text;
    if (value >= 10) {
        text = QString::number(qint64(std::round(value)));
    } else {
        text = QString::number(value, 'f', 1);
        if (text.endsWith(QStringLiteral(".0")))
            text.chop(2);
    }
    if (!arabic)
        return text;
    return shapeArabicDigits(text).replace(QLatin1Char('.'), QChar(0x066B));
}

} // namespace zorva
