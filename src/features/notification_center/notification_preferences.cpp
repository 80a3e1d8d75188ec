/*
 * Two constant tables drive both directions between the device's local map and the account's wire
 * document: encode and decode walk the direct map first, then treat the settings whose shape
 * differs on the wire, and take the reminder table last. Later steps overwrite what the direct
 * pass wrote, so their order is part of the result. merge and difference work on wire documents
 * alone and go through the two keys that hold nested JSON text entry by entry. Key order matters
 * throughout, because equality compares compact text. section() hands the same functions out
 * through an adapter without state.
 */
#include "features/notification_center/notification_preferences.h"

#include "content/live/notification_sync.h"

#include "features/notification_center/reminder_kinds.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_alerts/prayer_alert_sounds.h"
#include "features/prayer_times/prayer_event.h"
#include "prayercalc/prayer_calc_method.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace zorva::NotificationPreferences {

namespace {

// A row pairs a settings key with the wire key for the same value. The pairing alone does not
// settle what decode accepts: it picks a type rule by settings key, and a key it does not name
// there must be a bool or null to be taken.
struct NotifDirectEntry {
    const char* settingsKey;
    const char* wireKey;
};

// The direct map, in table order.
constexpr std::array<NotifDirectEntry, 13> kNotifDirect{{
    {"notifications.enabled", "pref_notifications_master"},
    {"notifications.keepRunning", "edu_notifications_keep_running"},
    {"notifications.startup", "edu_notifications_startup"},
    {"prayerAlerts.enabled", "edu_prayer_alerts_enabled"},
    {"prayerAlerts.events", "pref_prayer_alerts"},
    {"prayerAlerts.volume", "pref_adhan_volume"},
    {"prayerAlerts.fullAdhan", "pref_adhan_bypass_silent"},
    {"prayerAlerts.soundApplyAll", "pref_adhan_sound_apply_all"},
    {"prayerAlerts.offsetApplyAll", "pref_adhan_offset_apply_all"},
    {"prayer.place", "edu_prayer_place"},
    {"prayer.method", "edu_prayer_method"},
    {"prayer.madhab", "edu_prayer_madhab"},
    {"prayer.hijriOffset", "edu_prayer_hijri_offset"},
}};

// These four cannot be copied one to one, so they stay out of kNotifDirect: the sound has the
// opposite sense on the wire, the reminders spread over many wire keys, and configs and markers
// share a single one. localKeys() appends them to the 13 direct keys, which makes 17.
constexpr const char* kNotifSound = "notifications.sound";
constexpr const char* kNotifRemindersKey = "notifications.reminders";
constexpr const char* kNotifConfigs = "prayerAlerts.configs";
constexpr const char* kNotifMarkers = "prayerAlerts.markerTones";

// The events whose alert config is sent. encode drops a config stored under another name, such as
// sunrise.
constexpr std::array<PrayerEvent, 5> kNotifPrayers{PrayerEvent::fajr, PrayerEvent::dhuhr, PrayerEvent::asr,
                                                   PrayerEvent::maghrib, PrayerEvent::isha};
// defaults() gives these a tone but no config. On the wire the tone travels as adhanSound inside
// the configs document.
constexpr std::array<PrayerEvent, 2> kNotifMarkerEvents{PrayerEvent::midnight, PrayerEvent::lastThird};

// The wire keys of one reminder kind: its switch, then its detail fields.
struct NotifReminderWire {
    ReminderKind kind;
    const char* switchKey;
    // Two slots are the most a row can carry, as hawqala does with count and minutes. An unused
    // slot is a pair of nulls, so both loops test the field name for null before using it.
    std::array<std::pair<const char*, const char*>, 2> details; // (config field, wire key); null ends
};

// Every kind needs a row: the length comes from kReminderKindCount, so a missing row would still
// compile as a zeroed one, and decode would then build a std::string from its null switchKey,
// which is undefined. Row order is also the order in which decode writes the kinds, and so part of
// the stored text.
constexpr std::array<NotifReminderWire, kReminderKindCount> kNotifReminders{{
    {ReminderKind::morningAdhkar, "pref_reminder_adhkar_morning", {}},
    {ReminderKind::eveningAdhkar, "pref_reminder_adhkar_evening", {}},
    {ReminderKind::unfinishedAdhkar, "pref_reminder_adhkar_incomplete", {}},
    {ReminderKind::hawqala, "pref_reminder_hawqala",
     {{{"count", "pref_reminder_hawqala_count"}, {"minutes", "pref_reminder_hawqala_time"}}}},
    {ReminderKind::salawat, "pref_reminder_salawat", {{{"count", "pref_reminder_salawat_count"}, {}}}},
    {ReminderKind::fridayHour, "pref_reminder_friday_hour", {}},
    {ReminderKind::contest, "pref_reminder_contest", {}},
    {ReminderKind::goodDeed, "pref_reminder_good_deed", {{{"minutes", "pref_reminder_good_deed_time"}, {}}}},
    {ReminderKind::randomDhikr, "pref_dhikr_reminder", {}},
    {ReminderKind::dhikrNudge, "pref_reminder_dhikr_nudge", {{{"count", "pref_reminder_dhikr_nudge_count"}, {}}}},
    {ReminderKind::wird, "pref_reminder_wird", {{{"minutes", "pref_reminder_wird_time"}, {}}}},
    {ReminderKind::surah, "pref_reminder_surah", {{{"surahs", "pref_reminder_surahs"}, {}}}},
    {ReminderKind::deed, "pref_reminder_deed", {{{"deeds", "pref_reminder_deeds"}, {}}}},
    {ReminderKind::khatmah, "pref_reminder_khatmah", {}},
    {ReminderKind::dailyPortion, "pref_reminder_daily_portion", {{{"offset", "pref_daily_portion_offset"}, {}}}},
    {ReminderKind::memorization, "pref_reminder_memorization_v1",
     {{{"minutes", "pref_reminder_memorization_time_v1"}, {}}}},
    {ReminderKind::verse, "pref_reminder_verse", {}},
    {ReminderKind::fawaid, "pref_reminder_fawaid", {}},
    {ReminderKind::witr, "pref_reminder_witr", {{{"minutes", "pref_reminder_witr_time"}, {}}}},
    {ReminderKind::duha, "pref_reminder_duha", {}},
    {ReminderKind::zawal, "pref_reminder_zawal", {}},
    {ReminderKind::fastMonday, "pref_reminder_fast_mon", {}},
    {ReminderKind::fastThursday, "pref_reminder_fast_thu", {}},
    {ReminderKind::whiteDays, "pref_reminder_white_days", {}},
    {ReminderKind::ashura, "pref_reminder_ashura", {}},
    {ReminderKind::arafah, "pref_reminder_arafah", {}},
    {ReminderKind::shawwal, "pref_reminder_shawwal", {}},
    {ReminderKind::dhulHijjah, "pref_reminder_dhul_hijjah", {}},
    {ReminderKind::occasions, "pref_reminder_occasions", {}},
}};

std::string notifName(PrayerEvent event) { return toStd(toName(event)); }

// Tells a key stored as null from an absent one, a difference notifAt hides. The defaults in
// decode and the null handling in encode depend on it.
bool notifHolds(const Json& map, const char* key) { return map.is_object() && map.contains(key); }

// A value of the map, null when absent.
Json notifAt(const Json& map, const std::string& key)
{
    // A non-object counts as empty, so lookups can be nested, as decode does for a marker's
    // adhanSound, without a type check in between.
    if (!map.is_object())
        return nullptr;
    const auto it = map.find(key);
    return it == map.end() ? Json(nullptr) : *it;
}

std::string notifText(const Json& value) { return jsonBytes(value).toStdString(); }

bool notifSame(const Json& a, const Json& b) { return jsonBytes(a) == jsonBytes(b); }

// `over`'s entries set into a copy of `under` (both objects).
Json notifOverlay(Json under, const Json& over)
{
    // Shallow: a key present in both takes the new value whole but keeps its old place in the
    // order, and a null is stored as null rather than removing the key.
    for (const auto& [key, value] : over.items())
        under[key] = value;
    return under;
}

// The integer a stored text spells, or nothing.
std::optional<qint64> notifIntegerText(const std::string& text)
{
    // At most 18 digits, because 999999999999999999 still fits a qint64 while 19 digits may not.
    // \z is used since $ would also match before a trailing newline. "-1" gives -1; "1.5" and ""
    // give nothing.
    static const QRegularExpression integer(QStringLiteral("^[-+]?[0-9]{1,18}\\z"));
    const QString value = fromStd(text);
    if (!integer.match(value).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

const QStringList& notifAlertFields()
{
    static const QStringList fields = [] {
        QStringList names;
        // The field names are read off fajr's default config and stand for all five prayers, so a
        // field added to PrayerAlertConfig's JSON reaches the wire without a change here.
        const Json config = PrayerAlertConfig::defaultsFor(PrayerEvent::fajr).toJson();
        for (const auto& [key, value] : config.items())
            names << fromStd(key);
        return names;
    }();
    return fields;
}

bool notifIsMethodName(const std::string& name)
{
    return prayercalc::prayerCalcMethodFromName(fromStd(name)).has_value();
}

} // namespace

Json object(const Json& value)
{
    // Unwraps one level of text only: "{\"a\":1}" gives the object, while "[1]", broken JSON or a
    // text holding another text gives {}. Callers can therefore loop over the result without
    // checking its type.
    if (value.is_string()) {
        const auto parsed = tryParseJson(QByteArray::fromStdString(value.get<std::string>()));
        return parsed && parsed->is_object() ? *parsed : Json::object();
    }
    return value.is_object() ? value : Json::object();
}

const QStringList& localKeys()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const auto& entry : kNotifDirect)
            list << QString::fromLatin1(entry.settingsKey);
        list << QString::fromLatin1(kNotifSound) << QString::fromLatin1(kNotifRemindersKey)
             << QString::fromLatin1(kNotifConfigs) << QString::fromLatin1(kNotifMarkers);
        return list;
    }();
    return keys;
}

Json defaults()
{
    Json map = Json::object();
    // These are the device's defaults, not those decode falls back to: here the master switch is
    // off and fullAdhan is on, while decode fills in true and false for the same two keys. Six of
    // the 17 settings get no entry at all, among them the place and the method.
    map["notifications.enabled"] = false;
    map[kNotifSound] = true;
    map["prayerAlerts.enabled"] = false;
    map["prayerAlerts.volume"] = "loud";
    map["prayerAlerts.fullAdhan"] = true;
    map["prayerAlerts.soundApplyAll"] = true;
    map["prayerAlerts.offsetApplyAll"] = true;
    Json events = Json::object();
    for (const PrayerEvent event : {PrayerEvent::fajr, PrayerEvent::sunrise, PrayerEvent::dhuhr, PrayerEvent::asr,
                                    PrayerEvent::maghrib, PrayerEvent::isha, PrayerEvent::midnight,
                                    PrayerEvent::lastThird}) {
        // All eight events get an entry, but just the five prayers start switched on.
        const bool prayer = event != PrayerEvent::sunrise && event != PrayerEvent::midnight
                            && event != PrayerEvent::lastThird;
        events[notifName(event)] = prayer;
    }
    map["prayerAlerts.events"] = notifText(events);
    Json configs = Json::object();
    for (const PrayerEvent prayer : kNotifPrayers)
        configs[notifName(prayer)] = PrayerAlertConfig::defaultsFor(prayer).toJson();
    map[kNotifConfigs] = notifText(configs);
    Json markers = Json::object();
    for (const PrayerEvent marker : kNotifMarkerEvents)
        markers[notifName(marker)] = toStd(defaultAdhanSound(marker));
    map[kNotifMarkers] = notifText(markers);
    Json reminders = Json::object();
    for (const ReminderKind kind : allReminderKinds())
        reminders[toStd(toName(kind))] = defaultsOf(kind).toJson();
    map[kNotifRemindersKey] = notifText(reminders);
    return map;
}

// Writes the wire form of the settings present in `local`; a partial map gives a partial document,
// which wireKeysOf relies on.
Json encode(const Json& local)
{
    Json wire = Json::object();
    if (!local.is_object())
        return wire;
    for (const auto& entry : kNotifDirect) {
        // Presence decides, not the value, so a stored null is sent as null and can ask for
        // removal.
        if (notifHolds(local, entry.settingsKey))
            wire[entry.wireKey] = local.at(entry.settingsKey);
    }
    const Json keepRunning = notifAt(local, "notifications.keepRunning");
    // Replaces the text copied by the direct pass with a bool: "true" gives true, "yes" gives
    // false. A null is no string, so the null already written stays.
    if (keepRunning.is_string())
        wire["edu_notifications_keep_running"] = keepRunning.get<std::string>() == "true";
    // The wire says silent where the device says sound, hence the negation. A null sound writes
    // nothing.
    const Json sound = notifAt(local, kNotifSound);
    if (sound.is_boolean())
        wire["pref_reminders_silent"] = !sound.get<bool>();
    const Json method = notifAt(local, "prayer.method");
    // The method goes out twice: as it stands under the direct key, and as a picked flag plus a
    // name. An empty text means no choice, so the flag is false and the name is left out. The name
    // is not checked here; decode does that.
    if (method.is_string()) {
        const std::string name = method.get<std::string>();
        wire["zorva_calc_method_picked"] = !name.empty();
        if (!name.empty())
            wire["zorva_prayer_calc_method"] = name;
    }
    const Json madhab = notifAt(local, "prayer.madhab");
    if (madhab.is_string())
        wire["zorva_asr_madhab"] = madhab;
    const Json hijri = notifAt(local, "prayer.hijriOffset");
    // The direct key keeps the text and this one gets a number, so "-1" is sent as both "-1" and
    // -1. A text that is no integer, such as "1.5", goes out under the direct key alone.
    if (hijri.is_string()) {
        if (const auto offset = notifIntegerText(hijri.get<std::string>()))
            wire["zorva_hijri_offset"] = *offset;
    }

    const Json configs = object(notifAt(local, kNotifConfigs));
    Json alerts = Json::object();
    for (const PrayerEvent prayer : kNotifPrayers) {
        const std::string name = notifName(prayer);
        if (!configs.contains(name))
            continue;
        Json reduced = Json::object();
        // Held in a named value because items() merely refers to its object; before C++23, looping
        // over object(...).items() directly would read a destroyed temporary. A config that is no
        // object, such as 'bad', becomes {} and is still sent.
        const Json stored = object(configs.at(name));
        for (const auto& [field, value] : stored.items()) {
            if (notifAlertFields().contains(fromStd(field)))
                reduced[field] = value;
        }
        alerts[name] = reduced;
    }
    // iqamaAlert is a wire-side copy of iqama. A stored one has been dropped by the field filter,
    // so {iqamaAlert: 3, iqama: 5} is sent with 5 in both.
    for (auto& [name, config] : alerts.items()) {
        if (config.contains("iqama"))
            config["iqamaAlert"] = config.at("iqama");
    }
    const Json markers = object(notifAt(local, kNotifMarkers));
    for (const auto& [event, tone] : markers.items())
        alerts[event] = Json{{"adhanSound", tone}};
    // The document is written when either setting is present, even as null, in which case it may
    // be the text {}. When neither is there the key is left out, so an unrelated change does not
    // touch the configs.
    if (notifHolds(local, kNotifConfigs) || notifHolds(local, kNotifMarkers))
        wire[toStd(kConfigsWireKey)] = notifText(alerts);

    const Json reminders = object(notifAt(local, kNotifRemindersKey));
    for (const auto& reminder : kNotifReminders) {
        const Json entry = object(notifAt(reminders, toStd(toName(reminder.kind))));
        const Json on = notifAt(entry, "on");
        if (on.is_boolean())
            wire[reminder.switchKey] = on;
        // Details do not depend on the switch: a kind whose "on" is no bool still sends its count
        // or minutes. Lists go out as JSON text, since the wire document is flat.
        for (const auto& [field, wireKey] : reminder.details) {
            if (field == nullptr || !entry.contains(field))
                continue;
            const Json& value = entry.at(field);
            wire[wireKey] = value.is_array() ? Json(notifText(value)) : value;
        }
    }
    return wire;
}

Json decode(const Json& wire, const Json& base)
{
    Json result = Json::object();
    if (!wire.is_object())
        return result;
    // A value of the wrong type is skipped, which leaves the device's setting as it is; null is
    // passed on as a removal. Method, madhab and offset texts are taken unchecked here and may be
    // replaced below.
    for (const auto& entry : kNotifDirect) {
        if (!wire.contains(entry.wireKey))
            continue;
        const Json& value = wire.at(entry.wireKey);
        const std::string key = entry.settingsKey;
        if (value.is_null()) {
            result[key] = nullptr;
        } else if (key == "notifications.keepRunning") {
            if (value.is_boolean())
                result[key] = value.get<bool>() ? "true" : "false";
        } else if (key == "prayerAlerts.events") {
            // Laid over the base so that events the wire does not mention keep their switch: base
            // {fajr: true, dhuhr: true} with wire {fajr: false} gives {fajr: false, dhuhr: true}.
            if (value.is_string())
                result[key] = notifText(notifOverlay(object(notifAt(base, key)), object(value)));
        } else if (key == "prayerAlerts.volume" || key == "prayer.place" || key == "prayer.method"
                   || key == "prayer.madhab" || key == "prayer.hijriOffset") {
            if (value.is_string())
                result[key] = value;
        } else if (value.is_boolean()) {
            result[key] = value;
        }
    }
    // Comes after the direct pass so that it wins. Not picked clears the method whatever the
    // direct key said; picked with an unknown name leaves the direct value standing.
    const Json picked = notifAt(wire, "zorva_calc_method_picked");
    if (picked.is_boolean()) {
        const Json method = notifAt(wire, "zorva_prayer_calc_method");
        if (!picked.get<bool>())
            result["prayer.method"] = "";
        else if (method.is_string() && notifIsMethodName(method.get<std::string>()))
            result["prayer.method"] = method;
    }
    const Json madhab = notifAt(wire, "zorva_asr_madhab");
    if (madhab.is_string() && prayercalc::asrMadhabFromName(fromStd(madhab.get<std::string>())))
        result["prayer.madhab"] = madhab;
    const Json hijri = notifAt(wire, "zorva_hijri_offset");
    // A fraction is cut toward zero and the result limited to -2..2, then stored as text: 1.9
    // gives "1", -3.7 gives "-2", 5 gives "2". A wire text is ignored here, so the direct key's
    // value stays.
    if (hijri.is_number()) {
        // Saturated first, so 1e300 clamps like 3 instead of overflowing.
        const qint64 whole = jsonSaturated<qint64>(hijri, JsonWhole::Truncate).value_or(0);
        result["prayer.hijriOffset"] = std::to_string(std::clamp<qint64>(whole, -2, 2));
    }
    // contains is asked first because an absent key must change nothing, while a null one removes
    // the setting.
    if (wire.contains("pref_reminders_silent")) {
        const Json& silent = wire.at("pref_reminders_silent");
        if (silent.is_boolean())
            result[kNotifSound] = !silent.get<bool>();
        else if (silent.is_null())
            result[kNotifSound] = nullptr;
    }

    // Fills in an account default in two cases: the wire asked for removal (a null in result), or
    // neither side has the key. A key the base holds, even as null, is left alone when the wire is
    // silent.
    const auto setDefault = [&](const char* key, bool value) {
        const Json held = notifAt(result, key);
        if (!held.is_null())
            return;
        if (result.contains(key) || !notifHolds(base, key))
            result[key] = value;
    };
    setDefault("notifications.enabled", true);
    setDefault("prayerAlerts.fullAdhan", false);
    {
        // Must follow the master's default above, because it copies the master: the decoded one if
        // there is one, else the base's. Empty wire over empty base therefore gives true, while a
        // master that is no bool, such as 'on', gives false.
        const char* key = "prayerAlerts.enabled";
        if (notifAt(result, key).is_null() && (result.contains(key) || !notifHolds(base, key))) {
            const Json master = result.contains("notifications.enabled") ? result.at("notifications.enabled")
                                                                         : notifAt(base, "notifications.enabled");
            result[key] = master.is_boolean() ? master.get<bool>() : false;
        }
    }

    const Json alertText = notifAt(wire, toStd(kConfigsWireKey));
    if (alertText.is_string()) {
        Json configs = object(notifAt(base, kNotifConfigs));
        const Json incoming = object(alertText);
        for (const auto& [name, value] : incoming.items()) {
            Json fields = object(value);
            const Json iqamaAlert = notifAt(fields, "iqamaAlert");
            // The wire's iqamaAlert beats its iqama: 10 and 15 store 15. The copy itself stays in
            // the local config, and encode rebuilds it from iqama.
            if (iqamaAlert.is_number())
                fields["iqama"] = iqamaAlert;
            configs[name] = notifOverlay(object(notifAt(configs, name)), fields);
        }
        result[kNotifConfigs] = notifText(configs);
        Json markers = object(notifAt(base, kNotifMarkers));
        for (const PrayerEvent marker : kNotifMarkerEvents) {
            // Read from the merged configs, not just the incoming ones. A tone that is no text
            // leaves the base's marker as it was.
            const Json tone = notifAt(notifAt(configs, notifName(marker)), "adhanSound");
            if (tone.is_string())
                markers[notifName(marker)] = tone;
        }
        result[kNotifMarkers] = notifText(markers);
    }

    const Json stored = object(notifAt(base, kNotifRemindersKey));
    Json reminders = Json::object();
    bool taken = false;
    for (const auto& reminder : kNotifReminders) {
        const ReminderConfig& fallback = defaultsOf(reminder.kind);
        const std::string name = toStd(toName(reminder.kind));
        // Three layers, weakest first: the kind's defaults, what the device stored, and then the
        // wire's values set below.
        Json entry = notifOverlay(fallback.toJson(), object(notifAt(stored, name)));
        const Json on = notifAt(wire, reminder.switchKey);
        if (on.is_boolean()) {
            entry["on"] = on;
            taken = true;
        }
        for (const auto& [field, wireKey] : reminder.details) {
            if (field == nullptr)
                continue;
            Json value = notifAt(wire, wireKey);
            // Absent and null are alike here: the stored detail stays, so a null does not remove a
            // reminder detail.
            if (value.is_null())
                continue;
            const std::string fieldName = field;
            if ((fieldName == "surahs" || fieldName == "deeds") && value.is_string()) {
                const auto parsed = tryParseJson(QByteArray::fromStdString(value.get<std::string>()));
                // A list that cannot be parsed is dropped before it touches the entry, so the
                // stored list survives.
                if (!parsed)
                    continue;
                value = *parsed;
            } else if (value.is_number()) {
                // Saturated, so a huge number falls outside the rules' ranges instead of overflowing.
                value = jsonSaturated<qint64>(value, JsonWhole::Truncate).value_or(0);
            }
            entry[fieldName] = value;
            taken = true;
        }
        // fromJson applies the range rules with the kind's defaults as fallback. A number out of
        // range thus falls back to the default and not to the device's earlier value, which has
        // already been overwritten in the entry.
        reminders[name] = ReminderConfig::fromJson(entry, fallback).toJson();
    }
    // Without this a document that carries no reminder value would still write every kind to the
    // device.
    if (taken)
        result[kNotifRemindersKey] = notifText(reminders);
    return result;
}

// Lays one wire document over another. Nulls are kept as values, so a removal recorded in the
// overlay survives the merge.
Json merge(const Json& base, const Json& overlay)
{
    Json result = base.is_object() ? base : Json::object();
    if (!overlay.is_object())
        return result;
    for (const auto& [key, value] : overlay.items())
        result[key] = value;
    for (const QString& nestedKey : {kConfigsWireKey, kSwitchesWireKey}) {
        const std::string key = toStd(nestedKey);
        // A null or other non-text replaces the whole nested document, as the loop above has
        // already done.
        const Json over = notifAt(overlay, key);
        if (!over.is_string())
            continue;
        // Must read from base: result already holds the overlay's text under this key. Configs
        // merge one level deeper than switches, so {pre: 1, post: 2} under {post: 3} keeps pre.
        Json combined = object(notifAt(base, key));
        const bool configs = nestedKey == kConfigsWireKey;
        const Json entries = object(over);
        for (const auto& [name, value] : entries.items())
            combined[name] = configs ? notifOverlay(object(notifAt(combined, name)), object(value)) : value;
        result[key] = notifText(combined);
    }
    return result;
}

namespace {

// The keys of `a` in order, then those of `b` that `a` lacks.
std::vector<std::string> notifKeysOfBoth(const Json& a, const Json& b)
{
    // Both arguments must be objects, which the callers ensure. The order fixes the key order of a
    // difference, and so its text.
    std::vector<std::string> keys;
    for (const auto& [key, value] : a.items())
        keys.push_back(key);
    for (const auto& [key, value] : b.items()) {
        if (!a.contains(key))
            keys.push_back(key);
    }
    return keys;
}

Json notifFlatDifference(const Json& oldObject, const Json& newObject)
{
    Json changed = Json::object();
    for (const std::string& key : notifKeysOfBoth(oldObject, newObject)) {
        // A field missing from the new object comes out as null, the mark for removal; absent and
        // null therefore count as equal.
        const Json after = notifAt(newObject, key);
        if (!notifSame(notifAt(oldObject, key), after))
            changed[key] = after;
    }
    return changed;
}

} // namespace

// Lists what must be laid over the old document to reach the new one. A key that is gone becomes
// null, and merge keeps that null instead of erasing the key.
Json difference(const Json& oldDocument, const Json& newDocument)
{
    const Json before = oldDocument.is_object() ? oldDocument : Json::object();
    const Json after = newDocument.is_object() ? newDocument : Json::object();
    Json changed = Json::object();
    for (const std::string& key : notifKeysOfBoth(before, after)) {
        const Json oldValue = notifAt(before, key);
        const Json newValue = notifAt(after, key);
        if (notifSame(oldValue, newValue))
            continue;
        const bool configs = key == toStd(kConfigsWireKey);
        if (configs || key == toStd(kSwitchesWireKey)) {
            const Json oldEntries = object(oldValue);
            const Json newEntries = object(newValue);
            Json entries = Json::object();
            for (const std::string& name : notifKeysOfBoth(oldEntries, newEntries)) {
                const Json oldEntry = notifAt(oldEntries, name);
                const Json newEntry = notifAt(newEntries, name);
                if (notifSame(oldEntry, newEntry))
                    continue;
                // A removed config is reported field by field, so isha {pre: 1} gives isha {pre:
                // null}; a removed switch gives a plain null.
                entries[name] = configs ? notifFlatDifference(object(oldEntry), object(newEntry)) : newEntry;
            }
            changed[key] = notifText(entries);
            continue;
        }
        changed[key] = newValue;
    }
    return changed;
}

QStringList wireKeysOf(const QString& settingsKey)
{
    QStringList keys;
    const std::string key = toStd(settingsKey);
    const Json all = defaults();
    Json alone = Json::object();
    // Encoding the default on its own shows which wire keys the setting produces. A setting
    // without a default goes in as null, which yields its direct key at most; the lines below add
    // the derived ones. Reminder keys come from this step alone, so a detail key is listed when
    // the kind's default JSON has that field.
    alone[key] = notifAt(all, key);
    const Json encoded = encode(alone);
    for (const auto& [wireKey, value] : encoded.items())
        keys << fromStd(wireKey);
    const auto add = [&](const char* wireKey) {
        if (!keys.contains(QString::fromLatin1(wireKey)))
            keys << QString::fromLatin1(wireKey);
    };
    for (const auto& entry : kNotifDirect) {
        if (key == entry.settingsKey)
            add(entry.wireKey);
    }
    if (key == kNotifSound)
        add("pref_reminders_silent");
    if (key == "prayer.method") {
        add("zorva_prayer_calc_method");
        add("zorva_calc_method_picked");
    }
    if (key == "prayer.madhab")
        add("zorva_asr_madhab");
    if (key == "prayer.hijriOffset")
        add("zorva_hijri_offset");
    return keys;
}

namespace {

class NotifPreferencesSection : public NotificationSection {
public:
    const QStringList& localKeys() const override { return NotificationPreferences::localKeys(); }
    Json defaults() const override { return NotificationPreferences::defaults(); }
    Json encode(const Json& local) const override { return NotificationPreferences::encode(local); }
    Json decode(const Json& wire, const Json& base) const override { return NotificationPreferences::decode(wire, base); }
    Json merge(const Json& base, const Json& overlay) const override
    {
        return NotificationPreferences::merge(base, overlay);
    }
    Json difference(const Json& oldDocument, const Json& newDocument) const override
    {
        return NotificationPreferences::difference(oldDocument, newDocument);
    }
    QStringList wireKeysOf(const QString& settingsKey) const override
    {
        return NotificationPreferences::wireKeysOf(settingsKey);
    }
    // Being listed here does not take the place out of the translation: encode still writes it as
    // edu_prayer_place.
    QStringList computerKeys() const override { return {QStringLiteral("prayer.place")}; }
};

} // namespace

const NotificationSection& section()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const NotifPreferencesSection preferences;
    return preferences;
}

} // namespace zorva::NotificationPreferences
