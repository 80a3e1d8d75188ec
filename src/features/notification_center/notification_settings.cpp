/*
 * Holds the notification choices in memory, fills them from key storage in load(), and lets the
 * setters update memory, tell observers and then write back. The login item is different: the host
 * owns its state, so it is read again after each attempt to change it. Steps that must not write
 * into another account compare scope() before and after their suspension points. load() should run
 * before the startup methods, which compare against the login item state it read.
 */
#include "features/notification_center/notification_settings.h"

#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_settings.h"
#include "services/settings_store.h"
#include "utils/json.h"

#include <QDebug>

namespace zorva {

namespace {

// Not owned: it points either at the installed object or at the fallback inside instance().
NotificationSettings* g_notificationSettings = nullptr;

} // namespace

NotificationSettings::NotificationSettings(PrayerSettingsStorage& storage, PrayerAlertSettings& alerts,
                                           NotificationHostHooks host, QObject* parent)
    : Observable(parent), m_storage(storage), m_alerts(alerts), m_host(std::move(host))
{
}

NotificationSettings& NotificationSettings::instance()
{
    // The fallback is built once, on the first call with nothing installed. It gets no host hooks,
    // so it reports the login item as off.
    if (!g_notificationSettings) {
        static SettingsStorePrayerStorage storage(SettingsStore::instance());
        static NotificationSettings fallback(storage, PrayerAlertSettings::instance());
        g_notificationSettings = &fallback;
    }
    return *g_notificationSettings;
}

void NotificationSettings::installInstance(NotificationSettings* settings)
{
    g_notificationSettings = settings;
}

ReminderConfig NotificationSettings::config(ReminderKind kind) const
{
    const auto it = m_configs.find(kind);
    return it != m_configs.end() ? it->second : defaultsOf(kind);
}

NotificationSettings::Configs NotificationSettings::decodeConfigs(const std::optional<QString>& text)
{
    Configs configs;
    if (!text)
        return configs;
    const auto json = tryParseJson(text->toUtf8());
    if (!json || !json->is_object())
        return configs;
    // Walking the known kinds rather than the JSON keys drops unknown names: {"wird": {"minutes":
    // 1300}, "nope": {}, "witr": 3} yields a single entry, wird.
    for (const ReminderKind kind : allReminderKinds()) {
        const auto it = json->find(toStd(toName(kind)));
        if (it != json->end() && it->is_object())
            configs[kind] = ReminderConfig::fromJson(*it, defaultsOf(kind));
    }
    return configs;
}

std::optional<QString> NotificationSettings::scope() const
{
    // Without the hook the scope is nullopt both before and after a wait, so the account
    // comparisons below hold.
    return m_host.accountScope ? m_host.accountScope() : std::nullopt;
}

QCoro::Task<> NotificationSettings::readLoginItem()
{
    // Starts as off and not machine-wide, so a missing hook or a failed read replaces the earlier
    // state with that instead of keeping a stale one.
    NotificationHostHooks::LoginItem item;
    if (m_host.loginItem) {
        try {
            item = co_await m_host.loginItem();
        } catch (const std::exception& error) {
            qDebug().noquote() << "notifications: the login item state could not be read:" << error.what();
        }
    }
    m_startupEnabled = item.enabled;
    m_startupMachineWide = item.machineWide;
}

QCoro::Task<> NotificationSettings::load()
{
    co_await m_storage.ensureLoaded();
    m_enabled = m_storage.readBool(kEnabledKey).value_or(false);
    m_sound = m_storage.readBool(kSoundKey).value_or(true);
    const auto keep = m_storage.readString(kKeepRunningKey);
    // Three states: no stored text means never chosen, "true" means yes, and other text means no.
    m_keepRunning = keep ? std::optional(*keep == QLatin1String("true")) : std::nullopt;
    m_configs = decodeConfigs(m_storage.readString(kRemindersKey));
    co_await readLoginItem();
    // Prayer alerts follow enabled notifications only while their own switch was never chosen; a
    // stored "off" there stays.
    if (m_enabled && !m_alerts.masterChosen())
        co_await m_alerts.setMaster(true);
    notifyChanged();
}

QCoro::Task<> NotificationSettings::setEnabled(bool value)
{
    const auto before = scope();
    // Runs even when value equals m_enabled, so the prayer alerts' switch is set to the same value
    // in that case too.
    co_await m_alerts.setMaster(value);
    // A write that lands after the store moved to another account belongs to nobody.
    if (scope() != before || value == m_enabled)
        co_return;
    m_enabled = value;
    notifyChanged();
    co_await m_storage.writeBool(kEnabledKey, value);
}

QCoro::Task<> NotificationSettings::setSound(bool value)
{
    if (value == m_sound)
        co_return;
    m_sound = value;
    notifyChanged();
    co_await m_storage.writeBool(kSoundKey, value);
}

QCoro::Task<> NotificationSettings::setKeepRunning(bool value)
{
    // An unset choice differs from false, so a first answer of "no" is still stored.
    if (m_keepRunning == value)
        co_return;
    m_keepRunning = value;
    notifyChanged();
    co_await m_storage.writeString(kKeepRunningKey, value ? QStringLiteral("true") : QStringLiteral("false"));
}

QCoro::Task<bool> NotificationSettings::setStartsWithWindows(bool value)
{
    const auto before = scope();
    bool done = false;
    if (m_host.setLoginItem) {
        try {
            done = co_await m_host.setLoginItem(value, true);
        } catch (const std::exception& error) {
            qDebug().noquote() << "notifications: the login item could not be changed:" << error.what();
        }
    }
    // The host is asked again rather than assuming value took effect, since it may have refused or
    // failed.
    co_await readLoginItem();
    notifyChanged();
    // The account remembers the choice only if the host accepted it and the scope did not change
    // during the waits. The caller gets done either way.
    if (done && scope() == before)
        co_await m_storage.writeBool(kStartupKey, value);
    co_return done;
}

QCoro::Task<> NotificationSettings::setConfig(ReminderKind kind, ReminderConfig config)
{
    // Compares with the effective configuration, so setting an untouched kind to its defaults
    // writes nothing. A kind already in the map stays there when it returns to its defaults.
    if (config == this->config(kind))
        co_return;
    Configs configs = m_configs;
    configs[kind] = std::move(config);
    m_configs = std::move(configs);
    notifyChanged();
    // The map is ordered by kind, which is declaration order.
    Json json = Json::object();
    for (const auto& [k, c] : m_configs)
        json[toStd(toName(k))] = c.toJson();
    co_await m_storage.writeString(kRemindersKey, jsonText(json));
}

QCoro::Task<> NotificationSettings::applyAccountStartup()
{
    const auto stored = m_storage.readBool(kStartupKey);
    // No stored choice leaves this computer's login item alone.
    if (!stored || *stored == m_startupEnabled)
        co_return;
    if (m_host.setLoginItem) {
        try {
            co_await m_host.setLoginItem(*stored, true);
        } catch (const std::exception& error) {
            qDebug().noquote() << "notifications: the login item could not be changed:" << error.what();
        }
    }
    co_await readLoginItem();
    notifyChanged();
}

QCoro::Task<> NotificationSettings::applyStartupDefault()
{
    if (m_storage.readBool(kStartupDefaultAppliedKey).value_or(false))
        co_return;
    // Without the hook only the key as m_storage sees it counts as an earlier choice.
    const bool chosen = m_host.storedInAnyScope ? m_host.storedInAnyScope(kStartupKey) : m_storage.has(kStartupKey);
    if (!m_startupEnabled && !m_startupMachineWide && !chosen) {
        if (m_host.setLoginItem) {
            try {
                co_await m_host.setLoginItem(true, false);
            } catch (const std::exception& error) {
                qDebug().noquote() << "notifications: the login item could not be changed:" << error.what();
            }
        }
        co_await readLoginItem();
        notifyChanged();
    }
    // Marks the default as handled even when it was skipped above, so later runs return at the
    // first check.
    co_await m_storage.writeBool(kStartupDefaultAppliedKey, true);
}

} // namespace zorva
