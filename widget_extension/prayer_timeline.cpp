/*
 * Turns a feed and an instant into the ordered entries the widget shows over the next 24 hours.
 * feedContext settles texts and direction, buildMoments collects the instants at which the display
 * changes and asks nextPrayer and timesOfDay what holds at each, and timelineEntries joins both
 * into entries. reloadAfter and entryAt then read that list and rely on its ascending dates.
 * Nothing is stored between calls, and the present moment and the zone come in as arguments.
 */
#include "prayer_timeline.h"

#include "widget_texts.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <set>

namespace zorva::widget {

namespace {
constexpr Instant kHorizonMs = 86'400'000;

QDateTime localDateTime(Instant t, const QTimeZone& zone)
{
    // Floor, not the cast alone: the cast rounds toward zero, so -0.5 would become 0 and move from
    // 31 December 1969 to 1 January 1970 in UTC.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(t)), zone);
}
} // namespace

FeedContext feedContext(std::optional<PrayerFeed> feed, const QString& preferredLanguage)
{
    if (feed) {
        // The texts are copied out before the feed is moved; moving it in the same braces would
        // empty it before they are read.
        FeedContext context{std::nullopt, feed->strings, feed->language, feed->rtl};
        context.feed = std::move(feed);
        return context;
    }
    const PrayerFeed::Strings strings{widgetText(QStringLiteral("widget.title"), preferredLanguage),
                                      widgetText(QStringLiteral("widget.next"), preferredLanguage),
                                      widgetText(QStringLiteral("widget.open"), preferredLanguage)};
    return FeedContext{std::nullopt, strings, preferredLanguage,
                       QLocale(preferredLanguage).textDirection() == Qt::RightToLeft};
}

QString feedDayKey(Instant t, const QTimeZone& zone)
{
    const QDate date = localDateTime(t, zone).date();
    if (!date.isValid())
        return QStringLiteral("0000-00-00");
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

std::optional<PrayerFeed::Time> nextPrayer(const PrayerFeed& feed, Instant t)
{
    // The file's order decides: it is never sorted here.
    for (const PrayerFeed::Day& day : feed.days) {
        for (const PrayerFeed::Time& time : day.times) {
            // Strictly later: at 15:25 exactly, the 15:25 prayer has begun and the one after it is
            // next.
            if (time.prayer && time.at > t)
                return time;
        }
    }
    return std::nullopt;
}

QList<PrayerFeed::Time> timesOfDay(const PrayerFeed& feed, Instant t, const QTimeZone& zone)
{
    const QString key = feedDayKey(t, zone);
    for (const PrayerFeed::Day& day : feed.days) {
        if (day.date == key)
            return day.times;
    }
    return {};
}

QList<PrayerMoment> buildMoments(const std::optional<PrayerFeed>& feed, Instant now, const QTimeZone& zone)
{
    if (!feed)
        return {PrayerMoment{now, std::nullopt, {}}};

    const Instant horizon = now + kHorizonMs;
    // A set: a prayer at midnight, or two equal times, make one moment.
    std::set<Instant> instants{now};
    for (const PrayerFeed::Day& day : feed->days) {
        for (const PrayerFeed::Time& time : day.times) {
            if (time.prayer && now < time.at && time.at <= horizon)
                instants.insert(time.at);
        }
    }
    // The following local midnights up to the horizon; the start of today is not one.
    QDate date = localDateTime(now, zone).date();
    // From 00:00 on a 25-hour day the next midnight is 25 hours off and gets no entry; on a
    // 24-hour day it falls exactly on the horizon and does.
    while (date.isValid()) {
        date = date.addDays(1);
        const QDateTime midnight = date.startOfDay(zone);
        if (!midnight.isValid() || Instant(midnight.toMSecsSinceEpoch()) > horizon)
            break;
        instants.insert(Instant(midnight.toMSecsSinceEpoch()));
    }

    QList<PrayerMoment> moments;
    for (const Instant t : instants) {
        PrayerMoment moment{t, nextPrayer(*feed, t), timesOfDay(*feed, t, zone)};
        // The first moment without a next prayer closes the list, so midnights after the feed's
        // last prayer get no entry.
        const bool last = !moment.next;
        moments.append(std::move(moment));
        if (last)
            break;
    }
    return moments;
}

QList<PrayerEntry> timelineEntries(const FeedContext& context, Instant now, const QTimeZone& zone)
{
    QList<PrayerEntry> entries;
    for (PrayerMoment& moment : buildMoments(context.feed, now, zone)) {
        const Instant date = moment.date;
        entries.append(PrayerEntry{date, std::move(moment), context.strings, context.language, context.rtl});
    }
    return entries;
}

std::optional<Instant> reloadAfter(const QList<PrayerEntry>& entries)
{
    // last() needs a non-empty list, so emptiness is tested first.
    if (entries.isEmpty() || !entries.last().moment.next)
        return std::nullopt;
    return entries.last().date;
}

const PrayerEntry* entryAt(const QList<PrayerEntry>& entries, Instant now)
{
    // Points into the caller's list and is valid only while that list lives unchanged.
    const PrayerEntry* shown = entries.isEmpty() ? nullptr : &entries.first();
    for (const PrayerEntry& entry : entries) {
        if (entry.date <= now)
            shown = &entry;
    }
    return shown;
}

} // namespace zorva::widget
