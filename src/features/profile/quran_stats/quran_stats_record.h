#pragma once
// Everything the reading statistics show of one profile, read at once: the
// statistics of its reading log, its tasbih taps per day and its adhkar per day.

#include "features/profile/quran_stats/reading_stats.h"

#include <QCoroTask>
#include <QString>

#include <map>

namespace zorva {

class ProfileManager;

struct QuranStatsRecord {
    ReadingStats stats;
    // Taps of the tasbih counter per day key.
    std::map<QString, qint64> tasbihDays;
    // Adhkar cards said per day key.
    std::map<QString, qint64> adhkarDays;

    // Reads the reading log and the tasbih history. A failure is logged with its
    // type and reaches the caller; nothing is kept, so a retry reads everything again.
    static QCoro::Task<QuranStatsRecord> read(ProfileManager& manager, QString profileId);
};

} // namespace zorva
