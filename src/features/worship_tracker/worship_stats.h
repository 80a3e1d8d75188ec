#pragma once
// Streaks and completion shares over a run of days, oldest first, the last
// being today; what the figures and week cards show. Pure functions.

#include "features/worship_tracker/worship_models.h"

#include <functional>

namespace zorva {

struct WorshipPrayerStats {
    int due = 0;
    int prayed = 0;
    int currentStreak = 0;
    int bestStreak = 0;
    bool operator==(const WorshipPrayerStats&) const = default;
};

struct WorshipItemStats {
    int days = 0;
    int doneDays = 0;
    int currentStreak = 0;
    int bestStreak = 0;
    bool operator==(const WorshipItemStats&) const = default;
};

struct WorshipGroupShare {
    QString label;
    double share = 0;
    bool operator==(const WorshipGroupShare&) const = default;
};

struct WorshipFigures {
    QDate start;
    WorshipPrayerStats prayers;
    std::optional<WorshipItemStats> portion;
    QList<WorshipGroupShare> groups;
    int excusedDays = 0;
    bool operator==(const WorshipFigures&) const = default;
};

struct WorshipDayRecord {
    QDate date;
    WorshipDayLog logged;
    WorshipPlan plan;
};

using WorshipDueTest = std::function<bool(const QDate&, const QString&)>;

WorshipDueTest worshipDueBy(const QDate& today, const std::vector<WorshipDayRecord>& days);
std::optional<double> worshipGroupShare(const std::vector<WorshipDayRecord>& days,
                                        const std::function<bool(const WorshipPlanItem&)>& test,
                                        const WorshipDueTest& due);
WorshipPrayerStats worshipPrayerStats(const std::vector<WorshipDayRecord>& days, const WorshipDueTest& due);
WorshipItemStats worshipItemStats(const std::vector<WorshipDayRecord>& days);
// The share as a whole percent number (halves away from zero), in Arabic-Indic digits when asked.
QString worshipPercent(bool arabic, double share);

} // namespace zorva
