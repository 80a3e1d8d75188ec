/*
 * Keeps the counting history and converts it to and from JSON. A tap enters through recordTap,
 * which updates the open session, the day's summary and the all-time counts together and then
 * trims old detail. Only the front session can be open, so starting, closing and reopening all
 * work on the front of the list. Reading skips incomplete records but throws on an impossible
 * time. The statistics are computed afresh from the day summaries, which outlast the capped
 * session list.
 */
#include "features/tasbih/services/tasbih_history.h"

#include "utils/day_key.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>

namespace zorva {

namespace {

// Furthest distance from the epoch, in either direction, that millisOf accepts: 100 million days
// of 86,400,000 ms. It lies below 2^53, so a double holds each whole millisecond in the range
// exactly.
constexpr double kMaxMillis = 8.64e15;

// A value that cannot be read, or is negative, becomes 0, and a huge one stops at the cap, so a
// damaged counter does not cost the whole record.
qint64 wholeOrZero(const Json& object, const char* key)
{
    const std::optional<qint64> value = jsonSaturated<qint64>(object, key, JsonWhole::Truncate);
    return value && *value >= 0 ? std::min<qint64>(*value, 9'000'000'000'000'000) : 0;
}

// Expects a JSON number, which the callers check first. Unlike a bad counter, a bad time throws,
// and the range test comes before the cast because converting an oversized double to qint64 is
// undefined.
qint64 millisOf(const Json& value)
{
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::abs(number) > kMaxMillis)
        throw TasbihFormatError("a tasbih session time is out of range");
    // Floor rounds towards the past on both sides of the epoch: -0.5 becomes -1, where a plain
    // cast would give 0.
    return qint64(std::floor(number));
}

TasbihCounts countsOf(const Json& object)
{
    TasbihCounts counts;
    if (!object.is_object())
        return counts;
    // Entries that are not finite numbers are skipped one by one, and fractions are cut, so 3.9
    // counts as 3.
    for (const auto& [key, value] : object.items())
        if (value.is_number() && std::isfinite(value.get<double>()))
            tasbihAdd(counts, fromStd(key), qint64(std::trunc(value.get<double>())));
    return counts;
}

Json countsJson(const TasbihCounts& counts)
{
    Json object = Json::object();
    for (const auto& [key, value] : counts)
        object[toStd(key)] = value;
    return object;
}

} // namespace

// A known key keeps its place and a new one goes to the end. That order matters to topOf, which
// settles ties in favour of the earlier key.
void tasbihAdd(TasbihCounts& counts, const QString& key, qint64 amount)
{
    for (auto& [name, value] : counts)
        if (name == key) {
            value += amount;
            return;
        }
    counts.emplace_back(key, amount);
}

qint64 tasbihCountOf(const TasbihCounts& counts, const QString& key)
{
    for (const auto& [name, value] : counts)
        if (name == key)
            return value;
    return 0;
}

// An invalid date key or a value that is not an object yields nothing, and TasbihHistory::fromJson
// then leaves that day out. Missing counters read as 0.
std::optional<TasbihDay> TasbihDay::fromJson(const QString& key, const Json& value)
{
    if (!TasbihHistory::dayNumber(key) || !value.is_object())
        return std::nullopt;
    TasbihDay day;
    day.key = key;
    day.taps = wholeOrZero(value, "t");
    day.sessions = wholeOrZero(value, "s");
    day.seconds = wholeOrZero(value, "d");
    if (const auto p = value.find("p"); p != value.end())
        day.byEntry = countsOf(*p);
    return day;
}

Json TasbihDay::toJson() const
{
    // Taps are always written, while the other members are left out when zero or empty, since
    // fromJson restores the same defaults for them.
    Json object{{"t", taps}};
    if (sessions > 0)
        object["s"] = sessions;
    if (seconds > 0)
        object["d"] = seconds;
    if (!byEntry.empty())
        object["p"] = countsJson(byEntry);
    return object;
}

std::optional<QString> TasbihDay::topEntry() const { return TasbihHistory::topOf(byEntry); }

std::optional<TasbihSessionRecord> TasbihSessionRecord::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto id = value.find("id");
    const auto key = value.find("k");
    const auto start = value.find("s");
    if (id == value.end() || !id->is_string() || key == value.end() || !key->is_string() || start == value.end() ||
        !start->is_number())
        return std::nullopt;
    TasbihSessionRecord record;
    record.id = fromStd(id->get<std::string>());
    record.key = fromStd(key->get<std::string>());
    if (const auto text = value.find("x"); text != value.end() && text->is_string())
        record.text = fromStd(text->get<std::string>());
    record.start = millisOf(*start);
    // A record without a numeric "e" stays open, which is how a session still running when saved
    // can be continued after loading.
    if (const auto end = value.find("e"); end != value.end() && end->is_number())
        record.end = millisOf(*end);
    record.taps = wholeOrZero(value, "t");
    record.endCount = wholeOrZero(value, "c");
    record.goal = wholeOrZero(value, "g");
    record.seconds = wholeOrZero(value, "d");
    return record;
}

Json TasbihSessionRecord::toJson() const
{
    Json object{{"id", toStd(id)}, {"k", toStd(key)}, {"x", toStd(text)}, {"s", start}};
    if (end)
        object["e"] = *end;
    object["t"] = taps;
    object["c"] = endCount;
    object["g"] = goal;
    object["d"] = seconds;
    return object;
}

// Anything but an object gives an empty history. Malformed sessions and days are dropped singly,
// but a TasbihFormatError from one session passes through and fails the whole read. The time of
// the last tap is not stored, so it starts out empty.
TasbihHistory TasbihHistory::fromJson(const Json& value)
{
    TasbihHistory history;
    if (!value.is_object())
        return history;
    if (const auto list = value.find("sessions"); list != value.end() && list->is_array())
        for (const Json& element : *list)
            if (std::optional<TasbihSessionRecord> record = TasbihSessionRecord::fromJson(element))
                history.sessions.push_back(std::move(*record));
    if (const auto days = value.find("days"); days != value.end() && days->is_object())
        for (const auto& [key, day] : days->items())
            if (std::optional<TasbihDay> read = TasbihDay::fromJson(fromStd(key), day))
                history.days[read->key] = std::move(*read);
    if (const auto all = value.find("all"); all != value.end())
        history.allTime = countsOf(*all);
    return history;
}

Json TasbihHistory::toJson() const
{
    Json list = Json::array();
    for (const TasbihSessionRecord& record : sessions)
        list.push_back(record.toJson());
    Json dayObject = Json::object();
    for (const auto& [key, day] : days)
        dayObject[toStd(key)] = day.toJson();
    Json object{{"v", 1}, {"sessions", list}, {"days", dayObject}};
    if (!allTime.empty())
        object["all"] = countsJson(allTime);
    return object;
}

// Converts to local time first, so a tap belongs to the calendar day the user sees and the day
// changes at local midnight.
QString TasbihHistory::keyOf(const QDateTime& time) { return dayKey(time.toLocalTime().date()); }

// Days since 1970-01-01, so "1970-01-02" gives 1. Neighbouring dates differ by exactly 1, which
// the streaks in snapshot and the cut-off in trim rely on. The pattern fixes the digit widths
// before dayOf parses the date.
std::optional<qint64> TasbihHistory::dayNumber(const QString& key)
{
    static const std::regex pattern("^[0-9]{4}-[0-9]{2}-[0-9]{2}$");
    if (!std::regex_match(key.toStdString(), pattern))
        return std::nullopt;
    const std::optional<QDate> date = dayOf(key);
    if (!date)
        return std::nullopt;
    return QDate(1970, 1, 1).daysTo(*date);
}

std::optional<QDateTime> TasbihHistory::dateOf(const QString& key)
{
    if (!dayNumber(key))
        return std::nullopt;
    // Local midnight at the start of that day; the check above guarantees that dayOf has a value
    // here.
    return QDateTime(*dayOf(key), QTime(0, 0));
}

// Only counts above 0 can win, and the strict comparison keeps the first of equals: a=3, b=5, c=5
// gives b. Empty counts give nothing.
std::optional<QString> TasbihHistory::topOf(const TasbihCounts& counts)
{
    std::optional<QString> top;
    qint64 best = 0;
    for (const auto& [key, value] : counts)
        if (value > best) {
            best = value;
            top = key;
        }
    return top;
}

// The pointer leads into the sessions vector, so it must not be used after a session is inserted
// or erased.
const TasbihSessionRecord* TasbihHistory::open() const
{
    if (!sessions.empty() && !sessions.front().end)
        return &sessions.front();
    return nullptr;
}

void TasbihHistory::recordTap(qint64 count, const QString& key, const std::function<QString()>& newId,
                              const QDateTime& time, qint64 goal, const QString& text)
{
    // One session covers one entry. Closing also clears m_lastTap, so the time since the other
    // entry's last tap is not credited to the new session.
    if (const TasbihSessionRecord* current = open(); current && current->key != key)
        closeOpen(time);
    const QString today = keyOf(time);
    // Works on a copy, or on a blank day for the first tap of the date, and stores it back below
    // once all its counters are updated.
    TasbihDay day = days.count(today) ? days[today] : TasbihDay{today, 0, 0, 0, {}};
    const qint64 now = time.toMSecsSinceEpoch();
    if (!open()) {
        TasbihSessionRecord record;
        record.id = newId();
        record.key = key;
        record.text = text;
        record.start = now;
        record.endCount = count;
        record.goal = goal;
        sessions.insert(sessions.begin(), record);
        // A session counts towards the day it began on. If it runs past midnight, its later taps
        // go to the new day but its session count does not.
        day.sessions += 1;
    }
    TasbihSessionRecord& session = sessions.front();
    // The first tap of a new session measures from its own start and so earns 0 seconds. After
    // loading or reopening, m_lastTap is empty too, and the old start is used, with the cap below
    // limiting the credit.
    const qint64 from = m_lastTap.value_or(session.start);
    // Credits the time since the previous tap, up to 12 seconds, so long pauses do not count as
    // counting time. A gap of 2,900 ms earns 2 s, five minutes earn 12 s, and a clock set back
    // earns 0.
    const qint64 gap = std::clamp<qint64>(now - from, 0, qint64(kMaxCreditSeconds) * 1000);
    const qint64 credit = gap / 1000;
    m_lastTap = now;
    session.taps += 1;
    session.endCount = count;
    session.seconds += credit;
    session.text = text;
    day.taps += 1;
    day.seconds += credit;
    tasbihAdd(day.byEntry, key, 1);
    days[today] = day;
    tasbihAdd(allTime, key, 1);
    trim(time);
}

void TasbihHistory::trim(const QDateTime& time)
{
    // The list is newest first, so cutting its tail drops the oldest sessions.
    if (sessions.size() > size_t(kMaxSessions))
        sessions.resize(size_t(kMaxSessions));
    const qint64 today = *dayNumber(keyOf(time));
    for (auto& [key, day] : days) {
        const std::optional<qint64> number = dayNumber(key);
        // Old days lose only their per-entry counts; taps, sessions and seconds stay for the
        // statistics. With today as day 20,000, days up to 19,940 are cleared and the latest 60
        // keep their detail.
        if (number && *number <= today - kDetailDays && !day.byEntry.empty())
            day.byEntry.clear();
    }
}

// Sets the open session's end count to 0 after the store has zeroed the entry's tally, so that
// resuming the session starts from the same count. Closed sessions are left alone.
void TasbihHistory::updateOpenCount(const QString& key)
{
    if (!sessions.empty() && !sessions.front().end && sessions.front().key == key)
        sessions.front().endCount = 0;
}

void TasbihHistory::closeOpen(const QDateTime& time)
{
    // Cleared even when no session is open, so the next tap cannot measure its gap from before the
    // close.
    m_lastTap.reset();
    if (!open())
        return;
    if (sessions.front().taps >= 1)
        sessions.front().end = time.toMSecsSinceEpoch();
    else
        sessions.erase(sessions.begin());
}

// Moves the session to the front and removes its end, because open() looks nowhere else. Any other
// open session is closed first. An unknown id returns nothing and changes nothing.
std::optional<TasbihSessionRecord> TasbihHistory::reopen(const QString& id, const QDateTime& time)
{
    const auto found = std::find_if(sessions.begin(), sessions.end(), [&](const auto& s) { return s.id == id; });
    if (found == sessions.end())
        return std::nullopt;
    if (found->end)
        closeOpen(time);
    // closeOpen may have erased the front session, which shifts the elements and invalidates the
    // first iterator, so the search is repeated.
    const auto again = std::find_if(sessions.begin(), sessions.end(), [&](const auto& s) { return s.id == id; });
    if (again == sessions.end())
        return std::nullopt;
    TasbihSessionRecord record = *again;
    sessions.erase(again);
    record.end.reset();
    sessions.insert(sessions.begin(), record);
    m_lastTap.reset();
    return record;
}

// Only ends a running session of that entry; its past sessions and counts remain in the history.
void TasbihHistory::forgetEntry(const QString& key, const QDateTime& time)
{
    if (const TasbihSessionRecord* current = open(); current && current->key == key)
        closeOpen(time);
}

void TasbihHistory::clear()
{
    sessions.clear();
    days.clear();
    allTime.clear();
    m_lastTap.reset();
}

TasbihStatsSnapshot TasbihHistory::snapshot(const QDateTime& now) const
{
    TasbihStatsSnapshot s;
    const qint64 today = *dayNumber(keyOf(now));
    std::map<qint64, qint64> active;
    for (const auto& [key, day] : days) {
        // Sessions are summed from the days, so the total goes on growing after the session list
        // has reached its limit.
        s.sessions += day.sessions;
        const std::optional<qint64> number = dayNumber(key);
        if (number && day.taps >= 1)
            active[*number] += day.taps;
    }
    // A day without taps so far does not break the streak: with today as day 100 and taps on days
    // 97 to 99, counting starts at 99 and gives 3.
    qint64 start = active.count(today) ? today : today - 1;
    while (active.count(start)) {
        ++s.currentStreak;
        --start;
    }
    int run = 0;
    std::optional<qint64> previous;
    qint64 recentSum = 0;
    int recentDays = 0;
    // The map is sorted by day number, so one pass finds the longest run: days 5, 6, 7 and 10 give
    // runs of 1, 2, 3 and 1, and the longest is 3.
    for (const auto& [number, taps] : active) {
        run = previous && number == *previous + 1 ? run + 1 : 1;
        s.longestStreak = std::max(s.longestStreak, run);
        previous = number;
        s.totalTaps += taps;
        s.bestDay = std::max(s.bestDay, taps);
        // With today as day 100 this takes in days from 71 on.
        if (number > today - 30) {
            recentSum += taps;
            ++recentDays;
        }
    }
    s.activeDays = int(active.size());
    // Averages over the days that had taps, not over all 30: 90 taps on 3 active days give 30. The
    // division drops any fraction.
    s.dailyAverage = recentDays ? recentSum / recentDays : 0;
    s.todayTaps = active.count(today) ? active.at(today) : 0;
    s.topKey = topOf(allTime);
    const QDate date = now.toLocalTime().date();
    // Seven entries, oldest first and today last, with 0 for days that have no summary.
    for (int n = 6; n >= 0; --n) {
        const QDate day = date.addDays(-n);
        const auto found = days.find(dayKey(day));
        s.week.emplace_back(day, found != days.end() ? found->second.taps : 0);
    }
    return s;
}

} // namespace zorva
