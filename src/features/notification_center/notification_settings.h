#pragma once
// The notification center's settings: the master switch, the reminder sound, the
// keep-running choice, the login item as the host last reported it, and the
// configurations of the reminder kinds the user changed (the others follow their
// defaults). Stored under "notifications." keys; an unreadable stored
// configuration falls back value by value to the kind's defaults.

#include "features/notification_center/reminder_kinds.h"
#include "utils/observable.h"

#include <QCoroTask>

#include <functional>
#include <map>
#include <optional>

namespace zorva {

class PrayerAlertSettings;
class PrayerSettingsStorage;

// What the settings ask of the host program and of the settings store beyond
// plain keys. Every member may be empty: a missing host reports the login item
// as off and refuses to change it.
struct NotificationHostHooks {
    struct LoginItem {
        bool enabled = false;
        bool machineWide = false;
    };
    std::function<QCoro::Task<LoginItem>()> loginItem{};
    std::function<QCoro::Task<bool>(bool enabled, bool interactive)> setLoginItem{};
    // True when the key is stored plainly or under any account scope.
    std::function<bool(const QString& key)> storedInAnyScope{};
    // Changes whenever the store is bound to another account scope.
    std::function<std::optional<QString>()> accountScope{};
};

class NotificationSettings : public Observable {
    Q_OBJECT
public:
    static inline const QString kEnabledKey = QStringLiteral("notifications.enabled");
    static inline const QString kSoundKey = QStringLiteral("notifications.sound");
    static inline const QString kKeepRunningKey = QStringLiteral("notifications.keepRunning");
    static inline const QString kRemindersKey = QStringLiteral("notifications.reminders");
    static inline const QString kStartupKey = QStringLiteral("notifications.startup");
    static inline const QString kAdhkarRemindedKey = QStringLiteral("notifications.adhkarReminded");
    static inline const QString kStartupDefaultAppliedKey = QStringLiteral("app.startupDefaultApplied");

    using Configs = std::map<ReminderKind, ReminderConfig>;

    NotificationSettings(PrayerSettingsStorage& storage, PrayerAlertSettings& alerts, NotificationHostHooks host = {},
                         QObject* parent = nullptr);

    // The process-wide settings; wiring installs the instance once.
    static NotificationSettings& instance();
    static void installInstance(NotificationSettings* settings);

    QCoro::Task<> load();

    bool enabled() const { return m_enabled; }
    bool sound() const { return m_sound; }
    std::optional<bool> keepRunning() const { return m_keepRunning; }
    bool startupEnabled() const { return m_startupEnabled; }
    bool startupMachineWide() const { return m_startupMachineWide; }
    const Configs& configs() const { return m_configs; }
    PrayerSettingsStorage& storage() const { return m_storage; }

    bool fires(ReminderKind kind) const { return m_enabled && config(kind).on; }
    ReminderConfig config(ReminderKind kind) const;

    QCoro::Task<> setEnabled(bool value);
    QCoro::Task<> setSound(bool value);
    QCoro::Task<> setKeepRunning(bool value);
    QCoro::Task<bool> setStartsWithWindows(bool value);
    QCoro::Task<> setConfig(ReminderKind kind, ReminderConfig config);
    QCoro::Task<> applyStartupDefault();
    QCoro::Task<> applyAccountStartup();

    // Kinds in declaration order whose value is an object; anything else is ignored.
    static Configs decodeConfigs(const std::optional<QString>& text);

private:
    QCoro::Task<> readLoginItem();
    std::optional<QString> scope() const;

    PrayerSettingsStorage& m_storage;
    PrayerAlertSettings& m_alerts;
    NotificationHostHooks m_host;
    bool m_enabled = false;
    bool m_sound = true;
    std::optional<bool> m_keepRunning;
    bool m_startupEnabled = false;
    bool m_startupMachineWide = false;
    Configs m_configs;
};

} // namespace zorva
