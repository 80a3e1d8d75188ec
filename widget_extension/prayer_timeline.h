#pragma once
// The widget's timeline: from a feed and a moment, the entries to show for the
// next 24 hours. An entry stands at the moment itself, at each prayer and at each
// local midnight in that span, since only there does what the widget shows change;
// the countdown between them is drawn live. The next prayer and the countdown
// follow the feed's absolute instants; the day's list follows the local date in
// the widget's own time zone.

#include "prayer_feed.h"

#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace zorva::widget {

struct PrayerMoment {
    Instant date = 0;
    // The first prayer strictly after `date`; none makes the views show the empty state.
    std::optional<PrayerFeed::Time> next;
    // Every time listed for the local day of `date`, sunrise too, in feed order.
    QList<PrayerFeed::Time> day;
    bool operator==(const PrayerMoment&) const = default;
};

struct PrayerEntry {
    Instant date = 0;
    PrayerMoment moment;
    PrayerFeed::Strings strings;
    QString language;
    bool rtl = false;
    bool operator==(const PrayerEntry&) const = default;
};

// What the timeline is drawn in: the feed's own texts and language, or without a
// feed the widget's catalogue in the user's language.
struct FeedContext {
    std::optional<PrayerFeed> feed;
    PrayerFeed::Strings strings;
    QString language;
    bool rtl = false;
};
FeedContext feedContext(std::optional<PrayerFeed> feed, const QString& preferredLanguage);

// The Gregorian date of the instant in the zone, as "YYYY-MM-DD".
QString feedDayKey(Instant t, const QTimeZone& zone);
std::optional<PrayerFeed::Time> nextPrayer(const PrayerFeed& feed, Instant t);
QList<PrayerFeed::Time> timesOfDay(const PrayerFeed& feed, Instant t, const QTimeZone& zone);
QList<PrayerMoment> buildMoments(const std::optional<PrayerFeed>& feed, Instant now, const QTimeZone& zone);

QList<PrayerEntry> timelineEntries(const FeedContext& context, Instant now, const QTimeZone& zone);

// When to build the timeline again: after the last entry, or never once the feed
// has run out (a new feed file brings a new timeline).
std::optional<Instant> reloadAfter(const QList<PrayerEntry>& entries);

// The entry shown at `now`: the last one that has begun, else the first.
const PrayerEntry* entryAt(const QList<PrayerEntry>& entries, Instant now);

} // namespace zorva::widget
