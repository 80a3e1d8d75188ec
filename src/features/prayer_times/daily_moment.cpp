/*
 * Sorts a moment into a kind of moment or a sky scene by comparing it with the day's prayer times.
 * Both classifications are chains of tests in which the first match wins, so their order is part
 * of the rule. Times may be missing: momentKindFor then skips the rules that need them and ends in
 * a general answer, while skySceneAt gives nothing.
 */
#include "features/prayer_times/daily_moment.h"

#include "features/prayer_times/prayer_countdown.h"

#include <QTimeZone>

#include <array>

namespace zorva {

namespace {

QDateTime plusMinutes(const QDateTime& t, qint64 minutes)
{
    return t.addSecs(minutes * 60);
}

bool isFriday(const QDateTime& now)
{
    return now.date().dayOfWeek() == Qt::Friday;
}

} // namespace

std::optional<QDateTime> lastThirdStart(const QDateTime& now, const PrayerTimesMap& times)
{
    const auto maghrib = timeOf(times, PrayerEvent::maghrib);
    const auto midnight = timeOf(times, PrayerEvent::midnight);
    if (!maghrib || !midnight)
        return std::nullopt;
    // Midnight here is the middle of the night, so the stretch from maghrib is doubled: 18:00 to
    // 23:30 is 5.5 hours, a night of 11. A midnight not after maghrib gives no usable night.
    const qint64 night = maghrib->msecsTo(*midnight) * 2;
    if (night <= 0)
        return std::nullopt;
    const auto fajr = timeOf(times, PrayerEvent::fajr);
    // Before fajr the running night began the evening before, while this maghrib is still to come,
    // so the third is counted back from fajr: 05:00 less 3:40 is 01:20.
    if (fajr && now < *fajr)
        return fajr->addMSecs(-(night / 3));
    return maghrib->addMSecs(night * 2 / 3);
}

MomentKind momentKindFor(const QDateTime& now, const std::optional<PrayerTimesMap>& maybeTimes)
{
    const bool friday = isFriday(now);
    if (!maybeTimes)
        return friday ? MomentKind::friday : MomentKind::general;
    const PrayerTimesMap& times = *maybeTimes;

    for (PrayerEvent prayer : kFivePrayers) {
        const auto t = timeOf(times, prayer);
        // Both ends are included: with dhuhr at 12:00, 12:30:00 still matches and 12:30:01 does
        // not. Being first, this rule wins over all the later ones.
        if (t && !(now < *t) && !(plusMinutes(*t, 30) < now))
            return MomentKind::afterPrayer;
    }

    const auto fajr = timeOf(times, PrayerEvent::fajr);
    const auto sunrise = timeOf(times, PrayerEvent::sunrise);
    const auto dhuhr = timeOf(times, PrayerEvent::dhuhr);
    const auto asr = timeOf(times, PrayerEvent::asr);
    const auto maghrib = timeOf(times, PrayerEvent::maghrib);
    const auto isha = timeOf(times, PrayerEvent::isha);

    if (friday && maghrib && !(now < plusMinutes(*maghrib, -60)) && now < *maghrib && (!asr || !(now < *asr)))
        return MomentKind::fridayHour;

    // Without a last third to compare with, the night counts as sleep.
    auto nightKind = [&] {
        const auto lastThird = lastThirdStart(now, times);
        return lastThird && !(now < *lastThird) ? MomentKind::witr : MomentKind::sleep;
    };
    if (fajr && now < *fajr)
        return nightKind();
    if (fajr && sunrise && !(now < *fajr) && now < plusMinutes(*sunrise, 30))
        return MomentKind::morning;
    // Strict on both sides: sunrise plus 30 minutes exactly is neither morning nor this stretch,
    // and falls through to the end.
    if (sunrise && dhuhr && plusMinutes(*sunrise, 30) < now && now < plusMinutes(*dhuhr, -15)) {
        const QDateTime nine(now.date(), QTime(9, 0), now.timeZone());
        return friday && !(now < nine) ? MomentKind::friday : MomentKind::duha;
    }
    if (asr && isha && !(now < *asr) && now < *isha)
        return MomentKind::evening;
    if (isha && !(now < *isha))
        return nightKind();
    return friday ? MomentKind::friday : MomentKind::general;
}

QString skySceneStem(SkyScene scene)
{
    // Indexed by the enum's value, so the order must stay that of SkyScene.
    static const std::array<const char*, 8> stems = {"fajr", "sunrise", "duha", "dhuhr",
                                                     "asr",  "maghrib", "isha", "last_third"};
    return QString::fromLatin1(stems[std::size_t(scene)]);
}

QString skySceneAsset(SkyScene scene)
{
    return QStringLiteral("assets/images/sky/") + skySceneStem(scene) + QStringLiteral(".webp");
}

std::optional<SkyScene> skySceneAt(const QDateTime& now, const PrayerData& data)
{
    std::array<QDateTime, 6> t;
    for (std::size_t i = 0; i < kPrayerCycle.size(); ++i) {
        const auto time = timeOf(data.times, kPrayerCycle[i]);
        if (!time)
            return std::nullopt;
        t[i] = *time;
    }
    // The names rely on kPrayerCycle listing the prayers in this same order.
    const auto& [fajr, sunrise, dhuhr, asr, maghrib, isha] = t;
    const QDateTime duha = *duhaStart(data.times);
    const QDateTime lastThird = data.lastThird;
    // lastThird belongs to the night after this day, so the night before is judged by the same
    // time 24 hours earlier.
    if (now < fajr)
        return now < lastThird.addSecs(-24 * 3600) ? SkyScene::isha : SkyScene::lastThird;
    if (now < sunrise)
        return SkyScene::fajr;
    if (now < duha)
        return SkyScene::sunrise;
    if (now < dhuhr)
        return SkyScene::duha;
    if (now < asr)
        return SkyScene::dhuhr;
    if (now < maghrib)
        return SkyScene::asr;
    if (now < isha)
        return SkyScene::maghrib;
    if (now < lastThird)
        return SkyScene::isha;
    return SkyScene::lastThird;
}

} // namespace zorva
