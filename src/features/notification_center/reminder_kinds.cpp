/*
 * Keeps the fixed tables of reminder kinds and deeds, and converts reminder settings to and from
 * JSON. An enum value is the index of its table row, and the name lookups search the same rows to
 * get back to the enum, so enumerators and rows must stay in step. Reading is lenient by level: a
 * bad field of a config takes its default, while a bad line is dropped from its list.
 */
#include "features/notification_center/reminder_kinds.h"

#include "utils/json.h"

#include <algorithm>

namespace zorva {

namespace {

// One row of kKinds. The pointers refer to string literals, which lets the whole table be
// constexpr.
struct KindInfo {
    const char* name;
    ReminderSection section;
    ReminderEditor editor;
    const char* icon;
    // Must stay within 0 to 9, as defaultsOf indexes the array with it directly.
    int defaults; // index into kinds' shared default configurations
};

// The ten distinct defaults, shared by the kinds below.
const std::array<ReminderConfig, 10>& sharedReminderDefaults()
{
    // Built on the first call and kept until the program ends, so the references handed out by
    // defaultsOf stay valid.
    static const std::array<ReminderConfig, 10> configs = {
        ReminderConfig{.on = true},                       // 0: on
        ReminderConfig{.on = false},                      // 1: off
        ReminderConfig{.on = true, .minutes = 120},       // 2: witr
        ReminderConfig{.on = false, .minutes = 360},      // 3: memorization
        ReminderConfig{.on = true, .minutes = 1200},      // 4: wird
        ReminderConfig{.on = false, .count = 3},          // 5: dhikr nudge
        ReminderConfig{.on = false, .count = 2},          // 6: salawat
        ReminderConfig{.on = false, .minutes = 660},      // 7: hawqala
        ReminderConfig{.on = false, .offset = 20},        // 8: daily portion
        ReminderConfig{.on = false, .minutes = 600},      // 9: good deed
    };
    return configs;
}

// Rows follow the order of the ReminderKind enumerators. A new kind needs its row at the matching
// position and a higher kReminderKindCount; a row too few would leave a zero-filled one at the end
// with a null name. The last number picks the defaults: "wird" has 4, so it starts switched on
// with minutes at 1200.
constexpr std::array<KindInfo, kReminderKindCount> kKinds = {{
    {"morningAdhkar", ReminderSection::adhkar, ReminderEditor::none, "wb_sunny", 0},
    {"eveningAdhkar", ReminderSection::adhkar, ReminderEditor::none, "nights_stay", 0},
    {"unfinishedAdhkar", ReminderSection::adhkar, ReminderEditor::none, "pending_actions", 0},
    {"hawqala", ReminderSection::adhkar, ReminderEditor::countAndTime, "spa", 7},
    {"salawat", ReminderSection::adhkar, ReminderEditor::count, "favorite", 6},
    {"fridayHour", ReminderSection::adhkar, ReminderEditor::none, "hourglass_bottom", 0},
    {"contest", ReminderSection::adhkar, ReminderEditor::none, "emoji_events", 0},
    {"goodDeed", ReminderSection::adhkar, ReminderEditor::time, "volunteer_activism", 9},
    {"randomDhikr", ReminderSection::adhkar, ReminderEditor::none, "format_quote", 0},
    {"dhikrNudge", ReminderSection::adhkar, ReminderEditor::count, "notifications_active", 5},
    {"wird", ReminderSection::quran, ReminderEditor::time, "menu_book", 4},
    {"surah", ReminderSection::quran, ReminderEditor::surahs, "auto_stories", 1},
    {"deed", ReminderSection::quran, ReminderEditor::deeds, "checklist", 1},
    {"khatmah", ReminderSection::quran, ReminderEditor::none, "book", 0},
    {"dailyPortion", ReminderSection::quran, ReminderEditor::offset, "splitscreen", 8},
    {"memorization", ReminderSection::quran, ReminderEditor::time, "psychology", 3},
    {"verse", ReminderSection::quran, ReminderEditor::none, "format_quote", 0},
    {"fawaid", ReminderSection::quran, ReminderEditor::none, "lightbulb", 0},
    {"witr", ReminderSection::nawafil, ReminderEditor::time, "bedtime", 2},
    {"duha", ReminderSection::nawafil, ReminderEditor::none, "light_mode", 0},
    {"zawal", ReminderSection::nawafil, ReminderEditor::none, "wb_twilight", 1},
    {"fastMonday", ReminderSection::fasting, ReminderEditor::none, "restaurant", 0},
    {"fastThursday", ReminderSection::fasting, ReminderEditor::none, "restaurant", 0},
    {"whiteDays", ReminderSection::fasting, ReminderEditor::none, "brightness_3", 0},
    {"ashura", ReminderSection::fasting, ReminderEditor::none, "event", 0},
    {"arafah", ReminderSection::fasting, ReminderEditor::none, "landscape", 0},
    {"shawwal", ReminderSection::fasting, ReminderEditor::none, "event_repeat", 0},
    {"dhulHijjah", ReminderSection::fasting, ReminderEditor::none, "event_available", 0},
    {"occasions", ReminderSection::occasions, ReminderEditor::none, "celebration", 0},
}};

struct DeedInfo {
    const char* name;
    int defaultCount;
    bool recited;
};
// Indexed by ReminderDeed, so the same ordering rule holds as for kKinds. "salawat" and "hawqala"
// are names in both tables, and each table has its own lookup: "hawqala" is row 3 there and row 7
// here.
constexpr std::array<DeedInfo, kReminderDeedCount> kDeeds = {{
    {"ikhlas", 3, true},
    {"salawat", 10, false},
    {"istighfar", 100, false},
    {"subhanallahWaBihamdih", 100, false},
    {"kalimatan", 100, false},
    {"baqiyat", 100, false},
    {"tahlil", 100, false},
    {"hawqala", 100, false},
}};

// There is no range check, so kind must be a real enumerator and not an unchecked cast from a
// number.
const KindInfo& reminderKindInfo(ReminderKind kind)
{
    return kKinds[static_cast<std::size_t>(kind)];
}

// Both bounds are inclusive: with 0 to 1439, the minutes of one day, 1439 passes and 1440 gives
// nullopt. The test comes before the cast to int, so it sees the number as jsonInt returned it.
std::optional<int> reminderIntIn(const Json& object, const char* key, int low, int high)
{
    const auto value = jsonInt(object, key);
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return static_cast<int>(*value);
}

// Keeps two cases apart: a missing key or a non-array gives nullopt, so the caller falls back to
// defaults, while an empty array gives an empty list that stands as it is.
template <typename Line>
std::optional<QList<Line>> reminderLinesOf(const Json& json, const char* key)
{
    if (!json.is_object() || !json.contains(key) || !json.at(key).is_array())
        return std::nullopt;
    QList<Line> lines;
    for (const Json& element : json.at(key)) {
        // The limit counts accepted lines, so invalid elements before it don't use up places.
        if (lines.size() == kMaxReminderLines)
            break;
        if (auto line = Line::fromJson(element))
            lines.append(*line);
    }
    return lines;
}

} // namespace

// Both numbers are required. A line has no defaults to fall back on, so one bad value drops it
// whole.
std::optional<SurahLine> SurahLine::fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto surah = reminderIntIn(json, "surah", 1, 114);
    const auto minutes = reminderIntIn(json, "minutes", 0, 1439);
    if (!surah || !minutes)
        return std::nullopt;
    return SurahLine{*surah, *minutes};
}

Json SurahLine::toJson() const
{
    Json json = Json::object();
    json["surah"] = surah;
    json["minutes"] = minutes;
    return json;
}

std::optional<DeedLine> DeedLine::fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto name = jsonString(json, "deed");
    // An unknown deed name gives nullopt, just as a missing one does, and the line is dropped
    // below.
    const auto deed = name ? reminderDeedByName(*name) : std::nullopt;
    const auto count = reminderIntIn(json, "count", 1, kMaxDeedCount);
    const auto minutes = reminderIntIn(json, "minutes", 0, 1439);
    if (!deed || !count || !minutes)
        return std::nullopt;
    return DeedLine{*deed, *count, *minutes};
}

Json DeedLine::toJson() const
{
    Json json = Json::object();
    // The deed is written by name, so reordering the enum together with its table doesn't change
    // what written JSON means; renaming a row does.
    json["deed"] = toStd(toName(deed));
    json["count"] = count;
    json["minutes"] = minutes;
    return json;
}

// Each field falls back by itself. With defaults of off and count 3, {"on": true, "count": 11}
// gives on and count 3, because 11 is outside 1 to 10.
ReminderConfig ReminderConfig::fromJson(const Json& json, const ReminderConfig& defaults)
{
    if (!json.is_object())
        return defaults;
    ReminderConfig config;
    config.on = jsonBool(json, "on").value_or(defaults.on);
    config.minutes = reminderIntIn(json, "minutes", 0, 1439).value_or(defaults.minutes);
    config.count = reminderIntIn(json, "count", 1, 10).value_or(defaults.count);
    const auto offset = jsonInt(json, "offset");
    // An offset must equal one of the listed choices; a number lying between two of them is
    // refused.
    const bool offsetValid =
        offset && std::find(kReminderOffsets.begin(), kReminderOffsets.end(), *offset) != kReminderOffsets.end();
    config.offset = offsetValid ? static_cast<int>(*offset) : defaults.offset;
    // value_or acts only on nullopt, so an empty array overrides default lines instead of bringing
    // them back.
    config.surahs = reminderLinesOf<SurahLine>(json, "surahs").value_or(defaults.surahs);
    config.deeds = reminderLinesOf<DeedLine>(json, "deeds").value_or(defaults.deeds);
    return config;
}

// Writes every field even when it equals the default, so a config read back doesn't shift if the
// defaults change later.
Json ReminderConfig::toJson() const
{
    Json json = Json::object();
    json["on"] = on;
    json["minutes"] = minutes;
    json["count"] = count;
    json["offset"] = offset;
    // Set before the loop so that an empty list is written as []. Were the key left out, fromJson
    // would put the default lines in its place.
    json["surahs"] = Json::array();
    for (const SurahLine& line : surahs)
        json["surahs"].push_back(line.toJson());
    json["deeds"] = Json::array();
    for (const DeedLine& line : deeds)
        json["deeds"].push_back(line.toJson());
    return json;
}

QString toName(ReminderKind kind)
{
    return QString::fromLatin1(reminderKindInfo(kind).name);
}

// The match is exact and case-sensitive: "witr" is found, "Witr" gives nullopt. The index of the
// matching row is the enum value.
std::optional<ReminderKind> reminderKindFromName(const QString& name)
{
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        if (name == QLatin1String(kKinds[i].name))
            return static_cast<ReminderKind>(i);
    return std::nullopt;
}

ReminderSection sectionOf(ReminderKind kind)
{
    return reminderKindInfo(kind).section;
}

ReminderEditor editorOf(ReminderKind kind)
{
    return reminderKindInfo(kind).editor;
}

// Kinds with the same index get a reference to one shared object; surah, deed and zawal all use
// entry 1. Take a copy to build a changed config.
const ReminderConfig& defaultsOf(ReminderKind kind)
{
    return sharedReminderDefaults()[static_cast<std::size_t>(reminderKindInfo(kind).defaults)];
}

QString iconOf(ReminderKind kind)
{
    return QString::fromLatin1(reminderKindInfo(kind).icon);
}

// Relies on the enumerators running from 0 to kReminderKindCount - 1 without gaps.
QList<ReminderKind> allReminderKinds()
{
    QList<ReminderKind> kinds;
    for (int i = 0; i < kReminderKindCount; ++i)
        kinds.append(static_cast<ReminderKind>(i));
    return kinds;
}

// Keeps the table's order, so the nawafil section yields witr, duha, zawal. Moving rows moves the
// kinds in this list too.
QList<ReminderKind> kindsInSection(ReminderSection section)
{
    QList<ReminderKind> kinds;
    for (const ReminderKind kind : allReminderKinds())
        if (sectionOf(kind) == section)
            kinds.append(kind);
    return kinds;
}

QString toName(ReminderDeed deed)
{
    return QString::fromLatin1(kDeeds[static_cast<std::size_t>(deed)].name);
}

std::optional<ReminderDeed> reminderDeedByName(const QString& name)
{
    for (std::size_t i = 0; i < kDeeds.size(); ++i)
        if (name == QLatin1String(kDeeds[i].name))
            return static_cast<ReminderDeed>(i);
    return std::nullopt;
}

// DeedLine::fromJson doesn't use this count: a line without a valid count is dropped, not filled
// in from here.
int defaultCountOf(ReminderDeed deed)
{
    return kDeeds[static_cast<std::size_t>(deed)].defaultCount;
}

bool isRecited(ReminderDeed deed)
{
    return kDeeds[static_cast<std::size_t>(deed)].recited;
}

// Lists the deeds in the order of kDeeds, under the same rule of gapless enumerators starting at
// 0.
QList<ReminderDeed> allReminderDeeds()
{
    QList<ReminderDeed> deeds;
    for (int i = 0; i < kReminderDeedCount; ++i)
        deeds.append(static_cast<ReminderDeed>(i));
    return deeds;
}

} // namespace zorva
