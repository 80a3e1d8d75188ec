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
#include <QList>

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
// A record from an account value (JSON text or an already decoded value): an
// empty object for empty text, text that is not JSON, or anything not an object.
Json decode(const Json& value);
// The JSON text to store in the account for this section, merged over what the
// account holds so an export never lowers an imported value; nothing when there
// is neither a phone copy nor anything read.
std::optional<QString> encode(const Json& section, const Json& accountValue);
// The JSON text of the merge of two account values; of keys the format does not
// use, only the second value's survive.
QString unite(const Json& first, const Json& second);
// Stores the imported record as the section's "phone" copy, or removes the copy
// when there is none; the caller writes the section.
void keepPhone(Json& section, const std::optional<Json>& record);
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
// Days older than this many days leave "days", "seconds" and "adhkarDays" at the
// next write; their pages and seconds move into the carried totals.
inline constexpr int kWindowDays = 400;

// Pages shown at `time`: one page, or the two of a spread. The time since the
// previous record is credited at once (at most 300 s per page then shown); the
// section is written only when a page is new for the day or the credited time
// has waited 30 s, so page turns rarely touch the disk. Completes with the write.
QCoro::Task<> record(ProfileManager& manager, QString profileId, QDateTime time, QList<int> pages);
// One more adhkar card said on the day of `time`; days before the window are dropped.
QCoro::Task<> recordAdhkar(ProfileManager& manager, QString profileId, QDateTime time);
// Writes the profile's credited reading time that no write has taken yet.
QCoro::Task<> flush(ProfileManager& manager, QString profileId);
// Writes the held reading time of every profile and waits for every write queued
// before: run when the application quits, so neither the last minutes read nor
// the last page turned before quitting is lost.
QCoro::Task<> flushAll(ProfileManager& manager);
// The profile's ledger after a flush; a failed flush is logged, and what is stored is read.
QCoro::Task<ReadingLedger> ledger(ProfileManager& manager, QString profileId);
// Day key to the number of pages in the profile's own "days" (not the account's copy).
QCoro::Task<std::map<QString, int>> pagesPerDay(ProfileManager& manager, QString profileId);
// Pages of the ledger on `day` and the six days before it.
QCoro::Task<int> pagesInLastDays(ProfileManager& manager, QString profileId, QDate day);

// The part of the day of a local time: 0 dawn (3-6), 1 morning (7-11), 2 afternoon
// (12-16), 3 evening (17-20), 4 night.
int dayPartOf(const QDateTime& time);
// Forgets the gap clocks and the held time, as a new launch starts without them.
void forgetMemory();
} // namespace ReadingLog

} // namespace zorva
