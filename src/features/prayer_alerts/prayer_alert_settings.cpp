#include "features/prayer_alerts/prayer_alert_settings.h"
#include "utils/json.h"

#include "features/prayer_times/prayer_settings.h"
#include "services/settings_store.h"

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

constexpr PrayerEvent kPrayers[] = {PrayerEvent::fajr, PrayerEvent::dhuhr, PrayerEvent::asr, PrayerEvent::maghrib,
                                    PrayerEvent::isha};

PrayerCountdownConfigs defaultCountdowns()
{
    PrayerCountdownConfigs configs;
    for (const PrayerEvent prayer : kPrayers)
        configs[prayer] = PrayerCountdownConfig{};
    return configs;
}

// A JSON number truncated to a whole number, held wide enough for any stored value.
std::optional<double> truncatedNumber(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    const double number = std::trunc(value.get<double>());
    return std::isfinite(number) ? std::optional(number) : std::nullopt;
}

} // namespace

PrayerCountdownConfig countdownConfigFromJson(const Json& value)
{
    PrayerCountdownConfig config;
    if (!value.is_object())
        return config;
    if (const auto it = value.find("offset"); it != value.end()) {
        if (const auto number = truncatedNumber(*it))
            config.offset = int(std::clamp(*number, -30.0, 30.0));
    }
    if (const auto it = value.find("iqama"); it != value.end()) {
        if (const auto number = truncatedNumber(*it); number && *number != -1)
            config.iqama = int(std::clamp(*number, 0.0, 60.0));
    }
    if (const auto it = value.find("iqamahCountdown"); it != value.end() && it->is_boolean())
        config.iqamahCountdown = it->get<bool>();
    if (const auto it = value.find("prayerEndCountdown"); it != value.end() && it->is_boolean())
        config.prayerEndCountdown = it->get<bool>();
    return config;
}

PrayerAlertSettings& PrayerAlertSettings::instance()
{
    static SettingsStorePrayerStorage storage(SettingsStore::instance());
    static PrayerAlertSettings settings(storage);
    return settings;
}

PrayerAlertSettings::PrayerAlertSettings(PrayerSettingsStorage& storage, QObject* parent)
    : Observable(parent), m_storage(storage), m_countdowns(defaultCountdowns())
{
}

QCoro::Task<> PrayerAlertSettings::load()
{
    co_await m_storage.ensureLoaded();
    PrayerCountdownConfigs countdowns = defaultCountdowns();
    if (const auto text = m_storage.readString(kConfigsKey)) {
        if (const auto object = tryParseJson(text->toUtf8()); object && object->is_object()) {
            for (const PrayerEvent prayer : kPrayers) {
                if (const auto it = object->find(toStd(toName(prayer))); it != object->end())
                    countdowns[prayer] = countdownConfigFromJson(*it);
            }
        }
    }
    m_countdowns = std::move(countdowns);
    notifyChanged();
}

} // namespace zorva
