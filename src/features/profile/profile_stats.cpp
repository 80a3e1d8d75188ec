/*
 * Counts adhkar cards, records the last day each adhkar set was finished, and gathers the headline
 * figures from three tool-data sections. Both writers fix the active profile first, then give
 * updateToolData a transform that edits the stored section, and turn a failure into a log line.
 * Reading lets errors through instead. Stored stats values pass through adhkarSaidOf or setDays
 * before use, so malformed data is dropped on reading, updating and merging alike.
 */
#include "features/profile/profile_stats.h"

#include "base/async.h"
#include "base/log.h"
#include "features/khatmah/khatmah_counts.h"
#include "features/mushaf/reading_log.h"
#include "features/tasbih/tasbih_counts.h"
#include "profiles/profile_manager.h"
#include "utils/day_key.h"

#include <QRegularExpression>

#include <map>

namespace zorva::ProfileStats {

namespace {

bool isDayText(const std::string& text)
{
    // Checks the shape only, not the calendar. The fixed width with the year first is what lets
    // mergeSetDays compare days as plain text.
    static const QRegularExpression pattern(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    return pattern.match(fromStd(text)).hasMatch();
}

qint64 adhkarSaidOf(const Json& section)
{
    // A missing or malformed counter, or one below 1, counts as 0: with -3 stored, the next card
    // writes 1.
    const qint64 value = jsonInt(section, "adhkarSaid").value_or(0);
    return value >= 1 ? value : 0;
}

} // namespace

QCoro::Task<> addAdhkarSaid(ProfileManager& manager, QDateTime now)
{
    // The profile is taken once, so both writes below go to the same one even if another becomes
    // active during the wait.
    const std::optional<ProfileModel> active = manager.activeProfile();
    if (!active)
        co_return;
    // Named outside the co_await: GCC 12 destroys a lambda temporary there twice.
    const ProfileManager::Transform counter = [](Json section) {
        section["adhkarSaid"] = adhkarSaidOf(section) + 1;
        return section;
    };
    std::exception_ptr failure;
    try {
        QCoro::Task<> counted = manager.updateToolData(active->id, kSection, counter);
        co_await std::move(counted);
        co_await ReadingLog::recordAdhkar(manager, active->id, now);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        logLine(QStringLiteral("profile stats: an adhkar card not counted: ") + errorText(failure));
}

QCoro::Task<> markSetCompleted(ProfileManager& manager, QString setId, QDateTime time)
{
    const std::optional<ProfileModel> active = manager.activeProfile();
    if (!active || setId.isEmpty())
        co_return;
    // The day is the local one: 23:30 UTC on 4 March 2024 is stored as 2024-03-05 where local time
    // is two hours ahead.
    const std::string day = toStd(dayKey(time.toLocalTime().date()));
    const ProfileManager::Transform mark = [setId, day](Json section) {
        // Going through setDays drops malformed entries, and days stored as JSON text become an
        // object with the next mark.
        Json days = setDays(section.is_object() && section.contains("adhkarSets") ? section["adhkarSets"] : Json());
        days[toStd(setId)] = day;
        section["adhkarSets"] = days;
        return section;
    };
    std::exception_ptr failure;
    try {
        QCoro::Task<> marked = manager.updateToolData(active->id, kSection, mark);
        co_await std::move(marked);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        logLine(QStringLiteral("profile stats: an adhkar set not marked finished: ") + errorText(failure));
}

QCoro::Task<ProfileCounts> read(ProfileManager& manager, QString profileId)
{
    ProfileCounts counts;
    // The reads run one after the other and nothing is caught, so the first to fail ends the task
    // without partial counts.
    counts.khatmahs = co_await khatmahsCompletedOf(manager, profileId);
    counts.tasbih = tasbihLifetimeOf(co_await manager.readToolData(profileId, QStringLiteral("tasbih")));
    counts.adhkar = adhkarSaidOf(co_await manager.readToolData(profileId, kSection));
    co_return counts;
}

Json setDays(const Json& value)
{
    Json decoded = value;
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        decoded = text.empty() ? Json() : tryParseJson(QByteArray::fromStdString(text)).value_or(Json());
    }
    Json days = Json::object();
    if (!decoded.is_object())
        return days;
    for (const auto& [key, day] : decoded.items())
        if (day.is_string() && isDayText(day.get<std::string>()))
            days[key] = day;
    return days;
}

Json mergeSetDays(const Json& a, const Json& b)
{
    // QString orders by UTF-16 code units.
    std::map<QString, std::string> merged;
    const Json first = setDays(a);
    const Json second = setDays(b);
    for (const auto& [key, day] : first.items())
        merged[fromStd(key)] = day.get<std::string>();
    for (const auto& [key, day] : second.items()) {
        // Days compare as text: 2024-03-05 replaces 2024-03-01 for the same set, while a set found
        // on one side only is kept.
        const std::string later = day.get<std::string>();
        auto it = merged.find(fromStd(key));
        if (it == merged.end() || later > it->second)
            merged[fromStd(key)] = later;
    }
    Json result = Json::object();
    for (const auto& [key, day] : merged)
        result[toStd(key)] = day;
    return result;
}

} // namespace zorva::ProfileStats
