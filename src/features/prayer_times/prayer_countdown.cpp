/*
 * Turns one day's prayer times and the per-prayer offsets into what the card shows at a given
 * moment. Two sets of times run side by side: the computed ones, which drive the forbidden windows
 * and asr's last half hour, and the shown ones, shifted by each prayer's offset.
 * resolvePrayerCountdown lays the phases out as half-open segments and picks the first that holds
 * now, or else counts to the next adhan. resolveSecondaryCountdown takes that result as input so
 * that it can avoid repeating its target. A missing time drops whatever depends on it.
 */
#include "features/prayer_times/prayer_countdown.h"

#include <algorithm>

namespace zorva {

namespace {

QDateTime plusMinutes(const QDateTime& t, qint64 minutes)
{
    return t.addSecs(minutes * 60);
}

const PrayerCountdownConfig& configOf(const PrayerCountdownConfigs& configs, PrayerEvent event)
{
    // Static because the function returns a reference: a prayer without an entry needs a default
    // config that outlives the call.
    static const PrayerCountdownConfig defaults;
    const auto it = configs.find(event);
    return it == configs.end() ? defaults : it->second;
}

bool isFivePrayer(PrayerEvent event)
{
    return std::find(kFivePrayers.begin(), kFivePrayers.end(), event) != kFivePrayers.end();
}

// Clamps at zero, since callers may pass a now beyond the end or before the start of a countdown.
std::chrono::milliseconds nonNegative(qint64 ms)
{
    return std::chrono::milliseconds(std::max<qint64>(0, ms));
}

// Applies today's fajr offset to tomorrow's fajr: 05:01 with an offset of 2 is shown as 05:03.
QDateTime nextDayFajrShown(const PrayerCountdownConfigs& configs, const PrayerData& data)
{
    return plusMinutes(data.nextFajr, configOf(configs, PrayerEvent::fajr).offset);
}

} // namespace

int defaultIqamaMinutes(PrayerEvent event)
{
    switch (event) {
    case PrayerEvent::fajr:
        return 25;
    case PrayerEvent::dhuhr:
    case PrayerEvent::asr:
    case PrayerEvent::isha:
        return 20;
    case PrayerEvent::maghrib:
        return 10;
    default:
        return 0;
    }
}

std::optional<QDateTime> displayedAdhan(PrayerEvent event, const PrayerTimesMap& times,
                                        const PrayerCountdownConfigs& configs)
{
    const auto t = timeOf(times, event);
    if (!t)
        return std::nullopt;
    // Offsets apply to the five prayers only; a config stored for sunrise, say, is ignored.
    if (!isFivePrayer(event))
        return t;
    return plusMinutes(*t, configOf(configs, event).offset);
}

// Names the event that closes the window, for labelling. Maghrib and isha give nullopt although
// prayerWindowEnd can still return an end for them.
std::optional<PrayerEvent> windowEndLandmark(PrayerEvent event)
{
    switch (event) {
    case PrayerEvent::dhuhr:
        return PrayerEvent::asr;
    case PrayerEvent::asr:
        return PrayerEvent::maghrib;
    case PrayerEvent::fajr:
        return PrayerEvent::sunrise;
    default:
        return std::nullopt;
    }
}

// Works on computed times, so offsets have no effect here. Maghrib's end can't be looked up in the
// map and has to be passed in; an absent or invalid value gives nullopt.
std::optional<QDateTime> prayerWindowEnd(PrayerEvent event, const PrayerTimesMap& times,
                                         const std::optional<QDateTime>& maghribEnd)
{
    switch (event) {
    case PrayerEvent::fajr:
        return timeOf(times, PrayerEvent::sunrise);
    case PrayerEvent::dhuhr:
        return timeOf(times, PrayerEvent::asr);
    case PrayerEvent::asr:
        return timeOf(times, PrayerEvent::maghrib);
    case PrayerEvent::maghrib:
        return maghribEnd && maghribEnd->isValid() ? maghribEnd : std::nullopt;
    case PrayerEvent::isha:
        return timeOf(times, PrayerEvent::midnight);
    default:
        return std::nullopt;
    }
}

// Only dhuhr and asr end at another of the five prayers, so only their ends move with an offset.
// With asr at 15:30 and an offset of 5, dhuhr's shown window ends at 15:35, which leaves no gap or
// overlap with the shown asr.
std::optional<QDateTime> displayedWindowEnd(PrayerEvent event, const PrayerTimesMap& times,
                                            const PrayerCountdownConfigs& configs,
                                            const std::optional<QDateTime>& maghribEnd)
{
    if (event == PrayerEvent::dhuhr)
        return displayedAdhan(PrayerEvent::asr, times, configs);
    if (event == PrayerEvent::asr)
        return displayedAdhan(PrayerEvent::maghrib, times, configs);
    return prayerWindowEnd(event, times, maghribEnd);
}

std::optional<QDateTime> duhaStart(const PrayerTimesMap& times)
{
    const auto sunrise = timeOf(times, PrayerEvent::sunrise);
    return sunrise ? std::optional(plusMinutes(*sunrise, 20)) : std::nullopt;
}

// Counts back from the computed maghrib, not the shown one: maghrib at 18:00 gives 17:30 whatever
// its offset.
std::optional<QDateTime> asrDaruraStart(const PrayerTimesMap& times)
{
    const auto maghrib = timeOf(times, PrayerEvent::maghrib);
    return maghrib ? std::optional(plusMinutes(*maghrib, -30)) : std::nullopt;
}

bool isAsrDarura(const QDateTime& now, const PrayerTimesMap& times)
{
    const auto start = asrDaruraStart(times);
    const auto maghrib = timeOf(times, PrayerEvent::maghrib);
    // The start is included and the end is not, so 17:30 is inside and 18:00 is outside.
    return start && maghrib && !(now < *start) && now < *maghrib;
}

std::vector<NahyWindow> nahyWindows(const PrayerTimesMap& times)
{
    const auto fajr = timeOf(times, PrayerEvent::fajr);
    const auto sunrise = timeOf(times, PrayerEvent::sunrise);
    const auto dhuhr = timeOf(times, PrayerEvent::dhuhr);
    const auto asr = timeOf(times, PrayerEvent::asr);
    const auto maghrib = timeOf(times, PrayerEvent::maghrib);
    std::vector<NahyWindow> windows;
    if (fajr && sunrise)
        windows.push_back({NahyKind::wide, plusMinutes(*fajr, 25), *sunrise});
    if (sunrise)
        windows.push_back({NahyKind::strict, *sunrise, plusMinutes(*sunrise, 20)});
    if (dhuhr)
        windows.push_back({NahyKind::strict, plusMinutes(*dhuhr, -10), *dhuhr});
    // The wide afternoon window stops where the strict one before maghrib starts, so the two meet
    // without overlapping.
    if (asr && maghrib)
        windows.push_back({NahyKind::wide, plusMinutes(*asr, 20), plusMinutes(*maghrib, -10)});
    if (maghrib)
        windows.push_back({NahyKind::strict, plusMinutes(*maghrib, -10), *maghrib});
    // On a short span the fixed margins can cross. Fajr at 05:10 gives a start of 05:35, past a
    // 05:30 sunrise, and that window is dropped.
    std::erase_if(windows, [](const NahyWindow& w) { return !(w.start < w.end); });
    return windows;
}

std::optional<NahyWindow> nahyAt(const QDateTime& now, const PrayerTimesMap& times)
{
    for (const NahyWindow& window : nahyWindows(times)) {
        if (!(now < window.start) && now < window.end)
            return window;
    }
    return std::nullopt;
}

// Builds the day's segments from the shown times, then searches them. With defaults and dhuhr at
// 12:00, asr at 15:30: untilIqamah 12:00 to 12:20, sincePrayer 12:20 to 12:30, untilEnd 12:30 to
// 15:30.
PrayerCountdownState resolvePrayerCountdown(const PrayerCountdownConfigs& configs, const PrayerData& data,
                                            const QDateTime& now)
{
    std::vector<PrayerCountdownState> segments;
    std::vector<std::pair<QDateTime, PrayerEvent>> adhans;
    const std::optional<QDateTime> maghribEnd
        = data.maghribEnd.isValid() ? std::optional(data.maghribEnd) : std::nullopt;

    for (PrayerEvent prayer : kFivePrayers) {
        const auto t = timeOf(data.times, prayer);
        if (!t)
            continue;
        const PrayerCountdownConfig& c = configOf(configs, prayer);
        const QDateTime adhan = plusMinutes(*t, c.offset);
        adhans.emplace_back(adhan, prayer);

        // Zero means no iqamah segment. It results from a disabled countdown, an iqama of 0, or a
        // negative value other than -1; -1 itself selects the prayer's default.
        int minutes = 0;
        if (c.iqamahCountdown)
            minutes = c.iqama == -1 ? defaultIqamaMinutes(prayer) : std::max(0, c.iqama);
        std::optional<QDateTime> iqamah;
        if (minutes >= 1) {
            iqamah = plusMinutes(adhan, minutes);
            segments.push_back({PrayerPhase::untilIqamah, prayer, adhan, *iqamah, std::nullopt});
        }

        const std::optional<QDateTime> end
            = c.prayerEndCountdown ? displayedWindowEnd(prayer, data.times, configs, maghribEnd) : std::nullopt;
        // With no end, the prayer gets at most its iqamah segment, and the card then falls through
        // to untilAdhan.
        if (!end)
            continue;
        const QDateTime start = iqamah.value_or(adhan);
        // Capped at the window's end. If the iqamah falls at or after that end, stop is not later
        // than start and both checks below fail, so no segment with a reversed range is added.
        const QDateTime stop = std::min(plusMinutes(start, 10), *end);
        // elapsedFrom is the adhan, while the segment itself starts at the iqamah: the time shown
        // counts from the adhan, the progress from the iqamah.
        if (start < stop)
            segments.push_back({PrayerPhase::sincePrayer, prayer, start, stop, adhan});
        if (stop < *end)
            segments.push_back({PrayerPhase::untilEnd, prayer, stop, *end, std::nullopt});
    }

    const auto sunrise = timeOf(data.times, PrayerEvent::sunrise);
    const auto duha = duhaStart(data.times);
    if (sunrise && duha) {
        const auto shownDhuhr = displayedAdhan(PrayerEvent::dhuhr, data.times, configs);
        // A shown dhuhr that comes early cuts the duha phases short. If it falls before duha, a
        // and b are both equal to it and duhaEntered is not added.
        const QDateTime a = shownDhuhr ? std::min(*duha, *shownDhuhr) : *duha;
        if (*sunrise < a)
            segments.push_back({PrayerPhase::untilDuha, PrayerEvent::sunrise, *sunrise, a, std::nullopt});
        const QDateTime b = shownDhuhr ? std::min(plusMinutes(*duha, 10), *shownDhuhr) : plusMinutes(*duha, 10);
        if (a < b)
            segments.push_back({PrayerPhase::duhaEntered, PrayerEvent::sunrise, a, b, a});
    }

    // The first match wins, so where segments overlap, the order in which they were added decides:
    // prayers in their list order, then duha.
    for (const PrayerCountdownState& segment : segments) {
        if (!(now < segment.from) && now < segment.to)
            return segment;
    }

    PrayerCountdownState state;
    state.phase = PrayerPhase::untilAdhan;
    const auto coming = std::find_if(adhans.begin(), adhans.end(), [&](const auto& a) { return now < a.first; });
    if (coming != adhans.end()) {
        state.to = coming->first;
        state.event = coming->second;
    } else {
        state.to = nextDayFajrShown(configs, data);
        state.event = PrayerEvent::fajr;
    }
    // Finds where the progress bar starts: the latest adhan, segment end or sunrise that is not
    // after now.
    std::optional<QDateTime> from;
    auto consider = [&](const QDateTime& t) {
        if (!(now < t) && (!from || *from < t))
            from = t;
    };
    for (const auto& adhan : adhans)
        consider(adhan.first);
    for (const PrayerCountdownState& segment : segments)
        consider(segment.to);
    if (sunrise)
        consider(*sunrise);
    if (!from) {
        // Nothing has passed yet today, so the previous evening's isha is approximated by today's
        // less 24 hours. Without isha, from is now and progress starts at zero.
        const auto isha = timeOf(data.times, PrayerEvent::isha);
        from = isha ? isha->addSecs(-24 * 3600) : now;
    }
    state.from = *from;
    return state;
}

// Collects the ends of the windows now open plus the next adhan, and keeps the nearest one that
// differs from the card's own target.
std::optional<PrayerSecondaryCountdown> resolveSecondaryCountdown(const PrayerCountdownConfigs& configs,
                                                                  const PrayerData& data, const QDateTime& now,
                                                                  const PrayerCountdownState& primary)
{
    // A card that counts up shows no target, so there is nothing to avoid repeating.
    const std::optional<QDateTime> exclude = primary.countsUp() ? std::nullopt : std::optional(primary.to);
    const std::optional<QDateTime> maghribEnd
        = data.maghribEnd.isValid() ? std::optional(data.maghribEnd) : std::nullopt;
    std::vector<PrayerSecondaryCountdown> candidates;

    for (PrayerEvent prayer : kFivePrayers) {
        if (!configOf(configs, prayer).prayerEndCountdown)
            continue;
        const auto adhan = displayedAdhan(prayer, data.times, configs);
        if (!adhan || now < *adhan)
            continue;
        const auto end = displayedWindowEnd(prayer, data.times, configs, maghribEnd);
        if (!end || !(now < *end))
            continue;
        if (prayer == PrayerEvent::asr) {
            const auto darura = asrDaruraStart(data.times);
            // Asr is split at the darura start only if that comes before the shown end. A maghrib
            // offset of -30 puts both at 17:30, and the plain window end is used instead.
            if (darura && *darura < *end) {
                if (!(now < *darura))
                    candidates.push_back({PrayerSecondaryKind::asrDaruraEnd, prayer, std::nullopt, *end});
                else
                    candidates.push_back({PrayerSecondaryKind::asrIkhtiyarEnd, prayer, std::nullopt, *darura});
                continue;
            }
        }
        candidates.push_back({PrayerSecondaryKind::windowEnd, prayer, windowEndLandmark(prayer), *end});
    }

    std::optional<PrayerSecondaryCountdown> next;
    for (PrayerEvent prayer : kFivePrayers) {
        // Compares times instead of taking the first match, because offsets can put the shown
        // adhans out of list order.
        const auto adhan = displayedAdhan(prayer, data.times, configs);
        if (adhan && now < *adhan && (!next || *adhan < next->target))
            next = PrayerSecondaryCountdown{PrayerSecondaryKind::nextPrayer, prayer, std::nullopt, *adhan};
    }
    if (!next)
        next = PrayerSecondaryCountdown{PrayerSecondaryKind::nextPrayer, PrayerEvent::fajr, std::nullopt,
                                        nextDayFajrShown(configs, data)};
    candidates.push_back(*next);

    std::optional<PrayerSecondaryCountdown> kept;
    for (const PrayerSecondaryCountdown& candidate : candidates) {
        // Only the next day's fajr can be past here, when now has run beyond the loaded day; the
        // others were checked as they were added.
        if (!(now < candidate.target))
            continue;
        // Returned before the exclusion check: it is shown even when the card counts to the same
        // maghrib.
        if (candidate.kind == PrayerSecondaryKind::asrDaruraEnd)
            return candidate;
        if (exclude && candidate.target == *exclude)
            continue;
        if (!kept || candidate.target < kept->target)
            kept = candidate;
    }
    return kept;
}

double PrayerCountdownState::progress(const QDateTime& now) const
{
    const qint64 total = from.msecsTo(to);
    // An empty or reversed range counts as complete, which also avoids dividing by zero.
    if (total < 1)
        return 1.0;
    return std::clamp(double(from.msecsTo(now)) / double(total), 0.0, 1.0);
}

std::chrono::milliseconds PrayerCountdownState::elapsed(const QDateTime& now) const
{
    return nonNegative(elapsedFrom.value_or(from).msecsTo(now));
}

std::chrono::milliseconds PrayerCountdownState::remaining(const QDateTime& now) const
{
    return nonNegative(now.msecsTo(to));
}

std::chrono::milliseconds PrayerSecondaryCountdown::remaining(const QDateTime& now) const
{
    return nonNegative(now.msecsTo(target));
}

} // namespace zorva
