#pragma once
// The Shar'i excuse outside its value: which excusable worships of today are
// already behind when an excuse ends, and the app-wide watch that keeps the
// active profile's excuse in memory so that the prayer-alert scheduler can ask,
// without touching the disk, whether a post-adhan alert is to be held back.

#include "features/prayer_alerts/prayer_alert.h"
#include "features/worship_tracker/worship_models.h"
#include "utils/observable.h"

#include <QCoroTask>

#include <map>
#include <optional>

namespace zorva {

class PrayerAlertSettings;
class PrayerSettings;
class PrayerTimesService;
class ProfileToolData;
struct SectionWriteEvent;

// The excusable ids whose time is over at `now`, from the given times; `ends`
// maps a prayer id to the end of its time.
WorshipIdSet worshipExcusePassed(const std::optional<QDateTime>& dhuhrAdhan, const QDateTime& now,
                                 const std::map<QString, QDateTime>& ends);
// The same from today's prayer times at the user's place; empty without a place.
WorshipIdSet worshipExcusePassedAt(const QDateTime& now, const PrayerSettings& prayerSettings,
                                   const PrayerAlertSettings& alertSettings, const PrayerTimesService& service);
WorshipIdSet worshipExcusePassedAt(const QDateTime& now);

// "fajr" .. "isha" for the five prayers, none for any other event.
std::optional<QString> worshipPrayerIdOf(PrayerEvent event);

class WorshipExcuseWatch : public Observable {
    Q_OBJECT
public:
    static inline const QString kSection = QStringLiteral("worshipTracker");

    // Follows the profile manager's section writes as well when `profiles` is one.
    explicit WorshipExcuseWatch(ProfileToolData& profiles, QObject* parent = nullptr);
    ~WorshipExcuseWatch() override;

    const WorshipExcuse& excuse() const { return m_excuse; }
    // Only post-adhan alerts of the five prayers, judged on the day of their adhan.
    bool holdsBack(const PrayerAlert& alert) const;

    void onWrite(const SectionWriteEvent& event);
    void dispose();

private:
    void onProfiles();
    QCoro::Task<> read();

    ProfileToolData& m_profiles;
    std::optional<QString> m_profileId;
    int m_revision = 0;
    WorshipExcuse m_excuse;
    quint64 m_ticket = 0;
    bool m_disposed = false;
};

} // namespace zorva
