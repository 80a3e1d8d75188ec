/*
 * Stores each profile's marks as JSON, a "years" object whose entries map day numbers to true for
 * fasted or false for owed, and expands a year's marks into a dated list of days. Every read and
 * write waits its turn in one queue, so a read sees the writes queued before it. Changes are
 * applied by a transform to the section as stored at that moment, which leaves its other keys
 * alone. Without an active profile, reads give empty results and writes do nothing.
 */
#include "features/ramadan_qada/ramadan_qada_store.h"

#include "features/prayer_times/app_hijri.h"
#include "profiles/profile_tool_data.h"
#include "utils/serial_queue.h"

#include <algorithm>

namespace zorva {

namespace {

constexpr int kQadaRamadanMonth = 9;

// One queue for the whole process, because each screen has a store of its own and their operations
// must still not overlap.
SerialQueue& qadaWritingChain()
{
    static SerialQueue chain;
    return chain;
}

std::optional<int> qadaDecimalKey(const std::string& key)
{
    // Nine digits at most keeps the value within a 32-bit int, so std::stoi cannot throw. Signs
    // and spaces are refused, but leading zeros pass: "06" gives 6.
    if (key.empty() || key.size() > 9 || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(key);
}

// A missing "years", or one that is not an object, counts as no years.
Json qadaYearsOf(const Json& section)
{
    const auto found = section.find("years");
    return found != section.end() && found->is_object() ? *found : Json::object();
}

} // namespace

Json RamadanQadaRecord::toJson() const
{
    Json out = Json::object();
    for (const auto& [day, fasted] : days)
        out[std::to_string(day)] = fasted;
    return out;
}

// Bad entries are dropped one by one and the rest kept: "31": true and "5": "yes" are both
// skipped.
RamadanQadaRecord RamadanQadaRecord::fromJson(int year, const Json& json)
{
    RamadanQadaRecord record{year, {}};
    if (!json.is_object())
        return record;
    for (const auto& [key, value] : json.items()) {
        const std::optional<int> day = qadaDecimalKey(key);
        if (!day || *day < 1 || *day > 30 || !value.is_boolean())
            continue;
        // Going through withDay keeps one entry per day even when two keys mean the same number,
        // such as "6" and "06"; the one read last wins.
        record = record.withDay(*day, value.get<bool>());
    }
    return record;
}

// Leaves this record unchanged. A day already marked is overwritten in place and a new one goes to
// the end, so the entries are not necessarily in day order.
RamadanQadaRecord RamadanQadaRecord::withDay(int day, bool fasted) const
{
    RamadanQadaRecord copy = *this;
    for (auto& entry : copy.days) {
        if (entry.first == day) {
            entry.second = fasted;
            return copy;
        }
    }
    copy.days.emplace_back(day, fasted);
    return copy;
}

// An empty result means the day was never marked, which the caller must tell apart from false, an
// owed day.
std::optional<bool> RamadanQadaRecord::marked(int day) const
{
    for (const auto& [d, fasted] : days) {
        if (d == day)
            return fasted;
    }
    return std::nullopt;
}

int RamadanQadaStore::currentYear(const AppHijri& hijri, const QDate& today)
{
    const std::optional<HijriDate> date = hijri.fromDate(today);
    if (!date)
        return 0;
    // Until Ramadan begins, the latest one is last year's: month 8 of 1446 gives 1445, while
    // months 9 to 12 give 1446.
    return date->month < kQadaRamadanMonth ? date->year - 1 : date->year;
}

QCoro::Task<RamadanQadaRecord> RamadanQadaStore::current(QDateTime now)
{
    const int year = currentYear(m_hijri, now.date());
    ProfileToolData& profiles = m_profiles;
    // The body may wait in the queue, so it captures the profiles and the year but not the store
    // itself.
    std::function<QCoro::Task<RamadanQadaRecord>()> body = [&profiles, year]() -> QCoro::Task<RamadanQadaRecord> {
        // Read once the body's turn comes, then used for both the read and the write, so a profile
        // switch in between cannot send one profile's year to another.
        const std::optional<QString> id = profiles.activeId();
        if (!id)
            co_return RamadanQadaRecord{year, {}};
        const Json section = co_await profiles.readToolData(*id, kSection);
        const Json years = qadaYearsOf(section);
        const std::string key = std::to_string(year);
        // The first look at a Ramadan stores an empty entry for it, so that it appears in the
        // history in later years even if no day was marked.
        if (!years.contains(key)) {
            ProfileToolData::Transform transform = [key](Json stored) {
                Json storedYears = qadaYearsOf(stored);
                // Checked again on the section being written, so that marks which arrived after
                // the read above are not replaced by an empty object.
                if (!storedYears.contains(key))
                    storedYears[key] = Json::object();
                stored["years"] = std::move(storedYears);
                return stored;
            };
            co_await profiles.updateToolData(*id, kSection, std::move(transform));
            co_return RamadanQadaRecord{year, {}};
        }
        co_return RamadanQadaRecord::fromJson(year, years[key]);
    };
    // Held in a variable first: GCC 12 loses parts of a value handed straight on by co_return co_await.
    RamadanQadaRecord out = co_await qadaWritingChain().run(std::move(body));
    co_return out;
}

QCoro::Task<RamadanQadaRecord> RamadanQadaStore::record(int year)
{
    ProfileToolData& profiles = m_profiles;
    std::function<QCoro::Task<RamadanQadaRecord>()> body = [&profiles, year]() -> QCoro::Task<RamadanQadaRecord> {
        const std::optional<QString> id = profiles.activeId();
        if (!id)
            co_return RamadanQadaRecord{year, {}};
        const Json years = qadaYearsOf(co_await profiles.readToolData(*id, kSection));
        const std::string key = std::to_string(year);
        // A year that is not stored becomes a null Json, which fromJson turns into a record
        // without marks. Unlike current(), this does not create the year.
        co_return RamadanQadaRecord::fromJson(year, years.contains(key) ? years[key] : Json());
    };
    RamadanQadaRecord out = co_await qadaWritingChain().run(std::move(body));
    co_return out;
}

QCoro::Task<QList<RamadanQadaRecord>> RamadanQadaStore::history(QDateTime now)
{
    const int current = currentYear(m_hijri, now.date());
    ProfileToolData& profiles = m_profiles;
    std::function<QCoro::Task<QList<RamadanQadaRecord>>()> body =
        [&profiles, current]() -> QCoro::Task<QList<RamadanQadaRecord>> {
        QList<RamadanQadaRecord> out;
        const std::optional<QString> id = profiles.activeId();
        if (!id)
            co_return out;
        const Json years = qadaYearsOf(co_await profiles.readToolData(*id, kSection));
        for (const auto& [key, value] : years.items()) {
            const std::optional<int> year = qadaDecimalKey(key);
            if (year && *year < current)
                out.append(RamadanQadaRecord::fromJson(*year, value));
        }
        // Newest first, compared as numbers, since the keys are text and would put "999" after
        // "1445".
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.year > b.year; });
        co_return out;
    };
    QList<RamadanQadaRecord> past = co_await qadaWritingChain().run(std::move(body));
    co_return past;
}

QCoro::Task<> RamadanQadaStore::setFasted(int year, int day, bool fasted)
{
    ProfileToolData& profiles = m_profiles;
    std::function<QCoro::Task<>()> body = [&profiles, year, day, fasted]() -> QCoro::Task<> {
        const std::optional<QString> id = profiles.activeId();
        if (!id)
            co_return;
        ProfileToolData::Transform transform = [year, day, fasted](Json stored) {
            Json years = qadaYearsOf(stored);
            const std::string key = std::to_string(year);
            const RamadanQadaRecord record =
                RamadanQadaRecord::fromJson(year, years.contains(key) ? years[key] : Json());
            // The record is rebuilt from the stored marks, so one day changes and the other valid
            // ones stay: {"6": false} with day 3 owed becomes {"6": false, "3": false}. Entries
            // that fromJson skips are not written back.
            years[key] = record.withDay(day, fasted).toJson();
            stored["years"] = std::move(years);
            return stored;
        };
        co_await profiles.updateToolData(*id, kSection, std::move(transform));
    };
    co_await qadaWritingChain().run(std::move(body));
}

QList<RamadanQadaDay> RamadanQadaStore::daysFor(const AppHijri& hijri, const RamadanQadaRecord& record)
{
    QList<RamadanQadaDay> out;
    const std::optional<int> length = hijri.daysInMonth(record.year, kQadaRamadanMonth);
    if (!length)
        return out;
    for (int day = 1; day <= *length; ++day) {
        const std::optional<QDate> date = hijri.toGregorian(record.year, kQadaRamadanMonth, day);
        // One date that cannot be converted empties the whole list, so callers never get a month
        // with days missing.
        if (!date)
            return {};
        // A day without a mark counts as fasted. The loop ends at the month's real length, so a
        // stored mark for day 30 is ignored in a year of 29 days.
        out.append({day, *date, record.marked(day).value_or(true)});
    }
    return out;
}

} // namespace zorva
