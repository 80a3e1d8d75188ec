/*
 * Turns the prayer engine's phase at one instant into the finished strings, counter and bar
 * fraction of the countdown panel. resolvePrayerCountdown picks the phase, the event and the span
 * it runs over; the result is first filled with defaults from that state, then the case for the
 * phase words the title and replaces the edges or fraction that must differ. A second countdown,
 * resolved from the same state, is worded last. No state is kept here between calls.
 */
#include "app/home/prayer_card_countdown.h"

#include "app/tray_prayer_countdown.h"

#include "features/prayer_times/prayer_format.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"

#include <algorithm>

namespace zorva {

namespace {

// (now - from) / (to - from) in whole milliseconds, within 0..1; full when the span is under 1 ms.
double progressOver(const QDateTime& from, const QDateTime& to, const QDateTime& now)
{
    const qint64 total = from.msecsTo(to);
    if (total < 1)
        return 1.0;
    // The cast comes before the division, since whole-number division would give 0 until the span
    // is over. A `now` outside the span is held at the nearer edge; 30 minutes into an 80-minute
    // span gives 0.375.
    return std::clamp(double(from.msecsTo(now)) / double(total), 0.0, 1.0);
}

std::chrono::milliseconds nonNegative(qint64 ms)
{
    // A target already behind the clock reads as zero instead of a negative time.
    return std::chrono::milliseconds(std::max<qint64>(0, ms));
}

} // namespace

PrayerCardCountdown resolvePrayerCardCountdown(const PrayerCountdownConfigs& configs, const PrayerData& data,
                                               const AppLocalizations& l10n, const QString& languageCode,
                                               const QDateTime& now)
{
    const PrayerCountdownState state = resolvePrayerCountdown(configs, data, now);
    const PrayerData::CycleMoment current = data.cycleCurrent(now);
    // The name depends on the moment as well as the event: on a Friday dhuhr reads Jumu'ah.
    const auto nameOf = [&](PrayerEvent event) { return l10n.prayerName(prayerNameKey(event, now)); };
    const auto clock = [&](const std::optional<QDateTime>& t) { return formatClock(t, languageCode); };
    const QString name = nameOf(state.event);

    const bool duhaPhase = state.phase == PrayerPhase::untilDuha || state.phase == PrayerPhase::duhaEntered;
    // The end edge for the two phases that look past their own span, sincePrayer and duhaEntered.
    // It can be empty, so both cases test it before use.
    const std::optional<QDateTime> boundary =
        duhaPhase ? displayedAdhan(PrayerEvent::dhuhr, data.times, configs)
                  : displayedWindowEnd(state.event, data.times, configs, data.maghribEnd);

    PrayerCardCountdown result;
    result.phase = state.phase;
    result.counter = state.countsUp() ? state.elapsed(now) : state.remaining(now);
    result.progress = state.progress(now);
    // These edges stand unless a case replaces them; untilIqamah keeps both.
    result.startLabel = name;
    result.startTime = clock(state.from);

    // After the iqamah the phase starts later than the prayer itself, but the bar's start
    // edge names the prayer: it shows the prayer's own time, as the row of times does, and the
    // bar runs from there.
    const std::optional<QDateTime> adhan = displayedAdhan(state.event, data.times, configs);
    const QDateTime prayerStart = adhan && *adhan < state.from ? *adhan : state.from;

    const std::optional<PrayerEvent> landmark = windowEndLandmark(state.event);
    switch (state.phase) {
    case PrayerPhase::untilAdhan:
        result.title = fillIn(l10n.homePrayerTimeUntil(), {{u"name", name}});
        // state.event is the prayer still to come, so it names the end edge, and the start edge
        // takes the cycle's current moment: at 9:00 that is sunrise. The fraction stays the
        // engine's own.
        result.startLabel = nameOf(current.event);
        result.startTime = clock(current.at);
        result.endLabel = name;
        result.endTime = clock(state.to);
        break;
    case PrayerPhase::untilIqamah:
        result.title = fillIn(l10n.homePrayerUntilIqamah(), {{u"name", name}});
        result.accent = CountdownAccent::secondary;
        result.endLabel = l10n.homePrayerIqamah();
        result.endTime = clock(state.to);
        break;
    case PrayerPhase::sincePrayer:
        result.title = fillIn(l10n.homePrayerSince(), {{u"name", name}});
        result.startTime = clock(prayerStart);
        // Stands when the window has no known end, and the end edge then stays empty. With one, at
        // 5:30 after a 5:00 fajr the bar reads 30/80 towards sunrise at 6:20.
        result.progress = progressOver(prayerStart, state.to, now);
        if (boundary) {
            result.endLabel = landmark ? nameOf(*landmark) : l10n.homePrayerEnds();
            result.endTime = clock(boundary);
            result.progress = progressOver(prayerStart, *boundary, now);
        }
        break;
    case PrayerPhase::untilEnd:
        if (landmark) {
            const QString landmarkName = nameOf(*landmark);
            result.title = fillIn(l10n.homePrayerTimeUntil(), {{u"name", landmarkName}});
            result.endLabel = landmarkName;
            // With a landmark closing the window, fajr alone turns amber; dhuhr, which runs up to
            // asr, stays primary.
            result.accent = state.event == PrayerEvent::fajr ? CountdownAccent::amber : CountdownAccent::primary;
        } else {
            result.title = fillIn(l10n.homePrayerUntilWindowEnds(), {{u"name", name}});
            result.endLabel = l10n.homePrayerEnds();
            result.accent = CountdownAccent::amber;
        }
        result.endTime = clock(state.to);
        result.startTime = clock(prayerStart);
        // Measured from the prayer, not from the phase: at 12:40 a 12:00 dhuhr ending at 15:30
        // reads 40/210, although its iqamah was at 12:20.
        result.progress = progressOver(prayerStart, state.to, now);
        break;
    case PrayerPhase::untilDuha:
        result.title = fillIn(l10n.homePrayerTimeUntil(), {{u"name", l10n.homePrayerDuha()}});
        result.accent = CountdownAccent::secondary;
        result.startLabel = nameOf(PrayerEvent::sunrise);
        result.endLabel = l10n.homePrayerDuha();
        result.endTime = clock(state.to);
        break;
    case PrayerPhase::duhaEntered:
        result.title = l10n.homePrayerDuhaBegun();
        result.startLabel = l10n.homePrayerDuha();
        // Without a dhuhr later than the phase's start, the end edge stays empty and the engine's
        // fraction stands.
        if (boundary && state.from < *boundary) {
            result.endLabel = nameOf(PrayerEvent::dhuhr);
            result.endTime = clock(boundary);
            result.progress = progressOver(state.from, *boundary, now);
        }
        break;
    }

    if (const auto second = resolveSecondaryCountdown(configs, data, now, state)) {
        const QString left = formatCountdown(nonNegative(now.msecsTo(second->target)),
                                             languageCode == QStringLiteral("ar"));
        // The landmark wins over the event, so the end of fajr's window reads "Sunrise in
        // 01:10:00"; without one the line names the prayer itself.
        const QString who = nameOf(second->landmark.value_or(second->event));
        // A named list keeps its backing array alive through the whole switch.
        const std::initializer_list<MessageArg> args = {{u"who", who}, {u"left", left}};
        switch (second->kind) {
        case PrayerSecondaryKind::asrIkhtiyarEnd:
            result.secondary = fillIn(l10n.homePrayerAsrIkhtiyarEndsIn(), args);
            break;
        case PrayerSecondaryKind::asrDaruraEnd:
            result.secondary = fillIn(l10n.homePrayerWindowEndsIn(), args);
            break;
        case PrayerSecondaryKind::windowEnd:
            result.secondary = fillIn(second->landmark ? l10n.homePrayerIn() : l10n.homePrayerWindowEndsIn(), args);
            break;
        case PrayerSecondaryKind::nextPrayer:
            result.secondary = fillIn(l10n.homePrayerIn(), args);
            break;
        }
    }
    return result;
}

} // namespace zorva
