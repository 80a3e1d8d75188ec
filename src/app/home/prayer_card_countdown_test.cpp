/*
 * Checks the panel's wording, edges, counter and bar fraction at fixed clocks, so no result
 * depends on the real time. Each full check is a Case row that expectCase compares field by field
 * with what resolvePrayerCardCountdown returns for a test day. The English table walks through the
 * phases of a day; the other tests cover Arabic, a prayer with its end countdown off, and spans
 * that are over or empty.
 */
#include "app/home/prayer_card_countdown.h"

#include "l10n/app_localizations.h"

#include "support/prayer_test_day.h"

#include <gtest/gtest.h>

namespace zorva::prayer_card_countdown_test {
namespace {

using namespace std::chrono_literals;
using E = PrayerEvent;
using P = PrayerPhase;
using A = CountdownAccent;

const QDate kWednesday = test::kPrayerWednesday;
const QDate kFriday = test::kPrayerFriday;
using test::prayerDayOn;

// dayOffset moves the clock by whole days from `date`, for moments after midnight that still use
// the earlier day's data.
QDateTime at(const QDate& date, int h, int m, int dayOffset = 0)
{
    return test::prayerAt(date, h, m, dayOffset);
}

// One expected panel and the clock it is read at. Rows are filled by position, so a field added or
// moved here shifts the values in each of them. An empty `secondary` means that no second
// countdown is shown.
struct Case {
    const char* what;
    QDate date;
    int h, m;
    P phase;
    const char* title;
    A accent;
    std::chrono::milliseconds counter;
    double progress;
    const char* secondary;
    const char* startLabel;
    const char* startTime;
    const char* endLabel;
    const char* endTime;
};

void expectCase(const Case& c, const PrayerCardCountdown& r)
{
    // Failures are reported from inside this shared helper, so the trace is what tells which row
    // failed.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(r.phase, c.phase);
    EXPECT_EQ(r.title, QString::fromUtf8(c.title));
    EXPECT_EQ(r.accent, c.accent);
    EXPECT_EQ(r.counter, c.counter);
    // The expected fractions are written in minutes or hours while the code divides milliseconds,
    // so the two may differ in the last bits.
    EXPECT_NEAR(r.progress, c.progress, 1e-9);
    // A null QString equals an empty one, so "" also matches a line that was never set.
    EXPECT_EQ(r.secondary, QString::fromUtf8(c.secondary));
    EXPECT_EQ(r.startLabel, QString::fromUtf8(c.startLabel));
    EXPECT_EQ(r.startTime, QString::fromUtf8(c.startTime));
    EXPECT_EQ(r.endLabel, QString::fromUtf8(c.endLabel));
    EXPECT_EQ(r.endTime, QString::fromUtf8(c.endTime));
}

// Default alert settings: iqamah 25/20/20/10/20 minutes, both countdowns on. After the
// iqamah, the bar's start edge is the prayer's own time, as the row of times shows it.
TEST(PrayerCardCountdown, EveryPhaseInEnglish)
{
    const AppLocalizationsEn en;
    // Fractions can be checked from the edges: at 17:00 asr is 90 of the 150 minutes from 15:30 to
    // 18:00. In the untilAdhan rows the span may start later than the start edge: at 9:00 the bar
    // is 130/310, counted from 6:50, while the edge shows sunrise at 6:20; at 23:45 it is 15/331,
    // counted from the end of isha's window at 23:30. Fajr is 5:00 on the day and 5:01 on the
    // next, which shows which of the two a row counts to.
    const Case cases[] = {
        {"after local midnight, before fajr: from yesterday's isha", kWednesday, 4, 0, P::untilAdhan,
         "Time until Fajr", A::primary, 1h, 8.5 / 9.5, "", "Isha", "7:30 PM", "Fajr", "5:00 AM"},
        {"fajr iqamah", kWednesday, 5, 10, P::untilIqamah, "Until Fajr iqamah", A::secondary, 15min, 10.0 / 25,
         "Sunrise in 01:10:00", "Fajr", "5:00 AM", "Iqamah", "5:25 AM"},
        {"since fajr: counted from the adhan, progress up to sunrise", kWednesday, 5, 30, P::sincePrayer,
         "Since Fajr prayer", A::primary, 30min, 30.0 / 80, "Sunrise in 00:50:00", "Fajr", "5:00 AM", "Sunrise",
         "6:20 AM"},
        {"fajr running out", kWednesday, 6, 0, P::untilEnd, "Time until Sunrise", A::amber, 20min, 60.0 / 80,
         "Dhuhr in 06:00:00", "Fajr", "5:00 AM", "Sunrise", "6:20 AM"},
        {"until duha", kWednesday, 6, 30, P::untilDuha, "Time until Duha prayer", A::secondary, 10min, 0.5,
         "Dhuhr in 05:30:00", "Sunrise", "6:20 AM", "Duha prayer", "6:40 AM"},
        {"duha entered: progress up to dhuhr", kWednesday, 6, 45, P::duhaEntered, "Duha time has begun",
         A::primary, 5min, 5.0 / 320, "Dhuhr in 05:15:00", "Duha prayer", "6:40 AM", "Dhuhr", "12:00 PM"},
        {"forenoon: the current tile is sunrise, the next prayer is the primary", kWednesday, 9, 0,
         P::untilAdhan, "Time until Dhuhr", A::primary, 3h, 130.0 / 310, "", "Sunrise", "6:20 AM", "Dhuhr",
         "12:00 PM"},
        {"dhuhr window with its asr landmark", kWednesday, 12, 40, P::untilEnd, "Time until Asr", A::primary,
         170min, 40.0 / 210, "", "Dhuhr", "12:00 PM", "Asr", "3:30 PM"},
        {"asr before its preferred time ends", kWednesday, 17, 0, P::untilEnd, "Time until Maghrib", A::primary,
         1h, 90.0 / 150, "Asr preferred time ends in 00:30:00", "Asr", "3:30 PM", "Maghrib", "6:00 PM"},
        {"asr in its time of necessity", kWednesday, 17, 40, P::untilEnd, "Time until Maghrib", A::primary,
         20min, 130.0 / 150, "Asr window ends in 00:20:00", "Asr", "3:30 PM", "Maghrib", "6:00 PM"},
        {"since maghrib: no landmark", kWednesday, 18, 15, P::sincePrayer, "Since Maghrib prayer", A::primary,
         15min, 15.0 / 80, "Maghrib window ends in 01:05:00", "Maghrib", "6:00 PM", "Ends", "7:20 PM"},
        {"maghrib running out", kWednesday, 18, 30, P::untilEnd, "Until Maghrib window ends", A::amber, 50min,
         30.0 / 80, "Isha in 01:00:00", "Maghrib", "6:00 PM", "Ends", "7:20 PM"},
        {"after isha's window ends at midnight", kWednesday, 23, 45, P::untilAdhan, "Time until Fajr",
         A::primary, 316min, 15.0 / 331, "", "Isha", "7:30 PM", "Fajr", "5:01 AM"},
        {"Friday: dhuhr reads Jumu'ah in the title and the end label", kFriday, 9, 0, P::untilAdhan,
         "Time until Jumu'ah", A::primary, 3h, 130.0 / 310, "", "Sunrise", "6:20 AM", "Jumu'ah", "12:00 PM"},
        {"Friday: Jumu'ah in the secondary line", kFriday, 6, 30, P::untilDuha, "Time until Duha prayer",
         A::secondary, 10min, 0.5, "Jumu'ah in 05:30:00", "Sunrise", "6:20 AM", "Duha prayer", "6:40 AM"},
        {"Friday: iqamah and the dhuhr window", kFriday, 12, 10, P::untilIqamah, "Until Jumu'ah iqamah",
         A::secondary, 10min, 0.5, "Asr in 03:20:00", "Jumu'ah", "12:00 PM", "Iqamah", "12:20 PM"},
    };
    for (const Case& c : cases) {
        // Built for each row, since the Friday rows need times of their own date.
        const PrayerData data = prayerDayOn(c.date);
        expectCase(c, resolvePrayerCardCountdown({}, data, en, QStringLiteral("en"), at(c.date, c.h, c.m)));
    }
}

TEST(PrayerCardCountdown, ArabicWordingAndDigits)
{
    // The wording comes from this object but the digits and clock suffixes from the language code,
    // so both must be Arabic. A Friday also covers the Jumu'ah name.
    const AppLocalizationsAr ar;
    const PrayerData data = prayerDayOn(kFriday);
    expectCase({"Arabic iqamah", kFriday, 12, 10, P::untilIqamah, "باقي على إقامة صلاة الجمعة", A::secondary,
                10min, 0.5, "العصر بعد ٠٣:٢٠:٠٠", "صلاة الجمعة", "١٢:٠٠ م", "الإقامة", "١٢:٢٠ م"},
               resolvePrayerCardCountdown({}, data, ar, QStringLiteral("ar"), at(kFriday, 12, 10)));
    // Asr has no landmark in its second line here, so the line names asr itself while the title
    // names maghrib.
    expectCase({"Arabic necessity", kFriday, 17, 40, P::untilEnd, "باقي على المغرب", A::primary, 20min,
                130.0 / 150, "يخرج وقت العصر بعد ٠٠:٢٠:٠٠", "العصر", "٣:٣٠ م", "المغرب", "٦:٠٠ م"},
               resolvePrayerCardCountdown({}, data, ar, QStringLiteral("ar"), at(kFriday, 17, 40)));
}

TEST(PrayerCardCountdown, EndCountdownOffGoesStraightToTheNextAdhan)
{
    const AppLocalizationsEn en;
    const PrayerData data = prayerDayOn(kWednesday);
    // Isha keeps its iqamah countdown and loses its end countdown; the checks below tell the two
    // apart by reading the phase at 19:40 and at 20:30.
    const PrayerCountdownConfigs ishaEndOff = {{E::isha, {0, -1, true, false}}};
    // With the end countdown on, 20:30 is inside isha's window.
    EXPECT_EQ(resolvePrayerCardCountdown({}, data, en, QStringLiteral("en"), at(kWednesday, 20, 30)).phase,
              P::untilEnd);
    // The wait for fajr now starts at the 19:50 iqamah, not at the end of isha's window: 20:30 is
    // 40 minutes into the 551 up to 5:01, which leaves 511. The start edge still shows isha's own
    // 7:30 PM.
    expectCase({"isha without its end countdown", kWednesday, 20, 30, P::untilAdhan, "Time until Fajr",
                A::primary, 511min, 40.0 / 551, "", "Isha", "7:30 PM", "Fajr", "5:01 AM"},
               resolvePrayerCardCountdown(ishaEndOff, data, en, QStringLiteral("en"), at(kWednesday, 20, 30)));
    // The iqamah countdown still runs.
    EXPECT_EQ(resolvePrayerCardCountdown(ishaEndOff, data, en, QStringLiteral("en"), at(kWednesday, 19, 40)).phase,
              P::untilIqamah);
}

TEST(PrayerCardCountdown, PastTargetAndEmptySpan)
{
    const AppLocalizationsEn en;
    // Data not yet refreshed after the next day's fajr: the target lies behind.
    const PrayerData stale = prayerDayOn(kWednesday);
    // The clock reads 5:30 on the following day, 29 minutes past the 5:01 fajr this data counts
    // to. The counter must stop at zero and the bar stay full.
    const PrayerCardCountdown past =
        resolvePrayerCardCountdown({}, stale, en, QStringLiteral("en"), at(kWednesday, 5, 30, 1));
    EXPECT_EQ(past.counter, 0ms);
    EXPECT_EQ(past.progress, 1.0);

    // A day whose next fajr falls on the end of isha's window: the span is empty.
    PrayerData degenerate = prayerDayOn(kWednesday);
    // The wait for fajr starts and ends at 23:30, so its length is zero; the bar must read full
    // rather than the result of a division by zero.
    degenerate.nextFajr = at(kWednesday, 23, 30);
    const PrayerCardCountdown empty =
        resolvePrayerCardCountdown({}, degenerate, en, QStringLiteral("en"), at(kWednesday, 23, 30));
    EXPECT_EQ(empty.phase, P::untilAdhan);
    EXPECT_EQ(empty.counter, 0ms);
    EXPECT_EQ(empty.progress, 1.0);
}

} // namespace
} // namespace zorva::prayer_card_countdown_test
