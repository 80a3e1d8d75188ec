#pragma once
// The figures of the profile window's reading statistics, derived from a
// profile's reading stats, adhkar days and tasbih days. Pure calculations: `now`
// is the caller's current local date-time, reduced to today where a date is needed.
//
// A reading day (for streaks and the month calendar) has at least one page; time
// credited without a page counts only in the 30-day series and the window's seconds.

#include "features/profile/quran_stats/reading_stats.h"

#include <QDateTime>
#include <QSet>

#include <map>
#include <optional>
#include <vector>

namespace zorva {

struct ReadingDayPoint {
    QDate day;
    int pages = 0;
    int seconds = 0;
    bool operator==(const ReadingDayPoint&) const = default;
};

struct ReadingWindow {
    int days = 1;  // the divisor for per-day averages
    qint64 pages = 0;
    qint64 seconds = 0;
    bool operator==(const ReadingWindow&) const = default;

    double pagesPerDay() const { return days > 0 ? double(pages) / days : 0.0; }
    double minutesPerDay() const { return days > 0 ? double(seconds) / 60.0 / days : 0.0; }
};

struct ActivitySummary {
    int longestRun = 0;
    double averagePerDay = 0.0;
    bool operator==(const ActivitySummary&) const = default;
};

namespace QuranStatsCalc {

// Totals of the `span` days up to today (all time without a span), divided over
// no more days than have passed since the first reading day.
ReadingWindow window(const ReadingStats& stats, const QDateTime& now, std::optional<int> span);
// Consecutive reading days up to today; a day with nothing read yet does not break it.
int currentStreak(const ReadingStats& stats, const QDateTime& now);
int longestStreak(const ReadingStats& stats);
// Exactly 30 days, oldest first, today last.
std::vector<ReadingDayPoint> lastDays(const ReadingStats& stats, const QDateTime& now);
// The point with the most pages (or seconds); the latest among equals; nothing when all are 0.
std::optional<ReadingDayPoint> bestDay(const std::vector<ReadingDayPoint>& points, bool byPages);
// Days until `pagesLeft` pages are read at the pace of the last 30 days.
std::optional<int> daysToFinish(const ReadingStats& stats, const QDateTime& now, int pagesLeft);
std::optional<QDate> firstMonth(const ReadingStats& stats);
// The day numbers of the month (any date in it) that are reading days.
QSet<int> readingDaysOf(const ReadingStats& stats, const QDate& month);
// Longest run of active days and the average count per calendar day from the
// first active day to today.
ActivitySummary daily(const std::map<QString, qint64>& counts, const QDateTime& now);
ActivitySummary adhkar(const std::map<QString, qint64>& adhkarDays, const QDateTime& now);
// `tapsPerDay`: the tasbih history's taps per day key.
ActivitySummary tasbih(const std::map<QString, qint64>& tapsPerDay, const QDateTime& now);
QDate back(const QDate& date, int days);

} // namespace QuranStatsCalc

// A rate as shown: whole from 10 up, else one decimal without a trailing ".0";
// in Arabic with Arabic-Indic digits and the Arabic decimal separator.
QString statsRate(bool arabic, double value);

} // namespace zorva
