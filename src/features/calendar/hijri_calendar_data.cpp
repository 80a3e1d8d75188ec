/*
 * Turns the JSON text of the Hijri calendar into four lists and answers questions about a day or a
 * month from them. Parsing hands each array entry to a small reader that returns nothing when a
 * required value is missing or out of range, so one bad entry is dropped while its neighbours
 * stay. Loading keeps a copy that parses for the rest of the process, and the day and month
 * queries only read the lists.
 */
#include "features/calendar/hijri_calendar_data.h"

#include "content/content_root.h"
#include "features/prayer_times/app_hijri.h"
#include "utils/json.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

constexpr int kRamadan = 9;

// A missing key, a value that is not a string and a string of blanks all come back empty, so the
// readers can test required texts with isEmpty alone.
QString textOf(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    return fromStd(it->get<std::string>()).trimmed();
}

// A whole numberOf written without fraction or exponent, within [low, high].
std::optional<int> wholeIn(const Json& object, const char* key, int low, int high)
{
    const std::optional<int> value = jsonIntegral<int>(object, key);
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return value;
}

int truncatedInt(const Json& value)
{
    return jsonSaturated<int>(value, JsonWhole::Truncate).value_or(0);
}

// A missing key reads as 0, which readRule's range checks then reject for all three numbers of a
// month range.
int numberOf(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() ? 0 : truncatedInt(*it);
}

QSet<int> integerSet(const Json& object, const char* key)
{
    QSet<int> set;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array())
        return set;
    // Elements that are not numbers are skipped and duplicates merge: [1, 4, 4.7, "2"] gives {1,
    // 4}.
    for (const Json& element : *it)
        if (element.is_number())
            set.insert(truncatedInt(element));
    return set;
}

std::optional<IslamicOccasion> readOccasion(const Json& entry)
{
    const auto month = wholeIn(entry, "month", 1, 12);
    const auto day = wholeIn(entry, "day", 1, 30);
    IslamicOccasion occasion;
    occasion.nameAr = textOf(entry, "name_ar");
    if (!month || !day || occasion.nameAr.isEmpty())
        return std::nullopt;
    occasion.id = textOf(entry, "id");
    occasion.month = *month;
    occasion.day = *day;
    const QString type = textOf(entry, "type");
    // Without this fallback the assignment would replace the struct's default type with an empty
    // text.
    occasion.type = type.isEmpty() ? QStringLiteral("occasion") : type;
    occasion.nameEn = textOf(entry, "name_en");
    occasion.descAr = textOf(entry, "desc_ar");
    occasion.descEn = textOf(entry, "desc_en");
    occasion.virtueAr = textOf(entry, "virtue_ar");
    occasion.virtueEn = textOf(entry, "virtue_en");
    return occasion;
}

std::optional<HistoricEvent> readEvent(const Json& entry)
{
    HistoricEvent event;
    const auto month = wholeIn(entry, "month", 1, 12);
    const auto year = wholeIn(entry, "year", 1, INT_MAX);
    event.nameAr = textOf(entry, "name_ar");
    if (!month || !year || event.nameAr.isEmpty())
        return std::nullopt;
    // An absent or null day means the event is undated and is kept. A day that is present but
    // invalid, such as 0, drops the whole event so that it does not pass for an undated one.
    const auto dayKey = entry.find("day");
    if (dayKey != entry.end() && !dayKey->is_null()) {
        event.day = wholeIn(entry, "day", 1, 30);
        if (!event.day)
            return std::nullopt;
    }
    event.month = *month;
    event.year = *year;
    event.nameEn = textOf(entry, "name_en");
    event.descAr = textOf(entry, "desc_ar");
    event.descEn = textOf(entry, "desc_en");
    event.sourceAr = textOf(entry, "source_ar");
    event.sourceEn = textOf(entry, "source_en");
    return event;
}

// Fills only the fields of the one kind named by the entry, because matches tells the kinds apart
// by which fields are set.
std::optional<HijriFastRule> readRule(const Json& entry)
{
    HijriFastRule rule;
    rule.id = textOf(entry, "id");
    rule.nameAr = textOf(entry, "name_ar");
    if (rule.id.isEmpty() || rule.nameAr.isEmpty())
        return std::nullopt;
    rule.nameEn = textOf(entry, "name_en");
    rule.virtueAr = textOf(entry, "virtue_ar");
    rule.virtueEn = textOf(entry, "virtue_en");
    const auto kind = entry.find("rule");
    const std::string name = kind != entry.end() && kind->is_string() ? kind->get<std::string>() : std::string();
    if (name == "weekday") {
        rule.weekdays = integerSet(entry, "weekdays");
        // An empty set must not get through: matches takes empty weekdays to mean another kind of
        // rule.
        if (rule.weekdays.isEmpty())
            return std::nullopt;
    } else if (name == "monthDays") {
        // The month is not read here and stays 0, so matches accepts these days in any month.
        rule.days = integerSet(entry, "days");
        if (rule.days.isEmpty())
            return std::nullopt;
    } else if (name == "monthRange") {
        rule.month = numberOf(entry, "month");
        rule.dayFrom = numberOf(entry, "from");
        rule.dayTo = numberOf(entry, "to");
        if (rule.month < 1 || rule.month > 12 || rule.dayFrom < 1 || rule.dayTo < rule.dayFrom)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    return rule;
}

std::optional<HijriNoFastDay> readNoFast(const Json& entry)
{
    const auto month = wholeIn(entry, "month", 1, 12);
    const auto day = wholeIn(entry, "day", 1, 30);
    if (!month || !day)
        return std::nullopt;
    return HijriNoFastDay{*month, *day, textOf(entry, "reason_ar"), textOf(entry, "reason_en")};
}

// Keeps file order, which later decides between entries for the same day. An absent key or a value
// that is not an array gives an empty list, not an error.
template <typename T, typename Reader>
QList<T> readList(const Json& document, const char* key, Reader reader)
{
    QList<T> list;
    const auto it = document.find(key);
    if (it == document.end() || !it->is_array())
        return list;
    for (const Json& element : *it) {
        if (!element.is_object())
            continue;
        if (std::optional<T> item = reader(element))
            list.append(std::move(*item));
    }
    return list;
}

} // namespace

bool HijriFastRule::matches(int day, int hijriMonth, int weekday) const
{
    // The order of the tests matters: weekdays decide alone, then the month must fit, then a set
    // of days goes before the range. Days 13 to 15 with month 0 match day 15 of month 11.
    if (!weekdays.isEmpty())
        return weekdays.contains(weekday);
    if (month != 0 && month != hijriMonth)
        return false;
    if (!days.isEmpty())
        return days.contains(day);
    return day >= dayFrom && day <= dayTo;
}

HijriFastRule HijriFastRule::ofOccasion(const IslamicOccasion& occasion)
{
    HijriFastRule rule;
    rule.id = occasion.id;
    rule.nameAr = occasion.nameAr;
    rule.nameEn = occasion.nameEn;
    // Month and day together limit the fast to one Hijri date: for 12 and 9, day 9 of month 11
    // fails on the month and day 8 of month 12 on the set.
    rule.month = occasion.month;
    rule.days = {occasion.day};
    return rule;
}

// Picks by priority: the occasion, then the ban on fasting, then the first matching rule. A banned
// day with a matching rule therefore shows the reason for the ban.
std::optional<QString> CalendarDayInfo::headline(bool arabic) const
{
    if (occasion)
        return occasion->name(arabic);
    if (noFast)
        return noFast->reason(arabic);
    if (!rules.isEmpty())
        return rules.first().name(arabic);
    return std::nullopt;
}

HijriCalendarData HijriCalendarData::parse(const QByteArray& utf8)
{
    Json document;
    try {
        document = parseJson(utf8);
    } catch (const JsonDecodeError& error) {
        throw HijriCalendarFormatError(error.what());
    }
    if (!document.is_object())
        throw HijriCalendarFormatError("Not a Hijri calendar.");
    HijriCalendarData data;
    data.occasions = readList<IslamicOccasion>(document, "occasions", readOccasion);
    data.events = readList<HistoricEvent>(document, "events", readEvent);
    data.fastRules = readList<HijriFastRule>(document, "fasting", readRule);
    data.noFastDays = readList<HijriNoFastDay>(document, "noFast", readNoFast);
    return data;
}

QCoro::Task<HijriCalendarPtr> HijriCalendarData::load(const ContentRoot& root)
{
    if (kept())
        co_return kept();
    const std::optional<QByteArray> bytes = co_await root.read(kContentId);
    // Neither this return nor a parse failure touches the kept copy, so the next call tries the
    // root again.
    if (!bytes)
        co_return HijriCalendarPtr{};
    try {
        auto data = std::make_shared<const HijriCalendarData>(parse(*bytes));
        kept() = data;
        co_return data;
    } catch (const HijriCalendarFormatError& error) {
        qDebug().noquote() << QStringLiteral("[hijri calendar] unreadable: ") + QString::fromUtf8(error.what());
        co_return HijriCalendarPtr{};
    }
}

// Returned by reference so that load can fill the same static that later calls read. It starts out
// null, which load takes as not yet loaded.
std::shared_ptr<const HijriCalendarData>& HijriCalendarData::kept()
{
    static std::shared_ptr<const HijriCalendarData> copy;
    return copy;
}

CalendarDayInfo HijriCalendarData::dayInfo(int hijriMonth, int hijriDay, const QDate& date) const
{
    CalendarDayInfo info;
    for (const IslamicOccasion& occasion : occasions) {
        if (occasion.month == hijriMonth && occasion.day == hijriDay) {
            info.occasion = occasion;
            break;
        }
    }
    // Ramadan's days are fasted as the obligation: no voluntary fast is offered in them.
    const int weekday = date.dayOfWeek();
    // Qt numbers weekdays from 1 for Monday to 7 for Sunday, as the rules do. Matching rules are
    // listed even on a banned day; fastingRecommended weighs the ban.
    for (const HijriFastRule& rule : fastRules)
        if (hijriMonth != kRamadan && rule.matches(hijriDay, hijriMonth, weekday))
            info.rules.append(rule);
    for (const HijriNoFastDay& noFast : noFastDays) {
        if (noFast.month == hijriMonth && noFast.day == hijriDay) {
            info.noFast = noFast;
            break;
        }
    }
    // An undated event has an empty day, which never equals a number, so it is left out here.
    // Unlike the occasion, all matching events are kept.
    for (const HistoricEvent& event : events)
        if (event.month == hijriMonth && event.day == hijriDay)
            info.events.append(event);
    return info;
}

QList<MonthOccasion> HijriCalendarData::occasionsInMonth(const AppHijri& hijri, int year, int month) const
{
    QList<MonthOccasion> list;
    const std::optional<int> length = hijri.daysInMonth(year, month);
    if (!length)
        return list;
    for (const IslamicOccasion& occasion : occasions) {
        if (occasion.month != month || occasion.day > *length)
            continue;
        if (const std::optional<QDate> date = hijri.toGregorian(year, month, occasion.day))
            list.append({occasion, *date});
    }
    // Stable, so occasions on the same day stay in file order.
    std::stable_sort(list.begin(), list.end(),
                     [](const MonthOccasion& a, const MonthOccasion& b) { return a.occasion.day < b.occasion.day; });
    return list;
}

QList<HistoricEvent> HijriCalendarData::eventsInMonth(int month) const
{
    QList<HistoricEvent> list;
    for (const HistoricEvent& event : events)
        if (event.month == month)
            list.append(event);
    std::stable_sort(list.begin(), list.end(), [](const HistoricEvent& a, const HistoricEvent& b) {
        // Past this test both days are set or both are empty. Unequal days are then both set,
        // which makes the dereference below valid, and two undated events count as equal and go on
        // to the year.
        if (a.day.has_value() != b.day.has_value())
            return a.day.has_value();
        if (a.day != b.day)
            return *a.day < *b.day;
        return a.year < b.year;
    });
    return list;
}

} // namespace zorva
