#include "features/mushaf/reading_log.h"

#include "profiles/profile_manager.h"
#include "utils/day_key.h"

#include <cmath>
#include <set>
#include <algorithm>

namespace zorva {

namespace {

// A number above 0 gives its whole part; anything else 0.
qint64 countOf(const Json& value)
{
    if (!value.is_number())
        return 0;
    const double number = value.get<double>();
    return number > 0 ? qint64(std::trunc(number)) : 0;
}

// The entries with a number whose whole part is above 0.
std::map<QString, qint64> countsOf(const Json& value)
{
    std::map<QString, qint64> counts;
    if (!value.is_object())
        return counts;
    for (const auto& [key, count] : value.items())
        if (const qint64 whole = countOf(count); whole > 0)
            counts.emplace(fromStd(key), whole);
    return counts;
}

// n numbers: element i's whole part when it is a number above 0, else 0.
std::vector<qint64> intsOf(const Json& value, size_t n)
{
    std::vector<qint64> ints(n, 0);
    if (!value.is_array())
        return ints;
    for (size_t i = 0; i < n && i < value.size(); ++i)
        ints[i] = countOf(value[i]);
    return ints;
}

const Json& member(const Json& object, const char* key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// "days": per key an array of the whole page numbers 1..604 it holds, in order.
std::vector<std::pair<QString, std::vector<qint64>>> daysOf(const Json& section)
{
    std::vector<std::pair<QString, std::vector<qint64>>> days;
    const Json& stored = member(section, "days");
    if (!stored.is_object())
        return days;
    for (const auto& [key, pages] : stored.items()) {
        if (!pages.is_array())
            continue;
        std::vector<qint64> kept;
        for (const Json& page : pages) {
            if (!page.is_number())
                continue;
            const double number = page.get<double>();
            if (number == std::trunc(number) && number >= 1 && number <= 604)
                kept.push_back(qint64(number));
        }
        days.emplace_back(fromStd(key), std::move(kept));
    }
    return days;
}

struct DayPair {
    qint64 seconds = 0;
    qint64 pages = 0;
};

// The entries of "d" with a valid day key and an array of at least two elements, in order.
std::vector<std::pair<QString, DayPair>> dayPairsOf(const Json& record)
{
    std::vector<std::pair<QString, DayPair>> pairs;
    const Json& days = member(record, "d");
    if (!days.is_object())
        return pairs;
    for (const auto& [key, value] : days.items()) {
        if (!dayOf(fromStd(key)) || !value.is_array() || value.size() < 2)
            continue;
        pairs.emplace_back(fromStd(key), DayPair{countOf(value[0]), countOf(value[1])});
    }
    return pairs;
}

Json intsJson(const std::vector<qint64>& ints)
{
    Json array = Json::array();
    for (qint64 value : ints)
        array.push_back(value);
    return array;
}

Json countsJson(const std::map<QString, qint64>& counts)
{
    Json object = Json::object();
    for (const auto& [key, count] : counts)
        object[toStd(key)] = count;
    return object;
}

// The earliest valid day key of both maps' keys.
std::optional<QString> earliestKey(const std::map<QString, qint64>& a, const std::map<QString, qint64>& b)
{
    std::optional<QString> earliest;
    for (const auto* map : {&a, &b})
        for (const auto& [key, value] : *map)
            if (dayOf(key) && (!earliest || key < *earliest))
                earliest = key;
    return earliest;
}

ReadingLedger ledgerOfRecord(const Json& record)
{
    ReadingLedger ledger;
    for (const auto& [key, pair] : dayPairsOf(record)) {
        if (pair.pages > 0)
            ledger.pagesByDay[key] = pair.pages;
        if (pair.seconds > 0)
            ledger.secondsByDay[key] = pair.seconds;
    }
    const std::vector<qint64> parts = intsOf(member(record, "h"), 5);
    std::copy(parts.begin(), parts.end(), ledger.parts.begin());
    const std::vector<qint64> carry = intsOf(member(record, "c"), 2);
    ledger.carryPages = carry[0];
    ledger.carrySeconds = carry[1];
    const Json& first = member(record, "f");
    if (first.is_string() && !first.get<std::string>().empty())
        ledger.first = fromStd(first.get<std::string>());
    else
        ledger.first = earliestKey(ledger.pagesByDay, ledger.secondsByDay);
    ledger.best = intsOf(member(record, "b"), 3)[0];
    ledger.adhkarDays = countsOf(member(record, "ad"));
    return ledger;
}

} // namespace

Json QuranStatsRecordFormat::own(const Json& section)
{
    Json record = Json::object();
    record["v"] = 1;
    const auto days = daysOf(section);
    const std::map<QString, qint64> seconds = countsOf(member(section, "seconds"));
    Json d = Json::object();
    std::set<QString> seen;
    for (const auto& [key, pages] : days) {
        const auto it = seconds.find(key);
        d[toStd(key)] = Json::array({it == seconds.end() ? 0 : it->second, qint64(pages.size())});
        seen.insert(key);
    }
    // Then the days with seconds only, in the section's order.
    if (const Json& stored = member(section, "seconds"); stored.is_object())
        for (const auto& [key, value] : stored.items())
            if (const qint64 whole = countOf(value); whole > 0 && !seen.count(fromStd(key)))
                d[key] = Json::array({whole, 0});
    record["d"] = d;
    record["h"] = intsJson(intsOf(member(section, "parts"), 5));
    record["c"] = Json::array({countOf(member(section, "carryPages")), countOf(member(section, "carrySeconds"))});
    if (const Json& first = member(section, "first"); first.is_string())
        record["f"] = first;
    record["b"] = Json::array({countOf(member(section, "best")), 0, 0});
    record["ad"] = countsJson(countsOf(member(section, "adhkarDays")));
    return record;
}

Json QuranStatsRecordFormat::merge(const Json& a, const Json& b)
{
    Json merged = a.is_object() ? a : Json::object();
    merged["v"] = 1;

    std::vector<std::pair<QString, DayPair>> days = dayPairsOf(a);
    for (const auto& [key, pair] : dayPairsOf(b)) {
        auto it = std::find_if(days.begin(), days.end(), [&](const auto& entry) { return entry.first == key; });
        if (it == days.end())
            days.emplace_back(key, pair);
        else
            it->second = DayPair{std::max(it->second.seconds, pair.seconds), std::max(it->second.pages, pair.pages)};
    }
    Json d = Json::object();
    for (const auto& [key, pair] : days)
        d[toStd(key)] = Json::array({pair.seconds, pair.pages});
    merged["d"] = d;

    const auto widest = [&](const char* key, size_t n) {
        std::vector<qint64> x = intsOf(member(a, key), n);
        const std::vector<qint64> y = intsOf(member(b, key), n);
        for (size_t i = 0; i < n; ++i)
            x[i] = std::max(x[i], y[i]);
        return intsJson(x);
    };
    merged["h"] = widest("h", 5);
    merged["c"] = widest("c", 2);

    std::optional<std::string> first;
    for (const Json* record : {&a, &b}) {
        const Json& f = member(*record, "f");
        if (f.is_string() && dayOf(fromStd(f.get<std::string>())) && (!first || f.get<std::string>() < *first))
            first = f.get<std::string>();
    }
    if (first)
        merged["f"] = *first;
    merged["b"] = widest("b", 3);

    std::map<QString, qint64> adhkar = countsOf(member(a, "ad"));
    Json ad = Json::object();
    const std::map<QString, qint64> other = countsOf(member(b, "ad"));
    // Keys of a first, in a's order, then those only b has.
    const Json& aDays = member(a, "ad");
    std::vector<QString> order;
    if (aDays.is_object())
        for (const auto& [key, value] : aDays.items())
            if (adhkar.count(fromStd(key)))
                order.push_back(fromStd(key));
    const Json& bDays = member(b, "ad");
    if (bDays.is_object())
        for (const auto& [key, value] : bDays.items())
            if (other.count(fromStd(key)) && !adhkar.count(fromStd(key)))
                order.push_back(fromStd(key));
    for (const QString& key : order) {
        const auto mine = adhkar.find(key);
        const auto theirs = other.find(key);
        ad[toStd(key)] = std::max(mine == adhkar.end() ? 0 : mine->second, theirs == other.end() ? 0 : theirs->second);
    }
    merged["ad"] = ad;
    return merged;
}

Json QuranStatsRecordFormat::phoneOf(const Json& section)
{
    const Json& phone = member(section, "phone");
    return phone.is_object() ? phone : Json::object();
}

ReadingLedger ReadingLedger::fromData(const Json& section)
{
    return ledgerOfRecord(
        QuranStatsRecordFormat::merge(QuranStatsRecordFormat::phoneOf(section), QuranStatsRecordFormat::own(section)));
}

qint64 ReadingLedger::ownPages() const
{
    qint64 total = carryPages;
    for (const auto& [key, pages] : pagesByDay)
        total += pages;
    return total;
}

qint64 ReadingLedger::ownSeconds() const
{
    qint64 total = carrySeconds;
    for (const auto& [key, seconds] : secondsByDay)
        total += seconds;
    return total;
}

bool ReadingLedger::isEmpty() const
{
    return pagesByDay.empty() && secondsByDay.empty() && adhkarDays.empty() && carryPages == 0 && carrySeconds == 0;
}

ReadingStats readingStatsOf(const ReadingLedger& ledger)
{
    ReadingStats stats;
    for (const auto& [key, pages] : ledger.pagesByDay)
        if (dayOf(key))
            stats.days[key].pages = int(pages);
    for (const auto& [key, seconds] : ledger.secondsByDay)
        if (dayOf(key))
            stats.days[key].seconds = int(seconds);
    stats.dayPartSeconds = ledger.parts;
    stats.totalPages = ledger.ownPages();
    stats.totalSeconds = ledger.ownSeconds();
    stats.firstDay = ledger.first ? dayOf(*ledger.first) : std::nullopt;
    stats.bestRun = int(ledger.best);
    return stats;
}

QCoro::Task<ReadingLedger> ReadingLog::ledger(ProfileManager& manager, QString profileId)
{
    // Reading time is credited by the page recording of the mushaf screen and
    // written with each new page; what is stored is the whole ledger here.
    const Json section = co_await manager.readToolData(std::move(profileId), kSection);
    co_return ReadingLedger::fromData(section);
}

QCoro::Task<> ReadingLog::recordAdhkar(ProfileManager& manager, QString profileId, QDateTime time)
{
    const QString today = dayKey(time.toLocalTime().date());
    const QString cutOff = dayKey(time.toLocalTime().date().addDays(-kWindowDays));
    // Named first: GCC 12 destroys a capturing temporary inside co_await twice.
    ProfileManager::Transform count = [today, cutOff](Json section) {
        std::map<QString, qint64> days = countsOf(member(section, "adhkarDays"));
        std::erase_if(days, [&](const auto& entry) { return entry.first < cutOff; });
        days[today] += 1;
        section["adhkarDays"] = countsJson(days);
        return section;
    };
    QCoro::Task<> update = manager.updateToolData(std::move(profileId), kSection, std::move(count));
    co_await std::move(update);
}

} // namespace zorva
