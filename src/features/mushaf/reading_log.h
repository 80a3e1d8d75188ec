#pragma once
// The reading log as the profile statistics read it: the "readingLog" tool-data
// section of a profile (pages shown per day, reading seconds per day and per part
// of the day, carried totals, best run, first day, adhkar said per day, and the
// account's copy under "phone"), decoded into a ledger and its statistics, and
// the adhkar counter that adds to it.
//
// The section is lenient on input: malformed values read as absent or 0 and never
// raise. The mushaf screen's page recording writes the rest of the section.

#include "features/profile/quran_stats/reading_stats.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QDateTime>

#include <array>
#include <map>
#include <optional>

namespace zorva {

class ProfileManager;

// The compact record of the reading statistics that account sync exchanges, and
// its codec: {"v", "d": day → [seconds, pages], "h", "c", "f", "b", "ad"}.
namespace QuranStatsRecordFormat {
// The profile's own record, from its section.
Json own(const Json& section);
// Per day and per counter the larger value; the earlier valid first day.
Json merge(const Json& a, const Json& b);
// A copy of the section's "phone" object, or an empty object.
Json phoneOf(const Json& section);
} // namespace QuranStatsRecordFormat

struct ReadingLedger {
    std::map<QString, qint64> pagesByDay;
    std::map<QString, qint64> secondsByDay;
    std::array<qint64, 5> parts{};
    qint64 carryPages = 0;
    qint64 carrySeconds = 0;
    std::optional<QString> first;
    qint64 best = 0;
    std::map<QString, qint64> adhkarDays;

    // The ledger of the merge of the section's phone copy and its own record.
    static ReadingLedger fromData(const Json& section);
    qint64 ownPages() const;
    qint64 ownSeconds() const;
    bool isEmpty() const;
};

// The statistics of a ledger: the valid days with their pages and seconds, the
// day-part totals, the totals with the carried ones, the first day and the best run.
ReadingStats readingStatsOf(const ReadingLedger& ledger);

namespace ReadingLog {
inline const QString kSection = QStringLiteral("readingLog");
// Adhkar days older than this many days leave the log at the next count.
inline constexpr int kWindowDays = 400;

// The profile's ledger, read from its tool data. A failed read fails the task.
QCoro::Task<ReadingLedger> ledger(ProfileManager& manager, QString profileId);
// One more adhkar card said on the day of `time`; days before the window are dropped.
QCoro::Task<> recordAdhkar(ProfileManager& manager, QString profileId, QDateTime time);
} // namespace ReadingLog

} // namespace zorva
