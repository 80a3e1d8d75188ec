#pragma once
// The user's prayer-alert choices: the master switch, which events alert, one
// config per prayer (adhan shift and sound, reminders, iqamah, end of time), the
// night-marker tones, the volume and the apply-to-all preferences. Kept in the
// settings store under "prayerAlerts." keys; stored values never make loading
// fail, they fall back field by field to their defaults or bounds. Every change
// is visible to listeners before its store write is awaited.

#include "features/prayer_times/prayer_countdown.h"
#include "utils/json_fwd.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace zorva {

class DashboardSounds;
class PrayerSettingsStorage;

struct PrayerAlertConfig {
    int offset = 0;
    bool adhanAlert = true;
    QString adhanSound{};
    int pre = 10;
    int preCount = 1;
    int post = 0;
    int postCount = 1;
    int iqama = -1;
    bool iqamahCountdown = true;
    bool prayerEndCountdown = true;
    bool alertSoundOn = false;
    QString tone = QStringLiteral("haya");

    bool operator==(const PrayerAlertConfig&) const = default;

    static PrayerAlertConfig defaultsFor(PrayerEvent event);
    // Never fails: every field that is absent, of the wrong type or an invalid sound keeps its default.
    static PrayerAlertConfig fromJson(const Json& value, PrayerEvent event);
    Json toJson() const;

    // Minutes from the shown adhan to the iqamah; 0 means no iqamah.
    int effectiveIqamaDelay(PrayerEvent prayer) const;
    PrayerCountdownConfig countdown() const { return {offset, iqama, iqamahCountdown, prayerEndCountdown}; }
};

enum class AdhanVolume { loud, gentle, soft, silent };
QString toName(AdhanVolume level);
AdhanVolume parseAdhanVolume(const std::optional<QString>& text);
double adhanVolumeGain(AdhanVolume level);

// Lead times of a prayer's reminders: minutes x k for k = 1..min(count, 5),
// descending unless `ascending`; empty when either is below 1.
std::vector<int> nudgeLeads(int count, int minutes, bool ascending = false);

// One prayer's countdown view read from its stored alert config (any value,
// object or not): "offset" truncated and clamped to -30..30; "iqama" -1 or
// 0..60; the two switches only when they are booleans.
PrayerCountdownConfig countdownConfigFromJson(const Json& value);

class PrayerAlertSettings : public Observable {
    Q_OBJECT
public:
    static inline const QString kEnabledKey = QStringLiteral("prayerAlerts.enabled");
    static inline const QString kEventsKey = QStringLiteral("prayerAlerts.events");
    static inline const QString kConfigsKey = QStringLiteral("prayerAlerts.configs");
    static inline const QString kMarkerTonesKey = QStringLiteral("prayerAlerts.markerTones");
    static inline const QString kVolumeKey = QStringLiteral("prayerAlerts.volume");
    static inline const QString kFullAdhanKey = QStringLiteral("prayerAlerts.fullAdhan");
    static inline const QString kSoundApplyAllKey = QStringLiteral("prayerAlerts.soundApplyAll");
    static inline const QString kOffsetApplyAllKey = QStringLiteral("prayerAlerts.offsetApplyAll");

    using Configs = std::map<PrayerEvent, PrayerAlertConfig>;

    explicit PrayerAlertSettings(PrayerSettingsStorage& storage, QObject* parent = nullptr);

    // The process-wide settings over the settings store.
    static PrayerAlertSettings& instance();
    static bool defaultEventOn(PrayerEvent event);

    // Reads every stored key and tells the listeners.
    QCoro::Task<> load();

    bool master() const { return m_master; }
    AdhanVolume volume() const { return m_volume; }
    bool fullAdhan() const { return m_fullAdhan; }
    bool soundApplyAll() const { return m_soundApplyAll; }
    bool offsetApplyAll() const { return m_offsetApplyAll; }
    bool isOn(PrayerEvent event) const;
    PrayerAlertConfig config(PrayerEvent prayer) const;
    const Configs& configs() const { return m_configs; }
    QString markerTone(PrayerEvent event) const;
    int eventsOn() const;
    bool masterChosen() const;
    QStringList chosenSounds() const;

    // Every one of the five prayers has an entry.
    const PrayerCountdownConfigs& countdownConfigs() const { return m_countdowns; }

    QCoro::Task<> setMaster(bool on);
    QCoro::Task<> setEvent(PrayerEvent event, bool on);
    QCoro::Task<> setConfig(PrayerEvent prayer, PrayerAlertConfig config);
    QCoro::Task<> applySoundToOthers(PrayerEvent prayer, QString id);
    QCoro::Task<> setSoundApplyAll(bool on);
    QCoro::Task<> setOffsetApplyAll(bool on);
    QCoro::Task<> setMarkerTone(PrayerEvent event, QString id);
    QCoro::Task<> setVolume(AdhanVolume level);
    QCoro::Task<> setFullAdhan(bool on);
    QCoro::Task<> resetPrayer(PrayerEvent prayer);
    QCoro::Task<> resetAll();
    QCoro::Task<> forgetSound(QString id);
    // Forgets, one after the other, each chosen sound that the published list
    // withdrew or no longer lists; every other choice stays.
    QCoro::Task<> forgetWithdrawnSounds(const DashboardSounds& published);

private:
    QCoro::Task<> setBool(bool& member, bool on, QString key);
    QCoro::Task<> updateConfigs(Configs configs);
    QCoro::Task<> writeMarkerTones();

    PrayerSettingsStorage& m_storage;
    bool m_master = false;
    std::map<PrayerEvent, bool> m_events;
    Configs m_configs;
    std::map<PrayerEvent, QString> m_markerTones;
    AdhanVolume m_volume = AdhanVolume::loud;
    bool m_fullAdhan = true;
    bool m_soundApplyAll = true;
    bool m_offsetApplyAll = true;
    PrayerCountdownConfigs m_countdowns;
};

} // namespace zorva
