/*
 * Builds, cleans and merges the snapshot of khatmah progress: the days on which a wird was done,
 * and a percent with its time for each khatmah. Input in any shape goes through `read`, which
 * drops what it cannot use, so `stamped` and `merge` work on well-formed data. They unpack it into
 * a sorted set and map, change those, and pack them again through `shaped`, which sets the layout
 * and limits the number of days. No state is kept between calls.
 */
#include "features/khatmah/khair_daily.h"

#include "features/khatmah/khatmah_plan.h"

#include <cmath>
#include <limits>
#include <regex>

namespace zorva {

namespace {

// Checks digits and hyphens only, without consulting a calendar. The fixed width makes text order
// the same as date order, which `shaped` relies on.
bool isDayKey(const std::string& key)
{
    static const std::regex pattern("^[0-9]{4}-[0-9]{2}-[0-9]{2}$");
    return std::regex_match(key, pattern);
}

std::string dayKeyOf(const QDateTime& time)
{
    return time.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

qint64 roundHalfAway(double value) { return qint64(std::round(value)); }

} // namespace

Json KhairDaily::read(const Json& value)
{
    // A named local, because `object` is a reference and must have something to refer to when the
    // value is not an object.
    const Json empty = Json::object();
    const Json& object = value.is_object() ? value : empty;
    std::set<std::string> days;
    if (const auto w = object.find("w"); w != object.end() && w->is_object())
        for (const auto& [key, flag] : w->items())
            if (isDayKey(key) && flag.is_number() && flag.get<double>() == 1.0)
                days.insert(key);
    std::map<std::string, Entry> entries;
    if (const auto k = object.find("k"); k != object.end() && k->is_object())
        for (const auto& [id, entry] : k->items()) {
            // A bad entry is skipped by itself; the other khatmahs are kept.
            if (id.empty() || !entry.is_object())
                continue;
            const auto p = entry.find("p");
            const auto at = entry.find("at");
            if (p == entry.end() || at == entry.end() || !p->is_number() || !at->is_number())
                continue;
            // A percent rounds half away from zero; the range check is on the
            // rounded value, so 1e300 is refused instead of converted.
            const double rounded = std::round(p->get<double>());
            const auto percent = integralFromDouble<qint64>(rounded, JsonWhole::Whole);
            const auto time = jsonIntegral<qint64>(*at, JsonWhole::Truncate);
            if (!percent || !time)
                continue;
            Entry read;
            // Out-of-range numbers are pulled in, not refused: 130 becomes 100, and a negative
            // time becomes 0.
            read.percent = int(std::clamp<qint64>(*percent, 0, 100));
            read.at = std::max<qint64>(0, *time);
            entries[id] = read;
        }
    return shaped(days, entries);
}

Json KhairDaily::stamped(const Json& snapshot, const std::vector<Khatmah>& khatmahs, const QDateTime& now)
{
    const Json current = read(snapshot);
    const std::map<std::string, Entry> before = khatmahsOf(current);
    // Filled from the given khatmahs only, so one that is no longer in the list drops out of the
    // snapshot.
    std::map<std::string, Entry> entries;
    for (const Khatmah& k : khatmahs) {
        if (k.id.isEmpty())
            continue;
        const std::string id = toStd(k.id);
        const int percent = int(roundHalfAway(k.progress() * 100));
        const auto kept = before.find(id);
        // An unchanged percent keeps its old time, so `at` tells when the percent last changed and
        // stamping again does not alter the entry.
        if (kept != before.end() && kept->second.percent == percent)
            entries[id] = kept->second;
        else
            entries[id] = Entry{now.toMSecsSinceEpoch(), percent};
    }
    std::set<std::string> days = daysOf(current);
    for (const Khatmah& k : khatmahs)
        if (wirdDoneToday(k, now)) {
            // One khatmah is enough to mark the day, and earlier days are kept.
            days.insert(dayKeyOf(now));
            break;
        }
    return shaped(days, entries);
}

Json KhairDaily::merge(const Json& a, const Json& b)
{
    const Json left = read(a);
    const Json right = read(b);
    std::map<std::string, Entry> entries = khatmahsOf(left);
    for (const auto& [id, entry] : khatmahsOf(right)) {
        const auto mine = entries.find(id);
        // The later time wins, even with a lower percent. At equal times the entry from `a` stays.
        if (mine == entries.end() || entry.at > mine->second.at)
            entries[id] = entry;
    }
    std::set<std::string> days = daysOf(left);
    for (const std::string& day : daysOf(right))
        days.insert(day);
    return shaped(days, entries);
}

bool KhairDaily::wirdDoneToday(const Khatmah& khatmah, const QDateTime& day)
{
    const QDate date = day.toLocalTime().date();
    if (khatmah.done && khatmah.doneMillis > 0 && khatmahLocalTime(khatmah.doneMillis).date() == date)
        return true;
    if (khatmah.startMillis == 0)
        return false;
    const std::vector<KhatmahWird> wirds = khatmah.wirds();
    if (wirds.empty())
        return false;
    // Being on schedule is what counts: with n = 3, at least three wirds must exist and be done,
    // whichever day they were read.
    const int n = khatmahCalendarDays(khatmahLocalTime(khatmah.startMillis), day);
    return int(wirds.size()) >= n && khatmah.wirdsDoneIn(wirds) >= n;
}

Json KhairDaily::shaped(const std::set<std::string>& days, const std::map<std::string, Entry>& khatmahs)
{
    Json w = Json::object();
    auto first = days.begin();
    // The set is sorted, so the oldest days go first: of 803 days the first three are dropped.
    if (days.size() > size_t(kMaxDays))
        std::advance(first, days.size() - size_t(kMaxDays));
    for (auto it = first; it != days.end(); ++it)
        w[*it] = 1;
    Json k = Json::object();
    for (const auto& [id, entry] : khatmahs)
        k[id] = Json{{"p", entry.percent}, {"at", entry.at}};
    return Json{{"v", 1}, {"w", w}, {"k", k}};
}

std::set<std::string> KhairDaily::daysOf(const Json& snapshot)
{
    std::set<std::string> days;
    // `at` throws when the key is missing, so this takes only snapshots that have been through
    // `read`.
    for (const auto& [key, value] : snapshot.at("w").items())
        days.insert(key);
    return days;
}

std::map<std::string, KhairDaily::Entry> KhairDaily::khatmahsOf(const Json& snapshot)
{
    std::map<std::string, Entry> entries;
    for (const auto& [id, entry] : snapshot.at("k").items())
        entries[id] = Entry{jsonInt(entry, "at").value_or(0), jsonIntegral<int>(entry, "p").value_or(0)};
    return entries;
}

} // namespace zorva
