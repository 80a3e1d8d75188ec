/*
 * Counts a profile's completed khatmahs by parsing its whole stored section, so a wrongly typed
 * value fails the count instead of lowering it.
 */
#include "features/khatmah/khatmah_counts.h"

#include "profiles/profile_tool_data.h"

namespace zorva {

qint64 khatmahCompletedCount(const Json& section) { return KhatmahRecord::fromJson(section).completedCount(); }

QCoro::Task<qint64> khatmahsCompletedOf(ProfileToolData& profiles, QString profileId)
{
    const Json section = co_await profiles.readToolData(std::move(profileId), QStringLiteral("khatmahs"));
    co_return khatmahCompletedCount(section);
}

} // namespace zorva
