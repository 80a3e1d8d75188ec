#include "features/profile/quran_stats/quran_stats_record.h"

#include "base/async.h"
#include "base/log.h"
#include "features/mushaf/reading_log.h"
#include "features/tasbih/tasbih_counts.h"
#include "profiles/profile_manager.h"

namespace zorva {

QCoro::Task<QuranStatsRecord> QuranStatsRecord::read(ProfileManager& manager, QString profileId)
{
    std::exception_ptr failure;
    QuranStatsRecord record;
    try {
        const ReadingLedger ledger = co_await ReadingLog::ledger(manager, profileId);
        const Json tasbih = co_await manager.readToolData(profileId, QStringLiteral("tasbih"));
        record.tasbihDays =
            tasbihTapsPerDay(tasbih.is_object() && tasbih.contains("history") ? tasbih["history"] : Json());
        record.stats = readingStatsOf(ledger);
        record.adhkarDays = ledger.adhkarDays;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logLine(QStringLiteral("profile stats: reading statistics not read: ") + errorText(failure));
        logThrownType(QStringLiteral("profile stats"), failure);
        std::rethrow_exception(failure);
    }
    co_return record;
}

} // namespace zorva
