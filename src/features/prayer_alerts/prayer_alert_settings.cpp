/*
 * Keeps prayer alert choices in memory and in a key-value store, reading them back defensively so
 * that missing or malformed values fall back to defaults. Loading waits for the store, rebuilds
 * the state from defaults overlaid with valid stored values, then notifies observers once. Setters
 * skip unchanged values, update memory, notify, and only then await the write, so observers see a
 * new value before it is stored. Per-prayer edits funnel through one update routine that also
 * refreshes the countdown map derived from the configs. Events, configs and marker tones are each
 * stored as one JSON object keyed by event name.
 */
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "content/feeds/dashboard_sounds.h"
#include "utils/json.h"

#include "features/prayer_alerts/prayer_alert_sounds.h"
#include "features/prayer_times/prayer_settings.h"
#include "services/settings_store.h"

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

// Drives the default event map, the count of enabled events and the JSON written by setEvent. An
// event missing here would get no entry in defaultEvents, so load would ignore its stored value
// too.
constexpr PrayerEvent kAllEvents[] = {PrayerEvent::fajr,    PrayerEvent::sunrise, PrayerEvent::dhuhr,
                                      PrayerEvent::asr,     PrayerEvent::maghrib, PrayerEvent::isha,
                                      PrayerEvent::midnight, PrayerEvent::lastThird};
constexpr PrayerEvent kMarkers[] = {PrayerEvent::midnight, PrayerEvent::lastThird};

bool isAlertPrayer(PrayerEvent event)
{
    return std::find(kFivePrayers.begin(), kFivePrayers.end(), event) != kFivePrayers.end();
}

// A JSON number truncated to a whole number, held wide enough for any stored value.
std::optional<double> truncatedNumber(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    // Truncation drops the fraction toward zero, so 2.9 becomes 2 and -1.5 becomes -1. Staying in
    // double lets callers clamp before converting to int, since casting an out-of-range double to
    // int is undefined.
    const double number = std::trunc(value.get<double>());
    return std::isfinite(number) ? std::optional(number) : std::nullopt;
}

// Empty when the key is absent or its value is not a finite number, which lets callers keep their
// own default through value_or. A number outside the range is pulled to the nearest bound instead
// of rejected: with bounds 1 and 5, a stored 9 gives 5 and 0 gives 1.
std::optional<int> clampedNumber(const Json& object, const char* key, double low, double high)
{
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    const auto number = truncatedNumber(*it);
    return number ? std::optional(int(std::clamp(*number, low, high))) : std::nullopt;
}

// Leaves the field untouched unless a real JSON boolean is stored, so the caller must fill in the
// default first. A stored 1 or "true" does not count as a boolean.
void readBoolField(const Json& object, const char* key, bool& field)
{
    if (const auto it = object.find(key); it != object.end() && it->is_boolean())
        field = it->get<bool>();
}

std::optional<QString> stringField(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? std::optional(fromStd(it->get<std::string>())) : std::nullopt;
}

// Absent text, unparsable text and JSON that is not an object all become an empty object, so
// callers can look up keys without checking for failure and simply find nothing.
Json storedObject(const PrayerSettingsStorage& storage, const QString& key)
{
    if (const auto text = storage.readString(key)) {
        if (auto object = tryParseJson(text->toUtf8()); object && object->is_object())
            return std::move(*object);
    }
    return Json::object();
}

PrayerAlertSettings::Configs defaultConfigs()
{
    PrayerAlertSettings::Configs configs;
    for (const PrayerEvent prayer : kFivePrayers)
        configs[prayer] = PrayerAlertConfig::defaultsFor(prayer);
    return configs;
}

// Starts from a full map, so load only has to overwrite the entries it finds in storage.
std::map<PrayerEvent, bool> defaultEvents()
{
    std::map<PrayerEvent, bool> events;
    for (const PrayerEvent event : kAllEvents)
        events[event] = PrayerAlertSettings::defaultEventOn(event);
    return events;
}

std::map<PrayerEvent, QString> defaultMarkerTones()
{
    return {{PrayerEvent::midnight, defaultAdhanSound(PrayerEvent::midnight)},
            {PrayerEvent::lastThird, defaultAdhanSound(PrayerEvent::lastThird)}};
}

// Projects the countdown part out of each config. The result is a copy, so it must be rebuilt
// whenever m_configs changes; the constructor, load, updateConfigs and resetAll each do so.
PrayerCountdownConfigs countdownsOf(const PrayerAlertSettings::Configs& configs)
{
    PrayerCountdownConfigs countdowns;
    for (const auto& [prayer, config] : configs)
        countdowns[prayer] = config.countdown();
    return countdowns;
}

} // namespace

PrayerAlertConfig PrayerAlertConfig::defaultsFor(PrayerEvent event)
{
    PrayerAlertConfig config;
    config.adhanSound = defaultAdhanSound(event);
    return config;
}

// Builds on the event's defaults and replaces fields one at a time, so one bad field does not
// discard the others. A value that is not an object, such as the null that load passes for a
// prayer with no stored entry, yields plain defaults.
PrayerAlertConfig PrayerAlertConfig::fromJson(const Json& value, PrayerEvent event)
{
    PrayerAlertConfig config = defaultsFor(event);
    if (!value.is_object())
        return config;
    // The four countdown fields go through the shared reader, so their ranges and the special
    // meaning of -1 are defined in one place.
    const PrayerCountdownConfig countdown = countdownConfigFromJson(value);
    config.offset = countdown.offset;
    config.iqama = countdown.iqama;
    config.iqamahCountdown = countdown.iqamahCountdown;
    config.prayerEndCountdown = countdown.prayerEndCountdown;
    readBoolField(value, "adhanAlert", config.adhanAlert);
    readBoolField(value, "alertSoundOn", config.alertSoundOn);
    // The sound is checked against this particular event, because an id accepted for one prayer
    // may be refused for another; a refused id leaves the default in place.
    if (const auto sound = stringField(value, "adhanSound"); sound && isAdhanSoundFor(*sound, event))
        config.adhanSound = *sound;
    config.pre = clampedNumber(value, "pre", 0, 60).value_or(config.pre);
    config.post = clampedNumber(value, "post", 0, 60).value_or(config.post);
    config.preCount = clampedNumber(value, "preCount", 1, 5).value_or(config.preCount);
    config.postCount = clampedNumber(value, "postCount", 1, 5).value_or(config.postCount);
    if (const auto tone = stringField(value, "tone"); tone && (alertToneIds().contains(*tone) || isFileSoundId(*tone)))
        config.tone = *tone;
    return config;
}

// The key names must match those read by fromJson and countdownConfigFromJson, or a saved field
// would silently return to its default on the next load.
Json PrayerAlertConfig::toJson() const
{
    Json json = Json::object();
    json["offset"] = offset;
    json["adhanAlert"] = adhanAlert;
    json["adhanSound"] = toStd(adhanSound);
    json["pre"] = pre;
    json["preCount"] = preCount;
    json["post"] = post;
    json["postCount"] = postCount;
    json["iqama"] = iqama;
    json["iqamahCountdown"] = iqamahCountdown;
    json["prayerEndCountdown"] = prayerEndCountdown;
    json["alertSoundOn"] = alertSoundOn;
    json["tone"] = toStd(tone);
    return json;
}

// Resolves the stored iqama value to minutes. A switched-off countdown gives 0 whatever the number
// is; -1 means the prayer's own default, or 0 for an event that is not an alert prayer; other
// negatives become 0. So 15 stays 15 and -7 gives 0.
int PrayerAlertConfig::effectiveIqamaDelay(PrayerEvent prayer) const
{
    if (!iqamahCountdown)
        return 0;
    if (iqama == -1)
        return isAlertPrayer(prayer) ? defaultIqamaMinutes(prayer) : 0;
    return std::max(iqama, 0);
}

QString toName(AdhanVolume level)
{
    switch (level) {
    case AdhanVolume::gentle:
        return QStringLiteral("gentle");
    case AdhanVolume::soft:
        return QStringLiteral("soft");
    case AdhanVolume::silent:
        return QStringLiteral("silent");
    default:
        return QStringLiteral("loud");
    }
}

// Compares against toName, so reading and writing share one spelling. Loud is not in the loop
// because it is also the result for absent or unknown text.
AdhanVolume parseAdhanVolume(const std::optional<QString>& text)
{
    for (const AdhanVolume level : {AdhanVolume::gentle, AdhanVolume::soft, AdhanVolume::silent}) {
        if (text && *text == toName(level))
            return level;
    }
    return AdhanVolume::loud;
}

// Full gain is the fallback for loud and for values outside the listed cases, in line with toName.
double adhanVolumeGain(AdhanVolume level)
{
    switch (level) {
    case AdhanVolume::gentle:
        return 0.45;
    case AdhanVolume::soft:
        return 0.18;
    case AdhanVolume::silent:
        return 0.0;
    default:
        return 1.0;
    }
}

// Gives multiples of the interval, at most five of them. Count 3 and minutes 10 yield 10, 20, 30
// when ascending and 30, 20, 10 otherwise; a count or interval below 1 yields an empty list.
std::vector<int> nudgeLeads(int count, int minutes, bool ascending)
{
    std::vector<int> leads;
    if (minutes < 1 || count < 1)
        return leads;
    for (int k = 1; k <= std::min(count, 5); ++k)
        leads.push_back(minutes * k);
    if (!ascending)
        std::reverse(leads.begin(), leads.end());
    return leads;
}

PrayerCountdownConfig countdownConfigFromJson(const Json& value)
{
    PrayerCountdownConfig config;
    if (!value.is_object())
        return config;
    if (const auto offset = clampedNumber(value, "offset", -30, 30))
        config.offset = *offset;
    // Read by hand instead of through clampedNumber because -1 is a marker, not a quantity:
    // clamping to 0..60 would turn it into 0. It is skipped, leaving the struct's default, while
    // -5 becomes 0 and 90 becomes 60.
    if (const auto it = value.find("iqama"); it != value.end()) {
        if (const auto number = truncatedNumber(*it); number && *number != -1)
            config.iqama = int(std::clamp(*number, 0.0, 60.0));
    }
    readBoolField(value, "iqamahCountdown", config.iqamahCountdown);
    readBoolField(value, "prayerEndCountdown", config.prayerEndCountdown);
    return config;
}

PrayerAlertSettings& PrayerAlertSettings::instance()
{
    // Declared before the settings object that refers to it, so it is built first and destroyed
    // last. The settings hold defaults until load has run.
    static SettingsStorePrayerStorage storage(SettingsStore::instance());
    static PrayerAlertSettings settings(storage);
    return settings;
}

bool PrayerAlertSettings::defaultEventOn(PrayerEvent event)
{
    return isAlertPrayer(event);
}

// m_countdowns is computed from m_configs, and members are initialised in declaration order, so
// the class must keep declaring m_configs before m_countdowns.
PrayerAlertSettings::PrayerAlertSettings(PrayerSettingsStorage& storage, QObject* parent)
    : Observable(parent), m_storage(storage), m_events(defaultEvents()), m_configs(defaultConfigs()),
      m_markerTones(defaultMarkerTones()), m_countdowns(countdownsOf(m_configs))
{
}

QCoro::Task<> PrayerAlertSettings::load()
{
    // Reads must come after this wait. Nothing below it suspends, so the new state is put in place
    // in one go before observers are told.
    co_await m_storage.ensureLoaded();
    m_master = m_storage.readBool(kEnabledKey).value_or(false);

    std::map<PrayerEvent, bool> events = defaultEvents();
    const Json storedEvents = storedObject(m_storage, kEventsKey);
    for (auto& [event, on] : events) {
        // Looks up known events only, so unknown names in the stored object are ignored and a
        // missing or non-boolean entry keeps its default.
        if (const auto it = storedEvents.find(toStd(toName(event))); it != storedEvents.end() && it->is_boolean())
            on = it->get<bool>();
    }
    m_events = std::move(events);

    Configs configs;
    const Json storedConfigs = storedObject(m_storage, kConfigsKey);
    for (const PrayerEvent prayer : kFivePrayers) {
        const auto it = storedConfigs.find(toStd(toName(prayer)));
        configs[prayer] = PrayerAlertConfig::fromJson(it == storedConfigs.end() ? Json() : *it, prayer);
    }
    m_configs = std::move(configs);

    std::map<PrayerEvent, QString> tones = defaultMarkerTones();
    const Json storedTones = storedObject(m_storage, kMarkerTonesKey);
    for (auto& [marker, tone] : tones) {
        if (const auto id = stringField(storedTones, toStd(toName(marker)).c_str()); id && isMarkerToneFor(*id, marker))
            tone = *id;
    }
    m_markerTones = std::move(tones);

    m_volume = parseAdhanVolume(m_storage.readString(kVolumeKey));
    m_fullAdhan = m_storage.readBool(kFullAdhanKey).value_or(true);
    m_soundApplyAll = m_storage.readBool(kSoundApplyAllKey).value_or(true);
    m_offsetApplyAll = m_storage.readBool(kOffsetApplyAllKey).value_or(true);
    // Refreshed before the notification, so observers do not see new configs beside old
    // countdowns.
    m_countdowns = countdownsOf(m_configs);
    notifyChanged();
}

bool PrayerAlertSettings::isOn(PrayerEvent event) const
{
    const auto it = m_events.find(event);
    return it == m_events.end() ? defaultEventOn(event) : it->second;
}

PrayerAlertConfig PrayerAlertSettings::config(PrayerEvent prayer) const
{
    const auto it = m_configs.find(prayer);
    return it == m_configs.end() ? PrayerAlertConfig::defaultsFor(prayer) : it->second;
}

QString PrayerAlertSettings::markerTone(PrayerEvent event) const
{
    const auto it = m_markerTones.find(event);
    return it == m_markerTones.end() ? defaultAdhanSound(event) : it->second;
}

int PrayerAlertSettings::eventsOn() const
{
    return int(std::count_if(std::begin(kAllEvents), std::end(kAllEvents), [this](PrayerEvent e) { return isOn(e); }));
}

// Tells whether a master value is stored at all, which m_master cannot show: false there may be a
// stored choice or just the default.
bool PrayerAlertSettings::masterChosen() const
{
    return m_storage.has(kEnabledKey);
}

// Collects each id once, in first-seen order: adhan sound and tone per prayer, then the marker
// tones. Sounds of switched-off events are included, since the list reflects what is selected and
// not what will play.
QStringList PrayerAlertSettings::chosenSounds() const
{
    QStringList ids;
    const auto add = [&ids](const QString& id) {
        if (!ids.contains(id))
            ids.append(id);
    };
    for (const PrayerEvent prayer : kFivePrayers) {
        const PrayerAlertConfig c = config(prayer);
        add(c.adhanSound);
        add(c.tone);
    }
    for (const PrayerEvent marker : kMarkers)
        add(markerTone(marker));
    return ids;
}

// Shared by the four boolean setters. The member is taken by reference, so this object must
// outlive the task, while the key is taken by value so that the coroutine owns it across the wait.
QCoro::Task<> PrayerAlertSettings::setBool(bool& member, bool on, QString key)
{
    if (member == on)
        co_return;
    member = on;
    notifyChanged();
    co_await m_storage.writeBool(std::move(key), on);
}

QCoro::Task<> PrayerAlertSettings::setMaster(bool on)
{
    return setBool(m_master, on, kEnabledKey);
}

QCoro::Task<> PrayerAlertSettings::setFullAdhan(bool on)
{
    return setBool(m_fullAdhan, on, kFullAdhanKey);
}

QCoro::Task<> PrayerAlertSettings::setSoundApplyAll(bool on)
{
    return setBool(m_soundApplyAll, on, kSoundApplyAllKey);
}

QCoro::Task<> PrayerAlertSettings::setOffsetApplyAll(bool on)
{
    return setBool(m_offsetApplyAll, on, kOffsetApplyAllKey);
}

QCoro::Task<> PrayerAlertSettings::setVolume(AdhanVolume level)
{
    if (m_volume == level)
        co_return;
    m_volume = level;
    notifyChanged();
    co_await m_storage.writeString(kVolumeKey, toName(level));
}

QCoro::Task<> PrayerAlertSettings::setEvent(PrayerEvent event, bool on)
{
    if (isOn(event) == on)
        co_return;
    auto events = m_events;
    events[event] = on;
    m_events = std::move(events);
    notifyChanged();
    Json json = Json::object();
    // Writes the full set of events, not just the changed one, because the stored object is
    // replaced as a whole.
    for (const PrayerEvent each : kAllEvents)
        json[toStd(toName(each))] = isOn(each);
    co_await m_storage.writeString(kEventsKey, jsonText(json));
}

// Saves the tones currently in memory, so callers must update m_markerTones first.
QCoro::Task<> PrayerAlertSettings::writeMarkerTones()
{
    Json json = Json::object();
    for (const PrayerEvent marker : kMarkers)
        json[toStd(toName(marker))] = toStd(markerTone(marker));
    co_await m_storage.writeString(kMarkerTonesKey, jsonText(json));
}

QCoro::Task<> PrayerAlertSettings::setMarkerTone(PrayerEvent event, QString id)
{
    // Ignores events that are not night markers, ids not accepted for that marker, and a tone
    // already in use; none of these notifies or writes.
    if (!isNightMarker(event) || !isMarkerToneFor(id, event) || id == markerTone(event))
        co_return;
    auto tones = m_markerTones;
    tones[event] = id;
    m_markerTones = std::move(tones);
    notifyChanged();
    co_await writeMarkerTones();
}

// Common path for config edits: callers pass a complete edited copy of the map. An equal map ends
// here without notification or write, so callers need not check whether their edit changed
// anything.
QCoro::Task<> PrayerAlertSettings::updateConfigs(Configs configs)
{
    if (configs == m_configs)
        co_return;
    m_configs = std::move(configs);
    m_countdowns = countdownsOf(m_configs);
    notifyChanged();
    Json json = Json::object();
    // Reads from m_configs because the parameter has been moved from by this point.
    for (const auto& [prayer, config] : m_configs)
        json[toStd(toName(prayer))] = config.toJson();
    co_await m_storage.writeString(kConfigsKey, jsonText(json));
}

QCoro::Task<> PrayerAlertSettings::setConfig(PrayerEvent prayer, PrayerAlertConfig config)
{
    if (!isAlertPrayer(prayer))
        co_return;
    Configs configs = m_configs;
    // The explicit this is needed because the parameter named config hides the method. The old
    // offset is needed to tell an offset edit from any other edit.
    const int previousOffset = this->config(prayer).offset;
    configs[prayer] = config;
    // Spreads the offset only when this edit changed it. With the option on, moving one prayer
    // from 0 to 5 sets the others to 5, while changing only its tone leaves differing offsets
    // alone.
    if (m_offsetApplyAll && config.offset != previousOffset) {
        for (auto& [other, otherConfig] : configs) {
            if (other != prayer)
                otherConfig.offset = config.offset;
        }
    }
    co_await updateConfigs(std::move(configs));
}

// Leaves the source prayer and fajr as they are. A prayer that does not accept the id gets its own
// default sound instead of keeping its earlier choice. m_soundApplyAll is not consulted here, so
// calling this applies the sound whatever that flag says.
QCoro::Task<> PrayerAlertSettings::applySoundToOthers(PrayerEvent prayer, QString id)
{
    Configs configs = m_configs;
    for (auto& [other, config] : configs) {
        if (other == prayer || other == PrayerEvent::fajr)
            continue;
        config.adhanSound = isAdhanSoundFor(id, other) ? id : defaultAdhanSound(other);
    }
    co_await updateConfigs(std::move(configs));
}

QCoro::Task<> PrayerAlertSettings::resetPrayer(PrayerEvent prayer)
{
    if (!isAlertPrayer(prayer))
        co_return;
    Configs configs = m_configs;
    configs[prayer] = PrayerAlertConfig::defaultsFor(prayer);
    co_await updateConfigs(std::move(configs));
}

// Restores memory to the same defaults that load uses for absent keys, then removes the keys
// instead of writing the defaults out. The two sets of defaults must stay in step, or a reset
// would look different after the next load.
QCoro::Task<> PrayerAlertSettings::resetAll()
{
    m_master = false;
    m_events = defaultEvents();
    m_configs = defaultConfigs();
    m_markerTones = defaultMarkerTones();
    m_volume = AdhanVolume::loud;
    m_fullAdhan = true;
    m_soundApplyAll = true;
    m_offsetApplyAll = true;
    m_countdowns = countdownsOf(m_configs);
    notifyChanged();
    QStringList keys = {kEnabledKey,   kEventsKey,    kConfigsKey,       kMarkerTonesKey,
                        kVolumeKey,    kFullAdhanKey, kSoundApplyAllKey, kOffsetApplyAllKey};
    co_await m_storage.removeAll(std::move(keys));
}

// Replaces each use of the id: adhan sounds and marker tones return to the default for their
// event, alert tones to the fixed id below. Marker tones live under a separate key, so they are
// saved apart from the configs and only if one changed.
QCoro::Task<> PrayerAlertSettings::forgetSound(QString id)
{
    Configs configs = m_configs;
    for (auto& [prayer, config] : configs) {
        if (config.adhanSound == id)
            config.adhanSound = defaultAdhanSound(prayer);
        if (config.tone == id)
            config.tone = QStringLiteral("haya");
    }
    bool tonesChanged = false;
    auto tones = m_markerTones;
    for (auto& [marker, tone] : tones) {
        if (tone == id) {
            tone = defaultAdhanSound(marker);
            tonesChanged = true;
        }
    }
    if (tonesChanged) {
        m_markerTones = std::move(tones);
        notifyChanged();
        co_await writeMarkerTones();
    }
    co_await updateConfigs(std::move(configs));
}

QCoro::Task<> PrayerAlertSettings::forgetWithdrawnSounds(const DashboardSounds& published)
{
    // Works from a snapshot, since forgetSound changes the selection while the loop runs. The
    // published list is consulted only before the first wait, so the reference is not used after
    // the coroutine has suspended.
    const QStringList chosen = chosenSounds();
    const QSet<QString> gone = published.goneAmong(chosen);
    for (const QString& id : chosen) {
        if (!gone.contains(id))
            continue;
        QCoro::Task<> forgetting = forgetSound(id);
        co_await std::move(forgetting);
    }
}

} // namespace zorva
