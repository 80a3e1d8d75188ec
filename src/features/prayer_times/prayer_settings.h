#pragma once
// The user's prayer-time choices: place, calculation method, Asr school, Hijri
// day offset and where the times come from. Kept in the settings store under
// "prayer." keys; listeners hear of every change through changed().
//
// Every setter writes first and changes memory only after the write succeeded,
// then tells the listeners: a failed write reaches the caller and leaves memory,
// disk and listeners as they were.

#include "features/prayer_times/prayer_place.h"
#include "features/prayer_times/prayer_timetable.h"
#include "utils/observable.h"

#include "prayercalc/prayer_calc_method.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>

namespace zorva {

// The key-value storage the prayer settings live in: the settings store, or a
// stand-in in tests.
class PrayerSettingsStorage {
public:
    virtual ~PrayerSettingsStorage() = default;
    virtual QCoro::Task<> ensureLoaded() = 0;
    virtual std::optional<QString> readString(const QString& key) const = 0;
    virtual QCoro::Task<> writeString(QString key, QString value) = 0;
    // Switches are stored as booleans; any other stored type reads as absent.
    virtual std::optional<bool> readBool(const QString& key) const = 0;
    virtual QCoro::Task<> writeBool(QString key, bool value) = 0;
    virtual bool has(const QString& key) const = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
    virtual QCoro::Task<> removeAll(QStringList keys) = 0;
};

class SettingsStore;

// The prayer settings' keys in the application's settings store.
class SettingsStorePrayerStorage : public PrayerSettingsStorage {
public:
    explicit SettingsStorePrayerStorage(SettingsStore& store) : m_store(store) {}
    QCoro::Task<> ensureLoaded() override;
    std::optional<QString> readString(const QString& key) const override;
    QCoro::Task<> writeString(QString key, QString value) override;
    std::optional<bool> readBool(const QString& key) const override;
    QCoro::Task<> writeBool(QString key, bool value) override;
    bool has(const QString& key) const override;
    QCoro::Task<> remove(QString key) override;
    QCoro::Task<> removeAll(QStringList keys) override;

private:
    SettingsStore& m_store;
};

class PrayerSettings : public Observable {
    Q_OBJECT
public:
    static inline const QString kPlaceKey = QStringLiteral("prayer.place");
    static inline const QString kMethodKey = QStringLiteral("prayer.method");
    static inline const QString kMadhabKey = QStringLiteral("prayer.madhab");
    static inline const QString kHijriOffsetKey = QStringLiteral("prayer.hijriOffset");
    static inline const QString kTimesSourceKey = QStringLiteral("prayer.timesSource");
    static inline const QString kTimetableKey = QStringLiteral("prayer.timetable");

    explicit PrayerSettings(PrayerSettingsStorage& storage, QObject* parent = nullptr);

    // The process-wide settings over the settings store.
    static PrayerSettings& instance();

    // Reads every key; unreadable values fall back to their defaults, field by field.
    QCoro::Task<> load(bool notify = false);

    const std::optional<PrayerPlace>& place() const { return m_place; }
    // None: the method suggested for the place's country.
    std::optional<prayercalc::PrayerCalcMethod> method() const { return m_method; }
    prayercalc::AsrMadhab madhab() const { return m_madhab; }
    int hijriOffset() const { return m_hijriOffset; }
    PrayerTimesSource timesSource() const { return m_timesSource; }
    const std::optional<PrayerTimetable>& timetable() const { return m_timetable; }
    // Grows by one with every change.
    int revision() const { return m_revision; }

    QCoro::Task<> setPlace(PrayerPlace place);
    QCoro::Task<> setMethod(std::optional<prayercalc::PrayerCalcMethod> method);
    QCoro::Task<> setMadhab(prayercalc::AsrMadhab madhab);
    // Clamped to -2..2.
    QCoro::Task<> setHijriOffset(int days);
    // Choosing the timetable without one held changes nothing.
    QCoro::Task<> setSource(PrayerTimesSource source);
    QCoro::Task<> activateTimetable(PrayerTimetable timetable);
    QCoro::Task<> removeTimetable();

private:
    void changedNow();

    PrayerSettingsStorage& m_storage;
    std::optional<PrayerPlace> m_place;
    std::optional<prayercalc::PrayerCalcMethod> m_method;
    prayercalc::AsrMadhab m_madhab = prayercalc::AsrMadhab::shafi;
    int m_hijriOffset = 0;
    PrayerTimesSource m_timesSource = PrayerTimesSource::computed;
    std::optional<PrayerTimetable> m_timetable;
    int m_revision = 0;
};

} // namespace zorva
