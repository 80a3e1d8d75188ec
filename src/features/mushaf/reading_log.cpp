/*
 * Logs which pages were read on which day and for how many seconds, per profile, holding time in
 * memory until a write is due. A recorded page turn credits the gap since the profile's previous
 * one, then queues a step that reads the section and writes it if a page is new or the held time
 * is old enough. One process-wide queue runs these steps in turn, so the ledger and page queries
 * wait for it before they read. The section can also be turned into a compact record and merged
 * with another by taking maxima; ledgers are built from that merged form.
 */
#include "features/mushaf/reading_log.h"

#include "base/async.h"
#include "base/log.h"
#include "profiles/profile_manager.h"
#include "utils/day_key.h"
#include "utils/clock.h"
#include "utils/serial_queue.h"

#include <cmath>
#include <limits>
#include <set>
#include <algorithm>

namespace zorva {

namespace {

constexpr qint64 kMaxCount = std::numeric_limits<qint64>::max();

// Counts are never negative, so a sum can only run over the top: it stops there.
// An imported or synced log may hold any number, and its totals must not wrap.
qint64 addCapped(qint64 a, qint64 b)
{
    qint64 sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? kMaxCount : sum;
}

// What a whole count shows as an int: at most the largest int.
int cappedInt(qint64 value)
{
    // Only the top is cut, so the value must already be 0 or more, as countOf and addCapped keep
    // it.
    return int(std::min<qint64>(value, std::numeric_limits<int>::max()));
}

// A number above 0 gives its whole part, at most the largest count; anything
// else 0.
qint64 countOf(const Json& value)
{
    // Past the range is the most there can be.
    return std::clamp<qint64>(jsonSaturated<qint64>(value, JsonWhole::Truncate).value_or(0), 0, kMaxCount);
}

// The entries with a number whose whole part is above 0.
std::map<QString, qint64> countsOf(const Json& value)
{
    // Values that are no numbers, or that come to 0, leave no entry: {"a": 2.9, "b": 0.5, "c": -3}
    // gives just a = 2. A missing or wrongly typed member gives an empty map.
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
    // The result has n elements whatever the input, so callers may index it without a size check.
    // With n = 5, [7, "x", 2.5] gives 7, 0, 2, 0, 0.
    std::vector<qint64> ints(n, 0);
    if (!value.is_array())
        return ints;
    for (size_t i = 0; i < n && i < value.size(); ++i)
        ints[i] = countOf(value[i]);
    return ints;
}

// Gives a reference into the object, or to a shared null value when the key is absent or this is
// no object. Callers thus need just one type test for both missing and wrongly typed members. The
// object must outlive the reference, so don't pass a temporary.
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
        // A day stays in the result even when none of its pages is kept, and its key is not
        // checked here; dayPairsOf drops invalid day keys later, when the record is read.
        std::vector<qint64> kept;
        for (const Json& page : pages) {
            if (const auto number = jsonIntegral<qint64>(page, JsonWhole::Whole); number && *number >= 1 && *number <= 604)
                kept.push_back(*number);
        }
        days.emplace_back(fromStd(key), std::move(kept));
    }
    return days;
}

// One day of a record, stored there as the array [seconds, pages]. Writers and readers must keep
// that order, as nothing in the data tells the two numbers apart.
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
    // Keys are compared as text, here and wherever days are ordered or cut off, so the smallest
    // valid key counts as the earliest day.
    std::optional<QString> earliest;
    for (const auto* map : {&a, &b})
        for (const auto& [key, value] : *map)
            if (dayOf(key) && (!earliest || key < *earliest))
                earliest = key;
    return earliest;
}

// Reads a record into a ledger. Days with 0 pages or 0 seconds get no entry in the respective map,
// which lets isEmpty judge by the maps alone.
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
    // A record without a first day gets the earliest day that has pages or seconds.
    const Json& first = member(record, "f");
    if (first.is_string() && !first.get<std::string>().empty())
        ledger.first = fromStd(first.get<std::string>());
    else
        ledger.first = earliestKey(ledger.pagesByDay, ledger.secondsByDay);
    // Of the three numbers in "b" only the first is used here; merge still carries the other two
    // along.
    ledger.best = intsOf(member(record, "b"), 3)[0];
    ledger.adhkarDays = countsOf(member(record, "ad"));
    return ledger;
}

} // namespace

// Builds the record of what the section itself holds, leaving its "phone" member out. Page lists
// shrink to their lengths: three pages and 600 seconds on a day become [600, 3], and a day with
// only 90 seconds becomes [90, 0].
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
        // The size is taken after daysOf has filtered the list, so entries outside 1..604 don't
        // count as pages.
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
    // The zeros fill the slots the section has no figures for. As merge takes the larger number
    // per slot, they never displace those of another record.
    record["b"] = Json::array({countOf(member(section, "best")), 0, 0});
    record["ad"] = countsJson(countsOf(member(section, "adhkarDays")));
    return record;
}

// Takes the larger number per field instead of a sum, so reading known to both sides isn't counted
// twice and merging the same record again changes nothing. A day with [600, 3] in a and [400, 5]
// in b becomes [600, 5]; a day in just one of them is kept as it is.
Json QuranStatsRecordFormat::merge(const Json& a, const Json& b)
{
    // Starting from a copy of a keeps members of a that this code doesn't know; such members of b
    // are dropped. The order of the arguments therefore matters, although the maxima are the same
    // either way.
    Json merged = a.is_object() ? a : Json::object();
    merged["v"] = 1;

    std::vector<std::pair<QString, DayPair>> days = dayPairsOf(a);
    for (const auto& [key, pair] : dayPairsOf(b)) {
        auto it = std::find_if(days.begin(), days.end(), [&key = key](const auto& entry) { return entry.first == key; });
        if (it == days.end())
            days.emplace_back(key, pair);
        else
            it->second = DayPair{std::max(it->second.seconds, pair.seconds), std::max(it->second.pages, pair.pages)};
    }
    Json d = Json::object();
    for (const auto& [key, pair] : days)
        d[toStd(key)] = Json::array({pair.seconds, pair.pages});
    merged["d"] = d;

    // The larger number at each of n positions, with 0 for missing or unusable elements, so
    // records with shorter arrays can be merged too.
    const auto widest = [&](const char* key, size_t n) {
        std::vector<qint64> x = intsOf(member(a, key), n);
        const std::vector<qint64> y = intsOf(member(b, key), n);
        for (size_t i = 0; i < n; ++i)
            x[i] = std::max(x[i], y[i]);
        return intsJson(x);
    };
    merged["h"] = widest("h", 5);
    merged["c"] = widest("c", 2);

    // The earlier valid day wins. A string that is no day key can't take part, or it might sort
    // before the real dates and hide them.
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
    // The order is built from the stored objects because the maps sort their keys. Only keys that
    // passed countsOf are taken, and the test against a's map keeps a key that both have from
    // being listed twice.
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
        // The larger count wins here as well: 3 on one side and 2 on the other give 3. Each listed
        // key is in at least one map, so no entry of 0 is written.
        ad[toStd(key)] = std::max(mine == adhkar.end() ? 0 : mine->second, theirs == other.end() ? 0 : theirs->second);
    }
    merged["ad"] = ad;
    return merged;
}

// Gives an empty object when there is no usable record, which adds nothing in a merge.
Json QuranStatsRecordFormat::phoneOf(const Json& section)
{
    const Json& phone = member(section, "phone");
    return phone.is_object() ? phone : Json::object();
}

// Accepts a record either as an object or as text holding one. Empty text, text that doesn't parse
// and any other type give an empty object, so bad input acts like a record without data instead of
// an error.
Json QuranStatsRecordFormat::decode(const Json& value)
{
    Json decoded = value;
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.empty())
            return Json::object();
        std::optional<Json> parsed = tryParseJson(QByteArray::fromStdString(text));
        if (!parsed)
            return Json::object();
        decoded = std::move(*parsed);
    }
    return decoded.is_object() ? decoded : Json::object();
}

// The record kept in the section takes precedence; the account's value is decoded only when the
// section has none. The result is that record merged with the section's own figures.
std::optional<QString> QuranStatsRecordFormat::encode(const Json& section, const Json& accountValue)
{
    const Json& stored = member(section, "phone");
    const Json phone = stored.is_object() ? stored : decode(accountValue);
    const Json mine = own(section);
    // With no record and no reading of its own there is nothing to store, so no value is given
    // instead of a record full of zeros.
    if (phone.empty() && ledgerOfRecord(mine).isEmpty())
        return std::nullopt;
    return jsonText(merge(phone, mine));
}

// The second value is the base of the merge: its unknown members survive and those of the first
// are lost. The counts don't depend on the order.
QString QuranStatsRecordFormat::unite(const Json& first, const Json& second)
{
    return jsonText(merge(decode(second), decode(first)));
}

// Stores the record beside the section's own data, or removes it when none is given. The two are
// never mixed in storage; fromData merges them at each read.
void QuranStatsRecordFormat::keepPhone(Json& section, const std::optional<Json>& record)
{
    // Indexing or erasing by key throws on JSON arrays and plain values, so a section of another
    // type is replaced first.
    if (!section.is_object())
        section = Json::object();
    if (record)
        section["phone"] = *record;
    else
        section.erase("phone");
}

// The merge happens on the way out and the section isn't changed. With 5 pages for a day in the
// kept record and 3 in the section, the ledger shows 5, not 8.
ReadingLedger ReadingLedger::fromData(const Json& section)
{
    return ledgerOfRecord(
        QuranStatsRecordFormat::merge(QuranStatsRecordFormat::phoneOf(section), QuranStatsRecordFormat::own(section)));
}

// Adds the days in the ledger to the carried pages. In a ledger from fromData both already include
// the kept record's figures.
qint64 ReadingLedger::ownPages() const
{
    qint64 total = carryPages;
    for (const auto& [key, pages] : pagesByDay)
        total = addCapped(total, pages);
    return total;
}

qint64 ReadingLedger::ownSeconds() const
{
    qint64 total = carrySeconds;
    for (const auto& [key, seconds] : secondsByDay)
        total = addCapped(total, seconds);
    return total;
}

// Day parts, first day and best run are not looked at: a ledger that has only those counts as
// empty.
bool ReadingLedger::isEmpty() const
{
    return pagesByDay.empty() && secondsByDay.empty() && adhkarDays.empty() && carryPages == 0 && carrySeconds == 0;
}

// Day figures and the best run are cut to the int range, while the totals keep 64 bits. A day with
// only pages or only seconds still gets one entry, as both loops fill the same map.
ReadingStats readingStatsOf(const ReadingLedger& ledger)
{
    ReadingStats stats;
    for (const auto& [key, pages] : ledger.pagesByDay)
        if (dayOf(key))
            stats.days[key].pages = cappedInt(pages);
    for (const auto& [key, seconds] : ledger.secondsByDay)
        if (dayOf(key))
            stats.days[key].seconds = cappedInt(seconds);
    stats.dayPartSeconds = ledger.parts;
    stats.totalPages = ledger.ownPages();
    stats.totalSeconds = ledger.ownSeconds();
    // The ledger keeps the first day as text that may not be a date; dayOf then decides whether
    // one is shown.
    stats.firstDay = ledger.first ? dayOf(*ledger.first) : std::nullopt;
    stats.bestRun = cappedInt(ledger.best);
    return stats;
}

namespace {

// Reading time credited in memory and not yet written.
struct HeldTime {
    // When the first credit of this batch was made. record measures the age of the held time from
    // here, so later credits must not move it.
    QDateTime since;
    std::map<QString, qint64> seconds;
    std::array<qint64, 5> parts{};

    // Books the whole credit on the local day and day part of `at`, without splitting it at a
    // boundary. 300 seconds that begin at 23:58 all go to the day that is ending.
    void add(const QDateTime& at, qint64 credited)
    {
        qint64& day = seconds[dayKey(at.toLocalTime().date())];
        day = addCapped(day, credited);
        qint64& part = parts[size_t(ReadingLog::dayPartOf(at))];
        part = addCapped(part, credited);
    }
    // Adds the other batch's figures but leaves `since` alone, so the age is still that of the
    // batch merged into.
    void merge(const HeldTime& other)
    {
        for (const auto& [key, value] : other.seconds)
            seconds[key] = addCapped(seconds[key], value);
        for (size_t i = 0; i < parts.size(); ++i)
            parts[i] = addCapped(parts[i], other.parts[i]);
    }
};

// The profile's latest recorded call. Its page count sets how long the gap up to the next call may
// be and still be credited.
struct LastRecord {
    QDateTime at;
    int pages = 0;
};

// Process-wide, as one queue must order the read-modify-write of every profile's
// section, and the gap clock must follow the order of the calls.
struct LogMemory {
    std::map<QString, LastRecord> lastRecord;
    std::map<QString, HeldTime> held;
    SerialQueue queue;
};

LogMemory& memory()
{
    static LogMemory instance;
    return instance;
}

// The longest gap credited per page shown: one page allows 300 seconds, a call with two pages 600.
constexpr qint64 kSecondsPerPage = 300;
// Held time younger than this waits in memory, which spares a write at page turns that bring
// nothing new.
constexpr qint64 kHeldWriteAfterMs = 30'000;

// Credits the time between the profile's previous call and this one to the pages of the previous
// call. The first call after start-up or forgetMemory only starts the clock.
void creditGap(const QString& profileId, const QDateTime& time, int count)
{
    LogMemory& m = memory();
    std::optional<LastRecord> previous;
    if (const auto it = m.lastRecord.find(profileId); it != m.lastRecord.end())
        previous = it->second;
    // Replaced before the gap is judged, so even a gap that credits nothing restarts the clock;
    // the next one is measured from this call.
    m.lastRecord[profileId] = LastRecord{time, count};
    if (!previous)
        return;
    // A gap over the limit is dropped whole, not trimmed. After a call with one page, 300 000 ms
    // credits 300 seconds and 300 001 ms credits none.
    const qint64 gapMs = previous->at.msecsTo(time);
    // A clock set back, a page left open far longer than reading it takes, or a
    // flick past a page credits nothing.
    if (gapMs <= 0 || gapMs > kSecondsPerPage * 1000 * previous->pages || gapMs < 1000)
        return;
    auto [held, created] = m.held.try_emplace(profileId);
    if (created)
        held->second.since = time;
    // Part seconds are cut off: 1999 ms credits 1 second. The credit is dated to the start of the
    // gap, when the reading began.
    held->second.add(previous->at, gapMs / 1000);
}

// The section after a write at `time` with `days` as its page lists: the held
// time added, the first day and best run kept up, and days older than the window
// moved into the carried totals.
Json writtenSection(Json section, std::vector<std::pair<QString, std::vector<qint64>>> days, const QDateTime& time,
                    const std::optional<HeldTime>& held)
{
    if (!section.is_object())
        section = Json::object();
    std::map<QString, qint64> seconds = countsOf(member(section, "seconds"));
    std::array<qint64, 5> parts = ReadingLedger::fromData(section).parts;
    qint64 carryPages = countOf(member(section, "carryPages"));
    qint64 carrySeconds = countOf(member(section, "carrySeconds"));
    if (held) {
        for (const auto& [key, value] : held->seconds)
            seconds[key] = addCapped(seconds[key], value);
        for (size_t i = 0; i < parts.size(); ++i)
            parts[i] = addCapped(parts[i], held->parts[i]);
    }

    // Taken before old days are moved out below, so the first day and best run still see the days
    // this write removes from the lists.
    std::vector<QString> dayKeys;
    for (const auto& [key, pages] : days)
        dayKeys.push_back(key);
    std::optional<QString> first;
    const auto consider = [&](const QString& key) {
        if (dayOf(key) && (!first || key < *first))
            first = key;
    };
    for (const QString& key : dayKeys)
        consider(key);
    for (const auto& [key, value] : seconds)
        consider(key);
    if (const Json& stored = member(section, "first"); stored.is_string())
        consider(fromStd(stored.get<std::string>()));
    // The stored best stays in the comparison because its days may have left the window: with 12
    // stored and a longest run of 4 in the lists, it remains 12.
    const qint64 best = std::max<qint64>(countOf(member(section, "best")), longestDayRun(dayKeys));

    // The day exactly kWindowDays back is still kept; only earlier ones are moved. Moving a day
    // leaves the totals unchanged, as its figures go from the lists to the carried sums.
    const QString cutOff = dayKey(time.toLocalTime().date().addDays(-ReadingLog::kWindowDays));
    Json daysJson = Json::object();
    for (const auto& [key, pages] : days) {
        if (key < cutOff) {
            // Only the number of pages survives the move: a list of three adds 3, and which pages
            // they were is gone.
            carryPages = addCapped(carryPages, qint64(pages.size()));
            continue;
        }
        Json list = Json::array();
        for (qint64 page : pages)
            list.push_back(page);
        daysJson[toStd(key)] = list;
    }
    // The test also does the moving: it adds an old day's seconds to the carried sum just before
    // the entry is erased. It runs once per entry, so nothing is added twice.
    std::erase_if(seconds, [&](const auto& entry) {
        if (entry.first >= cutOff)
            return false;
        carrySeconds = addCapped(carrySeconds, entry.second);
        return true;
    });

    // Only these members are replaced. Others, such as "phone" and "adhkarDays", stay as they were
    // read.
    section["days"] = daysJson;
    section["seconds"] = countsJson(seconds);
    section["parts"] = intsJson(std::vector<qint64>(parts.begin(), parts.end()));
    section["carryPages"] = carryPages;
    section["carrySeconds"] = carrySeconds;
    section["best"] = best;
    if (first)
        section["first"] = toStd(*first);
    return section;
}

// Writes the profile's held time at `time`, with `pages` added to the day of
// `time`. The held time is taken when the write reads the section; if the write
// fails it goes back, merged with any time credited meanwhile.
QCoro::Task<> writeHeld(ProfileManager& manager, QString profileId, QDateTime time, std::vector<qint64> pages)
{
    // Shared between the transform and the handler below, so the handler can give back what the
    // transform took, even if the transform was copied.
    auto taken = std::make_shared<std::optional<HeldTime>>();
    ProfileManager::Transform write = [profileId, time, pages, taken](Json section) {
        LogMemory& m = memory();
        // Taking it here rather than at the call includes time credited while the write was
        // waiting. Credits made after this point start a new batch.
        if (const auto it = m.held.find(profileId); it != m.held.end()) {
            *taken = std::move(it->second);
            m.held.erase(it);
        }
        auto days = daysOf(section);
        // Without pages no day is added, so writing held time alone leaves no empty list for
        // today.
        if (!pages.empty()) {
            const QString today = dayKey(time.toLocalTime().date());
            auto it = std::find_if(days.begin(), days.end(), [&](const auto& day) { return day.first == today; });
            if (it == days.end())
                it = days.insert(days.end(), {today, {}});
            // The set merges today's pages with the new ones, free of duplicates and in rising
            // order; record's std::includes needs sorted lists. [5, 9] with [7, 9] gives [5, 7,
            // 9].
            std::set<qint64> merged(it->second.begin(), it->second.end());
            merged.insert(pages.begin(), pages.end());
            it->second.assign(merged.begin(), merged.end());
        }
        return writtenSection(std::move(section), std::move(days), time, *taken);
    };
    try {
        QCoro::Task<> update = manager.updateToolData(profileId, ReadingLog::kSection, std::move(write));
        co_await std::move(update);
    } catch (...) {
        // Empty if nothing was held or the transform never ran; in the latter case the time is
        // still in memory and needs no return.
        if (*taken) {
            LogMemory& m = memory();
            // try_emplace leaves its argument unmoved when the key already exists, so the batch is
            // still whole for the merge that follows.
            auto [held, created] = m.held.try_emplace(profileId, std::move(**taken));
            if (!created) {
                held->second.merge(**taken);
            }
        }
        throw;
    }
}

// A copy, because flushAll waits between ids and writes erase entries from the map meanwhile,
// which would break an iterator into it.
std::vector<QString> heldProfileIds()
{
    std::vector<QString> ids;
    for (const auto& entry : memory().held)
        ids.push_back(entry.first);
    return ids;
}

// An empty step: once its turn in the queue has come, the steps ahead of it are done.
QCoro::Task<> noStep()
{
    co_return;
}

// Completes once every step queued before it has ended, failed or not.
QCoro::Task<> settled()
{
    return memory().queue.run<void>(&noStep);
}

} // namespace

// Gives the index into the five-element part arrays by local hour: 3-6 is 0, 7-11 is 1, 12-16 is
// 2, 17-20 is 3, and 21-2, which wraps round midnight, is 4. Stored figures rely on these indexes,
// so changing the bounds would mix old and new meanings.
int ReadingLog::dayPartOf(const QDateTime& time)
{
    const int hour = time.toLocalTime().time().hour();
    if (hour >= 3 && hour <= 6)
        return 0;
    if (hour >= 7 && hour <= 11)
        return 1;
    if (hour >= 12 && hour <= 16)
        return 2;
    if (hour >= 17 && hour <= 20)
        return 3;
    return 4;
}

// Held time not yet written is lost. The queue is left alone, so steps already in it still run.
void ReadingLog::forgetMemory()
{
    memory().lastRecord.clear();
    memory().held.clear();
}

QCoro::Task<> ReadingLog::record(ProfileManager& manager, QString profileId, QDateTime time, QList<int> pages)
{
    // Drops pages outside 1..604 and duplicates, and sorts the rest for std::includes below. A
    // call left with no page returns before the gap clock is touched.
    std::set<qint64> valid;
    for (int page : pages)
        if (page >= 1 && page <= 604)
            valid.insert(page);
    if (valid.empty())
        co_return;
    // At call time, before anything waits: credits follow the order of the calls.
    creditGap(profileId, time, int(valid.size()));

    std::function<QCoro::Task<>()> step = [&manager, profileId, time,
                                           pages = std::vector<qint64>(valid.begin(), valid.end())]() -> QCoro::Task<> {
        // Read inside the queued step, so the writes queued earlier are already in it and no other
        // step can come between this check and the write.
        const Json section = co_await manager.readToolData(profileId, kSection);
        const QString today = dayKey(time.toLocalTime().date());
        bool isNew = true;
        // Not new only if today's list holds every page of the call: with [5, 6] stored, [6] is
        // nothing new but [6, 7] is.
        for (const auto& [key, stored] : daysOf(section))
            if (key == today)
                isNew = !std::includes(stored.begin(), stored.end(), pages.begin(), pages.end());
        const auto held = memory().held.find(profileId);
        const bool heldDue = held != memory().held.end() && held->second.since.msecsTo(time) >= kHeldWriteAfterMs;
        if (!isNew && !heldDue)
            co_return;
        std::vector<qint64> added;
        // Left empty when only the held time is due, as today's list already has these pages.
        if (isNew)
            added = pages;
        QCoro::Task<> write = writeHeld(manager, profileId, time, std::move(added));
        co_await std::move(write);
    };
    // Named first: GCC 12 destroys a temporary argument inside co_await twice.
    QCoro::Task<> queued = memory().queue.run<void>(std::move(step));
    co_await std::move(queued);
}

QCoro::Task<> ReadingLog::flush(ProfileManager& manager, QString profileId)
{
    std::function<QCoro::Task<>()> step = [&manager, profileId]() -> QCoro::Task<> {
        // Checked when the step runs, not when it is queued, since a step ahead of it may have
        // written the held time already.
        if (!memory().held.count(profileId))
            co_return;
        QCoro::Task<> write = writeHeld(manager, profileId, manager.clock().now(), {});
        co_await std::move(write);
    };
    // Named first: GCC 12 destroys a temporary argument inside co_await twice.
    QCoro::Task<> queued = memory().queue.run<void>(std::move(step));
    co_await std::move(queued);
}

QCoro::Task<> ReadingLog::flushAll(ProfileManager& manager)
{
    std::exception_ptr failure;
    for (const QString& id : heldProfileIds()) {
        // One profile's failure must not keep the others' time from being written, so it is
        // remembered and thrown at the end; of several, the last one is reported.
        try {
            co_await flush(manager, id);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // And every write queued before: the page turned just before quitting is
    // still on its way to the disk, whether or not time was held.
    co_await settled();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<ReadingLedger> ReadingLog::ledger(ProfileManager& manager, QString profileId)
{
    try {
        // A failed write is only logged, so the ledger can still be shown. It then lacks the time
        // that went back to memory.
        co_await flush(manager, profileId);
    } catch (...) {
        logLine(QStringLiteral("reading log: reading time not written: ") + errorText(std::current_exception()));
    }
    const Json section = co_await manager.readToolData(std::move(profileId), kSection);
    co_return ReadingLedger::fromData(section);
}

QCoro::Task<std::map<QString, int>> ReadingLog::pagesPerDay(ProfileManager& manager, QString profileId)
{
    // Waiting for queued writes is enough here: held time has no pages, so it needs no flush.
    co_await settled();
    const Json section = co_await manager.readToolData(std::move(profileId), kSection);
    std::map<QString, int> pages;
    for (const auto& [key, list] : daysOf(section))
        pages[key] = int(list.size());
    co_return pages;
}

// Counts the seven days that end with `day`: for the 10th, the 4th to the 10th. Unlike pagesPerDay
// it goes through the ledger, so pages from the kept record count too.
QCoro::Task<int> ReadingLog::pagesInLastDays(ProfileManager& manager, QString profileId, QDate day)
{
    co_await settled();
    const Json section = co_await manager.readToolData(std::move(profileId), kSection);
    const ReadingLedger ledger = ReadingLedger::fromData(section);
    qint64 total = 0;
    for (int back = 0; back < 7; ++back)
        if (const auto it = ledger.pagesByDay.find(dayKey(day.addDays(-back))); it != ledger.pagesByDay.end())
            total = addCapped(total, it->second);
    co_return cappedInt(total);
}

QCoro::Task<> ReadingLog::recordAdhkar(ProfileManager& manager, QString profileId, QDateTime time)
{
    // Fixed at the call, so a step that waits in the queue past midnight still counts for the day
    // it was made.
    const QString today = dayKey(time.toLocalTime().date());
    const QString cutOff = dayKey(time.toLocalTime().date().addDays(-kWindowDays));
    std::function<QCoro::Task<>()> step = [&manager, profileId, today, cutOff]() -> QCoro::Task<> {
        // Named first: GCC 12 destroys a capturing temporary inside co_await twice.
        ProfileManager::Transform count = [today, cutOff](Json section) {
            std::map<QString, qint64> days = countsOf(member(section, "adhkarDays"));
            // Days before the window are dropped for good; unlike pages and seconds they have no
            // carried total.
            std::erase_if(days, [&](const auto& entry) { return entry.first < cutOff; });
            // A day not yet in the map starts at 0, so the first call of a day gives 1 and each
            // further call adds one.
            days[today] = addCapped(days[today], 1);
            section["adhkarDays"] = countsJson(days);
            return section;
        };
        QCoro::Task<> update = manager.updateToolData(profileId, kSection, std::move(count));
        co_await std::move(update);
    };
    // Named first: GCC 12 destroys a temporary argument inside co_await twice.
    QCoro::Task<> queued = memory().queue.run<void>(std::move(step));
    co_await std::move(queued);
}

} // namespace zorva
