/*
 * Checks the countdown functions, the forbidden windows and the day-cycle lookups against one
 * fixed schedule, often at the exact minute where a phase changes. day() supplies the times and
 * at() builds the instants in UTC. Each test passes its own now, so no result depends on the
 * machine's clock or time zone. Tests that need another schedule change their own copy or pass
 * offsets through the configs.
 */
#include "features/prayer_times/prayer_countdown.h"

#include <gtest/gtest.h>

namespace zorva::prayer_countdown_test {
namespace {

using E = PrayerEvent;
using P = PrayerPhase;

// dayOffset moves by whole days: -1 reaches the previous evening and 1 the next morning. UTC has
// no clock changes, so a step of 24 hours in the code under test always lands on the same time of
// day.
QDateTime at(int h, int m, int dayOffset = 0)
{
    return QDateTime(QDate(2026, 3, 4).addDays(dayOffset), QTime(h, m), Qt::UTC);
}

PrayerData day()
{
    PrayerData d;
    d.times = {{E::fajr, at(5, 0)},    {E::sunrise, at(6, 20)}, {E::dhuhr, at(12, 0)},    {E::asr, at(15, 30)},
               {E::maghrib, at(18, 0)}, {E::isha, at(19, 30)},  {E::midnight, at(23, 30)}, {E::lastThird, at(1, 20, 1)}};
    // One minute later than today's fajr, so a result built from today's fajr plus 24 hours would
    // not match.
    d.nextFajr = at(5, 1, 1);
    d.lastThird = at(1, 20, 1);
    // Ten minutes before isha, which leaves a gap from 19:20 to 19:30 that no segment covers.
    d.maghribEnd = at(19, 20);
    return d;
}

TEST(PrayerCountdown, DisplayedAdhanAndWindowEnds)
{
    const PrayerData d = day();
    const PrayerCountdownConfigs configs = {{E::asr, {5, -1, true, true}}, {E::fajr, {-3, -1, true, true}}};
    EXPECT_EQ(displayedAdhan(E::asr, d.times, configs), at(15, 35));
    EXPECT_EQ(displayedAdhan(E::fajr, d.times, configs), at(4, 57));
    EXPECT_EQ(displayedAdhan(E::dhuhr, d.times, configs), at(12, 0));
    // Sunrise is not one of the five prayers, so its offset of 9 must have no effect.
    EXPECT_EQ(displayedAdhan(E::sunrise, d.times, {{E::sunrise, {9, -1, true, true}}}), at(6, 20));
    EXPECT_EQ(displayedAdhan(E::asr, {}, configs), std::nullopt);

    EXPECT_EQ(windowEndLandmark(E::dhuhr), E::asr);
    EXPECT_EQ(windowEndLandmark(E::asr), E::maghrib);
    EXPECT_EQ(windowEndLandmark(E::fajr), E::sunrise);
    EXPECT_EQ(windowEndLandmark(E::isha), std::nullopt);

    EXPECT_EQ(prayerWindowEnd(E::fajr, d.times, d.maghribEnd), at(6, 20));
    EXPECT_EQ(prayerWindowEnd(E::dhuhr, d.times, d.maghribEnd), at(15, 30));
    EXPECT_EQ(prayerWindowEnd(E::asr, d.times, d.maghribEnd), at(18, 0));
    EXPECT_EQ(prayerWindowEnd(E::maghrib, d.times, d.maghribEnd), at(19, 20));
    EXPECT_EQ(prayerWindowEnd(E::isha, d.times, d.maghribEnd), at(23, 30));
    EXPECT_EQ(prayerWindowEnd(E::sunrise, d.times, d.maghribEnd), std::nullopt);
    // Dhuhr's shown window ends at the shifted asr; the computed window does not move.
    EXPECT_EQ(displayedWindowEnd(E::dhuhr, d.times, configs, d.maghribEnd), at(15, 35));
    // Fajr's own offset of -3 moves its adhan but not its end, as sunrise is never shifted.
    EXPECT_EQ(displayedWindowEnd(E::fajr, d.times, configs, d.maghribEnd), at(6, 20));
}

// Walks through maghrib with default settings, where the iqamah comes 10 minutes after the adhan.
// The cases sit on the boundaries to show that a segment includes its start and excludes its end:
// 18:10 already belongs to sincePrayer.
TEST(PrayerCountdown, MaghribPhases)
{
    const PrayerData d = day();
    // One reading of the clock and the full state expected for it.
    struct Case {
        QDateTime now;
        P phase;
        E event;
        QDateTime from, to;
        std::optional<QDateTime> elapsedFrom;
    };
    const Case cases[] = {
        {at(18, 0), P::untilIqamah, E::maghrib, at(18, 0), at(18, 10), std::nullopt},
        {at(18, 9), P::untilIqamah, E::maghrib, at(18, 0), at(18, 10), std::nullopt},
        {at(18, 10), P::sincePrayer, E::maghrib, at(18, 10), at(18, 20), at(18, 0)},
        {at(18, 20), P::untilEnd, E::maghrib, at(18, 20), at(19, 20), std::nullopt},
        {at(19, 19), P::untilEnd, E::maghrib, at(18, 20), at(19, 20), std::nullopt},
        {at(19, 25), P::untilAdhan, E::isha, at(19, 20), at(19, 30), std::nullopt},
    };
    for (const Case& c : cases) {
        const PrayerCountdownState s = resolvePrayerCountdown({}, d, c.now);
        // Names the failing time in the output, since the cases share the same assertions.
        SCOPED_TRACE(c.now.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(s.phase, c.phase);
        EXPECT_EQ(s.event, c.event);
        EXPECT_EQ(s.from, c.from);
        EXPECT_EQ(s.to, c.to);
        EXPECT_EQ(s.elapsedFrom, c.elapsedFrom);
    }
    // The two measures have different origins: elapsed runs from the 18:00 adhan and gives 15
    // minutes, while progress runs over the segment from 18:10 to 18:20 and gives one half.
    const PrayerCountdownState since = resolvePrayerCountdown({}, d, at(18, 15));
    EXPECT_TRUE(since.countsUp());
    EXPECT_EQ(since.elapsed(at(18, 15)), std::chrono::minutes(15));
    EXPECT_EQ(since.remaining(at(18, 15)), std::chrono::minutes(5));
    EXPECT_DOUBLE_EQ(since.progress(at(18, 15)), 0.5);
}

TEST(PrayerCountdown, WithoutIqamahSincePrayerStartsAtTheAdhan)
{
    const PrayerData d = day();
    // Two ways to have no iqamah: an iqama of 0 with the countdown on, and 15 minutes with the
    // countdown off. Both must give the same phases.
    for (const PrayerCountdownConfigs& configs : {PrayerCountdownConfigs{{E::dhuhr, {0, 0, true, true}}},
                                                   PrayerCountdownConfigs{{E::dhuhr, {0, 15, false, true}}}}) {
        const PrayerCountdownState s = resolvePrayerCountdown(configs, d, at(12, 0));
        EXPECT_EQ(s.phase, P::sincePrayer);
        EXPECT_EQ(s.from, at(12, 0));
        EXPECT_EQ(s.to, at(12, 10));
        EXPECT_EQ(resolvePrayerCountdown(configs, d, at(12, 10)).phase, P::untilEnd);
    }
}

TEST(PrayerCountdown, WithoutEndCountdownTheCardFallsBackToTheNextAdhan)
{
    const PrayerData d = day();
    // The last flag turns off dhuhr's end countdown, which removes sincePrayer as well as untilEnd
    // and keeps only the iqamah segment.
    const PrayerCountdownConfigs configs = {{E::dhuhr, {0, -1, true, false}}};
    EXPECT_EQ(resolvePrayerCountdown(configs, d, at(12, 5)).phase, P::untilIqamah);
    const PrayerCountdownState s = resolvePrayerCountdown(configs, d, at(12, 30));
    EXPECT_EQ(s.phase, P::untilAdhan);
    EXPECT_EQ(s.event, E::asr);
    EXPECT_EQ(s.from, at(12, 20)); // the iqamah, the latest landmark passed
    EXPECT_EQ(s.to, at(15, 30));
}

TEST(PrayerCountdown, AsrShiftMovesItsPhasesAndDhuhrsWindow)
{
    const PrayerData d = day();
    const PrayerCountdownConfigs configs = {{E::asr, {5, -1, true, true}}};
    // The computed asr of 15:30 has passed, but the shown one is 15:35, so the card is still in
    // dhuhr's window.
    EXPECT_EQ(resolvePrayerCountdown(configs, d, at(15, 32)).phase, P::untilEnd);
    EXPECT_EQ(resolvePrayerCountdown(configs, d, at(15, 32)).to, at(15, 35));
    const PrayerCountdownState iqamah = resolvePrayerCountdown(configs, d, at(15, 35));
    EXPECT_EQ(iqamah.phase, P::untilIqamah);
    EXPECT_EQ(iqamah.to, at(15, 55));
    // The iqamah is at 15:55, so 16:00 lies in sincePrayer, and the elapsed time counts from the
    // shown adhan.
    EXPECT_EQ(resolvePrayerCountdown(configs, d, at(16, 0)).elapsedFrom, at(15, 35));
    // The forbidden windows and asr's necessity do not move.
    EXPECT_EQ(nahyAt(at(15, 50), d.times)->start, at(15, 50));
    // Still 30 minutes before the computed maghrib of 18:00.
    EXPECT_TRUE(isAsrDarura(at(17, 30), d.times));
}

TEST(PrayerCountdown, DuhaPhases)
{
    const PrayerData d = day();
    EXPECT_EQ(resolvePrayerCountdown({}, d, at(6, 30)).phase, P::untilDuha);
    // Sunrise at 06:20 plus 20 minutes.
    EXPECT_EQ(resolvePrayerCountdown({}, d, at(6, 30)).to, at(6, 40));
    const PrayerCountdownState entered = resolvePrayerCountdown({}, d, at(6, 45));
    EXPECT_EQ(entered.phase, P::duhaEntered);
    EXPECT_EQ(entered.event, E::sunrise);
    EXPECT_EQ(entered.to, at(6, 50));
    EXPECT_EQ(entered.elapsedFrom, at(6, 40));
    const PrayerCountdownState later = resolvePrayerCountdown({}, d, at(9, 0));
    EXPECT_EQ(later.phase, P::untilAdhan);
    // The end of duhaEntered is the latest landmark passed, later than sunrise and fajr's adhan.
    EXPECT_EQ(later.from, at(6, 50));
    EXPECT_EQ(later.to, at(12, 0));

    // A shown dhuhr before the duha start cuts untilDuha there and leaves no duhaEntered.
    const PrayerCountdownConfigs early = {{E::dhuhr, {-330, -1, true, true}}};
    const PrayerCountdownState cut = resolvePrayerCountdown(early, d, at(6, 25));
    EXPECT_EQ(cut.phase, P::untilDuha);
    EXPECT_EQ(cut.to, at(6, 30));
    // By 06:35 the shown dhuhr has begun, so the card is in its iqamah countdown.
    EXPECT_NE(resolvePrayerCountdown(early, d, at(6, 35)).phase, P::duhaEntered);
}

TEST(PrayerCountdown, BeforeFajrAndAfterIsha)
{
    PrayerData d = day();
    const PrayerCountdownState night = resolvePrayerCountdown({}, d, at(3, 0));
    EXPECT_EQ(night.phase, P::untilAdhan);
    EXPECT_EQ(night.event, E::fajr);
    // At 03:00 nothing of the day has passed, so the start is today's isha moved back 24 hours.
    EXPECT_EQ(night.from, at(19, 30, -1));
    EXPECT_EQ(night.to, at(5, 0));

    const PrayerCountdownConfigs configs = {{E::fajr, {2, -1, true, true}}};
    const PrayerCountdownState late = resolvePrayerCountdown(configs, d, at(23, 45));
    EXPECT_EQ(late.phase, P::untilAdhan);
    // The next day's fajr of 05:01 with today's fajr offset of 2 added.
    EXPECT_EQ(late.to, at(5, 3, 1));
    EXPECT_EQ(late.from, at(23, 30)); // the end of isha's window

    // Removes the fallback for the start as well, which leaves now itself and a progress of zero.
    d.times.erase(E::isha);
    const PrayerCountdownState noIsha = resolvePrayerCountdown({}, d, at(3, 0));
    EXPECT_EQ(noIsha.from, at(3, 0));
    EXPECT_DOUBLE_EQ(noIsha.progress(at(3, 0)), 0.0);
}

TEST(PrayerCountdown, ProgressOfAnEmptyPhaseIsOne)
{
    PrayerCountdownState s;
    s.from = s.to = at(10, 0);
    // The range has no length, so progress is 1 even for a time before it.
    EXPECT_DOUBLE_EQ(s.progress(at(9, 0)), 1.0);
    s.to = at(11, 0);
    // Outside a real range, progress is held to 0 and 1, and the durations below never go
    // negative.
    EXPECT_DOUBLE_EQ(s.progress(at(9, 0)), 0.0);
    EXPECT_DOUBLE_EQ(s.progress(at(12, 0)), 1.0);
    EXPECT_EQ(s.remaining(at(12, 0)), std::chrono::milliseconds(0));
    EXPECT_EQ(s.elapsed(at(9, 0)), std::chrono::milliseconds(0));
}

TEST(PrayerCountdown, AsrSecondaryCountdown)
{
    PrayerData d = day();
    // Resolves the card first, as the second countdown depends on the card's target.
    auto secondary = [&](const QDateTime& now) {
        return resolveSecondaryCountdown({}, d, now, resolvePrayerCountdown({}, d, now));
    };
    const auto ikhtiyar = secondary(at(16, 0));
    ASSERT_TRUE(ikhtiyar.has_value());
    EXPECT_EQ(ikhtiyar->kind, PrayerSecondaryKind::asrIkhtiyarEnd);
    // Maghrib at 18:00 less 30 minutes. The card counts to 18:00 at this time, so the targets
    // differ.
    EXPECT_EQ(ikhtiyar->target, at(17, 30));
    EXPECT_EQ(ikhtiyar->landmark, std::nullopt);
    const auto darura = secondary(at(17, 30));
    // The card also counts to 18:00 here; this kind is kept in spite of the equal target.
    EXPECT_EQ(darura->kind, PrayerSecondaryKind::asrDaruraEnd);
    EXPECT_EQ(darura->target, at(18, 0));
    EXPECT_TRUE(isAsrDarura(at(17, 30), d.times));
    EXPECT_TRUE(isAsrDarura(at(17, 59), d.times));
    EXPECT_FALSE(isAsrDarura(at(18, 0), d.times));
    EXPECT_FALSE(isAsrDarura(at(17, 29), d.times));
}

TEST(PrayerCountdown, SecondaryCountdownSkipsThePrimaryTarget)
{
    const PrayerData d = day();
    // During fajr's window the card counts to sunrise; the second line then shows the next prayer.
    const PrayerCountdownState primary = resolvePrayerCountdown({}, d, at(5, 40));
    EXPECT_EQ(primary.phase, P::untilEnd);
    EXPECT_EQ(primary.to, at(6, 20));
    const auto second = resolveSecondaryCountdown({}, d, at(5, 40), primary);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->kind, PrayerSecondaryKind::nextPrayer);
    // Fajr's window end is dropped because it equals the card's 06:20, which leaves the next
    // adhan.
    EXPECT_EQ(second->event, E::dhuhr);
    // While the card counts up, the window end is shown.
    const PrayerCountdownState since = resolvePrayerCountdown({}, d, at(5, 30));
    // Fajr's iqamah is at 05:25, so sincePrayer runs until 05:35.
    ASSERT_TRUE(since.countsUp());
    const auto windowEnd = resolveSecondaryCountdown({}, d, at(5, 30), since);
    EXPECT_EQ(windowEnd->kind, PrayerSecondaryKind::windowEnd);
    EXPECT_EQ(windowEnd->landmark, E::sunrise);
    EXPECT_EQ(windowEnd->target, at(6, 20));
    EXPECT_EQ(windowEnd->remaining(at(5, 30)), std::chrono::minutes(50));
    // After isha's window: the next day's fajr.
    const auto afterIsha = resolveSecondaryCountdown({}, d, at(23, 40), resolvePrayerCountdown({}, d, at(23, 40)));
    EXPECT_EQ(afterIsha, std::nullopt); // its only candidate is the primary's own target
}

TEST(NahyWindows, BuiltFromTheComputedTimes)
{
    const PrayerData d = day();
    // Each bound comes from a fixed margin: 05:25 is fajr plus 25, 06:40 sunrise plus 20, 11:50
    // dhuhr less 10, 15:50 asr plus 20 and 17:50 maghrib less 10.
    const std::vector<NahyWindow> expected = {
        {NahyKind::wide, at(5, 25), at(6, 20)},    {NahyKind::strict, at(6, 20), at(6, 40)},
        {NahyKind::strict, at(11, 50), at(12, 0)}, {NahyKind::wide, at(15, 50), at(17, 50)},
        {NahyKind::strict, at(17, 50), at(18, 0)},
    };
    EXPECT_EQ(nahyWindows(d.times), expected);
    EXPECT_EQ(nahyAt(at(5, 24), d.times), std::nullopt);
    EXPECT_EQ(nahyAt(at(5, 25), d.times)->kind, NahyKind::wide);
    // The wide window ends at the minute the strict one starts, so the shared boundary belongs to
    // the later window.
    EXPECT_EQ(nahyAt(at(6, 20), d.times)->kind, NahyKind::strict);
    EXPECT_EQ(nahyAt(at(12, 0), d.times), std::nullopt);
    EXPECT_EQ(nahyAt(at(17, 50), d.times)->kind, NahyKind::strict);

    // Fajr at 05:10 and sunrise at 05:30: the wide morning window is dropped.
    PrayerTimesMap tight = d.times;
    tight[E::fajr] = at(5, 10);
    tight[E::sunrise] = at(5, 30);
    EXPECT_EQ(nahyWindows(tight).front(), (NahyWindow{NahyKind::strict, at(5, 30), at(5, 50)}));
    // Dhuhr alone still gives the ten minutes before it, since each window needs only its own
    // times.
    EXPECT_EQ(nahyWindows({{E::dhuhr, at(12, 0)}}).size(), 1u);
    EXPECT_TRUE(nahyWindows({}).empty());
}

TEST(PrayerCountdown, MissingTimesRemoveWhatNeedsThem)
{
    // No times at all, only the next day's fajr, which is then the one target left.
    PrayerData d;
    d.nextFajr = at(5, 0, 1);
    const PrayerCountdownState s = resolvePrayerCountdown({}, d, at(12, 0));
    EXPECT_EQ(s.phase, P::untilAdhan);
    EXPECT_EQ(s.to, at(5, 0, 1));
    // Neither a landmark nor isha exists, so the start falls back to now.
    EXPECT_EQ(s.from, at(12, 0));
    EXPECT_EQ(duhaStart(d.times), std::nullopt);
    EXPECT_EQ(asrDaruraStart(d.times), std::nullopt);
    EXPECT_FALSE(isAsrDarura(at(12, 0), d.times));
    EXPECT_EQ(prayerWindowEnd(E::maghrib, d.times, std::nullopt), std::nullopt);
}

TEST(PrayerData, CycleCurrentAndNext)
{
    const PrayerData d = day();
    EXPECT_EQ(d.cycleCurrent(at(3, 0)), (PrayerData::CycleMoment{at(19, 30, -1), E::isha}));
    EXPECT_EQ(d.cycleNext(at(3, 0)), (PrayerData::CycleMoment{at(5, 0), E::fajr}));
    // Sunrise counts as a cycle event although it is not one of the five prayers.
    EXPECT_EQ(d.cycleCurrent(at(7, 0)).event, E::sunrise);
    EXPECT_EQ(d.cycleCurrent(at(12, 0)).event, E::dhuhr);
    // At exactly 12:00 dhuhr is already current, so the next event is asr.
    EXPECT_EQ(d.cycleNext(at(12, 0)).event, E::asr);
    // The map holds midnight at 23:30, yet the event after isha is the next day's fajr.
    EXPECT_EQ(d.cycleNext(at(20, 0)), (PrayerData::CycleMoment{at(5, 1, 1), E::fajr}));
    EXPECT_FALSE(d.isExpiredAt(at(5, 0, 1)));
    EXPECT_TRUE(d.isExpiredAt(at(5, 1, 1)));
}

} // namespace
} // namespace zorva::prayer_countdown_test
