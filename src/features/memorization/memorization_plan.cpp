/*
 * Turns a stored plan into numbers: a JSON object is read into plain fields, and the rest is
 * computed from those fields on each call, with nothing cached. Three scales matter: a printed
 * page, an index (that page's 0-based place in the plan's own order) and a portion (one step of
 * progress). pageAtIndex and indexOfPage convert between the first two, portionIndices maps a
 * portion to indices, and `completed` counts finished portions. Start page and pages per day stay
 * as stored and are held to range at use, so page arithmetic goes through heldStart and
 * heldPerDay.
 */
#include "features/memorization/memorization_plan.h"

#include "features/khatmah/khatmah_plan.h"
#include "utils/day_key.h"
#include "utils/json.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zorva {

namespace {

constexpr int kMemPages = 604;
constexpr int kMemQuarters = 240;

template <typename E, size_t N>
E memEnumFromName(const QString& name, const char* const (&names)[N], E fallback)
{
    for (size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i]))
            return E(i);
    return fallback;
}

// Each table must list its names in the order of the enum, since toName indexes it by value and
// memEnumFromName casts the position back.
constexpr const char* kMemPaceNames[] = {"page", "halfPage", "hizbQuarter", "pages"};
constexpr const char* kMemOrderNames[] = {"forward", "descendingJuz"};
constexpr const char* kMemStepNames[] = {"repeat", "memorize", "listen", "tafsir", "record", "link", "review"};

[[noreturn]] void memWrongType(const char* key)
{
    throw std::runtime_error(std::string("memorization plan: wrong type for ") + key);
}

// Missing, null and unconvertible numbers give the fallback, while another JSON type throws.
// Fractions are cut, so 4.9 reads as 4.
int memIntField(const Json& map, const char* key, int fallback)
{
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return fallback;
    if (!it->is_number())
        memWrongType(key);
    const std::optional<int> value = jsonSaturated<int>(*it, JsonWhole::Truncate);
    if (!value)
        return fallback;
    return std::clamp(*value, -1'000'000'000, 1'000'000'000);
}

// `required` concerns the type alone: a missing or null field gives an empty string either way,
// and a wrong type throws only when it is set.
QString memTextField(const Json& map, const char* key, bool required)
{
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return {};
    if (!it->is_string()) {
        if (required)
            memWrongType(key);
        return {};
    }
    return QString::fromStdString(it->get<std::string>());
}

// A log entry in its text form, whatever JSON it was stored as.
QString memLogEntryText(const Json& entry)
{
    if (entry.is_string())
        return QString::fromStdString(entry.get<std::string>());
    return QString::fromStdString(entry.dump());
}

std::optional<QDate> memParseDay(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return std::nullopt;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok, 10);
        if (!ok)
            return std::nullopt;
    }
    const QDate date(values[0], values[1], values[2]);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

QString toName(MemorizationPace pace) { return QLatin1String(kMemPaceNames[int(pace)]); }
QString toName(MemorizationOrder order) { return QLatin1String(kMemOrderNames[int(order)]); }
QString toName(MemStep step) { return QLatin1String(kMemStepNames[int(step)]); }

int memJuzOfPage(int page) { return khatmahJuzOfPage(page); }

int memJuzFirstPage(int juz) { return juzStartPages()[size_t(std::clamp(juz, 1, 30) - 1)]; }

int memJuzLastPage(int juz)
{
    juz = std::clamp(juz, 1, 30);
    return juz == 30 ? kMemPages : memJuzFirstPage(juz + 1) - 1;
}

MemPageRange memQuarterPages(int quarter)
{
    const KhatmahQuarterRow row = khatmahQuarter(std::clamp(quarter, 0, kMemQuarters - 1) + 1);
    return {row.firstPage, row.lastPage};
}

MemAyahPosition memQuarterStartAyah(int quarter)
{
    const KhatmahQuarterRow row = khatmahQuarter(std::clamp(quarter, 0, kMemQuarters - 1) + 1);
    return {row.surah, row.ayah};
}

bool isSafePlanId(const QString& id)
{
    // `\z` matches at the very end alone, where `$` would also accept a trailing newline. The
    // spelled-out ranges keep digits of other scripts out.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]{1,64}\\z"));
    return safe.match(id).hasMatch();
}

MemorizationPlan MemorizationPlan::fromJson(const Json& map, const QString& idWhenMissing)
{
    if (!map.is_object())
        throw std::runtime_error("memorization plan: not an object");
    MemorizationPlan plan;
    if (map.contains("id") && !map["id"].is_null()) {
        plan.id = memTextField(map, "id", true);
    } else if (!idWhenMissing.isEmpty()) {
        plan.id = idWhenMissing;
    } else {
        plan.id = QStringLiteral("p_") + QString::number(QRandomGenerator::global()->generate64() >> 1);
    }
    plan.name = memTextField(map, "name", true);
    plan.pace = memEnumFromName(memTextField(map, "pace", false), kMemPaceNames, MemorizationPace::page);
    plan.perDay = memIntField(map, "perDay", 1);
    plan.startPage = memIntField(map, "startPage", 1);
    plan.order = memEnumFromName(memTextField(map, "order", false), kMemOrderNames, MemorizationOrder::forward);
    // Only the lower bound is held here; the upper one depends on pace, order and start, so
    // currentPortion and isFinished deal with a count past the end.
    plan.completed = std::max(0, memIntField(map, "completed", 0));
    if (const auto it = map.find("steps"); it != map.end() && !it->is_null()) {
        if (!it->is_array())
            memWrongType("steps");
        // An unknown or non-string step counts as memorize, and the set merges repeats.
        for (const Json& step : *it)
            plan.todaySteps.insert(
                memEnumFromName(step.is_string() ? QString::fromStdString(step.get<std::string>()) : QString(),
                             kMemStepNames, MemStep::memorize));
    }
    if (const auto it = map.find("log"); it != map.end() && !it->is_null()) {
        if (!it->is_array())
            memWrongType("log");
        for (const Json& entry : *it)
            plan.log.append(memLogEntryText(entry));
    }
    return plan;
}

Json MemorizationPlan::toJson() const
{
    Json map = Json::object();
    map["id"] = id.toStdString();
    map["name"] = name.toStdString();
    map["pace"] = toName(pace).toStdString();
    if (pace == MemorizationPace::pages)
        map["perDay"] = perDay;
    map["startPage"] = startPage;
    map["order"] = toName(order).toStdString();
    map["completed"] = completed;
    Json steps = Json::array();
    for (MemStep step : todaySteps)
        steps.push_back(toName(step).toStdString());
    map["steps"] = steps;
    Json days = Json::array();
    for (const QString& day : log)
        days.push_back(day.toStdString());
    map["log"] = days;
    return map;
}

// An absent argument keeps the field. To clear the steps or the log, pass an explicitly empty set
// or list, because a bare `{}` makes an empty optional and changes nothing.
MemorizationPlan MemorizationPlan::copyWith(std::optional<QString> newName, std::optional<int> newCompleted,
                                            std::optional<std::set<MemStep>> newSteps,
                                            std::optional<QStringList> newLog) const
{
    MemorizationPlan copy = *this;
    if (newName)
        copy.name = *newName;
    if (newCompleted)
        copy.completed = *newCompleted;
    if (newSteps)
        copy.todaySteps = *newSteps;
    if (newLog)
        copy.log = *newLog;
    return copy;
}

// A damaged file may hold any start page; the plan then starts at the nearest real one.
int MemorizationPlan::heldStart() const { return std::clamp(startPage, 1, kMemPages); }

// The lower bound of 1 is what lets pageDays advance; a stored 50 acts as 20 without being
// rewritten.
int MemorizationPlan::heldPerDay() const { return std::clamp(perDay, 1, 20); }

int MemorizationPlan::totalPages() const
{
    const int start = heldStart();
    if (order == MemorizationOrder::forward)
        return kMemPages + 1 - start;
    // The rest of the starting juz plus every page before that juz: from 590 it is 15 + 581 = 596,
    // and pages 582 to 589 are left out.
    const int juz = memJuzOfPage(start);
    return (memJuzLastPage(juz) - start + 1) + (memJuzFirstPage(juz) - 1);
}

int MemorizationPlan::pageAtIndex(int index) const
{
    const int i = std::clamp(index, 0, totalPages() - 1);
    const int start = heldStart();
    if (order == MemorizationOrder::forward)
        return start + i;
    const int juz = memJuzOfPage(start);
    const int n = memJuzLastPage(juz) - start + 1;
    if (i < n)
        return start + i;
    // Walks down the juz, taking off each length until the rest falls inside one. Pages still rise
    // within a juz: from 582, index 23 leaves 0 and gives 562, the first page of juz 29.
    int rest = i - n;
    for (int k = juz - 1; k >= 1; --k) {
        const int length = memJuzLastPage(k) - memJuzFirstPage(k) + 1;
        if (rest < length)
            return memJuzFirstPage(k) + rest;
        rest -= length;
    }
    return 1;
}

// Inverse of pageAtIndex for pages the plan contains. Others are not rejected: a page before the
// start gives a negative index, and in descending order a page of a higher juz gives the total,
// one past the end, so portionIndices holds the results.
int MemorizationPlan::indexOfPage(int page) const
{
    const int start = heldStart();
    if (order == MemorizationOrder::forward)
        return page - start;
    const int juz = memJuzOfPage(start);
    if (memJuzOfPage(page) == juz)
        return page - start;
    int count = memJuzLastPage(juz) - start + 1;
    for (int k = juz - 1; k >= 1; --k) {
        if (page >= memJuzFirstPage(k) && page <= memJuzLastPage(k))
            return count + (page - memJuzFirstPage(k));
        count += memJuzLastPage(k) - memJuzFirstPage(k) + 1;
    }
    return count;
}

std::vector<MemIndexRange> MemorizationPlan::pageDays() const
{
    std::vector<MemIndexRange> days;
    const int total = totalPages();
    const int per = heldPerDay();
    int c = 0;
    while (c < total) {
        const int e = std::min(c + per - 1, total - 1);
        int last = e;
        // A day is cut at the end of its juz, as the next index jumps back to an earlier juz. From
        // 582 at five a day the fifth day takes 602 to 604 alone, which keeps each day a run of
        // consecutive pages.
        if (order == MemorizationOrder::descendingJuz) {
            const int juz = memJuzOfPage(pageAtIndex(c));
            last = c;
            while (last < e && memJuzOfPage(pageAtIndex(last + 1)) == juz)
                ++last;
        }
        days.push_back({c, last});
        c = last + 1;
    }
    return days;
}

std::vector<int> MemorizationPlan::quarters() const
{
    std::vector<int> list;
    const int q0 = quarterAtPage(heldStart());
    if (order == MemorizationOrder::forward) {
        for (int q = q0; q < kMemQuarters; ++q)
            list.push_back(q);
        return list;
    }
    // z is the 0-based juz of the first quarter. From page 582, q0 is 232 and z is 29, so 232..239
    // come first, then 224..231, and so on down to 0..7.
    const int z = q0 / 8;
    for (int q = q0; q <= 8 * z + 7; ++q)
        list.push_back(q);
    for (int k = z - 1; k >= 0; --k)
        for (int q = 8 * k; q <= 8 * k + 7; ++q)
            list.push_back(q);
    return list;
}

// Searches from the end, so a page on which several quarters start goes to the last of them.
int MemorizationPlan::quarterAtPage(int page)
{
    for (int q = kMemQuarters - 1; q >= 1; --q)
        if (memQuarterPages(q).start <= page)
            return q;
    return 0;
}

int MemorizationPlan::quarterStartPageFor(int page) { return memQuarterPages(quarterAtPage(page)).start; }

// Never below 1, because the held start leaves at least one page; currentPortion's subtraction of
// 1 counts on that.
int MemorizationPlan::totalPortions() const
{
    switch (pace) {
    case MemorizationPace::page:
        return totalPages();
    case MemorizationPace::halfPage:
        return 2 * totalPages();
    case MemorizationPace::hizbQuarter:
        return int(quarters().size());
    case MemorizationPace::pages:
        return int(pageDays().size());
    }
    return totalPages();
}

MemIndexRange MemorizationPlan::portionIndices(int portion) const
{
    const int last = totalPages() - 1;
    const auto hold = [last](int i) { return std::clamp(i, 0, last); };
    switch (pace) {
    case MemorizationPace::page:
        return {hold(portion), hold(portion)};
    case MemorizationPace::halfPage:
        return {hold(portion / 2), hold(portion / 2)};
    case MemorizationPace::hizbQuarter: {
        const std::vector<int> list = quarters();
        const int q = list[size_t(std::clamp(portion, 0, int(list.size()) - 1))];
        const MemPageRange row = memQuarterPages(q);
        // The last printed page of a quarter can already belong to the next juz. Quarter 47 stands
        // on 119 to 121 but juz 6 ends on 120, so the range stops there; in descending order page
        // 121 comes before page 119 and would turn the range round. hold covers a plan that starts
        // in mid-quarter, where the first index is negative.
        const int juz = q / 8 + 1;
        return {hold(indexOfPage(std::max(row.start, memJuzFirstPage(juz)))),
                hold(indexOfPage(std::min(row.end, memJuzLastPage(juz))))};
    }
    case MemorizationPace::pages: {
        const std::vector<MemIndexRange> days = pageDays();
        return days[size_t(std::clamp(portion, 0, int(days.size()) - 1))];
    }
    }
    return {hold(portion), hold(portion)};
}

int MemorizationPlan::currentPortion() const { return std::min(completed, totalPortions() - 1); }

// Counts the pages wholly behind the learner. At half a page per portion, `completed` = 3 gives 1,
// because the second page is only half done.
int MemorizationPlan::pageIndex() const
{
    return completed < totalPortions() ? portionIndices(completed).first : totalPages();
}

int MemorizationPlan::currentPage() const { return pageAtIndex(portionIndices(currentPortion()).first); }

std::optional<int> MemorizationPlan::previousPage() const
{
    if (completed <= 0)
        return std::nullopt;
    // With half pages this can be the current page itself: after one portion both are the start
    // page. A count past the end is held by portionIndices.
    return pageAtIndex(portionIndices(completed - 1).first);
}

int MemorizationPlan::currentPortionPages() const
{
    if (pace == MemorizationPace::page || pace == MemorizationPace::halfPage)
        return 1;
    const MemIndexRange range = portionIndices(currentPortion());
    return range.last - range.first + 1;
}

MemPageRange MemorizationPlan::currentPortionPrintedPages() const
{
    if (const std::optional<int> q = currentQuarter())
        return memQuarterPages(*q);
    const MemIndexRange range = portionIndices(currentPortion());
    return {pageAtIndex(range.first), pageAtIndex(range.last)};
}

std::optional<int> MemorizationPlan::currentQuarter() const
{
    if (pace != MemorizationPace::hizbQuarter)
        return std::nullopt;
    // currentPortion caps the index at the last quarter; it relies on `completed` being 0 or more,
    // as fromJson makes it.
    return quarters()[size_t(currentPortion())];
}

std::optional<MemAyahPosition> MemorizationPlan::currentStartAyah() const
{
    if (const std::optional<int> q = currentQuarter())
        return memQuarterStartAyah(*q);
    return std::nullopt;
}

std::optional<MemIndexRange> MemorizationPlan::reviewSliceIndices() const
{
    const int p = pageIndex();
    if (p <= 0)
        return std::nullopt;
    // Splits the p learned pages into at most six groups and picks one by `completed` modulo their
    // count. For p = 13 and `completed` = 13, size is 3, count is 5 and group 13 % 5 = 3 gives
    // indices 9..11.
    const int size = int(std::ceil(double(p) / 6.0));
    const int count = int(std::ceil(double(p) / double(size)));
    const int s = ((completed % count) + count) % count;
    return MemIndexRange{s * size, std::min(s * size + size - 1, p - 1)};
}

std::optional<MemPageRange> MemorizationPlan::reviewSlice() const
{
    const std::optional<MemIndexRange> range = reviewSliceIndices();
    if (!range)
        return std::nullopt;
    const int a = pageAtIndex(range->first);
    const int b = pageAtIndex(range->last);
    // Sorted ends, which across a juz jump also enclose pages outside the slice;
    // reviewSliceIsContiguous tells the two cases apart.
    return MemPageRange{std::min(a, b), std::max(a, b)};
}

int MemorizationPlan::reviewSliceLength() const
{
    const std::optional<MemIndexRange> range = reviewSliceIndices();
    return range ? range->last - range->first + 1 : 0;
}

bool MemorizationPlan::reviewSliceIsContiguous() const
{
    const std::optional<MemIndexRange> range = reviewSliceIndices();
    if (!range)
        return false;
    const int first = pageAtIndex(range->first);
    for (int i = range->first; i <= range->last; ++i)
        if (pageAtIndex(i) != first + (i - range->first))
            return false;
    return true;
}

// Steps back 30 places in the plan's order rather than 30 page numbers, so in descending order the
// window can begin in a higher juz.
int MemorizationPlan::linkStartPage() const { return pageAtIndex(std::max(pageIndex() - 30, 0)); }

std::pair<int, int> MemorizationPlan::pacingSeconds() const
{
    if (pace == MemorizationPace::halfPage)
        return {30, 60};
    const int n = currentPortionPages();
    return {60 * n, 90 * n};
}

bool MemorizationPlan::isFinished() const { return completed >= totalPortions(); }

bool MemorizationPlan::isMultiPage() const
{
    return pace == MemorizationPace::hizbQuarter || (pace == MemorizationPace::pages && perDay > 1);
}

// Days are compared as calendar days, so the 23- and 25-hour days of a
// daylight-saving change neither break a streak nor count twice.
MemStreakStats MemorizationPlan::streakStats(const QDate& today) const
{
    // The set sorts the days and merges repeats, which the neighbour comparison below needs;
    // several portions finished on one day count once.
    std::set<QDate> days;
    for (const QString& entry : log)
        if (const std::optional<QDate> day = memParseDay(entry))
            days.insert(*day);
    if (days.empty())
        return {};
    MemStreakStats stats;
    int run = 1;
    stats.best = 1;
    for (auto it = std::next(days.begin()); it != days.end(); ++it) {
        run = daysBetween(*std::prev(it), *it) == 1 ? run + 1 : 1;
        stats.best = std::max(stats.best, run);
    }
    // A day not yet logged does not end the streak: counting then starts from yesterday, and only
    // a second missing day gives 0.
    QDate d = today;
    if (!days.contains(d))
        d = d.addDays(-1);
    while (days.contains(d)) {
        ++stats.current;
        d = d.addDays(-1);
    }
    stats.activeDays = int(days.size());
    return stats;
}

} // namespace zorva
