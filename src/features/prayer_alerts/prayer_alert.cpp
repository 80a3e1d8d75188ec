/*
 * Turns one day's prayer times and the alert settings into a list of alerts sorted by time. For
 * each event that is on and has a valid time, prayerAlertsForDay either adds one marker or works
 * outwards from the shifted adhan: reminders before and after, the iqamah, and a warning before
 * the time ends. alertSoundOf picks the configurable sounds, and key() builds an alert's identity
 * from its kind, event, time and n, so the same input gives the same keys on every run.
 */
#include "features/prayer_alerts/prayer_alert.h"

#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_alerts/prayer_alert_sounds.h"
#include "features/prayer_times/prayer_countdown.h"
#include "features/prayer_times/prayer_data.h"

#include <algorithm>

namespace zorva {

namespace {

QDateTime minutesAfter(const QDateTime& time, int minutes)
{
    return time.addSecs(qint64(minutes) * 60);
}

} // namespace

// These names go into PrayerAlert::key(), so changing one makes an alert already handled under its
// old key count as a new one.
QString toName(PrayerAlertKind kind)
{
    switch (kind) {
    case PrayerAlertKind::adhan:
        return QStringLiteral("adhan");
    case PrayerAlertKind::preAdhan:
        return QStringLiteral("preAdhan");
    case PrayerAlertKind::postAdhan:
        return QStringLiteral("postAdhan");
    case PrayerAlertKind::iqamah:
        return QStringLiteral("iqamah");
    case PrayerAlertKind::windowEnd:
        return QStringLiteral("windowEnd");
    case PrayerAlertKind::asrIkhtiyar:
        return QStringLiteral("asrIkhtiyar");
    case PrayerAlertKind::marker:
        return QStringLiteral("marker");
    }
    return {};
}

QString PrayerAlert::key() const
{
    return QStringLiteral("%1|%2|%3|%4").arg(toName(kind), toName(event)).arg(time.toMSecsSinceEpoch()).arg(n);
}

PrayerAlertSound alertSoundOf(const QString& id, PrayerEvent event, const QString& fallbackId, bool friday)
{
    // The fallback is resolved in any case, ending at the chime when fallbackId has no asset. A
    // file sound carries it along; a bundled id without an asset is replaced by it here.
    const QString fallback = bundledSoundAsset(fallbackId, event, friday).value_or(kChimeAsset);
    if (isFileSoundId(id))
        return OwnAlertSound{id, fallback};
    return BundledAlertSound{bundledSoundAsset(id, event, friday).value_or(fallback)};
}

std::vector<PrayerAlert> prayerAlertsForDay(const PrayerData& day, const PrayerAlertSettings& settings)
{
    std::vector<PrayerAlert> alerts;
    if (!settings.master())
        return alerts;
    const BundledAlertSound chime{kChimeAsset};
    const std::optional<QDateTime> maghribEnd =
        day.maghribEnd.isValid() ? std::optional(day.maghribEnd) : std::nullopt;
    const PrayerCountdownConfigs& countdowns = settings.countdownConfigs();

    for (const PrayerEvent event : {PrayerEvent::fajr, PrayerEvent::sunrise, PrayerEvent::dhuhr, PrayerEvent::asr,
                                    PrayerEvent::maghrib, PrayerEvent::isha, PrayerEvent::midnight,
                                    PrayerEvent::lastThird}) {
        const std::optional<QDateTime> computed = timeOf(day.times, event);
        if (!settings.isOn(event) || !computed || !computed->isValid())
            continue;
        const QDateTime t = *computed;
        const bool friday = t.date().dayOfWeek() == Qt::Friday;

        if (event == PrayerEvent::sunrise || isNightMarker(event)) {
            const QString id = event == PrayerEvent::sunrise ? defaultAdhanSound(event) : settings.markerTone(event);
            alerts.push_back({PrayerAlertKind::marker, event, t,
                              alertSoundOf(id, event, defaultAdhanSound(event), friday), 0, std::nullopt});
            continue;
        }

        const PrayerAlertConfig c = settings.config(event);
        // The reminders and the iqamah count from this shifted time: with t at 12:00 and an offset
        // of 5 the adhan is 12:05, and a lead of 10 gives 11:55 with n 10.
        const QDateTime adhan = minutesAfter(t, c.offset);
        if (c.adhanAlert) {
            alerts.push_back({PrayerAlertKind::adhan, event, adhan,
                              alertSoundOf(c.adhanSound, event, defaultAdhanSound(event), friday), 0,
                              settings.fullAdhan() ? std::nullopt : std::optional(kShortAdhanClip)});
        }
        for (const int lead : nudgeLeads(c.preCount, c.pre)) {
            alerts.push_back({PrayerAlertKind::preAdhan, event, minutesAfter(adhan, -lead),
                              BundledAlertSound{preAdhanSoundAsset(event, friday)}, lead, std::nullopt});
        }

        std::optional<QDateTime> end;
        if (event == PrayerEvent::dhuhr)
            end = displayedAdhan(PrayerEvent::asr, day.times, countdowns);
        else if (event == PrayerEvent::asr)
            end = displayedAdhan(PrayerEvent::maghrib, day.times, countdowns);
        else
            end = prayerWindowEnd(event, day.times, maghribEnd);
        if (end && !end->isValid())
            end.reset();

        for (const int lag : nudgeLeads(c.postCount, c.post, true)) {
            const QDateTime at = minutesAfter(adhan, lag);
            // A reminder exactly at the end counts as too late, and the break drops the lags after
            // it in the list as well. Without a known end nothing is cut.
            if (end && !(at < *end))
                break;
            alerts.push_back({PrayerAlertKind::postAdhan, event, at, chime, lag, std::nullopt});
        }

        if (const int delay = c.effectiveIqamaDelay(event); delay > 0) {
            const PrayerAlertSound sound = c.alertSoundOn ? alertSoundOf(c.tone, event, QStringLiteral("haya"), friday)
                                                          : PrayerAlertSound(chime);
            alerts.push_back({PrayerAlertKind::iqamah, event, minutesAfter(adhan, delay), sound, 0, std::nullopt});
        }

        if (c.prayerEndCountdown && end) {
            QDateTime endAt = *end;
            PrayerAlertKind kind = PrayerAlertKind::windowEnd;
            if (event == PrayerEvent::asr) {
                if (const auto maghrib = timeOf(day.times, PrayerEvent::maghrib)) {
                    // With maghrib at 18:00 this is 17:30; if the end found above is later, the
                    // warning moves to 17:15 and changes its kind.
                    const QDateTime darura = minutesAfter(*maghrib, -30);
                    if (darura < endAt) {
                        endAt = darura;
                        kind = PrayerAlertKind::asrIkhtiyar;
                    }
                }
            }
            const QDateTime at = minutesAfter(endAt, -15);
            // Skips the warning when the last 15 minutes begin at or before the adhan itself.
            if (adhan < at)
                alerts.push_back({kind, event, at, chime, 15, std::nullopt});
        }
    }
    // Stable, so alerts at the same moment keep the order they were added in: a reminder 20
    // minutes after the adhan stays ahead of an iqamah with a delay of 20.
    std::stable_sort(alerts.begin(), alerts.end(),
                     [](const PrayerAlert& a, const PrayerAlert& b) { return a.time < b.time; });
    return alerts;
}

} // namespace zorva
