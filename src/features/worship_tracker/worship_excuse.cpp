/*
 * Works out which excusable worships are already over at a given moment, and keeps the active
 * profile's excuse in memory for the alert check. The watch reads the section once when built,
 * again after a profile or revision change, and again after a write to that section of the active
 * profile. These reads run as coroutines and may overlap, so a ticket lets the newest one alone
 * replace the excuse and notify.
 */
#include "features/worship_tracker/worship_excuse.h"

#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_countdown.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"
#include "profiles/profile_manager.h"
#include "base/async.h"
#include "base/log.h"

#include <QPointer>

namespace zorva {

WorshipIdSet worshipExcusePassed(const std::optional<QDateTime>& dhuhrAdhan, const QDateTime& now,
                                 const std::map<QString, QDateTime>& ends)
{
    // A prayer without an entry, or with an invalid end, has not passed. The end itself counts as
    // passed: with an end of 15:30, 15:30 sharp is already over.
    const auto endPassed = [&](const QString& prayer) {
        const auto found = ends.find(prayer);
        return found != ends.end() && found->second.isValid() && !(now < found->second);
    };
    WorshipIdSet passed;
    for (const QString& id : WorshipIds::excusable()) {
        // An id that fits no branch stays not done. Night ids are settled ahead of the prayer
        // lookups, so a prayer's end cannot mark one as passed.
        bool done = false;
        if (id == u"fast_sunnah")
            done = true;
        else if (id == u"duha")
            done = dhuhrAdhan && dhuhrAdhan->isValid() && !(now < *dhuhrAdhan);
        else if (WorshipIds::isNight(id))
            done = false;
        else if (WorshipIds::isPrayer(id))
            done = endPassed(id);
        else if (const std::optional<QString> prayer = WorshipIds::prayerOf(id))
            done = endPassed(*prayer);
        if (done)
            passed.insert(id);
    }
    return passed;
}

std::optional<QString> worshipPrayerIdOf(PrayerEvent event)
{
    for (PrayerEvent prayer : kFivePrayers)
        if (prayer == event)
            return toName(event);
    return std::nullopt;
}

WorshipIdSet worshipExcusePassedAt(const QDateTime& now, const PrayerSettings& prayerSettings,
                                   const PrayerAlertSettings& alertSettings, const PrayerTimesService& service)
{
    const std::optional<PrayerPlace>& place = prayerSettings.place();
    if (!place)
        return {};
    const std::optional<PrayerData> day = service.load(*place, QDateTime(now.date(), QTime(12, 0), service.zone()));
    if (!day)
        return {};
    const PrayerCountdownConfigs& configs = alertSettings.countdownConfigs();
    std::map<QString, QDateTime> ends;
    for (PrayerEvent prayer : kFivePrayers)
        if (const std::optional<QDateTime> end = displayedWindowEnd(prayer, day->times, configs, day->maghribEnd))
            ends[toName(prayer)] = *end;
    return worshipExcusePassed(displayedAdhan(PrayerEvent::dhuhr, day->times, configs), now, ends);
}

WorshipIdSet worshipExcusePassedAt(const QDateTime& now)
{
    return worshipExcusePassedAt(now, PrayerSettings::instance(), PrayerAlertSettings::instance(),
                                 PrayerTimesService::instance());
}

WorshipExcuseWatch::WorshipExcuseWatch(ProfileToolData& profiles, QObject* parent)
    : Observable(parent), m_profiles(profiles)
{
    m_profileId = profiles.activeId();
    m_revision = profiles.dataRevision();
    connect(&profiles, &Observable::changed, this, &WorshipExcuseWatch::onProfiles);
    if (auto* manager = qobject_cast<ProfileManager*>(&profiles))
        connect(manager, &ProfileManager::sectionWrites, this, &WorshipExcuseWatch::onWrite);
    fireAndForget(read(), QStringLiteral("[worship-excuse] read"));
}

WorshipExcuseWatch::~WorshipExcuseWatch() { m_disposed = true; }

void WorshipExcuseWatch::dispose()
{
    // A read already under way is not cancelled; it sees this flag when it resumes and drops its
    // result.
    m_disposed = true;
    disconnect(&m_profiles, nullptr, this, nullptr);
}

bool WorshipExcuseWatch::holdsBack(const PrayerAlert& alert) const
{
    if (alert.kind != PrayerAlertKind::postAdhan)
        return false;
    const std::optional<QString> prayer = worshipPrayerIdOf(alert.event);
    if (!prayer)
        return false;
    // alert.n is minutes after the adhan. An alert at 00:10 with n = 30 goes back to 23:40, so the
    // excuse of the day before decides.
    const QDateTime adhan = alert.time.addSecs(-60LL * alert.n);
    return m_excuse.idsOn(adhan.date()).count(*prayer) > 0;
}

void WorshipExcuseWatch::onProfiles()
{
    if (m_disposed)
        return;
    const std::optional<QString> id = m_profiles.activeId();
    const int revision = m_profiles.dataRevision();
    if (id == m_profileId && revision == m_revision)
        return;
    m_profileId = id;
    m_revision = revision;
    fireAndForget(read(), QStringLiteral("[worship-excuse] read"));
}

void WorshipExcuseWatch::onWrite(const SectionWriteEvent& event)
{
    if (m_disposed || event.section != kSection || !m_profileId || event.profileId != *m_profileId)
        return;
    fireAndForget(read(), QStringLiteral("[worship-excuse] read"));
}

QCoro::Task<> WorshipExcuseWatch::read()
{
    QPointer<WorshipExcuseWatch> self(this);
    // Taken before the wait, as is the copy of the id: a later read raises m_ticket, which makes
    // this one stale.
    const quint64 ticket = ++m_ticket;
    const std::optional<QString> id = m_profileId;
    WorshipExcuse candidate;
    if (id) {
        try {
            const Json section = co_await m_profiles.readToolData(*id, kSection);
            candidate = WorshipRecord::fromJson(section).settings.excuse;
        } catch (...) {
            // A failed read leaves the previous excuse in force, while having no active profile
            // replaces it with a default one.
            logLine(QStringLiteral("[worship-excuse] read failed: ") + errorText(std::current_exception()));
            co_return;
        }
    }
    // self comes first because the watch may be destroyed during the wait, and its members cannot
    // be touched then.
    if (!self || m_disposed || ticket != m_ticket)
        co_return;
    // Compared as JSON text so that listeners hear nothing when a write left the excuse as it was.
    if (jsonText(candidate.toJson()) == jsonText(m_excuse.toJson()))
        co_return;
    m_excuse = std::move(candidate);
    notifyChanged();
}

} // namespace zorva
